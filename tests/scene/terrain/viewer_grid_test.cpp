/*
 * Drives the terrain's viewer and its 256 by 256 ring of cells through the pte2 calls and reads
 * the outcome from the shared pte_state. Placing the viewer sets its tile, cell and site indices
 * and rebuilds the strips of cells that came into view, counted in cells_built. The tests take
 * that counter before and after a step, and compare paged cells with a full rebuild.
 */
#include "scene/terrain/cell_grid.h"
#include "scene/terrain/site_load.h"
#include "scene/terrain/viewer.h"
#include "tests/scene/terrain/terrain_fixture.h"

namespace {

using test_support::basic_site_height;

// The middle of a world eight tiles wide, 819200, is where tile 4 begins, so offsets from here are
// also offsets into that tile.
constexpr double kCentre = 8 * 204800 / 2;

class ViewerGrid : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        load();
        pte2LoadSite("TERRA", 1);
    }
};

TEST_F(ViewerGrid, ShortMovesShiftTheViewerAndLongOnesRecentre) {
    // 19199.9 is just short of 24 cells of 800 units, so the origin stays and the viewer is in
    // cell 23. At 19200 the origin moves to the viewer and the step is zero.
    pte2SetViewer(kCentre + 19199.9, 10, kCentre);
    EXPECT_NEAR(pte_state.viewer_step[0], 19199.9f, 0.01f);
    EXPECT_NEAR(pte_state.viewer_x, 19199.9f, 0.01f);
    EXPECT_EQ(pte_state.viewer_cell_x, 23);

    const double far = pte_state.origin_x + 19200;
    pte2SetViewer(far, 10, kCentre);
    EXPECT_EQ(pte_state.viewer_step[0], 0.0f);
    EXPECT_EQ(pte_state.origin_x, far);

    // A re-centre stores the plain ground, as a move does, and puts a viewer
    // below it half a unit above it; one above it stays where it is.
    const float ground = basic_site_height(0, 0) * 50.0f;
    pte2SetViewer(kCentre, 10, kCentre);
    EXPECT_FLOAT_EQ(pte_state.viewer_y, ground + 0.5f);
    EXPECT_FLOAT_EQ(pte_state.ground_height, ground);
    pte2SetViewer(kCentre + 40000, 9000, kCentre);  // above the highest ground
    EXPECT_EQ(pte_state.viewer_step[0], 0.0f) << "re-centred";
    EXPECT_FLOAT_EQ(pte_state.viewer_y, 9000.0f);
    EXPECT_LT(pte_state.ground_height, 9000.0f - 800.0f);
    pte2MoveViewer(0, 0, 0);
    EXPECT_FLOAT_EQ(pte_state.viewer_y, 9000.0f);
}

TEST_F(ViewerGrid, TilesWrapAtThePlanetsEdge) {
    pte2SetViewer(8 * 204800 - 1, 10, kCentre);
    EXPECT_EQ(pte_state.tile_x, 7);
    pte2MoveViewer(2, 0, 0);
    EXPECT_EQ(pte_state.tile_x, 0);
    EXPECT_NEAR(pte_state.viewer_x, 1.0f, 0.1f);
    pte2MoveViewer(-2, 0, 0);
    EXPECT_EQ(pte_state.tile_x, 7);

    // The middle of cell 10 in tile 5. Its world cell is 5 * 256 + 10 = 1290, and its site index
    // 266 is 1290 modulo 512.
    pte2SetViewer(5 * 204800 + 10 * 800 + 400, 10, kCentre);
    EXPECT_EQ(pte_state.tile_x, 5);
    EXPECT_EQ(pte_state.viewer_cell_x, 10);
    EXPECT_EQ(pte_state.site_x, 266);
    EXPECT_EQ(pte_state.world_cell_x, 5 * 256 + 10);
}

