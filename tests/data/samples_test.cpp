// SPDX-License-Identifier: MIT
// The sample worlds: what the generator writes reads back as built, and each
// world does what its name promises when run with the window's start settings.
#include "generators/samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/step.h"
#include "documents/commentary_file.h"
#include "documents/world_file.h"
#include "documents/world_record.h"
#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

class SamplesTest : public testing::TempFolderTest {
protected:
    const SampleWorld& Sample(const std::string& fileName) {
        for (const SampleWorld& s : SampleWorlds()) {
            if (fileName == s.fileName) return s;
        }
        ADD_FAILURE() << "no sample " << fileName;
        return SampleWorlds()[0];
    }

    // The world as Open would load it from the written file.
    World Load(const SampleWorld& sample) {
        WorldRecord record{};
        ReadWorldFile(WriteSample(sample, folder()), record);
        World world{};
        UnpackWorld(record, world);
        return world;
    }
};

TEST_F(SamplesTest, WrittenFilesHoldTheBuiltWorldAndTheCommentary) {
    ASSERT_EQ(SampleWorlds().size(), 3u);
    for (const SampleWorld& sample : SampleWorlds()) {
        SCOPED_TRACE(sample.fileName);
        World built{};
        sample.build(built);
        WorldRecord expected{};
        PackWorld(built, expected);

        const std::string path = WriteSample(sample, folder());
        EXPECT_EQ(std::filesystem::file_size(path), kWorldRecordSize);
        WorldRecord read{};
        ReadWorldFile(path, read);
        EXPECT_EQ(std::memcmp(read.data(), expected.data(), kWorldRecordSize), 0);
        EXPECT_GT(built.Dt, 0) << "a sample must run as soon as Go is pressed";

        std::string commentary;
        ASSERT_TRUE(ReadTextFile(CommentFileName(path), commentary));
        EXPECT_EQ(commentary, sample.commentary);
    }
}

// The memo wraps paragraphs to its width; a line broken inside a sentence would
// show as a ragged column there.
TEST_F(SamplesTest, CommentariesAreParagraphs) {
    for (const SampleWorld& sample : SampleWorlds()) {
        SCOPED_TRACE(sample.fileName);
        const std::string text = sample.commentary;
        std::size_t begin = 0;
        while (begin <= text.size()) {
            std::size_t end = text.find("\r\n", begin);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(begin, end - begin);
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed in: " << line;
            EXPECT_NE(std::string(".:!?").find(line.back()), std::string::npos)
                << "a line that ends inside a sentence: " << line;
            begin = end + 2;
        }
    }
}

// A newcomer's view at the start size may miss a world: each commentary names
// the key that fits the view to it.
TEST_F(SamplesTest, CommentariesSayToPressHome) {
    for (const SampleWorld& sample : SampleWorlds()) {
        EXPECT_NE(std::string(sample.commentary).find("Home (View > Fit World)"), std::string::npos)
            << sample.fileName;
    }
}

Extended80 Distance(const World& w, int i, int j) {
    const Extended80 dx = w.X[i] - w.X[j], dy = w.Y[i] - w.Y[j], dz = w.Z[i] - w.Z[j];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Runs passes with the main window's start settings (PE, Blockade on, Cool off)
// until done says so or the passes run out; returns the passes made.
int RunPasses(World& world, int passes, const std::function<bool(const World&)>& done = {}) {
    PassSettings settings;
    std::int32_t count = 0;
    for (int pass = 0; pass < passes; ++pass) {
        RunPass(world, settings, count);
        if (done && done(world)) return pass + 1;
    }
    return passes;
}

TEST_F(SamplesTest, EasySquareMovesAtOnceAndSettlesWithCool) {
    World world = Load(Sample("easy-square.gwo"));
    const World start = world;
    RunPasses(world, 100);
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(world.Present[k]);
        const Extended80 dx = world.X[k] - start.X[k], dz = world.Z[k] - start.Z[k];
        EXPECT_GT(std::sqrt(dx * dx + dz * dz), 0.01L) << "gravon " << k;
    }

    // Its commentary promises a square of side about 2.5 with Cool.
    world = start;
    PassSettings cool;
    cool.step.cool = true;
    std::int32_t count = 0;
    for (int pass = 0; pass < 3000; ++pass) RunPass(world, cool, count);
    for (int k = 1; k <= 4; ++k) {
        const int next = k % 4 + 1;
        EXPECT_NEAR(static_cast<double>(Distance(world, k, next)), 2.5, 0.1) << k;
        EXPECT_LT(std::fabs(world.V[k]) + std::fabs(world.W[k]), 1e-3L) << k;
    }
}

TEST_F(SamplesTest, RingHoldsTogether) {
    World world = Load(Sample("ring.gwo"));
    // The start view looks along y: a ring without depth or speed along y is seen
    // face-on, and stays so.
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(world.Y[k], 0) << k;
        EXPECT_EQ(world.U[k], 0) << k;
    }
    const Extended80 startRadius = Distance(world, 1, 7);
    Extended80 least = startRadius, most = startRadius;
    RunPasses(world, 20000, [&](const World& w) {
        for (int k = 1; k <= 6; ++k) {
            least = std::min(least, Distance(w, k, 7));
            most = std::max(most, Distance(w, k, 7));
        }
        return false;
    });
    for (int k = 1; k <= 7; ++k) EXPECT_TRUE(world.Present[k]) << k;
    EXPECT_GT(least, 0.8L * startRadius);
    EXPECT_LT(most, 1.2L * startRadius);
    // It breathes: a frozen ring would also pass the bounds.
    EXPECT_GT(most - least, 0.05L);
    // Rounding lets the symmetric ring wobble after some 15000 passes; the centre
    // then moves a little, but stays near the origin rather than drifting off.
    EXPECT_LT(std::hypot(std::hypot(world.X[7], world.Y[7]), world.Z[7]), 0.4L * startRadius);
}

TEST_F(SamplesTest, PairAnnihilatesWhenItMeets) {
    World world = Load(Sample("annihilating-pair.gwo"));
    ASSERT_TRUE(world.Present[1] && world.Present[2]);
    const int passes = RunPasses(world, 2000, [](const World& w) { return !w.Present[1]; });
    EXPECT_LT(passes, 2000);
    EXPECT_FALSE(world.Present[1]);
    EXPECT_FALSE(world.Present[2]);
    EXPECT_LT(std::fabs(world.X[1] - world.X[2]), world.AnnihilationDistance);
}

TEST_F(SamplesTest, PairDoesNotMeetWithoutAnnihilation) {
    // Guards the pair's numbers: with the switch off the two fly through each
    // other, so it is the annihilation, not a stop, that ends them.
    World world = Load(Sample("annihilating-pair.gwo"));
    world.AnnihilationOn = 0;
    RunPasses(world, 2000);
    EXPECT_TRUE(world.Present[1] && world.Present[2]);
    EXPECT_GT(world.X[1], world.X[2]);
}

}  // namespace
}  // namespace korvelan
