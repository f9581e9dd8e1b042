// SPDX-License-Identifier: MIT
// The fuzzers' bodies over every seed of the corpus, so a seed that once broke
// a property keeps being checked in ordinary builds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_bodies.h"

namespace korvelan {
namespace {

int ReplaySeeds(const std::string& folder, void (*body)(const std::uint8_t*, std::size_t)) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        body(bytes.data(), bytes.size());
        ++count;
    }
    return count;
}

TEST(SeedReplayTest, WorldRecords) {
    EXPECT_GT(ReplaySeeds(KORVELAN_SEED_DIR "/world", fuzz::WorldRecordBody), 0);
}

TEST(SeedReplayTest, StartFiles) {
    EXPECT_GT(ReplaySeeds(KORVELAN_SEED_DIR "/start", fuzz::StartFileBody), 0);
}

TEST(SeedReplayTest, FileShapes) {
    ::alarm(30);  // a shape that makes a reader wait ends the test here
    EXPECT_GT(ReplaySeeds(KORVELAN_SEED_DIR "/shapes", fuzz::FileShapeBody), 0);
    ::alarm(0);
}

}  // namespace
}  // namespace korvelan