TEST_F(ViewerGrid, StepsRebuildOnlyTheCellsThatCameIntoView) {
    long before = pte_state.cells_built;
    pte2SetViewer(kCentre + 800, 10, kCentre);
    EXPECT_EQ(pte_state.cells_built - before, 256);
    before = pte_state.cells_built;
    // Two cells along x and one along z make three strips of 256; the cells where the strips cross
    // count twice.
    pte2SetViewer(kCentre + 800 + 1600, 10, kCentre - 800);
    EXPECT_EQ(pte_state.cells_built - before, 3 * 256);
    before = pte_state.cells_built;
    pte2SetViewer(kCentre + 2400 + 100, 10, kCentre - 800 + 100);  // the same cell
    EXPECT_EQ(pte_state.cells_built - before, 0);

    // 200 cells one way are 56 the other way round the ring.
    before = pte_state.cells_built;
    pte2UpdateGrid(pte_state.grid_last_a + 200, pte_state.grid_last_b, pte_state.site_x + 200, pte_state.site_z);
    EXPECT_EQ(pte_state.cells_built - before, 56 * 256);
}

TEST_F(ViewerGrid, PagedCellsEqualAFullRebuild) {
    const double path[][2] = {{2400, 0}, {2400, 1600}, {-4000, 800}, {-4000, -12000}, {9000, -12000}};
    for (const auto& step : path) pte2SetViewer(kCentre + step[0], 10, kCentre + step[1]);
    static float paged[256][256];
    static uint8_t paged_texture[256][256];
    for (int x = 0; x < 256; ++x)
        for (int z = 0; z < 256; ++z) {
            paged[x][z] = pte_state.cells[x][z].height;
            paged_texture[x][z] = pte_state.cells[x][z].texture;
        }
    // The paged cells are copied first because the rebuild overwrites them. The count of 65536,
    // the whole grid, proves that the comparison is with freshly built cells.
    pte_state.rebuild_request = 1;
    const long before = pte_state.cells_built;
    pte2UpdateGround();
    EXPECT_EQ(pte_state.cells_built - before, 65536);
    int differing = 0;
    for (int x = 0; x < 256; ++x)
        for (int z = 0; z < 256; ++z)
            if (paged[x][z] != pte_state.cells[x][z].height || paged_texture[x][z] != pte_state.cells[x][z].texture)
                ++differing;
    EXPECT_EQ(differing, 0);
    // The viewer's own cell holds the site byte under it.
    EXPECT_FLOAT_EQ(pte2CellHeight(pte_state.viewer_cell_x, pte_state.viewer_cell_z),
                    basic_site_height(pte_state.site_x, pte_state.site_z) * 50.0f);
}

TEST_F(ViewerGrid, GroundHeightInterpolatesOverTheCellsTriangles) {
    const float h00 = pte2CellHeight(0, 0), h10 = pte2CellHeight(1, 0);
    const float h01 = pte2CellHeight(0, 1), h11 = pte2CellHeight(1, 1);
    EXPECT_FLOAT_EQ(pte2GroundHeight(0, 0), h00);
    EXPECT_FLOAT_EQ(pte2GroundHeight(400, 0), (h00 + h10) / 2);
    EXPECT_FLOAT_EQ(pte2GroundHeight(0, 400), (h00 + h01) / 2);
    EXPECT_FLOAT_EQ(pte2GroundHeight(400, 400), (h00 + h11) / 2);  // on the dividing diagonal
    // Three quarters along x and one quarter along z lies in the triangle of h00, h10 and h11, so
    // h01 has no part in it. With heights 0, 8 and 16 the result is 8 - 2 + 2 = 8.
    EXPECT_FLOAT_EQ(pte2GroundHeight(600, 200), h10 + (h00 - h10) * 0.25f + (h11 - h10) * 0.25f);
    // Cell indices wrap both ways.
    EXPECT_EQ(pte2CellHeight(-1, 300), pte2CellHeight(255, 44));
    EXPECT_FLOAT_EQ(pte2GroundHeightAtWorld(kCentre + 400, kCentre), (h00 + h10) / 2);
}

TEST(TerrainClamp, ClampsOrWrapsOnce) {
    struct Case {
        int value;
        bool clamp;
        int expected;
    };
    // Without clamping, the value shifts by 255, the distance between the bounds, so 300 becomes
    // 45; a cell index wraps by 256 and would give 44.
    const Case cases[] = {{300, false, 45}, {-5, false, 250}, {300, true, 255}, {-5, true, 0}, {7, false, 7}};
    for (const Case& c : cases) {
        int v = c.value;
        pte2Clamp(0, 255, &v, c.clamp);
        EXPECT_EQ(v, c.expected) << c.value;
    }
}

}  // namespace
