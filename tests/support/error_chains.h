// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// What the game prints when an asset cannot be loaded: for every asset it loads at start-up,
// the chain of error lines, innermost first, and a matcher for them. A line that ends in ":  "
// is followed by a library's own text, which is matched only by being there.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace testenv {

const char* const READ_WARNING = "WARNING:  Could not read from data file 'data/gb.dat' ";
const char* const CREATED = "Created file 'data/gb.dat'";
const char* const MEDIA = "ERROR:  Could not load media";
const char* const OBJECTS = "ERROR:  Could not load global objects";

// The first line of a picture that cannot be loaded; the reason follows.
inline std::string image_error(const std::string& path) {
    return "ERROR:  Could not create surface from '" + path + "':  IMG Error:  ";
}

struct AssetChain {
    const char* name;  // for test names
    const char* path;  // as the game opens it
    bool picture;
    // Loaded after the best-score file: on a first run (no best-score file) the read warning
    // and the "Created file" line come before the chain.
    bool afterScoreFile;
    // Printed when the file is missing, refused or cannot be decoded.
    std::vector<std::string> chain;
    // Another chain that a damaged file may give instead (a font that opens and fails only
    // when text is drawn); empty when there is none.
    std::vector<std::string> damagedChain;
};

inline void PrintTo(const AssetChain& c, std::ostream* os) {
    *os << c.path;
}

namespace detail {
inline AssetChain picture_of_object(const char* name, const char* path,
                                    std::vector<std::string> chain) {
    std::vector<std::string> lines = {image_error(path)};
    lines.insert(lines.end(), chain.begin(), chain.end());
    lines.push_back(OBJECTS);
    lines.push_back(MEDIA);
    return AssetChain{name, path, true, true, lines, {}};
}
}  // namespace detail

// Every asset file the game loads, in the order it loads them.
inline const std::vector<AssetChain>& asset_chains() {
    using detail::picture_of_object;
    static const std::vector<AssetChain> chains = {
        {"AButton",
         "data/gfx/abutton.png",
         true,
         false,
         {image_error("data/gfx/abutton.png"), "ERROR:  Could not load 'A Button' texture",
          "ERROR:  Could not load graphics", MEDIA},
         {}},
        {"PunchSound",
         "data/sfx/sound_punch.ogg",
         false,
         false,
         {"ERROR:  Could not load the face killed sound effect:  ", "ERROR:  Could not load sounds",
          MEDIA},
         {}},
        {"FlapSound",
         "data/sfx/sound_flap.ogg",
         false,
         false,
         {"ERROR:  Could not load the flap sound:  ", "ERROR:  Could not load sounds", MEDIA},
         {}},
        {"ScoreSound",
         "data/sfx/sound_score.ogg",
         false,
         false,
         {"ERROR:  Could not load the score sound:  ", "ERROR:  Could not load sounds", MEDIA},
         {}},
        {"Music",
         "data/music/silly-fun.ogg",
         false,
         false,
         {"ERROR:  Unable to load music file:  ", "ERROR:  Could not load the music", MEDIA},
         {}},
        {"Font",
         "data/fonts/Minercraftory.ttf",
         false,
         false,
         {"ERROR:  Could not load font:  ", "ERROR:  Could not load fonts", MEDIA},
         {"ERROR:  Could not create rendered text.  TTF Error:  ",
          "ERROR:  Could not load intro text", "ERROR:  Could not load text textures", MEDIA}},
        picture_of_object("Face", "data/gfx/face1.png",
                          {"ERROR:  Could not load face texture", "ERROR:  Could not load face",
                           "ERROR:  Could not load player object"}),
        picture_of_object("PipeTop", "data/gfx/pipe-top.png",
                          {"ERROR:  Could not load pipe top texture",
                           "ERROR:  Could not init pipes", "ERROR:  Could not load pipes"}),
        picture_of_object("PipeBody", "data/gfx/pipe-body.png",
                          {"ERROR:  Could not load pipe body texture",
                           "ERROR:  Could not init pipes", "ERROR:  Could not load pipes"}),
        picture_of_object("Ground", "data/gfx/ground1.png",
                          {"ERROR:  Could not load ground texture", "ERROR:  Could not init ground",
                           "ERROR:  Could not load ground"}),
        picture_of_object("Clouds", "data/gfx/clouds.png",
                          {"ERROR:  Could not create clouds texture",
                           "ERROR:  Could not init clouds", "ERROR:  Could not load clouds"}),
        picture_of_object("BuildingsDay", "data/gfx/buildings-day.png",
                          {"ERROR:  Could not init buildings (day) texture",
                           "ERROR:  Could not init buildings", "ERROR:  Could not load buildings"}),
        picture_of_object("BuildingsNight", "data/gfx/buildings-night.png",
                          {"ERROR:  Could not init buildings (night) texture",
                           "ERROR:  Could not init buildings", "ERROR:  Could not load buildings"}),
        picture_of_object("BushesDay", "data/gfx/bushes-day.png",
                          {"ERROR:  Could not load daytime bushes texture",
                           "ERROR:  Could not init bushes", "ERROR:  Could not load bushes"}),
        picture_of_object("BushesNight", "data/gfx/bushes-night.png",
                          {"ERROR:  Could not load nighttime bushes texture",
                           "ERROR:  Could not init bushes", "ERROR:  Could not load bushes"}),
    };
    return chains;
}

// The asset of that name in asset_chains(); a test failure, and the first asset, when there is
// none.
inline const AssetChain& asset_named(const std::string& name) {
    for (const AssetChain& asset : asset_chains()) {
        if (name == asset.name) {
            return asset;
        }
    }
    ADD_FAILURE() << "no asset " << name;
    return asset_chains().front();
}

inline bool line_matches(const std::string& actual, const std::string& expected) {
    const std::string open = ":  ";
    if (expected.size() >= open.size() &&
        expected.compare(expected.size() - open.size(), open.size(), open) == 0) {
        // The library's text must be there, whatever it says.
        return actual.size() > expected.size() && actual.compare(0, expected.size(), expected) == 0;
    }
    return actual == expected;
}

// The lines of a program's output; an unterminated last line is marked as such.
inline std::vector<std::string> split_lines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl = out.find('\n'); nl != std::string::npos; nl = out.find('\n', start)) {
        lines.push_back(out.substr(start, nl - start));
        start = nl + 1;
    }
    if (start < out.size()) {
        lines.push_back(out.substr(start) + " <no newline>");
    }
    return lines;
}

// The whole output is exactly these lines: one line for each, in order.
inline bool lines_match(const std::vector<std::string>& actual,
                        const std::vector<std::string>& expected) {
    if (actual.size() != expected.size()) {
        return false;
    }
    for (size_t i = 0; i < actual.size(); i++) {
        if (!line_matches(actual[i], expected[i])) {
            return false;
        }
    }
    return true;
}

// What a start-up that fails on this asset prints: the first-run lines of the best-score file
// when it is loaded after that file and there is none yet, then `chain`.
inline std::vector<std::string> failed_start(const AssetChain& asset,
                                             const std::vector<std::string>& chain,
                                             bool scoreFilePresent) {
    std::vector<std::string> lines;
    if (asset.afterScoreFile && !scoreFilePresent) {
        lines = {READ_WARNING, CREATED};
    }
    lines.insert(lines.end(), chain.begin(), chain.end());
    return lines;
}

}  // namespace testenv
