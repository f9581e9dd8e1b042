// SPDX-License-Identifier: MIT
// A fresh folder per test, with the start file kept inside it: every test that
// touches files, window tests included, works in one of these.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace korvelan::testing {

// Made on construction, removed with everything in it on destruction. The
// start file lives in its "state" folder for as long.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvelan-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        folder_ = pattern;
        ::setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
        oldUmask_ = ::umask(022);
    }
    ~TempFolder() {
        ::umask(oldUmask_);
        ::unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        // Read-only folders made by a test must not stop the clean-up.
        for (auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored)) {
            if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0700);
        }
        std::filesystem::remove_all(folder_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    mode_t oldUmask_ = 022;
};

class TempFolderTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return temp_.Path(name); }
    const std::string& folder() const { return temp_.folder(); }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    TempFolder temp_;
};

}  // namespace korvelan::testing
