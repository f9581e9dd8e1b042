// SPDX-License-Identifier: MIT
// The main window: the view area with the centre-of-mass controls along its top
// edge, the bottom panel with the listing, the commentary, the run controls and
// the view buttons, and the main menu. Handlers work on the program-wide state.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/step.h"
#include "view/drawing.h"
#include "view/run_pace.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;

namespace korvelan {

class ImageCanvas;
class TClickLabel;
class TClientArea;
class TPanel;
class TShape;
class TPlotWindow;
class TStringGrid;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The filters and default extension of the two file dialogs of the window.
    static constexpr const char* kOpenFilter = "Taons files (*.gwo)|*.gwo";
    static constexpr const char* kSaveFilter = "Taons files (*gwo)|*.gwo";
    static constexpr const char* kDefaultExt = "gwo";

    // Drawing onto the view image; the window brings the image to the screen.
    void DrawWorld();
    void DrawImage();
    void RedrawView();
    // Rewrites the whole listing from the world.
    void FillListing();

    // File > Open after its dialog: opens the world file `name` as the
    // document. A failure is shown in the error box and changes nothing.
    void OpenFile(const QString& name);
    // EditDT := Dt in the general number format.
    void ShowDt();

    // What a pass reads from the window: Blockade, Cool, the formula, the
    // listing's mode.
    PassSettings CurrentPassSettings() const;
    ForceLaw CurrentLaw() const;

    // The view area: the window's outer width and the top of the bottom panel.
    ViewArea CurrentViewArea() const;
    const QImage& viewImage() const { return image_; }

    // The Go button's two kinds: OK (default button, Enter) while stopped,
    // Cancel (Escape) while running.
    bool GoIsCancelKind() const { return goCancelKind_; }
    // How many run loops are on the stack: 0 when stopped, 2 in a nested run.
    int RunDepth() const { return runDepth_; }

    // Called after every pass, just before pending events are processed; tests
    // and the benchmark use it to stop a run at a chosen pass.
    std::function<void()> onPassDone;

    // The text of a listing cell (column 0..5, row 0..48).
    QString ListingCell(int col, int row) const;

    // The plot window, once View > Plots has opened it.
    TPlotWindow* PlotWindow() const;

    // Mouse wheel steps over the view: positive zooms in, as many zoom button
    // presses.
    void FormMouseWheel(int steps);

    // Mouse on the client area (client coordinates).
    void FormMouseDown(Qt::MouseButton button, int x, int y);
    void FormMouseUp(Qt::MouseButton button, int x, int y);

    // The client area asks for its picture: runs FormPaint first when the
    // windowing system (not our own drawing) asked for the repaint.
    void PaintClient(class QPainter& painter);

public slots:
    // Start-up (mainform_startup.cpp).
    void FormCreate();

    // The view (mainform_view.cpp).
    void FormPaint();
    void FormResize();
    void DaoTetaClick();
    void DaoTeta1Click();
    void DaoPsiClick();
    void DaoPsi1Click();
    void DaoPhiClick();
    void DaoPhi1Click();
    void DaoStopClick();
    void DaoBackClick();
    void DaoForvardClick();
    void TrackBarChange();
    void TimerTimer();
    void ShowSpinClick();
    void ShowNumbersOfPointsClick();
    void MoveToCenterClick();
    void Left1Click();
    void Right1Click();
    void Up1Click();
    void Down1Click();
    void ResetView1Click();
    // View > Fit World, Follow and Large Gravons (mainform_view_aids.cpp).
    void FitWorld1Click();
    void Follow1Click();
    void LargeGravons1Click();

    // The run (mainform_run.cpp): Go/Stop, the dt field, the time label, the
    // Run menu and the velocity reset beside Go.
    void GoClick();
    void EditDTExit();
    void LTimeDblClick();
    void SinglePass1Click();
    void RunPasses1Click();
    void SpeedClick();
    void Null00Click();

    // The listing and the centre-of-mass fields (mainform_listing.cpp).
    void DaonsTableDblClick();
    void CalculateCmClick();
    void ResetCmClick();

    // Documents (mainform_documents.cpp).
    void New1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Revert1Click();
    void ExportImage1Click();
    void CommentChange();
    void CommentExit();

    // View > Show Images (mainform_images.cpp).
    void Spiral1Click();
    void Daons1Click();

