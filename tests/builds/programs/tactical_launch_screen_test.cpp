// A fighter of a new commander's carrier from its bay to space, as a player
// does it in the single-player game: the commander made on the creation
// screen reaches the bridge, Alt+C shows COMMLINK, whose menu bar opens
// TACTICAL; the loadout page loads a weapon onto the first fighter, which the
// saved game then carries (each weapon more on the fighter one less in the
// stores); the menu bar's FLIGHT entry returns to the bridge, where
// the carrier HUD's fighter row opens the fighter's menu and its LAUNCH entry
// sends it out on a mission. The screen read back shows each step.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "player/bay_records.h"
#include "tests/builds/saved_player.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/new_commander.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/slow_frames.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

// The load button repeats while it is held past two 32 ms ticks, as a
// person's long press loads several: the load is a quick click.
constexpr int kQuickClickMs = 50;
constexpr const char* kQuickSave = "save/player0.sg9";

// The loadout slots of all the bay's craft that differ between two saved
// records, as "craft.slot: before -> after".
std::vector<std::string> loadout_changes(const player_state& before, const player_state& after) {
    std::vector<std::string> changes;
    for (int craft = 0; craft < kBayCraft; ++craft)
        for (int slot = 0; slot < 10; ++slot) {
            const int16_t was = before.fc[craft].loadout[slot], is = after.fc[craft].loadout[slot];
            if (was != is)
                changes.push_back(std::to_string(craft) + "." + std::to_string(slot) + ": " + std::to_string(was) +
                                  " -> " + std::to_string(is));
        }
    return changes;
}

// The weapon the loads put onto the bay's craft: every loadout slot that
// changed went from empty to that same weapon; -1 otherwise.
int weapon_loaded(const player_state& before, const player_state& after) {
    int weapon = -1;
    for (int craft = 0; craft < kBayCraft; ++craft)
        for (int slot = 0; slot < 10; ++slot) {
            const int16_t was = before.fc[craft].loadout[slot], is = after.fc[craft].loadout[slot];
            if (was == is) continue;
            if (was != kEmptySlot || is < 0 || is >= kItemTypes || (weapon >= 0 && is != weapon)) return -1;
            weapon = is;
        }
    return weapon;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "; ";
    return text;
}

class TacticalLaunchScreen : public ::testing::Test {
protected:
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    // Pixels of a front-end colour in a rectangle of a ship computer's page.
    int coloured(const screen_image& s, screen_rect r, uint32_t colour) const {
        return test_support::page_colour_pixels(s, on_screen(r), colour);
    }
    void click_at(int x, int y) {
        display.short_click(area.x + x, area.y + y);
        display.mouse_move(area.x + 600, area.y + 600);
    }
    // A point of the 640 x 480 design on the window.
    void click_design(int x, int y) {
        display.short_click(area.x + x * area.width / 640, area.y + y * area.height / 480);
    }
    // A line of an in-flight menu, clicked as a person clicks: a short click
    // that a slow frame may see only after it was let go.
    void menu_click(int x, int y) { display.short_click(area.x + x, area.y + y); }
    // Pixels of the in-game menus' green outline in a rectangle of the window.
    int menu_green(const screen_image& s, screen_rect r) const {
        return test_support::count_pixels(s, on_screen(r), [](int red, int green, int blue) {
            return green > 150 && red < 60 && blue < 60;
        });
    }
    // Pixels of red text (strong red, little green and blue).
    int red_text(const screen_image& s, screen_rect r) const {
        return test_support::count_pixels(s, on_screen(r), [](int red, int green, int blue) {
            return red > 150 && green < 80 && blue < 80;
        });
    }
    screen_image act_until(const std::function<void()>& act, const std::function<bool(const screen_image&)>& shown,
                           int wait_ms, int tries = 3) {
        return display.act_until(act, shown, wait_ms, tries);
    }
    std::string output() const { return run.output(); }

