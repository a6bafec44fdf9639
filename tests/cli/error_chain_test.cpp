// The real program started in a folder with one asset missing: it prints the chain of error
// lines, innermost first, and ends with status 1. Lines that end in ":  " are followed by a
// library's own text, which is matched only by its start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_env.h"

namespace {

const char* const READ_WARNING = "WARNING:  Could not read from data file 'data/gb.dat' ";
const char* const CREATED = "Created file 'data/gb.dat'";
const char* const MEDIA = "ERROR:  Could not load media";
const char* const OBJECTS = "ERROR:  Could not load global objects";

struct MissingAsset {
    const char* name;
    const char* path;
    bool scoreFilePresent;  // data/gb.dat planted before the run
    std::vector<std::string> lines;
};

void PrintTo(const MissingAsset& c, std::ostream* os) {
    *os << c.name;
}

std::string image_error(const std::string& path) {
    return "ERROR:  Could not create surface from '" + path + "':  IMG Error:  ";
}

// The start-up lines of a first run (no best-score file yet), then the object chain.
std::vector<std::string> object_chain(const std::string& path, std::vector<std::string> chain) {
    std::vector<std::string> lines = {READ_WARNING, CREATED, image_error(path)};
    lines.insert(lines.end(), chain.begin(), chain.end());
    lines.push_back(OBJECTS);
    lines.push_back(MEDIA);
    return lines;
}

bool line_matches(const std::string& actual, const std::string& expected) {
    const std::string open = ":  ";
    if (expected.size() >= open.size() &&
        expected.compare(expected.size() - open.size(), open.size(), open) == 0) {
        // The library's text must be there, whatever it says.
        return actual.size() > expected.size() && actual.compare(0, expected.size(), expected) == 0;
    }
    return actual == expected;
}

std::vector<std::string> split_lines(const std::string& out) {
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

class ErrorChain : public ::testing::TestWithParam<MissingAsset> {};

TEST_P(ErrorChain, PrintsTheChainInOrderAndExitsWith1) {
    const MissingAsset& c = GetParam();
    testenv::ScratchDir dir;
    ASSERT_EQ(std::remove(dir.file(c.path).c_str()), 0) << c.path;
    if (c.scoreFilePresent) {
        testenv::write_file(dir.file("data/gb.dat"), std::string("\x05\x00\x00\x00", 4));
    }
    // The headless drivers are in this process's environment and pass on to the child.
    int status = -1;
    const std::string out = testenv::run_command(
        "cd '" + dir.path() + "' && '" GUBBLETON_BINARY "' 2>/dev/null", &status);
    EXPECT_EQ(status, 1);
    const std::vector<std::string> lines = split_lines(out);
    ASSERT_EQ(lines.size(), c.lines.size()) << out;
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_TRUE(line_matches(lines[i], c.lines[i]))
            << "line " << i + 1 << "\n  actual:   " << lines[i] << "\n  expected: " << c.lines[i];
    }
    if (c.scoreFilePresent) {
        // A failed start ends without the shutdown, which is what writes the best score.
        EXPECT_EQ(testenv::read_file(dir.file("data/gb.dat")), std::string("\x05\x00\x00\x00", 4));
    }
}

const MissingAsset CASES[] = {
    {"AButton",
     "data/gfx/abutton.png",
     false,
     {image_error("data/gfx/abutton.png"), "ERROR:  Could not load 'A Button' texture",
      "ERROR:  Could not load graphics", MEDIA}},
    {"PunchSound",
     "data/sfx/sound_punch.ogg",
     false,
     {"ERROR:  Could not load the face killed sound effect:  ", "ERROR:  Could not load sounds",
      MEDIA}},
    {"FlapSound",
     "data/sfx/sound_flap.ogg",
     false,
     {"ERROR:  Could not load the flap sound:  ", "ERROR:  Could not load sounds", MEDIA}},
    {"ScoreSound",
     "data/sfx/sound_score.ogg",
     false,
     {"ERROR:  Could not load the score sound:  ", "ERROR:  Could not load sounds", MEDIA}},
    {"Music",
     "data/music/silly-fun.ogg",
     false,
     {"ERROR:  Unable to load music file:  ", "ERROR:  Could not load the music", MEDIA}},
    {"Font",
     "data/fonts/Minercraftory.ttf",
     false,
     {"ERROR:  Could not load font:  ", "ERROR:  Could not load fonts", MEDIA}},
    {"Face", "data/gfx/face1.png", false,
     object_chain("data/gfx/face1.png",
                  {"ERROR:  Could not load face texture", "ERROR:  Could not load face",
                   "ERROR:  Could not load player object"})},
    {"FaceWithScoreFile",
     "data/gfx/face1.png",
     true,
     {image_error("data/gfx/face1.png"), "ERROR:  Could not load face texture",
      "ERROR:  Could not load face", "ERROR:  Could not load player object", OBJECTS, MEDIA}},
    {"PipeTop", "data/gfx/pipe-top.png", false,
     object_chain("data/gfx/pipe-top.png",
                  {"ERROR:  Could not load pipe top texture", "ERROR:  Could not init pipes",
                   "ERROR:  Could not load pipes"})},
    {"PipeBody", "data/gfx/pipe-body.png", false,
     object_chain("data/gfx/pipe-body.png",
                  {"ERROR:  Could not load pipe body texture", "ERROR:  Could not init pipes",
                   "ERROR:  Could not load pipes"})},
    {"Ground", "data/gfx/ground1.png", false,
     object_chain("data/gfx/ground1.png",
                  {"ERROR:  Could not load ground texture", "ERROR:  Could not init ground",
                   "ERROR:  Could not load ground"})},
    {"Clouds", "data/gfx/clouds.png", false,
     object_chain("data/gfx/clouds.png",
                  {"ERROR:  Could not create clouds texture", "ERROR:  Could not init clouds",
                   "ERROR:  Could not load clouds"})},
    {"BuildingsDay", "data/gfx/buildings-day.png", false,
     object_chain("data/gfx/buildings-day.png",
                  {"ERROR:  Could not init buildings (day) texture",
                   "ERROR:  Could not init buildings", "ERROR:  Could not load buildings"})},
    {"BuildingsNight", "data/gfx/buildings-night.png", false,
     object_chain("data/gfx/buildings-night.png",
                  {"ERROR:  Could not init buildings (night) texture",
                   "ERROR:  Could not init buildings", "ERROR:  Could not load buildings"})},
    {"BushesDay", "data/gfx/bushes-day.png", false,
     object_chain("data/gfx/bushes-day.png",
                  {"ERROR:  Could not load daytime bushes texture", "ERROR:  Could not init bushes",
                   "ERROR:  Could not load bushes"})},
    {"BushesNight", "data/gfx/bushes-night.png", false,
     object_chain("data/gfx/bushes-night.png",
                  {"ERROR:  Could not load nighttime bushes texture",
                   "ERROR:  Could not init bushes", "ERROR:  Could not load bushes"})},
};

INSTANTIATE_TEST_SUITE_P(Assets, ErrorChain, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<MissingAsset>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
