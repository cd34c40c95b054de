// Messages the player must read, in the real `brellis -w`: a save the disk
// refuses is shown in a box over the game's window (the bare X server has no
// fonts for a toolkit's box, so the program draws its own), the game goes on
// to the start screen once the box is answered, and a stop signal ends the
// program cleanly while a box is up. A run nobody can answer (a server, no
// display, the tests' headless driver) never waits on a box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <csignal>
#include <optional>
#include <string>

#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/scoped_env.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

constexpr const char* kSaveFailed = "Error saving game";
// The box's face, its ink and where its OK button stands (centred, 18 pixels
// above its lower edge, 26 high).
constexpr uint32_t kBoxFace = 0xF0F0F0;
constexpr int kButtonFromBottom = 18 + 13;

int dark_pixels(const screen_image& s, const screen_rect& r) {
    return test_support::count_pixels(s, r, [](int red, int green, int blue) { return red + green + blue < 200; });
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder where the world file's new copy goes: the disk refuses the save.
        const auto refuse_saves = [](test_support::ScratchDir& tree) { tree.write("save/player.sav.new/x", ""); };
        ASSERT_TRUE(run.start(BRELLIS_PATH, {}, {"-w", "-nms"}, refuse_saves)) << run.failure;
    }

    // RESUME, and flight from the saved slot's cockpit: the HUD's date and rank lines.
    void resume() {
        run.display.key("r");
        const screen_rect hud{run.area.x + 850, run.area.y + 160, 174, 70};
        const auto flying = [&](const screen_image& s) { return s.green_text_pixels(hud) > 100; };
        ASSERT_TRUE(flying(run.display.grab_until(flying, 90000))) << "no flight\n" << run.output();
    }
    // Alt+Q and Y leave the flight, which saves the game: the box that tells
    // of the refused save. The question waits its turn behind the crew's
    // messages, so both are pressed again while no box came.
    std::string leave_flight_until_the_box() {
        for (int i = 0; i < 20; ++i) {
            run.display.press("alt+q", 100);
            run.display.press("y", 100);
            const std::string box = run.display.wait_for_window_named(kSaveFailed, 3000);
            if (!box.empty()) return box;
        }
        return {};
    }

    test_support::demo_game_window run;
};

TEST_F(MessageBoxes, ARefusedSaveIsShownUntilAnsweredAndAStopSignalEndsTheProgramUnderTheBox) {
    ASSERT_NO_FATAL_FAILURE(resume());
    std::string box = leave_flight_until_the_box();
    ASSERT_FALSE(box.empty()) << "no box told of the refused save\n" << run.output();
    EXPECT_NE(run.output().find(std::string(kSaveFailed) + " "), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("save/player.sav could not be written"), std::string::npos) << run.output();

    // The box stands over the game's window: its light face, and the title's
    // and the message's lines in dark ink.
    const screen_rect at = run.display.window_rect(box);
    const auto shown = [&](const screen_image& s) {
        return s.pixels_near(at, kBoxFace) * 2 > at.width * at.height && dark_pixels(s, at) > 300;
    };
    const screen_image seen = run.display.grab_until(shown, 30000);
    test_support::keep_screen(seen, "message_box_1_save_refused.png");
    ASSERT_TRUE(shown(seen)) << "the box shows no message: " << seen.pixels_near(at, kBoxFace) << " face, "
                             << dark_pixels(seen, at) << " ink pixels of " << at.width * at.height;
    EXPECT_GE(at.x, run.area.x);
    EXPECT_LE(at.x + at.width, run.area.x + run.area.width);

    // OK answers it, and the game goes on to the start screen.
    const auto at_start = [&](const screen_image& s) { return test_support::shows_start_screen(s, run.area); };
    screen_image after = seen;
    for (int i = 0; i < 5 && !run.display.wait_for_window_named(kSaveFailed, 0).empty(); ++i) {
        run.display.short_click(at.x + at.width / 2, at.y + at.height - kButtonFromBottom, 100);
        after = run.display.grab_until(at_start, 10000);
    }
    after = run.display.grab_until(at_start, 60000);
    test_support::keep_screen(after, "message_box_2_answered.png");
    ASSERT_TRUE(at_start(after)) << "not back at the start screen\n" << run.output();

    // The second refused save's box is ended by a stop signal: the program
    // closes as it would without a box.
    ASSERT_NO_FATAL_FAILURE(resume());
    box = leave_flight_until_the_box();
    ASSERT_FALSE(box.empty()) << "no box the second time\n" << run.output();
    EXPECT_EQ(run.game->stop(SIGTERM, 20000), 0) << run.output();
}

// A fatal error (an empty tree has no language table) in runs where nobody
// can answer a box: each ends by itself with the game's exit code, its text
// on stderr for the operator, while an X display is there to show a box.
TEST(MessageBoxesUnanswered, RunsNobodyCanAnswerNeverWaitOnABox) {
    test_support::x_display display;
    ASSERT_TRUE(display.ok());
    constexpr int kFatalExit = 255;  // exit(-1) after the fatal error
    constexpr int kNoWindowExit = 254;  // the window could not be made
    struct unanswered_run {
        const char* what;
        std::vector<std::string> args;
        const char* variable;
        std::optional<std::string> value;
        int exit_code;
        const char* output;
    };
    const unanswered_run runs[] = {
        {"the console server", {"-console"}, "SDL_VIDEODRIVER", "x11", kFatalExit,
         "FATAL ERROR: Cannot load LANGUAGE.LNG"},
        {"a windowed run on the tests' headless driver", {"-w"}, "SDL_VIDEODRIVER", "offscreen", kFatalExit,
         "FATAL ERROR: Cannot load LANGUAGE.LNG"},
        {"a windowed run with no display", {"-w"}, "DISPLAY", std::nullopt, kNoWindowExit, "(Version"},
    };
    for (const unanswered_run& r : runs) {
        SCOPED_TRACE(r.what);
        test_support::ScratchDir dir;
        const test_support::scoped_env env(r.variable, r.value);
        EXPECT_EQ(test_support::run_program(BRELLIS_PATH, r.args, dir.path(), "program_output.txt", 60000),
                  r.exit_code)
            << dir.read("program_output.txt");
        EXPECT_NE(dir.read("program_output.txt").find(r.output), std::string::npos) << dir.read("program_output.txt");
    }

    // Where a player can see it, the same error waits in its box until it is
    // answered (here by a stop signal), and the program then ends as it would have.
    test_support::ScratchDir dir;
    test_support::RunningProgram windowed(BRELLIS_PATH, {"-w"}, dir.path());
    EXPECT_FALSE(display.wait_for_window_named("FATAL ERROR", 60000).empty()) << dir.read("program_output.txt");
    EXPECT_EQ(windowed.stop(SIGTERM, 20000), kFatalExit) << dir.read("program_output.txt");
}

}  // namespace