    // A new commander made in the single-player program, on the carrier's bridge.
    virtual void commander_on_bridge() {
        ASSERT_TRUE(run.start(TALVOR_PATH)) << run.failure;
        area = run.area;
    }
    // Ctrl+S asks, Y saves the game into the profile's save 9: its record,
    // once the file holds a save other than `previous`.
    test_support::saved_player quick_save(const std::string& previous, std::string& saved) {
        test_support::saved_player player;
        test_support::quick_save(display, [&] {
            if (!dir.exists(kQuickSave)) return false;
            saved = dir.read(kQuickSave);
            if (saved != previous) player = test_support::read_saved_player(saved);
            return bool(player);
        });
        return player;
    }
    // Alt+C on the bridge: COMMLINK, titled in green.
    void open_commlink() {
        const screen_rect title{700, 440, 250, 30};
        const auto commlink = [&](const screen_image& s) { return s.green_text_pixels(on_screen(title)) > 20; };
        ASSERT_TRUE(commlink(act_until([&] { display.press("alt+c"); }, commlink, 20000))) << "COMMLINK\n" << output();
    }

    // From COMMLINK, TACTICAL's loadout page: the interceptors, the first
    // fighter and its weapons, the list settled.
    void open_first_fighters_weapons(screen_image& settled) {
        const screen_rect tabs{52, 429, 223, 31};
        const auto tabs_shown = [&](const screen_image& s) {
            return coloured(s, tabs, test_support::kDemoPageFrame) > 223 * 31 / 3;
        };
        const screen_image tactical =
            act_until([&] { test_support::open_menu_bar_entry(display, area, 2); }, tabs_shown, 10000);
        ASSERT_TRUE(tabs_shown(tactical)) << "TACTICAL\n" << output();
        const int strip_y = 23 + test_support::kDemoStripHeight / 2;
        const screen_rect strip{78, 23, test_support::kDemoStripWidth, test_support::kDemoStripHeight};
        const auto strip_shown = [&](const screen_image& s) {
            return coloured(s, strip, test_support::kDemoStripColour) > test_support::kDemoStripWidth * 10;
        };
        ASSERT_TRUE(strip_shown(act_until([&] { click_at(192, 444); }, strip_shown, 15000)))  // LOAD
            << "the selection strip";
        const screen_rect stock{23, 100, 320, 300};
        const auto stock_shown = [&](const screen_image& s) { return coloured(s, stock, 0xaaaaaa) > 200; };
        const int row_start =
            78 + (test_support::kDemoStripWidth - 16 - 16 * test_support::kDemoCraftButtonWidth) / 2 + 16;
        // FC, then the first fighter of its row (the row shows once FC is taken).
        const screen_image weapons = act_until(
            [&] {
                click_at(78 + 2 * test_support::kDemoStripWidth / 5 + test_support::kDemoStripWidth / 10, strip_y);
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                click_at(row_start + test_support::kDemoCraftButtonWidth / 2, strip_y);
            },
            stock_shown, 10000);
        ASSERT_TRUE(stock_shown(weapons)) << "the fighter's weapons";
        // The list settled (two looks a second apart alike), so that only the
        // click changes its counts.
        const screen_rect counts{300, 95, 44, 305};
        settled = weapons;
        for (int i = 0; i < 15; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            const screen_image next = display.grab();
            const bool steady = next.differing_pixels(settled, on_screen(counts)) <= 5;
            settled = next;
            if (steady) break;
        }
    }

    // The commander on the bridge, a quick-save of the stores as they stand
    // (its file in `save`), then TACTICAL's weapons page of the first fighter.
    void weapons_page_after_a_quick_save(test_support::saved_player& before, std::string& save, screen_image& settled) {
        ASSERT_NO_FATAL_FAILURE(commander_on_bridge());
        before = quick_save("", save);
        ASSERT_TRUE(before) << "no quick save\n" << output();
        ASSERT_NO_FATAL_FAILURE(open_commlink());
        ASSERT_NO_FATAL_FAILURE(open_first_fighters_weapons(settled));
    }

    // Clicks the fourth weapon's load button, held `hold_ms`, and waits for
    // its loaded count to change on screen; `shot` names the kept picture.
    bool load_fourth_weapon(const screen_image& settled, int hold_ms, const char* shot) {
        const int row_y = 100 + 15 * 3;
        display.short_click(area.x + 343 + 8, area.y + row_y - 1 + 8, hold_ms);
        display.mouse_move(area.x + 600, area.y + 600);
        const screen_rect count{300, row_y - 2, 42, 16};
        const auto loaded = [&](const screen_image& s) { return s.differing_pixels(settled, on_screen(count)) > 5; };
        const screen_image after_load = display.grab_until(loaded, 10000);
        test_support::keep_screen(after_load, shot);
        return loaded(after_load);
    }

