// SPDX-License-Identifier: MIT
// The start file; huge start files and commentaries are read alike.
#include "documents/start_file.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>

#include "documents/commentary_file.h"
#include "documents/file_io.h"
#include "documents/io_error.h"
#include "tests/documents/child_process.h"
#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

using testing::TempFolderTest;

TEST(StartFileTest, ReadingRules) {
    const struct {
        std::string bytes;
        std::string name;
    } cases[] = {
        {"", ""},
        {"/w/Ring.gwo", "/w/Ring.gwo"},
        {"/w/Ring.gwo\nsecond line", "/w/Ring.gwo"},
        {"/w/Ring.gwo\r\nsecond line", "/w/Ring.gwo"},
        {"\n/w/Ring.gwo", ""},
        {"\r\n/w/Ring.gwo", ""},
        {"/w/\rRi\rng.gwo\r", "/w/Ring.gwo"},  // a lone carriage return is skipped
        {"/w/Ring\r\r\n.gwo", "/w/Ring"},      // only the one before the line feed ends it
        {"/w/Ri\x1Ang.gwo", "/w/Ri"},          // byte 26 ends the name
        {"/w/W\xC3\xB6rld.gwo", "/w/W\xC3\xB6rld.gwo"},
        {"/w/\xFF\xFE\x80.gwo", "/w/\xFF\xFE\x80.gwo"},  // not UTF-8: every byte kept
        {std::string("/w/a\0b", 6), std::string("/w/a\0b", 6)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseStartName(c.bytes), c.name) << c.bytes;
    }
}

class StartFileIoTest : public TempFolderTest {};

TEST_F(StartFileIoTest, PathFollowsTheStateFolder) {
    const char* home = std::getenv("HOME");
    const std::string oldHome = home ? home : "";
    ::setenv("HOME", "/home/someone", 1);
    const struct {
        const char* state;  // nullptr: unset
        std::string path;
    } cases[] = {
        {"/var/state", "/var/state/korvelan/Start.twom"},
        {nullptr, "/home/someone/.local/state/korvelan/Start.twom"},
        {"", "/home/someone/.local/state/korvelan/Start.twom"},
        {"relative/state", "/home/someone/.local/state/korvelan/Start.twom"},
    };
    for (const auto& c : cases) {
        if (c.state)
            ::setenv("XDG_STATE_HOME", c.state, 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(StartFilePath(), c.path) << (c.state ? c.state : "(unset)");
    }
    if (home)
        ::setenv("HOME", oldHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(StartFileIoTest, WritesTheNameWithoutALineEndCreatingFolders) {
    std::string name = "unchanged";
    EXPECT_FALSE(ReadStartFile(name));
    EXPECT_EQ(name, "unchanged");

    CreateEmptyStartFile();
    EXPECT_EQ(StartFilePath(), Path("state/korvelan/Start.twom"));
    EXPECT_EQ(ReadBytes(StartFilePath()), "");
    ASSERT_TRUE(ReadStartFile(name));
    EXPECT_EQ(name, "");

    WriteStartFile("/w/Wörld.gwo");
    EXPECT_EQ(ReadBytes(StartFilePath()), "/w/Wörld.gwo");
    ASSERT_TRUE(ReadStartFile(name));
    EXPECT_EQ(name, "/w/Wörld.gwo");
}

TEST_F(StartFileIoTest, AStartFileThatCannotBeWrittenReports) {
    // A folder where the state folder should be.
    WriteBytes(Path("state"), "a file, not a folder");
    try {
        WriteStartFile("/w/Ring.gwo");
        ADD_FAILURE() << "written";
    } catch (const IOError& e) {
        EXPECT_STREQ(e.what(), "Invalid filename");
    }
}

// Huge files (sparse here, so the disk holds nothing) are never read whole:
// the start file up to its first line end, a commentary only when a memo can
// hold it. A child with little memory would run out otherwise.
TEST_F(StartFileIoTest, HugeFilesAreNotReadWhole) {
    constexpr off_t kHuge = off_t{4} << 30;
    const struct {
        const char* what;
        bool start;         // the start file, else a commentary
        std::string begin;  // the first bytes, then zeros up to `size`
        off_t size;
        std::string outcome;
    } cases[] = {
        {"name, then a hole", true, "/w/Ring.gwo\n", kHuge, "/w/Ring.gwo"},
        {"a hole", true, "", kHuge, "exception: Invalid filename"},
        {"the longest path", true, std::string(PATH_MAX - 1, 'a'), PATH_MAX - 1,
         std::string(PATH_MAX - 1, 'a')},
        {"longer than a path", true, std::string(PATH_MAX, 'a') + "\n", PATH_MAX + 1,
         "exception: Invalid filename"},
        {"the largest commentary", false, "c", kTextFileLimit, "16777216 bytes"},
        {"one byte more", false, "c", kTextFileLimit + 1, "exception: File access denied"},
        {"a huge commentary", false, "c", kHuge, "exception: File access denied"},
    };
    std::filesystem::create_directories(FolderOf(StartFilePath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.start ? StartFilePath() : Path("c.txt");
        WriteBytes(path, c.begin);
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
        const std::string outcome = InChild(
            [&] {
                std::string text;
                if (c.start) return ReadStartFile(text) ? text : "cannot be opened";
                if (!ReadTextFile(path, text)) return std::string("cannot be opened");
                return std::to_string(text.size()) + " bytes";
            },
            testing::ChildLimits{.extraMemory = std::size_t{256} << 20});
        EXPECT_EQ(outcome.substr(0, 100), c.outcome.substr(0, 100));
        EXPECT_EQ(outcome.size(), c.outcome.size());
    }
}

}  // namespace
}  // namespace korvelan
