// The water layer: its pattern's cell values and its quad; without a 3D
// device neither creation nor drawing touches the device.
#include <gtest/gtest.h>

#include "scene/terrain/pte_state.h"
#include "scene/terrain/sky/water_layer.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

// The first tile is a remainder that keeps the sign of the world cell, with z negated: 100 is 4
// past a multiple of 48 and gives 4, while -100 gives -4. A remainder rounded down would turn the
// negative cells positive and fail. The second tile is the viewer's cell modulo 8 times 800, with
// x negated instead: 12 gives -3200 and 15 gives 5600.
TEST(WaterLayer, TileValuesKeepTheSignOfTheCell) {
    pte2InitState();
    struct Case {
        int world_x, world_z, cell_x, cell_z;
        float tile[2], tile2[2];
    } cases[] = {
        {100, 50, 12, 3, {4, -2}, {-3200, 2400}},
        {-100, -50, -12, 0, {-4, 2}, {3200, 0}},
        {48, 0, 8, 15, {0, 0}, {0, 5600}},
    };
    for (const Case& c : cases) {
        pte_state.world_cell_x = c.world_x, pte_state.world_cell_z = c.world_z;
        pte_state.viewer_cell_x = c.cell_x, pte_state.viewer_cell_z = c.cell_z;
        float tile[4], tile2[4];
        pte2WaterTile(tile);
        pte2WaterTile2(tile2);
        EXPECT_EQ(tile[0], c.tile[0]) << c.world_x;
        EXPECT_EQ(tile[1], c.tile[1]) << c.world_z;
        EXPECT_EQ(tile2[0], c.tile2[0]) << c.cell_x;
        EXPECT_EQ(tile2[1], c.tile2[1]) << c.cell_z;
    }
}

// The two triangles share the edge between corners 1 and 2, and u runs from 0 at the negative x
// side to 1 at the positive one.
TEST(WaterLayer, TheQuadIsTwoTrianglesAtHeightZero) {
    for (const water_vertex& v : kWaterQuad) {
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(std::abs(v.x), kWaterHalfSize);
        EXPECT_EQ(v.u, v.x > 0 ? 1.0f : 0.0f);
    }
    const std::vector<uint16_t> indices(std::begin(kWaterIndices), std::end(kWaterIndices));
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 1}));
}

// The whole life cycle runs in its usual order, release included. A buffer of -1 and a null effect
// mean that nothing was created.
TEST(WaterLayer, WithoutA3DDeviceNothingIsMadeOrDrawn) {
    TraceGfx device;
    pte2InitWaterLayer();
    pte2InitWater();
    pte2DrawWater();
    pte2ReleaseWater();
    EXPECT_TRUE(device.loads.empty());
    EXPECT_TRUE(device.trace.empty());
    EXPECT_EQ(water_layer.vertex_buffer, -1);
    EXPECT_EQ(water_layer.effect, nullptr);
}

}  // namespace
