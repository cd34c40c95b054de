// The effect data of the demo tree: "specialfx.ini" with the explosion of the
// demo's craft, "contrails.ini", and the textures the effects draw with.
#pragma once
#include <filesystem>
#include <string>

namespace test_support {

// The demo's explosion definition (the fighter's explosion file) and the
// colour of its flare texture (0xRRGGBB, opaque).
inline constexpr const char* kDemoExplosion = "fighter.xpl";
inline constexpr uint32_t kDemoFlareColour = 0xFF8000;
// The colour of a hull hit's flash ("explosion.dds").
inline constexpr uint32_t kDemoImpactColour = 0xA0F0FF;

// A square texture of one colour with a round alpha falling to 0 at the edge.
std::string round_sprite_dds(int size, uint32_t rgb);
void write_demo_effects(const std::filesystem::path& dir);
// What shield hits and hull hits draw with: the shields' colour ramps, the
// impact flash, sparks and lightning, the glows and the screen effects' maps.
void write_demo_hit_textures(const std::filesystem::path& dir);

}  // namespace test_support
