// SPDX-License-Identifier: MIT
// Numbers in the fields follow the locale: the machine's by default, with its
// decimal separator shown and typed.
#include <QApplication>
#include <QLineEdit>
#include <QLocale>

#include "typed_numbers.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

class LocaleTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        State().world.Dt = 0.01L;
    }
    void TearDown() override {
        delete dlg;
        // Back to the machine's locale for the tests that follow.
        QLocale::setDefault(QLocale::system());
        WindowTest::TearDown();
    }

    TEditDlg* ShowEditor() {
        dlg = new TEditDlg;
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
        QApplication::setActiveWindow(dlg);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        return dlg;
    }

    // Types a dt into the editor and saves a copy: what the editor took.
    void SaveCopyWithDt(const QString& typed) {
        dlg->EditDT->setFocus();
        dlg->EditDT->selectAll();
        QTest::keyClicks(dlg->EditDT, typed);
        dialogs.saveAnswers = {QString::fromStdString(Path("copy.gwo"))};
        dlg->Saveas->click();
    }

    TEditDlg* dlg = nullptr;
};

// Nobody sets the program's locale: it is the machine's, so that the run
// under a comma locale sees "0,01" where the C locale sees "0.01".
TEST_F(LocaleTest, TheFieldsUseTheMachinesDecimalSeparator) {
    EXPECT_EQ(QLocale().decimalPoint(), QLocale::system().decimalPoint());
    const QString dt = QStringLiteral("0") + LocaleSeparator() + QStringLiteral("01");
    StartProgram();
    EXPECT_EQ(form->EditDT->text(), dt);
    ShowEditor();
    EXPECT_EQ(dlg->EditDT->text(), dt);
    SaveCopyWithDt(QStringLiteral("0") + LocaleSeparator() + QStringLiteral("02"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(State().world.Dt, 0.02L);
}

struct SeparatorCase {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
    const char* shown;    // the editor's dt of 0.01
    const char* typed;    // accepted as 0.02
    const char* foreign;  // not a number in that locale
};

class EditorSeparator : public LocaleTest, public ::testing::WithParamInterface<SeparatorCase> {};

TEST_P(EditorSeparator, ShowsAndTakesTheLocalesSeparatorOnly) {
    const SeparatorCase& c = GetParam();
    QLocale::setDefault(QLocale(c.language, c.territory));
    ShowEditor();
    EXPECT_EQ(dlg->EditDT->text(), c.shown);

    SaveCopyWithDt(c.foreign);
    EXPECT_EQ(dialogs.errors,
              QStringList{QString("'%1' is not a valid floating point value.").arg(c.foreign)});
    EXPECT_EQ(State().world.Dt, 0.01L);

    dialogs.errors.clear();
    SaveCopyWithDt(c.typed);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(State().world.Dt, 0.02L);
}

INSTANTIATE_TEST_SUITE_P(Locales, EditorSeparator,
                         ::testing::Values(SeparatorCase{"C", QLocale::C, QLocale::AnyTerritory,
                                                         "0.01", "0.02", "0,02"},
                                           SeparatorCase{"Polish", QLocale::Polish, QLocale::Poland,
                                                         "0,01", "0,02", "0.02"},
                                           SeparatorCase{"German", QLocale::German,
                                                         QLocale::Germany, "0,01", "0,02", "0.02"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvelan::testing
