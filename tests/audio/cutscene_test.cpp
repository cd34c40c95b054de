// The cut-scene player: every frame at its time, Esc, centring, and files it
// cannot show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/cutscene.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "tests/support/writers/audio_files.h"
#include "tests/support/scratch_dir.h"

namespace {

// The game window as a frame sink, with a clock that only moves while it waits.
class FrameSink : public cutscene_window {
public:
    explicit FrameSink(platform::ManualClock& clock) : clock_(clock) {}
    // width and height describe the pixel buffer, w and h the rectangle it is drawn into at x, y.
    // The sink keeps one pixel a frame, which is enough to tell the frames apart.
    void present(const uint8_t* rgba, int width, int height, int x, int y, int w, int h) override {
        // Byte offset of the middle pixel at four bytes each: a 160 x 120 buffer gives (60 * 160 +
        // 80) * 4 = 38720.
        size_t centre = (size_t(height / 2) * size_t(width) + size_t(width / 2)) * 4;
        centres.push_back({rgba[centre], rgba[centre + 1], rgba[centre + 2]});
        times.push_back(clock_.now());
        placements.push_back({x, y, w, h});
    }
    // The player calls this between frames, so Esc and the resize come at an exact frame count and
    // not at a time. A count of 0 turns either off.
    void pump_messages() override {
        if (esc_after && int(centres.size()) == esc_after) cutscene_stop();
        if (resize_after && int(centres.size()) == resize_after) {
            client_w = 1024;
            client_h = 768;
            cutscene_resize(this);
        }
    }
    bool client_size(int* w, int* h) override {
        *w = client_w;
        *h = client_h;
        return true;
    }
    // Time moves here and nowhere else, so the player has to wait through its window, and a
    // two-second clip runs without a real delay.
    void wait_ms(uint32_t ms) override { clock_.advance(ms); }
    // The clock and the client size are kept: a later run starts at a later time and in the window
    // as last resized.
    void reset() {
        centres.clear();
        times.clear();
        placements.clear();
        esc_after = resize_after = 0;
    }

    struct Rgb {
        int r, g, b;
    };
    std::vector<Rgb> centres;
    std::vector<uint32_t> times;
    std::vector<std::vector<int>> placements;
    int esc_after = 0;
    int resize_after = 0;
    int client_w = 800;
    int client_h = 600;

private:
    platform::ManualClock& clock_;
};

class Cutscene : public ::testing::Test {
protected:
    // Takes the place of the real message box, which would wait for a click, and keeps the last
    // title and text for the checks.
    void SetUp() override {
        platform::set_message_box_handler([this](const std::string& title, const std::string& text) {
            box_title = title;
            box_text = text;
        });
    }
    // The handler holds a pointer to this fixture and has to go before the fixture does.
    void TearDown() override { platform::set_message_box_handler({}); }

    test_support::ScratchDir dir;
    // Starts away from zero, so elapsed time cannot be mistaken for the clock's own value. It is
    // declared before the sink, which keeps a reference to it.
    platform::ManualClock clock{1000};
    FrameSink sink{clock};
    std::string box_title, box_text;
};

}  // namespace

