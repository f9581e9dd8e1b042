// SPDX-License-Identifier: MIT
// The window's controls at start; the run: Go and Stop with their looks,
// settings read between passes, the count and the time label, Exit during a
// run, a fault during a run, and a Go nested in the event processing of a pass.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <map>

#include "core/step.h"
#include "ui/mainform_widgets.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

// Gravons spread over the slots, 41 to 48 included, so that Blockade matters.
World SpreadWorld() {
    World world;
    world.Dt = 0.01L;
    const GravonIndex occupied[] = {1, 2, 3, 5, 7, 9, 41, 42, 45, 46};
    int n = 0;
    for (GravonIndex k : occupied) {
        ++n;
        PlaceGravon(world, k, 1 + n / 4.0L, 1, n * 0.37L - 2, (n % 3) * 0.61L - 0.5L,
                    (n % 4) * 0.29L - 0.4L, 0.05L * n, -0.03L * n, 0.02L);
    }
    return world;
}

bool SameMotion(const World& a, const World& b) {
    auto same = [](const SlotArray& x, const SlotArray& y) {
        for (int k = 1; k <= GravonCount; ++k) {
            if (!SameBits(x[k], y[k])) return false;
        }
        return true;
    };
    return same(a.X, b.X) && same(a.Y, b.Y) && same(a.Z, b.Z) && same(a.V, b.V) && same(a.U, b.U) &&
           same(a.W, b.W);
}

class RunTest : public WindowTest {
protected:
    void StartWithWorld(const World& world) {
        StartWith(world);
        StartProgram();
        ASSERT_FALSE(State().world.ImageMode);
    }
};

struct Look {
    QString go;
    bool cancelKind;
    QColor lime, red;
    bool imagesEnabled;
};

Look LookOf(const DrivenMainForm& form) {
    return {form.Go->text(), form.GoIsCancelKind(), form.ShapeLime->Brush(), form.ShapeRed->Brush(),
            form.Images->isEnabled() && form.Daons1->isEnabled() && form.Spiral1->isEnabled() &&
                form.Null00->isEnabled()};
}

void ExpectStoppedLook(const DrivenMainForm& form) {
    const Look look = LookOf(form);
    EXPECT_EQ(look.go, "Go");
    EXPECT_FALSE(look.cancelKind);
    EXPECT_EQ(look.lime, QColor(0, 255, 0));
    EXPECT_EQ(look.red, QColor(128, 0, 0));
    EXPECT_TRUE(look.imagesEnabled);
}

void ExpectRunningLook(const DrivenMainForm& form) {
    const Look look = LookOf(form);
    EXPECT_EQ(look.go, "Stop");
    EXPECT_TRUE(look.cancelKind);
    EXPECT_EQ(look.lime, QColor(0, 128, 0));
    EXPECT_EQ(look.red, QColor(255, 0, 0));
    EXPECT_FALSE(form.Images->isEnabled());
    EXPECT_FALSE(form.Daons1->isEnabled());
    EXPECT_FALSE(form.Spiral1->isEnabled());
    EXPECT_FALSE(form.Null00->isEnabled());
}

