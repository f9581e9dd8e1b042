// SPDX-License-Identifier: MIT
// Installed data is found beside the installed program or in the XDG data
// folders; file names keep every byte on their way through a QString; the
// windows carry the desktop's name for the program.
#include "ui/data_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "ui/file_names.h"

namespace korvelan::testing {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.toUtf8().constData(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void WriteFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(DataFiles, InstalledTreeFirstThenTheXdgFolders) {
    QTemporaryDir home, dirA, dirB;
    ASSERT_TRUE(home.isValid() && dirA.isValid() && dirB.isValid());
    const ScopedEnv dataHome("XDG_DATA_HOME", home.path());
    const ScopedEnv dataDirs("XDG_DATA_DIRS", dirA.path() + ":" + dirB.path());

    const QStringList expected = {
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/korvelan"),
        home.path() + "/korvelan",
        dirA.path() + "/korvelan",
        dirB.path() + "/korvelan",
    };
    EXPECT_EQ(DataFolders(), expected);

    // Any data file, also one in a subfolder, from the first folder that has it.
    WriteFile(dirB.filePath("korvelan/samples/ring.gwo"), "B");
    WriteFile(dirA.filePath("korvelan/KVLHlppl.hlp"), "A");
    WriteFile(dirB.filePath("korvelan/KVLHlppl.hlp"), "B");
    EXPECT_EQ(FindDataFile("samples/ring.gwo"), dirB.filePath("korvelan/samples/ring.gwo"));
    EXPECT_EQ(FindDataFile("KVLHlppl.hlp"), dirA.filePath("korvelan/KVLHlppl.hlp"));
    EXPECT_TRUE(FindDataFile("KVLHlpru.hlp").isEmpty());
    // A folder of that name is no file.
    ASSERT_TRUE(QDir(home.path()).mkpath("korvelan/KVLHlpru.hlp"));
    EXPECT_TRUE(FindDataFile("KVLHlpru.hlp").isEmpty());
}

TEST(FileNames, EveryByteSurvivesTheWayThroughAQString) {
    const struct {
        const char* what;
        std::string bytes;
        bool utf8;  // then the QString is the plain decoding, shown as such
    } cases[] = {
        {"ASCII", "/tmp/w.gwo", true},
        {"UTF-8", "/tmp/\xc5\x9bwiat \xe2\x82\xac \xf0\x9f\x8c\x8d.gwo", true},
        {"Latin-1 byte", "/tmp/caf\xe9.gwo", false},
        {"cut sequence", "/tmp/\xe2\x82.gwo", false},
        {"cut at the end", "/tmp/w\xc5", false},
        {"overlong slash", "/tmp/\xc0\xaf.gwo", false},
        {"encoded surrogate", "/tmp/\xed\xa0\x80.gwo", false},
        {"beyond U+10FFFF", "/tmp/\xf4\x90\x80\x80", false},
        {"bytes 80 and FF", "\x80\xff", false},
        {"empty", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = FileNameFromBytes(c.bytes);
        EXPECT_EQ(FileNameBytes(name), c.bytes);
        if (c.utf8) {
            EXPECT_EQ(name, QString::fromStdString(c.bytes));
        } else {
            EXPECT_NE(FileNameBytes(QString::fromStdString(c.bytes)), c.bytes)
                << "Qt's own decoding loses the byte; the case shows nothing";
        }
    }
    // Names that never were bytes, as a file dialog gives them, are UTF-8.
    EXPECT_EQ(FileNameBytes(QString::fromUtf8("/tmp/mir \xd0\xbc\xd0\xb8\xd1\x80.gwo")),
              "/tmp/mir \xd0\xbc\xd0\xb8\xd1\x80.gwo");
}

TEST(DesktopName, TheWindowsCarryTheNameOfTheShippedEntry) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), KORVELAN_APP_ID);
    EXPECT_TRUE(QFile::exists(QDir(KORVELAN_SOURCE_DATADIR).filePath(KORVELAN_APP_ID ".desktop")));
    EXPECT_TRUE(
        QFile::exists(QDir(KORVELAN_SOURCE_DATADIR).filePath(KORVELAN_APP_ID ".metainfo.xml")));
}

}  // namespace
}  // namespace korvelan::testing
