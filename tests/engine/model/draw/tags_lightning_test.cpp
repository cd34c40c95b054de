// Tag billboards (free-running frames, the TGA atlas, a sequence that learns
// its length) and the lightning pass's bolts and random indices.
#include "tests/engine/model/draw/draw_fixture.h"

#include "engine/model/mesh.h"
#include "shell/startup.h"
#include "tests/support/writers/image_files.h"

using namespace test_support;

namespace {
// Draws models with ANIMATE- tags and checks the quads they queue, then checks lightning bolts,
// random indices and video lookup. Time for the tags is this counter: a test installs a seam
// returning it, sets a tick, calls Draw and reads gfx_.quads. Image sequences and videos are
// replaced by seams as well, so each test decides which frames exist. The seams capture nothing,
// which is why their data lives at namespace scope.
uint32_t g_ticks = 0;
}

TEST_F(DrawTest, AFreeRunningAnimateTagShowsItsAtlasCellsAtTenFramesASecond) {
    dir_.write("glow.tga", tga_file(1, 1, {255, 255, 255, 255}));
    ModelSpec spec = two_strips("beacon");
    spec.root.tags.push_back({"ANIMATE-GLOW", 0, {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}}});
    kvModel* m = load("beacon.3D", spec);
    ASSERT_EQ(m->GetTagCount(), 1);
    ModelNodeTag* tag = m->GetTag(0);
    ASSERT_EQ(tag->anim_first, -1);
    model_seams().tenth_seconds = [] { return g_ticks; };
    place(50);
    // Ticks 14 and 15 straddle the wrap: there are fifteen frames, so 15 shows frame 0 again and
    // 21 shows frame 6.
    for (uint32_t ticks : {0u, 5u, 14u, 15u, 21u}) {
        g_ticks = ticks;
        // Quads pile up over draws; without this the count of one would fail from the second tick
        // on.
        gfx_.quads.clear();
        m->Draw(true, true, 0.0f, 0, false);
        ASSERT_EQ(gfx_.quads.size(), 1u) << ticks;
        const int frame = int(ticks % 15);
        EXPECT_EQ(tag->anim_fourth_copy, frame);
        const RecordingGfx::Quad& q = gfx_.quads[0];
        // The atlas has four columns, each cell a quarter wide and high. Frame 6 is column 2, row
        // 1, so its corner is (0.5, 0.25).
        EXPECT_FLOAT_EQ(q.uv[0], float(frame % 4) * 0.25f) << ticks;
        EXPECT_FLOAT_EQ(q.uv[1], float(frame / 4) * 0.25f) << ticks;
        EXPECT_FLOAT_EQ(q.uv[2] - q.uv[0], 0.25f);
        EXPECT_TRUE(q.additive);
    }
    EXPECT_EQ(std::count(gfx_.loaded.begin(), gfx_.loaded.end(), "GLOW.tga"), 1) << "loaded once";
}

TEST_F(DrawTest, ASequenceLearnsItsLengthAtItsFirstMissingFrame) {
    ModelSpec spec = two_strips("strobe");
    spec.root.tags.push_back({"ANIMATE-STROBE", 0, {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}}});
    kvModel* m = load("strobe.3D", spec);
    // Images up to 6 exist and image n is texture 40 + n; -1 says there is none.
    model_seams().image_sequence_frame = [](const char*, int frame) { return frame <= 6 ? 40 + frame : -1; };
    model_seams().tenth_seconds = [] { return g_ticks; };
    ModelNodeTag* tag = m->GetTag(0);
    place(50);
    g_ticks = 9;  // frame 9: image 10 is missing
    m->Draw(true, true, 0.0f, 0, false);
    EXPECT_TRUE(gfx_.quads.empty());
    // The length comes from the frame that failed, 9, and not from counting the images present.
    // The failing draw queues nothing and puts the frame back to 0.
    EXPECT_EQ(tag->anim_fifth, 8);
    EXPECT_EQ(tag->anim_fourth_copy, 0);
    g_ticks = 12;  // 12 mod 8 = 4: image 5
    m->Draw(true, true, 0.0f, 0, false);
    ASSERT_EQ(gfx_.quads.size(), 1u);
    EXPECT_EQ(gfx_.quads[0].texture, 45);
    EXPECT_FLOAT_EQ(gfx_.quads[0].uv[2], 1.0f);  // sequences use the whole image
}

