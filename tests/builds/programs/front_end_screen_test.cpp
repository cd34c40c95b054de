// The front end of the windowed game as a player sees it: the start screen
// and the options page on a display of the test's own, reached with real
// mouse input, read back from the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

bool near(uint32_t a, uint32_t b, int tolerance = 16) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > tolerance) return false;
    return true;
}

// Whether the running program has mapped a file whose name holds `name`.
bool maps_file(int pid, const std::string& name) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

// The options page: rows 0-17 of the left column, labels right-aligned at
// x 320, values from x 394.
constexpr int kRowsTop = 136, kRowsHeight = 22 * 18;

class FrontEndScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());
    }

    void start() {
        game.emplace(BRELLIS_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
        window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
        area = display.window_rect(window);
        display.focus(window);
    }

    // The pixel at a place of the 1024 x 768 front-end screen.
    uint32_t at(const screen_image& s, int x, int y) const { return s.at(area.x + x, area.y + y); }
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }

    // Every menu entry's bar where the start screen's zones are.
    bool start_screen_shown(const screen_image& s) const {
        for (const test_support::DemoMenuEntry& e : test_support::kDemoMenuEntries)
            if (!near(at(s, e.x1 + 4, (e.y1 + e.y2) / 2), test_support::kDemoMenuBar)) return false;
        return true;
    }

    // The page's green text (its green saturates over the blurred game screen behind it).
    int green_pixels(const screen_image& s, screen_rect r) const { return s.green_text_pixels(on_screen(r)); }
    int label_pixels(const screen_image& s) const { return green_pixels(s, {180, kRowsTop, 140, kRowsHeight}); }
    int value_pixels(const screen_image& s) const { return green_pixels(s, {394, kRowsTop, 140, kRowsHeight}); }
    // Left of the longest English label: only a raw language key reaches here.
    int raw_key_pixels(const screen_image& s) const { return green_pixels(s, {30, kRowsTop, 120, kRowsHeight}); }

    // A click as long as a player's, at a place of the front-end screen.
    void click_at(int x, int y) {
        display.short_click(area.x + x, area.y + y);
    }

    void open_options() {
        const screen_image menu = display.grab_until([&](const screen_image& s) { return start_screen_shown(s); });
        ASSERT_TRUE(start_screen_shown(menu)) << dir.read("program_output.txt");
        click_at(958, 697);  // OPTIONS
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    std::string window;
    screen_rect area;
};

TEST_F(FrontEndScreen, StartScreenShowsItsPicturesAndTheOptionsPageStaysWithItsEnglishRows) {
    start();
    open_options();
    // The start screen needs no video: the media library, and the hundred
    // codec libraries behind it, wait for the first one.
    EXPECT_FALSE(maps_file(game->pid(), "libavcodec")) << "the media library loaded at start-up";
    const auto page_shown = [&](const screen_image& s) { return label_pixels(s) > 300 && value_pixels(s) > 100; };
    screen_image page = display.grab_until(page_shown);
    ASSERT_TRUE(page_shown(page)) << "labels " << label_pixels(page) << ", values " << value_pixels(page);
    // The page is drawn once and must last: later frames go on from it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    page = display.grab();
    EXPECT_GT(label_pixels(page), 300);
    EXPECT_GT(value_pixels(page), 100);
    EXPECT_EQ(raw_key_pixels(page), 0);
    // RESOLUTION (row 6) names the display's size, the only mode Xvfb offers.
    EXPECT_GT(green_pixels(page, {394, kRowsTop + 22 * 6, 140, 22}), 30) << "no resolution";
    // The page's frame and its buttons are the tree's pictures.
    EXPECT_GT(display.grab().lit_pixels(on_screen({84, 686, 686, 46})), 686 * 46 / 2);
    EXPECT_EQ(game->stop(SIGTERM), 0);
}

TEST_F(FrontEndScreen, ApplyWithoutValueListsKeepsTheStoredSettings) {
    // A language table without the front end's texts: its keys show as they
    // are, and the rows whose values come from the table have none.
    test_support::LanguageWriter().entry("PLEASE_WAIT", "Please wait").write(dir.path() / "LANGUAGE.LNG");
    dir.write("game_configMP.ini",
              "[config]\nSoundFX=true\nMusic=true\nHDRLighting=true\nController=2\nLightingQuality=HIGH\n"
              "Resolution=1024x768\n");
    start();
    open_options();
    const screen_image page = display.grab_until([&](const screen_image& s) { return raw_key_pixels(s) > 100; });
    ASSERT_GT(raw_key_pixels(page), 100) << "the raw keys of the options rows";

    const std::filesystem::path config = dir.path() / "game_configMP.ini";
    const auto written = std::filesystem::last_write_time(config);
    display.mouse_move(area.x + 425, area.y + 709);  // APPLY, held until it saved
    display.mouse_down();
    bool saved = false;
    for (int i = 0; i < 300 && !saved; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        saved = std::filesystem::last_write_time(config) != written;
    }
    display.mouse_up();
    ASSERT_TRUE(saved);
    EXPECT_EQ(game->stop(SIGTERM), 0);

    const std::string text = dir.read("game_configMP.ini");
    for (const char* kept : {"SoundFX=TRUE", "Music=TRUE", "HDRLighting=TRUE", "Controller=2", "LightingQuality=HIGH",
                             "Resolution=1024x768"})
        EXPECT_NE(text.find(std::string("\n") + kept), std::string::npos) << kept << " in\n" << text;
}

TEST_F(FrontEndScreen, APlayersTreeWithForeignEffectFilesStartsOnOurs) {
    for (const char* name : {"skelanim.fx", "menu.fx"})
        dir.write(name, std::string("\x89\x01\xff garbage of another device's effect \x00\x7f", 42));
    start();
    const screen_image menu = display.grab_until([&](const screen_image& s) { return start_screen_shown(s); });
    EXPECT_TRUE(start_screen_shown(menu)) << dir.read("program_output.txt");
    EXPECT_GT(menu.lit_share(area), 0.3);
    EXPECT_EQ(game->stop(SIGTERM), 0);
}

}  // namespace
