#include "tests/support/writers/terrain_writers.h"

#include <algorithm>
#include <cmath>

#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string site_height_map(const std::function<uint8_t(int, int)>& height) {
    std::string bytes(1024 * 1024, '\0');
    for (int z = 0; z < 1024; ++z)
        for (int x = 0; x < 1024; ++x) bytes[static_cast<size_t>(z * 1024 + x)] = static_cast<char>(height(x, z));
    return bytes;
}

std::string planet_height_map(const std::function<uint8_t(int, int)>& height) {
    std::string bytes(512 * 256, '\0');
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 512; ++x) bytes[static_cast<size_t>(z * 512 + x)] = static_cast<char>(height(x, z));
    return bytes;
}

std::string crater_profile(const std::function<uint8_t(int, int)>& height,
                           const std::function<uint8_t(int, int)>& ground_class) {
    std::string bytes(128 * 256, '\0');
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            bytes[static_cast<size_t>(r * 256 + c)] = static_cast<char>(height(r, c));
            bytes[static_cast<size_t>(r * 256 + 128 + c)] = static_cast<char>(ground_class(r, c));
        }
    return bytes;
}

uint8_t basic_site_height(int x, int z) { return static_cast<uint8_t>(100 + ((x * 3 + z * 5) & 63)); }

terrain_files basic_terrain_files() {
    terrain_files f;
    f.types = {
        "; terrain types",
        "[sitetextures]", "128 sitepad", "[endsitetextures]",
        "[weathersystem]",
        "clear 0 0 0 0 0 0 0 0 0 0 0",
        "rain 128 0 40 20 20 20 100 0 0 0 0",
        "storm 255 0 80 60 60 60 200 50 0 0 0",
        "[endweathersystem]",
        "[cratersystem]", "crater1", "[endcratersystem]",
        "[treelist]", "pine pine_b 1 1.0 2.0", "[endtreelist]",
        "[planettype]",
        "type rocky",
        "watermap water1 water2",
        "transitionmask trans1",
        "[textures]", "sand 10 0 a", "grass 20 0 b", "[endtextures]",
        "[climate]", "name temperate", "range 0 255", "scale 1.0", "water 0", "tint 100 110 120",
        "texhgt 0 40 80", "weather 100 140",
        "[treeset]", "texture 1 2", "density 5", "trees pine", "[endtreeset]",
        "[endclimate]",
        "[endplanettype]",
        "[planettype]", "type GASEOUS", "[endplanettype]",
    };
    f.defs = {
        "[planet]",
        "name TERRA", "type ROCKY", "size 8", "tintcolor 200 180 160", "waterlevel 0",
        "heightmap terrain1", "planetday 1000",
        "[region] 0 0 7 7 human fleet none",
        "[mzone] LANDING 4 4",
        "[scene] base_alpha 20000 20000 human fleet",
        "[endplanet]",
        "[planet]", "name TERRA2", "type ROCKY", "size 4", "heightmap terrain1", "[endplanet]",
        "[planet]", "name JOVE", "type GASEOUS", "size 4", "[endplanet]",
    };
    f.objects = {"[object]", "name hut", "id 3", "extents -10 -10 10 10", "name tower", "[endobject]"};
    f.scenes = {
        "[scene]", "name base_alpha", "dname Alpha Base", "start 0 0 0 10 0 0",
        "object hut 0 5 0 0 0 0", "object tower 1600 0 800 0 0 0 1 130",
        "texture 1 1 130 1",
        "[endscene]",
    };
    f.raw["terrain1.pte"] = site_height_map(basic_site_height);
    for (const char* name : {"sand", "grass"}) {
        f.raw[std::string(name) + "_ht.raw"] = std::string(1024, '\x10');
        f.raw[std::string(name) + "_fm.raw"] = std::string(1024, '\x20');
    }
    std::string transition(128 * 128, '\0');
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) transition[static_cast<size_t>(r * 128 + c)] = static_cast<char>(basic_transition_weight(c % 32, r % 32));
    f.raw["trans.raw"] = transition;
    f.raw["transcoast.raw"] = transition;
    f.raw["coastheight.ref"] = std::string(65536, '\0');
    std::string bands(512 * 256, '\0');
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 512; ++c) bands[static_cast<size_t>(r * 512 + c)] = static_cast<char>(96 + (r * 7 % 64));
    f.raw["gasmap.ref"] = bands;
    // The star catalogue: right ascension hhmmss.s, declination ddmmss,
    // visual magnitude; the last two are 3.9 (shown) and 4.0 (too faint).
    f.raw["yale65.txt"] = crlf_lines({"64509.0 -164258 -1.46", "52242.0 455953 0.08", "143915.0 -605002 -0.01",
                                      "51432.0 -81205 0.12", "73918.0 51339 0.34", "194846.0 85206 0.77",
                                      "163000.0 -262600 3.90", "120000.0 100000 4.00"});
    // A bowl 60 deep at its middle, rock (class 1) inside.
    f.raw["crater1.pcr"] = crater_profile(
        [](int r, int c) {
            const int d = (r - 64) * (r - 64) + (c - 64) * (c - 64);
            return static_cast<uint8_t>(d < 64 * 64 ? 68 + d * 60 / (64 * 64) : 128);
        },
        [](int r, int c) { return static_cast<uint8_t>((r - 64) * (r - 64) + (c - 64) * (c - 64) < 400 ? 1 : 0); });
    return f;
}

