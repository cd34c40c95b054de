// The demo tree's space scenery: Terra's surface texture, the sky box of the
// region round Earth with its face colours in "skybox.ini".
#pragma once
#include <cstdint>
#include <filesystem>

#include "tests/support/x_display.h"

namespace test_support {

// Earth's region sky: key and image base name (the faces are
// "<name>_BK.png" ... "<name>_UP.png").
inline constexpr const char* kDemoSkyName = "EARTHSKY";
// The dark blue of the sky box faces away from their stars, 0xRRGGBB.
inline constexpr unsigned kDemoSkyColour = 0x0a1030;
// The colour of each face's marked stars (back, front, left, right, down,
// up), 0xRRGGBB: five hues the tests' other colour checks pass over (none is
// the HUD's green or blue, NO TARGET's red, a flare's orange, nor, on the two
// faces the carrier's forward view starts on, Terra's ocean or land); the
// down face keeps the plain warm white of the other stars' kind.
inline constexpr unsigned kDemoSkyFaceStar[6] = {0xff5096, 0xfff028, 0x28aaff, 0x963cff, 0xfff4e0, 0xff3cdc};
// Terra's ring, in percent of its radius.
inline constexpr int kDemoRingInner = 160;
inline constexpr int kDemoRingOuter = 250;

void write_demo_scenery(const std::filesystem::path& dir);

// The sky box's dark blue, stars aside (0xRRGGBB as the screen reads back).
bool demo_sky_pixel(uint32_t rgb);
// Every fourth pixel of every fourth row of the rectangle that shows the sky
// box, and its share of those sampled: in flight the sky fills what nothing
// else covers; no front-end page shows it.
double demo_sky_share(const screen_image& s, const screen_rect& r);

}  // namespace test_support
