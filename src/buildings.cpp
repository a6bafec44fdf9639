#include "buildings.h"

#include <cstdlib>

#include "clouds.h"
#include "sheet.h"
#include "stars.h"
#include "texture.h"
#include "util.h"

namespace {
const char* const DAY_SHEET_PATH = "data/gfx/buildings-day.png";
const char* const NIGHT_SHEET_PATH = "data/gfx/buildings-night.png";
const int CELL_W = 128;  // one picture of a sheet, in sheet pixels
const int CELL_H = 64;

// The sheets are drawn at twice their size: keep the pixels square instead of smeared.
void use_crisp_scaling(Texture* texture) {
    SDL_SetTextureScaleMode(texture->get_sdl_texture(), SDL_ScaleModeNearest);
}

// How the renderer's enlarging copy lays a translucent pixel over what is behind it: the
// source is weighted by its alpha and the background by the rest, each product truncated.
Uint8 over(Uint8 src, Uint8 behind, Uint8 alpha) {
    const unsigned weighted = alpha < 255 ? src * alpha / 255u : src;
    return static_cast<Uint8>(weighted + (255u - alpha) * behind / 255u);
}

SDL_Color over(const SDL_Color& src, const SDL_Color& behind) {
    return SDL_Color{over(src.r, behind.r, src.a), over(src.g, behind.g, src.a),
                     over(src.b, behind.b, src.a), 255};
}

bool translucent(Uint8 alpha) {
    return alpha > 0 && alpha < 255;
}

SDL_Rect rect_of(const BuildingStruct& b) {
    return SDL_Rect{b.x, b.y, b.w, b.h};
}
}  // namespace

Buildings::Buildings() {}

Buildings::~Buildings() {
    free_textures();
    buildings.clear();
}

void Buildings::free_textures() {
    for (Texture*& texture : textures) {
        delete_owned(texture);
    }
    for (Enlarged& big : enlarged) {
        destroy_sdl_texture(big.plain);
        destroy_sdl_texture(big.onSky);
        big = Enlarged();
    }
}

// Safe to call again: what an earlier call made is dropped first.
bool Buildings::init() {
    free_textures();
    buildings.clear();
    if (!load_sheet(textures[TIME_DAY], DAY_SHEET_PATH,
                    "ERROR:  Could not init buildings (day) texture")) {
        return false;
    }
    use_crisp_scaling(textures[TIME_DAY]);
    if (!load_sheet(textures[TIME_NIGHT], NIGHT_SHEET_PATH,
                    "ERROR:  Could not init buildings (night) texture")) {
        return false;
    }
    use_crisp_scaling(textures[TIME_NIGHT]);

    stack_cells(clips, 3, CELL_W, CELL_H);
    layout();
    return true;
}

void Buildings::layout() {
    lay_row_on_ground(CELL_W * scale, CELL_H * scale, [this](int x, int y) { add_building(x, y); });
}

void Buildings::add_building(int x, int y) {
    const int cell = rand() % 3;
    buildings.push_back(BuildingStruct{clips[cell], x, y, CELL_W * scale, CELL_H * scale});
}

void Buildings::update() {
    drawnSinceUpdate = false;
    size_t i = 0;
    while (i < buildings.size()) {
        BuildingStruct& building = buildings[i];
        // Tested before the move, against twice the drawn width: a building lingers 257 steps
        // off screen before it goes.
        if (building.x < -(building.w * scale)) {
            buildings.erase(buildings.begin() + i);
            // Two times in three a replacement starts at the right edge; it sits at the end of
            // the list, so this same walk reaches and moves it.
            if (rand() % 3 > 0) {
                add_building(gWidth, bHeight - CELL_H * scale);
            }
            continue;
        }
        // One pixel whatever the world speed: the skyline is far away.
        if (gMoveSpeed > 0) {
            building.x -= 1;
        }
        i++;
    }
}