uint8_t basic_transition_weight(int column, int) { return static_cast<uint8_t>(255 - column * 255 / 31); }

std::map<std::string, std::string> basic_terrain_textures() {
    std::map<std::string, std::string> files;
    // 256 x 256 plain 32-bit pictures: a hue with a checker grain and a slow wave.
    const auto ground = [](uint32_t rgb) {
        DdsSpec d;
        d.width = d.height = 256;
        d.data.resize(256 * 256 * 4);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int grain = ((x / 8 + y / 8) % 2) * 24 + (x * 13 + y * 7) % 17;
                uint8_t* p = &d.data[static_cast<size_t>((y * 256 + x) * 4)];
                p[0] = static_cast<uint8_t>(std::max(0, int(rgb & 255) - grain));
                p[1] = static_cast<uint8_t>(std::max(0, int(rgb >> 8 & 255) - grain));
                p[2] = static_cast<uint8_t>(std::max(0, int(rgb >> 16 & 255) - grain));
                p[3] = 255;
            }
        return dds_file(d);
    };
    files["sand.dds"] = ground(0xC8B070);
    files["grass.dds"] = ground(0x50A040);
    files["rock1.dds"] = ground(0x808078);
    files["rock2.dds"] = ground(0x686058);
    files["mud1.dds"] = ground(0x705838);
    files["stone.dds"] = ground(0xA09890);
    const auto picture = [](int size, auto&& texel) {
        std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint32_t c = texel(x, y);
                uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
                p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
                p[3] = static_cast<uint8_t>(c >> 24);
            }
        return tga_file(size, size, rgba);
    };
    // The transition mask atlas: alpha falls across each 32-texel tile.
    files["trans1.tga"] = picture(128, [](int x, int y) {
        return static_cast<uint32_t>(basic_transition_weight(x % 32, y % 32)) << 24 | 0xFFFFFFu;
    });
    files["water1.tga"] = picture(64, [](int x, int y) { return 0xFF204880u + static_cast<uint32_t>((x + y) % 16); });
    files["water2.tga"] = picture(64, [](int, int) { return 0xFF305890u; });
    files["detail.tga"] = picture(64, [](int x, int y) { return 0xFF000000u | 0x010101u * static_cast<uint32_t>(112 + (x * 5 + y * 3) % 32); });
    files["mask1.tga"] = picture(32, [](int, int) { return 0xFFFFFFFFu; });
    files["waterrefract.tga"] = picture(64, [](int x, int y) { return 0xFF000000u | 0x010101u * static_cast<uint32_t>((x ^ y) * 4 % 256); });
    // The grass sprites' picture: blades two texels wide, each of its own
    // length and greener toward its root, clear between them.
    files["grass01.tga"] = picture(64, [](int x, int y) {
        const bool blade = x % 4 < 2 && y >= 8 + (x * 37) % 40;
        return blade ? 0xFF200010u | static_cast<uint32_t>(0x50 + y) << 8 : 0u;
    });
    files["skyplane.tga"] = picture(64, [](int x, int y) { return 0x80FFFFFFu - 0x010101u * static_cast<uint32_t>((x + y) % 32); });
    return files;
}

