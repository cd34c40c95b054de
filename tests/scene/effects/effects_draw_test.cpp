// The effects on a real device on Mesa: one set of resources across device
// resets, and an explosion's flare drawn where the exploding object stands.
#include <gtest/gtest.h>

#include "scene/effects/complex_explosion.h"
#include "scene/effects/effect_ini_files.h"
#include "scene/effects/effects_manager.h"
#include "engine/gfx/d3d/gfx_d3d_texture.h"
#include "platform/clock.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/demo_effects.h"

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
    }
    ~EffectsDrawTest() override {
        for (kvFastEffects* e : m.liveEffects) delete e;
        m.liveEffects.clear();
        m.ReleaseDeviceObjects();
        platform::set_clock_source({});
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
    GfxViewport port;
    port.width = 160;
    port.height = 120;
    port.fov = 60.0f;
    port.znear = 2.0f;
    port.zfar = 90000.0f;
    dev.device->SetViewport(0, port);
    dev.device->SelectViewport(0);
    dev.device->IdentityWVM();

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

}  // namespace
