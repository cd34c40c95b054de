// The particle manager: finished systems go before anything is drawn, batches
// by blend mode and texture, 48 quads per draw through the 192-vertex slices
// of the ring, and the discard only when the ring wraps.
#include <gtest/gtest.h>

#include "scene/effects/particles/particle_manager.h"
#include "scene/effects/particles/particle_system.h"
#include "engine/model/model.h"
#include "tests/scene/effects/particles/recording_gfx.h"

namespace {

struct ManagerTest : ::testing::Test {
    ManagerTest() {
        g_gfx = &dev;
        m.Shutdown();
        m.Init();
        m.batches.clear();
    }
    ~ManagerTest() override {
        m.Shutdown();
        m.batches.clear();
        g_gfx = nullptr;
    }
    // A base system of n particles that all live (base particles never fade).
    kvParticleSystem* system(int n, int blend, const char* texture) {
        auto* s = new kvParticleSystem(n, kvVector(0, 0, 0), blend, texture, 0);
        s->Create();
        return m.Add(s);
    }
    RecordingGfx dev;
    kvParticleManager& m = kvParticleManager::Instance();
};

TEST_F(ManagerTest, ASystemWithoutParticlesIsDeletedByItsFirstUpdateBeforeAnythingDraws) {
    system(0, 0, nullptr);
    kvParticleSystem* lasting = system(3, 0, nullptr);
    m.Frame();
    ASSERT_EQ(m.systems.size(), 1u);
    EXPECT_EQ(m.systems.front(), lasting);
    ASSERT_EQ(m.batches.size(), 1u);
    EXPECT_EQ(m.batches[0].quads.size(), 3u);  // only the lasting system's quads reached a batch
}

TEST_F(ManagerTest, SystemsOfOneModeAndTextureShareABatchAndAnotherModeMakesASecond) {
    kvParticleSystem* a = system(2, 0, "spark.tga");
    kvParticleSystem* b = system(3, 0, "spark.tga");
    system(4, 1, "spark.tga");
    b->textureId = a->textureId;  // the same file gives the device's same texture
    m.CollectBatches();
    ASSERT_EQ(m.batches.size(), 2u);
    EXPECT_EQ(m.batches[0].quads.size(), 5u);
    EXPECT_EQ(m.batches[1].blendMode, 1);
    EXPECT_EQ(m.batches[1].quads.size(), 4u);
    // A batch whose systems died keeps its place, empty, and draws nothing.
    m.Remove(a);
    m.Remove(b);
    m.CollectBatches();
    ASSERT_EQ(m.batches.size(), 2u);
    EXPECT_TRUE(m.batches[0].quads.empty());
    m.DrawBatches();
    EXPECT_EQ(dev.draws.size(), 1u);
}

TEST_F(ManagerTest, FortyNineQuadsTakeTwoDrawsAndTwoSlicesOfTheRing) {
    system(49, 0, nullptr);
    m.CollectBatches();
    m.DrawBatches();
    ASSERT_EQ(dev.draws.size(), 2u);
    EXPECT_EQ(dev.draws[0].vertices, 192);
    EXPECT_EQ(dev.draws[0].primitives, 96);
    EXPECT_EQ(dev.draws[0].base, 0);
    EXPECT_EQ(dev.draws[1].vertices, 4);
    EXPECT_EQ(dev.draws[1].base, 192);
    EXPECT_EQ(m.ringCursor, 384);
}

TEST_F(ManagerTest, TheRingIsDiscardedOnlyWhenItWrapsAfterEightSlices) {
    system(48 * 9, 0, nullptr);
    m.CollectBatches();
    m.DrawBatches();
    ASSERT_EQ(dev.locks.size(), 9u);
    for (size_t i = 0; i < dev.locks.size(); ++i) {
        const bool wrap = i == 0 || i == 8;
        EXPECT_EQ(dev.locks[i].first, int(i % 8) * 192) << i;
        EXPECT_EQ(dev.locks[i].flags, wrap ? kLockDiscard : kLockNoOverwrite) << i;
    }
    EXPECT_EQ(m.ringCursor, 192);
}

TEST_F(ManagerTest, AnAnchorHoldsOneReferenceAndLetsTheFormerOneGo) {
    kvModel* none = nullptr;
    auto* first = new ModelHandle(none);
    auto* second = new ModelHandle(none);
    first->AddHolder();  // the caller's own hold keeps the record readable
    second->AddHolder();
    {
        EmitterAnchor anchor;
        anchor.AttachToNode(first);
        EXPECT_EQ(first->holders, 2);
        anchor.AttachToNode(second);
        EXPECT_EQ(first->holders, 1);  // re-attaching released the former model
        EXPECT_EQ(second->holders, 2);
    }
    EXPECT_EQ(second->holders, 1);
    ModelHandle::Drop(first);
    ModelHandle::Drop(second);
}

TEST_F(ManagerTest, ASecondCreateLetsGoOfTheTextureTheFirstLoaded) {
    kvParticleSystem* s = system(1, 0, "spark.tga");
    const int first = s->textureId;
    s->Create();
    EXPECT_EQ(dev.freed_textures, std::vector<int>{first});
    m.Remove(s);
    EXPECT_EQ(dev.freed_textures.size(), 2u);  // and the system's own at its end
}

}  // namespace
