// Anomaly visuals: the rings of each kind, their buffers around a device
// reset, the layers a black hole shows by viewport, and the visuals that the
// installed steps give copies of anomaly models.
#include "tests/engine/model/draw/draw_fixture.h"

#include <cmath>

#include "engine/model/draw/anomaly_effect.h"
#include "engine/model/draw/model_drawing.h"
#include "engine/model/mesh.h"
#include "engine/model/model_prototypes.h"
#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

float radius(const AnomalyEffect::Vertex& v) { return std::hypot(v.x, v.y); }

// The centre of ring i (its vertices 0 and 17 are nearly opposite).
kvVector ring_centre(const AnomalyEffect::Vertex* rings, int i) {
    float x = 0, y = 0;
    for (int j = 0; j < 35; ++j) x += rings[i * 36 + j].x, y += rings[i * 36 + j].y;
    return kvVector(x / 35, y / 35, rings[i * 36].z);
}

}  // namespace

TEST(AnomalyRings, EachKindBuildsItsRingsWithTheirAlphas) {
    AnomalyEffect::Vertex rings[AnomalyEffect::kVertices];
    const uint8_t alphas[7] = {0, 140, 242, 224, 140, 89, 0};
    AnomalyEffect::FillRings(1, 0, 0.0f, rings);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rings[i * 36 + 5].colour, uint32_t(alphas[i]) * 0x01010101u) << i;
    EXPECT_NEAR(radius(rings[0]), 1500.0f, 0.01f);
    EXPECT_FLOAT_EQ(rings[0].z, 0.0f);
    EXPECT_NEAR(radius(rings[6 * 36 + 9]), 375.0f, 0.01f);
    EXPECT_FLOAT_EQ(rings[6 * 36].z, -1200.0f);
    EXPECT_NEAR(rings[35].x, rings[0].x, 0.01f);  // the ring closes with u = 1
    EXPECT_FLOAT_EQ(rings[35].u, 1.0f);
    AnomalyEffect::FillRings(1, 1, 0.0f, rings);
    EXPECT_NEAR(radius(rings[0]), 2500.0f, 0.01f);

    AnomalyEffect::FillRings(2, 0, 0.0f, rings);
    EXPECT_NEAR(ring_centre(rings, 0).Length(), 0.0f, 45.0f);  // 35 of 36 points average near the axis
    const kvVector c6 = ring_centre(rings, 6);
    EXPECT_NEAR(std::hypot(c6.x, c6.y), 3428.57f, 45.0f);
    EXPECT_FLOAT_EQ(c6.z, 1200.0f);

    // v runs with the animation time for every kind, u for the flux field too.
    for (int kind : {1, 2, 3}) {
        AnomalyEffect::Vertex later[AnomalyEffect::kVertices];
        AnomalyEffect::FillRings(kind, 0, 0.0f, rings);
        AnomalyEffect::FillRings(kind, 0, 2.0f, later);
        EXPECT_FLOAT_EQ(later[40].v - rings[40].v, 0.5f) << kind;
        EXPECT_FLOAT_EQ(later[40].u - rings[40].u, kind == 3 ? 0.5f : 0.0f) << kind;
    }
}

TEST_F(DrawTest, ABlackHoleRecreatesItsBuffersAndShowsItsOuterLayerOutsideViewport0) {
    AnomalyEffect hole(1, nullptr);
    EXPECT_EQ(gfx_.loaded, (std::vector<std::string>{"blackhole.png", "blackhole2.png"}));
    ASSERT_GE(hole.VertexBuffer(), 0);
    ASSERT_EQ(AnomalyEffect::All().size(), 1u);
    AnomalyEffect::ReleaseAll();
    EXPECT_LT(hole.VertexBuffer(), 0);

    place(50);
    hole.Draw(0);  // a reset without the restore: the draw makes its buffers again
    ASSERT_GE(hole.VertexBuffer(), 0);
    ASSERT_EQ(gfx_.draws.size(), 2u);  // both cull orders
    EXPECT_EQ(gfx_.draws[0].primitives, 420);
    EXPECT_EQ(gfx_.bound.back().first, hole.TextureB());

    gfx_.draws.clear();
    gfx_.current_viewport = 1;
    clock_.advance(1000);
    hole.Draw(0);
    EXPECT_EQ(gfx_.draws.size(), 4u);
    EXPECT_EQ(gfx_.bound.back().first, hole.TextureA());
    EXPECT_FLOAT_EQ(hole.AnimationTime(), 2.0f);  // the outer layer adds its own step
}

// Copies through the installed steps: the visual is a real one on a 3D
// device, none on the console; every texture and mesh reference comes back.
TEST_F(ModelTest, InstalledStepsGiveAnomalyCopiesTheirVisuals) {
    SeamsGuard guard;
    install_model_drawing_steps();
    write_model("Assets/BLACKHOLE.3D", two_node_model("blackhole", "core"));
    mount();
    gfx_.StartLoaders("Assets/", false);
    gfx_.StartLoaders("Assets/", false);
    const int refs = gfx_.live_refs();
    const kvModel* proto = nullptr;
    {
        auto hold = preloader_.lock();
        if (!preloader_.loaded().empty()) proto = preloader_.loaded()[0];
    }
    ASSERT_NE(proto, nullptr);
    const int mesh_refs = proto->GetMesh()->RefCount();
    EXPECT_EQ(proto->GetAnomalyVisual(), nullptr);
    {
        kvModel console_copy("blackhole.3D", nullptr, false);
        EXPECT_EQ(console_copy.GetAnomalyVisual(), nullptr);
        gfx_.is_3d = true;
        kvModel copy("blackhole.3D", nullptr, false);
        ASSERT_NE(copy.GetAnomalyVisual(), nullptr);
        EXPECT_EQ(copy.GetAnomalyVisual()->Kind(), 1);
        EXPECT_EQ(copy.GetChild(0)->GetAnomalyVisual(), nullptr);
        EXPECT_EQ(AnomalyEffect::All().size(), 1u);
        EXPECT_EQ(gfx_.live_refs(), refs + 2);
    }
    EXPECT_TRUE(AnomalyEffect::All().empty());
    EXPECT_EQ(gfx_.live_refs(), refs);
    EXPECT_EQ(proto->GetMesh()->RefCount(), mesh_refs);
}
