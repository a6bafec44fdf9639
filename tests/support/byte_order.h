// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// Byte strings in either order: for file headers made by hand, and for the bytes of the
// best-score file, a 32-bit signed integer, little-endian whatever the host is.
#pragma once

#include <cstdint>
#include <string>

namespace testenv {

inline std::string le16(std::uint32_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

inline std::string le32(std::uint32_t v) {
    return le16(v & 0xffff) + le16(v >> 16);
}

// Big-endian, as in font tables and MIDI files.
inline std::string be16(std::uint32_t v) {
    return {static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)};
}

inline std::string be32(std::uint32_t v) {
    return be16(v >> 16) + be16(v & 0xffff);
}

inline std::string score_bytes(std::int32_t score) {
    return le32(static_cast<std::uint32_t>(score));
}

}  // namespace testenv
