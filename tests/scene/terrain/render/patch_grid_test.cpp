// The patch grid round the viewer: its size from the view radius, when it is
// rebuilt, its vertices, and the batches it is regrouped into within the
// fixed buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/gfx/kv_debug_log.h"
#include "scene/terrain/render/patch_grid.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

// The device is declared before the site because members are destroyed in reverse: the site's
// destructor stops the renderer, and the console device has to be there still when it does.
struct PatchGrid : ::testing::Test {
    TraceGfx gfx;
    SiteFixture site;
    void SetUp() override {
        // The viewer is put in place before the renderer starts and follows the site. Nothing here
        // calls pte2UpdateTerrain: a test sets its radius and asks for the grid, or fills the
        // patches by hand.
        site.place_camera(-5000, 3000, 60, 20);
        pte2StartRenderer();
        pte2FollowSite();
    }
    // Vertices lie row by row with grid_cols to a row, so the index holds only for the grid as
    // last built; another view radius changes the stride.
    const ground_vertex& grid_vertex(int row, int column) {
        return terrain_render.buffer_vertices[static_cast<size_t>(row * terrain_render.grid_cols + column)];
    }
};

TEST_F(PatchGrid, TheViewRadiusIsKeptWithinItsRangeAndSizesTheGrid) {
    // A radius is held to 0 to 25 and the side is twice the stored radius plus 3: 40 is stored as
    // 25 and gives 2 * 25 + 3 = 53 vertices a side, hence 52 * 52 = 2704 patches, while -3 becomes
    // 0 and still leaves a grid of 3.
    struct Case {
        int radius, stored, side;
    } cases[] = {{40, 25, 53}, {-3, 0, 3}, {12, 12, 27}};
    for (const Case& c : cases) {
        pte_state.view_radius = c.radius;
        // The viewer stays where it is between the cases, so the new radius needs a request to
        // take effect.
        pte_state.rebuild_request = 1;
        pte2UpdateTerrain(false);
        EXPECT_EQ(pte_state.view_radius, c.stored) << c.radius;
        EXPECT_EQ(terrain_render.grid_rows, c.side) << c.radius;
        EXPECT_EQ(terrain_render.grid_cols, c.side) << c.radius;
        EXPECT_EQ(terrain_render.patch_count, (c.side - 1) * (c.side - 1)) << c.radius;
    }
}

TEST_F(PatchGrid, TheSettingsNameTheRadiusAndAnUnknownOneKeepsIt) {
    // The second argument is the radius in force. It differs from each named setting's result, so
    // a name that was not recognised would show; only ULTRA hands it back.
    EXPECT_EQ(pte2ViewRadiusFromSetting("MAX", 12), 25);
    EXPECT_EQ(pte2ViewRadiusFromSetting("HIGH", 12), 24);
    EXPECT_EQ(pte2ViewRadiusFromSetting("MEDIUM", 12), 20);
    EXPECT_EQ(pte2ViewRadiusFromSetting("LOW", 12), 16);
    EXPECT_EQ(pte2ViewRadiusFromSetting("MIN", 20), 12);
    EXPECT_EQ(pte2ViewRadiusFromSetting("ULTRA", 20), 20);
}