// Captions, texts and states of the window's controls before anything is done.
TEST_F(RunTest, ControlsStartWithTheirCaptionsAndStates) {
    StartProgram();  // no start file: the picture, Go disabled
    EXPECT_EQ(form->windowTitle(), "Korvelan");
    struct Expected {
        QWidget* control;
        QString text;
        int checked;  // -1: not a check box or radio button
    };
    const Expected controls[] = {
        {form->Blockade,
         "* Blockade Y, Z in positions - 41 -:- 44  and  Blockade X, Y, Z in positions - 45 -:- "
         "48 *",
         1},
        {form->CheckBox1, "    n1    n2    n3    n4   Long Vector Cm       Speed Cm          ", 0},
        {form->EditCalPart1, "1", -1},
        {form->EditCalPart2, "3", -1},
        {form->EditCalPart3, "5", -1},
        {form->EditCalPart4, "7", -1},
        {form->EditVectorCm, "0", -1},
        {form->EditSpeedCm, "0", -1},
        {form->CalculateCm, "Calculation for Center mass", -1},
        {form->StopCm, "StopReset", 1},
        {form->ResetCm, "OnlyReset", -1},
        {form->FName, "File Name", -1},
        {form->RadioGroup1, "Formula", -1},
        {form->EGravons, "E-Gravons", 0},
        {form->PEGravons, "PE-Gravons", 1},
        {form->PESGravons, "PES-Gravons", 0},
        {form->DtLabel, "dt =", -1},
        {form->EditDT, "0", -1},
        {form->Label1, "Time:", -1},
        {form->LTime, "0", -1},
        {form->ShowList, "Show Listing", 0},
        {form->Cool, "Cool", 0},
        {form->Null00, "0", -1},
        {form->Go, "Go", -1},
    };
    for (const Expected& e : controls) {
        const std::string name = e.control->objectName().toStdString();
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(e.control)) {
            text = button->text();
            if (e.checked >= 0) {
                EXPECT_EQ(button->isChecked(), e.checked == 1) << name;
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(e.control)) {
            text = edit->text();
        } else if (auto* label = qobject_cast<QLabel*>(e.control)) {
            text = label->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(e.control)) {
            text = frame->title();
        }
        EXPECT_EQ(text, e.text) << name;
        // Only the velocity reset and the track bar have hints.
        EXPECT_EQ(e.control->toolTip(), e.control == form->Null00 ? "Make null of velocity" : "")
            << name;
    }
    EXPECT_EQ(form->TrackBar->toolTip(), "Amplitude");
    EXPECT_FALSE(form->Go->isEnabled());
    EXPECT_TRUE(form->Null00->isEnabled());
    EXPECT_EQ(form->PageControl->tabText(0), "Listing");
    EXPECT_EQ(form->PageControl->tabText(1), "Commentary");
    EXPECT_EQ(form->PageControl->currentIndex(), 0);
    EXPECT_EQ(form->Comment->toPlainText(), "No Comment");
    ExpectStoppedLook(*form);
}

// The check boxes are the window's own kind: a click anywhere on their line
// toggles them, and they paint their background over the view.
TEST_F(RunTest, CheckBoxesToggleWhereverTheirLineIsClicked) {
    StartProgram();
    for (QCheckBox* box : {form->Blockade, form->StopCm, form->ShowList, form->Cool}) {
        const bool before = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() / 2));
        EXPECT_NE(box->isChecked(), before) << box->objectName().toStdString();
        EXPECT_TRUE(box->autoFillBackground()) << box->objectName().toStdString();
    }
}