uint8_t demo_site_height(int x, int z) {
    // Players land 140 units behind site cell (128, 128), facing +z, on a
    // shelf two height classes over the water (rows 125 to 128 of columns
    // 125 to 131: flat under the craft and away from the water's edge, so
    // the craft sits level). One cell ahead the shelf falls to a shore one
    // class up, and beyond it the lake fills the ring out to 6 cells round
    // that cell: from so near the brow the slope and the lake lie in view,
    // a band of water under the horizon.
    if (x >= 125 && x <= 131 && z >= 125 && z <= 129) return z <= 128 ? 102 : 101;
    if (std::hypot(x - 128.0, z - 128.0) <= 6.0) return 96;
    const double h = 104.0 + 4.0 * std::sin(x * 0.21) + 3.0 * std::cos(z * 0.17);
    return static_cast<uint8_t>(std::lround(h));
}

namespace {

// Daylight 0 at midnight (column 128) to 1 at noon (column 384).
double daylight(int column) { return 0.5 - 0.5 * std::cos((column - 128) * 3.14159265358979 / 256.0); }

uint32_t mix(uint32_t night, uint32_t day, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = night >> shift & 255, b = day >> shift & 255;
        out |= static_cast<uint32_t>(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

}  // namespace

// Half the fog's brightness: fair weather doubles it (0xA0B4C8 at noon).
uint32_t demo_fog_colour(int column) { return mix(0x080C10, 0x505A64, daylight(column)); }
uint32_t demo_sky_colour(int column) { return mix(0x040810, 0x4080E0, daylight(column)); }

terrain_files demo_terrain_files() {
    terrain_files f = basic_terrain_files();
    for (std::string& line : f.defs)
        if (line == "waterlevel 0") line = "waterlevel 100";
    // After the water map: the sky's colour table and a cloud map, so that
    // the cloud layer shows over the site.
    const auto water = std::find(f.types.begin(), f.types.end(), "watermap water1 water2");
    f.types.insert(water + 1, {"fogtable daysky", "cloudmap cloudsRGB 500 1.0 1.0"});
    // The land stands 0 to 11 height classes over the water: grass to class
    // 8, stone above it (and at 0, which passes no height). A class over a
    // height takes that height's texture, and texture 0 is the water bed,
    // which the land pass leaves undrawn: the first height, 255, is never
    // passed.
    for (std::string& line : f.types)
        if (line == "texhgt 0 40 80") line = "texhgt 255 0 8";
    const auto grass = std::find(f.types.begin(), f.types.end(), "grass 20 0 b");
    f.types.insert(grass + 1, "stone 30 0 c");
    f.raw["stone_ht.raw"] = std::string(1024, '\x10');
    f.raw["stone_fm.raw"] = std::string(1024, '\x20');
    f.raw["terrain1.pte"] = site_height_map(demo_site_height);
    std::string table;
    for (int c = 0; c < 512; ++c)
        for (uint32_t rgb : {demo_fog_colour(c), demo_sky_colour(c)}) {
            table += static_cast<char>(rgb >> 16 & 255);
            table += static_cast<char>(rgb >> 8 & 255);
            table += static_cast<char>(rgb & 255);
            table += '\0';
        }
    f.raw["daysky.raw"] = table;
    return f;
}

void write_terrain_files(const std::filesystem::path& dir, const terrain_files& files) {
    write_file(dir / "ptetypes.ini", crlf_lines(files.types));
    write_file(dir / "ptedefs.ini", crlf_lines(files.defs));
    write_file(dir / "pteObjects.ini", crlf_lines(files.objects));
    write_file(dir / "pteScene.ini", crlf_lines(files.scenes));
    for (const auto& [name, bytes] : files.raw) write_file(dir / name, bytes);
}

}  // namespace test_support
