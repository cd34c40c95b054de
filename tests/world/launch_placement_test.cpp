// Where the player's craft starts: beside the launch station in space, at a
// model's start waypoint, at a scripted point of a planet's grid cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/run_mode.h"
#include "tests/world/fake_model.h"
#include "world/class_db.h"
#include "world/model_tags.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/session/restart.h"
#include "world/tables/bases_table.h"
#include "tests/support/writers/class_files_writer.h"
#include "world/regions/region_lists.h"
#include "world/session/launch_sites.h"

namespace {

// Global because the player-start function captures nothing. The view points into this buffer, so
// a test changes the station by writing here.
char station_name[32];

// Gives each test a space region with one station 10000 out along x and the player's craft from
// the global ship array. The station, its class and the region belong to the fixture, so the craft
// must not keep pointing at them afterwards.
class Launch : public testing::Test {
protected:
    void SetUp() override {
        // Seams and run mode are global, so they are cleared before this fixture puts in its own.
        seams_reset();
        run_mode_reset();
        local_player = true;
        std::strcpy(station_name, "");
        seam_player_start = [] {
            player_start_view v;
            v.exists = true;
            v.launch_station = station_name;
            v.mzone_name = "B7";
            return v;
        };
        station_class.category = 26;
        station.class_record = &station_class;
        station.flags = kDynHeadSet | kDynFull;
        station.status = kStatusActive;
        // This radius sets the craft's distance: twice 100 gives the 200 that the position checks
        // add along and across.
        station.radius = 100.0f;
        station.position = vec3d(10000, 0, 0);
        space.objects = &station;
        // The craft's slot number must agree with its place in the array.
        craft = &player_ships[3];
        craft->craft_slot = 3;
        craft->region = &space;
        player_craft = craft;
    }
    // Undoes whatever lives outside the fixture. The craft comes from a global array and the
    // scripted start is a set of globals, so a value left behind would move the craft of the next
    // test.
    void TearDown() override {
        player_craft = nullptr;
        craft->region = nullptr;
        craft->speed = 0.0f;
        mzone_start_x = mzone_start_y = -1.0f;
        mzone_start_altitude = 0;
        seams_reset();
        run_mode_reset();
    }
    dynamic_class station_class;
    dynamic station;
    region space;
    player_ship* craft = nullptr;
};

// Along D (outward from the origin here), A = 2r along D and B = 2r across.
TEST_F(Launch, PicksSpreadCraftOverHeightsAndDistancesBesideTheStation) {
    const struct {
        int32_t pick;
        double up, along;
    } cases[] = {{0, 0, 0}, {5, 3750, 15000}, {20, -9000, 12000}};
    // The station lies on the x axis, so outward is +x and across is +y. Pick 5 adds 15000 outward
    // and 3750 up, which gives 10000 + 200 + 15000 = 25200 for x, 200 for y and 3750 for z.
    for (const auto& c : cases) {
        ASSERT_TRUE(restart_planet_launch(craft, &space, false, c.pick)) << c.pick;
        EXPECT_NEAR(craft->position.x, 10000 + 200 + c.along, 1e-2) << c.pick;
        EXPECT_NEAR(craft->position.y, 200, 1e-2) << c.pick;
        EXPECT_NEAR(craft->position.z, c.up, 1e-2) << c.pick;
        // A launch in space starts with some speed, whereas one from a surface waypoint starts at
        // rest, as a later test checks.
        EXPECT_EQ(craft->speed, 20.0f);
    }
    EXPECT_EQ(station.scan_progress, kScanFullyKnown) << "the launch station is fully identified";
}

TEST_F(Launch, ATryInSpaceWithoutItsStationPlacesNothing) {
    std::strcpy(station_name, "Nowhere");
    local_player = false;  // a client names its station
    craft->position = vec3d(1, 2, 3);
    // The third argument marks this call as a try. It reports false when the named station is not
    // in the region, and it must leave the craft where it was.
    EXPECT_FALSE(restart_planet_launch(craft, &space, true, 0));
    EXPECT_EQ(craft->position.x, 1.0);
}

TEST_F(Launch, AStartWaypointIsTheFirstLocallyAndSpreadElsewhere) {
    FakeModel model;
    // Three start waypoints at x 0, 1 and 2, so the x of the result tells which one was taken.
    for (int i = 0; i < 3; ++i)
        FakeModel::tag(model.root, 12, kvVector(float(i), 0, 0), kvVector(float(i), 1, 0));
    object_group g;
    g.model = reinterpret_cast<kvModel*>(model.root);
    seam_model_root = [](kvModel* m) { return reinterpret_cast<model_node*>(m); };
    // A local player who is no client gets waypoint 0 whatever the pick. Otherwise the pick is
    // reduced by the count of three: 5 leaves 2, and -4 counts by its magnitude, so 4 leaves 1. A
    // negative pick must not index before the first waypoint.
    const struct {
        bool local, client;
        int32_t pick;
        int expected;
    } cases[] = {{true, false, 5, 0}, {true, true, 5, 2}, {false, false, 5, 2}, {false, false, -4, 1}};
    for (const auto& c : cases) {
        local_player = c.local;
        mp_client = c.client;
        vec3d first, second;
        ASSERT_EQ(start_waypoint(&g, &first, &second, false, c.pick), 1);
        vec3d expected;
        // The expected point goes through the same conversion from model to world axes, so this
        // test depends only on which waypoint is chosen.
        tag_point_to_world(&expected, kvVector(float(c.expected), 0, 0), kvMatrix());
        EXPECT_NEAR(first.x, expected.x, 1e-5) << c.pick << " local " << c.local << " client " << c.client;
        EXPECT_NEAR(first.y, expected.y, 1e-5);
        EXPECT_NEAR(first.z, expected.z, 1e-5);
    }
}

TEST_F(Launch, AScriptedStartAboveWaterIsFlyingAt500Feet) {
    region surface;
    // A surface value of 1 makes the region a planet's surface, so the launch looks for the
    // terrain cell instead of a station in space.
    surface.surface = 1;
    craft->region = &surface;
    seam_terrain_planet_cells = [] { return int32_t{8}; };
    // Knows only the zone "B7", the one the fixture's player start names.
    seam_terrain_mzone = [](const char* name, int32_t* column, int32_t* row) {
        *column = 2;
        *row = 3;
        return std::strcmp(name, "B7") == 0;
    };
    seam_terrain_ground_at = [](double, double) { return -40.0f; };  // below sea level
    mzone_start_x = 1000.0f;
    mzone_start_y = 2000.0f;
    mzone_start_altitude = 500;
    craft->landed = 1;
    ASSERT_TRUE(restart_planet_launch(craft, &surface, false, 0));
    // 500 feet are 500 * 0.3048 = 152.4 metres, counted from sea level because the ground lies
    // below it. Counted from the ground at -40 the result would be 112.4.
    EXPECT_NEAR(craft->position.z, 152.4, 1e-3);
    // The craft was marked as landed before the call, so the launch itself must clear the mark to
    // let it fly.
    EXPECT_EQ(craft->landed, 0);
    EXPECT_TRUE(craft->template_bits & 0x01);
}

TEST_F(Launch, AnUnknownPlanetIsReportedAndNothingIsPlaced) {
    region surface;
    surface.surface = 1;
    surface.name = "NOWHERE";
    craft->position = vec3d(7, 8, 9);
    // No terrain functions are installed, so the planet has no grid. An ordinary launch, unlike a
    // try, still returns true here and leaves the craft's position alone.
    EXPECT_TRUE(restart_planet_launch(craft, &surface, false, 0));
    EXPECT_EQ(craft->position.x, 7.0) << "without the planet's grid nothing is dereferenced";
}

// A class whose tag 24 names the base it belongs to.
struct base_class {
    // Chains info to node and node to text inside the same object. A copy would still point into
    // the original, so these are built in place and passed on by the address of info.
    explicit base_class(const char* base) {
        text.kind = kVarString;
        // The value field wants a writable pointer although the text is a literal, so nothing may
        // write through it. A null base gives a tag without text.
        text.value.text = const_cast<char*>(base);
        node.tag = 24;
        node.value = &text;
        info.variables = &node;
    }
    class_variable text;
    class_variable_node node;
    class_info info;
};

TEST_F(Launch, TheBaseTagMatchesTheStationNameElseTheBaseName) {
    base_class alpha("Alpha Base"), earth("Earth Station"), empty(nullptr);
    // The class's base name is compared first with a, the station name, and then with b, the base
    // name; one match is enough and case does not count. A null class or a null text matches
    // nothing, not even an empty name. "EARTH STATI" has exactly 11 characters and so passes for
    // "Earth Station", while "EARTH STAT" has only 10 and is treated as a different name.
    const struct {
        const class_info* c;
        const char *a, *b;
        bool expected;
    } cases[] = {{&alpha.info, "ALPHA BASE", nullptr, true}, {&alpha.info, "ALPHA BASE", "Beta", true},
                 {&alpha.info, "Gamma", "Beta", false},
                 {&alpha.info, "x", "alpha base", true},         {nullptr, "Alpha Base", nullptr, false},
                 {&empty.info, "", nullptr, false},
                 // A dock name is kept in 11 characters: the cut name names the base.
                 {&earth.info, "x", "EARTH STATI", true},        {&earth.info, "x", "EARTH STAT", false}};
    for (const auto& c : cases) EXPECT_EQ(class_tag24_is(c.c, c.a, c.b), c.expected) << c.a;
}

// Surface launches: the base object of the region, else the terrain's
// scene with the structures of its objects.
class SurfaceLaunch : public Launch {
protected:
    // Runs the base set-up first, because that resets the seams and installs a player start which
    // this one then replaces.
    void SetUp() override {
        Launch::SetUp();
        surface.surface = 1;
        craft->region = &surface;
        craft->radius = 10.0f;
        seam_player_start = [] {
            player_start_view v;
            v.exists = true;
            v.launch_station = station_name;
            v.base_name = "Alpha Base";
            // Zone and scene are handed out as pointers to the static buffers, and set_launch_site
            // writes into the same buffers. A test can therefore read back from them which site
            // the launch chose.
            v.mzone_name = zone;
            v.scene_name = scene;
            v.set_launch_site = [](const char* m, const char* s) {
                std::snprintf(zone, sizeof zone, "%s", m);
                std::snprintf(scene, sizeof scene, "%s", s);
            };
            return v;
        };
        seam_terrain_planet_cells = [] { return int32_t{8}; };
        // Only "Landing" is a known zone, and it lies at cell (4, 4). SetUp starts with
        // "Elsewhere", so a test that needs the terrain has to choose its zone itself.
        seam_terrain_mzone = [](const char* name, int32_t* column, int32_t* row) {
            *column = *row = 4;
            return std::strcmp(name, "Landing") == 0;
        };
        seam_terrain_ground_at = [](double, double) { return ground; };
        std::strcpy(zone, "Elsewhere");
        std::strcpy(scene, "");
        launch_on_water = launch_site_on_water = 0;
    }
    // The static ground height and the global table and water flags would carry over into the next
    // test, so they are restored before the base class resets the seams.
    void TearDown() override {
        lbasesmp_table.clear();
        launch_on_water = launch_site_on_water = 0;
        ground = 30.0f;
        Launch::TearDown();
    }
    // The start point as the launch computes it from a waypoint in a frame.
    static vec3d expected_point(const vec3d& g, const vec3d& p0, const vec3d& l, float radius) {
        vec3d along;
        // The craft starts at the first waypoint, moved toward the second by its own radius. The
        // direction is normalised, so the distance between the two waypoints does not matter.
        vec3d_normalize(&along, vec3d_sub(l, p0));
        return vec3d_add(vec3d_add(g, p0), vec3d_scale(along, radius));
    }
    static inline char zone[24], scene[24];
    static inline float ground = 30.0f;
    region surface;
};

TEST_F(SurfaceLaunch, TheRegionsBaseObjectGivesItsStartWaypointAndACarrierFloats) {
    FakeModel model;
    FakeModel::tag(model.root, 12, kvVector(0, 0, 40), kvVector(0, 0, 50));
    object_group group;
    group.model = reinterpret_cast<kvModel*>(model.root);
    base_class alpha("ALPHA BASE");
    vec3d first, second;
    tag_point_to_world(&first, kvVector(0, 0, 40), kvMatrix());
    tag_point_to_world(&second, kvVector(0, 0, 50), kvMatrix());
    // The three rows differ only in the station's class. Category 24 floats: its height of 75 is
    // replaced by 0 and the water flag is set. With flag 0x8 it keeps its height like category 26
    // and counts as land.
    const struct {
        int16_t category;
        uint32_t flags;
        double z;
        uint8_t water;
    } cases[] = {{26, 0, 75.0, 0}, {24, 0, 0.0, 1}, {24, 0x8, 75.0, 0}};
    for (const auto& c : cases) {
        // The launch sets these marks, so they are cleared on each pass; otherwise the water row
        // would make the land row after it fail.
        launch_on_water = 0;
        craft->template_bits = 0;
        station_class.category = c.category;
        station_class.flags = c.flags;
        // The class carries "ALPHA BASE" while the player start names "Alpha Base", and this match
        // makes the station the region's base.
        station.class_node = &alpha.info;
        station.group = &group;
        station.position = vec3d(1000, 2000, 75);
        surface.objects = &station;
        ASSERT_TRUE(restart_planet_launch(craft, &surface, false, 0));
        const vec3d at = expected_point(vec3d(1000, 2000, c.z), first, second, craft->radius);
        EXPECT_NEAR(craft->position.x, at.x, 1e-3) << c.category;
        EXPECT_NEAR(craft->position.y, at.y, 1e-3);
        EXPECT_NEAR(craft->position.z, at.z, 1e-3);
        EXPECT_EQ(launch_on_water, c.water);
        EXPECT_EQ(craft->template_bits & 0x01, c.water) << "on the water the craft is not landed";
    }
    // The station belongs to the fixture and outlives the class and the group of this test, so it
    // must let go of them first.
    station.class_node = nullptr;
    station.group = nullptr;
}

TEST_F(SurfaceLaunch, AHostileBaseIsPassedOverForTheTerrain) {
    base_class alpha("ALPHA BASE");
    station.class_node = &alpha.info;
    alliance_node grudge;
    // Makes the player's craft the other party of the station's alliance entry. Together with the
    // grudge below, this turns the base whose name matches into a hostile one.
    refer(&station, grudge.other, craft);
    grudge.grudge = 1;
    station.alliances = &grudge;
    surface.objects = &station;
    std::strcpy(zone, "Landing");
    // With H = 819200 and 8 cells across, a cell is 2 * 819200 / 8 = 204800 wide. The centre of
    // cell 4 is 4.5 * 204800 - 819200 = 102400 from the middle, and the craft stands its radius of
    // 10 further along x.
    ASSERT_TRUE(restart_planet_launch(craft, &surface, false, 0));
    // The cell (4, 4) of an 8-cell planet: its centre lies at (-102400, 102400).
    EXPECT_NEAR(craft->position.x, -102400 + 10, 1e-3);
    EXPECT_NEAR(craft->position.y, 102400, 1e-3);
    // The class and the grudge are locals, so the station drops both before they go out of scope.
    station.class_node = nullptr;
    station.alliances = nullptr;
}

// Two structure classes of a site: a hall of the base "Alpha Base" and a
// building of no base.
void load_site_classes() {
    using test_support::class_var;
    // HALL and NOBASE stand at places 1 and 2, the numbers that the classes below carry. Entry 0
    // only fills the first place.
    std::vector<test_support::objdef_entry> defs(3);
    defs[0].model_file = "NONE.3D";
    defs[1].model_file = "HALL.3D";
    defs[2].model_file = "NOBASE.3D";
    const std::string objdefs = test_support::objdefs_bytes(defs, 0);
    // The object definitions are loaded before the classes, and the tests free the two in the
    // opposite order.
    objdefs_load_buffer(reinterpret_cast<const uint8_t*>(objdefs.data()), objdefs.size(), "objdefs.dat");
    const std::vector<test_support::class_entry> classes = {
        {"HALL", 1, 1, {}, {{24, class_var::string("Alpha Base")}}},
        {"NOBASE", 2, 2, {}, {}},
    };
    const std::string objclass = test_support::objclass_bytes(classes);
    class_load_buffer(reinterpret_cast<const uint8_t*>(objclass.data()), objclass.size(), "objclass.dat");
}

// The scene of the cell and its structures, through fakes of the terrain and
// of the instance files.
struct scene_fixture {
    // Static because the seam functions capture nothing. They read the lists when called, so a
    // test may fill them before or after install.
    static inline std::vector<std::string> objects;
    // Pairs an instance file's name with the structures in it. A scene object "alpha" has its
    // structures in "alpha.3dg".
    static inline std::vector<std::pair<std::string, std::vector<model_instance_place>>> files;
    static void install() {
        // Answers only to this exact zone and scene, so a launch that asks for any other site
        // finds no scene. The origin of 839200 on both axes leads to the point (819200 - 839200,
        // 839200 - 819200) = (-20000, 20000).
        seam_terrain_scene = [](const char* m, const char* s, double* x, double* z,
                                void (*each)(void*, const char*), void* ctx) {
            if (std::strcmp(m, "Landing") != 0 || std::strcmp(s, "base_alpha") != 0) return false;
            *x = 839200.0;
            *z = 839200.0;
            for (const std::string& o : objects) each(ctx, o.c_str());
            return true;
        };
        seam_model_instances = [](const char* name, void (*each)(void*, const model_instance_place&), void* ctx) {
            // Reports whether any structure was handed over, so an unknown file and an empty one
            // both give false.
            bool any = false;
            for (const auto& f : files)
                if (f.first == name)
                    for (const model_instance_place& p : f.second) {
                        each(ctx, p);
                        any = true;
                    }
            return any;
        };
    }
};

TEST_F(SurfaceLaunch, TheBaseRecordNamesTheCellSceneAndSiteModelWhoseBaseStructureIsTaken) {
    // Both records belong to the same base, and the names differ only in case. The current zone
    // "Landing" must select the second one, which supplies the scene and the site model.
    lbasesmp_table = {{"ALPHA BASE", "TERRAZ", "", "", "North", "x", "other.3dg"},
                      {"alpha base", "TERRAZ", "", "", "Landing", "base_alpha", "alpha.3dg"}};
    std::strcpy(zone, "Landing");
    // Two scene objects: "alpha" is the site model with a hut (not of the
    // base) and the base's hall; "tower" has a structure of its own.
    FakeModel hall_model;
    FakeModel::tag(hall_model.root, 12, kvVector(0, 0, 40), kvVector(0, 0, 50));
    // Static because the captureless function below returns its address. Every structure gets this
    // same group, so they all share one start waypoint and differ only in class and place.
    static object_group hall;
    hall.model = reinterpret_cast<kvModel*>(hall_model.root);
    seam_group_find_or_load = [](const char*) { return &hall; };
    placement at;
    at.origin = vec3d(300, 400, 0);
    // The tower comes first, but the site model named in the record is the one to search. In it
    // the hut precedes the hall, so the first structure is not simply taken.
    scene_fixture::objects = {"tower", "alpha"};
    scene_fixture::files = {{"alpha.3dg", {{"NOBASE.3D", at}, {"HALL.3D", at}}}, {"tower.3dg", {{"NOBASE.3D", at}}}};
    scene_fixture::install();
    load_site_classes();
    ground = -5.0f;  // the scene stands below sea level
    ASSERT_TRUE(restart_planet_launch(craft, &surface, false, 0));
    EXPECT_STREQ(zone, "Landing");
    // The scene name was empty before the launch, so this text can only have come through
    // set_launch_site.
    EXPECT_STREQ(scene, "base_alpha");
    vec3d first, second;
    tag_point_to_world(&first, kvVector(0, 0, 40), kvMatrix());
    tag_point_to_world(&second, kvVector(0, 0, 50), kvMatrix());
    // G = (H - z, x - H, 0) with H = 819200; the waypoint in the hall's frame.
    const vec3d at_point = expected_point(vec3d(-20000, 20000, 0), vec3d_add(first, at.origin),
                                          vec3d_add(second, at.origin), craft->radius);
    EXPECT_NEAR(craft->position.x, at_point.x, 1e-3);
    EXPECT_NEAR(craft->position.y, at_point.y, 1e-3);
    // The ground is at -5, but the launch point is raised to the water's surface at 0, and the
    // water flags below must agree with that.
    EXPECT_NEAR(craft->position.z, at_point.z, 1e-3);
    EXPECT_EQ(launch_on_water, 1);
    EXPECT_EQ(launch_site_on_water, 1) << "a site waypoint on the water";
    EXPECT_EQ(craft->speed, 0.0f);
    // The loaded classes and definitions are global, so the test frees them for those that follow.
    class_free();
    objdefs_free();
}

TEST_F(SurfaceLaunch, WithoutTheBaseStructureTheLastSceneObjectWithStructuresSpreadsPlayersByPick) {
    std::strcpy(zone, "Landing");
    std::strcpy(scene, "BASE_ALPHA");  // the base record is missing: the names stay
    FakeModel hall_model;
    FakeModel::tag(hall_model.root, 12, kvVector(0, 0, 40), kvVector(0, 0, 50));
    static object_group hall;
    hall.model = reinterpret_cast<kvModel*>(hall_model.root);
    seam_group_find_or_load = [](const char*) { return &hall; };
    placement a, b, c;
    a.origin = vec3d(100, 0, 0);
    b.origin = vec3d(0, 200, 0);
    c.origin = vec3d(0, 0, 300);
    seam_terrain_scene = nullptr;
    scene_fixture::objects = {"alpha", "tower"};
    // The tower is the last object that has structures, so its list is used and not alpha's.
    // "UNKNOWN.3D" has no class and drops out, which leaves the hall at b and the other building
    // at c.
    scene_fixture::files = {{"alpha.3dg", {{"HALL.3D", a}}}, {"tower.3dg", {{"UNKNOWN.3D", a}, {"HALL.3D", b}, {"NOBASE.3D", c}}}};
    scene_fixture::install();
    // Replaces the scene function just installed, since that one accepts only small letters. The
    // capitals must arrive unchanged, because no base record rewrites the names.
    seam_terrain_scene = [](const char* m, const char* s, double* x, double* z, void (*each)(void*, const char*),
                            void* ctx) {
        if (std::strcmp(m, "Landing") != 0 || std::strcmp(s, "BASE_ALPHA") != 0) return false;
        *x = *z = 839200.0;
        for (const std::string& o : scene_fixture::objects) each(ctx, o.c_str());
        return true;
    };
    load_site_classes();
    local_player = false;  // a server or client spreads by pick: 3 mod 2 takes the second
    // Of the two structures that remain, 3 mod 2 = 1 means the one at c, 300 above the scene's
    // origin.
    ASSERT_TRUE(restart_planet_launch(craft, &surface, false, 3));
    vec3d first, second;
    tag_point_to_world(&first, kvVector(0, 0, 40), kvMatrix());
    tag_point_to_world(&second, kvVector(0, 0, 50), kvMatrix());
    // The ground is at its usual 30 here, so the scene keeps that height and the site does not
    // count as water.
    const vec3d at_point = expected_point(vec3d(-20000, 20000, 30), vec3d_add(first, c.origin),
                                          vec3d_add(second, c.origin), craft->radius);
    EXPECT_NEAR(craft->position.x, at_point.x, 1e-3);
    EXPECT_NEAR(craft->position.y, at_point.y, 1e-3);
    EXPECT_NEAR(craft->position.z, at_point.z, 1e-3);
    EXPECT_EQ(launch_site_on_water, 0);
    class_free();
    objdefs_free();
}

}  // namespace
