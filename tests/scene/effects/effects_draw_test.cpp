// The effects on a real device on Mesa: one set of resources across device
// resets, an explosion's flare drawn where the exploding object stands, and
// a shield hit's bubble lit in the colour of the hit's strength, the
// screen bent only where this frame's strong hits lie, and a beam lit along
// the line from its start to its end.
#include <gtest/gtest.h>

#include "scene/effects/complex_explosion.h"
#include "scene/effects/effect_ini_files.h"
#include "scene/effects/effects_manager.h"
#include "scene/effects/particle_bursts.h"
#include "scene/shader_manager.h"
#include "engine/gfx/d3d/gfx_d3d_texture.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "platform/clock.h"
#include "tests/support/scratch_dir.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/demo/demo_effects.h"
#include "tests/support/writers/image_files.h"

namespace {

uint32_t g_now = 5000;

struct EffectsDrawTest : ::testing::Test {
    EffectsDrawTest() : dev(160, 120) {
        test_support::write_demo_effects(dev.dir.path());
        dev.remount();
        platform::set_clock_source([] { return g_now; });
        m.liveEffects.clear();
        m.pendingDeletes.clear();
        m.last_fast_update = -1;
        m.fast_effects_ready = false;
        m.beamViewSet = false;  // the beams are drawn under the device's view
    }
    ~EffectsDrawTest() override {
        for (kvFastEffects* e : m.liveEffects) delete e;
        m.liveEffects.clear();
        m.ReleaseDeviceObjects();
        platform::set_clock_source({});
    }
    // The device's 160 x 120 view with a 60-degree field and these planes.
    void view(float znear, float zfar) {
        GfxViewport port;
        port.width = 160;
        port.height = 120;
        port.fov = 60.0f;
        port.znear = znear;
        port.zfar = zfar;
        dev.device->SetViewport(0, port);
        dev.device->SelectViewport(0);
        dev.device->IdentityWVM();
    }
    D3DDevice dev;
    kvEffectsManager& m = kvEffectsManager::Instance();
};

TEST_F(EffectsDrawTest, TwoDeviceResetsKeepOneSetOfResources) {
    ASSERT_NE(dev.created, -1);
    m.ReleaseDeviceObjects();
    m.Init();
    ASSERT_GE(m.particleVertexBuffer, 0);
    ASSERT_NE(m.particleProgram, nullptr);
    const int first_pool = m.particleVertexBuffer;
    for (int reset = 0; reset < 2; ++reset) {
        m.ReleaseDeviceObjects();
        EXPECT_EQ(m.particleProgram, nullptr);
        m.Init();
    }
    // Each shared texture is held once, and the first pool is gone unless its id came back.
    for (int t : {m.hspaceTexture, m.beamTexture, m.sunFlareTexture}) {
        ASSERT_GE(t, 0);
        EXPECT_EQ(dev.device->GetTextureRecord(t)->refs, 1) << t;
    }
    EXPECT_TRUE(first_pool == m.particleVertexBuffer || dev.device->GetVertexBufferCount(first_pool) == 0);
    EXPECT_EQ(dev.device->GetVertexBufferCount(m.particleVertexBuffer), 40000);
}

TEST_F(EffectsDrawTest, ExplosionFlareShowsWhereTheObjectStands) {
    ASSERT_NE(dev.created, -1);
    LoadSpecialFxIni();
    view(2.0f, 90000.0f);

    auto* e = new kvFastComplexExplosion(false, nullptr, test_support::kDemoExplosion);
    ASSERT_EQ(e->components.size(), 2u);
    m.AddFastEffect(e);
    kvMatrix at;
    at.SetTranslation(kvVector(12.0f, 0.0f, 50.0f));
    auto frame = [&] {
        dev.device->BeginScene();
        dev.device->Clear(3);
        dev.device->SetMWM(at);
        e->CaptureWorldView();
        dev.device->IdentityMWM();
        m.UpdateFastEffects();
        dev.device->EndScene();
    };
    frame();
    g_now += 700;  // the first flare has started and not yet ended
    frame();
    kvVector screen;
    dev.device->Project(screen, kvVector(12.0f, 0.0f, 50.0f));
    const uint32_t lit = dev.pixel(int(screen.x), int(screen.y));
    EXPECT_GT(int(lit >> 16 & 0xff), 120) << std::hex << lit;
    EXPECT_GT(int(lit >> 16 & 0xff), int(lit & 0xff)) << std::hex << lit;  // the orange flare, not the sky
    // The other side of the screen stays dark.
    const uint32_t away = dev.pixel(160 - int(screen.x), int(screen.y));
    EXPECT_LT(int(away >> 16 & 0xff), 30) << std::hex << away;
}

// The bubble flickers (an alpha test against a random level each frame):
// the brightest of a run of frames at the bubble's middle, where it faces
// the hit, is its colour.
struct ShieldDrawTest : EffectsDrawTest {
    // A bubble 6 units ahead, hit on the side facing the viewer.
    kvFastShield* hit_shield(float strength) {
        view(0.5f, 1000.0f);
        m.Init();
        auto* shield = new kvFastShield(nullptr);
        m.AddFastEffect(shield);
        bubble_at.SetTranslation(kvVector(0.0f, 0.0f, 6.0f));
        shield->AddHit(kvVector(0.0f, 0.0f, -1.0f), kvVector(0.0f, 0.0f, -1.0f), strength);
        return shield;
    }
    // The next frame, 50 ms on: the pixel at the bubble's middle.
    uint32_t next_frame(kvFastShield* shield) {
        g_now += 50;
        dev.device->BeginScene();
        dev.device->Clear(3);
        dev.device->SetMWM(bubble_at);
        shield->CaptureWorldView();
        dev.device->IdentityMWM();
        m.UpdateFastEffects();
        dev.device->EndScene();
        return dev.pixel(80, 60);
    }
    uint32_t brightest_frame(float strength) {
        kvFastShield* shield = hit_shield(strength);
        uint32_t best = 0;
        int best_sum = -1;
        for (int frame = 0; frame < 40; ++frame) {
            const uint32_t c = next_frame(shield);
            const int sum = int(c >> 16 & 0xff) + int(c >> 8 & 0xff) + int(c & 0xff);
            if (sum > best_sum) best_sum = sum, best = c;
        }
        return best;
    }
    kvMatrix bubble_at;
};

TEST_F(ShieldDrawTest, AStrongHitLightsTheBubbleBlueAndAWeakOneRed) {
    ASSERT_NE(dev.created, -1);
    const uint32_t strong = brightest_frame(1.0f);
    EXPECT_GT(int(strong & 0xff), 50) << std::hex << strong;
    EXPECT_GT(int(strong & 0xff), int(strong >> 16 & 0xff) + 30) << std::hex << strong;
    for (kvFastEffects* e : m.liveEffects) delete e;
    m.liveEffects.clear();
    const uint32_t weak = brightest_frame(0.0f);
    EXPECT_GT(int(weak >> 16 & 0xff), 50) << std::hex << weak;
    EXPECT_GT(int(weak >> 16 & 0xff), int(weak & 0xff) + 30) << std::hex << weak;
}

// Each frame's random level is the alpha test's reference: on frames whose
// level lies above the bubble's alpha (at most 0.3 where it faces the hit)
// the bubble drops out, on the others it shows.
TEST_F(ShieldDrawTest, TheBubbleDropsOutOnFramesWhoseLevelPassesItsAlpha) {
    ASSERT_NE(dev.created, -1);
    kvFastShield* shield = hit_shield(1.0f);
    int shown = 0, dropped = 0;
    for (int frame = 0; frame < 40; ++frame) (int(next_frame(shield) & 0xff) > 20 ? shown : dropped) += 1;
    EXPECT_GT(shown, 0);
    EXPECT_GT(dropped, 10) << shown << " frames of 40 show the bubble";
}

// Without the shield's colour ramps the bubble still shows its decay glow:
// the missing texture must not unbind the decay texture under it.
TEST_F(ShieldDrawTest, WithoutItsColourTexturesTheBubbleKeepsItsGlow) {
    ASSERT_NE(dev.created, -1);
    std::filesystem::remove(dev.dir.path() / "redshield.dds");
    std::filesystem::remove(dev.dir.path() / "blueshield.dds");
    dev.remount();
    const uint32_t weak = brightest_frame(0.0f);
    for (int shift : {0, 8, 16}) EXPECT_GT(int(weak >> shift & 0xff), 6) << std::hex << weak;
}

// A strong hit bends the screen under its bubble through the distortion
// mask. The mask is a 256 x 256 target drawn with the scene's view, so it
// lines up with the screen whatever the screen's size (160 x 120 here, whose
// copy is 256 x 128); and it holds this frame's hits only.
struct DistortionDrawTest : EffectsDrawTest {
    DistortionDrawTest() {
        // An offset map that moves every texel along x by the largest step.
        test_support::DdsSpec offsets;
        offsets.width = offsets.height = 8;
        for (int i = 0; i < 64; ++i) offsets.data.insert(offsets.data.end(), {0x80, 0x80, 0xFF, 0xFF});
        test_support::write_file(dev.dir.path() / "TCOffset.dds", test_support::dds_file(offsets));
        dev.remount();
        view(0.5f, 1000.0f);
        kvShaderManager::Instance().OnDeviceCreated();  // its full-screen quad
        m.Init();
    }
    ~DistortionDrawTest() override { kvShaderManager::Instance().ReleaseShaders(); }
    // Green and black columns four pixels wide: a bend shows as moved edges.
    static void stripes() {
        for (int x = 0; x < 160; x += 8) g2d_fill_rect(x, x + 3, 0, 119, 0xFF00FF00u);
    }
    void frame(kvFastShield* shield, float x) {
        g_now += 50;
        dev.device->BeginScene();
        dev.device->Clear(3);
        stripes();
        if (shield) {
            kvMatrix at;
            at.SetTranslation(kvVector(x, 0.0f, 6.0f));
            dev.device->SetMWM(at);
            shield->CaptureWorldView();
            dev.device->IdentityMWM();
        }
        m.DrawScreenEffects();
        dev.device->EndScene();
    }
    std::vector<int> green() {
        const auto p = dev.device->ReadPixels(0, 0, 160, 120);
        std::vector<int> g(160 * 120);
        for (size_t i = 0; i < g.size(); ++i) g[i] = p[4 * i + 1];
        return g;
    }
    // The share of the square of half side 6 round (cx, cy) whose green moved off the stripes.
    static float bent(const std::vector<int>& now, const std::vector<int>& plain, int cx, int cy) {
        int moved = 0, all = 0;
        for (int y = cy - 6; y <= cy + 6; ++y)
            for (int x = cx - 6; x <= cx + 6; ++x, ++all) moved += std::abs(now[size_t(160 * y + x)] - plain[size_t(160 * y + x)]) > 60;
        return float(moved) / float(all);
    }
    kvFastShield* hit_shield() {
        auto* shield = new kvFastShield(nullptr);
        m.AddFastEffect(shield);
        shield->AddHit(kvVector(0.0f, 0.0f, -1.0f), kvVector(0.0f, 0.0f, -1.0f), 1.0f);
        return shield;
    }
};

TEST_F(DistortionDrawTest, TheScreenBendsUnderThisFramesStrongHitsOnly) {
    ASSERT_NE(dev.created, -1);
    frame(nullptr, 0.0f);
    const std::vector<int> plain = green();
    ASSERT_GT(bent(plain, std::vector<int>(plain.size(), 0), 80, 60), 0.3f);  // the stripes are there

    // A hit on a shield straight ahead bends the middle, and not the right-hand side.
    kvFastShield* ahead = hit_shield();
    for (int i = 0; i < 3; ++i) frame(ahead, 0.0f);
    std::vector<int> now = green();
    EXPECT_GT(bent(now, plain, 80, 60), 0.2f);
    EXPECT_LT(bent(now, plain, 140, 60), 0.05f);

    // Next frame that shield is gone and another, far left, is hit: the middle is straight again.
    m.RemoveFastEffect(ahead);
    delete ahead;
    kvFastShield* left = hit_shield();
    for (int i = 0; i < 3; ++i) frame(left, -4.0f);
    now = green();
    EXPECT_GT(bent(now, plain, 12, 60), 0.2f);
    EXPECT_LT(bent(now, plain, 80, 60), 0.05f);
}

}  // namespace

