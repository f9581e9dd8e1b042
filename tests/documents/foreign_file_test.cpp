// SPDX-License-Identifier: MIT
// Telling a file that a world write would destroy from a world file.
#include "documents/foreign_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "documents/world_record.h"
#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

// Covers the two steps before a file is replaced: measuring one whose size is not that of a world
// record, and wording the question put to the user. The first runs on real files in a temp folder,
// the second on names and sizes alone.
class ForeignFileTest : public testing::TempFolderTest {};

TEST_F(ForeignFileTest, OnlyAnExistingRegularFileOfAnotherSizeIsForeign) {
    WriteBytes(Path("world.gwo"), std::string(kWorldRecordSize, 'w'));
    WriteBytes(Path("longer.gwo"), std::string(kWorldRecordSize + 1, 'w'));
    WriteBytes(Path("empty"), "");
    // The link leads to the longer file, and the size expected for it below is its target's, so
    // links are followed.
    std::filesystem::create_symlink(Path("longer.gwo"), Path("link"));
    ::mkfifo(Path("fifo").c_str(), 0600);
    EXPECT_EQ(ForeignFileSize(Path("world.gwo")), std::nullopt);
    EXPECT_EQ(ForeignFileSize(Path("missing.gwo")), std::nullopt);
    EXPECT_EQ(ForeignFileSize(Path("fifo")), std::nullopt);
    EXPECT_EQ(ForeignFileSize("/dev/null"), std::nullopt);
    EXPECT_EQ(ForeignFileSize(""), std::nullopt);
    EXPECT_EQ(ForeignFileSize(Path("longer.gwo")), kWorldRecordSize + 1);
    EXPECT_EQ(ForeignFileSize(Path("link")), kWorldRecordSize + 1);
    // Zero differs from nullopt here: an empty file that exists is foreign, a missing one is not.
    EXPECT_EQ(ForeignFileSize(Path("empty")), 0u);
}

TEST(ForeignFileQuestion, NamesTheFileAndItsSizeInGroupsOfThree) {
    const struct {
        const char* name;
        std::uintmax_t size;
        const char* question;
    } cases[] = {
        {"/home/u/picture.png", 34201, "picture.png holds 34,201 bytes"},
        {"notes", 0, "notes holds 0 bytes"},
        {"a/b", 1, "b holds 1 byte"},
        {"x", 999, "x holds 999 bytes"},
        {"x", 1000, "x holds 1,000 bytes"},
        {"x", 1234567, "x holds 1,234,567 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceForeignFileQuestion(c.name, c.size),
                  std::string(c.question) + ", not a Korvelan world. Replace it?");
    }
}

}  // namespace
}  // namespace korvelan
