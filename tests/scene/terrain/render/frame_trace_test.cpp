// The surface frame through the hardware device with a record of its calls:
// the order of the terrain passes, the programs' constants and settings, and
// the blend targets following the window's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/gfx/effect_interface.h"
#include "engine/gfx/shader_program.h"
#include "platform/gl_api.h"
#include "scene/sun_light.h"
#include "scene/terrain/render/distant_mesh.h"
#include "scene/terrain/render/draw_passes.h"
#include "scene/terrain/render/surface_scene.h"
#include "scene/terrain/sky/cloud_layer.h"
#include "scene/terrain/sky/sky_dome.h"
#include "scene/terrain/sky/water_layer.h"
#include "tests/scene/terrain/render/render_fixture.h"

namespace {

// The hardware device, recording what the frame asks of it.
class RecordingD3D : public GfxD3D {
public:
    bool BeginRenderToTexture(int texture, bool fit) override {
        const pte4_shaders& s = pte4GetShaders();
        trace.push_back(texture == s.target_a                    ? "A"
                        : texture == water_layer.reflection_texture ? "reflection"
                                                                 : "T");
        return GfxD3D::BeginRenderToTexture(texture, fit);
    }
    bool EndRenderToTexture() override {
        trace.push_back("end");
        return GfxD3D::EndRenderToTexture();
    }
    void DrawIndexed(int vb, int min, int count, int ib, int first, int primitives, int type, int base) override {
        const terrain_render_state& t = terrain_render;
        trace.push_back(vb == t.vertex_buffer            ? "grid"
                        : vb == distant_mesh.vertex_buffer ? "distant"
                        : vb == sky_dome.vertex_buffer     ? "sky"
                        : vb == water_layer.vertex_buffer  ? "water"
                        : vb == cloud_layer.volumetric.vertex_buffer ? "cloud sprites"
                                                           : "detail");
        if (vb == cloud_layer.volumetric.vertex_buffer) cloud_sprite_triangles += primitives;
        if (clusters_one_by_one && vb == cloud_layer.volumetric.vertex_buffer) return draw_clusters_one_by_one(ib, type);
        GfxD3D::DrawIndexed(vb, min, count, ib, first, primitives, type, base);
    }
    int Clear(unsigned flags) override {
        if (record_clears) trace.push_back("clear " + std::to_string(flags));
        return GfxD3D::Clear(flags);
    }
    void DrawVertexBuffer(int vb, int start, int primitives, int type, bool keep) override {
        const bool marking = stencil_on && !colour_on;
        const bool blending = vb != cloud_layer.vertex_buffer && !marking;
        trace.push_back(vb == cloud_layer.vertex_buffer ? "clouds" : marking ? "mark" : "blend");
        if (blending) depth_before_blend = depth();
        if (marking && skip_marks) return;
        GfxD3D::DrawVertexBuffer(vb, start, primitives, type, keep);
    }
    // The screen's stencil, rows from the bottom.
    std::vector<uint8_t> stencil() {
        std::vector<uint8_t> out(size_t(width) * size_t(height));
        platform::gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        platform::gl.ReadPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    // The screen's depth, rows from the bottom: 1 where nothing was drawn.
    std::vector<float> depth() {
        std::vector<float> out(size_t(width) * size_t(height));
        platform::gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        platform::gl.ReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, out.data());
        return out;
    }
    // The cloud sprites as a draw of their own for each cluster, placed by
    // the program's "Offset" round the corners as they were made.
    void draw_clusters_one_by_one(int ib, int type) {
        volumetric_clouds_t& vc = cloud_layer.volumetric;
        auto* v = static_cast<cloud_vertex*>(LockVertexBuffer(vc.vertex_buffer, 0, kCloudVertices, 0, false));
        if (!v) return;
        std::copy(vc.corners.begin(), vc.corners.end(), v);
        UnlockVertexBuffer(vc.vertex_buffer);
        effect_interface* e = vc.effect->Effect();
        for (size_t i = 0; i < std::min<size_t>(vc.clusters.size(), kCloudClusters); ++i) {
            const cloud_cluster& c = vc.clusters[i];
            const float offset[4] = {c.x, c.y, c.z, 0.0f};
            e->SetVector("Offset", offset);
            e->CommitChanges();
            GfxD3D::DrawIndexed(vc.vertex_buffer, 40 * c.number, 40, ib, 60 * c.number, 20, type, 0);
        }
    }
    std::vector<std::string> trace;
    int cloud_sprite_triangles = 0;
    bool clusters_one_by_one = false;
    std::vector<float> depth_before_blend;  // what the ground's depth-only pass left
    bool record_clears = false;
    bool stencil_on = false, colour_on = true;
    bool skip_marks = false;  // leaves the screen unmarked: the sky is drawn under the ground as well
};

struct FrameTrace : ::testing::Test {
    FrameTrace() {
        fs_init();
        device = std::make_unique<RecordingD3D>();
        device->SetMode(true, 160, 120, 32);
        g_gfx = device.get();
        created = device->CreateDevice(nullptr, nullptr);
        device->SetKeepTexturesLoaded(true);
        GfxViewport v;
        v.width = 160, v.height = 120, v.fov = 60, v.znear = 0.6f, v.zfar = 200000;
        device->SetViewport(0, v);
        device->SelectViewport(0);
        kvShaderManager::Instance().OnDeviceCreated();
        device_render_state_hook = [](int state, uint32_t value) {
            if (!recording) return;
            if (state == kRsColorWriteEnable) {
                recording->trace.push_back(value == kWriteAll ? "colour on" : value ? "colour only" : "colour off");
                recording->colour_on = value != 0;
            }
            if (state == kRsStencilEnable) recording->stencil_on = value != 0;
        };
        recording = device.get();
    }
    ~FrameTrace() override {
        device_render_state_hook = nullptr;
        recording = nullptr;
        site.reset();
        kvShaderManager::Instance().ReleaseShaders();
        device->ReleaseDevice();
        device.reset();
        g_gfx = nullptr;
        fs_shutdown();
    }
    void frame() {
        uint8_t pending = 1;
        device->trace.clear();
        device->BeginScene();
        draw_surface_frame(nullptr, site->camera, &pending);
        device->EndScene();
    }
    // The site again with a cloud map among its types, the camera over it.
    void use_site_with_clouds() {
        test_support::terrain_files files = SiteFixture::with_textures();
        files.types.insert(std::find(files.types.begin(), files.types.end(), "watermap water1 water2"),
                           "cloudmap cloudsRGB 100 1.0 2.0");
        site.reset();
        site = std::make_unique<SiteFixture>(files);
        site->place_camera(-5000, 3000, 60, 20);
    }
    // The trace without the repeats of one step.
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const std::string& t : device->trace)
            if (out.empty() || out.back() != t) out.push_back(t);
        return out;
    }
    std::unique_ptr<RecordingD3D> device;
    int created = -1;
    std::unique_ptr<SiteFixture> site = std::make_unique<SiteFixture>();
    static inline RecordingD3D* recording = nullptr;
};