    test_support::new_commander_window run;
    const test_support::x_display& display = run.display;
    const test_support::ScratchDir& dir = run.dir;
    std::optional<test_support::RunningProgram>& game = run.game;
    screen_rect area;
};

TEST_F(TacticalLaunchScreen, TacticalLoadsTheCarriersFighterAndTheHudsFighterRowLaunchesIt) {
    std::string first_save, second_save;
    test_support::saved_player before;
    screen_image settled;
    ASSERT_NO_FATAL_FAILURE(weapons_page_after_a_quick_save(before, first_save, settled));
    test_support::keep_screen(settled, "tactical_launch_0_weapons.png");
    ASSERT_TRUE(load_fourth_weapon(settled, kQuickClickMs, "tactical_launch_1_loaded.png")) << "the loaded count";

    // Back to the bridge.
    const auto bridge = [&](const screen_image& s) { return test_support::shows_bridge(s, area); };
    const screen_image on_bridge =
        act_until([&] { test_support::open_menu_bar_entry(display, area, 0); }, bridge, 30000);
    test_support::keep_screen(on_bridge, "tactical_launch_2_bridge.png");
    ASSERT_TRUE(bridge(on_bridge)) << output();

    // The saved game: the click loaded the weapon onto the fighter, taken
    // from the carrier's stores, one for one. (A click held past two ticks
    // loads again, as the screens repeat a held button; on a machine this
    // busy the tool's 50 ms press may last that long, so the count of loads
    // is not fixed, only that the stores paid for each.)
    const test_support::saved_player after = quick_save(first_save, second_save);
    ASSERT_TRUE(after) << "no second quick save\n" << output();
    const std::vector<std::string> changes = loadout_changes(*before, *after);
    const int weapon = weapon_loaded(*before, *after);
    ASSERT_FALSE(changes.empty()) << "no weapon more on the bay's craft";
    ASSERT_GE(weapon, 0) << "not one weapon loaded into empty slots: " << joined(changes);
    EXPECT_EQ(after->inventory[weapon], before->inventory[weapon] - int(changes.size()))
        << "weapon " << weapon << " in the stores after " << joined(changes);

    // The HUD's fighter row: its first button opens the fighter's menu
    // beside it, with LAUNCH for the manned fighter in its bay. (The row is
    // opened by its line when the button does not answer: the row may be
    // closed, or a slow frame may not have taken the click.)
    const screen_rect fighter_menu{795, 380, 112, 110};
    const auto menu_shown = [&](const screen_image& s) { return menu_green(s, fighter_menu) > 300; };
    const auto open_fighter_menu = [&] {
        screen_image menu;
        for (int tries = 0; tries < 3; ++tries) {
            click_design(576, 299);
            menu = display.grab_until(menu_shown, 2500);
            if (menu_shown(menu)) break;
            click_design(611, 298);
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            click_design(576, 299);
            menu = display.grab_until(menu_shown, 5000);
            if (menu_shown(menu)) break;
        }
        return menu;
    };
    const screen_image in_bay = open_fighter_menu();
    test_support::keep_screen(in_bay, "tactical_launch_4_fighter_menu.png");
    ASSERT_TRUE(menu_shown(in_bay)) << "the fighter's menu";
    // LAUNCH (its third line) opens the missions; INTERCEPT, the first, launches it.
    const screen_rect missions{652, 265, 170, 222};
    const auto missions_shown = [&](const screen_image& s) { return menu_green(s, missions) > 600; };
    menu_click(840, 456);
    const screen_image mission_menu = display.grab_until(missions_shown, 5000);
    test_support::keep_screen(mission_menu, "tactical_launch_5_missions.png");
    ASSERT_TRUE(missions_shown(mission_menu)) << "the mission menu";
    menu_click(700, 296);
    const auto menus_closed = [&](const screen_image& s) { return menu_green(s, missions) < 50; };
    ASSERT_TRUE(menus_closed(display.grab_until(menus_closed, 5000)));

    // The fighter's menu again: out of its bay it takes ORDERS and TARGET, a
    // line more than before, so the panel reaches one line higher.
    const screen_rect top_line{795, 383, 112, 6};
    const auto flying_menu = [&](const screen_image& s) { return menu_green(s, top_line) > 100; };
    const screen_image out = act_until([&] { click_design(576, 299); }, flying_menu, 5000);
    test_support::keep_screen(out, "tactical_launch_6_flying_menu.png");
    EXPECT_LT(menu_green(in_bay, top_line), 10) << "a line above the menu of the fighter in its bay";
    ASSERT_TRUE(flying_menu(out)) << "the launched fighter's menu";
    // TARGET (now the fourth line): the carrier's target display shows the
    // fighter where it said "NO TARGET" in red.
    const screen_rect target_display{676, 545, 256, 200};
    EXPECT_GT(red_text(out, target_display), 100) << "NO TARGET before";
    const auto targeted = [&](const screen_image& s) { return red_text(s, target_display) < 20; };
    // Should a try not show the fighter, the menu is opened again before the
    // next: a click that missed the line closed it.
    bool first_try = true;
    const screen_image shown = act_until(
        [&] {
            if (!first_try && !flying_menu(display.grab())) act_until([&] { click_design(576, 299); }, flying_menu, 5000);
            first_try = false;
            menu_click(840, 456);
        },
        targeted, 10000);
    test_support::keep_screen(shown, "tactical_launch_7_target.png");
    EXPECT_TRUE(targeted(shown)) << "the target display still says NO TARGET";
    EXPECT_GT(shown.differing_pixels(out, on_screen(target_display)), 500) << "the fighter on the target display";
    EXPECT_EQ(game->stop(SIGTERM), 0) << output();
}

