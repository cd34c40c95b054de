// The grass field round the viewer (its set-up, wrap, re-placing and weed
// under water) and the tree instances' billboards with a single tree type.
#include <gtest/gtest.h>

#include "scene/terrain/pte_state.h"
#include "scene/terrain/sky/vegetation.h"

namespace {

class Grass : public ::testing::Test {
protected:
    Grass() {
        pte2InitState();
        grass_layer = grass_layer_t{};
        pte2InitGrass(1000, 1000);
    }
    grass_instance& one() { return grass_layer.instances[0]; }
};

TEST_F(Grass, SetUpMakesSixteenTypesAndThreeThousandSpritesInTheField) {
    EXPECT_EQ(grass_layer.type_count, 16);
    ASSERT_EQ(grass_layer.instances.size(), 3000u);
    for (const grass_instance& g : grass_layer.instances) {
        EXPECT_GE(g.x, 0.0f);
        EXPECT_LE(g.x, 60.0f);
        EXPECT_GE(g.scale, 0.5f);
        EXPECT_LT(g.scale, 2.5f);
    }
    // Type 5's first corner is corner 1 of set 5, u and v exchanged; it stands 1 up, half a unit left.
    const grass_vertex& v = grass_layer.types[5].corners[0];
    EXPECT_EQ(v.u, pte_state.uv_table[5][0][1][1]);
    EXPECT_EQ(v.v, pte_state.uv_table[5][0][1][0]);
    EXPECT_EQ(v.side, -0.5f);
    EXPECT_EQ(v.up, 1.0f);
}

TEST_F(Grass, SpritesWrapOnlyPastThirtyUnitsFromTheViewer) {
    pte_state.cell_offset_x = 100.0f;
    for (grass_instance& g : grass_layer.instances) g.x = 100.0f, g.needs_placing = 0;
    one().x = 130.0f;
    grass_layer.instances[1].x = 130.01f;
    pte2MoveGrass();
    EXPECT_EQ(one().x, 130.0f);
    EXPECT_NEAR(grass_layer.instances[1].x, 70.01f, 1e-3f);
    EXPECT_EQ(grass_layer.instances[2].x, 100.0f);
}

TEST_F(Grass, ACellStepShiftsTheFieldAndALongerMovePlacesItAllAgain) {
    pte2MoveGrass();
    for (grass_instance& g : grass_layer.instances) g.needs_placing = 0, g.y = 7.0f;
    const float x = grass_layer.instances[10].x;
    pte_state.world_cell_x = 1;  // one cell on: each sprite 800 back, placed again only where it wrapped
    pte_state.cell_offset_x = x - 800.0f;
    pte2MoveGrass();
    EXPECT_EQ(grass_layer.instances[10].x, x - 800.0f);
    EXPECT_EQ(grass_layer.instances[10].y, 7.0f) << "not placed again";
    grass_layer.last_cell_x = 1;
    pte_state.world_cell_x = 3;  // two cells at once
    pte2MoveGrass();
    for (const grass_instance& g : grass_layer.instances) EXPECT_NE(g.y, 7.0f);
}

TEST_F(Grass, WaterCellsShowWeedOnlyFourUnitsDownAndNothingVisibleDrawsNothing) {
    pte_state.cells[0][0].texture = 0;  // a water cell, ground at height 0 (-0.2 for the sprite)
    one().x = one().z = 10.0f;
    pte2PlaceGrass(one(), 0);
    EXPECT_EQ(one().visible, 0);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) pte_state.cells[i][k].height = -10.0f;
    pte2PlaceGrass(one(), 0);
    EXPECT_EQ(one().visible, 1);
    EXPECT_GE(one().type, 12) << "weed";
    for (grass_instance& g : grass_layer.instances) g.visible = 0;
    EXPECT_EQ(pte2BuildGrassList(), 0);
    one().visible = 1;
    EXPECT_EQ(pte2BuildGrassList(), 2);
    EXPECT_EQ(grass_layer.vertices[0].up, one().scale);
    EXPECT_EQ(grass_layer.vertices[2].up, 0.0f);
    EXPECT_EQ(grass_layer.vertices[0].z, -one().z);
}

TEST(Trees, OneTreeTypeGivesEveryInstanceTheFirstBillboard) {
    pte2InitState();
    tree_type pine;
    pine.height = 2.0f;
    pte_state.tree_type_records = {pine};
    pte2InitTrees(1000, 1000);
    ASSERT_EQ(trees.instances.size(), 2536u);
    for (const tree_instance& t : trees.instances) EXPECT_EQ(t.billboard, 0);
    EXPECT_EQ(trees.billboards[0].corners[0].up, 2.0f);
    EXPECT_EQ(trees.billboards[0].corners[1].side, 1.0f);
    pte2InitFlocks();
    EXPECT_EQ(trees.flocks.size(), 256u);
    pte2ReleaseTrees();
}

}  // namespace
