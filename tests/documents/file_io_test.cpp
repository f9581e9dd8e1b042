// SPDX-License-Identifier: MIT
// Files against hostile shapes: fifos, devices, folders that take no new
// files, kills in the middle of a write, links that lead elsewhere.
#include "documents/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>

#include "documents/commentary_file.h"
#include "documents/file_io_testing.h"
#include "documents/io_error.h"
#include "documents/start_file.h"
#include "documents/world_file.h"
#include "tests/documents/child_process.h"
#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

using testing::ChildLimits;
using testing::InChild;

// What a world file written from RecordOf with the same fill must contain, byte for byte.
std::string WorldBytes(char fill) {
    return std::string(kWorldRecordSize, fill);
}

WorldRecord RecordOf(char fill) {
    WorldRecord record;
    record.fill(static_cast<std::uint8_t>(fill));
    return record;
}

// Counts from the first entry to the default iterator, which marks the end. "." and ".." are left
// out, but other names with a leading dot count, so a hidden temporary file shows up here.
std::size_t EntriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// The ways the program writes a whole file, each given its target.
struct Writer {
    // Serves as trace text and folder name, and TargetOf compares it with "start file", so that
    // label must change in both places.
    const char* what;
    // The start file's writer ignores the path. It finds its place through the environment, so
    // TargetOf has to run before it.
    std::function<void(const std::string& path)> write;
};

const Writer kWriters[] = {
    {"world file", [](const std::string& path) { WriteWorldFile(path, RecordOf('n')); }},
    {"commentary", [](const std::string& path) { WriteTextFile(path, "new commentary"); }},
    {"start file", [](const std::string&) { WriteStartFile("/w/new.gwo"); }},
};

class WriteWholeFileTest : public testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The user nobody must reach the files of a test that drops to it.
        ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    }
    void TearDown() override {
        // The tests here flip this switch only inside forked children, whose copy ends with them.
        // Setting it back keeps a change made in the test program itself from reaching the next
        // test.
        UseUnnamedTemporaryForTesting(true);
        TempFolderTest::TearDown();
    }

    // Where each writer writes: the start file sits in the state folder.
    std::string TargetOf(const Writer& writer, const std::string& folder) {
        // Two writers take any path, so a fixed name in the given folder will do. The start file
        // can only be moved by pointing XDG_STATE_HOME at the folder, and children inherit that
        // setting through fork.
        if (std::string(writer.what) != "start file") return folder + "/target";
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
        // The tests plant old bytes at the returned path before any writer runs, so the subfolder
        // has to exist by then.
        std::filesystem::create_directories(folder + "/korvelan");
        return StartFilePath();
    }
};

// A writable file in a folder that takes no new files is refused, not written
// in place: a kill in the middle of that write would leave it truncated.
TEST_F(WriteWholeFileTest, RefusesAFileInAFolderThatTakesNoNewFiles) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        const std::string locked = Path(writer.what);
        ASSERT_TRUE(std::filesystem::create_directory(locked));
        const std::string target = TargetOf(writer, locked);
        const std::string old = "old bytes";
        WriteBytes(target, old);
        // The writer, not the folder's owner, may write the file itself.
        if (::geteuid() == 0) {
            // As root the test hands the file to nobody, the user the child becomes. The file is
            // then writable to the child, and only the folder's mode stands in the way.
            ASSERT_EQ(::chown(target.c_str(), testing::kNobody, testing::kNobody), 0);
        }
        // The outer folder stays open for passage and the one that holds the target loses its
        // write bit. For the start file these are two folders; for the others they are the same
        // one, and the second call wins. Both come after WriteBytes, which has to create the
        // target first.
        ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(FolderOf(target).c_str(), 0555), 0);

        const std::string outcome = InChild(
            [&] {
                // Should a write begin, it dies halfway.
                InterruptNextWriteForTesting([] { return ::raise(SIGKILL); });
                // A write begun in place would end as "killed by signal 9" with the target cut
                // short, so it can't be mistaken for the refusal expected below.
                writer.write(target);
                return std::string("written");
            },
            ChildLimits{.unprivileged = true});
        EXPECT_EQ(outcome, "exception: File access denied");
        EXPECT_EQ(ReadBytes(target), old);
        // Only the target is there: the refused save left no temporary file.
        EXPECT_EQ(EntriesIn(FolderOf(target)), 1u);
    }
}

