// Animation playback: stepping, looping, holding, blended switches, frames.
#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

// A two-node model with four animations of ten frames each at 10 frames per
// second: PAD [0, 10), WALK [10, 20), PAD2 [20, 30), RUN [30, 40). Child frame
// f is a translation by f in x.
class PlaybackTest : public ModelTest {
protected:
    // The base set-up comes first because it installs the device and the preloader. The three
    // files must then exist before mount(), and load() needs the mounted tree.
    void SetUp() override {
        ModelTest::SetUp();
        ModelSpec spec = two_node_model("body", "arm");
        write_model("walker.3D", spec);
        // The names stand in the same order as the animation blocks below, which makes WALK index
        // 1 and RUN index 3.
        write("walker.ini", "40\npad PAD\nwalk WALK\npad2 PAD2\nrun RUN\n");
        std::vector<std::string> blocks;
        for (int a = 0; a < 4; ++a) {
            AnimationSpec anim = simple_animation(spec, 10, 10);
            // Frame f of animation a is moved to x = 10a + f, its frame number in the whole set,
            // so a matrix shows which frame was used: 35 is frame 5 of RUN. The root gets these
            // frames as well, which lets a later test show that it ignores them.
            for (NodeFramesSpec& n : anim.nodes)
                for (int f = 0; f < 10; ++f) n.frames[f].rows = translation_rows(float(a * 10 + f), 0, 0);
            blocks.push_back(write_animation(spec, anim));
        }
        write("walker.3DM", write_container(blocks));
        mount();
        model_ = load("walker.3D");
        arm_ = model_->GetChild(0);
        walk_ = model_->FindAnimation("WALK");
        run_ = model_->FindAnimation("RUN");
    }
    kvModel* model_ = nullptr;
    kvModel* arm_ = nullptr;
    int walk_ = -1, run_ = -1;
};

TEST_F(PlaybackTest, ALoopingAnimationStepsAndWraps) {
    ASSERT_EQ(walk_, 1);
    model_->SetAnimation(walk_, 1);
    EXPECT_EQ(arm_->GetCurrentAnimation(), walk_);  // at once: nothing was running
    EXPECT_EQ(arm_->GetFrameA(), 0);                // the frame is not moved
    // SetAnimation alone leaves the old frame in place, so callers that want to start at the
    // beginning must also set the frame. Frame 0 of WALK is 10 in the whole set.
    model_->SetAnimationFrame(0);
    EXPECT_EQ(arm_->GetFrameA(), 10);
    EXPECT_EQ(arm_->GetFrameB(), 11);
    EXPECT_FLOAT_EQ(arm_->GetPlaybackSpeed(), 0.6f);

    std::vector<int> seen_a;
    for (int step = 0; step < 38; ++step) {
        model_->Animate(0.05f);  // blend += 10 x 0.05 x 0.6 = 0.3
        const int a = arm_->GetFrameA();
        ASSERT_GE(a, 10);
        ASSERT_LE(a, 19);
        // After 19 the next frame is WALK's own first, 10, and not 20, which belongs to PAD2.
        EXPECT_EQ(arm_->GetFrameB(), a == 19 ? 10 : a + 1);
        // Repeats are dropped. A step moves only 0.3 of a frame, so no frame is skipped and the
        // list holds each one in playing order.
        if (seen_a.empty() || seen_a.back() != a) seen_a.push_back(a);
    }
    // 38 steps of 0.3: eleven frames on, so 10 ... 19 and round to 10, 11.
    EXPECT_EQ(seen_a.front(), 10);
    EXPECT_EQ(seen_a[9], 19);
    EXPECT_EQ(seen_a[10], 10);
    EXPECT_EQ(arm_->GetFrameA(), 11);
}

TEST_F(PlaybackTest, AHeldAnimationStopsOnItsLastFrame) {
    model_->SetAnimation(walk_, 0);
    model_->SetAnimationFrame(0);
    // Sixty steps are three seconds, or 18 frames at speed 0.6, well past the end of a ten-frame
    // animation.
    for (int step = 0; step < 60; ++step) model_->Animate(0.05f);
    EXPECT_EQ(arm_->GetFrameA(), 19);
    // Both frames rest on the last one with the blend full, so the pose no longer changes and does
    // not run on into PAD2.
    EXPECT_EQ(arm_->GetFrameB(), 19);
    EXPECT_FLOAT_EQ(arm_->GetBlend(), 1.0f);
}

TEST_F(PlaybackTest, OutOfRangeRequestsChangeNothing) {
    model_->SetAnimation(walk_, 1);
    model_->SetAnimationFrame(2);
    model_->SetAnimation(4, 1);   // the animation count
    // The value is -2 because -1 is a valid request that stops the animation.
    model_->SetAnimation(-2, 1);
    model_->SetAnimationFrame(10);  // the animation has ten frames
    model_->SetAnimationFrame(-1);
    for (kvModel* n : {model_, arm_}) {
        EXPECT_EQ(n->GetCurrentAnimation(), walk_);
        EXPECT_EQ(n->GetNextAnimation(), walk_);
        // Frame 2 of WALK is 10 + 2. Both nodes are checked because a request on the root is
        // passed down to its children.
        EXPECT_EQ(n->GetFrameA(), 12);
    }
    // An index outside the range has length 0.
    EXPECT_EQ(model_->GetAnimationLength(4), 0);
    EXPECT_EQ(model_->GetAnimationLength(walk_), 10);
}

