// SPDX-License-Identifier: MIT
// World files on disk: reading, writing and what a failure leaves behind.
#include "documents/world_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "documents/file_io_testing.h"
#include "documents/io_error.h"
#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

using testing::TempFolderTest;

// Byte i is seed + 7 * i modulo 256, so seed 3 gives 3, 10, 17 and so on. Neighbouring bytes
// differ and the pattern repeats after 256 bytes, so content shifted by a few bytes fails a
// comparison. The default length is one whole record; the read test asks for other lengths.
std::string RecordBytes(std::uint8_t seed, std::size_t size = kWorldRecordSize) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

// The length comes from the record and not from a terminator, so zero bytes inside it stay part of
// the string and of every comparison.
std::string AsString(const WorldRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

TEST(IOErrorTest, TextsAndErrnoMapping) {
    const struct {
        int err;
        const char* text;
    } cases[] = {
        {ENOENT, "File not found"},      {ENAMETOOLONG, "Invalid filename"},
        {ENOTDIR, "Invalid filename"},   {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"}, {EACCES, "File access denied"},
        {EPERM, "File access denied"},   {EROFS, "File access denied"},
        {EISDIR, "File access denied"},  {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},           {EIO, "I/O error 5"},
        {EBUSY, "I/O error 16"},
    };
    // Several errno values share one text, and a value with no text of its own falls back to "I/O
    // error" with the number in decimal, as EIO does with 5.
    for (const auto& c : cases) {
        EXPECT_STREQ(IOErrorFromErrno(c.err).what(), c.text) << "errno " << c.err;
    }
    // These codes are passed as plain numbers and not as errno values. Codes 100 and 106 have
    // texts of their own, while 32 takes the numbered fallback.
    EXPECT_EQ(IOErrorReport(100), "Read beyond end of file");
    EXPECT_EQ(IOErrorReport(106), "Invalid numeric input");
    EXPECT_EQ(IOErrorReport(32), "I/O error 32");
}

class WorldFileTest : public TempFolderTest {};

// The file's length decides: the first record is read, a short file fails
// having overwritten the start of the buffer.
TEST_F(WorldFileTest, ReadsTheFirstRecordOfFilesOfEveryLength) {
    // The sizes sit around the record length of 3912 bytes: nothing, one byte short, exact, one
    // byte over and far over. Surplus bytes are no error.
    const struct {
        std::size_t size;
        bool loads;
    } cases[] = {{0, false}, {3911, false}, {3912, true}, {3913, true}, {10000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string content = RecordBytes(3, c.size);
        WriteBytes(Path("w.gwo"), content);
        WorldRecord record;
        // The filler marks bytes that the read did not touch, which the short-file branch relies
        // on.
        record.fill(0xAB);
        if (c.loads) {
            ReadWorldFile(Path("w.gwo"), record);
            // For the 10000-byte file this compares the first 3912 bytes; the rest of the file
            // must have no effect.
            EXPECT_EQ(AsString(record), content.substr(0, kWorldRecordSize));
        } else {
            try {
                ReadWorldFile(Path("w.gwo"), record);
                ADD_FAILURE() << "read a short file";
            } catch (const IOError& e) {
                EXPECT_STREQ(e.what(), "Read beyond end of file");
            }
            // With 3911 bytes, all of them have arrived before the error is raised, and the last
            // byte, at index 3911, still holds the filler. With an empty file both strings are
            // empty. A caller must therefore not use the buffer after a failed read.
            EXPECT_EQ(AsString(record).substr(0, c.size), content);
            EXPECT_EQ(record[kWorldRecordSize - 1], 0xAB);
        }
    }
}

TEST_F(WorldFileTest, AZeroFilledFileLoadsAnEmptyWorld) {
    WriteBytes(Path("zero.gwo"), std::string(kWorldRecordSize, '\0'));
    World world;
    // The world starts with leftovers so that the zeros checked below can come only from
    // unpacking. Slot 4 gets a value in the stored, next and shown positions, because unpacking
    // has to reset all three.
    world.Dt = 3;
    world.AnnihilationOn = 1;
    world.Present[4] = 1;
    world.X[4] = world.NextX[4] = world.ShownX[4] = 9;
    WorldRecord record;
    ReadWorldFile(Path("zero.gwo"), record);
    UnpackWorld(record, world);
    EXPECT_EQ(world.Dt, 0);
    EXPECT_EQ(world.AnnihilationOn, 0);
    // Slots count from 1 to GravonCount; index 0 is not a slot.
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(world.Present[k], 0);
        EXPECT_EQ(world.X[k], 0);
        EXPECT_EQ(world.NextX[k], 0);
        EXPECT_EQ(world.ShownX[k], 0);
    }
}

TEST_F(WorldFileTest, StepOneFailuresAndTheirTexts) {
    std::filesystem::create_directory(Path("folder.gwo"));
    // Nobody writes into the fifo: opening it for reading must not wait.
    ASSERT_EQ(::mkfifo(Path("fifo.gwo").c_str(), 0600), 0);
    // The first three names cannot be resolved to a file, while the others exist but are not
    // regular files. A missing file and a missing folder get different texts.
    const struct {
        std::string name;
        const char* text;
    } cases[] = {
        {Path("missing.gwo"), "File not found"},
        {Path("no-such-folder/w.gwo"), "Invalid filename"},
        {"", "Invalid filename"},
        {Path("folder.gwo"), "File access denied"},
        {Path("fifo.gwo"), "File access denied"},
        {"/dev/zero", "File access denied"},  // would read as a world of zeros
        {"/dev/null", "File access denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A system without these device nodes would report a missing file instead, so the case is
        // skipped there.
        if (c.name.starts_with("/dev/") && !std::filesystem::exists(c.name)) continue;
        OpenWorldFile file;
        std::optional<IOError> failure;
        // Each name goes through both ways of opening: this call returns false and fills in the
        // error, while ReadWorldFile throws. Both must give the same text.
        EXPECT_FALSE(OpenWorldFileForReading(c.name, file, &failure));
        ASSERT_TRUE(failure.has_value());
        EXPECT_STREQ(failure->what(), c.text);
        WorldRecord record;
        record.fill(0x5A);
        try {
            ReadWorldFile(c.name, record);
            ADD_FAILURE() << "opened";
        } catch (const IOError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        // Opening failed, so no byte was read and the buffer is untouched, unlike after a short
        // file.
        EXPECT_EQ(record[0], 0x5A);
    }
}

// Shipped sample worlds are read-only and must still open.
TEST_F(WorldFileTest, OpensAReadOnlyFile) {
    const std::string content = RecordBytes(9);
    WriteBytes(Path("sample.gwo"), content);
    // Mode 0444 makes an open that also asks for write access fail for an ordinary user, so
    // reading must ask for read access alone.
    ASSERT_EQ(::chmod(Path("sample.gwo").c_str(), 0444), 0);
    WorldRecord record{};
    ReadWorldFile(Path("sample.gwo"), record);
    EXPECT_EQ(AsString(record), content);
}

TEST_F(WorldFileTest, WriteReplacesTheFileWithExactlyOneRecordKeepingItsMode) {
    // The old file is longer than a record, so writing over it in place without shortening it
    // would leave 1088 old bytes at the end.
    WriteBytes(Path("old.gwo"), std::string(5000, 'x'));
    // Mode 0640 differs from the 0644 that a newly created file gets here, so a replacement that
    // forgot to carry the mode over would show.
    ASSERT_EQ(::chmod(Path("old.gwo").c_str(), 0640), 0);
    WorldRecord record;
    const std::string content = RecordBytes(1);
    std::copy(content.begin(), content.end(), record.begin());

    WriteWorldFile(Path("old.gwo"), record);
    WriteWorldFile(Path("new.gwo"), record);

    EXPECT_EQ(ReadBytes(Path("old.gwo")), content);
    EXPECT_EQ(ReadBytes(Path("new.gwo")), content);
    struct stat st;
    ASSERT_EQ(::stat(Path("old.gwo").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(Path("new.gwo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);  // umask 022
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 2);
}

// A write through a symbolic link updates the file it names and keeps the link.
TEST_F(WorldFileTest, WriteThroughALinkKeepsTheLink) {
    WriteBytes(Path("real.gwo"), "old");
    std::filesystem::create_symlink(Path("real.gwo"), Path("link.gwo"));
    // A record of zeros differs from "old" in both length and content, so the target proves that
    // it was rewritten.
    WorldRecord record{};
    WriteWorldFile(Path("link.gwo"), record);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.gwo")));
    EXPECT_EQ(ReadBytes(Path("real.gwo")), std::string(kWorldRecordSize, '\0'));
}

// Whatever stops a write, the file that was there stays whole.
TEST_F(WorldFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old = RecordBytes(42);
    WorldRecord record{};
    const struct {
        const char* what;
        int injected;  // errno of a write that stops halfway, 0 for none
        const char* text;
    } cases[] = {
        {"full disk", ENOSPC, "Disk full"},
        {"device error", EIO, "I/O error 5"},
        {"no failure", 0, nullptr},
    };
    // Both ways of making the temporary file run through the same cases, since each has its own
    // way to leave something behind.
    for (const bool unnamed : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed" : ", named"));
            UseUnnamedTemporaryForTesting(unnamed);
            // The old content is put back for every case, because the successful case replaces it.
            WriteBytes(Path("w.gwo"), old);
            FailNextWriteForTesting(c.injected);
            try {
                WriteWorldFile(Path("w.gwo"), record);
                // Reaching this line means the write succeeded, which is right only for the case
                // without a text. An injected failure that went unnoticed is caught here.
                EXPECT_EQ(c.text, nullptr);
                EXPECT_EQ(ReadBytes(Path("w.gwo")), AsString(record));
            } catch (const IOError& e) {
                EXPECT_STREQ(e.what(), c.text);
                EXPECT_EQ(ReadBytes(Path("w.gwo")), old);
            }
            // One entry means that w.gwo is alone in the folder, so a failed write has also
            // removed its temporary file.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
        }
    }
    // The setting outlives this test, so it is put back for the tests that follow in the same
    // process.
    UseUnnamedTemporaryForTesting(true);
}

TEST_F(WorldFileTest, WritesThatCannotStart) {
    std::filesystem::create_directory(Path("folder.gwo"));
    // The folder itself stays writable, so replacing the file by a rename would succeed despite
    // its mode. The write has to respect the file's own permission.
    WriteBytes(Path("locked.gwo"), "locked");
    ::chmod(Path("locked.gwo").c_str(), 0444);
    const bool root = ::geteuid() == 0;  // root may write read-only files
    const struct {
        std::string name;
        const char* text;
        bool skip;
    } cases[] = {
        {Path("folder.gwo"), "File access denied", false},
        {Path("no-such-folder/w.gwo"), "Invalid filename", false},
        {"", "Invalid filename", false},
        {Path("locked.gwo"), "File access denied", root},
        {"/dev/full", "Disk full",
         !std::filesystem::exists("/dev/full") || ::access("/dev/full", W_OK) != 0},
    };
    WorldRecord record{};
    // A skipped case is not attempted at all, so the check of the locked file at the end holds for
    // root too.
    for (const auto& c : cases) {
        if (c.skip) continue;
        SCOPED_TRACE(c.name);
        try {
            WriteWorldFile(c.name, record);
            ADD_FAILURE() << "written";
        } catch (const IOError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.gwo")));
    EXPECT_EQ(ReadBytes(Path("locked.gwo")), "locked");
}

}  // namespace
}  // namespace korvelan
