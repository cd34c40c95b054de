/*
 * Writes small sets of terrain configuration files, loads them and compares the tables in
 * pte_state with the lines they came from. Most tests take the basic files, append blocks to them
 * and call load, which leaves the planet types and definitions ready for the lookups and for
 * pte2LoadSite. Two tests call write and the single loaders instead, to stop before the crater
 * profiles or to meet a missing file. The appended blocks follow the basic ones, so their indices
 * start after two types and three planets.
 */
#include <cstring>

#include "scene/terrain/pte_files.h"
#include "scene/terrain/site_load.h"
#include "shell/run_mode.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace {

using test_support::basic_terrain_files;
using test_support::terrain_files;

using PlanetFiles = TerrainTest;

TEST_F(PlanetFiles, TypesAndListsLoad) {
    load();
    ASSERT_EQ(pte_state.planet_types.size(), 2u);
    const planet_type& rocky = pte_state.planet_types[0];
    EXPECT_STREQ(rocky.name, "ROCKY");
    EXPECT_EQ(rocky.gaseous, 0);
    EXPECT_EQ(pte_state.planet_types[1].gaseous, 1);
    EXPECT_EQ(rocky.texture_count, 2);
    EXPECT_STREQ(rocky.texture_names[1], "grass");
    EXPECT_EQ(rocky.texture_values_a[1], 20);
    EXPECT_TRUE(rocky.has_water_map);
    ASSERT_EQ(rocky.climate_count, 1);
    const climate_record& c = rocky.climates[0];
    EXPECT_EQ(c.range_high, 255);
    EXPECT_EQ(c.texture_height_count, 3);
    EXPECT_EQ(c.texture_heights[2], 80);
    ASSERT_EQ(c.tree_sets.size(), 1u);
    EXPECT_EQ(c.tree_sets[0].density, 5);
    EXPECT_EQ(c.tree_sets[0].tree_type_count, 1);
    EXPECT_EQ(pte_state.weather_row_count, 3);
    EXPECT_EQ(pte_state.weather_rows[1].rain, 100);
    EXPECT_EQ(pte_state.crater_slot_count, 1);
    // Site textures start at index 128 of the table they share with the ground textures, and have
    // a count of their own.
    EXPECT_STREQ(pte_state.ground_textures[128].name, "sitepad");
    EXPECT_EQ(pte_state.site_texture_count, 1);
}

TEST_F(PlanetFiles, PlanetDefinitionsTakeTheirValuesAndDefaults) {
    terrain_files f = basic_terrain_files();
    // Three planets join the three of the basic files, at indices 3 to 5. Each leaves out or
    // distorts some line, so that the defaults and corrections show.
    f.defs.insert(f.defs.end(), {"[planet]", "name ODD", "type ROCKY", "size 18", "heightmap -terrain1",
                                 "gheightmap -world1", "planetday 0", "[mzone] A 0 0", "[mzone] B 1 0",
                                 "[scene] no_such_template 0 0 a b", "[scene] base_alpha 100 200 a b",
                                 "[endplanet]", "[planet]", "name TINY", "type moon", "size 2", "[mzone] C 0 0",
                                 "[endplanet]", "[planet]", "name NOSIZE", "type ROCKY", "[endplanet]"});
    load(f);
    ASSERT_EQ(pte_state.planet_defs.size(), 6u);
    EXPECT_EQ(pte_state.planet_defs[5].size, 4) << "no size line: never a planet of no width";
    const planet_def& terra = pte_state.planet_defs[0];
    EXPECT_EQ(terra.day_length, 1000);
    EXPECT_EQ(terra.clouds, 1);
    EXPECT_EQ(terra.size, 8);
    EXPECT_EQ(terra.type, &pte_state.planet_types[0]);
    ASSERT_EQ(terra.mzones.size(), 1u);
    // The zone points into its own planet's regions, and the pointer must still hold once the
    // later planets have been stored.
    EXPECT_EQ(terra.mzones[0].region, &terra.regions[0]);
    ASSERT_EQ(terra.mzones[0].scenes.size(), 1u);
    // The expected x is 20000 plus four zone widths of 204800, 839200 units in all.
    EXPECT_DOUBLE_EQ(terra.mzones[0].scenes[0].x, 20000.0 + 4 * 204800.0);
    EXPECT_EQ(pte_state.planet_defs[1].day_length, 1440);  // no planetday line

    const planet_def& odd = pte_state.planet_defs[3];
    EXPECT_EQ(odd.index, 3);
    // A size is cut down to a multiple of 4, so 18 becomes 16.
    EXPECT_EQ(odd.size, 16);
    // The leading minus is no part of the map's name: it is taken off and kept as
    // negate_height_map.
    EXPECT_STREQ(odd.height_map, "terrain1");
    EXPECT_EQ(odd.negate_height_map, 1);
    EXPECT_EQ(odd.has_planet_height_map, 1);
    EXPECT_STREQ(odd.planet_height_map, "world1");
    EXPECT_EQ(odd.day_length, 1440);  // a day of no length would divide by zero
    ASSERT_EQ(odd.mzones.size(), 2u);
    // Zone ids count from 0 within each planet; TINY below starts at 0 again.
    EXPECT_EQ(odd.mzones[0].id, 0);
    EXPECT_EQ(odd.mzones[1].id, 1);
    ASSERT_EQ(odd.mzones[1].scenes.size(), 1u);  // the unknown template adds nothing
    EXPECT_EQ(odd.mzones[1].scenes[0].id, 0);
    // The count runs over the planets together: ODD's scene adds one to the use in the basic
    // files.
    EXPECT_EQ(pte2FindSceneTemplate("base_alpha")->use_count, 2);

    const planet_def& tiny = pte_state.planet_defs[4];
    EXPECT_EQ(tiny.size, 4);  // never a planet without width
    EXPECT_EQ(tiny.mzones[0].id, 0);
    EXPECT_EQ(tiny.type, &pte_state.planet_types[0]);  // "MOON" matches no type: the first
}

