// The device base and the console device: defaults, state cache, matrix
// stacks, projections, viewports, sphere culling and CPU buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/gfx.h"
#include "tests/engine/gfx/bare_gfx.h"
#include "engine/gfx/gfx_con.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/projection.h"

namespace {

// Collects what the engine reports while a test runs.
class LogCapture {
public:
    // The captured lines sit in static storage, so they survive from one test to the next and must
    // be cleared here. The sink lambda captures nothing and reaches them through lines().
    LogCapture() {
        lines().clear();
        g_kv_debug_log.SetSink([](const char* text) { lines().push_back(text); });
    }
    // Removes the sink altogether and does not put back an earlier one, so two captures must not
    // overlap: the end of the inner one would silence the outer.
    ~LogCapture() { g_kv_debug_log.SetSink(nullptr); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
};

// Fills only the fields a caller chooses. The scales, the projection and the item list keep what
// GfxViewport's own construction gives them, so tests that need those set them by hand or go
// through SetViewport.
GfxViewport make_viewport(int x, int y, int w, int h, float fov, float znear, float zfar, int ortho = 0) {
    GfxViewport v;
    v.x = x;
    v.y = y;
    v.width = w;
    v.height = h;
    v.fov = fov;
    v.znear = znear;
    v.zfar = zfar;
    v.ortho = ortho;
    return v;
}

kvMatrix translation(float x, float y, float z) {
    kvMatrix t;
    t.SetTranslation(kvVector(x, y, z));
    return t;
}

TEST(GfxBaseTest, FreshDeviceStateAndDefaults) {
    BareGfx gfx;
    EXPECT_EQ(gfx.fullscreen, 0);
    EXPECT_EQ(gfx.width, 640);
    EXPECT_EQ(gfx.height, 480);
    EXPECT_EQ(gfx.bpp, 16);
    EXPECT_EQ(gfx.default_texture_format, 23);
    EXPECT_EQ(gfx.current_viewport, 0);
    EXPECT_EQ(gfx.defer_texture_loading, 0);
    // Each state starts with a value, an applied copy and one stack entry, all -1. That base entry
    // is what a surplus PopState falls back on, and the equal pair is why a fresh flush sends
    // nothing.
    for (const GfxStateEntry& e : gfx.states) {
        EXPECT_EQ(e.value, -1);
        EXPECT_EQ(e.applied, -1);
        ASSERT_EQ(e.stack.size(), 1u);
        EXPECT_EQ(e.stack.back(), -1);
    }
    for (const GfxViewport& v : gfx.viewports) {
        EXPECT_TRUE(v.items.empty());
        EXPECT_EQ(v.projection.m[0], 1.0f);
    }

    EXPECT_EQ(gfx.GetTextureFormat(5), 22);
    EXPECT_EQ(gfx.GetLightId(0), -1);
    EXPECT_EQ(gfx.GetPixelShaderVersion(), 2.0f);
    EXPECT_EQ(gfx.GetVertexShaderVersion(), 2.0f);
    EXPECT_EQ(gfx.LoadTexture("a.tga", 0, 0, 0, 0), 0);  // never the "none" id
    EXPECT_EQ(gfx.FindTexture("a", false, 0, 0, 0), 0);
    EXPECT_EQ(gfx.LockTexture(0, nullptr, nullptr), nullptr);
    EXPECT_EQ(gfx.LockVertexBuffer(0, 0, 0, 0, false), nullptr);
    EXPECT_FALSE(gfx.Is3D());
    EXPECT_FALSE(gfx.IsDeviceAvailable());

    // Getters that do nothing leave the caller's values alone.
    kvMatrix m = translation(1, 2, 3);
    // GetPM returns a reference to its own argument, which lets later tests chain .m[...] on the
    // call. The bare device writes nothing into it, so the translation's 1 in element 12 survives.
    EXPECT_EQ(&gfx.GetPM(m), &m);
    EXPECT_EQ(m.m[12], 1.0f);
    float range = 7;
    gfx.GetLightRange(0, range);
    EXPECT_EQ(range, 7);

    // The first argument has the opposite sense to the stored flag: passing false gives fullscreen
    // 1.
    EXPECT_EQ(gfx.SetMode(false, 1024, 768, 32), 0);
    EXPECT_EQ(gfx.fullscreen, 1);
    EXPECT_EQ(gfx.width, 1024);
    EXPECT_EQ(gfx.bpp, 32);
}

// After the two pushes the stack holds three entries: the base -1 and the value 2 saved twice.
// PopState returns how many remain, so the four pops give 2, 1, 1 and 1, since the base entry is
// not removed.
TEST(GfxBaseTest, StateCachePushPop) {
    BareGfx gfx;
    gfx.SetState(GfxState_CullMode, 2);
    // A pushed value of -1 means "save, but do not change", so -1 cannot be set by way of a push.
    gfx.PushState(GfxState_CullMode, -1);  // saves only
    EXPECT_EQ(gfx.states[GfxState_CullMode].value, 2);
    gfx.PushState(GfxState_CullMode, 3);
    EXPECT_EQ(gfx.states[GfxState_CullMode].value, 3);
    // SetState changes the live value and not the saved one, so the next pop brings back 2 and the
    // 1 is lost.
    gfx.SetState(GfxState_CullMode, 1);
    EXPECT_EQ(gfx.PopState(GfxState_CullMode), 2);
    EXPECT_EQ(gfx.states[GfxState_CullMode].value, 2);
    EXPECT_EQ(gfx.PopState(GfxState_CullMode), 1);
    EXPECT_EQ(gfx.states[GfxState_CullMode].value, 2);

    // Popping past the balance restores the initial -1 and keeps it.
    EXPECT_EQ(gfx.PopState(GfxState_CullMode), 1);
    EXPECT_EQ(gfx.states[GfxState_CullMode].value, -1);
    EXPECT_EQ(gfx.PopState(GfxState_CullMode), 1);

    // Other entries are untouched; bad indexes are ignored.
    EXPECT_EQ(gfx.states[GfxState_ZFunc].value, -1);
    // GfxState_Count is one past the last valid index. A bad index makes PopState return 0, a
    // result no valid pop gives, because the base entry counts as one.
    gfx.SetState(-1, 5);
    gfx.PushState(GfxState_Count, 5);
    EXPECT_EQ(gfx.PopState(99), 0);
}

// A device that records what its flush would send.
class FlushingGfx : public BareGfx {
public:
    std::vector<std::pair<int, int>> sent;
    // The base class picks the entries and calls the lambda for each one to send; recording the
    // pairs shows both the choice and the order.
    void FlushStates() override {
        flush_changed_states([this](int index, int value) { sent.emplace_back(index, value); });
    }
    // Makes the base's forget_applied_states callable from the test, standing for a device that
    // has lost what was sent to it.
    void Reset() { forget_applied_states(); }
};

TEST(GfxBaseTest, FlushSendsOnlyChangedEntriesInIndexOrder) {
    FlushingGfx gfx;
    gfx.FlushStates();
    EXPECT_TRUE(gfx.sent.empty());  // -1 everywhere: nothing differs

    // Set in the reverse of the expected order, so the check below fails if entries go out in the
    // order they were set.
    gfx.SetState(GfxState_Lighting, 1);
    gfx.SetState(GfxState_ZEnable, 2);
    gfx.FlushStates();
    EXPECT_EQ(gfx.sent, (std::vector<std::pair<int, int>>{{GfxState_ZEnable, 2}, {GfxState_Lighting, 1}}));

    gfx.sent.clear();
    gfx.SetState(GfxState_Lighting, 1);  // same as applied
    // Value and applied copy are compared only at the flush, so ZEnable going 2, 5, 2 leaves no
    // difference and the 5 is never sent.
    gfx.SetState(GfxState_ZEnable, 5);   // there and back between flushes
    gfx.SetState(GfxState_ZEnable, 2);
    gfx.FlushStates();
    EXPECT_TRUE(gfx.sent.empty());

    gfx.Reset();  // after a device reset every set entry goes again
    // Forgetting does not touch the current values, so the two set entries go out again while
    // those still at -1 stay unsent.
    gfx.FlushStates();
    EXPECT_EQ(gfx.sent, (std::vector<std::pair<int, int>>{{GfxState_ZEnable, 2}, {GfxState_Lighting, 1}}));
}

TEST(GfxBaseTest, ProjectThroughIdentityMatrices) {
    BareGfx gfx;
    gfx.viewports[0] = make_viewport(0, 0, 640, 480, 60, 1, 100);
    kvVector screen;
    gfx.Project(screen, kvVector(0.5f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(screen.x, 480);
    EXPECT_FLOAT_EQ(screen.y, 360);
    EXPECT_FLOAT_EQ(screen.z, 0.5f);

    // The viewport's offset is added; the current index picks the viewport.
    gfx.viewports[3] = make_viewport(100, 50, 200, 100, 60, 1, 100);
    gfx.current_viewport = 3;
    // Here x = 100 + 0 and y = 50 + (1 + 1) * 100 / 2 = 150, so the offset is added after scaling.
    gfx.Project(screen, kvVector(-1, 1, 1));
    EXPECT_FLOAT_EQ(screen.x, 100);
    EXPECT_FLOAT_EQ(screen.y, 150);
    EXPECT_FLOAT_EQ(screen.z, 1);

    kvVector world;
    // The inverse mapping: (480 - 100) / 100 - 1 = 2.8, (110 - 50) / 50 - 1 = 0.2 and 0.25 * 2 - 1
    // = -0.5. The x lies outside the viewport and is not clamped.
    gfx.Unproject(world, kvVector(480, 110, 0.25f));
    EXPECT_FLOAT_EQ(world.x, 2.8f);
    EXPECT_FLOAT_EQ(world.y, 0.2f);
    EXPECT_FLOAT_EQ(world.z, -0.5f);
}

TEST(GfxBaseTest, ProjectTreatsZeroWAsOne) {
    GfxCon gfx;
    gfx.viewports[0] = make_viewport(0, 0, 640, 480, 60, 1, 100);
    kvMatrix pm;
    pm.m[15] = 0;  // w = x*m3 + y*m7 + z*m11 + m15 = 0
    // This needs GfxCon because the projection must really be stored; the bare device's matrices
    // stay identity. With w taken as 1 the results equal those of the identity case, where a
    // division by zero would give infinities.
    gfx.SetPM(pm);
    kvVector screen;
    gfx.Project(screen, kvVector(0.5f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(screen.x, 480);
    EXPECT_FLOAT_EQ(screen.y, 360);
    EXPECT_FLOAT_EQ(screen.z, 0.5f);
}

TEST(GfxBaseTest, SphereVisibility) {
    BareGfx gfx;
    GfxViewport& v = gfx.viewports[0];
    // The scales are set directly, so the bounds below follow from round numbers and not from a
    // field of view.
    v.znear = 1;
    v.scale_x = 1;
    v.scale_y = 2;
    struct Case {
        const char* what;
        kvVector centre;
        float radius, size_factor;
        int visible;
    };
    // The side cases fit |x| * scale <= z / 2 + radius. At z = 10 and radius 1 the bound is 6, so
    // x = 6 passes and 6.5 fails; with the vertical scale of 2, y = 3 gives 6 and passes, 3.5
    // gives 7 and fails. The near test asks for z + radius >= znear, which is why a sphere of
    // radius 30 centred at -20 still counts as visible.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, 0, 1},
        {"wholly nearer than near", {0, 0, -5}, 1, 0, 0},
        {"touching the near plane", {0, 0, 0}, 1, 0, 1},
        {"too small for its distance", {0, 0, 1000}, 1, 1, 0},
        {"size test off with factor 0", {0, 0, 1000}, 1, 0, 1},
        {"size limit is radius * 64 * factor", {0, 0, 128}, 1, 2, 1},
        {"far out to the side", {100, 0, 10}, 1, 0, 0},
        {"side bound reached exactly", {6, 0, 10}, 1, 0, 1},
        {"side bound passed", {6.5f, 0, 10}, 1, 0, 0},
        {"vertical uses the second scale", {0, 3, 10}, 1, 0, 1},
        {"vertical bound passed", {0, 3.5f, 10}, 1, 0, 0},
        {"behind the viewer side-on", {0, 0, -20}, 30, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(gfx.IsSphereVisible(kvMatrix(), c.centre, c.radius, c.size_factor), c.visible) << c.what;

    // The centre goes through the view matrix first.
    EXPECT_EQ(gfx.IsSphereVisible(translation(0, 0, 20), kvVector(0, 0, -5), 1, 0), 1);
    EXPECT_EQ(gfx.IsSphereVisible(translation(100, 0, 0), kvVector(0, 0, 10), 1, 0), 0);
}

TEST(GfxConStackTest, BalancedUseAndLimits) {
    LogCapture log;
    GfxCon gfx;
    // Member pointers let one loop drive all three stacks. The stack member is a reference, so
    // top_index() shows the device's live state after each call.
    struct Stack {
        void (GfxCon::*push)();
        void (GfxCon::*pop)();
        const GfxMatrixStack& stack;
        const char* overflow;
        const char* underflow;
    };
    const Stack stacks[] = {
        {&GfxCon::PushPM, &GfxCon::PopPM, gfx.stacks().pm, "PM Stack Overflow!", "PM Stack Underflow!"},
        {&GfxCon::PushMWM, &GfxCon::PopMWM, gfx.stacks().mwm, "MWM Stack Overflow!", "MWM Stack Underflow!"},
        {&GfxCon::PushWVM, &GfxCon::PopWVM, gfx.stacks().wvm, "WVM Stack Overflow!", "WVM Stack Underflow!"},
    };
    for (const Stack& s : stacks) {
        for (int i = 0; i < 5; ++i) (gfx.*s.push)();
        for (int i = 0; i < 5; ++i) (gfx.*s.pop)();
        EXPECT_EQ(s.stack.top_index(), 0);
        EXPECT_TRUE(LogCapture::lines().empty());

        const int depth = s.stack.depth();
        // The stack starts at index 0, so only depth - 1 pushes fit and the last one is refused
        // with a single message. For PM with depth 10, nine pushes reach index 9 and the tenth
        // logs.
        for (int i = 0; i < depth; ++i) (gfx.*s.push)();
        EXPECT_EQ(s.stack.top_index(), depth - 1);
        ASSERT_EQ(LogCapture::lines().size(), 1u);
        EXPECT_EQ(LogCapture::lines()[0], s.overflow);
        // Takes the index back to 0 without a message; the one further pop after this loop is the
        // underflow, which leaves the index at 0.
        for (int i = 0; i < depth - 1; ++i) (gfx.*s.pop)();
        (gfx.*s.pop)();
        EXPECT_EQ(s.stack.top_index(), 0);
        ASSERT_EQ(LogCapture::lines().size(), 2u);
        EXPECT_EQ(LogCapture::lines()[1], s.underflow);
        // The next stack's first check expects an empty log.
        LogCapture::lines().clear();
    }
    EXPECT_EQ(gfx.stacks().pm.depth(), 10);
    EXPECT_EQ(gfx.stacks().mwm.depth(), 30);
    EXPECT_EQ(gfx.stacks().wvm.depth(), 30);
}

TEST(GfxConStackTest, PushCopiesTopAndPopRestores) {
    GfxCon gfx;
    gfx.SetMWM(translation(1, 0, 0));
    gfx.PushMWM();
    kvMatrix m;
    // The push duplicated the top, so the new top still reads as the translation by 1.
    EXPECT_EQ(gfx.GetMWM(m).m[12], 1.0f);
    gfx.MultMWM(translation(0, 2, 0));
    // Work on the WVM stack between the MWM calls shows that the stacks do not share a top.
    gfx.IdentityWVM();
    gfx.MultWVM(translation(0, 0, 3));
    EXPECT_EQ(gfx.GetMWM(m).m[13], 2.0f);
    gfx.PopMWM();
    gfx.CopyMWM(m);
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 0.0f);
    EXPECT_EQ(gfx.GetWVM(m).m[14], 3.0f);

    // MultMWM applies its matrix to a point before the current top.
    kvMatrix turn;
    turn.RotateZ(90);
    // The origin first moves to (1, 0, 0) and is then turned by 90 degrees to (0, 1, 0). In the
    // other order it would end at (1, 0, 0).
    gfx.SetMWM(turn);
    gfx.MultMWM(translation(1, 0, 0));
    const kvVector p = kvVector(0, 0, 0).MulMatrix(gfx.GetMWM(m));
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);
}

TEST(GfxConViewportTest, PerspectiveDepthAndRoundTrip) {
    GfxCon gfx;
    gfx.SetMode(true, 800, 600, 32);
    gfx.SetViewport(0, make_viewport(0, 0, 800, 600, 60, 2, 1000));
    gfx.SelectViewport(0);
    const GfxViewport& v = gfx.viewports[0];
    // The scale is the reciprocal tangent of the whole angle, 1 / tan(60 degrees), about 0.577;
    // the factor 0.01745329 turns degrees into radians. The vertical scale is larger by 800 / 600,
    // about 0.770.
    EXPECT_NEAR(v.scale_x, 1 / std::tan(60 * 0.01745329f), 1e-6f);
    EXPECT_NEAR(v.scale_y, v.scale_x * 800 / 600, 1e-6f);
    kvMatrix pm;
    gfx.GetPM(pm);
    EXPECT_NEAR(pm.m[0] * 800 / 600, pm.m[5], 1e-5f);  // aspect from the display
    // The viewport keeps its own copy of the projection, equal to the one on the PM stack, so that
    // selecting it later can load it again.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(v.projection.m[i], pm.m[i]);

    kvVector s;
    // Near gives normalised depth 0 and far gives 1, and Project then maps d to (d + 1) / 2.
    // Visible depths therefore fill only 0.5..1.
    gfx.Project(s, kvVector(0, 0, 2));
    EXPECT_NEAR(s.z, 0.5f, 1e-6f);  // depth -1..1 mapped, near at NDC 0
    gfx.Project(s, kvVector(0, 0, 1000));
    EXPECT_NEAR(s.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.x, 400);
    EXPECT_FLOAT_EQ(s.y, 300);

    // Unproject inverts Project through all three stacks.
    kvMatrix view;
    view.RotateY(20);
    view.SetTranslation(kvVector(3, -2, 40));
    gfx.SetWVM(view);
    // The view's offset of 40 along z keeps all three points between near 2 and far 1000 once the
    // matrices are applied, so the round trip loses only float precision.
    gfx.SetMWM(translation(5, 1, 2));
    const kvVector points[] = {{0, 0, 0}, {10, -4, 7}, {-3, 8, 100}};
    for (const kvVector& p : points) {
        kvVector screen, back;
        gfx.Project(screen, p);
        gfx.Unproject(back, screen);
        EXPECT_NEAR(back.x, p.x, 2e-3f);
        EXPECT_NEAR(back.y, p.y, 2e-3f);
        EXPECT_NEAR(back.z, p.z, 2e-3f);
    }
}

TEST(GfxConViewportTest, SetAndSelect) {
    GfxCon gfx;
    // With ortho set, the fov field is the width of the view in world units. The height follows
    // from the default 640x480 display: 100 * 480 / 640 = 75.
    gfx.SetViewport(2, make_viewport(0, 0, 640, 480, 100, 1, 10, 1));
    kvMatrix pm;
    gfx.GetPM(pm);
    EXPECT_FLOAT_EQ(pm.m[0], 2.0f / 100);  // an orthographic width of 100
    EXPECT_FLOAT_EQ(pm.m[5], 2.0f / 75);   // height from the display aspect
    EXPECT_EQ(gfx.current_viewport, 0);    // setting does not select

    // An unchanged record leaves the projection alone.
    gfx.IdentityPM();
    gfx.SetViewport(2, make_viewport(0, 0, 640, 480, 100, 1, 10, 1));
    EXPECT_EQ(gfx.GetPM(pm).m[0], 1.0f);

    // Selecting loads the viewport's stored projection over the identity left on the stack.
    gfx.SelectViewport(2);
    EXPECT_EQ(gfx.current_viewport, 2);
    EXPECT_FLOAT_EQ(gfx.GetPM(pm).m[0], 2.0f / 100);
    // The first bad index, 8, is the nearest to the valid range; all three must leave the
    // selection at 2.
    for (int bad : {8, -1, 1000}) {
        gfx.SelectViewport(bad);
        gfx.SetViewport(bad, make_viewport(0, 0, 1, 1, 1, 1, 2));
        EXPECT_EQ(gfx.current_viewport, 2);
    }
}

TEST(GfxViewportClampTest, ClampsToPowerOfTwoOfDisplay) {
    struct Case {
        GfxViewport v;
        int display_w, display_h;
        GfxRect expected;
    };
    // Each limit is the display size rounded up to a power of two: 1280 gives 2048, 720 gives
    // 1024, 480 gives 512, and 1024 stays 1024. The expected values are edges, not sizes, so x =
    // -20 with width 100 ends at 80. In the last case x + width does not fit in a 32-bit int, and
    // the right edge must still come out as 1024.
    const Case cases[] = {
        {make_viewport(0, 0, 1100, 700, 60, 1, 2), 1024, 768, {0, 0, 1024, 700}},
        {make_viewport(0, 0, 1500, 700, 60, 1, 2), 1280, 720, {0, 0, 1500, 700}},
        {make_viewport(0, 0, 3000, 900, 60, 1, 2), 1280, 720, {0, 0, 2048, 900}},
        {make_viewport(-20, -10, 100, 100, 60, 1, 2), 640, 480, {0, 0, 80, 90}},
        {make_viewport(5000, 5000, 10, 10, 60, 1, 2), 640, 480, {1024, 512, 1024, 512}},
        {make_viewport(-200, -200, 10, 10, 60, 1, 2), 640, 480, {0, 0, 0, 0}},
        {make_viewport(0x7fffff00, 0, 0x7fffffff, 1, 60, 1, 2), 640, 480, {1024, 0, 1024, 1}},
    };
    for (const Case& c : cases) {
        const GfxRect r = gfx_clamp_viewport(c.v, c.display_w, c.display_h);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// The console device accepts null arguments and answers with 0 for fonts, text sizes and textures,
// so callers can run without a display.
TEST(GfxConTest, IdentityAndSilentOperations) {
    GfxCon gfx;
    EXPECT_EQ(gfx.CreateDevice(nullptr, nullptr), 0);
    EXPECT_STREQ(gfx.GetDeviceName(), "Console Device");
    EXPECT_EQ(gfx.GetLastError(), 0);
    EXPECT_FALSE(gfx.Is3D());
    EXPECT_EQ(gfx.GetPixelShaderVersion(), 2.0f);
    EXPECT_EQ(gfx.GetVertexShaderVersion(), 2.0f);
    EXPECT_EQ(gfx.CreateFont("Arial", 12, 1), 0);
    EXPECT_EQ(gfx.GetTextWidth("hello", -1), 0);
    EXPECT_EQ(gfx.GetTextHeight("hello", 3), 0);
    EXPECT_EQ(gfx.LoadTexture("a.dds", 0, 0, 0, 0), 0);
    EXPECT_EQ(gfx.ReleaseDevice(), 0);
}

TEST(GfxConTest, BuffersLiveInCpuMemory) {
    GfxCon gfx;
    const int a = gfx.CreateVertexBuffer(10, GfxVertex_Decl68, 0, 0);
    const int b = gfx.CreateVertexBuffer(4, GfxVertex_Custom, 0x200, 20);
    const int c = gfx.CreateVertexBuffer(3, GfxVertex_1, 0, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(gfx.GetVertexBufferCount(a), 10);
    EXPECT_EQ(gfx.GetVertexBufferFormat(b), GfxVertex_Custom);

    auto* whole = static_cast<unsigned char*>(gfx.LockVertexBuffer(a, 0, 10, 0, false));
    ASSERT_NE(whole, nullptr);
    std::memset(whole, 0xAB, 680);  // 68-byte vertices: the whole buffer is writable
    // A second lock without an unlock is allowed and points into the same memory: vertex 3 begins
    // 3 * 68 = 204 bytes in.
    auto* third = static_cast<unsigned char*>(gfx.LockVertexBuffer(a, 3, 2, 0, false));
    EXPECT_EQ(third, whole + 3 * 68);
    // A count of 0 is accepted and yields the address of the first vertex asked for, so the
    // distance between vertices 0 and 1 is the stride.
    EXPECT_EQ(static_cast<unsigned char*>(gfx.LockVertexBuffer(b, 1, 0, 0, true)) -
                  static_cast<unsigned char*>(gfx.LockVertexBuffer(b, 0, 0, 0, true)),
              20);  // the given stride
    auto* verts = static_cast<GFXVERTEX1*>(gfx.LockVertexBuffer(c, 0, 3, 0, false));
    ASSERT_NE(verts, nullptr);
    verts[2].v = 0.5f;
    gfx.UnlockVertexBuffer(c);
    // Locking from vertex 2 after the unlock finds the value written as verts[2], so contents
    // outlast a lock.
    EXPECT_EQ(static_cast<GFXVERTEX1*>(gfx.LockVertexBuffer(c, 2, 1, 0, false))->v, 0.5f);

    // Ranges outside the buffer, and unknown ids, give nothing.
    EXPECT_EQ(gfx.LockVertexBuffer(a, 8, 3, 0, false), nullptr);
    EXPECT_EQ(gfx.LockVertexBuffer(a, -1, 1, 0, false), nullptr);
    EXPECT_EQ(gfx.LockVertexBuffer(99, 0, 1, 0, false), nullptr);
    EXPECT_EQ(gfx.CreateVertexBuffer(0, 1, 0, 0), -1);
    EXPECT_EQ(gfx.CreateVertexBuffer(5, 12, 0, 0), -1);
    EXPECT_EQ(gfx.CreateVertexBuffer(5, GfxVertex_Custom, 0, 0), -1);  // no size at all
    // The count alone is the largest 32-bit int, so even two bytes a vertex would overflow the
    // byte size; the call must refuse and not wrap to a small allocation.
    EXPECT_EQ(gfx.CreateVertexBuffer(0x7fffffff, 9, 0, 0), -1);

    // Freed ids answer "absent" and are reused, highest free first.
    EXPECT_EQ(gfx.FreeVertexBuffer(a), 0);
    EXPECT_EQ(gfx.FreeVertexBuffer(a), -1);
    EXPECT_EQ(gfx.FreeVertexBuffer(-3), -1);
    // An absent buffer has count 0 but format GfxVertex_Custom, which a live buffer can have too,
    // so the format does not tell whether an id is in use.
    EXPECT_EQ(gfx.GetVertexBufferCount(a), 0);
    EXPECT_EQ(gfx.GetVertexBufferFormat(a), GfxVertex_Custom);
    EXPECT_EQ(gfx.FreeVertexBuffer(b), 0);
    // Both ids are free at this point, and the larger is handed out whichever was freed last.
    EXPECT_EQ(gfx.CreateVertexBuffer(1, 0, 0, 0), std::max(a, b));

    const int fixed = gfx.CreateIndexBuffer(300);
    const int dynamic = gfx.CreateDynamicIndexBuffer(300);
    std::uint16_t* start = gfx.LockIndexBuffer(dynamic, 0, 300);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(gfx.LockIndexBuffer(dynamic, 100, 100), start);  // dynamic: always whole
    std::uint16_t* base = gfx.LockIndexBuffer(fixed, 0, 0);
    ASSERT_NE(base, nullptr);
    // The offset counts 16-bit indices, not bytes.
    EXPECT_EQ(gfx.LockIndexBuffer(fixed, 100, 100), base + 100);
    // 250 + 100 = 350 passes the 300 indices, so a fixed buffer refuses the range, while a dynamic
    // one ignores the range it is given.
    EXPECT_EQ(gfx.LockIndexBuffer(fixed, 250, 100), nullptr);
    EXPECT_EQ(gfx.GetIndexBufferCount(fixed), 300);
    EXPECT_EQ(gfx.FreeIndexBuffer(fixed), 0);
    EXPECT_EQ(gfx.GetIndexBufferCount(fixed), 0);
    EXPECT_EQ(gfx.LockIndexBuffer(fixed, 0, 1), nullptr);
    EXPECT_EQ(gfx.CreateIndexBuffer(-5), -1);
}

}  // namespace