TEST_F(PlaybackTest, ASwitchBlendsIntoTheNextAnimation) {
    model_->SetAnimation(walk_, 1);
    model_->SetAnimationFrame(3);
    // With WALK running, the request only sets the next animation; the current one changes when
    // the blend is complete.
    model_->SetAnimation(run_, 1);
    EXPECT_EQ(arm_->GetCurrentAnimation(), walk_);
    EXPECT_EQ(arm_->GetNextAnimation(), run_);
    model_->Animate(0.05f);
    EXPECT_EQ(arm_->GetFrameA(), 13);
    // The blend runs from the frame WALK had reached, 13, to the first frame of RUN, 30.
    EXPECT_EQ(arm_->GetFrameB(), 30);
    EXPECT_NEAR(arm_->GetBlend(), 0.3f, 1e-5f);
    int steps = 1;
    // The limit of ten steps ends the loop if the switch never completes.
    while (arm_->GetCurrentAnimation() != run_ && steps < 10) {
        model_->Animate(0.05f);
        ++steps;
    }
    EXPECT_EQ(steps, 4);  // 0.3, 0.6, 0.9, 1.2
    // The fourth step brings the blend to 1.2, which completes the switch. Frame 30 was already
    // the target of the blend, so the new pair is 31 and 32, and the 0.2 left over is kept as its
    // blend.
    EXPECT_EQ(arm_->GetFrameA(), 31);
    EXPECT_EQ(arm_->GetFrameB(), 32);
    // The speed becomes RUN's only now; the steps of the blend still went at WALK's 0.6.
    EXPECT_FLOAT_EQ(arm_->GetPlaybackSpeed(), 1.0f);
    EXPECT_NEAR(arm_->GetBlend(), 0.2f, 1e-5f);
}

TEST_F(PlaybackTest, PhaseFramesAndStopping) {
    model_->SetAnimation(model_->FindAnimation("PAD"), 1);
    model_->SetAnimationFrame(0);
    // The first of ten frames gives 1/11 and not 0, so it can be told from the 0 of a stopped
    // model below.
    EXPECT_FLOAT_EQ(model_->GetAnimationPhase(), 1.0f / 11.0f);
    model_->SetAnimation(run_, 1);
    // The waiting switch to RUN is dropped too, and nothing is blended.
    model_->SetAnimation(-1, 1);  // stops at once
    EXPECT_EQ(arm_->GetCurrentAnimation(), -1);
    model_->Animate(0.05f);
    // The frame returns to 0 in the Animate call after the stop.
    EXPECT_EQ(arm_->GetFrameA(), 0);
    EXPECT_FLOAT_EQ(model_->GetAnimationPhase(), 0.0f);
    model_->SetAnimation(run_, 1);
    model_->SetAnimationFrame(4);
    // False gives the frame number in the whole set, 30 + 4, and true the number within the
    // animation.
    EXPECT_EQ(model_->GetAnimationFrame(false), 34);
    EXPECT_EQ(model_->GetAnimationFrame(true), 4);
}

TEST_F(PlaybackTest, OnlyChildrenTakeKeyframeMatrices) {
    model_->SetAnimation(run_, 1);
    model_->SetAnimationFrame(5);
    // Zero seconds leave the frame at 35 but still bring the model matrices up to date for the
    // reads below.
    model_->Animate(0.0f);
    kvMatrix root, arm;
    model_->GetModelMatrix(root);
    arm_->GetModelMatrix(arm);
    // The file moves the root to x = 35 in this frame as well, but the root stays at 0.
    EXPECT_FLOAT_EQ(root.m[12], 0.0f);
    EXPECT_FLOAT_EQ(arm.m[12], 35.0f);
    // The local matrix goes first, then the keyframe, then the parent.
    model_->SetPosition(kvVector(0, 0, 7));
    arm_->SetPosition(kvVector(0, 1, 0));
    model_->Animate(0.0f);
    arm_->GetModelMatrix(arm);
    // Each axis shows one source: 35 in x from the keyframe, 1 in y from the arm's own position
    // and 7 in z from the parent.
    EXPECT_FLOAT_EQ(arm.m[12], 35.0f);
    EXPECT_FLOAT_EQ(arm.m[13], 1.0f);
    EXPECT_FLOAT_EQ(arm.m[14], 7.0f);
}

TEST_F(PlaybackTest, TheLoopFlagBelongsToTheSharedMesh) {
    kvModel copy(model_);
    copy.SetAnimation(walk_, 0);
    // The later call wins for both models, because the flag is stored in the mesh they share. The
    // copy asked for a held animation but now loops, while its current animation remains its own.
    model_->SetAnimation(walk_, 1);
    EXPECT_EQ(copy.GetMesh()->animations[walk_].loop, 1);
    EXPECT_EQ(copy.GetCurrentAnimation(), walk_);
}

}  // namespace

namespace {

TEST_F(PlaybackTest, ASecondLoadCountsTheAnimationsWithoutReadingThem) {
    kvModel* again = load("walker.3D");
    EXPECT_EQ(again->GetMesh(), model_->GetMesh());
    // The second model has its own count of 40, while the mesh stays at 40 and does not grow to
    // 80.
    EXPECT_EQ(again->GetTotalFrames(), 40);
    EXPECT_EQ(again->GetAnimationCount(), 4);
    EXPECT_EQ(again->GetMesh()->TotalFrames(), 40);  // the shared frames, read once
    again->SetAnimation(run_, 1);
    again->SetAnimationFrame(1);
    again->Animate(0.0f);
    kvMatrix arm;
    again->GetChild(0)->GetModelMatrix(arm);
    // Frame 1 of RUN is 30 + 1, so the second model is posed from the frames that the first load
    // read.
    EXPECT_FLOAT_EQ(arm.m[12], 31.0f);
}

}  // namespace