// A size whose width in world units an int cannot hold is refused: the
// planet keeps the smallest size, and a loaded site has a real width.
TEST_F(PlanetFiles, SizesBeyondWhatTheUnitsHoldAreRefused) {
    struct Case {
        const char* line;
        int size;
        bool refused;  // with a message that names the planet
    };
    // A zone is 204800 units wide, so an int holds at most 10485 of them. 10488 is a multiple of 4
    // and too wide. 10487 is too wide as written but is cut to 10484 before the check, which gives
    // 2147123200 units and fits. A negative size is raised to 4 without a message.
    const Case cases[] = {{"size 2147483647", 4, true},
                          {"size 10488", 4, true},
                          {"size 10487", 10484, false},
                          {"size -8", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        terrain_files f = basic_terrain_files();
        f.defs.insert(f.defs.end(), {"[planet]", "name HUGE", "type ROCKY", c.line, "heightmap terrain1", "[endplanet]"});
        // The messages of the case before would otherwise be counted with this one's.
        boxes.clear();
        load(f);
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << (boxes.empty() ? "" : boxes[0]);
        if (c.refused) {
            EXPECT_NE(boxes[0].find("planet HUGE: size"), std::string::npos) << boxes[0];
        }
        const planet_def* huge = pte2FindPlanetDefNamed("HUGE");
        ASSERT_NE(huge, nullptr);
        EXPECT_EQ(huge->size, c.size);
        // The width is worked out when a site is loaded, so the product is checked here and not
        // just the stored size.
        pte2LoadSite("HUGE", 0);
        EXPECT_EQ(pte_state.planet_width, c.size * kMzoneUnits);
        EXPECT_GT(pte_state.planet_width, 0);
    }
}

TEST_F(PlanetFiles, DestroyedTypeLineAndLookups) {
    terrain_files f = basic_terrain_files();
    f.types.insert(f.types.end(), {"[planettype]", "type destroyed", "[endplanettype]"});
    f.defs.insert(f.defs.end(), {"[planet]", "name RUIN", "type destroyed", "size 4", "[endplanet]"});
    load(f);
    const planet_def& ruin = pte_state.planet_defs.back();
    EXPECT_EQ(ruin.destroyed, 1);
    // Type names are stored in capitals, whatever the file holds.
    EXPECT_STREQ(ruin.type->name, "DESTROYED");
    EXPECT_EQ(pte2FindPlanetType("gaseous giant"), &pte_state.planet_types[1]);
    EXPECT_EQ(pte2FindPlanetDef("TERRA2"), &pte_state.planet_defs[0]);  // containment: TERRA comes first
    // This lookup compares whole names without regard to case, so it reaches the second planet
    // where pte2FindPlanetDef stops at the first.
    EXPECT_EQ(pte2FindPlanetDefNamed("terra2"), &pte_state.planet_defs[1]);
    EXPECT_EQ(pte2FindPlanetDefNamed("TERR"), nullptr);
}

// Every list here is longer than its fixed table. The entries past the end must be dropped without
// spilling into the fields behind it.
TEST_F(PlanetFiles, FixedTablesHoldNoMoreThanTheirRoom) {
    terrain_files f = basic_terrain_files();
    std::vector<std::string> big = {"[planettype]", "type BIG", "[textures]"};
    for (int i = 0; i < 20; ++i) big.push_back("tex" + std::to_string(i) + " 1 2 t");
    big.push_back("[endtextures]");
    // Each of the 20 climates also carries 20 texture heights, so the inner table overflows inside
    // the outer one.
    for (int i = 0; i < 20; ++i)
        big.insert(big.end(), {"[climate]", "range 0 255", "texhgt 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
                               "[endclimate]"});
    big.push_back("[endplanettype]");
    f.types.insert(f.types.end(), big.begin(), big.end());
    f.types.push_back("[cratersystem]");
    for (int i = 0; i < 40; ++i) f.types.push_back("c" + std::to_string(i));
    f.types.push_back("[endcratersystem]");
    f.types.push_back("[weathersystem]");
    for (int i = 0; i < 20; ++i) f.types.push_back("w " + std::to_string(i * 13) + " 0 0 0 0 0 0 0 0 0 0");
    f.types.push_back("[endweathersystem]");
    // The loaders are called one by one to leave out pte2LoadCraterProfiles: no profile files are
    // written for c0 to c39, and a missing one ends the program.
    write(f);
    pte2LoadObjects();
    pte2LoadScenes();
    pte2LoadPlanetTypes();
    const planet_type& t = pte_state.planet_types[2];
    EXPECT_EQ(t.texture_count, kMaxTypeTextures);
    EXPECT_EQ(t.climate_count, kMaxClimates);
    EXPECT_EQ(t.climates[15].texture_height_count, kMaxTextureHeights);
    EXPECT_EQ(pte_state.crater_slot_count, kMaxCraterSlots);
    // The weather table grows to the rows the file holds.
    EXPECT_EQ(pte_state.weather_row_count, 23);
}

using PlanetFilesDeathTest = TerrainTest;

// EXPECT_EXIT runs the loader in a child process, so the exit ends the child and the loop goes on
// with its own state unchanged. What the child prints to stderr is matched against the pattern.
TEST_F(PlanetFilesDeathTest, EveryMissingConfigurationFileEndsTheProgramWithAnError) {
    struct Case {
        const char* missing;
        void (*load)();
    };
    // pte2LoadPlanetTypes stands here twice because it reads both the types and the definitions.
    const Case cases[] = {
        {"pteObjects.ini", pte2LoadObjects},
        {"pteScene.ini", pte2LoadScenes},
        {"ptetypes.ini", pte2LoadPlanetTypes},
        {"ptedefs.ini", pte2LoadPlanetTypes},
        {"crater1.pcr", pte2LoadCraterProfiles},
    };
    for (const Case& c : cases) {
        terrain_files f = basic_terrain_files();
        write(f);
        std::filesystem::remove(dir.path() / c.missing);
        // The file system is started again after the removal, so that it opens on the directory
        // without the file.
        fs_shutdown();
        fs_init();
        // The profiles to read are named by the crater slots, which come from the types file.
        // Without these loads there would be no slot asking for crater1.pcr.
        if (std::strcmp(c.missing, "crater1.pcr") == 0) {
            pte2LoadObjects();
            pte2LoadScenes();
            pte2LoadPlanetTypes();
        }
        // A console server prints the message and never waits on a box.
        console_device = true;
        EXPECT_EXIT(c.load(), ::testing::ExitedWithCode(kPteLoadFailedExit),
                    std::string("PTE2 Error: Cannot find file ") + c.missing)
            << c.missing;
        console_device = false;
        // The handler prints because a box recorded in the child's memory would never reach this
        // process.
        platform::set_message_box_handler([](const std::string& title, const std::string& text) {
            std::fprintf(stderr, "box %s|%s\n", title.c_str(), text.c_str());
        });
        // The bar is escaped since a plain one would mean "either side" in the pattern, and half
        // the message would then be enough.
        EXPECT_EXIT(c.load(), ::testing::ExitedWithCode(kPteLoadFailedExit),
                    std::string("box PTE2 Error\\|Cannot find file ") + c.missing)
            << c.missing;
    }
}

}  // namespace