// A kill in the middle of a write leaves the old file whole, and with an
// unnamed temporary file nothing beside it.
TEST_F(WriteWholeFileTest, AKillDuringAWriteLeavesTheOldFileWhole) {
    // An unnamed file has no folder entry and vanishes with its process, so one entry remains. A
    // named one outlives the kill beside the target, which makes two.
    const struct {
        bool unnamed;
        std::size_t entries;  // the target, and the named temporary file
    } cases[] = {{true, 1}, {false, 2}};
    for (const Writer& writer : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.what) + (c.unnamed ? ", unnamed" : ", named"));
            // The flag becomes "1" or "0" in the folder name, as in "world file1", so that no case
            // counts the entries of another.
            const std::string where = Path(std::string(writer.what) + std::to_string(c.unnamed));
            ASSERT_TRUE(std::filesystem::create_directory(where));
            const std::string target = TargetOf(writer, where);
            const std::string old = "old bytes";
            WriteBytes(target, old);
            const std::string outcome = InChild([&] {
                UseUnnamedTemporaryForTesting(c.unnamed);
                // SIGKILL can't be caught, so no handler or destructor in the child gets to tidy
                // up.
                InterruptNextWriteForTesting([] { return ::raise(SIGKILL); });
                writer.write(target);
                return std::string("written");
            });
            // This also proves that the write was reached; a hook that never ran would give
            // "written".
            EXPECT_EQ(outcome, "killed by signal 9");
            EXPECT_EQ(ReadBytes(target), old);
            EXPECT_EQ(EntriesIn(FolderOf(target)), c.entries);
        }
    }
}

