// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
#include "renderer_choice.h"

#include <SDL.h>

#include <cstring>
#include <initializer_list>
#include <string>

#if defined(__linux__)
#include <dirent.h>
#endif

namespace {

#if defined(__linux__)
// True when the folder holds an entry whose name starts with prefix.
bool has_entry(const char* folder, const char* prefix) {
    DIR* dir = opendir(folder);
    if (!dir) {
        return false;
    }
    const size_t length = strlen(prefix);
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (strncmp(entry->d_name, prefix, length) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}
#endif

// Mesa reads LIBGL_ALWAYS_SOFTWARE as a yes only for these words; anything else leaves its
// choice to the driver, so it proves nothing here.
bool says_yes(const char* value) {
    if (!value) {
        return false;
    }
    for (const char* yes : {"1", "y", "yes", "true"}) {
        if (SDL_strcasecmp(value, yes) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

RendererFacts renderer_facts(const char* devices) {
    RendererFacts facts;
    facts.videoDriver = SDL_GetCurrentVideoDriver();
    // SDL_GetHint also reads the environment: a hint set either way is the player's.
    facts.renderDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    facts.framebufferAcceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    facts.libglAlwaysSoftware = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
#if defined(__linux__)
    // A render node is what any GPU driver of Mesa opens; NVIDIA's own driver has its own
    // devices. A card node alone may be a plain framebuffer without a GPU behind it.
    facts.devicesKnown = true;
    const std::string dri = std::string(devices) + "/dri";
    facts.gpuDevice = has_entry(dri.c_str(), "renderD") || has_entry(devices, "nvidia");
#else
    (void)devices;
#endif
    return facts;
}

bool software_renderer_wanted(const RendererFacts& facts) {
    // The player's own choice of renderer, or of how the window is drawn, is obeyed as given.
    if (facts.renderDriver || facts.framebufferAcceleration) {
        return false;
    }
    // Only X11 has a window framebuffer that the software renderer can draw into without
    // OpenGL; elsewhere the accelerated renderer stays.
    if (!facts.videoDriver || strcmp(facts.videoDriver, "x11") != 0) {
        return false;
    }
    if (says_yes(facts.libglAlwaysSoftware)) {
        return true;
    }
    // Without a GPU device Mesa can only draw with the processor. When the devices cannot be
    // looked at, nothing is known.
    return facts.devicesKnown && !facts.gpuDevice;
}

bool choose_renderer(const RendererFacts& facts) {
    if (!software_renderer_wanted(facts)) {
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Otherwise SDL would show the software renderer's frames through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
}
