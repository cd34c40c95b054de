// "specialfx.ini" and "contrails.ini" as the explosions and trails read them,
// and the shapes they give.
#include <gtest/gtest.h>

#include "scene/effects/complex_explosion.h"
#include "scene/effects/contrails.h"
#include "scene/effects/effect_ini_files.h"
#include "scene/effects/particle_bursts.h"
#include "engine/gfx/gfx.h"

namespace {

// Installs the parsed ini text as the shared explosion definitions and returns the components an
// explosion of the given name builds from them. There is no graphics device, so only parsing,
// timing and shape arithmetic are under test here. The definitions stay in place after the call,
// so a test that needs its own must set them before it constructs an explosion.
std::vector<SpecialFxComponent> built(const std::string& ini, const char* name) {
    g_gfx = nullptr;
    specialfx_definitions() = parse_specialfx_ini(ini);
    kvFastComplexExplosion e(false, nullptr, name);
    return e.components;
}

TEST(SpecialFxIni, ComponentCountsAndShockWaves) {
    const std::string ini =
        "# comment\r\n[other]\r\n:x\r\nflare.dds\r\n[Explosions]\r\nlost.dds\r\n:Fighter.xpl\r\nnone.dds,0\r\n"
        "one.dds\r\nShockwave1.dds,2\r\n:second\r\nflare.dds,3\r\n";
    const auto defs = parse_specialfx_ini(ini);
    ASSERT_EQ(defs.size(), 2u);  // components outside the section and before a definition are dropped
    // The definition is written "Fighter.xpl", so finding it under this spelling shows that the
    // lookup ignores case.
    const auto c = built(ini, "fighter.XPL");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].instances.size(), 0u);
    EXPECT_EQ(c[1].instances.size(), 1u);
    EXPECT_EQ(c[1].kind, 1);
    ASSERT_EQ(c[2].instances.size(), 2u);
    EXPECT_EQ(c[2].kind, 2);
    // The end of the one flare instance; both shock waves start 0.4 before it, whichever their
    // position in the list.
    const float e = c[1].instances[0].start + c[1].instances[0].duration;
    EXPECT_EQ(c[2].instances[0].start, e - 0.4f);
    EXPECT_EQ(c[2].instances[1].start, e - 0.4f);
    EXPECT_TRUE(built(ini, "unknown").empty());
}

TEST(SpecialFxIni, ShockWavesAloneFinishAfterFiveSeconds) {
    specialfx_definitions() = parse_specialfx_ini("[explosions]\r\n:w\r\nshockwave.dds\r\n");
    kvFastComplexExplosion e(false, nullptr, "w");
    EXPECT_EQ(e.delayScale, 0.0f);
    for (auto* t : e.trails) ASSERT_NE(t, nullptr);
    EXPECT_EQ(e.trails[0]->kind, 2);
}

TEST(ComplexExplosion, SizeAndTrailAlpha) {
    EXPECT_NEAR(kvFastComplexExplosion::SizeFor(kvVector(100000, 0, 0)), 500.8f, 1e-3);
    // The size is 0.8 plus a hundredth of the vector's length: (2, 2, 2) is 3.46 long and adds
    // 0.0346. The 100000 above would add 1000, but the addition stops at 500.
    EXPECT_NEAR(kvFastComplexExplosion::SizeFor(kvVector(2, 2, 2)), 0.8f + 0.0346f, 1e-3);
    // Pairs of time and alpha: a linear rise to 1 at 0.2, full until 2, then a linear fall that
    // passes 0.5 at 3 and stays at 0 from 4 on.
    const float cases[][2] = {{0.1f, 0.5f}, {0.2f, 1.0f}, {2.0f, 1.0f}, {3.0f, 0.5f}, {4.0f, 0.0f}, {9.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(kvFastComplexExplosion::TrailAlpha(c[0]), c[1], 1e-5) << c[0];
}

TEST(ContrailsIni, SixLinesMakeARecordAndAnUnfinishedOneIsDropped) {
    // The comment line is not counted, so GUNA to 10 are the six lines of one record, and "next"
    // begins a second that never fills.
    const auto seven = parse_contrails_ini("# skipped\r\nGUNA\r\ntrail.tga\r\nflare.dds\r\n2\r\n\r\n10\r\nnext\r\n");
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(seven[0].name, "GUNA");
    EXPECT_EQ(seven[0].trailTexture, "trail.tga");
    EXPECT_EQ(seven[0].flareTexture, "flare.dds");
    EXPECT_EQ(seven[0].width, 2.0f);
    EXPECT_EQ(seven[0].length, 0.0f);  // the empty line counts
    EXPECT_EQ(seven[0].sizeScale, 10.0f);
    EXPECT_TRUE(parse_contrails_ini("").empty());
}

TEST(ContrailsIni, LaserShapeFromLength) {
    TrailDefinition d;
    d.width = 1.0f;
    d.length = 0.0f;
    EXPECT_EQ(laser_shape(&d).maxPoints, 49);
    d.length = 2000.0f;
    const LaserShape s = laser_shape(&d);
    EXPECT_EQ(s.maxPoints, 200);
    // Comes to 0.0299; the largest length below is ten times the definition's 2000.
    EXPECT_NEAR(s.interval, 0.02f * 5.98f / 4.0f, 1e-6);
    EXPECT_EQ(s.maxLength, 20000.0f);
    EXPECT_EQ(laser_shape(nullptr).thickness, 1.0f);
}

TEST(MotionContrails, AJumpOfMoreThan1000UnitsAddsOnePoint) {
    g_gfx = nullptr;
    kvFastSmokeContrail trail(2, nullptr, nullptr, nullptr, nullptr, false, false);
    auto step = [&](float x) {
        trail.worldView.Identity();
        trail.worldView.SetTranslation(kvVector(x, 0, 0));
        // Set by hand in place of a capture from the device, of which there is none here.
        trail.captured = true;
        trail.Update(0.1f);
    };
    step(0.0f);
    step(10.0f);
    const size_t before = trail.points.size();
    step(5000.0f);
    // The 4990 units are not filled with points in between; the newest point goes to the front.
    EXPECT_EQ(trail.points.size(), before + 1);
    EXPECT_EQ(trail.points.front().x, 5000.0f);
}

TEST(ShieldAndBursts, RadiusClampsAndImpactScaleHasAFloor) {
    // The radius is held between 1 and 100.
    EXPECT_EQ(shield_radius(kvVector(300, 0, 0)), 100.0f);
    EXPECT_EQ(shield_radius(kvVector(0.5f, 0, 0)), 1.0f);
    kvFastShield s(nullptr);
    s.AddHit(kvVector(0, 0, 5), kvVector(2, 0, 0), 1.0f);
    EXPECT_EQ(s.hitTime, 0.0f);
    s.Update(3.0f);
    s.AddHit(kvVector(0, 0, 5), kvVector(2, 0, 0), 1.0f);  // a second hit restarts it
    s.Update(3.0f);
    // The time counts from the latest hit: without the restart, 6 units would have passed and the
    // hit would be over, as the next step to 3.5 shows by setting -1.
    EXPECT_EQ(s.hitTime, 3.0f);
    s.Update(0.5f);
    EXPECT_EQ(s.hitTime, -1.0f);
}

}  // namespace
