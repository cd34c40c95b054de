/*
 * Loads a small TERRA site with an added crowded scene and checks how scenes go from text to the
 * ground: templates are looked up by name, objects near a point are listed as placements, and a
 * scene's textures and pads are stamped into the cells. The tests share the global pte_state,
 * filled by SetUp, which loads the files before the site that needs them. Each query for objects
 * fills the placement list from the start again, so results must be read before the next one.
 */
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace {

using test_support::basic_terrain_files;
using test_support::terrain_files;

// base_alpha stands 20000 into MZONE (4, 4) of TERRA; its hut at the scene's
// origin, its tower 1600 east and 800 north.
constexpr double kScene = 4 * 204800 + 20000;
// Cells are 800 wide, so the scene's cell in its tile is 20000 / 800 = 25 on both axes, and the
// tower, two cells along x and one along z, stands in cell (27, 26).
constexpr double kTowerX = kScene + 1600, kTowerZ = kScene + 800;

// Adds a scene of 300 huts at one spot, enough to fill the placement list. It stands 40000 from
// base_alpha on both axes, so the queries round base_alpha do not meet it.
class Scenes : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        terrain_files f = basic_terrain_files();
        std::vector<std::string> crowd = {"[scene]", "name crowd"};
        for (int i = 0; i < 300; ++i) crowd.push_back("object hut 10 0 10 0 0 0");
        crowd.push_back("[endscene]");
        f.scenes.insert(f.scenes.end(), crowd.begin(), crowd.end());
        // The place in the list is a fixed line number in the basic definitions: if lines are
        // added before it there, 11 has to move too, or the scene lands under another entry.
        f.defs.insert(f.defs.begin() + 11, "[scene] crowd 60000 60000 a b");  // after base_alpha
        load(f);
        pte2LoadSite("TERRA", 1);
    }
    // Returned as a string so that the checks compare the text of the name.
    std::string placed(int i) { return pte_state.placements[i].name; }
};

TEST_F(Scenes, TemplatesAndLookups) {
    ASSERT_EQ(pte_state.object_types.size(), 2u);
    EXPECT_EQ(pte_state.object_types[0].id, 3);
    EXPECT_EQ(pte_state.object_types[1].extents[2], 40.0f);
    // An unknown object type falls back to the first one, unlike the lookups of scene objects and
    // scenes below, which give null.
    EXPECT_EQ(pte2FindObjectType("nothing"), &pte_state.object_types[0]);

    scene_template* base = pte2FindSceneTemplate("base_alpha");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->id, 0);
    EXPECT_EQ(base->not_a_base, 0);
    EXPECT_STREQ(base->display_name, " Alpha Base");
    EXPECT_EQ(base->x_max, 400.0);
    ASSERT_EQ(pte2SceneObjectCount(base), 2);
    const scene_object* tower = pte2SceneObjectAt(base, 1);
    EXPECT_STREQ(tower->object_type->name, "tower");
    EXPECT_EQ(tower->ground_flag, 1);
    EXPECT_EQ(tower->ground_texture, 130);
    EXPECT_EQ(pte2SceneObjectAt(base, 2), nullptr);
    // base_alpha has id 0 and the crowd comes after it, so the next free id is 2.
    EXPECT_EQ(pte2NextTemplateId(), 2);
    scene_template* added = pte2AddSceneTemplate("extra");
    EXPECT_EQ(added->x_min, -100.0);
    EXPECT_EQ(added->not_a_base, 1);

    mzone_record* landing = pte2FindMzoneById(&pte_state.planet_defs[0], 0);
    ASSERT_NE(landing, nullptr);
    EXPECT_STREQ(landing->name, "LANDING");
    EXPECT_EQ(pte2SceneCount(landing), 2);
    EXPECT_EQ(pte2FindScene(landing, 0)->templ, base);
    EXPECT_EQ(pte2FindScene(landing, 5), nullptr);
    EXPECT_EQ(pte2SceneCount(nullptr), 0);
}