namespace {

// A beam runs from its start to its end: lit at points along the line
// between them, dark beside it and past its end.
TEST_F(EffectsDrawTest, ABeamLightsTheLineFromItsStartToItsEnd) {
    ASSERT_NE(dev.created, -1);
    view(0.5f, 1000.0f);
    m.Init();
    m.ClearBeams();
    const kvVector start(-20.0f, 0.0f, 50.0f), end(20.0f, 5.0f, 60.0f);
    m.AddBeam(start, end, 1.0f);
    dev.device->BeginScene();
    dev.device->Clear(3);
    m.DrawBeams(false);
    dev.device->EndScene();
    m.ClearBeams();
    // The screen pixel of a point (Project counts rows from the bottom).
    const auto pixel_at = [&](const kvVector& world) {
        kvVector p;
        dev.device->Project(p, world);
        return dev.pixel(int(p.x), 120 - int(p.y));
    };
    for (float t : {0.2f, 0.5f, 0.8f}) {
        const uint32_t lit = pixel_at(start.Add(end.Sub(start).Scale(t)));
        EXPECT_GT(int(lit >> 16 & 0xff), 100) << "at " << t << ": " << std::hex << lit;
    }
    for (const kvVector& p : {start.Add(end.Sub(start).Scale(1.6f)), kvVector(0.0f, 12.0f, 55.0f)}) {
        const uint32_t dark = pixel_at(p);
        EXPECT_LT(int(dark >> 16 & 0xff), 30) << p.x << "," << p.y << ": " << std::hex << dark;
    }
}

}  // namespace
