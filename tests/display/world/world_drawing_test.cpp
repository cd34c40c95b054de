// The frame's world drawing: the view's origin and projection, the statistics
// line, the world pass's depth ranges, lights and balanced states on a device
// that records what it is asked, the lit queue's point lights, the wreck burn
// and hide rules, and the HDR targets' sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/view_state.h"
#include "display/world/draw_all.h"
#include "engine/gfx/gfx_con.h"
#include "scene/object_overlay.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "scene/world_pass.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"

namespace {

// The console device keeping its lights and counting viewport changes.
class LightingGfx : public GfxCon {
public:
    // The drawing calls in these tests get no device argument, so the object publishes itself in
    // g_gfx. Declare it before the first draw.
    LightingGfx() {
        width = 800;
        height = 600;
        g_gfx = this;
    }
    ~LightingGfx() override {
        // Clears the global only if it still points here, so destroying an older device doesn't
        // unhook a newer one.
        if (g_gfx == this) g_gfx = nullptr;
    }
    // Keeps what the setters below receive, so that a test can read a light's state after a pass.
    struct Light {
        int type = 0;
        bool on = false;
        kvVector position, direction;
        float falloff = 0;
    };
    std::vector<Light> lights;
    int viewports_set = 0;
    int CreateLight() override {
        // A light's id is its index in the vector. Lights are not removed, so an id stays valid
        // while the device lives; the first call returns 0.
        lights.emplace_back();
        return int(lights.size()) - 1;
    }
    // With two lights, 0 and 1 map to themselves and 2 gives -1.
    int GetLightId(int n) override { return n < int(lights.size()) ? n : -1; }
    // The setters and getters index without a bounds check, so l must be an id that CreateLight
    // returned on this device.
    void SetLightType(int l, int t) override { lights[size_t(l)].type = t; }
    void EnableLight(int l, bool on) override { lights[size_t(l)].on = on; }
    void SetLightPosition(int l, const kvVector& v) override { lights[size_t(l)].position = v; }
    void SetLightDirection(int l, const kvVector& v) override { lights[size_t(l)].direction = v; }
    void GetLightType(int l, int& t) override { t = lights[size_t(l)].type; }
    void IsLightEnabled(int l, bool& on) override { on = lights[size_t(l)].on; }
    void GetLightPosition(int l, kvVector& v) override { v = lights[size_t(l)].position; }
    void SetViewport(int i, const GfxViewport& v) override {
        // Counts the call, then forwards it so that the base device's own viewport handling still
        // runs.
        ++viewports_set;
        GfxCon::SetViewport(i, v);
    }
};

TEST(WorldDrawing, TheRenderOriginJumpsOnlyPastThirtyKilometres) {
    const struct {
        double drift;
        bool jumps;
    } cases[] = {{29999.0, false}, {30000.0, false}, {30001.0, true}};
    for (const auto& c : cases) {
        // Starting at 1000 instead of 0 shows that the distance is taken between origin and focus:
        // at a drift of 30000 the focus lies at 31000, yet the origin must stay.
        vec3d origin{1000, 0, 0};
        const vec3d focus{1000 + c.drift, 0, 0};
        EXPECT_EQ(render_origin_follow(origin, focus), c.jumps) << c.drift;
        // After a jump the origin equals the focus exactly, 31001 in the last row; otherwise it is
        // untouched.
        EXPECT_EQ(origin.x, c.jumps ? focus.x : 1000.0) << c.drift;
    }
}

TEST(WorldDrawing, TheWorldViewportsFieldOfViewAndNearPlane) {
    // On foot the zoom divides the angle, 85 / 4 = 21.25, and the zoomed row also moves the near
    // plane from 0.05 out to 0.6. The surface row has the same angle as the first row but a nearer
    // plane, 0.6 against 2.
    const struct {
        bool surface;
        int view;
        bool on_foot;
        float zoom, fov, znear;
    } cases[] = {
        {false, 0, false, 1.0f, 60.0f, 2.0f},    {true, 6, false, 1.0f, 60.0f, 0.6f},
        {false, 24, true, 1.0f, 85.0f, 0.05f},   {false, 24, true, 4.0f, 21.25f, 0.6f},
    };
    for (const auto& c : cases) {
        const world_projection p = world_projection_for(c.surface, c.view, c.on_foot, c.zoom);
        EXPECT_FLOAT_EQ(p.fov, c.fov);
        EXPECT_FLOAT_EQ(p.znear, c.znear);
    }
}

TEST(WorldDrawing, TheStatisticsLineShowsNoRateBeforeTheFirstAndChangesAtMostEvery500Ms) {
    // The statistics outlive a test, so they are reset before use and again at the end.
    frame_stats_reset();
    frame_stats_tick(10000);
    EXPECT_EQ(frame_stats_text(), "v2.11.07, 0.0 ms,0.0 FPS");  // not 1000 / 0
    // These are 50 ticks; with the one at 10000 and the one at 10510 below, 52 frames fall in 510
    // ms. That gives 101.96 frames a second and 510 / 52 = 9.8 ms each.
    for (uint32_t t = 10010; t <= 10500; t += 10) frame_stats_tick(t);
    EXPECT_EQ(frame_stats_rate(), 0.0f) << "500 ms are not more than 500 ms";
    frame_stats_tick(10510);
    EXPECT_NEAR(frame_stats_rate(), 52 * 1000.0f / 510.0f, 0.01f);
    EXPECT_EQ(frame_stats_text(), "v2.11.07, 9.8 ms,102.0 FPS");
    const float first = frame_stats_rate();
    // Only 190 ms after the last update, so the old rate must stand.
    frame_stats_tick(10700);
    EXPECT_EQ(frame_stats_rate(), first);
    frame_stats_reset();
}

TEST(WorldDrawingDeathTest, AFrameWithoutAViewRegionEndsTheProgram) {
    // The statement runs in a child process, so the cleared view and player craft do not reach
    // other tests. The pattern is matched against the child's error output, hence the escaped
    // parentheses.
    EXPECT_EXIT(
        {
            views() = view_state{};
            player_craft = nullptr;
            draw_all();
        },
        ::testing::ExitedWithCode(1), "NULL region in draw_all\\(\\)");
}

TEST(WorldPass, AnEmptyRegionSetsNoViewportAndBalancesItsStates) {
    LightingGfx gfx;
    region space;
    draw_world_3d(&space);
    EXPECT_EQ(gfx.viewports_set, 0);
    // 0.1 to 500 is the object range when nothing in the region counts; the beam test below
    // expects the same for a beam behind the eye.
    EXPECT_FLOAT_EQ(object_near, 0.1f);
    EXPECT_FLOAT_EQ(object_far, 500.0f);
    // A result of 1 is taken to mean that the state's stack had nothing left to pop, so each state
    // is tried once.
    for (int s = 0; s < GfxState_Count; ++s) EXPECT_EQ(gfx.PopState(s), 1) << "state " << s << " left pushed";
    // Must stop the test on failure, because the next line uses the id as an index into the
    // lights.
    ASSERT_GE(sun_light_id, 0);
    EXPECT_FALSE(gfx.lights[size_t(sun_light_id)].on) << "the objects pass ends with the sun off";
}

// A firing gun's beam counts in the object depth range from its point
// nearest the eye (a near plane set by far objects alone cut it away), and
// a beam wholly behind the eye does not count.
TEST(WorldPass, AFiringBeamBringsTheNearPlaneToItsNearestPoint) {
    // In the counted rows the range reaches 501 beyond the beam on both sides, with the near plane
    // held at 1 or more: 3000 - 501 = 2499 and 8000 + 501 = 8501, while 2 - 501 is negative and
    // becomes 1.
    struct row {
        vec3d start, end;
        float near, far;
    };
    const row rows[] = {
        {{1, 0, 2}, {1, 0, 5000}, 1.0f, 5501.0f},          // from beside the eye, forward
        {{3, 0, -100}, {3, 0, 3000}, 1.0f, 3501.0f},       // passing the eye from behind
        {{0, 0, -10}, {0, 0, -5000}, 0.1f, 500.0f},        // wholly behind: as an empty region
        {{0, 0, 3000}, {0, 0, 8000}, 2499.0f, 8501.0f},    // far ahead: from its start
    };
    // One object with one firing gun is the region's whole content, so the beam alone decides the
    // range.
    dynamic_class gunship{};
    gunship.gun_count = 1;
    dynamic d{};
    d.class_record = &gunship;
    gun_mount gun;
    gun.firing = 100;
    d.gun_slots = &gun;
    region space{};
    space.objects = &d;
    // The camera position is global: it is put at zero so that the rows read as offsets from the
    // eye, and restored afterwards.
    const vec3d saved_camera = camera_position;
    camera_position = vec3d{};
    for (const row& r : rows) {
        gun.beam_start = r.start;
        gun.beam_end = r.end;
        compute_depth_ranges(&space, placement{});
        EXPECT_FLOAT_EQ(object_near, r.near) << r.start.z << " to " << r.end.z;
        EXPECT_NEAR(object_far, r.far, 0.01f) << r.start.z << " to " << r.end.z;
    }
    camera_position = saved_camera;
    // The links point at locals of this test, so they are cut before those locals are destroyed.
    d.gun_slots = nullptr;
    space.objects = nullptr;
}

TEST(WorldPass, AZeroSunDirectionLightsFromAbove) {
    LightingGfx gfx;
    region space;
    sun_direction = vec3d{};
    // No light exists yet on this new device, so an id left by another test must not be reused;
    // the pass has to create its own before the lookup below.
    sun_light_id = -1;
    draw_world_3d(&space);
    const kvVector& d = gfx.lights[size_t(sun_light_id)].direction;
    // The two directions have opposite signs: the device's light gets z = 1 while the shared sun
    // holds z = -1.
    EXPECT_EQ(d.z, 1.0f);
    EXPECT_FLOAT_EQ(kvSunLight::Instance().z, -1.0f);
    // The id belongs to a device that is about to go, so it is dropped.
    sun_light_id = -1;
}

TEST(WorldPass, SurfaceLightWeightsAtDawnDayAndDusk) {
    // The weights are fractions of 65536, and day and night add up to 65536 in each row. Dawn runs
    // from 300 to 480: at 390, 90 of 180 minutes have passed, so both are 32768. Dusk runs from
    // 1080 to 1260, and the rows outside these spans stay at the end values.
    const struct {
        int minutes;
        int32_t day, night;
    } cases[] = {{299, 0, 65536}, {300, 0, 65536}, {390, 32768, 32768}, {480, 65536, 0},
                 {1080, 65536, 0}, {1260, 0, 65536}, {1261, 0, 65536}};
    for (const auto& c : cases) {
        const SurfaceLightWeights w = surface_light_weights(c.minutes);
        EXPECT_EQ(w.day, c.day) << c.minutes;
        EXPECT_EQ(w.night, c.night) << c.minutes;
    }
}

TEST(LitQueue, FivePointLightsKeepTheNearestFour) {
    std::vector<SceneLight> lights;
    for (float d : {10.0f, 20.0f, 30.0f, 40.0f, 5.0f}) {
        SceneLight l;
        l.type = 1;
        l.enabled = true;
        // Only one axis is set, so the distance from the origin is the number itself.
        l.position[0] = d;
        lights.push_back(l);
    }
    SceneLight off = lights[0];
    off.enabled = false;
    // At distance 1 it would be the nearest of all, so it would show in the result if disabled
    // lights were counted.
    off.position[0] = 1.0f;
    lights.push_back(off);  // a disabled light takes no slot
    SceneLight sun = lights[0];
    sun.type = 3;
    lights.push_back(sun);  // nor a directional one
    const PointLightSlots s = choose_point_lights(lights);
    EXPECT_EQ(s.count, 4);
    // The slots are not sorted: 10, 20, 30 and 40 fill them in order, then 5 takes the place of
    // the farthest, 40.
    EXPECT_EQ(std::vector<float>(s.distance, s.distance + 4), (std::vector<float>{10, 20, 30, 5}));
}

TEST(LitQueue, TheDirectLightFadesAsTheSunSinks) {
    kvSunLight sun;
    // The factor goes from 0 at z = -0.02 to 1 at z = 0.08; the test pins these two ends.
    sun.z = -0.02f;
    EXPECT_FLOAT_EQ(sun.DirectFactor(), 0.0f);
    sun.z = 0.08f;
    EXPECT_FLOAT_EQ(sun.DirectFactor(), 1.0f);
    // A vector of length 2 checks that the direction is normalised when stored.
    sun.SetDirection(kvVector(0.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(sun.z, 1.0f);
    EXPECT_FLOAT_EQ(sun.DirectFactor(), 1.0f);
}

TEST(ShaderManager, FilteringSettingsAndAnisotropy) {
    EXPECT_EQ(kvShaderManager::FilterQualityFromSetting("BILINEAR"), 0);
    EXPECT_EQ(kvShaderManager::FilterQualityFromSetting("TRILINEAR"), 0);
    EXPECT_EQ(kvShaderManager::FilterQualityFromSetting("ANISO NORMAL"), 1);
    EXPECT_EQ(kvShaderManager::FilterQualityFromSetting("ANISO HIGH"), 2);
    EXPECT_EQ(kvShaderManager::Anisotropy(0, 15), 1);
    // The middle quality takes half the device's maximum in whole numbers, 15 / 2 = 7; the lowest
    // ignores the maximum and gives 1.
    EXPECT_EQ(kvShaderManager::Anisotropy(1, 15), 7);
    EXPECT_EQ(kvShaderManager::Anisotropy(2, 15), 15);
}

TEST(HdrPass, TargetSizesForTheDisplayMode) {
    const struct {
        unsigned n, p;
    } powers[] = {{0, 0}, {1, 1}, {3, 4}, {1024, 1024}, {1025, 2048}, {65536, 65536}, {65537, 0}};
    // Exact powers stay as they are, others round up, and both 0 and values above 65536 give 0, so
    // a caller has to treat 0 as no size.
    for (const auto& c : powers) EXPECT_EQ(NextPowerOfTwo(c.n), c.p) << c.n;
    // Both 800 and 600 round up to 1024, and each bloom level halves the one before. The blit
    // scale is target over screen: 1024 / 800 = 1.28 and 1024 / 600 = 1.7067.
    const HdrLayout l = hdr_layout(800, 600);
    EXPECT_EQ(l.width, 1024);
    EXPECT_EQ(l.height, 1024);
    EXPECT_EQ((std::vector<int>{l.bloom_width[0], l.bloom_width[1], l.bloom_width[2]}), (std::vector<int>{512, 256, 128}));
    EXPECT_EQ((std::vector<int>{l.bloom_height[0], l.bloom_height[1], l.bloom_height[2]}), (std::vector<int>{512, 256, 128}));
    EXPECT_FLOAT_EQ(l.blit_scale[0], 1.28f);
    EXPECT_NEAR(l.blit_scale[1], 1.7067f, 1e-4);
}

TEST(ObjectDraw, WreckBurnAndHideRules) {
    // Half the time gives 127.5 of 255, cut to 0x7f and repeated in all four bytes; the full time
    // gives 0xff in each.
    EXPECT_EQ(wreck_burn_factor(30000, 60000), 0x7f7f7f7fu);
    EXPECT_EQ(wreck_burn_factor(60000, 60000), 0xffffffffu);
    hyperspace_node jump;
    // State 3 is the one the jump row below relies on to count as being in the jump.
    jump.state = 3;
    const struct {
        int cloak, shimmer, effect;
        uint8_t bits;
        bool jumping;
        int tactic;
        bool rules, hidden;
    } cases[] = {
        {2, 0, 0, 0, false, 0, true, true},     // cloaked, no shimmer
        {2, 100, 0, 0, false, 0, true, false},  // shimmering
        {1, 0, 0, 0, false, 0, true, false},    // cloaking: still seen with the rules
        {1, 0, 0, 0, false, 0, false, true},    // any cloak state without them
        {0, 0, 0, 0x20, false, 0, true, true},  // hidden bit
        {0, 0, 50, 0x20, false, 0, true, false},  // a dissolve in progress shows it
        {0, 0, 0, 0, true, 0, true, true},      // in the jump
        {0, 0, 0, 0, false, 12, false, true},   // tactic 12 without the rules
        {0, 0, 0, 0, false, 12, true, false},
    };
    for (const auto& c : cases) {
        // A new object for each row keeps one case's timers and bits out of the next.
        dynamic d;
        d.cloak_state = c.cloak;
        d.shimmer_timer = c.shimmer;
        d.effect_timer = c.effect;
        d.state_bits = c.bits;
        d.hyperspace = c.jumping ? &jump : nullptr;
        d.ai_tactic = uint8_t(c.tactic);
        EXPECT_EQ(hidden_by_rules(&d, c.rules), c.hidden)
            << c.cloak << " " << c.shimmer << " " << c.effect << " " << int(c.bits) << " " << c.tactic;
    }
}

}  // namespace
