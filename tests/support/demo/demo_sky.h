// The sky's pictures of the demo's planet surface, generated: the sun's disc
// "Sun.png" and its glow "Flare.png", the water's ripple "PerlinBump.png",
// the flat cloud layer "cloudsRGB.tga" and the 4 x 4 atlas of cloud puffs
// "clouds.png" of the volumetric clouds.
#pragma once
#include <filesystem>

namespace test_support {

void write_demo_sky_pictures(const std::filesystem::path& dir);

}  // namespace test_support