// A kill between naming the temporary file and renaming it leaves the file
// behind. The next save of the same file removes such leftovers once they are
// a minute old, and nothing that merely looks like one.
TEST_F(WriteWholeFileTest, ASaveRemovesOldLeftoversOfItsOwnNameOnly) {
    // Sets both the access and the modification time. AT_SYMLINK_NOFOLLOW ages a link itself and
    // not the file it points to.
    const auto age = [](const std::string& path, int seconds) {
        const timespec then[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), then, AT_SYMLINK_NOFOLLOW), 0);
    };
    for (const Writer& writer : kWriters) {
        for (const bool unnamed : {true, false}) {
            SCOPED_TRACE(std::string(writer.what) + (unnamed ? ", unnamed" : ", named"));
            const std::string where = Path(std::string(writer.what) + std::to_string(unnamed));
            ASSERT_TRUE(std::filesystem::create_directory(where));
            const std::string target = TargetOf(writer, where);
            const std::string folder = FolderOf(target);
            const std::string base = std::filesystem::path(target).filename().string();
            WriteBytes(target, "old bytes");
            WriteBytes(Path("elsewhere"), "kept");
            // A leftover is a dot, the target's file name, a dot, eight lowercase hex digits and a
            // tilde. The first two fit and are over a minute old. The third fits but is only 10
            // seconds old, which leaves a slow machine 50 seconds before it would count as old.
            // Each later row breaks the pattern in one way: capitals, seven or nine digits, a "g",
            // no tilde, no leading dot, another file's name, a longer name, or text after the
            // tilde.
            const struct {
                std::string name;
                int seconds;  // its age
                bool removed;
            } entries[] = {
                {"." + base + ".0123abcd~", 120, true},
                {"." + base + ".ffffffff~", 61, true},
                {"." + base + ".89abcdef~", 10, false},  // a save may still be under way
                {"." + base + ".0123ABCD~", 120, false},
                {"." + base + ".0123abc~", 120, false},
                {"." + base + ".0123abcde~", 120, false},
                {"." + base + ".0123abcg~", 120, false},
                {"." + base + ".0123abcd", 120, false},
                {base + ".0123abcd~", 120, false},
                {".other.0123abcd~", 120, false},
                {"." + base + "x.0123abcd~", 120, false},
                {"." + base + ".4567abcd~.gwo", 120, false},
            };
            for (const auto& e : entries) {
                WriteBytes(folder + "/" + e.name, "leftover");
                age(folder + "/" + e.name, e.seconds);
            }
            // A link or a folder of the same pattern is no file of ours.
            const std::string link = folder + "/." + base + ".aaaaaaaa~";
            std::filesystem::create_symlink(Path("elsewhere"), link);
            age(link, 120);
            const std::string sub = folder + "/." + base + ".bbbbbbbb~";
            std::filesystem::create_directory(sub);
            age(sub, 120);

            // The child keeps the switch to itself, and its "written" shows that the save got
            // through before the folder is examined.
            EXPECT_EQ(InChild([&] {
                          UseUnnamedTemporaryForTesting(unnamed);
                          writer.write(target);
                          return std::string("written");
                      }),
                      "written");
            for (const auto& e : entries) {
                EXPECT_EQ(std::filesystem::exists(folder + "/" + e.name), !e.removed) << e.name;
            }
            EXPECT_TRUE(std::filesystem::is_symlink(link));
            EXPECT_TRUE(std::filesystem::is_directory(sub));
            // Had the removal or the save gone through the link, this file would have suffered.
            EXPECT_EQ(ReadBytes(Path("elsewhere")), "kept");
            // The target must really have changed, or the leftovers that stayed would prove
            // nothing.
            EXPECT_NE(ReadBytes(target), "old bytes");
        }
    }
}

// A failed save removes nothing: leftovers go only once the target is whole again.
TEST_F(WriteWholeFileTest, AFailedSaveKeepsTheLeftovers) {
    const std::string target = Path("world.gwo");
    WriteBytes(target, "old bytes");
    // By name and age this one qualifies for removal, so only the failure of the save can spare
    // it.
    const std::string leftover = Path(".world.gwo.0123abcd~");
    WriteBytes(leftover, "leftover");
    const timespec then[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), then, 0), 0);
    EXPECT_EQ(InChild([&] {
                  // The next write in the child fails with ENOSPC, which reaches the caller as
                  // "Disk full".
                  FailNextWriteForTesting(ENOSPC);
                  WriteWorldFile(target, RecordOf('n'));
                  return std::string("written");
              }),
              "exception: Disk full");
    EXPECT_TRUE(std::filesystem::exists(leftover));
    EXPECT_EQ(ReadBytes(target), "old bytes");
}

TEST_F(WriteWholeFileTest, WritesOnlyFilesAndDevices) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(Path("folder"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    // The socket's path has to fit a fixed array. Strictly less leaves room for the closing null,
    // which the zeroed struct supplies because copy adds none.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string name;
        const char* outcome;
    } cases[] = {
        {Path("fifo"), "exception: File access denied"},
        {Path("socket"), "exception: File access denied"},
        {Path("folder"), "exception: File access denied"},
        {"/dev/null", "written"},
        {Path("new"), "written"},
    };
    // Opening a fifo for writing normally blocks until a reader comes. In a child such a wait ends
    // as "timed out" and fails the comparison instead of stopping the test program.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither the whole-file write nor the stream may wait for a reader.
        EXPECT_EQ(InChild([&] {
                      WriteWholeFile(c.name, "bytes", 5);
                      return std::string("written");
                  }),
                  c.outcome);
        // Runs on what the call above left: for "new" that is a file holding "bytes", which the
        // stream has to empty first. Hence only "streamed" is found at the end.
        EXPECT_EQ(InChild([&] {
                      FileDescriptor fd = OpenForStreaming(c.name);
                      return std::string(::write(fd.get(), "streamed", 8) == 8 ? "written" : "");
                  }),
                  c.outcome);
    }
    ::close(sock);
    EXPECT_EQ(ReadBytes(Path("new")), "streamed");
    // The refusal must not have put a regular file in the fifo's place.
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
}

