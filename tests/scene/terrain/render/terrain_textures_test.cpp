// The terrain's texture toolkit and the distant mesh: loads, frees, the mean
// colour of a rectangle, uploads with the window shift, and the mesh's border.
#include <gtest/gtest.h>

#include "scene/terrain/render/distant_mesh.h"
#include "scene/terrain/render/terrain_textures.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

// Only the console device is needed for the toolkit. It hands out texture numbers from 100
// upwards, which is why the tests below pass 100.
struct TerrainTextures : ::testing::Test {
    TraceGfx gfx;
};

TEST_F(TerrainTextures, LoadsAskForTheirFormatAndFreeingNothingFreesNothing) {
    EXPECT_GE(pte2LoadTexture("rock.dds", 0, 0), 0);
    // Format 0 is the caller's way of asking for the default, which reaches the device as 20. The
    // automatic load goes by the device's default instead: 21 stays 21, but 23 becomes 26.
    EXPECT_EQ(gfx.load_formats.back(), 20);
    gfx.default_texture_format = 21;
    pte2LoadTextureAuto("a.tga", 0);
    EXPECT_EQ(gfx.load_formats.back(), 21);
    gfx.default_texture_format = 23;
    pte2LoadTextureAuto("a.tga", 0);
    EXPECT_EQ(gfx.load_formats.back(), 26);
    EXPECT_EQ(pte2FreeTexture(0), 0);
    EXPECT_TRUE(gfx.freed.empty());
}

TEST_F(TerrainTextures, TheMeanColourReadsTheFormatsItKnows) {
    gfx.lock_format = 21;
    pte2LoadTexture("t", 21, 0);
    gfx.pixels.assign(256 * 1024, 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // The device's lock returns this same buffer at an unchanged size, so the texels set
            // here are the ones averaged. Red is 30 in one column and 40 in the other, mean 35; a
            // mean that read one column only would differ.
            uint8_t* p = &gfx.pixels[static_cast<size_t>(r * 1024 + c * 4)];
            p[0] = 10, p[1] = 20, p[2] = static_cast<uint8_t>(30 + 10 * c);  // blue, green, red
        }
    EXPECT_EQ(pte2AverageColour(100, 0, 0, 2, 2), 35 << 16 | 20 << 8 | 10);
    gfx.lock_format = 26;
    // A format the mean cannot read gives mid grey, whatever the texels hold.
    EXPECT_EQ(pte2AverageColour(100, 0, 0, 2, 2), 0x808080);
}

TEST_F(TerrainTextures, TheWindowUploadPutsTheViewersCellOnTexel128) {
    pte2InitState();
    std::vector<uint32_t> image(256 * 256);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) image[static_cast<size_t>(r * 256 + c)] = static_cast<uint32_t>(r << 8 | c);
    // Each pixel holds its own row and column, so a texel tells where it came from. Texel (row,
    // column) takes source row (origin z + row - 128) and column (origin x + column - 128), both
    // wrapped at 256: with the origin at 0, texel 0 reads 128.
    pte_state.grid_origin_x = pte_state.grid_origin_z = 0;
    pte2UploadWindowImage(100, image.data());
    EXPECT_EQ(gfx.texel(0, 0), 128u << 8 | 128u) << "source row 128 into texel row 0";
    EXPECT_EQ(gfx.texel(128, 128), 0u);
    pte_state.grid_origin_x = 200, pte_state.grid_origin_z = 10;
    pte2UploadWindowImage(100, image.data());
    EXPECT_EQ(gfx.texel(128, 128), 10u << 8 | 200u);
    // The 16-bit formats convert each pixel.
    gfx.lock_format = 23;
    // Opaque red keeps its top five bits in the 5-6-5 format, 31 << 11 = 0xF800, and loses its
    // alpha.
    pte2UploadImage(100, std::vector<uint32_t>(256 * 256, 0xFFFF0000u).data());
    uint16_t first;
    std::memcpy(&first, gfx.pixels.data(), 2);
    EXPECT_EQ(first, 0xF800);
}

TEST_F(TerrainTextures, TheDistantMeshFadesAtItsBorder) {
    SiteFixture site;
    pte2InitDistantMesh();
    pte2RefreshDistantMesh();
    // The mesh has 33 by 33 = 1089 vertices, row by row; vertex 33 * 16 + 16 is the middle one, at
    // x = 0.
    auto* v = static_cast<ground_vertex*>(gfx.LockVertexBuffer(distant_mesh.vertex_buffer, 0, 1089, 0, false));
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 33; ++j) {
            const bool border = i == 0 || j == 0 || i == 32 || j == 32;
            EXPECT_EQ(v[33 * i + j].colour >> 24, border ? 0u : 255u) << i << "," << j;
        }
    EXPECT_FLOAT_EQ(v[33 * 16 + 16].x, 0.0f);
    pte2ReleaseDistantMesh();
}

}  // namespace
