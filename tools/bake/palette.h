// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// One palette for every picture: warm, saturated cartoon colours with a single dark ink for
// outlines, picked to read on both the day sky (153, 204, 255) and the night sky (59, 89, 152).
#pragma once

#include "raster.h"

namespace bake {
namespace ink {

inline Rgba outline() {
    return rgb(52, 38, 64);
}
inline Rgba white() {
    return rgb(255, 255, 255);
}
inline Rgba face_light() {
    return rgb(255, 226, 92);
}
inline Rgba face_dark() {
    return rgb(247, 160, 46);
}
inline Rgba mouth() {
    return rgb(122, 28, 48);
}
inline Rgba tongue() {
    return rgb(255, 112, 128);
}
inline Rgba blush() {
    return rgb(255, 120, 120, 110);
}
inline Rgba leaf() {
    return rgb(98, 190, 72);
}
inline Rgba leaf_light() {
    return rgb(160, 226, 96);
}
inline Rgba leaf_dark() {
    return rgb(48, 122, 52);
}
inline Rgba pipe() {
    return rgb(86, 196, 82);
}
inline Rgba pipe_light() {
    return rgb(196, 244, 150);
}
inline Rgba pipe_dark() {
    return rgb(30, 110, 50);
}
inline Rgba pipe_ink() {
    return rgb(28, 66, 36);
}
inline Rgba dirt() {
    return rgb(210, 180, 140);
}  // the ground fill by day, exactly
inline Rgba dirt_dark() {
    return rgb(176, 140, 100);
}
inline Rgba night_ink() {
    return rgb(24, 28, 58);
}
inline Rgba window_lit() {
    return rgb(255, 220, 110);
}

}  // namespace ink
}  // namespace bake
