// SPDX-License-Identifier: MIT
// The document operations: what each changes, and that a failed one changes
// nothing it should not.
#include "documents/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "documents/commentary_file.h"
#include "documents/file_io.h"
#include "documents/start_file.h"
#include "documents/world_file.h"
#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

// Runs the document operations on real files in a temp folder and compares the world, the names,
// the record buffer and the start file with what they should be. The session works directly on the
// fixture's own world, names and record, so tests set these up and read the results from them. A
// failure of the world file arrives as a thrown IOError, while a start file that cannot be written
// or a commentary that is refused comes back in the result, after the world is already open or
// saved. The parameterised suites run one body over several kinds of bad file.
class SessionTest : public testing::TempFolderTest {
protected:
    // A world as a file holds it: gravon 2 present, a Dt, gap bytes 11 22 33.
    std::string SampleBytes(Extended80 x = 0.5L) const {
        World w;
        w.Present[2] = 1;
        w.A[2] = 5;
        w.X[2] = x;
        w.V[2] = 0.25L;
        w.Dt = 0.125L;
        WorldRecord record{};
        // The gap bytes are set before packing and come through it unchanged, so a test can follow
        // them from file to buffer and back: after a read, record[21] is 0x11 and record[22] is
        // 0x22.
        record[21] = 0x11;
        record[22] = 0x22;
        record[23] = 0x33;
        PackWorld(w, record);
        return std::string(record.begin(), record.end());
    }

    // Files a commentary or start file may be that cannot be read as one.
    static void MakeFifo(const std::string& path) {
        // A failed ASSERT leaves just this helper, not the test that called it, so the path is
        // printed to explain the failures that follow.
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
    }
    // One byte more than a commentary may have, in a hole that takes no room.
    static void MakeOversized(const std::string& path) {
        // The file has to exist first, because truncate lengthens a file but does not create one.
        WriteBytes(path, "c");
        ASSERT_EQ(::truncate(path.c_str(), off_t{kTextFileLimit} + 1), 0) << path;
    }

    // The start file cannot be written: its folder would lie inside a plain file.
    void BlockStartFile() {
        // Nothing can be created beneath a plain file, whatever rights the user has, so this fails
        // for root too, where a folder without write permission would not.
        WriteBytes(Path("blocker"), "x");
        ::setenv("XDG_STATE_HOME", Path("blocker").c_str(), 1);
    }
    // Returns to the folder used before the block, so a start file written earlier can be read
    // again.
    void UnblockStartFile() { ::setenv("XDG_STATE_HOME", Path("state").c_str(), 1); }

    // The marker for a missing file lets one comparison tell a start file that was never made from
    // an empty one.
    std::string StartFileBytes() const {
        return std::filesystem::exists(StartFilePath()) ? ReadBytes(StartFilePath()) : "<missing>";
    }
    // Gives the bytes a save should have written. Packing goes into a copy of the buffer, which
    // keeps the buffer's gap bytes in the result and leaves the buffer itself unchanged.
    std::string Packed() const {
        WorldRecord copy = record;
        PackWorld(world, copy);
        return std::string(copy.begin(), copy.end());
    }

    World world;
    DocumentNames names;
    WorldRecord record{};
    // Members are built in the order they are declared, so the session stands after the three it
    // is given.
    Session session{world, names, record};
};

// Every bit that a file or the view could show: the stored fields, the Next
// and Shown copies, the mode and the count.
bool SameWorld(const World& a, const World& b) {
    // Both records start as zeros, so bytes that packing does not write cannot make them differ.
    WorldRecord ra{}, rb{};
    PackWorld(a, ra);
    PackWorld(b, rb);
    if (ra != rb || a.ImageMode != b.ImageMode || a.StepCount != b.StepCount) return false;
    const SlotArray World::*copies[] = {&World::NextX,  &World::NextY,  &World::NextZ,
                                        &World::NextV,  &World::NextU,  &World::NextW,
                                        &World::ShownX, &World::ShownY, &World::ShownZ};
    for (const auto copy : copies) {
        // Slots are numbered from 1, so index 0 is left out.
        for (int k = 1; k <= GravonCount; ++k) {
            // An 80-bit value has 10 meaningful bytes but takes more room in memory, and the
            // padding may hold anything, so comparing the full size could fail for equal values.
            // Comparing bytes also tells -0 from 0 and finds a NaN equal to its own copy, which ==
            // would not.
            if (std::memcmp(&(a.*copy)[k], &(b.*copy)[k], 10) != 0) return false;
        }
    }
    return true;
}

