// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// PNG files of any size made by hand, cheaply: blank pictures (every pixel transparent black)
// whose data a real decoder reads, and pictures whose header gives a size and whose data ends at
// once, for sizes refused before anything is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testenv {

namespace png_detail {

inline void put_be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xff);
    }
}

inline std::uint32_t crc32(const std::string& bytes) {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; n++) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; k++) {
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    }
    return crc ^ 0xffffffffu;
}

inline void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put_be32(out, crc32(typed));
}

// Deflate's bits go into each byte from its lowest bit up; Huffman codes go in from their
// highest bit down.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; i++) {
            bit((value >> i) & 1u);
        }
    }
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; i--) {
            bit((value >> i) & 1u);
        }
    }
    std::string finish() {
        if (used > 0) {
            out += static_cast<char>(current);
        }
        return out;
    }

private:
    void bit(std::uint32_t b) {
        current |= b << used;
        if (++used == 8) {
            out += static_cast<char>(current);
            current = 0;
            used = 0;
        }
    }
    std::string out;
    std::uint32_t current = 0;
    int used = 0;
};

// A zlib stream of n zero bytes: one block with the fixed codes, a literal zero, then copies of
// 258 bytes from one byte back (13 bits each), then literal zeros for the rest.
inline std::string zlib_zeros(std::uint64_t n) {
    BitWriter w;
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed codes
    std::uint64_t left = n;
    if (left > 0) {
        w.code(0x30, 8);  // literal 0
        left--;
    }
    for (; left >= 258; left -= 258) {
        w.code(0xC5, 8);  // length 258
        w.code(0, 5);     // distance 1
    }
    for (; left > 0; left--) {
        w.code(0x30, 8);
    }
    w.code(0, 7);  // end of block
    std::string out = "\x78\x01";
    out += w.finish();
    // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
    put_be32(out, static_cast<std::uint32_t>((n % 65521) << 16 | 1));
    return out;
}

// A PNG of 8-bit samples, not interlaced, of the given colour type, with `chunks` (name, data)
// between its header and its data.
inline std::string png_with_data(std::uint32_t w, std::uint32_t h, char colourType,
                                 const std::vector<std::pair<const char*, std::string>>& chunks,
                                 const std::string& data) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put_be32(ihdr, w);
    put_be32(ihdr, h);
    ihdr += std::string(1, '\x08') + colourType + std::string(3, '\0');
    put_chunk(out, "IHDR", ihdr);
    for (const auto& chunk : chunks) {
        put_chunk(out, chunk.first, chunk.second);
    }
    put_chunk(out, "IDAT", data);
    put_chunk(out, "IEND", "");
    return out;
}

// Colour types.
const char RGB = 2;
const char PALETTE = 3;
const char RGBA = 6;

}  // namespace png_detail

// A w x h RGBA picture, every pixel transparent black. Every row is its filter byte and 4 w
// bytes, all zero; the file holds about 13 bits per 258 of them.
inline std::string blank_png(std::uint32_t w, std::uint32_t h) {
    return png_detail::png_with_data(w, h, png_detail::RGBA, {},
                                     png_detail::zlib_zeros(std::uint64_t(h) * (1 + 4ull * w)));
}

// A w x h picture of 8-bit RGB without alpha, every pixel black. With `blackIsClear` a tRNS
// chunk names black the see-through colour, which decoders give as a colour key.
inline std::string black_rgb_png(std::uint32_t w, std::uint32_t h, bool blackIsClear) {
    std::vector<std::pair<const char*, std::string>> chunks;
    if (blackIsClear) {
        chunks.push_back({"tRNS", std::string(6, '\0')});  // 16 bits each of R, G, B
    }
    return png_detail::png_with_data(w, h, png_detail::RGB, chunks,
                                     png_detail::zlib_zeros(std::uint64_t(h) * (1 + 3ull * w)));
}

// A w x h picture of one colour through a palette of one entry, `alpha` its opacity (a tRNS
// chunk when below 255); decoders give it as 8-bit indexed pixels.
inline std::string palette_png(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g,
                               std::uint8_t b, std::uint8_t alpha) {
    std::vector<std::pair<const char*, std::string>> chunks = {
        {"PLTE", {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)}}};
    if (alpha < 255) {
        chunks.push_back({"tRNS", std::string(1, static_cast<char>(alpha))});
    }
    return png_detail::png_with_data(w, h, png_detail::PALETTE, chunks,
                                     png_detail::zlib_zeros(std::uint64_t(h) * (1 + w)));
}

// A picture whose header says w x h and whose data is empty.
inline std::string png_header_only(std::uint32_t w, std::uint32_t h) {
    return png_detail::png_with_data(w, h, png_detail::RGBA, {}, png_detail::zlib_zeros(0));
}

}  // namespace testenv
