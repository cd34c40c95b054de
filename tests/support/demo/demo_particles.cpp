#include "tests/support/demo/demo_particles.h"

#include <cstdio>
#include <string>

#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

void write_demo_particles(const std::filesystem::path& dir) {
    const std::string magenta = tga_file(8, 8, solid_rgba(8, 8, kDemoMuzzleRgba));
    for (int n = 1; n <= 6; ++n) {
        write_file(dir / ("muzzle" + std::to_string(n) + ".tga"), magenta);
        write_file(dir / ("muzzle" + std::to_string(n) + "b.tga"), magenta);
    }
    write_file(dir / "gunshot01.tga", magenta);
    // The impact animation fades from white to dark orange over its 16 frames.
    for (int f = 0; f < 16; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.tga", f);
        const uint32_t level = uint32_t(255 - f * 12);
        write_file(dir / name, tga_file(8, 8, solid_rgba(8, 8, level << 24 | (level / 2) << 16 | 0x20FF)));
    }
    write_file(dir / "TBTRAIL.TGA", tga_file(8, 8, solid_rgba(8, 8, 0x80C0FFFF)));
    write_file(dir / "lightning.tga", tga_file(8, 8, solid_rgba(8, 8, 0xE0E0FFFF)));
    write_file(dir / "particle_smoke1.tga", tga_file(8, 8, solid_rgba(8, 8, 0x60606080)));
    write_file(dir / "particle_fire1.tga", tga_file(8, 8, solid_rgba(8, 8, 0xFF8020FF)));
    write_file(dir / "particle_snow.tga", tga_file(8, 8, solid_rgba(8, 8, 0xFFFFFFC0)));
}

}  // namespace test_support