// A figure was built: some shown position is not the origin.
bool AnyShown(const World& w) {
    // One nonzero coordinate is enough. The answer proves that a figure was built only if the
    // shown positions were at the origin before, as in a world not yet used.
    for (int k = 1; k <= GravonCount; ++k) {
        if (w.ShownX[k] != 0 || w.ShownY[k] != 0 || w.ShownZ[k] != 0) return true;
    }
    return false;
}

TEST_F(SessionTest, ReadWorldFillsBufferAndWorldOnlyWhenTheWholeRecordIsRead) {
    // The text after the record must not stop the read: a longer file loads from its first
    // kWorldRecordSize bytes.
    WriteBytes(Path("w.gwo"), SampleBytes() + "ignored");
    ReadWorld(session, Path("w.gwo"));
    EXPECT_EQ(world.X[2], 0.5L);
    // The read sets the Next and Shown copies as well as X, so the view does not keep positions of
    // the world before.
    EXPECT_EQ(world.NextX[2], 0.5L);
    EXPECT_EQ(world.ShownX[2], 0.5L);
    EXPECT_EQ(world.Dt, 0.125L);
    EXPECT_EQ(record[22], 0x22);

    const World before = world;
    const WorldRecord bufferBefore = record;
    // One byte too few, and filled with 0x7f, so that even a partial copy into the buffer or the
    // world would show in the comparisons below.
    WriteBytes(Path("short.gwo"), std::string(kWorldRecordSize - 1, '\x7f'));
    // EXPECT_THROW would not give access to the message, so the exception is caught by hand;
    // ADD_FAILURE reports a call that returns and lets the later checks run.
    try {
        ReadWorld(session, Path("short.gwo"));
        ADD_FAILURE() << "a short file was read";
    } catch (const IOError& e) {
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_TRUE(SameWorld(world, before));
    EXPECT_TRUE(record == bufferBefore);
}

TEST_F(SessionTest, WriteWorldSendsTheBufferWithItsGapAndKeepsTheNames) {
    WriteBytes(Path("w.gwo"), SampleBytes());
    ReadWorld(session, Path("w.gwo"));
    names.DocumentName = "kept";
    world.X[2] = 3;
    WriteWorld(session, Path("copy.gwo"));
    // SampleBytes(3) has the same gap bytes 11 22 33 and differs from the first file in X alone.
    // Equality therefore shows that the gap went from file to buffer to copy while the changed X
    // was taken from the world.
    EXPECT_EQ(ReadBytes(Path("copy.gwo")), SampleBytes(3));
    EXPECT_EQ(names.DocumentName, "kept");
}

TEST_F(SessionTest, OpenMakesTheFileTheDocumentAndTheStartWorld) {
    // Both are moved off the values expected after the open, so the checks below prove a reset.
    world.ImageMode = true;
    world.StepCount = 9;
    const std::string name = Path("Ring.gwo");
    WriteBytes(name, SampleBytes());
    // The commentary is looked for beside the world under the same name, with .txt in place of
    // .gwo.
    WriteBytes(Path("Ring.txt"), "ring's own");

    const Opened opened = OpenWorld(session, name);
    EXPECT_EQ(world.X[2], 0.5L);
    EXPECT_FALSE(world.ImageMode);
    EXPECT_EQ(world.StepCount, 0);
    EXPECT_EQ(names.DocumentName, name);
    EXPECT_EQ(names.StartName, name);
    EXPECT_TRUE(names.HasDocument);
    EXPECT_EQ(StartFileBytes(), name);
    EXPECT_EQ(opened.commentary, "ring's own");

    const std::string bare = Path("Bare.gwo");
    WriteBytes(bare, SampleBytes());
    // No Bare.txt exists, and that is reported as nullopt, not as an empty text.
    EXPECT_EQ(OpenWorld(session, bare).commentary, std::nullopt);
}

// A commentary that is there but cannot be loaded.
enum class RefusedCommentary { Fifo, OverTheLimit };

class OpenWorldRefusingCommentary : public SessionTest,
                                    public ::testing::WithParamInterface<RefusedCommentary> {};

TEST_P(OpenWorldRefusingCommentary, OpensTheWorldAndReportsTheRefusal) {
    const std::string name = Path("Ring.gwo");
    WriteBytes(name, SampleBytes());
    const std::string commentary = Path("Ring.txt");
    switch (GetParam()) {
        case RefusedCommentary::Fifo:
            // A plain open of a fifo for reading waits until a writer comes, and none does here,
            // so a reader that did not refuse it would hang the test.
            MakeFifo(commentary);
            break;
        case RefusedCommentary::OverTheLimit:
            MakeOversized(commentary);
            break;
    }
    world.ImageMode = true;
    world.StepCount = 9;

    const Opened opened = OpenWorld(session, name);
    EXPECT_EQ(world.X[2], 0.5L);
    EXPECT_FALSE(world.ImageMode);
    EXPECT_EQ(world.StepCount, 0);
    EXPECT_EQ(names.DocumentName, name);
    EXPECT_TRUE(names.HasDocument);
    EXPECT_EQ(StartFileBytes(), name);
    EXPECT_EQ(opened.commentary, std::nullopt);
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(opened.refusal.has_value());
    EXPECT_STREQ(opened.refusal->what(), "File access denied");
}

INSTANTIATE_TEST_SUITE_P(Shapes, OpenWorldRefusingCommentary,
                         ::testing::Values(RefusedCommentary::Fifo,
                                           RefusedCommentary::OverTheLimit),
                         [](const auto& info) {
                             // The text becomes the end of the test's name, where gtest wants
                             // unique names without spaces or punctuation.
                             return info.param == RefusedCommentary::Fifo ? "Fifo" : "OverTheLimit";
                         });

// The world file is absent, has a folder in its place, or ends after 100 bytes.
enum class OpenFault { Missing, Folder, Short };

class OpenWorldFailure : public SessionTest, public ::testing::WithParamInterface<OpenFault> {};

TEST_P(OpenWorldFailure, ChangesNothing) {
    WriteBytes(Path("w.gwo"), SampleBytes());
    // A successful open comes first, so that the failing one has a world, names, a filled buffer
    // and a start file that it could spoil.
    OpenWorld(session, Path("w.gwo"));
    world.ImageMode = true;
    world.StepCount = 4;
    const World worldBefore = world;
    const DocumentNames namesBefore = names;
    const WorldRecord bufferBefore = record;
    const std::string name = Path("other.gwo");
    std::string other = SampleBytes(7);
    // Byte 21 lies within the 100 bytes kept for the short file. With 0x55 there instead of 0x11,
    // a short read that reached the buffer would be seen.
    other[21] = 0x55;
    switch (GetParam()) {
        case OpenFault::Missing:
            break;
        case OpenFault::Folder:
            std::filesystem::create_directory(name);
            break;
        case OpenFault::Short:
            WriteBytes(name, other.substr(0, 100));
            break;
    }
    EXPECT_THROW(OpenWorld(session, name), IOError);
    EXPECT_TRUE(SameWorld(world, worldBefore));
    EXPECT_EQ(names.DocumentName, namesBefore.DocumentName);
    EXPECT_EQ(names.StartName, namesBefore.StartName);
    EXPECT_TRUE(names.HasDocument);
    EXPECT_TRUE(record == bufferBefore);
    // The start file must go on naming the last world that did open, or the next start would look
    // for one that cannot be opened.
    EXPECT_EQ(StartFileBytes(), Path("w.gwo"));
}

INSTANTIATE_TEST_SUITE_P(Faults, OpenWorldFailure,
                         ::testing::Values(OpenFault::Missing, OpenFault::Folder,
                                           OpenFault::Short));

// A start file that cannot be written used to make Open fail with nothing
// changed; the world now opens, and the failure comes back naming the start file.
TEST_F(SessionTest, OpenWithAStartFileThatCannotBeWrittenOpensTheWorld) {
    WriteBytes(Path("w.gwo"), SampleBytes());
    OpenWorld(session, Path("w.gwo"));
    const std::string name = Path("other.gwo");
    std::string other = SampleBytes(7);
    WriteBytes(name, other);
    WriteBytes(Path("other.txt"), "its commentary");
    BlockStartFile();
    const Opened opened = OpenWorld(session, name);
    // The path follows XDG_STATE_HOME, so it has to be taken while the block stands; after
    // unblocking, the call would give a different path from the one that failed.
    const std::string blockedPath = StartFilePath();
    UnblockStartFile();
    ASSERT_TRUE(opened.startFileFailure);
    EXPECT_STREQ(opened.startFileFailure->what(), "Invalid filename");
    EXPECT_EQ(opened.startFileFailure->subject(), blockedPath);
    EXPECT_EQ(opened.commentary, "its commentary");
    EXPECT_EQ(names.DocumentName, name);
    EXPECT_TRUE(names.HasDocument);
    // The whole record is compared, so the new world's gap bytes must be in the buffer too.
    EXPECT_EQ(std::string(record.begin(), record.end()), other);
    // The start file from the first open is unchanged: it still names w.gwo although other.gwo is
    // now the document.
    EXPECT_EQ(StartFileBytes(), Path("w.gwo"));
}

TEST_F(SessionTest, SaveWritesTheDocumentAndNothingElse) {
    WriteBytes(Path("w.gwo"), SampleBytes());
    OpenWorld(session, Path("w.gwo"));
    // A foreign text in the start file makes any rewrite by Save visible, even one with the right
    // document name.
    WriteStartFile("someone else");
    world.X[2] = 3;
    SaveWorld(session);
    EXPECT_EQ(ReadBytes(Path("w.gwo")), SampleBytes(3));
    EXPECT_EQ(StartFileBytes(), "someone else");

    // Save takes its target from DocumentName, so with an empty one it has to throw and not choose
    // a file.
    names.DocumentName.clear();
    try {
        SaveWorld(session);
        ADD_FAILURE() << "saved without a name";
    } catch (const IOError& e) {
        EXPECT_STREQ(e.what(), "Invalid filename");
    }
}

TEST_F(SessionTest, SaveAsWritesAndTakesTheName) {
    world.Present[1] = 1;
    world.X[1] = 2;
    const std::string name = Path("new.gwo");
    // The result carries a failure of the start file alone; nullopt means that it was written as
    // well. A world that cannot be written is thrown instead, as the next test shows.
    EXPECT_EQ(SaveWorldAs(session, name), std::nullopt);
    EXPECT_EQ(ReadBytes(name), Packed());
    EXPECT_EQ(names.DocumentName, name);
    EXPECT_EQ(names.StartName, name);
    EXPECT_TRUE(names.HasDocument);
    EXPECT_EQ(StartFileBytes(), name);
}

TEST_F(SessionTest, SaveAsThatCannotWriteTheWorldChangesNothing) {
    names.DocumentName = names.StartName = "old";
    // The folder named missing does not exist and is not created on the way, so the write of the
    // world fails. The names and the start file must not have been changed by then.
    EXPECT_THROW((void)SaveWorldAs(session, Path("missing/new.gwo")), IOError);
    EXPECT_EQ(names.DocumentName, "old");
    EXPECT_EQ(names.StartName, "old");
    EXPECT_FALSE(names.HasDocument);
    EXPECT_EQ(StartFileBytes(), "<missing>");
}

TEST_F(SessionTest, SaveAsReportsTheStartFileOnceTheWorldIsSaved) {
    const std::string name = Path("new.gwo");
    BlockStartFile();
    const std::optional<IOError> failure = SaveWorldAs(session, name);
    ASSERT_TRUE(failure.has_value());
    EXPECT_STREQ(failure->what(), "Invalid filename");
    EXPECT_EQ(ReadBytes(name), Packed());
    // The names follow the saved world even though the start file could not be made to name it.
    EXPECT_EQ(names.DocumentName, name);
    EXPECT_EQ(names.StartName, name);
}

TEST_F(SessionTest, EditorOkTakesDtSavesAndBringsTheCopiesOfPresentSlotsInLine) {
    world.Present[1] = 1;
    world.X[1] = 4;  // edited: the copies still hold 0
    world.X[2] = 6;  // an empty slot's copies stay
    const std::string name = Path("edited.gwo");
    // Dt is taken before the world file is written, so the file already holds 0.5, and the copies
    // are brought in line only after the start file has been written. The two failing calls below
    // stop at the start file and at the world file to show how far each gets.
    EXPECT_EQ(SaveEditedWorld(session, name, 0.5L), std::nullopt);
    EXPECT_EQ(world.Dt, 0.5L);
    EXPECT_EQ(ReadBytes(name), Packed());
    EXPECT_EQ(names.DocumentName, name);
    EXPECT_EQ(StartFileBytes(), name);
    EXPECT_EQ(world.NextX[1], 4);
    EXPECT_EQ(world.ShownX[1], 4);
    // Slot 2 is not present, so its X of 6 is not carried over and the copy stays 0.
    EXPECT_EQ(world.NextX[2], 0);

    // The start file fails: the world is saved, the copies do not follow.
    world.X[1] = 8;
    BlockStartFile();
    EXPECT_TRUE(SaveEditedWorld(session, Path("again.gwo"), 0.25L).has_value());
    EXPECT_EQ(world.Dt, 0.25L);
    EXPECT_EQ(ReadBytes(Path("again.gwo")), Packed());
    // The 4 is left from the first save; the new X of 8 is in the file but has not reached the
    // copy.
    EXPECT_EQ(world.NextX[1], 4);

    // The world file fails: Dt stays taken, nothing else changes.
    EXPECT_THROW((void)SaveEditedWorld(session, Path("missing/w.gwo"), 2), IOError);
    EXPECT_EQ(world.Dt, 2);
    // The name comes from the second save, which took it despite the failing start file; the third
    // call threw before it could change it.
    EXPECT_EQ(names.DocumentName, Path("again.gwo"));
}

TEST_F(SessionTest, EditorSaveAsWritesACopyAndKeepsNamesAndCopies) {
    names.DocumentName = names.StartName = "old";
    world.Present[1] = 1;
    world.X[1] = 4;
    SaveWorldCopy(session, Path("copy.gwo"), 0.75L);
    // Dt goes into the world itself, not just into the copy on disk, so it stays changed after the
    // call.
    EXPECT_EQ(world.Dt, 0.75L);
    EXPECT_EQ(ReadBytes(Path("copy.gwo")), Packed());
    EXPECT_EQ(names.DocumentName, "old");
    EXPECT_FALSE(names.HasDocument);
    // Slot 1 is present with an X of 4, yet its copy remains 0: unlike the editor's OK, this does
    // not bring the copies in line.
    EXPECT_EQ(world.NextX[1], 0);
    EXPECT_EQ(StartFileBytes(), "<missing>");
}

TEST_F(SessionTest, CommentaryIsWrittenBesideTheDocument) {
    names.DocumentName = Path("Ring.gwo");
    // The target is derived from DocumentName, Ring.gwo giving Ring.txt, and the world file itself
    // need not exist. The text is stored byte for byte, with its CR LF kept and no line end added.
    SaveCommentary(session, "text\r\nmore");
    EXPECT_EQ(ReadBytes(Path("Ring.txt")), "text\r\nmore");
    EXPECT_EQ(ReadCommentary(Path("Ring.gwo")), "text\r\nmore");
    EXPECT_EQ(ReadCommentary(Path("Bare.gwo")), std::nullopt);
}

// ---- The start world ----

enum class StartFile {
    Missing,
    // A start file without a name in it gives NoName, where a missing one gives NoStartFile.
    Empty,
    Fifo,
    // Reading this device never reaches an end, so a reader that waited for end of file would not
    // return.
    DevZero,
    TooLong,  // a first line longer than any path
    MissingWorld,
    Folder,
    ShortWorld,
    World,
    WorldWithFifoCommentary,
    WorldWithHugeCommentary,
};

// One row of the table: use and start set the scene, and the members after them are what must hold
// once OpenStartWorld returns.
struct StartCase {
    const char* name;
    StartWorldUse use;
    StartFile start;
    StartWorld::Outcome outcome;
    bool imageMode;
    const char* documentName;  // nullptr: the named world's path
    bool hasDocument;
    // Set for a world that opened but ended too soon. One that could not be opened at all is told
    // by the outcome alone.
    bool failure;
    // The default lets rows that expect no refusal leave this out.
    const char* refusal = nullptr;  // the refusal's text, when one is reported
};

class OpenStart : public SessionTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(OpenStart, OpensTheStartWorldOrFallsBack) {
    const StartCase& c = GetParam();
    // Start-up begins in image mode and Taons outside it. By the table, start-up keeps the mode
    // when no world is named and leaves it once the start file names one, even if that world
    // cannot be loaded.
    world.ImageMode = c.use == StartWorldUse::StartUp;
    world.FigureMode = 1;
    names.DocumentName = "before";
    // Starting from true makes the rows that expect false prove that the flag was cleared. Taons
    // without a start file must leave both this and the name before as they are.
    names.HasDocument = true;  // a document open before Taons
    const std::string named = Path("w.gwo");
    switch (c.start) {
        case StartFile::Missing:
            break;
        case StartFile::Empty:
            WriteStartFile("");
            break;
        case StartFile::Fifo:
            // Neither mkfifo nor create_symlink makes parent folders, so the start file's folder
            // has to be created first.
            std::filesystem::create_directories(FolderOf(StartFilePath()));
            MakeFifo(StartFilePath());
            break;
        case StartFile::DevZero:
            std::filesystem::create_directories(FolderOf(StartFilePath()));
            std::filesystem::create_symlink("/dev/zero", StartFilePath());
            break;
        case StartFile::TooLong:
            // PATH_MAX counts the closing null, so a name of PATH_MAX + 1 letters is longer than a
            // system call accepts as a path.
            WriteStartFile(std::string(PATH_MAX + 1, 'a'));
            break;
        case StartFile::MissingWorld:
            WriteStartFile(named);
            break;
        case StartFile::Folder:
            // A folder in the world's place is expected to give WorldNotOpened, the same as a
            // missing file, and not NotRead.
            std::filesystem::create_directory(named);
            WriteStartFile(named);
            break;
        case StartFile::ShortWorld:
            // This file can be opened, but the record ends early, which is what separates NotRead
            // from WorldNotOpened.
            WriteBytes(named, SampleBytes().substr(0, 3000));
            WriteStartFile(named);
            break;
        case StartFile::World:
            WriteBytes(named, SampleBytes());
            WriteBytes(Path("w.txt"), "comment");
            WriteStartFile(named);
            break;
        case StartFile::WorldWithFifoCommentary:
            WriteBytes(named, SampleBytes());
            MakeFifo(Path("w.txt"));
            WriteStartFile(named);
            break;
        case StartFile::WorldWithHugeCommentary:
            WriteBytes(named, SampleBytes());
            MakeOversized(Path("w.txt"));
            WriteStartFile(named);
            break;
    }
    const WorldRecord bufferBefore = record;
    // Whatever stands as the start file is only read: not replaced, not cut.
    struct stat startBefore {};
    // lstat looks at the entry itself, so in the /dev/zero case it is the link that is recorded
    // and must survive, not the device behind it.
    const bool startExisted = ::lstat(StartFilePath().c_str(), &startBefore) == 0;

    const StartWorld start = OpenStartWorld(session, c.use);
    EXPECT_EQ(start.outcome, c.outcome);
    EXPECT_EQ(world.ImageMode, c.imageMode);
    EXPECT_EQ(names.DocumentName, c.documentName ? c.documentName : named);
    EXPECT_EQ(names.HasDocument, c.hasDocument);
    EXPECT_EQ(start.failure.has_value(), c.failure);
    if (c.failure) {
        EXPECT_STREQ(start.failure->what(), "Read beyond end of file");
    }
    // A refusal concerns the start file or the commentary, while failure above concerns reading
    // the world; no row expects both.
    EXPECT_EQ(start.refusal.has_value(), c.refusal != nullptr);
    // The check above does not stop the test when it fails, so the optional is tested again before
    // it is dereferenced.
    if (c.refusal && start.refusal) {
        EXPECT_STREQ(start.refusal->what(), c.refusal);
    }
    if (c.use == StartWorldUse::StartUp) {
        // Start-up has to create a start file where none was. For Taons nothing is required here.
        EXPECT_TRUE(std::filesystem::exists(StartFilePath()));
    }
    if (startExisted) {
        struct stat startAfter {};
        ASSERT_EQ(::lstat(StartFilePath().c_str(), &startAfter), 0);
        // The inode would change if a new file were renamed into place, the mode if a fifo became
        // a regular file, and the size if the file were cut or extended.
        EXPECT_EQ(startAfter.st_ino, startBefore.st_ino);
        EXPECT_EQ(startAfter.st_mode, startBefore.st_mode);
        EXPECT_EQ(startAfter.st_size, startBefore.st_size);
    }

    switch (c.outcome) {
        case StartWorld::Outcome::NoStartFile:
            break;
        case StartWorld::Outcome::NoName:
            EXPECT_EQ(names.StartName, "");
            // A figure is expected whether no name was found or its world did not open, so the
            // checks below serve both; the empty StartName belongs to the first alone.
            [[fallthrough]];
        case StartWorld::Outcome::WorldNotOpened:
            // Outside image mode the fallback puts gravons in slots 1 to 4. In image mode it is
            // enough that something is shown.
            if (!c.imageMode) {
                for (int k = 1; k <= 4; ++k) EXPECT_NE(world.Present[k], 0) << "easy square " << k;
            }
            EXPECT_TRUE(AnyShown(world));
            break;
        case StartWorld::Outcome::NotRead:
            // The sample world has slot 2 present, and so has the fallback figure outside image
            // mode. An empty slot 2 therefore shows that neither the short file's content nor that
            // figure was put in.
            EXPECT_EQ(world.Present[2], 0);
            EXPECT_TRUE(record == bufferBefore);
            break;
        case StartWorld::Outcome::Loaded:
            EXPECT_EQ(world.X[2], 0.5L);
            EXPECT_EQ(names.StartName, named);
            // The gap byte shows that the buffer was filled from the file, so a later save can
            // write the gap back.
            EXPECT_EQ(record[21], 0x11);
            // Start-up with a readable w.txt is the one case with a commentary: Taons on the same
            // files returns none, and a refused one is left empty.
            EXPECT_EQ(start.commentary.has_value(),
                      c.use == StartWorldUse::StartUp && c.start == StartFile::World);
            break;
    }
}

using Use = StartWorldUse;
using Outcome = StartWorld::Outcome;
// Start-up rows come first, then Taons. A named world that cannot be loaded still gives its path
// as the document name, but with hasDocument false. StartUpWithShortWorld, for example, finds
// w.gwo in the start file, gets 3000 bytes, and ends with NotRead, the name w.gwo, no document and
// a failure.
INSTANTIATE_TEST_SUITE_P(
    StartFiles, OpenStart,
    ::testing::Values(
        StartCase{"StartUpWithoutStartFile", Use::StartUp, StartFile::Missing, Outcome::NoStartFile,
                  true, "ThetraSpiral", false, false},
        StartCase{"StartUpWithEmptyStartFile", Use::StartUp, StartFile::Empty, Outcome::NoName,
                  true, "ThetraSpiral", false, false},
        // A start file that cannot be read as one names no world, and says why.
        StartCase{"StartUpWithFifoStartFile", Use::StartUp, StartFile::Fifo, Outcome::NoName, true,
                  "ThetraSpiral", false, false, "File access denied"},
        StartCase{"StartUpWithDevZeroStartFile", Use::StartUp, StartFile::DevZero, Outcome::NoName,
                  true, "ThetraSpiral", false, false, "File access denied"},
        StartCase{"StartUpWithTooLongStartFile", Use::StartUp, StartFile::TooLong, Outcome::NoName,
                  true, "ThetraSpiral", false, false, "Invalid filename"},
        StartCase{"StartUpWithMissingWorld", Use::StartUp, StartFile::MissingWorld,
                  Outcome::WorldNotOpened, false, nullptr, false, false},
        StartCase{"StartUpWithAFolderForAWorld", Use::StartUp, StartFile::Folder,
                  Outcome::WorldNotOpened, false, nullptr, false, false},
        StartCase{"StartUpWithShortWorld", Use::StartUp, StartFile::ShortWorld, Outcome::NotRead,
                  false, nullptr, false, true},
        StartCase{"StartUpWithWorld", Use::StartUp, StartFile::World, Outcome::Loaded, false,
                  nullptr, true, false},
        // The world is loaded as one without a commentary.
        StartCase{"StartUpWithFifoCommentary", Use::StartUp, StartFile::WorldWithFifoCommentary,
                  Outcome::Loaded, false, nullptr, true, false, "File access denied"},
        StartCase{"StartUpWithHugeCommentary", Use::StartUp, StartFile::WorldWithHugeCommentary,
                  Outcome::Loaded, false, nullptr, true, false, "File access denied"},
        StartCase{"TaonsWithoutStartFile", Use::Taons, StartFile::Missing, Outcome::NoStartFile,
                  false, "before", true, false},
        StartCase{"TaonsWithEmptyStartFile", Use::Taons, StartFile::Empty, Outcome::NoName, false,
                  "This is a stabil structur of taons", false, false},
        StartCase{"TaonsWithFifoStartFile", Use::Taons, StartFile::Fifo, Outcome::NoName, false,
                  "This is a stabil structur of taons", false, false, "File access denied"},
        StartCase{"TaonsWithTooLongStartFile", Use::Taons, StartFile::TooLong, Outcome::NoName,
                  false, "This is a stabil structur of taons", false, false, "Invalid filename"},
        StartCase{"TaonsWithMissingWorld", Use::Taons, StartFile::MissingWorld,
                  Outcome::WorldNotOpened, false, nullptr, false, false},
        StartCase{"TaonsWithShortWorld", Use::Taons, StartFile::ShortWorld, Outcome::NotRead, false,
                  nullptr, false, true},
        StartCase{"TaonsWithWorld", Use::Taons, StartFile::World, Outcome::Loaded, false, nullptr,
                  true, false},
        // Taons reads no commentary, so none is refused.
        StartCase{"TaonsWithFifoCommentary", Use::Taons, StartFile::WorldWithFifoCommentary,
                  Outcome::Loaded, false, nullptr, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Start-up used to throw here and leave the window without a world; it now
// goes on as with an empty start file and hands the failure back.
TEST_F(SessionTest, StartUpThatCannotCreateTheStartFileGoesOnWithTheSpiral) {
    world.ImageMode = true;
    world.FigureMode = 1;
    BlockStartFile();
    const StartWorld start = OpenStartWorld(session, StartWorldUse::StartUp);
    ASSERT_TRUE(start.startFileFailure);
    EXPECT_STREQ(start.startFileFailure->what(), "Invalid filename");
    // The block is still in place, so this call gives the very path that could not be written.
    EXPECT_EQ(start.startFileFailure->subject(), StartFilePath());
    // The outcome is the same as when a missing start file could be created; startFileFailure
    // alone tells the two apart.
    EXPECT_EQ(start.outcome, StartWorld::Outcome::NoStartFile);
    EXPECT_EQ(names.DocumentName, "ThetraSpiral");
    EXPECT_FALSE(names.HasDocument);
    // The spiral has to be built as well as named, so that the view has something to show.
    EXPECT_TRUE(AnyShown(world));
}

}  // namespace
}  // namespace korvelan