    // The laboratory (mainform_lab.cpp, mainform_record.cpp).
    void Plots1Click();
    void Trails1Click();
    void RecordTrajectory1Click();

    // File > Exit (mainform.cpp).
    void Exit1Click();

    // Help and About (mainform_help.cpp).
    void Help1Click();
    void RusHelpClick();
    void PolHelpClick();
    void About1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Holds the window's repaints during a run to one per display frame.
    bool event(QEvent* event) override;

private:
    // Programs that drive the window through its controls as its user does:
    // the window tests, the window benchmark, the screenshot generator.
    friend class DrivenMainForm;

    // The controls, by the names the program has always given them (each
    // control's object name too), made in mainform_controls.cpp.

    // The client area below the menu: the view is drawn on it, mouse drags on it
    // turn and zoom the view.
    TClientArea* Client;

    // Along the top edge of the view area: Blockade and the centre-of-mass tool.
    QWidget* Bevel;
    QCheckBox* Blockade;
    QCheckBox* CheckBox1;
    QLineEdit* EditCalPart1;
    QLineEdit* EditCalPart2;
    QLineEdit* EditCalPart3;
    QLineEdit* EditCalPart4;
    QLineEdit* EditVectorCm;
    QLineEdit* EditSpeedCm;
    QPushButton* CalculateCm;
    QCheckBox* StopCm;
    QPushButton* ResetCm;

    // The bottom panel: the listing, the commentary and the document's name.
    TPanel* Pan;
    QTabWidget* PageControl;
    QWidget* TabSheet1;
    TStringGrid* DaonsTable;
    QWidget* TabSheet2;
    QPlainTextEdit* Comment;
    QLineEdit* FName;

    // Its right-hand panel: the run controls and the view buttons.
    TPanel* Panel1;
    QGroupBox* RadioGroup1;
    QRadioButton* EGravons;
    QRadioButton* PEGravons;
    QRadioButton* PESGravons;
    QLabel* DtLabel;
    QLineEdit* EditDT;
    QLabel* Label1;
    TClickLabel* LTime;
    QCheckBox* ShowList;
    QCheckBox* Cool;
    QToolButton* Null00;
    QSlider* TrackBar;
    TShape* ShapeLime;
    TShape* ShapeRed;
    QPushButton* Go;
    QToolButton* DaoBack;
    QToolButton* DaoForvard;
    QToolButton* DaoPhi;
    QToolButton* DaoTeta;
    QToolButton* DaoStop;
    QToolButton* DaoTeta1;
    QToolButton* DaoPsi;
    QToolButton* DaoPhi1;
    QToolButton* DaoPsi1;

    QTimer* Timer;

    // The main menu.
    QMenu* File1;
    QAction* New1;
    QAction* Open1;
    QAction* Save1;
    QAction* Saveas1;
    QAction* Exit1;
    QMenu* View1;
    QMenu* Images;
    QAction* Daons1;
    QAction* Spiral1;
    QAction* ShowSpin;
    QAction* ShowNumbersOfPoints;
    QAction* MoveToCenter;
    QMenu* Manager1;
    QAction* Left1;
    QAction* Right1;
    QAction* Up1;
    QAction* Down1;
    QMenu* Help0;
    QAction* Help1;
    QAction* RusHelp;
    QAction* PolHelp;
    QAction* About1;

    // The laboratory's items (mainform_lab.cpp): File > Export Image... and
    // Revert; View > Plots, Trails and Reset View; the Run menu.
    QAction* ExportImage1;
    QAction* Revert1;
    QAction* Plots1;
    QAction* Trails1;
    QAction* ResetView1;
    QMenu* Run1;
    QAction* SinglePass1;
    QAction* RunPasses1;
    QMenu* Speed1;
    QAction* FullSpeed1;
    QAction* Speed1000;
    QAction* Speed100;
    QAction* Speed10;
    QAction* RecordTrajectory1;  // checked while a trajectory is recorded
    // View > Fit World, Follow and Large Gravons (mainform_view_aids.cpp).
    QAction* FitWorld1;
    QAction* Follow1;
    QAction* LargeGravons1;

    // The window as a whole (mainform.cpp): every handler connected, run
    // guarded; keys and focus changes routed; closing.
    void ConnectHandlers();
    void AfterHandler();
    // The key is the shortcut of one of the window's enabled menu commands.
    bool IsMenuShortcut(const class QKeyEvent& key) const;

