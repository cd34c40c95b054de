// The particle manager on a real device on Mesa: a block of particles in
// front of the camera lights the screen where it stands, through the shared
// ring buffer and the batch's texture and additive blending.
#include <gtest/gtest.h>

#include "scene/effects/particles/particle_manager.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/support/writers/image_files.h"

namespace {

TEST(ParticlePixels, ABlockOfParticlesLightsTheScreenWhereItStands) {
    D3DDevice dev(160, 120);
    ASSERT_NE(dev.created, -1);
    test_support::write_file(dev.dir.path() / "dot.tga",
                             test_support::tga_file(4, 4, test_support::solid_rgba(4, 4, 0xFF8000FF)));
    dev.remount();
    dev.select_whole_view(1.0f, 1000.0f);
    kvParticleManager& m = kvParticleManager::Instance();
    m.Shutdown();
    m.Init();
    auto* s = new kvParticleSystem(60, kvVector(0, 0, 0), kBlendAddAlpha, "dot.tga", 0);
    s->Create();
    ASSERT_GE(s->textureId, 0);
    for (int i = 0; i < 60; ++i) {
        ParticleRecord& p = s->particles[size_t(i)];
        p.position = kvVector(float(i % 8) - 20.0f, float(i / 8) - 4.0f, 60.0f);  // left of the centre
        p.size = 2.0f;
        p.alpha = 254.0f;
    }
    m.Add(s);
    dev.device->BeginScene();
    dev.device->Clear(3);
    dev.device->IdentityWVM();
    dev.device->IdentityMWM();
    m.Frame();
    dev.device->EndScene();
    kvVector screen;
    dev.device->Project(screen, kvVector(-16.0f, 0.0f, 60.0f));
    const uint32_t lit = dev.pixel(int(screen.x), int(screen.y));
    EXPECT_GT(int(lit >> 16 & 0xff), 150) << std::hex << lit;
    EXPECT_LT(int(lit & 0xff), 60) << std::hex << lit;  // the texture's orange, not white
    const uint32_t away = dev.pixel(160 - int(screen.x), int(screen.y));
    EXPECT_LT(int(away >> 16 & 0xff), 30) << std::hex << away;
    m.Shutdown();
}

}  // namespace
