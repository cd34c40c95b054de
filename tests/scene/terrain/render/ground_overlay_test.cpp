// The cell clipper of the ground overlay and decals: pieces that each lie on
// one plane of the cell, lifted onto the ground; and the overlay and decals
// left undrawn while the detail grid is in use.
#include <gtest/gtest.h>

#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/draw_passes.h"
#include "scene/terrain/render/ground_overlay.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

// An axis-aligned quad in the template's corner order.
void quad(overlay_vertex out[4], float x0, float x1, float z_top, float z_bottom) {
    const float xs[4] = {x0, x1, x1, x0}, zs[4] = {z_top, z_top, z_bottom, z_bottom};
    for (int k = 0; k < 4; ++k) out[k] = {xs[k], 0.1f, zs[k], 0xFF5F5F5Fu, 0, 0, 0, 0};
}

class ClipToCell : public ::testing::Test {
protected:
    ClipToCell() {
        pte2InitState();
        for (auto& column : pte_state.cells)
            for (pte_cell& c : column) c.height = 100.0f;
    }
};

TEST_F(ClipToCell, AQuadOnOneSideOfTheDiagonalStaysOneFanOnTheGround) {
    overlay_vertex q[4];
    quad(q, 50, 150, -650, -750);
    const clipped_quad c = pte2ClipToCell(q);
    ASSERT_EQ(c.fans, 1);
    EXPECT_EQ(c.vertex_count[0], 4);
    EXPECT_EQ(c.triangles[0], 2);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.vertices[i].y, 100.05f);
}

TEST_F(ClipToCell, ADiagonalCutGivesAFanOfThreeAndOneOfOne) {
    overlay_vertex q[4];
    quad(q, 370, 420, -380, -430);  // only the high-x, high-z corner lies past the diagonal
    const clipped_quad c = pte2ClipToCell(q);
    ASSERT_EQ(c.fans, 2);
    EXPECT_EQ(c.vertex_count[0], 5);
    EXPECT_EQ(c.triangles[0], 3);
    EXPECT_EQ(c.vertex_count[1], 3);
    EXPECT_EQ(c.triangles[1], 1);
    EXPECT_EQ(c.first[1], 5);
    // The cut points lie on the diagonal.
    int on_diagonal = 0;
    for (int i = 0; i < 8; ++i) on_diagonal += std::abs(c.vertices[i].x + c.vertices[i].z) < 1e-3f ? 1 : 0;
    EXPECT_EQ(on_diagonal, 4);
}

TEST_F(ClipToCell, CellEdgesSplitTheQuadWithoutATriangleAcrossThem) {
    struct Case {
        float x0, x1, top, bottom;
        int vertices, triangles;
    } cases[] = {
        {-20, 20, -300, -340, 6, 4},   // across x = 0
        {780, 820, -300, -340, 6, 4},  // across x = 800
        {300, 340, 20, -20, 6, 4},     // across z = 0
        {-20, 20, 20, -20, 10, 8},     // across both, round the corner point
    };
    for (const Case& k : cases) {
        overlay_vertex q[4];
        quad(q, k.x0, k.x1, k.top, k.bottom);
        const clipped_quad c = pte2ClipToCell(q);
        ASSERT_EQ(c.fans, 1);
        EXPECT_EQ(c.vertex_count[0], k.vertices) << k.x0 << "," << k.top;
        EXPECT_EQ(c.triangles[0], k.triangles);
        // Each fan triangle keeps to one side of each cell edge.
        for (int t = 0; t < c.triangles[0]; ++t) {
            const overlay_vertex* v[3] = {&c.vertices[0], &c.vertices[t + 1], &c.vertices[t + 2]};
            for (float edge : {0.0f, 800.0f}) {
                bool below = false, above = false;
                for (const overlay_vertex* p : v) below |= p->x < edge - 1e-3f, above |= p->x > edge + 1e-3f;
                EXPECT_FALSE(below && above) << "triangle " << t << " across x = " << edge;
            }
        }
    }
}

TEST(GroundOverlay, WithTheDetailGridInUseNeitherOverlayNorDecalsAreDrawn) {
    TraceGfx device;
    SiteFixture site;
    terrain_render.ground_overlay = 1;
    pte2InitGroundOverlay();
    EXPECT_EQ(ground_overlay.overlay[1].s, 20.0f);
    ground_overlay.overlay_draws = 0;
    ASSERT_EQ(pte_state.detail_mode, 2);
    pte2DrawTerrain(2);
    EXPECT_EQ(ground_overlay.overlay_draws, 0);
    pte2UpdateDecals();
    EXPECT_TRUE(ground_overlay.visible.empty()) << "no part adds decals";
    // Without the detail grid the coarse terrain lays it on.
    pte_state.detail_mode = 1;
    pte2DrawTerrain(2);
    EXPECT_EQ(ground_overlay.overlay_draws, 1);
    pte_state.detail_mode = 2;
}

}  // namespace