TEST_F(PatchGrid, TheBorderFadesOutAndTheGridFollowsTheViewersCell) {
    pte_state.view_radius = 3;
    pte_state.rebuild_request = 1;
    pte2UpdateTerrain(false);
    // Radius 3 gives 9 vertices a side. The side is odd, so side / 2 = 4 is a true middle row and
    // column.
    const int side = terrain_render.grid_cols;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            // The outermost ring of vertices has alpha 0 and all inside it 255, so the fade is
            // spread over the border patches alone.
            const bool border = r == 0 || c == 0 || r == side - 1 || c == side - 1;
            EXPECT_EQ(grid_vertex(r, c).colour >> 24, border ? 0u : 255u) << r << "," << c;
        }
    // The viewer's cell corner is the grid's middle vertex, at the origin.
    const ground_vertex& middle = grid_vertex(side / 2, side / 2);
    EXPECT_EQ(middle.x, 0.0f);
    EXPECT_EQ(middle.z, 0.0f);
    EXPECT_EQ(middle.y, pte_state.cells[pte_state.grid_origin_x][pte_state.grid_origin_z].height);
    // The stored normal is a unit vector in the order (z, x, y): its up part is the third float.
    EXPECT_NEAR(middle.normal[0] * middle.normal[0] + middle.normal[1] * middle.normal[1] +
                    middle.normal[2] * middle.normal[2], 1.0f, 1e-4f);
    EXPECT_GT(middle.normal[2], 0.0f);

    // Staying in the cell rebuilds nothing; a request does.
    const long rebuilds = terrain_render.rebuilds;
    pte2MoveViewer(1.0f, 0.0f, 1.0f);
    // A step of one unit may cross a cell's edge, depending on where the camera stands. The check
    // is made only if the viewer is still in the built cell; otherwise the requested update below
    // takes in the move, and the count still rises by one.
    if (pte_state.viewer_cell_x == terrain_render.built_cell_x && pte_state.viewer_cell_z == terrain_render.built_cell_z) {
        pte2UpdateTerrain(false);
        EXPECT_EQ(terrain_render.rebuilds, rebuilds);
    }
    pte_state.rebuild_request = 1;
    pte2UpdateTerrain(false);
    EXPECT_EQ(terrain_render.rebuilds, rebuilds + 1);
    EXPECT_EQ(pte_state.rebuild_request, 0);
    EXPECT_EQ(terrain_render.terrain_rebuilt, 1);
    // Moving a cell over rebuilds on its own.
    pte2MoveViewer(800.0f, 0.0f, 0.0f);
    pte2UpdateTerrain(false);
    EXPECT_EQ(terrain_render.rebuilds, rebuilds + 2);
}

TEST_F(PatchGrid, AGroundCellBelowZeroIsRaisedInTheCellGridItself) {
    pte_state.view_radius = 2;
    pte_state.rebuild_request = 1;
    pte2UpdateTerrain(false);
    // This is a reference into the cell grid, taken after the first build has settled the grid's
    // origin, so the last check reads what the update wrote there.
    pte_cell& cell = pte_state.cells[pte_state.grid_origin_x][pte_state.grid_origin_z];
    cell.height = -40.0f;
    cell.texture = 2;
    pte_state.rebuild_pending = 1;  // a rebuild of the patches, not of the cells
    pte2UpdateTerrain(false);
    EXPECT_EQ(cell.height, 0.0f);
}

// Patches set by hand: bases 5, 64, 3, 5 and layers in scattered order.
void hand_made_patches() {
    // Three by three vertices make two by two patches. The first corner v = i + i / 2 skips the
    // last vertex of a row, which starts no patch: patches 0 to 3 begin at vertices 0, 1, 3 and 4.
    terrain_render_state& t = terrain_render;
    t.grid_rows = t.grid_cols = 3;
    t.vertex_count = 9;
    t.patch_count = 4;
    const uint8_t bases[4] = {5, 64, 3, 5};
    const uint8_t layers[4][2] = {{9, 4}, {7, 0}, {4, 0}, {0, 0}};
    const uint8_t counts[4] = {2, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        terrain_patch& p = t.patches[static_cast<size_t>(i)];
        p = terrain_patch{};
        p.visible = 1;
        const int v = i + i / 2;
        p.corner[2] = v, p.corner[3] = v + 3, p.corner[1] = v + 4, p.corner[0] = v + 1;
        p.texture[0] = bases[i];
        p.layer_count = counts[i];
        for (int s = 0; s < counts[i]; ++s) p.texture[s + 1] = layers[i][s];
    }
}

