// SPDX-License-Identifier: MIT
// Starts the built korvelan-run as a child process, for the tests that run it
// as a script would. The test target defines KORVELAN_RUN_PATH.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace korvelan::testing {

// Standard output goes to `stdoutFd` when it is >= 0, else to the file
// `stdoutFile` when one is named, else where the test's own goes; standard
// error goes to the file `stderrFile`.
struct RunnerStreams {
    int stdoutFd = -1;
    std::string stdoutFile;
    std::string stderrFile;
};

inline pid_t StartRunner(std::vector<std::string> args, const RunnerStreams& streams) {
    args.insert(args.begin(), KORVELAN_RUN_PATH);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.stdoutFd, 1);
    } else if (!streams.stdoutFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, streams.stdoutFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, streams.stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace korvelan::testing