TEST_F(FrameTrace, TheGroundGoesThroughItsTargetThenDepthThenTheBlendThenTheDetail) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    frame();
    // The mirrored sky into the water's reflection, then the ground's target
    // (the second pass into its colours only, its alpha keeps the first
    // pass's coverage) and the screen marked where it covers fully, the sky
    // dome and the water; after the objects, the water's depth-only pass.
    const std::vector<std::string> want = {"reflection", "sky",    "end",        "A",         "grid",      "colour only",
                                           "grid",       "colour on", "end", "colour off", "mark",      "colour on", "sky",
                                           "water",      "distant", "colour off", "grid",     "colour on", "blend",
                                           "detail",     "colour off", "water",  "colour on"};
    EXPECT_EQ(steps(), want);
    EXPECT_TRUE(water_layer.reflection_drawn);
    ASSERT_NE(pte4GetShaders().fade_terrain, nullptr) << "our programs beside the tests";
    EXPECT_NE(pte4GetShaders().fade_terrain->Effect(), nullptr);

    // At height 0 the usual passes run, but the distant mesh is not drawn.
    pte_state.viewer_y = 0.0f;
    frame();
    const std::vector<std::string> at_zero = steps();
    EXPECT_EQ(std::count(at_zero.begin(), at_zero.end(), "distant"), 0);
    EXPECT_EQ(at_zero[3], "A");
}