TEST_F(PatchGrid, BatchesComeInFirstSeenAndAscendingOrderAndSpecialQuadsAddTheirOwnVertices) {
    // Patches 0 and 3 share base 5, so its batch has two quads, or 4 triangles. Layer 4 is on
    // patches 0 and 2 and likewise gets 4. The bases keep the order the patches show them in (5,
    // 64, 3), while the layers 9, 4, 7, 4 come out sorted as 4, 7, 9.
    hand_made_patches();
    pte2BuildBatches();
    const terrain_render_state& t = terrain_render;
    ASSERT_EQ(t.texture_batch_count, 3);
    EXPECT_EQ(t.texture_batches[0].texture, 5);
    EXPECT_EQ(t.texture_batches[1].texture, 64);
    EXPECT_EQ(t.texture_batches[2].texture, 3);
    EXPECT_EQ(t.texture_batches[0].preset, 3);
    EXPECT_EQ(t.texture_batches[1].preset, 10);
    EXPECT_EQ(t.texture_batches[0].triangle_count, 4);
    ASSERT_EQ(t.transition_batch_count, 3);
    EXPECT_EQ(t.transition_batches[0].texture, 4);
    EXPECT_EQ(t.transition_batches[1].texture, 7);
    EXPECT_EQ(t.transition_batches[2].texture, 9);
    EXPECT_EQ(t.transition_batches[0].triangle_count, 4);
    EXPECT_EQ(t.transition_batches[2].preset, 5);
    // 9 grid vertices, 4 of the texture-64 quad, 4 for each of the 4 layer quads.
    EXPECT_EQ(t.vertices_written, 9 + 4 + 16);
    // The texture-3 batch indexes grid vertices only; the 64 one its own four.
    const terrain_batch& own = t.texture_batches[1];
    // A quad is two triangles, so six indices. The grid's vertices hold places 0 to 8, and an
    // index of 9 or more points at a vertex added for the quad.
    for (int k = 0; k < 6; ++k) EXPECT_GE(t.buffer_indices[static_cast<size_t>(own.first_index + k)], 9);
    const terrain_batch& shared = t.texture_batches[2];
    for (int k = 0; k < 6; ++k) EXPECT_LT(t.buffer_indices[static_cast<size_t>(shared.first_index + k)], 9);
}

TEST_F(PatchGrid, ASiteBeyondTheFixedBuffersIsClippedWithALogLineNeverWrittenPast) {
    // The sink is a lambda without captures, so it can reach only a static list; the clear below
    // drops lines left by an earlier run of the test.
    static std::vector<std::string> log;
    log.clear();
    g_kv_debug_log.SetSink([](const char* text) { log.push_back(text); });
    terrain_render_state& t = terrain_render;
    t.grid_rows = t.grid_cols = 53;
    t.vertex_count = 53 * 53;
    t.patch_count = 52 * 52;
    for (int i = 0; i < t.patch_count; ++i) {
        // Five layers on each of 2704 patches ask for 13520 quads of four vertices, 54080 on top
        // of the grid's 2809. The 40 bases overrun the batch table as well: 32 are kept and 8 are
        // counted as clipped.
        terrain_patch& p = t.patches[static_cast<size_t>(i)];
        p = terrain_patch{};
        p.visible = 1;
        const int v = i + i / 52;
        p.corner[2] = v, p.corner[3] = v + 53, p.corner[1] = v + 54, p.corner[0] = v + 1;
        p.texture[0] = static_cast<uint8_t>(i % 40);  // more than 32 bases
        p.layer_count = 5;
        for (int s = 1; s <= 5; ++s) p.texture[s] = static_cast<uint8_t>(64 + s);
    }
    pte2BuildBatches();
    // The sink is taken off before the checks, since a failing ASSERT leaves the test at once and
    // would keep it installed for later tests.
    g_kv_debug_log.SetSink(nullptr);
    EXPECT_LE(t.vertices_written, kBufferVertices);
    EXPECT_LE(t.indices_written, kBufferIndices);
    EXPECT_EQ(t.texture_batch_count, kMaxBatches);
    EXPECT_GT(t.clipped_quads, 0);
    EXPECT_EQ(t.clipped_batches, 8);
    // No index may name a vertex that was clipped away, so each is held against the vertices
    // really written and not against the buffer's size.
    for (int k = 0; k < t.indices_written; ++k) ASSERT_LT(t.buffer_indices[static_cast<size_t>(k)], t.vertices_written);
    // However many quads and batches are left out, one build logs a single line.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("left out"), std::string::npos);
}

TEST_F(PatchGrid, AGasGiantBuildsNoPatchesAndUploadsNothing) {
    // The renderer is stopped before the other site is loaded, then started and made to follow it,
    // in the same order as SetUp.
    pte2StopRenderer();
    pte2LoadSite("JOVE", 1);
    pte2StartRenderer();
    pte2FollowSite();
    terrain_render.patch_count = 0;
    const long rebuilds = terrain_render.rebuilds;
    pte_state.rebuild_request = 1;
    // Locking a texture on the console device resizes this buffer, so it stays empty only if no
    // texture was locked.
    gfx.pixels.clear();
    pte2UpdateTerrain(true);
    EXPECT_EQ(terrain_render.rebuilds, rebuilds);
    EXPECT_EQ(terrain_render.patch_count, 0);
    EXPECT_TRUE(gfx.pixels.empty()) << "no window upload";
    // The request is used up even though nothing was built, so it does not linger into later
    // updates.
    EXPECT_EQ(pte_state.rebuild_request, 0);
}

}  // namespace