// A pipe of the process is written through its /dev/fd name, also when its
// descriptor number is high (a shell's exec 5000>, a script's many files).
TEST_F(WriteWholeFileTest, WritesAnOwnPipeWhateverItsDescriptorNumber) {
    constexpr int kHigh = 5000;
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    // The limit is one above the highest number allowed, so descriptor 5000 needs a limit of at
    // least 5001.
    if (files.rlim_max <= kHigh) GTEST_SKIP() << "no descriptor " << kHigh << " allowed here";
    for (const int number : {1, kHigh}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(InChild([&] {
                      // A process may raise its soft limit up to the hard one without privileges.
                      // This changes the child's copy only, as does replacing descriptor 1, its
                      // standard output.
                      files.rlim_cur = files.rlim_max;
                      int fds[2];
                      if (::setrlimit(RLIMIT_NOFILE, &files) != 0 || ::pipe(fds) != 0 ||
                          ::dup2(fds[1], number) != number) {
                          return std::string("no pipe");
                      }
                      ::close(fds[1]);
                      // The name leads to the pipe's write end, so the bytes have to go into the
                      // pipe itself; a new file renamed over that name would never reach the
                      // reader.
                      const std::string name = "/dev/fd/" + std::to_string(number);
                      WriteWholeFile(name, "bytes", 5);
                      FileDescriptor fd = OpenForStreaming(name);
                      if (::write(fd.get(), ", streamed", 10) != 10) return std::string("no write");
                      fd.close();
                      ::close(number);
                      char bytes[32] = {};
                      // Both writes are finished and their 5 + 10 bytes wait in the pipe, so a
                      // single read gets all 15.
                      const ssize_t n = ::read(fds[0], bytes, sizeof bytes - 1);
                      // A failed read returns -1, which as an unsigned length would be huge; the
                      // clamp turns it into an empty string.
                      return std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
                  }),
                  "bytes, streamed");
    }
}