TEST_F(Scenes, PlacementsCarryTheirPositionsAnglesIdsAndHeights) {
    // The fourth argument is half the square's side: the query reaches 19200 each way from the
    // scene's origin and the result is the number of placements.
    ASSERT_EQ(pte2PlaceObjects(0, kScene, kScene, 19200, 0), 2);
    const object_placement& hut = pte_state.placements[0];
    EXPECT_EQ(placed(0), "hut");
    EXPECT_EQ(hut.x, kScene);
    EXPECT_EQ(hut.angle_a, 10.0f);  // the scene's fourth start value
    EXPECT_EQ(hut.id, 0);
    EXPECT_EQ(hut.region, &pte_state.planet_defs[0].regions[0]);
    EXPECT_FLOAT_EQ(static_cast<float>(hut.height), pte2GroundHeightAtWorld(kScene, kScene) + 5.0f);
    EXPECT_EQ(pte_state.placements[1].id, 1);
    EXPECT_EQ(pte_state.placements[1].z, kTowerZ);
    // The link runs both ways: the template's object keeps the index of its placement.
    EXPECT_EQ(pte2FindSceneTemplate("base_alpha")->objects[1].placement_index, 1);
}

TEST_F(Scenes, TheQuerySquareIsOpenBelowAndClosedAbove) {
    // The square runs from kScene to kScene + 2000 in x. The hut at kScene is left out and the
    // tower at kScene + 1600 is in; moved 2000 lower, the square ends on the hut and takes it, but
    // not the tower.
    ASSERT_EQ(pte2PlaceObjects(0, kScene + 1000, kScene, 1000, 0), 1);  // the hut lies on the low x edge
    EXPECT_EQ(placed(0), "tower");
    ASSERT_EQ(pte2PlaceObjects(0, kScene - 1000, kScene, 1000, 0), 1);  // on the high x edge
    EXPECT_EQ(placed(0), "hut");
    // The square lies inside the scene's rectangle but holds none of its corners.
    EXPECT_EQ(pte2PlaceObjects(0, kScene, kScene, 100, 0), -1);
    EXPECT_EQ(pte2PlaceObjects(7, kScene, kScene, 19200, 0), -1);  // no such planet
}

TEST_F(Scenes, AsceneWithoutAnIdPlacesNothingAndTheListStopsAtItsRoom) {
    // Only base_alpha's entry loses its id. The crowd keeps its own, so the second query still
    // finds it and returns the list's full size, not 300 or a failure.
    pte_state.planet_defs[0].mzones[0].scenes[0].id = -1;
    EXPECT_EQ(pte2PlaceObjects(0, kScene, kScene, 1000, 0), -1);
    EXPECT_EQ(pte2PlaceObjects(0, 4 * 204800 + 60000, 4 * 204800 + 60000, 1000, 0), kMaxPlacements);
}

TEST_F(Scenes, StampingPaintsTexturesAndFlattensPads) {
    // Cells of the tile: the scene's own is (25, 25); its pad entry (1, 1) is (26, 24).
    const pte_cell& pad = pte_state.cells[26][24];
    // The stamping was done by the site load in SetUp; the test only reads the cells.
    EXPECT_EQ(pad.texture, 130);
    EXPECT_EQ(pad.variation, 20);
    EXPECT_EQ(pad.flat, 1);
    // The whole block of 4 by 4 cells takes one height, the pad's, so the ground under the scene
    // is level.
    for (int i = 25; i <= 28; ++i)
        for (int j = 23; j <= 26; ++j) EXPECT_EQ(pte_state.cells[i][j].height, pad.height) << i << "," << j;
    // The mask and the map are indexed z first, 24 * 256 + 26, the reverse of cells[26][24], for
    // the same cell.
    EXPECT_EQ(pte_state.land_mask[24 * 256 + 26], 0xFFFFFFFFu);
    EXPECT_EQ(pte_state.terrain_map[24 * 256 + 26], 0xFF000000u);  // a site texture without a map colour
    // The tower's cell takes its ground texture.
    EXPECT_EQ(pte_state.cells[27][26].texture, 130);
    (void)kTowerX;
}

}  // namespace
