// SPDX-License-Identifier: MIT
// Runs a piece of a test in a forked child, where it may hang, fill memory,
// be killed or drop privileges without taking the test program with it.
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

namespace korvelan::testing {

struct ChildLimits {
    // Killed after this long: a hang fails the test instead of stopping it.
    unsigned seconds = 10;
    // Run as the user nobody (65534) when the test runs as root, where folder
    // permissions would not stop a write; otherwise as the test's own user.
    bool unprivileged = false;
    // Address space allowed beyond what the child already has (0: no limit).
    // Not under AddressSanitizer, which reserves terabytes.
    std::size_t extraMemory = 0;
};

inline constexpr uid_t kNobody = 65534;

// What `body` returned, "exception: " and the text of what it threw, or how
// the child ended: "killed by signal N", "timed out", "exit N".
inline std::string InChild(const std::function<std::string()>& body, ChildLimits limits = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(limits.seconds);
        if (limits.unprivileged && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                ::setresuid(kNobody, kNobody, kNobody) != 0) {
                ::_exit(120);
            }
        }
#ifndef __SANITIZE_ADDRESS__
        if (limits.extraMemory > 0) {
            std::size_t pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const std::size_t now = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            const rlimit cap{now + limits.extraMemory, now + limits.extraMemory};
            if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(121);
        }
#endif
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        const char* at = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], at, left);
            if (n <= 0) break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM) return "timed out";
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    if (WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
    return result;
}

}  // namespace korvelan::testing
