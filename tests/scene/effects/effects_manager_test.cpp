// The effects manager's frame: elapsed times, the deletion queue, the flashes,
// and the shared geometry it builds.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "scene/effects/effects_manager.h"
#include "scene/effects/fast_effects.h"
#include "engine/gfx/gfx.h"
#include "platform/clock.h"

namespace {

// Runs the effects manager without a graphics device on a clock that moves only when a test
// changes this millisecond count. Probe effects log the time steps they receive and count their
// own destruction, which makes the frame timing and the deletion queue visible. The manager is one
// shared instance, so the fixture resets its lists, flashes and last update time before each test.
// The geometry and screen figure tests at the end call free functions and need none of this.
uint32_t g_now = 1000;
int g_deleted = 0;
std::vector<float> g_steps;

struct Probe : kvFastEffects {
    ~Probe() override { ++g_deleted; }
    void Update(float dt) override { g_steps.push_back(dt); }
    void Render() override {}
};

struct EffectsManagerTest : ::testing::Test {
    void SetUp() override {
        g_gfx = nullptr;
        g_now = 1000;
        g_deleted = 0;
        g_steps.clear();
        // The source reads g_now at each call, so a test advances time just by assigning to it.
        platform::set_clock_source([] { return g_now; });
        kvEffectsManager& m = kvEffectsManager::Instance();
        // Clearing drops the pointers without deleting the effects; each test frees what it
        // allocated.
        m.liveEffects.clear();
        m.pendingDeletes.clear();
        // -1 stands for no update yet, which makes the first step 0 instead of the whole clock
        // value.
        m.last_fast_update = -1;
        m.explosion_flash = {};
        m.hit_flash = {};
    }
    void TearDown() override { platform::set_clock_source({}); }
    kvEffectsManager& m = kvEffectsManager::Instance();
};

TEST_F(EffectsManagerTest, FirstUpdatePassesNoTimeThenTheFrameTime) {
    auto* p = new Probe;
    m.AddFastEffect(p);
    m.UpdateFastEffects();
    g_now += 40;
    m.UpdateFastEffects();
    // 40 ms on the clock reach the effect as 0.04 seconds.
    EXPECT_EQ(g_steps, (std::vector<float>{0.0f, 0.04f}));
    m.RemoveFastEffect(p);
    delete p;
}

TEST_F(EffectsManagerTest, EffectQueuedTwiceIsDeletedOnceAndARemovedOneNotAtAll) {
    auto* a = new Probe;
    auto* b = new Probe;
    m.AddFastEffect(a);
    m.AddFastEffect(b);
    m.QueueFastEffectDelete(a);
    m.QueueFastEffectDelete(a);
    m.QueueFastEffectDelete(b);
    // Removal also takes b out of the deletion queue, so b belongs to the test again and is
    // deleted below.
    m.RemoveFastEffect(b);
    m.UpdateFastEffects();
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(m.FastEffectCount(), 0);
    delete b;
}

TEST_F(EffectsManagerTest, ExplosionFlashIsWhiteForHalfItsTimeThenFades) {
    m.StartExplosionFlash(6000.0f);
    const struct {
        uint32_t at;
        // Alpha is 255 while at least half the time remains, then falls with it: at 4500 ms, 1500
        // of the last 3000 are left, and 127.5 rounds to 128.
        int alpha;
    } cases[] = {{0, 255}, {1000, 255}, {3000, 255}, {4500, 128}, {5999, 0}, {6000, 0}, {9000, 0}};
    uint32_t start = g_now;
    for (const auto& c : cases) {
        g_now = start + c.at;
        // Drawing is what counts the flash down, even with no device.
        m.DrawScreenEffects();
        EXPECT_EQ(kvEffectsManager::ExplosionFlashAlpha(m.explosion_flash.remaining, m.explosion_flash.total), c.alpha)
            << c.at;
    }
    EXPECT_EQ(m.explosion_flash.remaining, 0.0f);  // never below 0
}

TEST_F(EffectsManagerTest, DeletingAParentDeletesItsChildrenAndAChildLeavesItsParent) {
    auto* parent = new Probe;
    auto* first = new Probe;
    auto* second = new Probe;
    parent->AddChild(first);
    parent->AddChild(second);
    // The child must unlink itself here, or deleting the parent would delete it a second time.
    delete first;
    EXPECT_EQ(parent->children.size(), 1u);
    delete parent;
    EXPECT_EQ(g_deleted, 3);
}

struct Burst : kvFastParticles {
    Burst() : kvFastParticles(20000) {}
};

TEST_F(EffectsManagerTest, BurstLivesTwiceItsLifespanAndAHiddenOneDoesNotAge) {
    Burst b;
    // The constructor was asked for 20000.
    EXPECT_EQ(b.particleCount, 10000);
    b.regenerate = false;
    b.maxLifespan = 0.5f;
    b.Hide();
    b.Update(5.0f);
    EXPECT_EQ(b.age, 0.0f);
    b.Show();
    b.Update(0.6f);
    // The age is now 1.0, exactly twice the lifespan; the burst is queued only once it has passed
    // that.
    b.Update(0.4f);
    EXPECT_TRUE(m.pendingDeletes.empty());
    b.Update(0.1f);
    EXPECT_EQ(m.pendingDeletes.size(), 1u);
    // The burst lives on the stack, so its pointer must leave the queue before an update could
    // delete it.
    m.pendingDeletes.clear();
}

TEST_F(EffectsManagerTest, TimedBurstEndsWhenItsLastParticlesHaveLived) {
    Burst b;
    b.emitTimer = 1.0f;
    b.maxLifespan = 2.0f;
    b.Update(1.0f);
    EXPECT_FALSE(b.regenerate);
    EXPECT_EQ(b.stopTime, 1.0f);
    // Emission stopped at 1.0 and particles live 2.0, so the end is at 3.0: age 2.5 is too early,
    // 3.5 is past it.
    b.Update(1.5f);
    EXPECT_TRUE(m.pendingDeletes.empty());
    b.Update(1.0f);
    EXPECT_EQ(m.pendingDeletes.size(), 1u);
    m.pendingDeletes.clear();
}

TEST(EffectsGeometry, BeamQuadsAreSixPlanesThroughTheAxis) {
    // Six quads of four vertices with three floats each, and six indices a quad; quad 3 therefore
    // starts at float 36.
    float p[72];
    uint16_t idx[36];
    build_beam_quads(p, idx);
    // Quad 3 lies at 90 degrees: x = 0, y = +-1, from z = 0 to 1.
    EXPECT_NEAR(p[36 + 0], 0.0f, 1e-6);
    EXPECT_NEAR(p[36 + 1], 1.0f, 1e-6);
    EXPECT_NEAR(p[36 + 4], -1.0f, 1e-6);
    EXPECT_EQ(p[36 + 8], 1.0f);
    EXPECT_EQ(std::vector<uint16_t>(idx + 30, idx + 36), (std::vector<uint16_t>{20, 21, 22, 21, 23, 22}));
}

TEST(EffectsGeometry, ParticlePoolSharesRandomsPerQuadAndReversesOrder) {
    std::vector<ParticleVertex> v(4 * 3);
    std::vector<uint16_t> up(18), down(18);
    // Static so that the lambda can use it without a capture, and set to 0 separately so that a
    // repeated run starts afresh.
    static int n = 0;
    n = 0;
    build_particle_pool(v.data(), up.data(), down.data(), 3, [] { return ++n; });
    // Each quad draws two numbers for all four of its vertices: quad 0 takes 1 and 2, quad 1 takes
    // 3 and 4.
    EXPECT_EQ(v[4].r1, 3);
    EXPECT_EQ(v[7].r2, 4);
    EXPECT_EQ(v[11].index, 2);
    EXPECT_EQ(v[9].y, 1.0f);
    // The reversed list begins with the last quad, vertices 8 to 11, but keeps the winding within
    // the quad.
    EXPECT_EQ(std::vector<uint16_t>(down.begin(), down.begin() + 6), (std::vector<uint16_t>{8, 9, 10, 9, 11, 10}));
    EXPECT_EQ(std::vector<uint16_t>(up.begin(), up.begin() + 6), (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
}

TEST(EffectsGeometry, UnitSphereStripRunsRingByRing) {
    // 46 rings of 46 vertices, five floats each; the strip has 45 bands of 45 index pairs, each
    // pair joining a vertex to the one 46 further on in the next ring.
    std::vector<float> v(5 * 2116);
    std::vector<uint16_t> idx(4050);
    build_unit_sphere(v.data(), idx.data());
    EXPECT_NEAR(v[1], 1.0f, 1e-6);               // the first ring is the pole
    EXPECT_NEAR(v[5 * (45 * 46) + 1], -1.0f, 1e-5);  // the last the other
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 46);
    EXPECT_EQ(idx[4049], 44 * 46 + 44 + 46);
}

TEST(ScreenEffects, StreaksSunFlareAndShieldFigures) {
    // Half the speed, up to 1500: 4000 would give 2000 and is cut, 2000 gives 1000.
    EXPECT_NEAR(streak_velocity(kvVector(4000, 0, 0)).Length(), 1500.0f, 1e-3);
    EXPECT_NEAR(streak_velocity(kvVector(0, 2000, 0)).Length(), 1000.0f, 1e-3);
    EXPECT_EQ(sun_flare_alpha(0, 640, 480), 0.0f);
    EXPECT_EQ(sun_flare_alpha(640 * 480, 640, 480), 0.5f);
    // Half of 6.5 percent of the screen's pixels gives half the largest alpha of 0.5.
    EXPECT_NEAR(sun_flare_alpha(int(640 * 480 * 0.065f / 2), 640, 480), 0.25f, 1e-3);
}

}  // namespace