// Each target is cleared once a frame, just before its first drawing: the
// reflection's inside it, the screen's after it, before the ground's targets
// and the marks they leave in its stencil.
TEST_F(FrameTrace, TheScreenIsClearedOnceAFrameAfterTheReflectionBeforeTheSky) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    device->record_clears = true;
    frame();
    const std::vector<std::string> all = steps();
    const std::vector<std::string> want = {"reflection", "clear 7", "sky", "end", "clear 7", "A"};
    ASSERT_GE(all.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + long(want.size())), want);
    EXPECT_EQ(std::count(all.begin(), all.end(), "clear 7"), 2) << "a clear that nothing drew over";
}

// The sky, the water and the distant mesh are drawn only where the ground
// does not cover the screen fully; the blend lays the ground over the rest
// whole, so the picture is the one drawn with the sky under the ground too.
TEST_F(FrameTrace, TheSkyIsLeftOutUnderFullyCoveringGroundAndThePictureStays) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    frame();
    const std::vector<uint8_t> cut = device->ReadPixels(0, 0, 160, 120);
    const std::vector<uint8_t> marks = device->stencil();
    const long marked = std::count(marks.begin(), marks.end(), uint8_t(1));
    EXPECT_GT(marked, 160 * 30) << "the ground's rows are not marked";
    EXPECT_LT(marked, 160 * 120) << "the sky is marked as well";
    device->skip_marks = true;
    frame();
    const std::vector<uint8_t> whole = device->ReadPixels(0, 0, 160, 120);
    device->skip_marks = false;
    const std::vector<uint8_t> unmarked = device->stencil();
    EXPECT_EQ(std::count(unmarked.begin(), unmarked.end(), uint8_t(1)), 0);
    long differing = 0;
    for (size_t i = 0; i < cut.size(); ++i) differing += cut[i] != whole[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "channels that the left-out sky changed";
}

// Every frame marks the covered ground as the first does: the state a frame
// leaves behind (its culling, above all) must not drop the next frame's marks.
TEST_F(FrameTrace, EveryFrameMarksTheCoveredGroundAsTheFirstDoes) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    frame();
    const std::vector<uint8_t> first = device->stencil();
    const std::vector<uint8_t> first_picture = device->ReadPixels(0, 0, 160, 120);
    ASSERT_GT(std::count(first.begin(), first.end(), uint8_t(1)), 160 * 30);
    for (int f = 2; f <= 3; ++f) {
        frame();
        EXPECT_EQ(device->stencil(), first) << "frame " << f << "'s marks";
        EXPECT_EQ(device->ReadPixels(0, 0, 160, 120), first_picture) << "frame " << f << "'s picture";
    }
}

// The ground target's alpha is its coverage, which the blend and the marks
// read: the first pass lays it, and the transitions and the overlay drawn
// after it change the target's colours but leave its coverage as it was.
TEST_F(FrameTrace, TheGroundTargetsCoverageIsTheFirstPassesAlone) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    frame();
    const std::vector<uint8_t> with_second = device->ReadTexture(pte4GetShaders().target_a);
    ASSERT_GT(terrain_render.transition_batch_count, 0) << "no second pass to leave the coverage";
    terrain_render.transition_batch_count = 0;
    terrain_render.ground_overlay = 0;
    frame();
    const std::vector<uint8_t> first_alone = device->ReadTexture(pte4GetShaders().target_a);
    ASSERT_EQ(with_second.size(), first_alone.size());
    long covered = 0, coverage_differs = 0, colour_differs = 0;
    for (size_t i = 0; i + 3 < first_alone.size(); i += 4) {
        covered += first_alone[i + 3] > 0 ? 1 : 0;
        coverage_differs += with_second[i + 3] != first_alone[i + 3] ? 1 : 0;
        for (size_t k = 0; k < 3; ++k) colour_differs += with_second[i + k] != first_alone[i + k] ? 1 : 0;
    }
    EXPECT_GT(covered, 160 * 30) << "the ground is not in the target";
    EXPECT_LT(covered, 160 * 120) << "the sky counts as covered";
    EXPECT_GT(colour_differs, 0) << "the second pass drew nothing";
    EXPECT_EQ(coverage_differs, 0) << "of " << covered << " covered pixels";
}

