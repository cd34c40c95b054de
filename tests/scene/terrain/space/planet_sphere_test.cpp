// The planet spheres and their texture cache: the points and triangles of
// each detail level, the rows' seam, the ring, the four-slot cache with its
// eviction, and the fatal end when neither of a planet's textures loads.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/gfx/gfx_con.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/model/mesh.h"
#include "scene/terrain/space/planet_draw.h"
#include "scene/terrain/space/planet_sphere.h"
#include "world/fixed_point.h"
#include "world/regions/region.h"
#include "tests/support/scratch_dir.h"
#include "world/dynamic.h"

namespace {

// The sine table must be filled before a mesh is built from it, here and in the tests below. The
// counts for the sphere leave out the ring, which is stored in the same mesh.
TEST(PlanetMesh, EveryDetailLevelHasItsPointsAndTriangles) {
    sin_table_init();
    const struct {
        int lod, points, triangles;
    } cases[] = {{0, 3255, 6400}, {1, 2095, 4096}, {4, 835, 1600}, {7, 421, 784}};
    for (const auto& c : cases) {
        kvMesh mesh;
        planet_mesh_fill(mesh, c.lod);
        EXPECT_EQ(planet_mesh_sphere_points(mesh), c.points) << "LOD " << c.lod;
        EXPECT_EQ(planet_mesh_sphere_triangles(mesh), c.triangles) << "LOD " << c.lod;
        EXPECT_EQ(mesh.name, "planet_mesh:LOD " + std::to_string(c.lod));
        // The ring: 192 triangles of the last material over the 192 ring points.
        int ring = 0;
        for (const kvFace& f : mesh.faces) {
            if (f.material != kPlanetRingMaterial) continue;
            ++ring;
            // Ring points follow the sphere's in the vertex array, so an index below the sphere's
            // count would tie the ring to the planet's surface.
            for (uint16_t v : f.vertex) EXPECT_GE(v, c.points);
        }
        EXPECT_EQ(ring, 2 * kPlanetRingSegments);
        EXPECT_EQ(mesh.materials.size(), 9u);
    }
}

// Three checks work together: each corner lies on the radius of 1,000,000 within half a percent,
// each point is used by some triangle, and the summed area is close to 4 pi r squared. Holes would
// lower the area and overlaps raise it.
TEST(PlanetMesh, TrianglesCoverTheSphereOnceWithEveryPointOnIt) {
    sin_table_init();
    kvMesh mesh;
    planet_mesh_fill(mesh, 5);
    const int points = planet_mesh_sphere_points(mesh);
    std::set<int> used;
    double area = 0;
    for (const kvFace& f : mesh.faces) {
        // The ring has a material of its own and would spoil both the area and the set of used
        // points.
        if (f.material != 0) continue;
        kvVector p[3];
        for (int k = 0; k < 3; ++k) {
            used.insert(f.vertex[k]);
            const float* q = &mesh.positions[size_t(f.vertex[k]) * 3];
            p[k] = kvVector(q[0], q[1], q[2]);
            EXPECT_NEAR(p[k].Length(), 1e6, 5e3);  // the table sines
        }
        // Half the length of the cross product of two edges is the triangle's area.
        area += p[1].Sub(p[0]).Cross(p[2].Sub(p[0])).Length() / 2;
    }
    EXPECT_EQ(int(used.size()), points) << "no point left out";
    // A fine polyhedron's area is a little under the sphere's.
    const double sphere = 4 * 3.14159265 * 1e12;
    EXPECT_GT(area, 0.95 * sphere);
    EXPECT_LT(area, sphere);
    // Every texture coordinate lies inside the image.
    for (float t : mesh.texcoords) {
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 1.0f);
    }
}

