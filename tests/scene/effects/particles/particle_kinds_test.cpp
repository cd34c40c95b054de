// The particle kinds on the millisecond clock: how long sparks, decals and
// bolts live, the heat ramp, the spark ring's sub-systems, the laser's fade
// toward the viewer, and the faults mended (electricity and the laser fade
// per second, bubbles outlive their first update, a laser keeps its end
// without a "Length").
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "scene/effects/particles/beam_kinds.h"
#include "scene/effects/particles/effect_tree.h"
#include "scene/effects/particles/emitted_kinds.h"
#include "scene/effects/particles/particle_manager.h"
#include "platform/clock.h"
#include "tests/scene/effects/particles/recording_gfx.h"

namespace {

// Runs particle kinds against a recording device and a hand-driven clock, so that ages and fades
// come out as exact numbers. Systems made with new go to the manager, which deletes them when they
// finish, while those on the stack are updated or rendered directly. The manager is a single
// shared instance: the fixture shuts it down before Init to drop leftovers, and again in the
// destructor body, while the device member still exists. Kinds that fade by frame time take it
// from SetFrameTime, the others from the clock.
struct KindsTest : ::testing::Test {
    KindsTest() : clock(100000) {
        g_gfx = &dev;
        m.Shutdown();
        m.Init();
        m.SetFrameTime(0.0f);
    }
    ~KindsTest() override {
        m.Shutdown();
        EffectTree::Models().clear();
        g_gfx = nullptr;
    }
    RecordingGfx dev;
    platform::ManualClock clock;
    kvParticleManager& m = kvParticleManager::Instance();
};

TEST_F(KindsTest, ASparkWithTheDefaultsLivesTwoPointFiftyFiveSeconds) {
    auto* s = new kvSparks(1, kvVector(0, 0, 0), nullptr, 0, nullptr, 1);
    m.Add(s);
    m.Update();
    // Alpha falls by 100 a second: 255 - 2.5 * 100 leaves 5 here, and 100 ms later it has passed
    // zero. The manager has then deleted the system, so s must not be read after that.
    clock.advance(2500);
    m.Update();
    ASSERT_EQ(m.systems.size(), 1u);
    EXPECT_NEAR(s->particles[0].alpha, 5.0f, 0.5f);
    clock.advance(100);
    m.Update();
    EXPECT_TRUE(m.systems.empty());
}

TEST_F(KindsTest, AFrameWithoutTimeGivesTheEmitterVelocityFactor2000) {
    // A frame time of zero has no reciprocal, so a fixed factor stands in; half a second gives 1 /
    // 0.5 = 2.
    EXPECT_EQ(kvSparks::velocity_factor(0.0f), 2000.0f);
    EXPECT_EQ(kvSparks::velocity_factor(0.5f), 2.0f);
}

TEST_F(KindsTest, TheHeatRampMixesItsEntriesByAlpha) {
    struct row {
        float alpha;
        uint32_t colour;
    };
    // Colours are ARGB, and the row for alpha 0 is zero in its alpha byte as well.
    for (const row& r : {row{255, 0xFFFFFFFFu}, row{160, 0xFFFF8000u}, row{192, 0xFFFFFF00u}, row{0, 0u}})
        EXPECT_EQ(colorify(r.alpha), r.colour) << r.alpha;
}

TEST_F(KindsTest, ASparkRingOfTenSystemsSplitsItsParticlesAndLetsThemFadeWhenItEnds) {
    SparkRingParams p;
    p.LifeTime = 1.0f;
    auto* ring = new kvSparkRing(100, kvVector(0, 0, 0), &p, 0, nullptr, 13);
    m.Add(ring);
    // The ring itself plus its ten sub-systems, each with 100 / 10 particles.
    ASSERT_EQ(m.systems.size(), 11u);
    for (kvSparks* s : ring->subSystems) {
        EXPECT_EQ(s->ParticleCount(), 10);
        EXPECT_TRUE(s->params.AlwaysAlive);
    }
    // The list is copied because the ring is deleted during the update, and its own vector goes
    // with it.
    const std::vector<kvSparks*> subs = ring->subSystems;
    clock.advance(1100);
    m.PreUpdate();
    m.Update();
    EXPECT_FALSE(m.Contains(ring));
    // A sub-system may be gone too, so each pointer is looked up in the manager before it is read.
    // Those that remain must have lost AlwaysAlive, or their sparks would never fade out.
    for (kvSparks* s : subs)
        if (m.Contains(s)) {
            EXPECT_FALSE(s->params.AlwaysAlive);
        }
}

TEST_F(KindsTest, ALaserTurnedAlmostAtTheViewerHalvesItsAlphas) {
    EXPECT_NEAR(kvLaser::facing_fade(1.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(kvLaser::facing_fade(0.985f), 0.5f, 1e-4f);
    EXPECT_EQ(kvLaser::facing_fade(0.5f), 1.0f);
    // Start at (0, 0, 100) and the end toward the viewer, tilted so that B = 0.985.
    LaserParams p;
    // The sine that belongs to a cosine of 0.985, which makes (tilt, 0, -0.985) a unit vector; the
    // beam is 50 long.
    const float tilt = std::sqrt(1.0f - 0.985f * 0.985f);
    p.End = kvVector(tilt * 50.0f, 0, 100.0f - 0.985f * 50.0f);
    kvLaser laser(kvVector(0, 0, 100), &p, 0, nullptr, 8);
    laser.RenderBatched();
    // The top byte is the alpha: 255 * 0.5 = 127.5, hence 128 give or take one.
    EXPECT_NEAR(float(laser.beamQuad[0].colour >> 24), 128.0f, 1.0f);
    EXPECT_NEAR(float(laser.beamQuad[3].colour >> 24), 128.0f, 1.0f);
}

TEST_F(KindsTest, LasersAndElectricityFadeBySecondsWhateverTheFrameRate) {
    kvElectricity arc(kvVector(0, 0, 0), nullptr, 0, nullptr, 10);
    kvLaser laser(kvVector(0, 0, 0), nullptr, 0, nullptr, 8);
    for (int i = 0; i < 10; ++i) {  // ten frames of 0.1 s
        m.SetFrameTime(0.1f);
        EXPECT_TRUE(arc.Update());
        laser.Update();
    }
    // One second in all: electricity loses 150 a second and the laser 250, which leaves 105 and 5.
    EXPECT_NEAR(arc.params.StartAlpha, 255.0f - 150.0f, 0.01f);
    EXPECT_NEAR(laser.params.StartAlpha, 5.0f, 0.01f);
    // Another whole second would take the remaining 105 below zero, so Update reports the end.
    m.SetFrameTime(1.0f);
    EXPECT_FALSE(arc.Update());
}

TEST_F(KindsTest, ALaserWithoutLengthKeepsItsEndPoint) {
    sfxMod* node = EffectTree::Add("gun", "Laser", "beam");
    EffectTree::SetString(node, "Thickness", "4");
    LaserParams p;
    p.End = kvVector(0, 0, 500);
    kvLaser laser(kvVector(0, 0, 0), &p, 0, nullptr, 8);
    ASSERT_EQ(laser.LoadParams("gun", "beam"), 0);
    EXPECT_EQ(laser.params.Thickness, 4.0f);
    EXPECT_EQ(laser.params.End.z, 500.0f);
    // With a Length the end moves along the beam's present direction, from z = 500 to z = 100.
    EffectTree::SetString(node, "Length", "100");
    laser.LoadParams("gun", "beam");
    EXPECT_NEAR(laser.params.End.z, 100.0f, 1e-3f);
}

TEST_F(KindsTest, ALightningEmitterOnTheGroundMakesNoEdgesAndNoBuffers) {
    LightningParams p;
    kvLightning flat(kvVector(0, 0, 0), &p, 0, nullptr, 19);
    flat.RenderBatched();
    // Only the root node exists at height 0, and without a second node there is no edge to draw.
    EXPECT_EQ(flat.nodeCount, 1);
    EXPECT_TRUE(dev.vertex_memory.empty());
    kvLightning high(kvVector(0, 300, 0), &p, 0, nullptr, 19);
    high.RenderBatched();
    EXPECT_GT(high.nodeCount, 1);
    // Every node but the root adds one edge of four vertices, so 5 nodes would need 16.
    EXPECT_EQ(high.vertexCount, 4 * (high.nodeCount - 1));
    EXPECT_EQ(dev.vertex_memory.size(), 1u);
}

TEST_F(KindsTest, ADecalIsOpaqueTenSecondsAndFadesTheNextTen) {
    auto* d = new kvDecal(nullptr, 0, nullptr);
    m.Add(d);
    clock.advance(9900);
    m.Update();
    EXPECT_EQ(d->particles[0].alpha, 255.0f);
    // The clock now stands 15 s after the start, halfway through the fade: 255 / 2 = 127.5.
    clock.advance(5100);
    m.Update();
    EXPECT_NEAR(d->particles[0].alpha, 127.5f, 0.5f);
    clock.advance(5100);
    m.Update();
    EXPECT_TRUE(m.systems.empty());
}

TEST_F(KindsTest, BubblesRiseAndGrowPastTheirFirstUpdate) {
    auto* b = new kvBubbles(4, kvVector(0, 0, 0), nullptr, 0, nullptr, 5);
    m.Add(b);
    // This update runs at age zero; the next is a full second later, so the differences below are
    // the rates per second.
    m.Update();
    clock.advance(1000);
    m.Update();
    ASSERT_EQ(m.systems.size(), 1u);
    EXPECT_NEAR(b->particles[0].position.y, 1.0f, 1e-3f);
    EXPECT_NEAR(b->particles[0].size - b->particles[0].initialSize, 1.5f, 1e-3f);
}

TEST_F(KindsTest, UnbornSmokeCountsAsAlive) {
    SmokeParams p;
    p.BirthRate = 0.5f;  // a puff every 2 s
    auto* s = new kvSmoke(3, kvVector(0, 0, 0), &p, 0, nullptr, 2);
    m.Add(s);
    m.Update();
    // Births fall at 0, 2 and 4 s, so two of the three counted here are still waiting. If they did
    // not count, the system could be removed before its last puff.
    EXPECT_EQ(s->liveCount, 3);
    clock.advance(3000);  // the last puff, due at 4 s, is not born yet
    m.Update();
    EXPECT_EQ(m.systems.size(), 1u);
    EXPECT_GE(s->liveCount, 1);
    clock.advance(10000);  // every puff born and faded
    m.Update();
    EXPECT_TRUE(m.systems.empty());
}

TEST_F(KindsTest, LoadParamsOfAMissingSectionKeepsTheDefaults) {
    kvSparks s(1, kvVector(0, 0, 0), nullptr, 0, nullptr, 1);
    // A value unlike the default shows that LoadParams resets the parameters even when it finds no
    // section and returns -1.
    s.params.Speed = 9.0f;
    EXPECT_EQ(s.LoadParams("none", "none"), -1);
    EXPECT_EQ(s.params.Speed, 1.0f);
    sfxMod* node = EffectTree::Add("grenade", "SPARKS", "trail");
    EffectTree::SetString(node, "BlendMode", "alphablend");
    EffectTree::SetString(node, "NumParticles", "7");
    EXPECT_EQ(s.LoadParams("grenade", "trail"), 0);
    EXPECT_EQ(s.blendMode, 1);
    // The count from the section replaces the 1 given to the constructor.
    EXPECT_EQ(s.ParticleCount(), 7);
}

}  // namespace