// Enlarging a translucent picture as it is drawn costs several times a plain copy, so each sheet
// is enlarged once, and drawn from then on without scaling, to the same pixels. A GPU blends
// the enlarged sheet's pixels just as the sheet's, so it draws the plain copy throughout. The
// software renderer blends in two ways:
// - a building that reaches past the window's edge is enlarged apart and then laid over the
//   scene; the plain enlarged sheet gives exactly that;
// - one inside the window has its translucent pixels blended while it is enlarged. Over the
//   bare sky those come out the same every time, so they are blended once, into the onSky copy,
//   and a star behind one of them is put right afterwards. Over anything else (a cloud, another
//   building, or itself when the intro draws the scenery a second time) it is drawn as before.
void Buildings::render() {
    Texture* sheet = sheet_for_time(textures);
    if (!sheet) {
        return;
    }
    const bool overSky = !drawnSinceUpdate;
    drawnSinceUpdate = true;
    Enlarged& big = enlarged[currentTimeOfDay];
    if (!big.tried) {
        big.tried = true;
        if (!enlarge(currentTimeOfDay)) {
            destroy_sdl_texture(big.plain);
            destroy_sdl_texture(big.onSky);
        }
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(gRenderer, &outW, &outH);

    for (size_t i = 0; i < buildings.size(); i++) {
        BuildingStruct& building = buildings[i];
        const SDL_Rect& clip = building.clip;
        if (!big.plain || building.w != 2 * clip.w || building.h != 2 * clip.h) {
            sheet->render(building.x, building.y, building.w, building.h, &building.clip);
            continue;
        }
        const SDL_Rect from{clip.x * 2, clip.y * 2, building.w, building.h};
        const SDL_Rect to = rect_of(building);
        const bool inside = to.x >= 0 && to.y >= 0 && to.x + to.w <= outW && to.y + to.h <= outH;
        // A GPU blends each enlarged pixel as it blends the sheet's: the plain copy is exact.
        if (!inside || !big.bySoftware) {
            SDL_RenderCopy(gRenderer, big.plain, &from, &to);
        } else if (overSky && sky_behind(building, i)) {
            SDL_RenderCopy(gRenderer, big.onSky, &from, &to);
            draw_on_sky(big, building);
        } else {
            sheet->render(building.x, building.y, building.w, building.h, &building.clip);
        }
    }
}

// Only the sky and the stars lie behind the building: no cloud and no building drawn before it
// in this frame overlaps it.
bool Buildings::sky_behind(const BuildingStruct& building, size_t index) const {
    const SDL_Rect r = rect_of(building);
    for (size_t j = 0; j < index; j++) {
        const SDL_Rect other = rect_of(buildings[j]);
        if (SDL_HasIntersection(&r, &other)) {
            return false;
        }
    }
    if (gClouds) {
        for (const CloudStruct& cloud : gClouds->get_clouds()) {
            const SDL_Rect c{cloud.x, cloud.y, cloud.w, cloud.h};
            if (cloud.texture && SDL_HasIntersection(&r, &c)) {
                return false;
            }
        }
    }
    return true;
}

// The onSky copy blended the translucent pixels over the sky colour; where a star shines
// through one of them, blend it over the star instead.
void Buildings::draw_on_sky(const Enlarged& big, const BuildingStruct& building) {
    if (currentTimeOfDay != TIME_NIGHT || !gStars || big.softColors.empty()) {
        return;
    }
    const SDL_Rect r = rect_of(building);
    bool blending = true;
    for (const StarStruct& star : gStars->get_stars()) {
        const SDL_Point at{star.x, star.y};
        if (!SDL_PointInRect(&at, &r)) {
            continue;
        }
        const int sx = building.clip.x + (star.x - r.x) / 2;
        const int sy = building.clip.y + (star.y - r.y) / 2;
        const int k = big.softAt[static_cast<size_t>(sy) * big.sheetWidth + sx];
        if (k < 0) {
            continue;
        }
        if (blending) {
            SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_NONE);
            blending = false;
        }
        const SDL_Color c = over(big.softColors[k], star.color);
        SDL_SetRenderDrawColor(gRenderer, c.r, c.g, c.b, 255);
        SDL_RenderDrawPoint(gRenderer, star.x, star.y);
    }
    if (!blending) {
        SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
    }
}

