// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The real game with hostile sounds, music and fonts: files that are not files (a pipe, a link
// to an endless device), sound effects that are not Ogg Vorbis or would decode to gigabytes,
// and a font whose glyphs would be huge. Each is refused before it is decoded, through the
// asset's own chain of messages with the file and the reason in its first line, and the game
// stops with status 1. The game runs with its memory bounded, so a loader that decodes such a
// file fails differently or dies.
#include <ogg/ogg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bounded_run.h"
#include "byte_order.h"
#include "error_chains.h"
#include "game_run.h"
#include "test_env.h"

namespace {

using testenv::asset_named;
using testenv::AssetChain;
using testenv::BoundedRun;
using testenv::ScratchDir;

const char* const FIRST_RUN =
    "WARNING:  Could not read from data file 'data/gb.dat' \n"
    "Created file 'data/gb.dat'\n";

// ---- Fixtures, each made over the asset's file ----

void replace_with_link(const std::string& path, const char* target) {
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink(target, path.c_str()), 0);
}

void make_fifo(const std::string& path) {
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
}

void make_sparse(const std::string& path) {
    ASSERT_EQ(truncate(path.c_str(), 2LL << 30), 0);
}

// A WAV of 100,000 silent samples at 1 Hz: converted to the device's rate, gigabytes.
void make_slow_wav(const std::string& path) {
    const std::uint32_t samples = 100000;
    std::string b = "RIFF" + testenv::le32(36 + 2 * samples) + "WAVEfmt " + testenv::le32(16) +
                    testenv::le16(1) + testenv::le16(1) + testenv::le32(1) + testenv::le32(2) +
                    testenv::le16(2) + testenv::le16(16) + "data" + testenv::le32(2 * samples);
    b.append(2 * samples, '\0');
    testenv::write_file(path, b);
}

// A four-channel module of one empty pattern, which a player loops for ever.
void make_module(const std::string& path) {
    std::string b(20 + 31 * 30, '\0');
    b += '\x01';  // song length: one pattern
    b += '\x7f';
    b += std::string(128, '\0');  // order table: pattern 0
    b += "M.K.";
    b.append(64 * 4 * 4, '\0');
    testenv::write_file(path, b);
}

// A MIDI file of one note held for hundreds of millions of beats.
void make_midi(const std::string& path) {
    const std::string track = std::string("\x00\x90\x3c\x40", 4) +              // note on
                              std::string("\xff\xff\xff\x7f\x80\x3c\x00", 7) +  // ...off
                              std::string("\x00\xff\x2f\x00", 4);               // end
    testenv::write_file(path, std::string("MThd", 4) + testenv::be32(6) + testenv::be16(0) +
                                  testenv::be16(1) + testenv::be16(1) + "MTrk" +
                                  testenv::be32(static_cast<std::uint32_t>(track.size())) + track);
}

// The page of an Ogg file at `at` as libogg sees it: header and body inside `bytes`.
ogg_page page_at(std::string& bytes, size_t at) {
    ogg_page page{};
    auto* data = reinterpret_cast<unsigned char*>(&bytes[at]);
    page.header = data;
    page.header_len = 27 + data[26];
    page.body = data + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < data[26]; i++) {
        page.body_len += data[27 + i];
    }
    return page;
}

// The samples an Ogg Vorbis file states it holds: the position of its last page.
std::int64_t stated_samples(const std::string& bytes) {
    const size_t last = bytes.rfind("OggS");
    std::int64_t granule = 0;
    std::memcpy(&granule, bytes.data() + last + 6, 8);  // little-endian, as the host here
    return granule;
}

// The game's own sound effect with the sample rate of its identification header changed and,
// when `samples` is not negative, the position of its last page (each page's checksum made
// anew): the same packets, stated to hold `samples` (or as many as they do) at `rate`.
void set_ogg_rate(const std::string& path, std::uint32_t rate, std::int64_t samples = -1) {
    std::string bytes = testenv::read_file(path);
    ogg_page first = page_at(bytes, 0);
    ASSERT_EQ(std::memcmp(first.body, "\x01vorbis", 7), 0);
    const std::string le = testenv::le32(rate);
    std::memcpy(first.body + 12, le.data(), 4);
    ogg_page_checksum_set(&first);
    if (samples >= 0) {
        ogg_page last = page_at(bytes, bytes.rfind("OggS"));
        std::memcpy(last.header + 6, &samples, 8);  // little-endian, as the host here
        ogg_page_checksum_set(&last);
    }
    testenv::write_file(path, bytes);
}

// The rate at which the file's samples are stated to last `seconds` (at most that long).
std::uint32_t rate_for(const std::string& path, double seconds) {
    const std::int64_t samples = stated_samples(testenv::read_file(path));
    return static_cast<std::uint32_t>(static_cast<double>(samples) / seconds + 0.999999);
}