TEST_F(DrawTest, LightningBoltsFollowTheNodesSize) {
    struct Case {
        float size;
        int bolts;
    };
    for (const Case& c : {Case{5000, 8}, Case{20000, 28}, Case{80000, 50}}) {
        ModelSpec spec;
        spec.root.mesh = quad_strip_mesh("zap" + std::to_string(int(c.size)), 1);
        for (auto& p : spec.root.mesh.positions) p[0] *= c.size, p[1] *= c.size;
        // The size is part of both names because meshes are cached by name: a repeated name could
        // bring back the mesh of the previous size.
        kvModel* m = load("zap" + std::to_string(int(c.size)) + ".3D", spec);
        m->SetEntropyTree(true);
        EXPECT_EQ(m->GetLightningState(), -1);
        m->DrawLightning();
        kvVector lo, hi;
        m->GetBounds(lo, hi);
        // Taken from the model's own bounds, so the width check below holds at each size: 2.5
        // percent of the diagonal.
        const float diag = hi.Sub(lo).Length();
        ASSERT_EQ(int(m->GetBolts().size()), c.bolts) << c.size;
        EXPECT_FLOAT_EQ(m->GetBoltWidth(), diag * 0.025f);
        for (const LightningBolt& b : m->GetBolts()) {
            EXPECT_GE(b.start.z, -0.01f);
            EXPECT_LE(b.start.x, c.size + 0.01f);
            EXPECT_GE(b.expiry, clock_.now() + 500);
            EXPECT_NEAR(b.normal.Length(), 1.0f, 1e-4f);
        }
    }
}

TEST(RandomIndex, StaysInRangeAndIsZeroOutsideIt) {
    // The upper limit is exclusive: 32767 itself already gives 0, just as zero and negative counts
    // do.
    for (int n : {0, -3, 32767, 40000}) EXPECT_EQ(RandomIndex(n), 0) << n;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomIndex(1), 0);
    for (int i = 0; i < 1000; ++i) {
        const int r = RandomIndex(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
    }
}

namespace {
std::vector<std::string> g_videos;
}

// A tag's video is looked up through the file layer by its bare name, in
// any case (the trees come from Windows): a name from the model file that
// climbs out of the tree opens nothing.
TEST_F(DrawTest, TagVideosAreFoundByBareNameInAnyCase) {
    game_directory_reset_for_tests();
    dir_.write("video/Screen.AVI", "video");
    // This file does exist where the climbing name leads from video/, so finding nothing shows
    // that the name was refused, not that the file was absent.
    dir_.write("OUTSIDE.avi", "not a video of the game");
    ModelSpec spec = two_strips("screens");
    for (const char* tag : {"ANIMATE-SCREEN", "ANIMATE-../OUTSIDE"})
        spec.root.tags.push_back({tag, 0, {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}}});
    kvModel* m = load("screens.3D", spec);
    g_videos.clear();
    model_seams().video_texture_frame = [](const char* name, int frame, int texture) {
        // Only calls with a negative frame are noted, so the list below holds one entry per opened
        // video and not one per frame.
        if (frame < 0) g_videos.push_back(name);
        return texture < 0 ? 77 : texture;
    };
    place(50);
    m->Draw(true, true, 0.0f, 0, false);
    EXPECT_EQ(g_videos, (std::vector<std::string>{"SCREEN"}));
    ASSERT_EQ(gfx_.quads.size(), 1u);
    EXPECT_EQ(gfx_.quads[0].texture, 77);
    // The refused tag is marked -2, and the single quad above belongs to the first tag.
    EXPECT_EQ(m->GetTag(1)->play_index[0], -2);
    game_directory_reset_for_tests();
}