TEST_F(RunTest, GoAndStopSwitchTheLook) {
    StartWithWorld(SpreadWorld());
    ExpectStoppedLook(*form);
    form->Null00->setText("Yes Null");
    RunPasses(2, [&](int) {
        ExpectRunningLook(*form);
        EXPECT_FALSE(State().world.Stopped);
        EXPECT_EQ(form->Null00->text(), "0");
        EXPECT_EQ(form->Null00->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
    });
    ExpectStoppedLook(*form);
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_EQ(form->RunDepth(), 0);
}

TEST_F(RunTest, EnterStartsAndEscapeStops) {
    StartWithWorld(SpreadWorld());
    int passes = 0;
    form->onPassDone = [&] {
        if (++passes == 2) {
            QTimer::singleShot(0, form, [&] { QTest::keyClick(form, Qt::Key_Escape); });
        }
    };
    QTest::keyClick(form, Qt::Key_Return);
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_EQ(State().world.StepCount, 2);
}

TEST_F(RunTest, EnterPressesTheFocusedButtonRatherThanGo) {
    StartWithWorld(SpreadWorld());
    form->EditVectorCm->setText("12");
    form->ResetCm->setFocus();
    QTest::keyClick(form, Qt::Key_Return);
    EXPECT_EQ(form->EditVectorCm->text(), "0");
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_EQ(State().world.StepCount, 0);
}

// A control changed in the event processing of pass 1 governs pass 2.
struct SettingChange {
    const char* name;
    QAbstractButton* (*control)(DrivenMainForm&);
    StepSettings after;
    friend void PrintTo(const SettingChange& c, std::ostream* os) { *os << c.name; }
};

class SettingBetweenPasses : public RunTest, public ::testing::WithParamInterface<SettingChange> {};

TEST_P(SettingBetweenPasses, TakesEffectFromTheNextPass) {
    const World start = SpreadWorld();
    StartWithWorld(start);
    RunPasses(2, [&](int pass) {
        if (pass == 1) QTest::mouseClick(GetParam().control(*form), Qt::LeftButton);
    });

    World expected = start;
    std::int32_t count = 0;
    PassSettings settings;  // PE, no cooling, Blockade on: the start settings
    RunPass(expected, settings, count);
    settings.step = GetParam().after;
    RunPass(expected, settings, count);
    EXPECT_TRUE(SameMotion(State().world, expected));

    // And not from the pass before: one pass with the new setting differs.
    World changedEarly = start;
    count = 0;
    RunPass(changedEarly, settings, count);
    RunPass(changedEarly, settings, count);
    EXPECT_FALSE(SameMotion(State().world, changedEarly));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SettingBetweenPasses,
    ::testing::Values(
        SettingChange{"E",
                      [](DrivenMainForm& f) -> QAbstractButton* { return f.EGravons; },
                      {ForceLaw::E, false, true}},
        SettingChange{"PES",
                      [](DrivenMainForm& f) -> QAbstractButton* { return f.PESGravons; },
                      {ForceLaw::PES, false, true}},
        SettingChange{"Cool",
                      [](DrivenMainForm& f) -> QAbstractButton* { return f.Cool; },
                      {ForceLaw::PE, true, true}},
        SettingChange{"BlockadeOff",
                      [](DrivenMainForm& f) -> QAbstractButton* { return f.Blockade; },
                      {ForceLaw::PE, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, StopEndsTheRunAfterThePassAndGoContinuesTheCount) {
    StartWithWorld(SpreadWorld());
    RunPasses(3);
    EXPECT_EQ(State().world.StepCount, 3);
    const World afterThree = State().world;
    // The last pass was drawn and counted before the loop ended.
    RunPasses(2);
    EXPECT_EQ(State().world.StepCount, 5);
    World expected = SpreadWorld();
    std::int32_t count = 0;
    for (int i = 0; i < 5; ++i) RunPass(expected, PassSettings{}, count);
    EXPECT_TRUE(SameMotion(State().world, expected));
    EXPECT_FALSE(SameMotion(afterThree, expected));
}

TEST_F(RunTest, TimeLabelShowsTheCountOnlyWhileSwitchedOn) {
    StartWithWorld(SpreadWorld());
    RunPasses(2);
    EXPECT_EQ(form->LTime->text(), "0");
    QTest::mouseDClick(form->LTime, Qt::LeftButton);
    EXPECT_TRUE(State().world.ShowTime);
    RunPasses(3);
    EXPECT_EQ(form->LTime->text(), "5");
    QTest::mouseDClick(form->LTime, Qt::LeftButton);
    RunPasses(1);
    EXPECT_EQ(form->LTime->text(), "5");
    EXPECT_EQ(State().world.StepCount, 6);
}

// Records the text each watched field or label shows when it is painted.
class PaintedTexts : public QObject {
public:
    std::map<QObject*, QString> last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (auto* label = qobject_cast<QLabel*>(watched)) last[watched] = label->text();
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) last[watched] = edit->text();
        }
        return false;
    }
};

// Every pass writes the time label and the live centre-of-mass field; during
// a run the screen takes them with the view, at most once a display frame, so
// no repaint may be lost: once the run has ended the last texts are painted.
TEST_F(RunTest, TextsAPassWritesReachTheScreenWhenTheRunEnds) {
    StartWithWorld(SpreadWorld());
    form->StopCm->setChecked(false);
    QTest::mouseDClick(form->LTime, Qt::LeftButton);
    PaintedTexts painted;
    form->LTime->installEventFilter(&painted);
    form->EditVectorCm->installEventFilter(&painted);
    QString field;
    RunPasses(300, [&](int pass) {
        EXPECT_EQ(form->LTime->text(), QString::number(pass));
        EXPECT_NE(form->EditVectorCm->text(), field);  // the field follows every pass
        field = form->EditVectorCm->text();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return painted.last[form->LTime] == "300" && painted.last[form->EditVectorCm] == field;
    }));
}