// On a slow machine (the software renderer on one thread, as a weak graphics
// card draws) the screens take few passes a second: a person's click of
// 90 ms on a load button, held for less than the screens' repeat, loads one
// weapon, neither none (gone up again before a pass looked) nor two. Only
// the click needs the slow frames: the commander is made at the machine's
// own pace, the player quits, and the slot is resumed on the slow renderer.
class SlowTacticalLaunchScreen : public TacticalLaunchScreen {
protected:
    void commander_on_bridge() override {
        ASSERT_NO_FATAL_FAILURE(TacticalLaunchScreen::commander_on_bridge());
        std::string failure;
        ASSERT_TRUE(test_support::leave_flight_and_quit(display, area, *game, failure)) << failure << "\n" << output();
        ASSERT_TRUE(test_support::resume_drawing_on_one_thread(display, game, TALVOR_PATH, {"-w", "-nms"}, dir.path(),
                                                               area, failure))
            << failure << "\n" << output();
        const auto bridge = [&](const screen_image& s) { return test_support::shows_bridge(s, area); };
        ASSERT_TRUE(bridge(display.grab_until(bridge, 270000))) << "the resumed bridge\n" << output();
    }
};

TEST_F(SlowTacticalLaunchScreen, ANinetyMillisecondClickOnLoadLoadsOneWeapon) {
    std::string first_save, second_save;
    test_support::saved_player before;
    screen_image settled;
    ASSERT_NO_FATAL_FAILURE(weapons_page_after_a_quick_save(before, first_save, settled));
    EXPECT_TRUE(load_fourth_weapon(settled, 90, "tactical_slow_loaded.png")) << "the loaded count";
    const auto bridge = [&](const screen_image& s) { return test_support::shows_bridge(s, area); };
    ASSERT_TRUE(bridge(act_until([&] { test_support::open_menu_bar_entry(display, area, 0); }, bridge, 60000)))
        << output();
    const test_support::saved_player after = quick_save(first_save, second_save);
    ASSERT_TRUE(after) << "no second quick save\n" << output();
    const std::vector<std::string> changes = loadout_changes(*before, *after);
    const int weapon = weapon_loaded(*before, *after);
    ASSERT_EQ(changes.size(), 1u) << "one click loaded: " << joined(changes);
    ASSERT_GE(weapon, 0) << joined(changes);
    EXPECT_EQ(after->inventory[weapon], before->inventory[weapon] - 1) << "weapon " << weapon << " in the stores";
    EXPECT_EQ(game->stop(SIGTERM), 0) << output();
}

}  // namespace