// Makes the enlarged copies of the sheet of `time` (see render): the plain one always, the one
// laid over the sky for the software renderer. False when the sheet's image cannot be read
// again as it was loaded; the buildings are then drawn as they come.
bool Buildings::enlarge(int time) {
    Enlarged& big = enlarged[time];
    SDL_Texture* drawn = textures[time]->get_sdl_texture();
    Uint32 format = 0;
    int w = 0, h = 0;
    if (!drawn || SDL_QueryTexture(drawn, &format, nullptr, &w, &h) != 0 ||
        SDL_BYTESPERPIXEL(format) != 4 || !SDL_ISPIXELFORMAT_ALPHA(format)) {
        return false;
    }
    SDL_RendererInfo info;
    big.bySoftware =
        SDL_GetRendererInfo(gRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_Surface* image = load_image(time == TIME_DAY ? DAY_SHEET_PATH : NIGHT_SHEET_PATH);
    SDL_Surface* sheet = image ? SDL_ConvertSurfaceFormat(image, format, 0) : nullptr;
    SDL_FreeSurface(image);
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 2 * w, 2 * h, 32, format);
    SDL_Surface* onSky =
        big.bySoftware ? SDL_CreateRGBSurfaceWithFormat(0, 2 * w, 2 * h, 32, format) : nullptr;
    bool ok = sheet && plain && (onSky || !big.bySoftware) && sheet->w == w && sheet->h == h;
    if (ok) {
        big.sheetWidth = w;
        big.softAt.assign(static_cast<size_t>(w) * h, -1);
        const SDL_Color sky = colors[time == TIME_NIGHT ? COLOR_SKY_NIGHT : COLOR_SKY_DAY];
        const SDL_PixelFormat* f = sheet->format;
        for (int y = 0; y < h; y++) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<Uint8*>(sheet->pixels) +
                                                                y * sheet->pitch);
            Uint32* p[2];
            Uint32* q[2] = {nullptr, nullptr};
            for (int dy = 0; dy < 2; dy++) {
                p[dy] = reinterpret_cast<Uint32*>(static_cast<Uint8*>(plain->pixels) +
                                                  (2 * y + dy) * plain->pitch);
                if (onSky) {
                    q[dy] = reinterpret_cast<Uint32*>(static_cast<Uint8*>(onSky->pixels) +
                                                      (2 * y + dy) * onSky->pitch);
                }
            }
            for (int x = 0; x < w; x++) {
                const Uint32 pixel = row[x];
                Uint32 laid = pixel;
                const Uint8 alpha = static_cast<Uint8>((pixel & f->Amask) >> f->Ashift);
                if (translucent(alpha)) {
                    SDL_Color c;
                    SDL_GetRGBA(pixel, f, &c.r, &c.g, &c.b, &c.a);
                    big.softAt[static_cast<size_t>(y) * w + x] =
                        static_cast<int>(big.softColors.size());
                    big.softColors.push_back(c);
                    const SDL_Color o = over(c, sky);
                    laid = SDL_MapRGBA(f, o.r, o.g, o.b, 255);
                }
                for (int dy = 0; dy < 2; dy++) {
                    p[dy][2 * x] = p[dy][2 * x + 1] = pixel;
                    if (q[dy]) {
                        q[dy][2 * x] = q[dy][2 * x + 1] = laid;
                    }
                }
            }
        }
        big.plain = create_sdl_texture_from_surface(plain);
        big.onSky = onSky ? create_sdl_texture_from_surface(onSky) : nullptr;
        ok = big.plain && (big.onSky || !onSky);
        for (SDL_Texture* t : {big.plain, big.onSky}) {
            Uint32 made = 0;
            if (ok && t) {
                // Drawn with the same blending as the sheet only if it keeps its format.
                ok = SDL_QueryTexture(t, &made, nullptr, nullptr, nullptr) == 0 && made == format;
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
            }
        }
    }
    SDL_FreeSurface(sheet);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(onSky);
    return ok;
}
