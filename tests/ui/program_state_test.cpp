// SPDX-License-Identifier: MIT
// The program-wide state back to program start between cases.
#include "ui/program_state.h"

#include <gtest/gtest.h>

#include "documents/world_record.h"

namespace korvelan {
namespace {

TEST(ProgramState, ResetStateClearsTheWorldTheNamesAndTheRecordBuffer) {
    State().world.Dt = 0.5L;
    State().names.DocumentName = "old.gwo";
    RecordBuffer()[7] = 0x5A;  // a gap byte the last file left
    ResetState();
    EXPECT_EQ(State().world.Dt, 0);
    EXPECT_TRUE(State().names.DocumentName.empty());
    for (unsigned char byte : RecordBuffer()) ASSERT_EQ(byte, 0);
}

}  // namespace
}  // namespace korvelan