// rows[i] is the index of row i's first point, so its last is one before rows[i + 1]. That last
// point repeats the first one's position but has u at 0.999 instead of 0; sharing a single point
// would run the texture backwards across the closing segment. Rows at the poles are checked apart.
TEST(PlanetMesh, EachRowEndsWhereItStartsWithTheSeamCoordinate) {
    sin_table_init();
    std::vector<int> rows;
    const auto points = planet_sphere_points(0, &rows);
    const int n = planet_band_count(0);
    for (int i = 1; i < n; ++i) {
        const auto& first = points[size_t(rows[size_t(i)])];
        const auto& last = points[size_t(rows[size_t(i + 1)] - 1)];
        EXPECT_NEAR(first.x, last.x, 1.0f) << "row " << i;
        EXPECT_NEAR(first.z, last.z, 1.0f) << "row " << i;
        EXPECT_EQ(first.y, last.y);
        EXPECT_EQ(first.u, 0.0f);
        EXPECT_FLOAT_EQ(last.u, 0.999f);
    }
    // The poles: the top's copies at +1,000,000 first, the bottom's last.
    EXPECT_EQ(points.front().y, 1e6f);
    EXPECT_EQ(points.back().y, -1e6f);
}

// Radii are given in hundredths of the planet's own radius: 160 becomes 1,600,000. The inner
// circle's points come first, and the outer circle's start at kPlanetRingSegments.
TEST(PlanetMesh, RingCirclesLieInTheEquatorAtTheirRadii) {
    sin_table_init();
    float positions[kPlanetRingVertices * 3] = {};
    planet_ring_build(positions, 3, 160, 250, 0);
    EXPECT_EQ(planet_ring_inner, 160);
    EXPECT_EQ(planet_ring_outer, 250);
    for (int q = 0; q < kPlanetRingSegments; ++q) {
        EXPECT_NEAR(planet_ring_points[q].Length(), 1.6e6f, 8e3f);  // table sines
        EXPECT_NEAR(planet_ring_points[kPlanetRingSegments + q].Length(), 2.5e6f, 1.25e4f);
        EXPECT_EQ(positions[q * 3 + 1], 0.0f);
        EXPECT_FLOAT_EQ(positions[(kPlanetRingSegments + q) * 3], planet_ring_points[kPlanetRingSegments + q].x);
    }
}

// A full turn is 2^32, so a quarter is 1073741824. The last argument counts down through the
// minute: 60000 is its start and 30000 half-way. Minutes past the period wrap, so minute 5 of 4
// equals minute 1. The tolerance of 20 takes in the scale's small excess.
TEST(PlanetTurn, ThePlanetTurnsOncePerRotationPeriodSmoothlyBetweenMinutes) {
    // Four-minute day: a quarter turn each minute, an eighth half-way through
    // one (the scale 71582.7890625 is a hair above 2^32 / 60000).
    EXPECT_EQ(planet_day_angle(4, 0, 60000), 0u);
    EXPECT_NEAR(double(planet_day_angle(4, 1, 60000)), 1073741824.0, 20.0);
    EXPECT_NEAR(double(planet_day_angle(4, 0, 30000)), 536870912.0, 20.0);
    EXPECT_NEAR(double(planet_day_angle(4, 5, 60000)), 1073741824.0, 20.0) << "minute 5 of a 4-minute day";
    EXPECT_EQ(planet_day_angle(0, 7, 1000), 0u) << "no period: no turn, no division by zero";
}

// The console device that "loads" the textures a test names.
class TextureGfx : public GfxCon {
public:
    TextureGfx() { g_gfx = this; }
    // Bitmaps are freed while this device is still installed, and none are left for the next test
    // to find. The global is cleared only if it still points here.
    ~TextureGfx() override {
        bitmap_free_all();
        if (g_gfx == this) g_gfx = nullptr;
    }
    std::set<std::string> files;
    int loads = 0;
    bool Is3D() override { return true; }
    int LoadTexture(const char* file, int, unsigned, int, int) override {
        ++loads;
        // The running count makes each handle different and positive: with five files the first
        // load returns 6 and the next 7. A name not in the set returns -1, the sign of a failed
        // load.
        return files.count(file) ? int(files.size()) + loads : -1;
    }
};

region_entry entry_named(const char* first, const char* second) {
    region_entry e;
    e.label = first;
    e.label2 = second;
    return e;
}

