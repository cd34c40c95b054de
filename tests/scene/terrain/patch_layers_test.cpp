/*
 * Builds the texture layers of one ground patch from the textures of its cell and the eight cells
 * round it. Each test sets up neighbours in pte_state.cells, calls pte2BuildPatchLayers for cell
 * (10, 10) and reads the result. The result comes back in two places: the patch_layers filled in
 * by the call, and flags and heights written into the cells themselves, so a build changes the
 * grid the next one reads.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scene/terrain/patch_layers.h"
#include "scene/terrain/pte_state.h"

namespace {

// A grid of texture 2 with the given neighbours of cell (10, 10) changed.
class PatchLayers : public ::testing::Test {
protected:
    void SetUp() override {
        pte2InitState();
        water_type.has_water_map = 1;
        pte_state.current_type = &water_type;
        for (auto& column : pte_state.cells)
            for (pte_cell& c : column) {
                c.texture = 2;
                c.height = 500;
            }
    }
    // current_type points at a member of the fixture, so it must be cleared before the fixture
    // goes.
    void TearDown() override { pte_state.current_type = nullptr; }
    void set(int dx, int dz, uint8_t texture) { pte_state.cells[10 + dx][10 + dz].texture = texture; }
    patch_layers build() {
        patch_layers p;
        pte2BuildPatchLayers(10, 10, p);
        return p;
    }
    planet_type water_type;
};

TEST_F(PatchLayers, TransitionTilesFollowTheMatchingNeighbours) {
    struct Case {
        std::vector<std::pair<int, int>> higher;
        int tile, rotation;
    };
    const Case cases[] = {
        {{{0, -1}}, 1, 2},
        {{{-1, 0}}, 1, 3},
        {{{1, 1}}, 5, 2},
        {{{-1, -1}, {1, 1}}, 16, 0},
        {{{0, -1}, {0, 1}}, 13, 2},
        {{{0, -1}, {-1, 0}}, 3, 3},
        {{{0, -1}, {-1, 0}, {1, 0}}, 14, 1},
        {{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}, 15, 0},
        {{{0, -1}, {-1, 1}, {1, 1}}, 11, 0},
    };
    for (const Case& c : cases) {
        // The neighbours set for one case would still count in the next, so the grid goes back to
        // texture 2 first.
        SetUp();
        for (auto [dx, dz] : c.higher) set(dx, dz, 5);
        const patch_layers p = build();
        ASSERT_EQ(p.layer_count, 1);
        EXPECT_EQ(p.layer_texture[0], 5);
        EXPECT_EQ(p.layer_tile[0], c.tile) << c.higher.size();
        EXPECT_EQ(p.layer_rotation[0], c.rotation) << c.higher.size();
    }
}

TEST_F(PatchLayers, LayersAreTheLowestFiveHigherTexturesAndNoneOverSiteTextures) {
    // Seven of these lie above the cell's own 2. The lowest five, 3 to 7, become layers in rising
    // order; 8 and 9 find no room, and 1 is too low.
    const uint8_t textures[8] = {9, 3, 8, 4, 7, 5, 6, 1};
    int n = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            if (dx || dz) set(dx, dz, textures[n++]);
    patch_layers p = build();
    ASSERT_EQ(p.layer_count, kMaxPatchLayers);
    EXPECT_EQ(std::vector<int>(p.layer_texture, p.layer_texture + 5), (std::vector<int>{3, 4, 5, 6, 7}));

    set(0, 0, 130);
    // With 130 in the middle the neighbours are all lower, so none of them lies over it.
    p = build();
    EXPECT_EQ(p.layer_count, 0);
}

TEST_F(PatchLayers, SiteTextureLayersUseTheWholeTexture) {
    set(0, -1, 130);
    const patch_layers p = build();
    ASSERT_EQ(p.layer_count, 1);
    EXPECT_EQ(p.layer_uv_set[0], 20);
    EXPECT_EQ(pte_state.cells[10][10].site_layer, 1);
}

TEST_F(PatchLayers, WaterAgainstLandTakesTheEdgeTileAndDropsItsCorners) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) set(dx, dz, 0);
    set(0, -1, 2);
    const patch_layers p = build();
    EXPECT_EQ(p.base_texture, 64);
    EXPECT_EQ(p.base_tile, 1);
    EXPECT_EQ(p.base_rotation, 2);
    EXPECT_EQ(pte_state.cells[10][10].water_edge, 1);
    // The build itself lowers the four corners of cell (10, 10) from 500 to 0; the corner at (9,
    // 10) belongs to the next cell and keeps its height.
    for (auto [x, z] : {std::pair{10, 10}, {11, 10}, {10, 11}, {11, 11}}) EXPECT_EQ(pte_state.cells[x][z].height, 0);
    EXPECT_EQ(pte_state.cells[9][10].height, 500);
    ASSERT_EQ(p.layer_count, 1);  // the land above the water is still a layer
    EXPECT_EQ(p.layer_texture[0], 2);
}

}  // namespace
