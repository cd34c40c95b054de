// The terrain renderer's large tables: untouched until used, cleared by a reset.
#include <gtest/gtest.h>

#include <cstdlib>

#include "scene/terrain/render/terrain_render.h"
#include "tests/support/resident_pages.h"

using test_support::resident_pages;

TEST(TerrainRenderState, ItsTablesAreNotTouchedBeforeTheProgramUsesThem) {
    // A fresh process, as the program starts: static construction is all
    // that has run (the check runs in a child that runs this test alone).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const terrain_render_tables& tables = terrain_render;
            const size_t pages = resident_pages(&tables, sizeof tables);
            std::_Exit(pages < 16 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(TerrainRenderState, AResetClearsTheTablesAndRestoresTheStart) {
    terrain_render_state& t = terrain_render;
    t.patches[kPatchCapacity - 1].texture[3] = 9;
    t.patches[10].u[5][3] = 0.5f;
    t.vertices[kGridVertexCapacity - 1].y = 12.5f;
    t.buffer_vertices[kBufferVertices - 1].colour = 0xff00ff00u;
    t.buffer_indices[7] = 44;
    t.near_index[4] = 12;
    t.built_cell_x = 3;
    t.vertex_buffer = 5;
    t.patch_count = 25;
    t.water_enabled = 0;
    t.started = true;
    t.reset();
    EXPECT_EQ(t.patches[kPatchCapacity - 1].texture[3], 0);
    EXPECT_EQ(t.patches[10].u[5][3], 0.0f);
    EXPECT_EQ(t.vertices[kGridVertexCapacity - 1].y, 0.0f);
    EXPECT_EQ(t.buffer_vertices[kBufferVertices - 1].colour, 0u);
    EXPECT_EQ(t.buffer_indices[7], 0);
    EXPECT_EQ(t.near_index[4], -1);
    EXPECT_EQ(t.built_cell_x, -200);
    EXPECT_EQ(t.vertex_buffer, -1);
    EXPECT_EQ(t.patch_count, 0);
    EXPECT_EQ(t.water_enabled, 1);
    EXPECT_FALSE(t.started);
}