// A newly loaded texture takes slot 0 and the older ones move one slot along. After A to E the
// slots hold E, D, C and B, and A has dropped off the end.
TEST(PlanetTextures, AFifthTexturePushesTheOldestOutOfTheCache) {
    TextureGfx gfx;
    gfx.files = {"A.dds", "B.dds", "C.dds", "D.dds", "E.dds"};
    planet_texture_cache_reset();
    const region_entry a = entry_named("A", ""), b = entry_named("B", ""), c = entry_named("C", ""),
                       d = entry_named("D", ""), e = entry_named("E", "");
    for (const region_entry* p : {&a, &b, &c, &d, &e}) {
        planet_load_textures(*p);
        // The cache knows an owner by the entry's address, and the test records it for slot 0
        // itself so that it moves along at the next load.
        planet_texture_owners[0] = p;
    }
    EXPECT_EQ(planet_texture_owners[0], &e);
    EXPECT_EQ(planet_texture_owners[3], &b);
    for (int i = 0; i < kPlanetTextureSlots; ++i) {
        EXPECT_NE(planet_texture_owners[i], &a) << "slot " << i;
        ASSERT_NE(planet_texture_bitmaps[i], nullptr);
    }
    EXPECT_EQ(planet_texture_bitmaps[0]->name, "E.dds");
    EXPECT_EQ(planet_texture_bitmaps[3]->name, "B.dds");
    // A reset forgets the owners; the bitmaps stay for the next look-up.
    planet_texture_cache_reset();
    EXPECT_EQ(planet_texture_owners[0], nullptr);
    EXPECT_NE(planet_texture_bitmaps[0], nullptr);
    // A freed bitmap leaves its slot empty.
    bitmap_free(planet_texture_bitmaps[1]);
    EXPECT_EQ(planet_texture_bitmaps[1], nullptr);
}

// Names get .dds added before loading. Lost.dds isn't in the device's set, so its load returns -1
// and the second label is tried.
TEST(PlanetTextures, TheSecondNameServesWhenTheFirstIsMissing) {
    TextureGfx gfx;
    gfx.files = {"Fallback.dds"};
    planet_load_textures(entry_named("Lost", "Fallback"));
    ASSERT_NE(planet_texture_bitmaps[0], nullptr);
    EXPECT_EQ(planet_texture_bitmaps[0]->name, "Fallback.dds");
}

TEST(PlanetTexturesDeath, NeitherTextureEndsTheGameWithBothNames) {
    // In this style the child process runs the test again from its start instead of going on from
    // a fork. The statement's directory and device are made in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test_support::ScratchDir dir;  // the fatal-error log goes there
            TextureGfx gfx;
            planet_load_textures(entry_named("Nowhere", "Neither"));
        },
        ::testing::ExitedWithCode(1), "Error opening Nowhere/Neither");
}

// An entry is found at class_index minus first_entry, and counts only if its static_object is this
// very body. Class 31 less 30 is entry 1, while 32 gives 2, which equals the entry count and is
// out of range.
TEST(PlanetEntry, OnlyTheBodyBoundToItsEntryStandsForIt) {
    region r;
    region_entry entries[2];
    r.entries = entries;
    r.entry_count = 2;
    r.first_entry = 30;
    // Only the head is allocated; the cast pointer serves for its address alone.
    dynamic* body = reinterpret_cast<dynamic*>(new object_head);
    object_head& head = *reinterpret_cast<object_head*>(body);
    head.region = &r;
    head.class_index = 31;
    EXPECT_EQ(planet_entry_of(&head), nullptr) << "not bound";
    entries[1].static_object = body;
    EXPECT_EQ(planet_entry_of(&head), &entries[1]);
    head.class_index = 32;
    EXPECT_EQ(planet_entry_of(&head), nullptr) << "outside the table";
    placement camera;
    // A body without an entry has no ring to measure, which the depth of -1 reports.
    EXPECT_EQ(planet_ring_near_depth(&head, false, camera), -1.0f);
    // Deleted through the type it was allocated as, not through the cast pointer.
    delete &head;
}

}  // namespace