    // Making the controls and the menu (mainform_controls.cpp).
    void BuildTopControls();
    void BuildBottomPanel();
    void BuildViewButtons(QWidget* parent);
    void BuildMenu();
    // The window's size at start, in the middle of its screen.
    void PlaceWindow();
    void LayoutClient();

    // The run (mainform_run.cpp).
    void ShowStoppedLook();
    void ShowRunningLook();
    // Null00's caption, always in maroon: "0" from Go, "Yes Null" from the reset.
    void SetNull00Caption(const QString& caption);
    void RunLoop(std::int32_t count);
    // One pass of the run loop, event processing not included.
    void MakePass(std::int32_t& count);
    // A run loop begins: its pace starts now. Returns the count Run Passes
    // gave it, none when it runs until Stop.
    PassLimit BeginRun();
    // The Speed menu's wait before the next pass, handling events meanwhile;
    // at once at full speed or when the run was stopped.
    void WaitForNextPass();
    // The dt field's text taken as leaving the field takes it, its message shown.
    void TakeDtText();

    // The centre-of-mass fields during a run (mainform_listing.cpp).
    void ShowLiveCm();

    // Documents (mainform_documents.cpp).
    // The memo := a commentary file's bytes, empty for none; not a change of
    // the user's.
    void ShowCommentary(const std::optional<std::string>& bytes);
    // Exit and the close box: the memo's unsaved text is saved, dropped or
    // kept (false: the program stays) as the user answers.
    bool CommentaryMayBeLeft();
    // Save As and the velocity reset's save, after their dialog.
    void SaveWorldTo(const QString& name);
    // After Open and New's OK: the world, in world mode at pass 0, shown as
    // the document `name` from a fresh start of its trails and plots.
    void ShowNewDocument(const QString& name);

    // The view (mainform_view.cpp, mainform_view_aids.cpp).
    // The wheel over the view area zooms.
    void BuildWheelZoom();
    void BuildViewAids();
    std::vector<std::pair<QAction*, void (TMainForm::*)()>> ViewAidCommands() const;
    // What the drawing takes from the window: StopCm and Large Gravons.
    DrawOptions CurrentDrawOptions() const;
    // Before a pass is drawn: with Follow checked, the offsets centre the gravons.
    void FollowIfOn();
    ImageCanvas& canvas();
    // Runs a view command on the world, the view and the image, then shows the image.
    template <class Command>
    void ViewCommand(Command&& command);

    // Bringing the image to the screen (mainform_paint.cpp).
    // Makes sure the image matches the view area.
    void PrepareImage();
    // Brings the image and the listing to the screen: at once when the last
    // time is a display frame ago, otherwise at the end of that frame. Passes
    // faster than the display share one trip to the screen.
    void RequestPresent();
    void Present();
    // Present, or the timer that will, is due: the end of the current frame.
    void SchedulePresent();

    // The laboratory's share of the window (mainform_lab.cpp, mainform_record.cpp).
    void BuildLab();
    // The lab's menu commands with their handlers, for ConnectHandlers.
    std::vector<std::pair<QAction*, void (TMainForm::*)()>> LabCommands() const;
    // The world was replaced (Open, New, Taons, Spiral): trails and plots start anew.
    void WorldReplaced();
    // After the step of a pass: the trails and, at screen rate, the plots.
    void PassStepped(std::int32_t count);
    // Run > Record Trajectory... ends: the file closed, the item unchecked.
    void StopRecording();
    // The plot window's status line says what is being recorded.
    void ShowRecordingStatus();
    // The plots take the world at this pass unless they have it already.
    void SampleIfNew(std::int32_t count);

    QImage image_;
    std::unique_ptr<ImageCanvas> canvas_;
    QTimer* presentTimer_ = nullptr;
    QElapsedTimer sincePresent_;
    // During a run the controls a pass changes (the centre-of-mass fields,
    // the time label) are repainted with the view, once a frame: the frame's
    // repaint has been let through; a later one waits for the next Present.
    bool frameRepainted_ = false;
    bool repaintHeld_ = false;
    bool systemPaintPending_ = true;
    bool painting_ = false;
    bool exposeWatched_ = false;

    bool goCancelKind_ = false;
    int runDepth_ = 0;
    // Exit or the close box was used during a run: the program ends when the run does.
    bool quitRequested_ = false;

    struct Lab;
    std::unique_ptr<Lab> lab_;  // made with the window (mainform_lab.h)
};

}  // namespace korvelan