TEST_F(WriteWholeFileTest, StreamingTruncatesAnOldFileAndKeepsItsMode) {
    // The old file is longer than the new text, so without truncation 96 of its bytes would follow
    // the four written.
    WriteBytes(Path("run.csv"), std::string(100, 'x'));
    ASSERT_EQ(::chmod(Path("run.csv").c_str(), 0600), 0);
    {
        FileDescriptor fd = OpenForStreaming(Path("run.csv"));
        ASSERT_EQ(::write(fd.get(), "a,b\n", 4), 4);
    }
    EXPECT_EQ(ReadBytes(Path("run.csv")), "a,b\n");
    struct stat st;
    ASSERT_EQ(::stat(Path("run.csv").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Through a symbolic link the file it names is written, also one not there
// yet; the link stays a link.
TEST_F(WriteWholeFileTest, FollowsLinksAlsoToAFileNotThereYet) {
    std::filesystem::create_directory(Path("real"));
    WriteBytes(Path("real/old.gwo"), "old");
    // A relative link counts from the folder that holds it, not from the working directory. The
    // order matters: "chain.gwo" leads through "dangling.gwo", so that link has to be made first.
    const struct {
        std::string link, to, file;
    } cases[] = {
        {Path("to-old.gwo"), Path("real/old.gwo"), Path("real/old.gwo")},
        {Path("dangling.gwo"), Path("real/new.gwo"), Path("real/new.gwo")},
        {Path("relative.gwo"), "real/rel.gwo", Path("real/rel.gwo")},
        {Path("chain.gwo"), Path("dangling.gwo"), Path("real/new.gwo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        std::filesystem::create_symlink(c.to, c.link);
        WriteWorldFile(c.link, RecordOf('n'));
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        EXPECT_EQ(ReadBytes(c.file), WorldBytes('n'));
    }
    // Either link may be made before the other exists. Following them never arrives at a file, so
    // the save must give up with an error of its own and not go round for ever.
    std::filesystem::create_symlink(Path("loop-b"), Path("loop-a"));
    std::filesystem::create_symlink(Path("loop-a"), Path("loop-b"));
    try {
        WriteWorldFile(Path("loop-a"), RecordOf('n'));
        ADD_FAILURE() << "written";
    } catch (const IOError& e) {
        EXPECT_STREQ(e.what(), "Invalid filename");
    }
}

TEST_F(WriteWholeFileTest, SameFileFollowsLinksAndSpellings) {
    WriteBytes(Path("in.gwo"), "x");
    ASSERT_EQ(::link(Path("in.gwo").c_str(), Path("hard.gwo").c_str()), 0);
    std::filesystem::create_symlink(Path("in.gwo"), Path("soft.gwo"));
    std::filesystem::create_symlink(Path("later.gwo"), Path("dangling.gwo"));
    std::filesystem::create_directory(Path("sub"));
    // A hard link shares the file but not the path, so comparing names is not enough. "later.gwo"
    // does not exist, so there only the place the name leads to can decide; the last row has equal
    // file names in different folders.
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {Path("in.gwo"), Path("in.gwo"), true},
        {Path("in.gwo"), Path("sub/../in.gwo"), true},
        {Path("in.gwo"), Path("hard.gwo"), true},
        {Path("in.gwo"), Path("soft.gwo"), true},
        {Path("later.gwo"), Path("dangling.gwo"), true},
        {Path("later.gwo"), Path("sub/../later.gwo"), true},
        {Path("later.gwo"), Path("in.gwo"), false},
        {Path("later.gwo"), Path("other.gwo"), false},
        {Path("sub/later.gwo"), Path("later.gwo"), false},
    };
    // The answer must not depend on which of the two comes first.
    for (const auto& c : cases) {
        EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(SameFile(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

// The three readers, each on the shape `make` leaves at its path.
TEST_F(WriteWholeFileTest, NothingButARegularFileIsRead) {
    // The world reader's column holds the bare message and gets its "exception: " below. The other
    // column holds the whole outcome, because for a folder those two readers return false instead
    // of throwing.
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* world;  // the step-one failure of a world file
        const char* other;  // the start file and a commentary
    } shapes[] = {
        {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "File access denied", "exception: File access denied"},
        {"/dev/zero",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "File access denied", "exception: File access denied"},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "File access denied", "cannot be opened"},
    };
    std::filesystem::create_directories(Path("state/korvelan"));
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        shape.make(Path("w.gwo"));
        shape.make(Path("w.txt"));
        shape.make(StartFilePath());
        // A fifo without a writer would block a reader and /dev/zero never ends, so each read runs
        // in a child with a time limit.
        EXPECT_EQ(InChild([&] {
                      WorldRecord record;
                      ReadWorldFile(Path("w.gwo"), record);
                      return std::string("read");
                  }),
                  std::string("exception: ") + shape.world);
        EXPECT_EQ(InChild([&] {
                      std::string bytes;
                      return std::string(ReadTextFile(Path("w.txt"), bytes) ? "read"
                                                                            : "cannot be opened");
                  }),
                  shape.other);
        EXPECT_EQ(InChild([&] {
                      std::string name;
                      return std::string(ReadStartFile(name) ? "read" : "cannot be opened");
                  }),
                  shape.other);
        // The next shape needs the same three paths free. Removing a link takes the link away, not
        // the device behind it.
        for (const std::string& path : {Path("w.gwo"), Path("w.txt"), StartFilePath()}) {
            std::filesystem::remove(path);
        }
    }
}

}  // namespace
}  // namespace korvelan
