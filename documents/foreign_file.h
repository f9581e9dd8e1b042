// SPDX-License-Identifier: MIT
// Files that a world write would replace but that are no world: any file of
// 3912 bytes or more reads as one, so only the size tells them apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvelan {

// The size of `name` when it is an existing regular file (symbolic links
// followed) whose size is not that of a world file; nullopt otherwise (no
// file, a world's size, a device, a name that cannot be looked at).
std::optional<std::uintmax_t> ForeignFileSize(const std::string& name);

// "picture.png holds 34,201 bytes, not a Korvelan world. Replace it?": the
// name without its folder, the size with thousands separated by commas.
std::string ReplaceForeignFileQuestion(const std::string& name, std::uintmax_t size);

}  // namespace korvelan
