// SPDX-License-Identifier: MIT
// Commentary names and text files.
#include "documents/commentary_file.h"

#include <gtest/gtest.h>

#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

using testing::TempFolderTest;

// The extension is not looked for: four characters go whatever they are, so "ThetraSpiral" loses
// "iral". A name with fewer than four keeps them all, which is why "abc" gives "abc.txt" but
// "abcd" gives ".txt".
TEST(CommentFileNameTest, DropsTheLastFourCharacters) {
    const struct {
        std::string name;
        std::string comment;
    } cases[] = {
        {"/w/Ring.gwo", "/w/Ring.txt"},
        {"ThetraSpiral", "ThetraSp.txt"},
        {"ab", "ab.txt"},
        {"abc", "abc.txt"},
        {"abcd", ".txt"},
        {"", ".txt"},
        {"/w/Ring", "/w/.txt"},
        // Four characters of a UTF-8 name, not four bytes.
        {"/w/Wörld", "/w/W.txt"},
        {"/w/Ring€.gwo", "/w/Ring€.txt"},
        {"/w/€€€€€", "/w/€.txt"},
        {"/w/x\xFF\xC3.gwo", "/w/x\xFF\xC3.txt"},  // invalid bytes count one each
        {"/w/\xC3\xA9\xFF\xFF\xFF", "/w/.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommentFileName(c.name), c.comment) << c.name;
    }
}

class CommentaryFileIoTest : public TempFolderTest {};

TEST_F(CommentaryFileIoTest, TextFilesKeepEveryByte) {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "line\r\nline\rline\n";
    WriteTextFile(Path("c.txt"), bytes);
    // The placeholder shows that a successful read replaces the string instead of appending to it.
    std::string read = "unchanged";
    ASSERT_TRUE(ReadTextFile(Path("c.txt"), read));
    EXPECT_EQ(read, bytes);

    // A missing file and a folder both return false, and neither may touch the caller's string.
    read = "unchanged";
    EXPECT_FALSE(ReadTextFile(Path("missing.txt"), read));
    EXPECT_FALSE(ReadTextFile(folder(), read));
    EXPECT_EQ(read, "unchanged");
}

}  // namespace
}  // namespace korvelan