// The game's own font with the size of its em square in font units (head.unitsPerEm) changed:
// every glyph grows by the old size over the new.
void set_units_per_em(const std::string& path, std::uint16_t units) {
    std::string bytes = testenv::read_file(path);
    const auto u8 = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const int tables = u8(4) << 8 | u8(5);
    for (int i = 0; i < tables; i++) {
        const size_t entry = 12 + 16 * static_cast<size_t>(i);
        if (bytes.compare(entry, 4, "head") == 0) {
            const size_t head = static_cast<size_t>(u8(entry + 8)) << 24 | u8(entry + 9) << 16 |
                                u8(entry + 10) << 8 | u8(entry + 11);
            bytes.replace(head + 18, 2, testenv::be16(units));
            testenv::write_file(path, bytes);
            return;
        }
    }
    FAIL() << "no head table in " << path;
}

struct HostileCase {
    const char* name;
    const char* asset;  // its name in asset_chains
    std::function<void(const std::string&)> make;
    const char* reason;  // what the first line says after the file's name
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<HostileCase>& hostile_cases() {
    static const std::vector<HostileCase> cases = {
        {"SoundPipe", "PunchSound", make_fifo, "is not a regular file"},
        {"SoundZero", "PunchSound", [](const std::string& p) { replace_with_link(p, "/dev/zero"); },
         "is not a regular file"},
        {"SoundRandom", "FlapSound",
         [](const std::string& p) { replace_with_link(p, "/dev/urandom"); },
         "is not a regular file"},
        {"SoundSparse2GB", "PunchSound", make_sparse, "is 2147483648 bytes, more than 16777216"},
        {"SoundWav1Hz", "PunchSound", make_slow_wav, "is not Ogg Vorbis"},
        {"SoundModule", "FlapSound", make_module, "is not Ogg Vorbis"},
        {"SoundMidi", "ScoreSound", make_midi, "is not Ogg Vorbis"},
        {"SoundOgg1Hz", "PunchSound", [](const std::string& p) { set_ogg_rate(p, 1); }, "lasts "},
        // Hours of sound at 1 Hz whose last page says 30 s.
        {"SoundOggLyingLength", "FlapSound", [](const std::string& p) { set_ogg_rate(p, 1, 30); },
         "could decode to "},
        {"SoundOggJustOver60s", "ScoreSound",
         [](const std::string& p) { set_ogg_rate(p, rate_for(p, 60.5) - 1); }, "lasts 6"},
        {"MusicPipe", "Music", make_fifo, "is not a regular file"},
        {"MusicZero", "Music", [](const std::string& p) { replace_with_link(p, "/dev/zero"); },
         "is not a regular file"},
        {"MusicRandom", "Music", [](const std::string& p) { replace_with_link(p, "/dev/urandom"); },
         "is not a regular file"},
        {"FontPipe", "Font", make_fifo, "is not a regular file"},
        {"FontZero", "Font", [](const std::string& p) { replace_with_link(p, "/dev/zero"); },
         "is not a regular file"},
        {"FontUnitsPerEm24", "Font", [](const std::string& p) { set_units_per_em(p, 24); },
         "at 64 points has "},
        {"FontUnitsPerEm80", "Font", [](const std::string& p) { set_units_per_em(p, 80); },
         "at 64 points has "},
    };
    return cases;
}

class HostileAsset : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileAsset, IsRefusedBeforeDecoding) {
    const HostileCase& c = GetParam();
    const AssetChain& asset = asset_named(c.asset);
    ScratchDir dir;
    c.make(dir.file(asset.path));
    // A game that took the file and came up, or blocks on it, is asked to quit after 10 s.
    const BoundedRun run = testenv::run_bounded(dir, 10);
    testenv::expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 1) << run.out;
    const std::vector<std::string> lines = testenv::split_lines(run.out);
    EXPECT_TRUE(testenv::lines_match(lines, asset.chain)) << run.out;
    ASSERT_FALSE(lines.empty());
    const std::string named = ":  '" + std::string(asset.path) + "' " + c.reason;
    EXPECT_NE(lines[0].find(named), std::string::npos)
        << "first line: " << lines[0] << "\nwanted: ..." << named;
}

INSTANTIATE_TEST_SUITE_P(Every, HostileAsset, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

// Long effects within the bound load: every effect stated to last 30 s (its samples at a low
// rate, whose packets could decode to about 50 s, converted to the device's rate on loading),
// and the game runs within the same memory.
TEST(HostileAssetBounds, LongEffectsWithinTheBoundLoad) {
    ScratchDir dir;
    for (const char* name : {"PunchSound", "FlapSound", "ScoreSound"}) {
        const std::string path = dir.file(asset_named(name).path);
        set_ogg_rate(path, rate_for(path, 30));
    }
    const BoundedRun run = testenv::run_bounded(dir, 2);
    testenv::expect_no_sanitizer_report(run);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, FIRST_RUN);
}

}  // namespace
