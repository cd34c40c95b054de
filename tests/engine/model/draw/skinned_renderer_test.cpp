// The skinned mesh renderer's passes: the bone constants, the entropy level
// and alpha reference, and the dissolve textures it finds in the data tree.
#include <gtest/gtest.h>

#include "engine/gfx/shader_program.h"
#include "platform/image_decode.h"
#include "tests/engine/model/draw/draw_d3d_fixture.h"

// Checks what the shared SkinnedMeshRenderer instance holds after its passes and after loading its
// textures. The first test begins and ends entropy passes at several times, then a lit pass, and
// reads the values back after End. The second writes PNGs into the device's directory, remounts,
// and calls Init again once the missing one is added.
TEST(SkinnedMeshRenderer, EntropyPassSetsItsLevelReferenceAndBones) {
    DrawingDevice d;
    kvMesh mesh;
    mesh.bones.resize(30);
    SkinnedMeshRenderer& r = SkinnedMeshRenderer::Instance();
    struct Case {
        float t, entropy;
        int ref;
    };
    // The level is 8 * t, so 1.2 gives 9.6. The reference at 0.5 is 127.5 cut to 127, while times
    // on either side of 0 to 1 give 255.
    for (const Case& c : {Case{0.5f, 4.0f, 127}, Case{1.2f, 9.6f, 255}, Case{-0.1f, -0.8f, 255}, Case{0.0f, 0.0f, 0}}) {
        r.BeginEntropy(&mesh, c.t);
        r.End();
        EXPECT_FLOAT_EQ(r.Entropy(), c.entropy) << c.t;
        EXPECT_EQ(r.AlphaRef(), c.ref) << c.t;
        EXPECT_EQ(r.BonesSet(), 30);
    }
    // Fewer bones than before: the count must follow the mesh, not stay at 30.
    mesh.bones.resize(3);
    r.BeginLit(&mesh);
    r.End();
    EXPECT_EQ(r.BonesSet(), 3);
}

TEST(SkinnedMeshRenderer, DissolveTexturesLoadInTurnUntilOneIsMissing) {
    DrawingDevice d;
    const uint8_t grey[4] = {128, 128, 128, 255};
    ASSERT_TRUE(platform::image_write_png((d.dir.path() / "decay.png").string(), 1, 1, grey));
    ASSERT_TRUE(platform::image_write_png((d.dir.path() / "transportfx.png").string(), 1, 1, grey));
    d.remount();
    SkinnedMeshRenderer& r = SkinnedMeshRenderer::Instance();
    r.Init();
    EXPECT_GE(r.DecayTexture(), 0);
    EXPECT_LT(r.DeathTexture(), 0);
    EXPECT_LT(r.TransportTexture(), 0) << "not tried without deathfx.png";
    ASSERT_TRUE(platform::image_write_png((d.dir.path() / "deathfx.png").string(), 1, 1, grey));
    d.remount();
    r.Init();
    EXPECT_GE(r.DeathTexture(), 0);
    EXPECT_GE(r.TransportTexture(), 0);
    r.Release();
    EXPECT_LT(r.DecayTexture(), 0);
    EXPECT_EQ(r.Program(), nullptr);
}