// The depth-only repeat lays the ground's depth into the screen before the
// blend, for the objects and the water's depth pass to be hidden by: every
// pixel the ground covers fully has it.
TEST_F(FrameTrace, TheGroundsDepthIsOnTheScreenBeforeTheBlend) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    frame();
    const std::vector<uint8_t> marks = device->stencil();
    const std::vector<float>& depth = device->depth_before_blend;
    ASSERT_EQ(depth.size(), marks.size());
    long covered = 0, without_depth = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] != 1) continue;
        ++covered;
        without_depth += depth[i] >= 1.0f ? 1 : 0;
    }
    EXPECT_GT(covered, 160 * 30);
    EXPECT_EQ(without_depth, 0) << "of " << covered << " pixels the ground covers fully";
}

// The water's depth-only pass after the objects lays, through a program that
// works out no colour, the very depth the water's own program lays.
TEST_F(FrameTrace, TheWatersDepthPassLaysTheDepthOfTheWaterItself) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    frame();
    ASSERT_TRUE(pte2WaterPassDrawn());
    kvMatrix B, identity;
    terrain_view_matrix(B, site->camera, true);
    const auto depth_after = [&](bool depth_only) {
        device->BeginScene();
        g_gfx->Clear(2);
        g_gfx->SetState(GfxState_ZEnable, 1);
        g_gfx->SetState(GfxState_ZWriteEnable, 1);
        g_gfx->SetState(GfxState_ZFunc, kCmpLessEqual);
        device_render_state(kRsColorWriteEnable, 0);
        g_gfx->SetMWM(identity);
        g_gfx->SetWVM(B);
        pte2DrawWaterPass(depth_only);
        device_render_state(kRsColorWriteEnable, 0xF);
        device->EndScene();
        return device->depth();
    };
    const std::vector<float> water = depth_after(false), depth_pass = depth_after(true);
    ASSERT_EQ(water.size(), depth_pass.size());
    long on_water = 0, differing = 0;
    for (size_t i = 0; i < water.size(); ++i) {
        on_water += water[i] < 1.0f ? 1 : 0;
        differing += water[i] != depth_pass[i] ? 1 : 0;
    }
    EXPECT_GT(on_water, 160 * 20) << "the water plane is not in view";
    EXPECT_EQ(differing, 0) << "of " << on_water << " pixels on the water";
}

// "LOW" mirrors the sky into the water, "HIGH" the clouds as well; "OFF"
// draws no reflection and the water mirrors the sky's colour alone.
TEST_F(FrameTrace, TheWaterReflectionHoldsWhatItsLevelAsks) {
    ASSERT_NE(created, -1);
    use_site_with_clouds();
    pte4GetShaders().cloud_quality = 0;
    struct Case {
        int level;
        std::vector<std::string> reflection;
    } cases[] = {{0, {}}, {1, {"reflection", "sky", "end"}}, {3, {"reflection", "sky", "clouds", "end"}}};
    for (const Case& c : cases) {
        pte4GetShaders().water_reflection = c.level;
        frame();
        const std::vector<std::string> all = steps();
        const auto ground = std::find(all.begin(), all.end(), "A");
        ASSERT_NE(ground, all.end());
        std::vector<std::string> before(all.begin(), ground);
        if (!c.reflection.empty()) before.assign(all.begin(), all.begin() + static_cast<long>(c.reflection.size()));
        EXPECT_EQ(before, c.reflection) << "level " << c.level;
        EXPECT_EQ(water_layer.reflection_drawn, c.level > 0) << "level " << c.level;
    }
    pte4GetShaders().water_reflection = 1;
}

