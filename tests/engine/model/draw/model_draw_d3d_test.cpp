// Models drawn on the hardware device: a skinned mesh through our skinning
// program, placed by its bone matrices, and a lit, textured two-node model
// against its golden image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/image_decode.h"
#include "tests/engine/model/draw/draw_d3d_fixture.h"
#include "tests/support/build_tree.h"
#include "tests/support/scratch_dir.h"

using namespace test_support;

namespace {

// A unit square at x, y -0.5..0.5, every vertex on bone 0, textured white.
ModelSpec skinned_square(const std::string& name) {
    ModelSpec spec;
    spec.skinned = true;
    MeshSpec& m = spec.root.mesh;
    m = facing_camera(quad_strip_mesh(name, 1));
    // Moving the strip by half a unit centres it on the bone, so the bone's shift is also the
    // centre of the square.
    for (auto& p : m.positions) p[0] -= 0.5f, p[1] -= 0.5f;
    m.materials[0].textures[0] = "white.tga";
    // Each vertex has four pairs of bone and weight. The first puts the full weight on bone 0, and
    // -1 marks the unused ones. The list needs one entry for each position.
    m.weights.assign(m.positions.size(), {{{0, 1.0f}, {-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}}});
    m.bones = {BoneSpec{"root", -1, 0, {0, 0, 0}, {}}};
    return spec;
}

}  // namespace

// The lit pass skins every vertex by its bone: moving the bone's matrix moves
// the square, which then covers its projected screen box and nothing else.
TEST(ModelDrawD3D, SkinnedMeshCoversItsScreenBoxWhereItsBonePlacesIt) {
    DrawingDevice d;
    // Both checker colours are bright, so each covered pixel should pass the threshold in lit().
    d.dir.write("white.tga", tga_file(2, 2, checker_rgba(0xffffffff, 0xc0c0c0ff)));
    kvModel* man = d.load("lit2_0.3D", skinned_square("Lit2_0"));
    kvMesh* mesh = man->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->skinned);
    ASSERT_NE(SkinnedMeshRenderer::Instance().Program()->Effect(), nullptr);

    for (float shift : {-0.8f, 0.8f}) {
        // Identity comes first so that no rotation or earlier shift is left in the matrix. The
        // mesh is then drawn directly, with the matrix set here.
        mesh->bones[0].skinning.Identity();
        mesh->bones[0].skinning.SetTranslation(kvVector(shift, 0, 0));
        d.begin_frame();
        kvMatrix place;
        place.SetTranslation(kvVector(0, 0, 3));
        d.device->SetMWM(place);
        mesh->DrawSkinned();
        d.device->EndScene();
        // Rounding the left edge up and the right edge down keeps the box within the projected
        // square.
        const int left = int(std::ceil(d.screen_x(kvVector(shift - 0.5f, 0, 3))));
        const int right = int(std::floor(d.screen_x(kvVector(shift + 0.5f, 0, 3))));
        ASSERT_LT(left + 4, right);
        const int half = (right - left) / 2;
        // The square is centred on the view axis, so half its width also gives its top and bottom.
        // With left 20 and right 36, half is 8 and the box runs from row 16 to 32.
        const int top = DrawingDevice::kHeight / 2 - half, bottom = DrawingDevice::kHeight / 2 + half;
        const int inside = (right - left - 4) * (bottom - top - 4);
        // Two pixels are left out on each side, so rounding at the edges affects neither this
        // count nor the empty areas. In the example above, 12 x 12 = 144 pixels must be lit.
        EXPECT_EQ(d.lit(left + 2, top + 2, right - 2, bottom - 2), inside) << shift;
        EXPECT_EQ(d.lit(0, 0, left - 2, DrawingDevice::kHeight), 0) << shift;
        EXPECT_EQ(d.lit(right + 2, 0, DrawingDevice::kWidth, DrawingDevice::kHeight), 0) << shift;
    }
}

// A textured strip and a child turned towards the light, drawn through
// kvModel::Draw under the device's sun.
TEST(ModelDrawD3D, LitTexturedModelMatchesItsGoldenImage) {
    DrawingDevice d;
    d.dir.write("check.tga", tga_file(2, 2, checker_rgba(0xd04020ff, 0x2060e0ff)));
    ModelSpec spec;
    spec.root.mesh = facing_camera(quad_strip_mesh("golden_hull", 2));
    spec.root.mesh.materials[0].textures[0] = "check.tga";
    NodeSpec fin;
    // The first three rows turn the fin 45 degrees about y (0.7071 is the cosine), and the last
    // one places it.
    fin.rows = {Vec3{0.7071f, 0, 0.7071f}, Vec3{0, 1, 0}, Vec3{-0.7071f, 0, 0.7071f}, Vec3{2, -0.5f, 0}};
    fin.mesh = facing_camera(quad_strip_mesh("golden_fin", 1));
    fin.mesh.materials[0].textures[0] = "check.tga";
    spec.root.children.push_back(fin);
    kvModel* model = d.load("golden.3D", spec);

    d.begin_frame();
    kvMatrix place;
    place.SetTranslation(kvVector(-1.2f, -0.4f, 3.5f));
    d.device->SetMWM(place);
    model->Draw(true, true, 2.0f, 0, false);
    d.device->EndScene();

    std::vector<uint8_t> shot = d.device->ReadPixels(0, 0, DrawingDevice::kWidth, DrawingDevice::kHeight);
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/engine/model/draw/golden/lit_model.png";
    // With this variable set, the run writes the golden image and returns before comparing
    // anything.
    if (std::getenv("GAME_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::image_write_png(golden, DrawingDevice::kWidth, DrawingDevice::kHeight, shot.data()));
        return;
    }
    const std::string bytes = read_file(golden);
    platform::RgbaImage want;
    ASSERT_TRUE(platform::image_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), want));
    // The sizes must agree first, because the loop below reads both images with the same index.
    ASSERT_EQ(want.width, DrawingDevice::kWidth);
    ASSERT_EQ(want.height, DrawingDevice::kHeight);
    int differing = 0, lit = 0;
    for (size_t i = 0; i < shot.size(); i += 4) {
        bool near = true;
        // Each colour channel may be off by 8, so 120 against 128 passes and 129 does not. Alpha
        // is not compared.
        for (int c = 0; c < 3; ++c) near = near && std::abs(int(shot[i + c]) - int(want.pixels[i + c])) <= 8;
        differing += near ? 0 : 1;
        lit += (shot[i] | shot[i + 1] | shot[i + 2]) > 8 ? 1 : 0;
    }
    // More than 3072 / 16 = 192 pixels must be lit, so an empty frame fails even against an empty
    // golden image. At most 3072 / 100, or 30, may differ.
    EXPECT_GT(lit, DrawingDevice::kWidth * DrawingDevice::kHeight / 16) << "the model is not on screen";
    EXPECT_LE(differing, DrawingDevice::kWidth * DrawingDevice::kHeight / 100) << "pixels off the golden image";
}
