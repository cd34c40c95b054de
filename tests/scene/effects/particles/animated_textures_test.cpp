// Videos and image sequences as model textures: a 24-bit AVI's frames land
// in the texture upright, in their own colours and at the texture's pitch;
// frame numbers past the end loop; sequences stop at their first gap; names
// that would leave the data tree open nothing.
#include <gtest/gtest.h>

#include "scene/effects/particles/animated_textures.h"
#include "shell/files/vfs.h"
#include "tests/scene/effects/particles/recording_gfx.h"
#include "tests/support/writers/avi_writer.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace {

struct TexturesTest : ::testing::Test {
    TexturesTest() { g_gfx = &dev; }
    ~TexturesTest() override {
        g_gfx = nullptr;
        fs_shutdown();
    }
    test_support::ScratchDir dir;
    RecordingGfx dev;
};

// 3 x 2 pixels (rows of 9 bytes, padded to 12 in the file): frame f has
// red f in its top-left pixel, green 200 top-right and blue 100 bottom-left.
std::vector<std::vector<uint8_t>> numbered_frames(int count) {
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < count; ++f) {
        std::vector<uint8_t> rgb(3 * 2 * 3, 0);
        rgb[0] = uint8_t(f);
        rgb[3 * 2 + 1] = 200;
        rgb[3 * 3 + 2] = 100;
        frames.push_back(rgb);
    }
    return frames;
}

TEST_F(TexturesTest, A24BitVideoFrameLandsUprightInItsColoursAtThePitchAndLoops) {
    dir.write("video/loop.avi", test_support::avi_file(3, 2, 25, numbered_frames(100)));
    fs_init();
    kvAviTexture video;
    ASSERT_EQ(video.Open("loop"), 0);
    EXPECT_EQ(video.Length(), 100);
    EXPECT_EQ(video.pixelFormat, 20);
    EXPECT_EQ(video.width, 3);
    EXPECT_EQ(video.height, 2);
    dev.texture_width = 3, dev.texture_height = 2, dev.texture_pitch = 16, dev.texture_format = 21;
    ASSERT_EQ(video.CopyFrame(5, 250, true), 0);  // frame 50
    auto px = [&](int x, int y) {
        const uint8_t* p = &dev.texture_bytes[size_t(y) * 16 + size_t(x) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(px(0, 0), 0xFF320000u);  // red 50
    EXPECT_EQ(px(2, 0), 0xFF00C800u);
    EXPECT_EQ(px(0, 1), 0xFF000064u);
    EXPECT_EQ(dev.texture_bytes[12], 0xEE);  // the pitch's padding is not written
    dev.texture_bytes.clear();
    EXPECT_EQ(video.CopyFrame(5, 100, false), 0);  // past the end without loop: nothing copied
    EXPECT_TRUE(dev.texture_bytes.empty());
    EXPECT_EQ(video.CopyFrame(-1, 0, true), 4);
}

TEST_F(TexturesTest, VideoNamesThatLeaveTheDataTreeAndPlaylistsOpenNothing) {
    dir.write("video/list.avi", "#EXTM3U\n#EXTINF:1,\nfile:/etc/passwd\n");
    fs_init();
    kvAviTexture video;
    for (const char* name : {"..\\..\\secret", "../video/list", "c:evil", "list"})
        EXPECT_NE(video.Open(name), 0) << name;
    EXPECT_FALSE(video.isOpen);
    for (const char* name : {"a/b", "a\\b", "..", "d:x"}) EXPECT_FALSE(safe_media_name(name)) << name;
    EXPECT_TRUE(safe_media_name("screen01"));
}

TEST_F(TexturesTest, AnImageSequenceStopsAtItsFirstGap) {
    for (int f = 0; f < 5; ++f)
        dir.write("anim0" + std::to_string(f) + ".png", test_support::png_file(2, 2, test_support::solid_rgba(2, 2, 0xFFFFFFFF)));
    fs_init();
    kvImageSequence seq;
    ASSERT_EQ(seq.Load("anim", 30), 0);
    EXPECT_EQ(seq.FrameCount(), 5);
    EXPECT_EQ(seq.GetFrame(7, false), seq.frames[4]);
    EXPECT_EQ(seq.GetFrame(7, true), seq.frames[2]);
    kvImageSequence none;
    EXPECT_EQ(none.Load("missing", 30), 1);
    EXPECT_EQ(none.FrameCount(), 0);
    EXPECT_EQ(none.GetFrame(0, true), -1);  // no texture rather than whichever holds id 1
}

TEST_F(TexturesTest, VideoPixelsGoOutInEachTextureFormat) {
    const uint8_t rgba[4] = {0xF8, 0xFC, 0x08, 0xFF};
    struct row {
        int format, bpp;
        std::vector<uint8_t> bytes;
    };
    for (const row& r : {row{20, 3, {0x08, 0xFC, 0xF8}}, row{21, 4, {0x08, 0xFC, 0xF8, 0xFF}},
                         row{23, 2, {0xE1, 0xFF}}}) {
        std::vector<uint8_t> out(size_t(r.bpp), 0);
        ASSERT_TRUE(write_video_pixels(rgba, 1, 1, out.data(), r.bpp, r.format)) << r.format;
        EXPECT_EQ(out, r.bytes) << r.format;
    }
    uint8_t small[2];
    EXPECT_FALSE(write_video_pixels(rgba, 1, 1, small, 2, 21));  // a pitch short of a row
    EXPECT_FALSE(write_video_pixels(rgba, 1, 1, small, 4, 50));
}

}  // namespace
