// SPDX-License-Identifier: MIT
// korvelan-help-screenshots FOLDER: renders the program's real windows offscreen
// and writes the pictures the help files show, once per help language in that
// language's locale (so the Russian and Polish pictures show decimal commas, as
// their text tells readers to type), so that they follow the windows whenever
// those change. English pictures have plain names (help-editor.png), the others
// a language suffix (help-editor-ru.png).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "documents/start_file.h"
#include "documents/world_record.h"
#include "generators/samples.h"
#include "ui/aboutbox.h"
#include "ui/application.h"
#include "ui/editdlg.h"
#include "ui/mainform_driven.h"
#include "ui/mainform_widgets.h"
#include "ui/plotwindow.h"
#include "ui/program_state.h"
#include "ui/windows.h"

namespace {

using korvelan::MainForm;

// Draw each gravon as a 6 x 6 square (View > Large Gravons) in the pictures
// where it would otherwise be a 2-pixel dot; without the item the build fails
// loudly.
constexpr bool kUseLargeGravons = true;
constexpr const char* kLargeGravonsCaption = "Large Gravons";

// The main window at its start width, made tall enough to show the whole ring
// after two zoom-outs, as the first steps of the help advise.
constexpr int kHeight = 620;
// Passes run before the pictures of the running ring and its plots (the help's
// captions give the same number: Run > Run Passes... with 1000).
constexpr int kRingPasses = 1000;
// Passes of the pair with Cool checked, after which it is at rest.
constexpr int kPairPasses = 2000;

struct Language {
    const char* suffix;  // of the picture names: "" for English
    QLocale locale;
};

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(const QPixmap& picture, const QString& folder, const Language& language,
          const char* name) {
    const QString path = QDir(folder).filePath(
        QStringLiteral("help-%1%2.png").arg(QLatin1String(name), QLatin1String(language.suffix)));
    if (picture.toImage().save(path, "PNG")) return true;
    std::fprintf(stderr, "korvelan-help-screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

const korvelan::SampleWorld& Sample(std::string_view fileName) {
    const auto samples = korvelan::SampleWorlds();
    const auto found = std::find_if(samples.begin(), samples.end(), [&](const auto& sample) {
        return std::string_view(sample.fileName) == fileName;
    });
    if (found == samples.end()) throw std::runtime_error("no sample " + std::string(fileName));
    return *found;
}

// The pair a reader builds in the help's first steps: A = 1, B = 1.5 at x = -1
// and x = 1, at rest, dt = 0.01.
void BuildPair(korvelan::World& world) {
    world.Dt = 0.01L;
    for (int k = 1; k <= 2; ++k) {
        world.Present[k] = 1;
        world.A[k] = 1;
        world.B[k] = 1.5L;
        world.X[k] = k == 1 ? -1 : 1;
        korvelan::SyncCopies(world, k);
    }
}
const korvelan::SampleWorld kPair{"pair.gwo", BuildPair, ""};

// The main window made by the last Start, its controls in reach.
korvelan::DrivenMainForm* Driven = nullptr;

// The windows as a user sees them after opening the world, started afresh.
void Start(const QString& stateFolder, const korvelan::SampleWorld& world) {
    delete MainForm;  // the editor and the About box are its children
    MainForm = nullptr;
    Driven = nullptr;
    korvelan::ResetState();
    korvelan::RecordBuffer().fill(0);
    ::setenv("XDG_STATE_HOME", QFile::encodeName(stateFolder).constData(), 1);
    // A name without a folder, as the file-name field should show it.
    QDir::setCurrent(stateFolder);
    korvelan::WriteSample(world, ".");
    korvelan::WriteStartFile(world.fileName);
    Driven = korvelan::CreateWindows<korvelan::DrivenMainForm>();
    MainForm->resize(MainForm->width(), kHeight);
    MainForm->show();
    Settle();
    if (kUseLargeGravons) {
        QAction* large = nullptr;
        for (QAction* action : MainForm->findChildren<QAction*>()) {
            if (action->text() == QLatin1String(kLargeGravonsCaption)) large = action;
        }
        if (!large) throw std::runtime_error("no View > Large Gravons to turn on");
        if (!large->isChecked()) large->trigger();
        Settle();
    }
}

// The passes of Run > Run Passes..., which leaves the listing showing the
// world where the run ended.
void RunPasses(int count) {
    for (int i = 0; i < count; ++i) MainForm->SinglePass1Click();
    // Two switches of the listing's columns fill it anew, as the end of a run does.
    MainForm->DaonsTableDblClick();
    MainForm->DaonsTableDblClick();
    Settle();
}

// Numbered marks on the first-look picture; the help's text names each number.
QPixmap Annotated(korvelan::DrivenMainForm& form) {
    QPixmap picture = form.grab();
    const auto at = [&form](QWidget* widget, QPoint offset) {
        return widget->mapTo(&form, offset);
    };
    QTabBar* tabs = form.PageControl->tabBar();
    const korvelan::ViewArea area = form.CurrentViewArea();
    const std::vector<std::pair<int, QPoint>> marks = {
        {1, at(form.Client, QPoint(24, area.panelTop / 2))},
        {2, at(form.EditSpeedCm,
               QPoint(form.EditSpeedCm->width() - 14, form.EditSpeedCm->height() / 2))},
        {3, at(tabs, QPoint(tabs->tabRect(0).center().x(), -10))},
        {4, at(tabs, QPoint(tabs->tabRect(1).center().x(), -10))},
        {5, at(form.FName, QPoint(form.FName->width() - 14, form.FName->height() / 2))},
        {6, at(form.RadioGroup1, QPoint(form.RadioGroup1->width() - 12, 12))},
        {7, at(form.EditDT, QPoint(form.EditDT->width() + 12, form.EditDT->height() / 2))},
        {8, at(form.LTime, QPoint(24, form.LTime->height() / 2))},
        {9, at(form.Go, QPoint(form.Go->width() + 12, form.Go->height() / 2))},
        {10, at(form.DaoStop, QPoint(form.DaoStop->width() / 2, form.DaoStop->height() / 2))},
        {11, at(form.TrackBar, QPoint(14, form.TrackBar->height() + 10))},
    };
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(12);
    painter.setFont(font);
    const qreal scale = picture.devicePixelRatio();
    for (const auto& [number, point] : marks) {
        const QRectF disc(point.x() / scale - 10, point.y() / scale - 10, 20, 20);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(disc);
        painter.drawText(disc, Qt::AlignCenter, QString::number(number));
    }
    painter.end();
    return picture;
}

bool RingPictures(const QString& folder, const Language& language, const QString& state) {
    Start(state, Sample("ring.gwo"));
    korvelan::DrivenMainForm& form = *Driven;
    bool ok = true;

    form.DaoBack->click();
    form.DaoBack->click();
    Settle();
    ok &= Save(Annotated(form), folder, language, "first-look");

    // The time display on, then the passes a reader makes with Run Passes.
    form.LTimeDblClick();
    RunPasses(kRingPasses);
    ok &= Save(form.grab(), folder, language, "main-window");

    form.Plots1Click();
    Settle();
    if (korvelan::TPlotWindow* plots = form.PlotWindow()) {
        plots->resize(900, 700);
        Settle();
        ok &= Save(plots->grab(), folder, language, "plots-ring");
        plots->hide();
    } else {
        ok = false;
    }

    // The ring turned towards the viewer, its gravons numbered: the view area only.
    form.TrackBar->setValue(7);
    for (int i = 0; i < 9; ++i) form.DaoTeta->click();
    for (int i = 0; i < 4; ++i) form.DaoPhi->click();
    form.ShowNumbersOfPoints->trigger();
    Settle();
    const korvelan::ViewArea area = form.CurrentViewArea();
    ok &= Save(form.Client->grab(QRect(0, 0, form.Client->width(), area.panelTop)), folder,
               language, "view-turned");

    form.DaonsTableDblClick();
    Settle();
    ok &= Save(form.PageControl->grab(), folder, language, "listing-velocities");

    korvelan::EditDlg->show();
    Settle();
    ok &= Save(korvelan::EditDlg->grab(), folder, language, "editor");
    korvelan::EditDlg->hide();
    return ok;
}

// The pair of the first steps, come to rest with Cool, its slots numbered.
bool PairPicture(const QString& folder, const Language& language, const QString& state) {
    Start(state, kPair);
    korvelan::DrivenMainForm& form = *Driven;
    form.Cool->setChecked(true);
    form.ShowNumbersOfPoints->trigger();
    form.LTimeDblClick();
    RunPasses(kPairPasses);
    return Save(form.grab(), folder, language, "pair");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: korvelan-help-screenshots FOLDER\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    korvelan::Application app(argc, argv);
    // Nothing of the user's: the start file and the worlds live here.
    QTemporaryDir state;
    if (!state.isValid()) {
        std::fputs("korvelan-help-screenshots: no temporary folder\n", stderr);
        return 1;
    }
    // The same numbers on every build machine, whatever its own locale.
    const Language languages[] = {
        {"", QLocale::c()},
        {"-ru", QLocale(QLocale::Russian, QLocale::Russia)},
        {"-pl", QLocale(QLocale::Polish, QLocale::Poland)},
    };
    bool ok = true;
    try {
        for (const Language& language : languages) {
            QLocale::setDefault(language.locale);
            ok &= RingPictures(folder, language, state.path());
            ok &= PairPicture(folder, language, state.path());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelan-help-screenshots: %s\n", e.what());
        ok = false;
    }
    delete MainForm;
    MainForm = nullptr;
    return ok ? 0 : 1;
}
