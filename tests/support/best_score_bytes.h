// The bytes of the best-score file for a score: a 32-bit signed integer, little-endian whatever
// the host is.
#pragma once

#include <cstdint>
#include <string>

namespace testenv {

inline std::string score_bytes(std::int32_t score) {
    const std::uint32_t u = static_cast<std::uint32_t>(score);
    std::string bytes;
    for (int i = 0; i < 4; i++) {
        bytes += static_cast<char>((u >> (8 * i)) & 0xff);
    }
    return bytes;
}

}  // namespace testenv
