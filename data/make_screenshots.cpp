// SPDX-License-Identifier: MIT
// korvelan-help-screenshots FOLDER: renders the program's real windows offscreen
// with the ring sample and writes the pictures the help files show, so that they
// follow the windows whenever those change.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "data/samples.h"
#include "documents/documents.h"
#include "ui/aboutbox.h"
#include "ui/application.h"
#include "ui/editdlg.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"
#include "ui/windows.h"

namespace {

using korvelan::MainForm;

// The main window at its start width, made tall enough to show the whole ring
// after two zoom-outs, as the first steps of the help advise.
constexpr int kHeight = 620;

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(const QPixmap& picture, const QString& folder, const char* name) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (picture.toImage().save(path, "PNG")) return true;
    std::fprintf(stderr, "korvelan-help-screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

const korvelan::SampleWorld& Ring() {
    const auto samples = korvelan::SampleWorlds();
    const auto ring = std::find_if(samples.begin(), samples.end(), [](const auto& sample) {
        return std::string_view(sample.fileName) == "ring.gwo";
    });
    if (ring == samples.end()) throw std::runtime_error("no sample ring.gwo");
    return *ring;
}

// The windows as a user sees them after opening ring.gwo.
void StartWithRing(const QString& stateFolder) {
    ::setenv("XDG_STATE_HOME", QFile::encodeName(stateFolder).constData(), 1);
    // A name without a folder, as the file-name field should show it.
    QDir::setCurrent(stateFolder);
    korvelan::WriteSample(Ring(), ".");
    korvelan::WriteStartFile(Ring().fileName);
    korvelan::CreateWindows();
    MainForm->resize(MainForm->width(), kHeight);
    MainForm->show();
    Settle();
}

bool MakeScreenshots(const QString& folder) {
    korvelan::TMainForm& form = *MainForm;
    bool ok = true;

    form.DaoBack->click();
    form.DaoBack->click();
    Settle();
    ok &= Save(form.grab(), folder, "help-main-window.png");

    // The ring turned towards the viewer, its gravons numbered: the view area only.
    form.TrackBar->setValue(7);
    for (int i = 0; i < 9; ++i) form.DaoTeta->click();
    for (int i = 0; i < 4; ++i) form.DaoPhi->click();
    form.ShowNumbersOfPoints->trigger();
    Settle();
    const korvelan::ViewArea area = form.CurrentViewArea();
    ok &= Save(form.Client->grab(QRect(0, 0, form.Client->width(), area.panelTop)), folder,
               "help-view-turned.png");

    form.DaonsTableDblClick();
    Settle();
    ok &= Save(form.PageControl->grab(), folder, "help-listing-velocities.png");

    korvelan::EditDlg->show();
    Settle();
    ok &= Save(korvelan::EditDlg->grab(), folder, "help-editor.png");
    korvelan::EditDlg->hide();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: korvelan-help-screenshots FOLDER\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The same numbers on every build machine, whatever its locale.
    QLocale::setDefault(QLocale::c());
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    korvelan::Application app(argc, argv);
    // Nothing of the user's: the start file and the world live here.
    QTemporaryDir state;
    if (!state.isValid()) {
        std::fputs("korvelan-help-screenshots: no temporary folder\n", stderr);
        return 1;
    }
    bool ok = false;
    try {
        StartWithRing(state.path());
        ok = MakeScreenshots(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelan-help-screenshots: %s\n", e.what());
    }
    delete MainForm;
    return ok ? 0 : 1;
}
