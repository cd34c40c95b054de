// Screenshots as a player takes them in the windowed game: Ctrl+G in flight
// makes the "Shots" folder and saves the frame there; Ctrl+G on a ship
// computer's page saves the page into that same folder, on the next free
// number, whatever case the front end spells the folder in.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"

namespace {

using test_support::screen_image;
namespace fs = std::filesystem;

// The names of the files of one folder of the tree.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    return names;
}

// A shot's file made and under way: the program writes it in place, and a
// busy machine may be read between its making and its first bytes.
bool shot_written(const fs::path& file) {
    std::error_code ec;
    return fs::file_size(file, ec) >= 8 && !ec;
}

// Repeats a key (a slow frame may miss one) until the condition holds or
// the time runs out.
bool press_until(const test_support::x_display& display, const std::string& key, const std::function<bool()>& done,
                 int limit_ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        display.press(key);
        for (int i = 0; i < 10 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return done();
}

TEST(Screenshots, AComputerPagesShotJoinsTheFlightShotsInTheirFolder) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start_new_pilot(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const test_support::screen_rect area = run.area;
    const fs::path shots = run.dir.path() / "Shots";

    display.key("r");
    // The forward view's HUD (speed and compass) once the arrival, which
    // takes no keys, has ended.
    const auto at = [&](int x, int y, int w, int h) {
        return test_support::screen_rect{area.x + x * area.width / 640, area.y + y * area.height / 480,
                                         w * area.width / 640, h * area.height / 480};
    };
    const auto flying = [&](const screen_image& s) {
        return test_support::hud_pixels(s, at(176, 211, 48, 16)) > 10 &&
               test_support::hud_pixels(s, at(296, 119, 48, 16)) > 10;
    };
    ASSERT_TRUE(flying(display.grab_until(flying, 90000))) << run.output();

    // Flight: the folder made, the frame saved.
    ASSERT_TRUE(press_until(display, "ctrl+g", [&] { return shot_written(shots / "PHOTO000.PNG"); }))
        << "no flight screenshot: " << run.output();

    // COMMLINK, a ship computer's page: its title in green over the blurred flight.
    const auto page = [&](const screen_image& s) {
        return s.green_text_pixels({area.x + 700, area.y + 440, 250, 30}) > 20;
    };
    screen_image commlink;
    for (int i = 0; i < 3 && !page(commlink); ++i) {
        display.press("alt+c");
        commlink = display.grab_until(page, 20000);
    }
    ASSERT_TRUE(page(commlink)) << "no COMMLINK page: " << run.output();

    // The page's shot: a PNG file of the front end's lower-case ".png" in the same folder.
    const auto page_shot = [&] {
        for (const std::string& name : files_in(shots))
            if (name.size() == 12 && name.substr(0, 5) == "PHOTO" && name.substr(8) == ".png" &&
                shot_written(shots / name))
                return true;
        return false;
    };
    EXPECT_TRUE(press_until(display, "ctrl+g", page_shot)) << "no page screenshot among " << files_in(shots).size()
                                                           << " files of Shots";
    for (const std::string& name : files_in(shots)) {
        EXPECT_EQ(run.dir.read("Shots/" + name).substr(1, 3), "PNG") << name;
        EXPECT_NE(name, "PHOTO000.png") << "the page's shot took the flight shot's number";
    }
    // No second folder beside the one flight made.
    for (const std::string& name : files_in(run.dir.path())) {
        if (name == "Shots") continue;
        EXPECT_NE(platform::to_upper(name), "SHOTS") << name;
    }
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
