// SPDX-License-Identifier: MIT
// A fresh program per test: its own folder for files and the start file, recording dialogs, the
// state back to zero and the three windows created anew.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "core/world.h"
#include "documents/commentary_file.h"
#include "documents/start_file.h"
#include "documents/world_file.h"
#include "documents/world_record.h"
#include "tests/documents/temp_folder.h"
#include "ui/aboutbox.h"
#include "ui/dialogs.h"
#include "ui/editdlg.h"
#include "ui/mainform_driven.h"
#include "ui/program_state.h"
#include "ui/windows.h"

namespace korvelan::testing {

// Records what would have been shown and answers from scripts.
class FakeDialogs : public Dialogs {
public:
    QStringList errors;
    QStringList informations;
    QStringList questions;
    QStringList helpFiles;
    // Names the file dialogs return, first to last; none left means Cancel.
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    // Names the export dialogs (images, tables) return.
    std::deque<QString> exportAnswers;
    // Texts typed into the one-line questions; none left means Cancel.
    std::deque<QString> textAnswers;
    QStringList textLabels;
    // Answers of the confirmations, first to last; none left means No.
    std::deque<bool> confirmAnswers;
    // The filters and suffixes the file dialogs were given.
    QStringList filters;
    QStringList suffixes;
    // The names the save dialogs were started from.
    QStringList proposals;
    // Runs while a save dialog is open, as the user's desktop may (a repaint).
    std::function<void()> whileSaveDialogOpen;
    // The informative text beside each error, "" for none.
    QStringList errorSubjects;
    // Answers of the Yes/No/Cancel questions; none left means Cancel.
    std::deque<Answer> choiceAnswers;

    QString openFileName(QWidget*, const QString& filter, const QString& suffix) override {
        filters << filter;
        suffixes << suffix;
        return Next(openAnswers);
    }
    QString saveFileName(QWidget*, const QString& filter, const QString& suffix) override {
        filters << filter;
        suffixes << suffix;
        if (whileSaveDialogOpen) whileSaveDialogOpen();
        return Next(saveAnswers);
    }
    QString saveFileNameFrom(QWidget* parent, const QString& filter, const QString& suffix,
                             const QString& proposed) override {
        proposals << proposed;
        return saveFileName(parent, filter, suffix);
    }
    QString exportFileName(QWidget*, const QString& filter, const QString& suffix) override {
        filters << filter;
        suffixes << suffix;
        return Next(exportAnswers);
    }
    std::optional<QString> askText(QWidget*, const QString&, const QString& label,
                                   const QString&) override {
        textLabels << label;
        if (textAnswers.empty()) return std::nullopt;
        return Next(textAnswers);
    }
    void error(QWidget*, const QString& text) override {
        errors << text;
        errorSubjects << QString();
    }
    void errorAbout(QWidget*, const QString& text, const QString& subject) override {
        errors << text;
        errorSubjects << subject;
    }
    void information(QWidget*, const QString& text) override { informations << text; }
    bool confirm(QWidget*, const QString& text) override {
        questions << text;
        if (confirmAnswers.empty()) return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    Answer confirmOrCancel(QWidget*, const QString& text) override {
        questions << text;
        if (choiceAnswers.empty()) return Answer::Cancel;
        const Answer answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }
    void showHelp(QWidget*, const QString& name) override { helpFiles << name; }

private:
    static QString Next(std::deque<QString>& answers) {
        if (answers.empty()) return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDialogs(&dialogs);
        ResetState();
    }

    void TearDown() override {
        if (form) form->onPassDone = nullptr;
        delete MainForm;  // the dialogs are its children
        MainForm = nullptr;
        EditDlg = nullptr;
        AboutBox = nullptr;
        form = nullptr;
        QCoreApplication::processEvents();
        SetDialogs(nullptr);
    }

    // Program start: the three windows in their order, the main one shown.
    DrivenMainForm* StartProgram() {
        form = CreateWindows<DrivenMainForm>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        QCoreApplication::processEvents();
        return form;
    }

    // A full path inside the test's folder.
    std::string Path(const std::string& name) const { return folder_.Path(name); }

    static void SaveWorld(const std::string& path, const World& world) {
        WorldRecord record{};
        PackWorld(world, record);
        WriteWorldFile(path, record);
    }

    // A start file naming a world file that holds `world`.
    void StartWith(const World& world, const std::string& name = "start.gwo") {
        SaveWorld(Path(name), world);
        WriteStartFile(Path(name));
    }

    // Presses Go and lets the run make `passes` passes: Stop is clicked in the
    // event processing of the last one. Returns when the run loop has ended.
    void RunPasses(int passes, std::function<void(int pass)> between = {}) {
        int done = 0;
        form->onPassDone = [&, passes] {
            ++done;
            if (between) between(done);
            if (done == passes) ClickLater(form->Go);
        };
        QTest::mouseClick(form->Go, Qt::LeftButton);
        form->onPassDone = nullptr;
        EXPECT_EQ(done, passes);
    }

    // A click handled in the next event processing, as if the user made it.
    void ClickLater(QWidget* widget) {
        QTimer::singleShot(0, form, [widget] { QTest::mouseClick(widget, Qt::LeftButton); });
    }

    FakeDialogs dialogs;
    DrivenMainForm* form = nullptr;

private:
    TempFolder folder_;
};

// One present gravon with its copies in step.
inline void PlaceGravon(World& world, GravonIndex k, Extended80 a, Extended80 b, Extended80 x,
                        Extended80 y, Extended80 z, Extended80 v = 0, Extended80 u = 0,
                        Extended80 w = 0) {
    world.Present[k] = 1;
    world.A[k] = a;
    world.B[k] = b;
    world.X[k] = x;
    world.Y[k] = y;
    world.Z[k] = z;
    world.V[k] = v;
    world.U[k] = u;
    world.W[k] = w;
    SyncCopies(world, k);
}

// A file's whole content, or "<missing>".
inline std::string FileBytes(const std::string& path) {
    std::string bytes;
    if (!ReadTextFile(path, bytes)) return "<missing>";
    return bytes;
}

// The bytes a save of this world would write now (gap bytes from the buffer).
inline std::string Packed(const World& world) {
    WorldRecord record = RecordBuffer();
    PackWorld(world, record);
    return std::string(record.begin(), record.end());
}

}  // namespace korvelan::testing
