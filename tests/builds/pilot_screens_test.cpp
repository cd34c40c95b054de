// The pilot screens of the windowed game as a player meets them: a new game
// opens the creation screen, a name typed and the pilot confirmed with the
// mouse, and the new pilot flies the scenario of its career; a catalogue
// whose signature fails ends the program.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/demo_data.h"
#include "tests/support/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

class PilotScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());
        std::filesystem::create_directories(dir.path() / "save");  // as a player's tree has it
    }

    void start() {
        game.emplace(BRELLIS_PATH, std::vector<std::string>{"-w", "-nms"}, dir.path());
        window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
        area = display.window_rect(window);
        display.focus(window);
    }
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    // Green text (labels) in a place of the 1024 x 768 screen.
    int green_pixels(const screen_image& s, screen_rect r) const { return s.green_text_pixels(on_screen(r)); }
    void click_at(int x, int y) {
        display.hold_click(area.x + x, area.y + y);
    }
    void new_game() {
        const screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
        const auto start_screen = [&](const screen_image& s) { return s.lit_pixels(version) > 0; };
        ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";
        const test_support::DemoMenuEntry& entry = test_support::kDemoMenuEntries[0];  // NEW GAME
        click_at((entry.x1 + entry.x2) / 2, (entry.y1 + entry.y2) / 2);
    }

    // What the program left behind, for a failure's message.
    std::string leftovers() const {
        std::string text = dir.read("program_output.txt");
        for (const char* file : {"FatalError.log", "save/player.log", "server_debug.log", "client_debug.log"})
            if (dir.exists(file)) text += std::string("\n--- ") + file + "\n" + dir.read(file);
        return text;
    }

    test_support::x_display display;
    test_support::ScratchDir dir;
    std::optional<test_support::RunningProgram> game;
    std::string window;
    screen_rect area;
};

// The creation panel's labels, right-aligned at x 190 from y 155.
constexpr screen_rect kLabels{60, 150, 130, 220};
// The values of the rows race to loadout, from x 190.
constexpr screen_rect kValues{190, 190, 250, 180};

TEST_F(PilotScreens, ANewGameCreatesAPilotThatFliesItsCareersScenario) {
    start();
    new_game();
    const auto creation = [&](const screen_image& s) {
        return green_pixels(s, kLabels) > 200 && s.lit_pixels(on_screen(kValues)) > 200;
    };
    const screen_image panel = display.grab_until(creation);
    ASSERT_TRUE(creation(panel)) << "labels " << green_pixels(panel, kLabels) << ", values "
                                 << panel.lit_pixels(on_screen(kValues)) << "\n" << dir.read("program_output.txt");
    // The craft's picture in the preview once the career's lists are built.
    EXPECT_GT(panel.lit_pixels(on_screen({505, 130, 300, 200})), 1000);

    // Confirming without a name is refused: the panel stays.
    click_at(414 + 40, 690 + 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(creation(display.grab()));

    click_at(195, 158);  // the name field
    const screen_image before = display.grab();
    display.type_slowly("Kira Voss");
    const screen_image typed = test_support::grab_until_typed(display, before, on_screen({190, 150, 200, 20}));
    ASSERT_GT(typed.differing_pixels(before, on_screen({190, 150, 200, 20})), 50) << "the name did not show";
    click_at(414 + 40, 690 + 20);  // YES: the pilot is made

    // The new pilot's campaign: the scenario's first phase gives its orders in the log.
    ASSERT_TRUE(game->wait_for_text("save/player.log", "SCRIPT_LOG_HQ")) << leftovers();
    // Flight replaces the whole page and no page background fills the window
    // any more; loading the scenario's world may take a while on a busy machine.
    const auto in_flight = [&](const screen_image& s) {
        return s.differing_pixels(panel, area) * 2 > area.width * area.height &&
               !test_support::shows_page_background(s, area);
    };
    EXPECT_TRUE(in_flight(display.grab_until(in_flight, 90000))) << "still a front-end page\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");

    // The profile mirrored into the configuration: the pilot, its career and its craft.
    const std::string config = dir.read("game_configMP.ini");
    for (const char* line : {"MPName=Kira Voss", "Name=Kira Voss", "Career=ELITE FORCE PILOT", "Caste=MILITARY",
                             "AssetClass=ZIDOZEDUR", "AssetModel=zidozedur.3d", "StartRegion=EARTHZ",
                             "ScenarioFile=efp_C0000", "MPAssetName=MIRREL"})
        EXPECT_NE(config.find(std::string("\n") + line), std::string::npos) << line << " in\n" << config;
}

// A window smaller than the front end's 1024 x 768 picture shows it
// stretched: the buttons answer where the player sees them.
TEST_F(PilotScreens, InASmallWindowTheCreationButtonsAnswerWhereTheyShow) {
    dir.write("game_configMP.ini", "[config]\nResolution=800x600\n");
    start();
    ASSERT_EQ(area.width, 800);
    const auto shown = [](int x, int y) { return std::pair{x * 800 / 1024, y * 600 / 768}; };
    const screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
    const auto start_screen = [&](const screen_image& s) { return s.lit_pixels(version) > 0; };
    ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";
    const test_support::DemoMenuEntry& entry = test_support::kDemoMenuEntries[0];  // NEW GAME
    const auto [new_x, new_y] = shown((entry.x1 + entry.x2) / 2, (entry.y1 + entry.y2) / 2);
    click_at(new_x, new_y);

    const screen_rect labels{60 * 800 / 1024, 150 * 600 / 768, 130 * 800 / 1024, 220 * 600 / 768};
    const auto creation = [&](const screen_image& s) { return green_pixels(s, labels) > 100; };
    ASSERT_TRUE(creation(display.grab_until(creation))) << dir.read("program_output.txt");
    const auto [name_x, name_y] = shown(195, 158);
    click_at(name_x, name_y);
    display.type_slowly("Ace");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto [yes_x, yes_y] = shown(414 + 40, 690 + 20);
    click_at(yes_x, yes_y);
    EXPECT_TRUE(game->wait_for_text("save/player.log", "SCRIPT_LOG_HQ")) << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

TEST_F(PilotScreens, ACatalogueWithABadSignatureEndsTheProgram) {
    dir.write("entity.ini", "00000000000000000000000000000000\nCASTE { NAME { MILITARY } }\n");
    start();
    new_game();
    EXPECT_EQ(game->wait(60000), 255) << dir.read("program_output.txt");
    const std::string log = dir.read("FatalError.log");
    EXPECT_NE(log.find("File ENTITY.INI authenticity verification failed"), std::string::npos) << log;
    EXPECT_NE(log.find("Can't find file entity.ini"), std::string::npos) << log;
}

}  // namespace
