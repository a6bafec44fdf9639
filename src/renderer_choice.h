// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
//
// Which of SDL's renderers draws the game. Where OpenGL would be drawn by the processor (Mesa's
// llvmpipe or softpipe on a machine without a GPU), SDL's software renderer, writing straight into
// the window, draws the same picture for a fraction of the processor time and memory. Asking the
// GL driver itself would load it (a tenth of a second and some 60 MB that stay), so the choice is
// made from signs that cost nothing; where they are not sure, the accelerated renderer stays.
#pragma once

// What the choice is made from. renderer_facts() reads them from this process and machine; a
// test hands in its own.
struct RendererFacts {
    const char* videoDriver = nullptr;   // SDL's video driver in use ("x11", "wayland", ...)
    const char* renderDriver = nullptr;  // SDL_RENDER_DRIVER as the player gave it, or null
    // SDL_FRAMEBUFFER_ACCELERATION as the player gave it, or null
    const char* framebufferAcceleration = nullptr;
    const char* libglAlwaysSoftware = nullptr;  // Mesa's LIBGL_ALWAYS_SOFTWARE, or null
    bool devicesKnown = false;                  // the machine's devices could be looked at (Linux)
    bool gpuDevice = false;  // a GPU render node (/dev/dri/renderD*) or an NVIDIA device
};

// The facts of this process, once SDL's video is up; the devices are looked for in the folder
// given (a test's own).
RendererFacts renderer_facts(const char* devices = "/dev");

// True when SDL's software renderer should draw: the player chose no renderer, the window is an
// X11 one, and its OpenGL is surely drawn by the processor.
bool software_renderer_wanted(const RendererFacts& facts);

// Before the renderer is made: when software_renderer_wanted(facts), sets SDL's hints for the
// software renderer drawing straight into the window, and returns true. Otherwise sets nothing.
bool choose_renderer(const RendererFacts& facts);