// Only the water reads its reflection: a frame looking up past the horizon,
// where the water plane lays no pixel, draws none; looking along the horizon
// or down at the lake, the reflection is drawn.
TEST_F(FrameTrace, TheReflectionIsDrawnOnlyWithTheWaterPlaneInView) {
    ASSERT_NE(created, -1);
    const struct {
        float pitch;
        bool water_seen;
    } cases[] = {{-60.0f, false}, {-20.0f, true}, {20.0f, true}, {89.0f, true}};
    for (const auto& c : cases) {
        site->place_camera(-5000, 3000, 60, c.pitch);
        frame();
        EXPECT_EQ(std::count(device->trace.begin(), device->trace.end(), "reflection"), c.water_seen ? 1 : 0)
            << "pitch " << c.pitch;
        EXPECT_EQ(water_layer.reflection_drawn, c.water_seen) << "pitch " << c.pitch;
        // The water's depth pass marks every pixel the water lays.
        const std::vector<float> depth = device->depth();
        const long laid = std::count_if(depth.begin(), depth.end(), [](float d) { return d < 1.0f; });
        if (c.water_seen)
            EXPECT_GT(laid, 0) << "pitch " << c.pitch;
        else
            EXPECT_EQ(laid, 0) << "pitch " << c.pitch << ": the water, or the ground, is in view";
    }
}

TEST_F(FrameTrace, ACloudMapAddsTheCloudLayersAfterTheDetailByQuality) {
    ASSERT_NE(created, -1);
    use_site_with_clouds();
    struct Case {
        int quality;
        std::vector<std::string> clouds;
    } cases[] = {{0, {"clouds"}}, {1, {"cloud sprites"}}, {2, {"clouds", "cloud sprites"}}};
    for (const Case& c : cases) {
        pte4GetShaders().cloud_quality = c.quality;
        frame();
        const std::vector<std::string> all = steps();
        const auto detail = std::find(all.begin(), all.end(), "detail");
        ASSERT_NE(detail, all.end());
        const std::vector<std::string> after(detail + 1, detail + 1 + static_cast<long>(c.clouds.size()));
        EXPECT_EQ(after, c.clouds) << "quality " << c.quality;
    }
    // The 500 clusters in one draw.
    EXPECT_EQ(std::count(device->trace.begin(), device->trace.end(), "cloud sprites"), 1);
}

