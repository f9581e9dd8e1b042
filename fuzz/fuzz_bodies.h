// SPDX-License-Identifier: MIT
// What the fuzzers do with one input; also replayed over the seed corpus by
// the ordinary tests. A broken property aborts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvelan::fuzz {

// The first 3912 bytes (zero-padded) as a world record, the next byte as run
// settings: unpack and pack must give the record back; then a few passes of
// each law, where an arithmetic fault is an expected end; then the listing.
void WorldRecordBody(const std::uint8_t* data, std::size_t size);

// The bytes as a start file and as a document name.
void StartFileBody(const std::uint8_t* data, std::size_t size);

// The first byte picks a shape (a regular file, a fifo, a link to /dev/zero or
// /dev/null, a folder, a regular file followed by a 4 GiB hole), the second
// what meets it (the world, start file or commentary reader, or a write of the
// world file), the rest is the file's content. Every meeting ends at once with
// the content read or written, or with the refusal's text; no hang, no read
// without bound.
void FileShapeBody(const std::uint8_t* data, std::size_t size);

}  // namespace korvelan::fuzz
