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
// The stars' warm white, and the colour of each face's marked stars (back,
// front, left, right, down, up), 0xRRGGBB. Four faces tint theirs with a
// pale hue of their own that the tests' other colour checks pass over (not
// the HUD's green, the bolts' magenta, the shields' red or blue, the lamps'
// blue, NO TARGET's red or a flare's orange; nor, on the right face, which
// the carrier's forward view starts on, Terra's ocean or land); the back
// and up faces keep the warm white.
inline constexpr unsigned kDemoStarWarm = 0xfff4e0;
inline constexpr unsigned kDemoSkyFaceStar[6] = {kDemoStarWarm, 0xf0f596, 0xafe1e1,
                                                 0x8cc896,      0xa0c882, kDemoStarWarm};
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