// All the clusters go in one draw, their sprites placed before it and those
// out of view left out: the picture is the one their draws one by one make,
// each placed by the program, every sprite drawn. Views up into the clouds
// on either side and nearly straight up, where the view meets clusters all
// round it; in each, a good part of the sprites lies out of view.
TEST_F(FrameTrace, CloudSpritesInOneDrawMakeThePictureOfTheirDrawsOneByOne) {
    ASSERT_NE(created, -1);
    use_site_with_clouds();
    pte4GetShaders().cloud_quality = 1;
    struct View {
        float heading, pitch;
        int clouded_share;  // the least share of the view the clouds change, 1 in so many pixels
    } views[] = {{60, -35, 5}, {240, -10, 10}, {150, -80, 20}};
    for (const View& view : views) {
        SCOPED_TRACE(testing::Message() << "heading " << view.heading << ", pitch " << view.pitch);
        site->place_camera(-5000, 3000, view.heading, view.pitch);
        frame();
        // Sorted afresh, as the first frame after their making sorts them:
        // the list's order no longer the clusters' numbers.
        cloud_layer.volumetric.last_sort = pte_state.frame_time - 1000;
        const auto picture = [&] {
            frame();
            device->cloud_sprite_triangles = 0;
            frame();  // a first frame for the new settings: the next ones draw alike
            return device->ReadPixels(0, 0, 160, 120);
        };
        const std::vector<uint8_t> one_draw = picture();
        const int drawn = device->cloud_sprite_triangles;
        device->clusters_one_by_one = true;
        const std::vector<uint8_t> one_by_one = picture();
        device->clusters_one_by_one = false;
        terrain_render.cloud_enabled = 0;
        const std::vector<uint8_t> clear = picture();
        terrain_render.cloud_enabled = 1;
        ASSERT_EQ(one_draw.size(), one_by_one.size());
        int differ = 0, clouded = 0;
        for (size_t i = 0; i + 3 < one_draw.size(); i += 4) {
            differ += !std::equal(&one_draw[i], &one_draw[i + 3], &one_by_one[i]);
            clouded += !std::equal(&one_draw[i], &one_draw[i + 3], &clear[i]);
        }
        EXPECT_GT(clouded, 160 * 120 / view.clouded_share) << "too few clouds in view";
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, 20 * kCloudClusters * 3 / 4) << "the sprites out of view were drawn";
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(FrameTrace, TheBlendTargetsFollowTheWindowsSize) {
    ASSERT_NE(created, -1);
    site->place_camera(-5000, 3000, 60, 20);
    frame();
    const int first = pte4GetShaders().target_a;
    EXPECT_EQ(device->GetTextureWidth(first), 160);
    device->SetMode(true, 200, 150, 32);
    frame();
    const int second = pte4GetShaders().target_a;
    EXPECT_EQ(device->GetTextureWidth(second), 200);
    EXPECT_EQ(device->GetTextureHeight(second), 150);
}

TEST_F(FrameTrace, CausticsTimeRunsOneUnitInFiveSecondsFromTheFirstBegin) {
    ASSERT_NE(created, -1);
    static uint32_t now = 70000;
    pte4_milliseconds = [] { return now; };
    pte4ResetCausticsClock();
    site->place_camera(-5000, 3000, 60, 20);
    pte2StartRenderer();
    pte4BeginCaustics(0.001f);
    EXPECT_EQ(pte4LastCausticsTime(), 0.0f);
    now += 5000;
    pte4BeginCaustics(0.001f);
    EXPECT_FLOAT_EQ(pte4LastCausticsTime(), 1.0f);
    now += 2500;
    pte4BeginCaustics(0.001f);
    EXPECT_FLOAT_EQ(pte4LastCausticsTime(), 1.5f);
    pte4EndProgram();
    pte4_milliseconds = [] { return 0u; };
}

TEST_F(FrameTrace, TheShaderSetLoadsOnceAndBumpNeedsItsProgram) {
    ASSERT_NE(created, -1);
    pte2StartRenderer();
    pte4_shaders& s = pte4GetShaders();
    ShaderProgram* fade = s.fade;
    pte4LoadShaders();
    EXPECT_EQ(s.fade, fade) << "a second load does nothing";
    ShaderProgram* bump = s.bump;
    s.bump = nullptr;
    pte4SetBumpEnabled(true);
    EXPECT_EQ(s.use_bump, 0);
    pte4BeginFade(0.001f);
    EXPECT_EQ(pte4CurrentProgram(), fade);
    pte4EndProgram();
    s.bump = bump;
    pte4SetBumpEnabled(true);
    pte4BeginFade(0.001f);
    EXPECT_EQ(pte4CurrentProgram(), bump);
    pte4EndProgram();
}

TEST(ShaderSettings, QualityTextsGiveTheirLevels) {
    struct Case {
        const char* text;
        int cloud, water;
    } cases[] = {{"LOW", 0, 1}, {"MEDIUM", 1, 2}, {"HIGH", 2, 3}, {"OFF", 2, 0}, {nullptr, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pte4CloudQualityFromSetting(c.text), c.cloud) << (c.text ? c.text : "none");
        EXPECT_EQ(pte4WaterReflectionFromSetting(c.text), c.water) << (c.text ? c.text : "none");
    }
}

}  // namespace