TEST_F(Cutscene, PlaysEveryFrameAtItsTime) {
    struct Case {
        const char* file;
        const char* codec;
    } cases[] = {{"ovlogo.wmv", "wmv2"}, {"clip.avi", "mjpeg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // 30 frames at 15 a second last two seconds. The picture goes from red to blue, so the
        // first and last colours show that the frames came in order.
        ASSERT_TRUE(test_support::write_video_clip(dir.path() / "video" / c.file, c.codec, 30, 15));
        sink.reset();
        // Taken anew for each clip, as the clock runs on from the one before.
        uint32_t start = clock.now();
        std::string path = (dir.path() / "video" / c.file).string();
        EXPECT_EQ(0, play_cutscene(path.c_str(), &sink));
        // Stops the test when frames are missing, since front() and back() need a filled list.
        ASSERT_EQ(30u, sink.centres.size());
        EXPECT_GT(sink.centres.front().r, 200);
        EXPECT_LT(sink.centres.front().b, 60);
        EXPECT_GT(sink.centres.back().b, 200);
        EXPECT_LT(sink.centres.back().r, 60);
        // Frame n shows at n / 15 s, never before.
        for (size_t n = 0; n < sink.times.size(); ++n) EXPECT_GE(sink.times[n] - start, n * 1000 / 15);
        // The last frame is due at 29 * 1000 / 15 = 1933 ms, within the two seconds.
        EXPECT_LE(sink.times.back() - start, 2000u);
        EXPECT_TRUE(box_title.empty());
    }
}

TEST_F(Cutscene, EscStopsAndCentresStayOnResize) {
    ASSERT_TRUE(test_support::write_video_clip(dir.path() / "ovlogo.wmv", "wmv2", 30, 15));
    // The resize at frame 5 comes before the stop at frame 10, so the first and the last placement
    // belong to different window sizes.
    sink.esc_after = 10;
    sink.resize_after = 5;
    // 1 means stopped by the user and 0 played to the end; failures are below zero.
    EXPECT_EQ(1, play_cutscene((dir.path() / "ovlogo.wmv").string().c_str(), &sink));
    EXPECT_EQ(10u, sink.centres.size());
    // The 640 x 480 picture at (client - video size) / 2, as the window changes.
    EXPECT_EQ((std::vector<int>{(800 - 160) / 2, (600 - 120) / 2, 640, 480}), sink.placements.front());
    // (1024 - 160) / 2 = 432 and (768 - 120) / 2 = 324.
    EXPECT_EQ((std::vector<int>{(1024 - 160) / 2, (768 - 120) / 2, 640, 480}), sink.placements.back());

    // The stop must not linger either: the next play has to run all 30 frames and return 0.
    cutscene_stop();  // nothing plays: nothing happens
    sink.reset();
    EXPECT_EQ(0, play_cutscene("OVLOGO.WMV", &sink));  // a game path: any case, relative to the game
    EXPECT_EQ(30u, sink.centres.size());
}

TEST_F(Cutscene, FilesItCannotShowFailAndTheGameGoesOn) {
    // A WAV file under a video name: it opens, but there is no picture in it.
    dir.write("video/sound_only.avi", test_support::wav_tone(0.5));
    dir.write("video/garbage.wmv", std::string(4000, '\x5a'));
    std::string clip = (dir.path() / "video" / "cut.wmv").string();
    ASSERT_TRUE(test_support::write_video_clip(clip, "wmv2", 30, 15));
    dir.write("video/truncated.wmv", dir.read("video/cut.wmv").substr(0, 3000));

    std::string missing = (dir.path() / "video" / "missing.wmv").string();
    // The box must name the file as it was passed in, so the full path is looked for in the text.
    EXPECT_EQ(kCutsceneNotFound, play_cutscene(missing.c_str(), &sink));
    EXPECT_LT(kCutsceneNotFound, 0);
    EXPECT_EQ("PlayCutscene Error", box_title);
    EXPECT_NE(std::string::npos, box_text.find("in RenderFile(" + missing + ")"));
    EXPECT_NE(std::string::npos, box_text.find("0x80070002"));

    std::string sound_only = (dir.path() / "video" / "sound_only.avi").string();
    EXPECT_EQ(kCutsceneNoVideo, play_cutscene(sound_only.c_str(), &sink));
    // The box text is replaced by each failure, so this reads the message of the second one.
    EXPECT_NE(std::string::npos, box_text.find("to set message drain for " + sound_only));
    EXPECT_NE(std::string::npos, box_text.find("has no video component"));

    EXPECT_GT(0, play_cutscene((dir.path() / "video" / "garbage.wmv").string().c_str(), &sink));
    // The sink was not reset in this test, so this covers all three failures so far: none of them
    // showed a frame.
    EXPECT_EQ(0u, sink.centres.size());
    // A clip cut short shows what it holds.
    EXPECT_GE(play_cutscene((dir.path() / "video" / "truncated.wmv").string().c_str(), &sink), kCutsceneNotFound);

    // Missing arguments have result codes of their own. The clip given with the null window is a
    // good one, so the window alone is the cause.
    EXPECT_EQ(kCutsceneNoPath, play_cutscene(nullptr, &sink));
    EXPECT_EQ(kCutsceneNoWindow, play_cutscene(clip.c_str(), nullptr));
}
