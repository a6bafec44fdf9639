// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
//
// Which renderer draws: SDL's software renderer where OpenGL would surely be drawn by the
// processor, OpenGL wherever that is not sure, and whatever the player chose when they chose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "renderer_choice.h"
#include "test_env.h"

namespace {

// A null pointer means the variable or hint is not set at all, while "" means it is set but empty.
// The table's cases treat these two differently.
struct ChoiceCase {
    const char* videoDriver;
    const char* renderDriver;
    const char* framebufferAcceleration;
    const char* libglAlwaysSoftware;
    bool devicesKnown;
    bool gpuDevice;
    bool software;
    const char* why;
};

// Both tests share this table, so the decision and the hints it sets must agree case by case.
// Software is expected only under x11, with no render driver or framebuffer acceleration chosen,
// devices known, and either no GPU device or LIBGL_ALWAYS_SOFTWARE set to 1, true or yes in any
// case.
const ChoiceCase choiceCases[] = {
    // The machine decides.
    {"x11", nullptr, nullptr, nullptr, true, false, true, "X11, no GPU device: llvmpipe"},
    {"x11", nullptr, nullptr, nullptr, true, true, false, "X11 with a GPU: OpenGL as ever"},
    {"x11", nullptr, nullptr, "1", true, true, true, "Mesa told to draw in software"},
    {"x11", nullptr, nullptr, "true", true, true, true, "... in Mesa's other words"},
    {"x11", nullptr, nullptr, "YES", true, true, true, "... in capitals"},
    {"x11", nullptr, nullptr, "0", true, true, false, "Mesa told not to"},
    {"x11", nullptr, nullptr, "false", true, true, false, "... in words"},
    {"x11", nullptr, nullptr, "", true, true, false, "set empty: Mesa keeps the GPU"},
    {"x11", nullptr, nullptr, "2", true, true, false, "a word Mesa does not know"},
    {"x11", nullptr, nullptr, "0", true, false, true, "no GPU to draw with whatever Mesa is told"},
    {"x11", nullptr, nullptr, nullptr, false, false, false, "devices not known: not sure"},
    // Only X11 has a window framebuffer without OpenGL here.
    {"wayland", nullptr, nullptr, nullptr, true, false, false, "Wayland: not sure"},
    {"wayland", nullptr, nullptr, "1", true, true, false, "Wayland, Mesa in software: still"},
    {"windows", nullptr, nullptr, nullptr, false, false, false, "other systems: not sure"},
    {"cocoa", nullptr, nullptr, "1", false, false, false, "... whatever the environment says"},
    {"kmsdrm", nullptr, nullptr, nullptr, true, false, false, "KMS/DRM: a GPU by definition"},
    {"dummy", nullptr, nullptr, nullptr, true, false, false, "no display at all"},
    {nullptr, nullptr, nullptr, nullptr, true, false, false, "no video driver yet"},
    // The player's own choice is obeyed as given.
    {"x11", "opengl", nullptr, nullptr, true, false, false, "the player asks for OpenGL"},
    {"x11", "software", nullptr, nullptr, true, false, false,
     "the player asks for software: SDL's own rules, untouched"},
    {"x11", "opengles2", nullptr, "1", true, true, false, "the player's driver over Mesa's"},
    {"x11", "", nullptr, nullptr, true, false, false, "set empty, still the player's"},
    {"x11", nullptr, "1", nullptr, true, false, false, "the player wants the window by GPU"},
    {"x11", nullptr, "0", nullptr, true, false, false, "... or not, and no more"},
};

// Only the pointers are copied; they point at string literals in the table, which live for the
// whole program.
RendererFacts facts_of(const ChoiceCase& c) {
    RendererFacts facts;
    facts.videoDriver = c.videoDriver;
    facts.renderDriver = c.renderDriver;
    facts.framebufferAcceleration = c.framebufferAcceleration;
    facts.libglAlwaysSoftware = c.libglAlwaysSoftware;
    facts.devicesKnown = c.devicesKnown;
    facts.gpuDevice = c.gpuDevice;
    return facts;
}

// A null value becomes "(none)" while "" stays "", so an unset value and an empty one compare
// differently.
std::string text(const char* value) {
    return value ? value : "(none)";
}

// SDL_GetHint also reports an environment variable of the hint's name when the hint itself is not
// set.
std::string hint(const char* name) {
    return text(SDL_GetHint(name));
}

// SDL's hints as a new process has them; the environment must not hold these two.
class RendererChoice : public ::testing::Test {
protected:
    // The saved value may come from the SDL_RENDER_DRIVER environment variable. Clearing both
    // variables and both hints makes each test start with no choice by the player.
    void SetUp() override {
        savedRenderDriver = hint(SDL_HINT_RENDER_DRIVER);
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    // "(none)" marks a render driver that was never set, so nothing is put back in that case.
    void TearDown() override {
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        if (savedRenderDriver != "(none)") {
            setenv("SDL_RENDER_DRIVER", savedRenderDriver.c_str(), 1);
        }
    }
    std::string savedRenderDriver;
};

}  // namespace

TEST_F(RendererChoice, SoftwareOnlyWhereOpenGLIsSurelyTheProcessor) {
    for (const ChoiceCase& c : choiceCases) {
        EXPECT_EQ(software_renderer_wanted(facts_of(c)), c.software) << c.why;
    }
}

// What SDL is told: both hints when the software renderer is wanted, nothing otherwise.
TEST_F(RendererChoice, SetsTheSoftwareRendererDrawingStraightToTheWindow) {
    // The hints are reset for each case, so what is read back afterwards is only what this call of
    // choose_renderer set.
    for (const ChoiceCase& c : choiceCases) {
        SCOPED_TRACE(c.why);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        EXPECT_EQ(choose_renderer(facts_of(c)), c.software);
        EXPECT_EQ(hint(SDL_HINT_RENDER_DRIVER), c.software ? "software" : "(none)");
        EXPECT_EQ(hint(SDL_HINT_FRAMEBUFFER_ACCELERATION), c.software ? "0" : "(none)");
    }
}

// The facts come from where the player and the system put them.
TEST_F(RendererChoice, FactsAreReadFromTheEnvironmentAndTheDevices) {
    // The device folder is an empty scratch directory, and this test expects the dummy video
    // driver to be reported.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    testenv::ScratchDir dev(false);
    RendererFacts facts = renderer_facts(dev.path().c_str());
    EXPECT_EQ(text(facts.videoDriver), "dummy");
    EXPECT_EQ(text(facts.renderDriver), "(none)");
    EXPECT_EQ(text(facts.framebufferAcceleration), "(none)");

    // The old value is copied into a string, so it can be put back after setenv changes the
    // environment. TearDown handles SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION.
    const char* oldMesa = getenv("LIBGL_ALWAYS_SOFTWARE");
    const std::string savedMesa = oldMesa ? oldMesa : "";
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // Each value is reported as written, for example "yes", and is interpreted only later by the
    // decision.
    setenv("LIBGL_ALWAYS_SOFTWARE", "yes", 1);
    facts = renderer_facts(dev.path().c_str());
    EXPECT_EQ(text(facts.renderDriver), "opengl");
    EXPECT_EQ(text(facts.framebufferAcceleration), "0");
    EXPECT_EQ(text(facts.libglAlwaysSoftware), "yes");
    if (oldMesa) {
        setenv("LIBGL_ALWAYS_SOFTWARE", savedMesa.c_str(), 1);
    } else {
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    SDL_Quit();

#if defined(__linux__)
    // The devices, in a folder laid out as /dev is.
    struct DeviceCase {
        const char* file;
        bool gpu;
    };
    // Only render nodes under dri and the nvidia control and device nodes count as a GPU. A
    // dri/card0 node or a framebuffer fb0 does not. Each case gets a fresh root with an empty dri
    // folder.
    const DeviceCase devices[] = {
        {nullptr, false},         {"dri/card0", false}, {"fb0", false},
        {"dri/renderD128", true}, {"nvidiactl", true},  {"nvidia0", true},
    };
    for (const DeviceCase& d : devices) {
        testenv::ScratchDir root(false);
        ASSERT_EQ(mkdir(root.file("dri").c_str(), 0755), 0);
        if (d.file) {
            testenv::write_file(root.file(d.file), "");
        }
        facts = renderer_facts(root.path().c_str());
        EXPECT_TRUE(facts.devicesKnown);
        EXPECT_EQ(facts.gpuDevice, d.gpu) << (d.file ? d.file : "nothing");
    }
    // No dri folder at all, as on these machines.
    testenv::ScratchDir bare(false);
    // A root with no dri folder still counts as devices known, with no GPU found.
    facts = renderer_facts(bare.path().c_str());
    EXPECT_TRUE(facts.devicesKnown);
    EXPECT_FALSE(facts.gpuDevice);
#endif
}
