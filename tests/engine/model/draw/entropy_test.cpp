// The entropy effect's timing and ramp textures, the break-up of a tree, and
// the node links (attached effects, the cockpit trail, the tree's handle).
#include "tests/engine/model/draw/draw_fixture.h"

#include "engine/model/mesh.h"

using namespace test_support;

namespace {

// Counts the fake effects made so far. Tests that use the fakes set it back to 0, so their first
// one is 0x1000 + 16 = 0x1010 and the next 0x1020. The addresses are distinct but no object lies
// behind them, so they can be stored and compared but not dereferenced.
int g_made = 0;
kvFastEffects* fake_effect(int) { return reinterpret_cast<kvFastEffects*>(uintptr_t(0x1000 + 16 * ++g_made)); }

}  // namespace

TEST_F(DrawTest, ProgressReadsZeroUntilTheFirstFrameAfterModes4To6AndGrowsAfterMode2) {
    kvModel* m = load("progress.3D", two_strips("progress"));
    // No Draw is called in this loop, so 2000 ms on the clock alone must not move the progress of
    // the root or the child.
    for (int mode : {4, 5, 6}) {
        m->SetEntropyEffect(mode, 100.0f, 100, "particle_fire1.tga", 0, 1, 0);
        clock_.advance(2000);
        EXPECT_EQ(m->GetEntropyProgress(), 0.0f) << mode;
        EXPECT_EQ(m->GetChild(0)->GetEntropyProgress(), 0.0f) << mode;
    }
    m->SetEntropyEffect(2, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    EXPECT_FLOAT_EQ(m->GetEntropyProgress(), 0.0f);
    clock_.advance(2500);
    EXPECT_FLOAT_EQ(m->GetEntropyProgress(), 0.5f);
    // The first 2500 ms gave 0.5, so one whole unit takes 5000 ms. Now 6000 ms have passed and the
    // reading is 1.2: progress is not clamped at 1.
    clock_.advance(3500);
    EXPECT_FLOAT_EQ(m->GetEntropyProgressAlias(), 1.2f);
}

TEST_F(DrawTest, TheHyperJumpModeKeepsItsPhaseAndRestartsItsClock) {
    kvModel* m = load("jumping.3D", two_strips("jumping"));
    m->SetEntropyEffect(3, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    clock_.advance(1000);
    m->SetEntropyEffect(1, 100.0f, 100, nullptr, 0, 0, 0);
    clock_.advance(1000);
    // A second passed since the first mode 1 call, so the zero progress below shows that this call
    // took a new start time.
    m->SetEntropyEffect(1, 100.0f, 100, nullptr, 1, 0, 0);
    EXPECT_EQ(m->GetEntropyPhase(), 2);
    EXPECT_EQ(m->GetEntropyOptions() & 2, 2u);
    EXPECT_FLOAT_EQ(m->GetEntropyProgress(), 0.0f);
}

// Ramp texels by level: format 21 carries an alpha byte with a 10-texel edge,
// format 25 a bit in its top byte.
TEST_F(DrawTest, RampTexturesShowThePartBelowOrAboveTheLevel) {
    struct Case {
        int format;
        bool inverted;
        int texel;
        uint8_t alpha;
    };
    // The level is 128 throughout. In format 21 the edge falls from 255 at texel 118 to 0 at texel
    // 128, so texel 123 lies halfway and reads 127; inverting swaps the two ends. Format 25 has no
    // edge: texel 128 still belongs to the lower part and 129 to the upper.
    const Case cases[] = {
        {21, false, 0, 255},   {21, false, 117, 255}, {21, false, 118, 255}, {21, false, 123, 127},
        {21, false, 128, 0},   {21, false, 129, 0},   {21, false, 255, 0},   {21, true, 117, 0},
        {21, true, 123, 127},  {21, true, 129, 255},  {25, false, 128, 0xFF}, {25, false, 129, 0},
        {25, true, 128, 0},    {25, true, 129, 0xFF},
    };
    for (const Case& c : cases) {
        const int id = gfx_.CreateTexture(256, 1, "ramp", c.format, 0);
        kvModel::FillEntropyRamp(id, 128, c.inverted);
        const auto& bytes = gfx_.textures[id].bytes;
        // A texel takes four bytes in format 21, with alpha last, and two in format 25, with the
        // top byte second. Texel 123 is thus read at byte 495 in the first, and texel 129 at byte
        // 259 in the second.
        const uint8_t got = c.format == 21 ? bytes[size_t(c.texel) * 4 + 3] : bytes[size_t(c.texel) * 2 + 1];
        EXPECT_EQ(got, c.alpha) << c.format << " " << c.inverted << " " << c.texel;
    }
    EXPECT_EQ(kvModel::LastRampLevel(), 128);
    const int level = gfx_.CreateTexture(256, 1, "level", 21, 0);
    // A level above 1 is accepted and still leaves texel 200 fully opaque.
    kvModel::FillEntropyLevel(level, 1.5f);
    EXPECT_EQ(gfx_.textures[level].bytes[3 + 4 * 200], 255);
}

// Mode 3 (decloak) runs over the duration on the root's ramp, then switches
// the whole effect off; every root gets its own ramp name.
TEST_F(DrawTest, DecloakingRunsOverItsDurationAndEndsItself) {
    kvModel* m = load("decloak.3D", two_strips("decloak"));
    m->SetEntropyDuration(2.0f);
    m->SetEntropyEffect(3, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    place(50);
    m->Draw(true, true, 0.0f, 0, false);
    EXPECT_EQ(m->GetEntropyPhase(), 18);
    EXPECT_TRUE(m->GetChild(0)->IsEntropyActive());
    EXPECT_TRUE(m->GetChild(0)->IsEntropyFading());
    // Two nodes were drawn but one texture was made, since the child uses the root's ramp.
    ASSERT_EQ(gfx_.created.size(), 1u);
    // Comparing with position 0 tests the prefix alone, because the rest of the name differs from
    // root to root.
    EXPECT_EQ(gfx_.created[0].rfind("Alpha Channel Effect ", 0), 0u);
    EXPECT_EQ(m->GetChild(0)->GetDisplayFlags() & 0x3000, kEntropyCoordsZ);

    clock_.advance(1000);  // halfway: the inverted ramp's level is 127
    m->Draw(true, true, 0.0f, 0, false);
    EXPECT_EQ(kvModel::LastRampLevel(), 127);

    // This brings the total to 2500 ms, past the 2 s duration, so the next draw must end the
    // effect on the root and the child alike.
    clock_.advance(1500);
    m->Draw(true, true, 0.0f, 0, false);
    EXPECT_EQ(m->GetEntropyMode(), 0);
    EXPECT_EQ(m->GetEntropyPhase(), 0);
    EXPECT_FALSE(m->GetChild(0)->IsEntropyActive());
    EXPECT_EQ(gfx_.created.size(), 1u);
}

TEST_F(DrawTest, BreakUpMovesChildrenOnlyAfterTheirDelay) {
    kvModel* single = load("single.3D", [] {
        ModelSpec s;
        s.root.mesh = quad_strip_mesh("single_hull", 1);
        return s;
    }());
    single->StartBreakUp();
    // A clock of 1 marks a break-up that has started, as 0 is what ResetMotion leaves. A root
    // without children gets neither delay nor spin.
    EXPECT_EQ(single->GetBreakUpClock(), 1);
    EXPECT_EQ(single->GetStartDelay(), 0);
    EXPECT_FLOAT_EQ(single->GetSpinRate(), 0.0f);

    ModelSpec spec = two_strips("breaking");
    spec.root.children[0].mesh.name = "BODY_aft";
    // The child is copied while its own list is still empty, so the tip is a leaf. The upper-case
    // "BODY" on one piece and lower-case "body" on the other show that case does not matter for
    // the smoke.
    spec.root.children[0].children.push_back(spec.root.children[0]);
    spec.root.children[0].children[0].mesh.name = "body_tip";
    kvModel* m = load("breaking.3D", spec);
    kvModel* child = m->GetChild(0);
    kvModel* tip = child->GetChild(0);
    g_made = 0;
    // Every other kind gets null, so a non-null effect A further down can only be the debris
    // smoke.
    model_seams().make_fast_effect = [](int kind, kvModel*, const kvVector&, const kvVector&) {
        return kind == kFastDebrisSmoke ? fake_effect(kind) : nullptr;
    };
    // A fixed random number makes the delay and the spin rate exact values to compare.
    model_seams().game_rand = [] { return 14999; };
    m->StartBreakUp();
    EXPECT_EQ(child->GetStartDelay(), 14999);
    EXPECT_FLOAT_EQ(child->GetSpinRate(), 49.0f);
    const kvVector axis = child->GetSpinAxis();
    EXPECT_NEAR(axis.Length(), 1.0f, 1e-5f);
    EXPECT_TRUE(axis.x >= 0 && axis.y >= 0 && axis.z >= 0);
    EXPECT_GT(child->GetBreakUpVelocity().Length(), 0.0f);
    // Until the root's clock passes the child's delay, the child's subtree waits.
    m->AdvanceBreakUp(14998, false);
    // The clock started at 1, so 1 + 14998 = 14999. That equals the child's delay without passing
    // it, and the child must still wait.
    EXPECT_EQ(m->GetBreakUpClock(), 14999);
    EXPECT_EQ(child->GetBreakUpClock(), 1);
    EXPECT_EQ(tip->GetBreakUpClock(), 1);
    m->AdvanceBreakUp(10, true);
    // The root is now at 15009, past 14999, and the child adds the step to its own clock: 1 + 10 =
    // 11.
    EXPECT_EQ(child->GetBreakUpClock(), 11);
    // The first advancing frame of a "body" piece makes its smoke when allowed.
    EXPECT_NE(child->GetEffectA(), nullptr);
    // The root reaches 35009 and the child 20011, which sets the tip moving in a frame where smoke
    // is not allowed.
    m->AdvanceBreakUp(20000, false);
    EXPECT_GT(tip->GetBreakUpClock(), 1);
    m->AdvanceBreakUp(10, true);
    EXPECT_EQ(tip->GetEffectA(), nullptr) << "the tip's first frame had no smoke";
    m->ResetMotion();
    EXPECT_EQ(m->GetBreakUpClock(), 0);
    EXPECT_EQ(child->GetEffectA(), nullptr);
}

TEST_F(DrawTest, AttachedEffectsCockpitTrailsAndTheTreesHandle) {
    ModelSpec spec = two_strips("linked");
    spec.root.children[0].tags.push_back({"/COCKPIT", 0, {{0, 0, 0}}});
    kvModel* m = load("linked.3D", spec);
    g_made = 0;
    model_seams().make_fast_effect = [](int kind, kvModel*, const kvVector&, const kvVector&) { return fake_effect(kind); };
    m->StartCockpitContrail();
    EXPECT_EQ(m->GetChild(0)->GetEffectB(), nullptr) << "no trail on a device that is not 3D";
    gfx_.is_3d = true;
    m->StartCockpitContrail();
    kvFastEffects* trail = m->GetChild(0)->GetEffectB();
    ASSERT_NE(trail, nullptr);
    // The node already holds this trail as its effect B, so attaching it must not list it a second
    // time.
    m->GetChild(0)->AttachFastEffect(trail);
    EXPECT_TRUE(m->GetChild(0)->GetAttachedEffects().empty());
    kvFastEffects* other = fake_effect(0);
    m->AttachFastEffect(other);
    // Attaching the same effect twice keeps one entry, so the single detach below empties the
    // list.
    m->AttachFastEffect(other);
    EXPECT_EQ(m->GetAttachedEffects().size(), 1u);
    m->DetachFastEffect(other);
    EXPECT_TRUE(m->GetAttachedEffects().empty());
    m->StopCockpitContrail();
    EXPECT_EQ(m->GetChild(0)->GetEffectB(), nullptr);

    // The entropy effect gives the tree one handle; an outside holder keeps
    // the record after the root lets it go, and sees the model gone.
    m->SetEntropyEffect(2, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    ModelHandle* handle = m->GetModelHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(m->GetChild(0)->GetModelHandle(), handle);
    EXPECT_EQ(handle->model, m);
    // A node taken out of the tree and deleted alone leaves the handle be.
    kvModel* leaf = new kvModel;
    m->AddChild(leaf);
    leaf->SetHandle(handle);
    m->RemoveChild(leaf);
    delete leaf;
    EXPECT_EQ(handle->model, m);
    // This hold keeps the record alive once the tree lets go. Without it, reading the handle after
    // SetHandleTree(false) could touch freed memory. Drop gives the hold back at the end, after
    // the last use of the handle.
    handle->AddHolder();
    m->SetHandleTree(false);
    EXPECT_EQ(handle->model, nullptr);
    EXPECT_EQ(m->GetChild(0)->GetModelHandle(), nullptr);
    ModelHandle::Drop(handle);
}
