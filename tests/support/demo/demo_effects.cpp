#include "tests/support/demo/demo_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/image_decode.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

std::string round_sprite_dds(int size, uint32_t rgb) {
    DdsSpec spec;
    spec.width = spec.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f) / float(size) - 0.5f, dy = (float(y) + 0.5f) / float(size) - 0.5f;
            const float a = std::min(1.0f, 2.0f * std::clamp(1.0f - 2.0f * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f));
            // The colour fades with the alpha (premultiplied): blends that add
            // the source colour whatever its alpha (SrcColour/One, One/One)
            // then draw a round spot, not the sprite's square.
            const auto channel = [a](uint32_t c) { return uint8_t(std::lround(float(c & 0xff) * a)); };
            // B, G, R, A as the 32-bit masks lay them out.
            spec.data.push_back(channel(rgb));
            spec.data.push_back(channel(rgb >> 8));
            spec.data.push_back(channel(rgb >> 16));
            spec.data.push_back(uint8_t(std::lround(a * 255.0f)));
        }
    return dds_file(spec);
}

void write_demo_effects(const std::filesystem::path& dir) {
    // A fighter's explosion: three flares and a shock wave.
    write_file(dir / "specialfx.ini",
               "# explosions of the demo's craft\r\n[explosions]\r\n:fighter.xpl\r\nflare01.dds,3\r\nshockwave.dds\r\n");
    // The fighter's gun trail.
    write_file(dir / "contrails.ini", "hull\r\nturretshot01.tga\r\ncontrail05_flare.dds\r\n1\r\n500\r\n10\r\n");
    write_file(dir / "flare01.dds", round_sprite_dds(32, kDemoFlareColour));
    write_file(dir / "shockwave.dds", round_sprite_dds(32, 0x80C0FF));
    write_file(dir / "SunFlare.dds", round_sprite_dds(32, 0xFFFFE0));
    write_file(dir / "contrail05_flare.dds", round_sprite_dds(16, 0xFFFFFF));
    for (const char* smoke : {"smoke_black.dds", "smoke_white.dds", "explosion02.dds"})
        write_file(dir / smoke, round_sprite_dds(16, 0x404040));
    for (const char* fire : {"fire01.dds", "fire02.dds", "fire03.dds", "fire04.dds"})
        write_file(dir / fire, round_sprite_dds(16, 0xFF6020));
    // What the effects manager needs before it builds its buffers.
    const std::vector<uint8_t> blue = solid_rgba(8, 8, 0x4060FFFF);
    // The tunnel's three layers add up: a deep blue with brighter streaks
    // along the tunnel keeps its blue through the sum and the tone mapping.
    std::vector<uint8_t> tunnel;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float streak = 0.5f + 0.5f * std::sin(float(x) * 0.8f) * std::sin(float(x) * 0.3f + 1.0f);
            tunnel.push_back(uint8_t(8 + 24 * streak));
            tunnel.push_back(uint8_t(16 + 48 * streak));
            tunnel.push_back(uint8_t(70 + 90 * streak));
            tunnel.push_back(255);
        }
    platform::image_write_png((dir / "hspace.png").string(), 32, 32, tunnel.data());
    platform::image_write_png((dir / "bolt.png").string(), 8, 8, blue.data());
    platform::image_write_png((dir / "decay.png").string(), 8, 8, solid_rgba(8, 8, 0xFFFFFFFF).data());
    write_file(dir / "hjFlare.dds", round_sprite_dds(8, 0xFFFFFF));
    // A beam's (and the gun trail's) red light across its width: brightest
    // on its axis and gone at its edges, its alpha short of full, so that the
    // beams of the last half second, laid one over another, stay red.
    std::vector<uint8_t> beam;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const float across = 1.0f - std::fabs((float(x) + 0.5f) / 8.0f - 1.0f);
            for (uint8_t c : {uint8_t(0xFF), uint8_t(0x40), uint8_t(0x40)}) beam.push_back(c);
            beam.push_back(uint8_t(std::lround(150.0f * across * across)));
        }
    write_file(dir / "turretshot01.tga", tga_file(16, 4, beam));
    write_demo_hit_textures(dir);
}

void write_demo_hit_textures(const std::filesystem::path& dir) {
    // The shield bubble looks its colour up along u by how squarely the hit
    // faces the point: dark at the edge, bright where it struck.
    const auto shield_ramp = [](uint32_t rgb) {
        DdsSpec spec;
        spec.width = 32, spec.height = 4;
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                const float level = float(x) / float(spec.width - 1);
                for (int shift : {0, 8, 16}) spec.data.push_back(uint8_t(std::lround(float(rgb >> shift & 0xff) * level)));
                spec.data.push_back(255);
            }
        return dds_file(spec);
    };
    write_file(dir / "redshield.dds", shield_ramp(0xFF3020));
    write_file(dir / "blueshield.dds", shield_ramp(0x4080FF));
    // A hull hit: a hot cyan-white flash with pale yellow sparks (never the
    // explosions' orange), and the crackle of a lightning hit.
    write_file(dir / "explosion.dds", round_sprite_dds(16, kDemoImpactColour));
    write_file(dir / "sparks01.dds", round_sprite_dds(8, 0xFFF0A0));
    write_file(dir / "sparks02.dds", round_sprite_dds(8, 0xFFE880));
    write_file(dir / "lightning.dds", round_sprite_dds(16, 0xC0C0FF));
    // The glows of the black hole, the transporter and the jump gate; the smoke grenade's cloud.
    write_file(dir / "particle_glow3.tga", tga_file(8, 8, solid_rgba(8, 8, 0x80C0FF80)));
    write_file(dir / "particle_glow4.tga", tga_file(8, 8, solid_rgba(8, 8, 0xC080FF80)));
    platform::image_write_png((dir / "particle_1.png").string(), 8, 8, solid_rgba(8, 8, 0x80808060).data());
    // The screen effects' lights, and an offset map that moves nothing (its mid grey).
    platform::image_write_png((dir / "LightFX.png").string(), 8, 8, solid_rgba(8, 8, 0xFFFFFFFF).data());
    platform::image_write_png((dir / "LightFX2.png").string(), 8, 8, solid_rgba(8, 8, 0xFFFFFFFF).data());
    platform::image_write_png((dir / "lightning.png").string(), 8, 8, solid_rgba(8, 8, 0xC0C0FFFF).data());
    DdsSpec offsets;
    offsets.width = offsets.height = 8;
    offsets.data.assign(8 * 8 * 4, 0x80);
    write_file(dir / "TCOffset.dds", dds_file(offsets));
}

}  // namespace test_support