TEST_F(RunTest, ExitWhileStoppedClosesAtOnce) {
    StartWithWorld(SpreadWorld());
    QTest::keyClick(form, Qt::Key_X, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RunTest, ExitDuringARunWaitsForStop) {
    StartWithWorld(SpreadWorld());
    bool visibleAfterExit = false;
    RunPasses(4, [&](int pass) {
        if (pass == 1) QTest::keyClick(form, Qt::Key_X, Qt::AltModifier);
        if (pass == 2) {
            visibleAfterExit = form->isVisible();
            form->close();  // the close box, too, only notes the request
        }
        if (pass == 3) visibleAfterExit = visibleAfterExit && form->isVisible();
    });
    EXPECT_TRUE(visibleAfterExit);
    EXPECT_EQ(State().world.StepCount, 4);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RunTest, FaultEndsTheRunWithTheErrorBoxInTheStoppedLook) {
    World world;
    world.Dt = 0.01L;
    PlaceGravon(world, 1, 1, 1, 0.5L, 0.5L, 0.5L);
    PlaceGravon(world, 2, 1, 1, 0.5L, 0.5L, 0.5L);
    StartWithWorld(world);
    QTest::mouseClick(form->Go, Qt::LeftButton);

    EXPECT_EQ(dialogs.errors, QStringList{"Floating point division by zero."});
    EXPECT_EQ(form->RunDepth(), 0);
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_EQ(State().world.StepCount, 0);
    ExpectStoppedLook(*form);
    EXPECT_EQ(form->Null00->text(), "0");
    // The next press starts a new run, which meets the same fault.
    QTest::mouseClick(form->Go, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors.size(), 2);
    ExpectStoppedLook(*form);
}

// A fault in a run started inside another run's event processing ends both.
TEST_F(RunTest, FaultInANestedRunEndsBothRuns) {
    StartWithWorld(SpreadWorld());
    int passes = 0;
    form->onPassDone = [&] {
        ++passes;
        if (passes == 5) ClickLater(form->Go);  // a run that went on after the fault
        if (passes != 1) return;
        QTimer::singleShot(0, form, [&] {
            QTest::mouseClick(form->Go, Qt::LeftButton);  // Stop
            PlaceGravon(State().world, 4, 1, 1, 0.5L, 0.5L, 0.5L);
            PlaceGravon(State().world, 6, 1, 1, 0.5L, 0.5L, 0.5L);
            QTest::mouseClick(form->Go, Qt::LeftButton);  // Go: the first pass faults
        });
    };
    QTest::mouseClick(form->Go, Qt::LeftButton);
    form->onPassDone = nullptr;
    EXPECT_EQ(dialogs.errors, QStringList{"Floating point division by zero."});
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(form->RunDepth(), 0);
    EXPECT_TRUE(State().world.Stopped);
    ExpectStoppedLook(*form);
}

TEST_F(RunTest, GoAfterStopInTheSameEventProcessingNestsARun) {
    StartWithWorld(SpreadWorld());
    int passes = 0;
    int deepest = 0;
    form->onPassDone = [&] {
        ++passes;
        deepest = std::max(deepest, form->RunDepth());
        if (passes == 1) {
            QTimer::singleShot(0, form, [&] {
                QTest::mouseClick(form->Go, Qt::LeftButton);  // Stop
                QTest::mouseClick(form->Go, Qt::LeftButton);  // Go again
            });
        }
        if (passes == 3) ClickLater(form->Go);
    };
    QTest::mouseClick(form->Go, Qt::LeftButton);
    // The inner run made passes 2 and 3; the outer one then found Stopped and ended.
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(State().world.StepCount, 3);
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_EQ(form->RunDepth(), 0);
}

TEST_F(RunTest, ShowImagesShortcutsAreDeadDuringARun) {
    StartWithWorld(SpreadWorld());
    QSignalSpy taons(form->Daons1, &QAction::triggered);
    RunPasses(1, [&](int) { QTest::keyClick(form, Qt::Key_F5); });
    EXPECT_EQ(taons.count(), 0);
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_EQ(taons.count(), 1);
}

}  // namespace
}  // namespace korvelan::testing
