// SPDX-License-Identifier: MIT
// The gravon editor dialog: one slot in nine fields and a check box, all 48
// slots in a grid, and saving the world to a world file.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvelan {

class TStringGrid;

class TEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEditDlg(QWidget* parent = nullptr);

    // Controls, public like the form's fields so tests can drive them.
    QLabel* LGlob;
    QLabel* Label16;
    QLabel* Label15;
    QLineEdit* EditDT;
    QLabel* Label12;
    QLabel* NumberOfTaon;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* EditA;
    QLabel* Label3;
    QLineEdit* EditB;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* EditX;
    QLabel* Label6;
    QLineEdit* EditY;
    QLabel* Label7;
    QLineEdit* EditZ;
    QLabel* Label8;
    QLabel* Label9;
    QLineEdit* EditV;
    QLabel* Label10;
    QLineEdit* EditU;
    QLabel* Label11;
    QLineEdit* EditW;
    QCheckBox* DaoTrue;
    QPushButton* Submit;
    QPushButton* Saveas;
    TStringGrid* DaonsTable;
    QLabel* Label13;
    QLineEdit* EditFileName;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The grid read as a 6 x 49 string grid: row 0 and column 0 are headings.
    QString Cell(int col, int row) const;
    // The edited slot, 1..48.
    int CurrentRow() const;
    // Moves the current cell to (column 1, row); the grid reports it as a click.
    void SetCurrentRow(int row);

    // Reloads the file name, the fields, dt and the grid from the world.
    void FormPaint();
    void DaonsTableClick();
    void DaonsTableDblClick();
    void SubmitClick();
    void OKBtnClick();
    void SaveasClick();

    // The last OK wrote the world to the file chosen (it may close without).
    bool OkSavedWorld() const { return okSavedWorld_; }

    void ShowGravon(int r);
    void FillEditorGrid();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    // The save dialog shared by OK and Save As; empty when cancelled.
    QString AskSaveName();

    QPointer<QWidget> lastFocus_;
    bool askingSaveName_ = false;
    bool okSavedWorld_ = false;
    bool watchingExpose_ = false;
};

}  // namespace korvelan
