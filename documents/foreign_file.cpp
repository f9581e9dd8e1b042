// SPDX-License-Identifier: MIT
#include "documents/foreign_file.h"

#include <sys/stat.h>

#include "documents/world_record.h"

namespace korvelan {

// Tells a file that is no world by its size alone, then words the question about replacing it. The
// size found by the first function is what the second one prints.
std::optional<std::uintmax_t> ForeignFileSize(const std::string& name) {
    struct stat info {};
    if (name.empty() || ::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size == kWorldRecordSize) return std::nullopt;
    return size;
}

std::string ReplaceForeignFileQuestion(const std::string& name, std::uintmax_t size) {
    const std::string::size_type slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string plain = std::to_string(size);
    std::string digits;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 34201 gets one at i = 2, since
        // 5 - 2 = 3. Without i > 0, 123 would become ,123.
        if (i > 0 && (plain.size() - i) % 3 == 0) digits += ',';
        digits += plain[i];
    }
    return base + " holds " + digits + (size == 1 ? " byte" : " bytes") +
           ", not a Korvelan world. Replace it?";
}

}  // namespace korvelan
