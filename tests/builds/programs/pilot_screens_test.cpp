// The pilot screens of the windowed game as a player meets them, on a fresh
// tree: a new game or PILOTS opens the creation screen, a name typed at a
// person's pace and the pilot confirmed with the mouse, and the new pilot
// flies the scenario of its career with its message log; a catalogue whose
// signature fails ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "tests/builds/programs/pilot_panel.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/new_pilot.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace {

// Of the columns a grey value's ink covers, the share with ink in the text's
// top two rows: the capitals' top (or a small letter's ascender or dot,
// which stand a row above the capitals in this face).
double capitals_share(const test_support::screen_image& s, const test_support::screen_rect& r) {
    const auto ink = [&](int x, int y) {
        const uint32_t c = s.at(x, y);
        const int red = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        return std::min({red, g, b}) > 90 && std::max({red, g, b}) - std::min({red, g, b}) < 30;
    };
    int top = -1;
    for (int y = r.y; y < r.y + r.height && top < 0; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (ink(x, y)) top = y;
    if (top < 0) return 0.0;
    int inked = 0, tall = 0;
    for (int x = r.x; x < r.x + r.width; ++x) {
        bool any = false, high = false;
        for (int y = top; y < r.y + r.height; ++y)
            if (ink(x, y)) {
                any = true;
                high = high || y < top + 2;
            }
        inked += any;
        tall += high;
    }
    return inked ? double(tall) / inked : 0.0;
}

using test_support::screen_image;
using test_support::screen_rect;

using pilot_panel::kLabels;
using pilot_panel::kNameField;
using pilot_panel::kValues;
// Below the rows: why a confirm was refused.
constexpr screen_rect kRefusal{190, 392, 300, 20};

class PilotScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        test_support::write_demo_data(dir.path());  // a fresh tree: no save folder yet
    }

    void start(const char* program = BRELLIS_PATH, const char* title = "brellis") {
        game.emplace(program, std::vector<std::string>{"-w", "-nms"}, dir.path());
        window = display.wait_for_window(title);
        ASSERT_FALSE(window.empty()) << dir.read("program_output.txt");
        area = display.window_rect(window);
        display.focus(window);
    }
    screen_rect on_screen(screen_rect r) const { return {area.x + r.x, area.y + r.y, r.width, r.height}; }
    // Green text (labels) in a place of the 1024 x 768 screen.
    int green_pixels(const screen_image& s, screen_rect r) const { return s.green_text_pixels(on_screen(r)); }
    void click_at(int x, int y) {
        display.short_click(area.x + x, area.y + y);
    }
    // A start screen entry (0 NEW GAME, 2 PILOTS) clicked once the screen shows.
    void start_screen_entry(int index) {
        const screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
        const auto start_screen = [&](const screen_image& s) { return s.lit_pixels(version) > 0; };
        ASSERT_TRUE(start_screen(display.grab_until(start_screen))) << "the start screen never showed";
        const test_support::DemoMenuEntry& entry = test_support::kDemoMenuEntries[index];
        click_at((entry.x1 + entry.x2) / 2, (entry.y1 + entry.y2) / 2);
    }
    void new_game() { start_screen_entry(0); }
    static constexpr int kNewGame = 0, kPilots = 2;  // the start screen's entries
    // The program started and the creation panel opened from a start screen entry.
    void open_creation_panel(int entry, screen_image& panel) {
        start();
        start_screen_entry(entry);
        panel = display.grab_until([&](const screen_image& s) { return creation(s); });
        ASSERT_TRUE(creation(panel)) << "labels " << green_pixels(panel, kLabels) << ", values "
                                     << panel.lit_pixels(on_screen(kValues)) << "\n" << dir.read("program_output.txt");
    }
    // The single-player program's NEW GAME lists the profiles; the first,
    // empty, opens the creation panel (clicked again should a slow frame miss it).
    void open_single_player_creation_panel(screen_image& panel) {
        start(TALVOR_PATH, "talvor");
        new_game();
        for (int attempt = 0; attempt < 3 && !creation(panel); ++attempt) {
            display.grab_until([&](const screen_image& s) { return !test_support::shows_start_screen(s, area); }, 10000);
            click_at(82 + 180, 160 + 18);
            panel = display.grab_until([&](const screen_image& s) { return creation(s); }, 10000);
        }
        ASSERT_TRUE(creation(panel)) << leftovers();
    }
    // The career row (line 4) and its arrow; its list opens below it.
    static constexpr int kCareerY = 155 + 20 * 4, kCareerArrowX = test_support::kDemoPilotArrowX + 8;
    // The careers' list opened from its arrow (clicked again should a slow
    // frame miss it).
    screen_image open_career_list(const screen_image& panel) {
        const screen_rect careers{kCareerArrowX - 10, kCareerY, 250, 60};
        const auto listed = [&](const screen_image& s) { return s.differing_pixels(panel, on_screen(careers)) > 500; };
        screen_image list;
        for (int attempt = 0; attempt < 3 && !listed(list); ++attempt) {
            click_at(kCareerArrowX, kCareerY + 8);
            list = display.grab_until(listed, 10000);
        }
        EXPECT_TRUE(listed(list)) << "no list of careers";
        return list;
    }
    // The career's value (left of its arrow) differs from the panel's first.
    bool career_changed(const screen_image& s, const screen_image& panel) const {
        return s.differing_pixels(panel, on_screen({192, kCareerY, 190, 18})) > 50;
    }
    int red_text_pixels(const screen_image& s, screen_rect r) const {
        return test_support::count_pixels(s, on_screen(r), [](int red, int green, int blue) {
            return red > 150 && red > green + 80 && red > blue + 50;  // the page's red, seen through its blend
        });
    }
    bool creation(const screen_image& s) const {
        return green_pixels(s, kLabels) > 200 && s.lit_pixels(on_screen(kValues)) > 200;
    }
    // The name typed into its field as a player types, all of it waited for on the screen.
    void type_name(const std::string& name) {
        click_at(195, 158);  // the name field
        const screen_image before = display.grab();
        display.type(name);
        const screen_image typed = test_support::grab_until_typed(display, before, on_screen(kNameField));
        ASSERT_GT(typed.differing_pixels(before, on_screen(kNameField)), 50) << "the name did not show";
    }
    void confirm() { click_at(414 + 40, 690 + 20); }
    // The panel's reason in red below its rows.
    bool refused(const screen_image& s) const { return red_text_pixels(s, kRefusal) > 30; }
    // YES, again should a busy machine's frame lose the click, until the
    // panel says why it refuses (or three tries have passed).
    screen_image confirm_until_refused() {
        screen_image after;
        for (int attempt = 0; attempt < 3 && !refused(after); ++attempt) {
            confirm();
            after = display.grab_until([&](const screen_image& s) { return refused(s); }, 10000);
        }
        return after;
    }
    // Flight replaces the whole page and no page background fills the window
    // any more; loading the scenario's world may take a while on a busy machine.
    bool in_flight(const screen_image& panel) const {
        const auto flying = [&](const screen_image& s) {
            return s.differing_pixels(panel, area) * 2 > area.width * area.height &&
                   !test_support::shows_page_background(s, area);
        };
        return flying(display.grab_until(flying, 90000));
    }

    // The new pilot's campaign under way: its first phase gives its orders in
    // the log. Loading the world and reaching the phase took over a minute
    // at a load of 120 on 15 cores.
    bool orders_logged() { return game->wait_for_text("save/player.log", "HEADQUARTERS", 180000); }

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


TEST_F(PilotScreens, ANewGameCreatesAPilotThatFliesItsCareersScenario) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_creation_panel(kNewGame, panel));
    // The craft's picture in the preview once the career's lists are built.
    EXPECT_GT(panel.lit_pixels(on_screen({505, 130, 300, 200})), 1000);

    // Confirming without a name is refused, and the panel says why in red below its rows.
    const screen_image after = confirm_until_refused();
    EXPECT_TRUE(refused(after)) << "no reason shown";
    ASSERT_TRUE(creation(after));

    type_name("Kira Voss");
    confirm();  // YES: the pilot is made

    // The new pilot's campaign: the scenario's first phase gives its orders in
    // the log, which the pilot's first save folder holds from its first day.
    ASSERT_TRUE(orders_logged()) << leftovers();
    EXPECT_EQ(dir.read("save/player.log").substr(0, 1), "[") << "no date header\n" << leftovers();
    EXPECT_TRUE(in_flight(panel)) << "still a front-end page\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");

    // The profile mirrored into the configuration: the pilot, its career and its craft.
    const std::string config = dir.read("game_configMP.ini");
    for (const char* line : {"MPName=Kira Voss", "Name=Kira Voss", "Career=ELITE FORCE PILOT", "Caste=MILITARY",
                             "AssetClass=ZIDOZEDUR", "AssetModel=zidozedur.3d", "StartRegion=EARTHZ",
                             "ScenarioFile=efp_C0000", "MPAssetName=MIRREL"})
        EXPECT_NE(config.find(std::string("\n") + line), std::string::npos) << line << " in\n" << config;
}

// Each row's label, right-aligned at x 190 where its value begins, stands
// apart from the value: on every row from RACE to LOADOUT a few columns
// without text part the label from its value.
TEST_F(PilotScreens, EachRowsLabelStandsApartFromItsValue) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_creation_panel(kNewGame, panel));
    test_support::keep_screen(panel, "pilot_rows.png");
    for (int line = 2; line <= 10; ++line) {
        // The longest run of columns without text (the labels' green, the
        // values' white; the panel's planet stays darker) round x 190.
        const int top = area.y + 155 + 20 * line - 4;
        int longest = 0, run = 0;
        for (int x = area.x + 176; x < area.x + 196; ++x) {
            bool text = false;
            for (int y = top; y < top + 18 && !text; ++y) text = (panel.at(x, y) >> 8 & 0xff) >= 150;
            run = text ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        EXPECT_GE(longest, 4) << "line " << line << " runs its label into its value";
    }
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

// The creation panel is black: below its rows nothing of the start screen
// shows through (its picture's planet, its entries).
TEST_F(PilotScreens, TheCreationPanelStaysBlackBelowItsRows) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_creation_panel(kNewGame, panel));
    test_support::keep_screen(panel, "pilot_panel.png");
    // Left of the preview, between the rows and the buttons.
    const screen_rect empty = on_screen({90, 420, 400, 250});
    const int lit = test_support::count_pixels(panel, empty, [](int red, int green, int blue) {
        return std::max({red, green, blue}) > 24;
    });
    EXPECT_LT(lit, 50) << "the panel is not black below its rows";
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

// In the single-player program every career is offered, the planetary
// support pilot's too, whose craft type no asset class of the demo has: its
// CRAFT TYPE stays empty, and YES says why instead of making a pilot that
// cannot launch.
TEST_F(PilotScreens, ACareerWithoutACraftIsRefusedWithItsReason) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_single_player_creation_panel(panel));
    test_support::keep_screen(panel, "psp_1_panel.png");

    // The career's list below its arrow, its second entry.
    const screen_image list = open_career_list(panel);
    test_support::keep_screen(list, "psp_2_list.png");
    ASSERT_FALSE(HasFailure());
    // The list's frame is closed: its top and bottom edges are green lines
    // across it, as its sides are, where the panel showed none.
    const auto new_green_edges = [&] {
        const screen_rect r = on_screen({kCareerArrowX - 10, kCareerY - 4, 300, 360});
        const auto green = [](uint32_t c) { return (c >> 8 & 0xff) > 180 && (c >> 16 & 0xff) < 140 && (c & 0xff) < 140; };
        int edges = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            int run = 0, longest = 0;
            for (int x = r.x; x < r.x + r.width; ++x) {
                run = green(list.at(x, y)) && !green(panel.at(x, y)) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            edges += longest >= 40;
        }
        return edges;
    };
    EXPECT_GE(new_green_edges(), 2) << "the careers' list has no top or bottom edge";
    // The list's lines are the kit font's height and 2 apart, from the row's top.
    const int second_entry_y = kCareerY + 17 + 8;
    display.mouse_move(area.x + kCareerArrowX + 40, area.y + second_entry_y);
    click_at(kCareerArrowX + 40, second_entry_y);
    // The career's value (left of its arrow) changes and its craft type's
    // row (line 9) is empty once the rows below it are drawn again (the
    // first choices' craft type shows there before).
    const screen_rect craft_type{192, 155 + 20 * 9, 190, 18};
    const auto chosen = [&](const screen_image& s) { return career_changed(s, panel); };
    const auto type_text = [&](const screen_image& s) {
        return test_support::count_pixels(s, on_screen(craft_type), [](int red, int green, int blue) {
            return std::min({red, green, blue}) > 150;  // the values' light grey, not the picture behind
        });
    };
    const screen_image career = display.grab_until([&](const screen_image& s) { return chosen(s) && type_text(s) < 5; }, 10000);
    test_support::keep_screen(career, "psp_3_career.png");
    ASSERT_TRUE(chosen(career)) << "the career was not chosen";
    EXPECT_LT(type_text(career), 5) << "a craft type is offered";

    type_name("Ada Hawk");
    const screen_image after = confirm_until_refused();
    test_support::keep_screen(after, "psp_4_refused.png");
    EXPECT_TRUE(refused(after)) << "no reason shown\n" << leftovers();
    EXPECT_TRUE(creation(after)) << "the panel left\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
    // No pilot was made for the career.
    EXPECT_EQ(dir.read("game_config.ini").find("PLANETARY SUPPORT PILOT"), std::string::npos);
}

// Each career shows its picture in the preview: the pilots' at first, and
// the commander's (a picture per race) once COMMANDER is picked from the list.
TEST_F(PilotScreens, PickingCommanderShowsTheCommandersPicture) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_single_player_creation_panel(panel));
    // The preview's top, above where the careers' list opens.
    const screen_rect picture{505, 130, 300, 90};
    const auto pictured = [&](const screen_image& s) { return green_pixels(s, picture) > 50; };
    ASSERT_TRUE(pictured(display.grab_until(pictured, 10000))) << "no pilot's picture";

    open_career_list(panel);
    ASSERT_FALSE(HasFailure());
    // COMMANDER heads the list.
    display.mouse_move(area.x + kCareerArrowX + 40, area.y + kCareerY + 8);
    click_at(kCareerArrowX + 40, kCareerY + 8);
    const auto chosen = [&](const screen_image& s) { return career_changed(s, panel); };
    const screen_image career = display.grab_until([&](const screen_image& s) { return chosen(s) && pictured(s); }, 15000);
    test_support::keep_screen(career, "commander_picture.png");
    ASSERT_TRUE(chosen(career)) << "COMMANDER was not chosen";
    EXPECT_TRUE(pictured(career)) << "no commander's picture: " << green_pixels(career, picture) << " green pixels";
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

// The single-player program's first choices (the elite force pilot's second
// craft class, its third type) make a pilot a player can fly: a name typed
// and YES lead on to the campaign's mission console, not to a refusal.
TEST_F(PilotScreens, TheSinglePlayerProgramsFirstChoicesMakeAPilot) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_single_player_creation_panel(panel));
    // Its craft type (line 9) is offered.
    const screen_rect craft_type{192, 155 + 20 * 9, 190, 18};
    const auto type_offered = [&](const screen_image& s) {
        return test_support::count_pixels(s, on_screen(craft_type), [](int red, int green, int blue) {
                   return std::min({red, green, blue}) > 150;  // the values' light grey
               }) > 50;
    };
    EXPECT_TRUE(type_offered(display.grab_until(type_offered, 10000))) << "no craft type";
    type_name("Lee Park");
    confirm();
    // The console's first scenario, at the top of its list.
    const screen_rect first_entry{100, 138, 300, 20};
    const auto console = [&](const screen_image& s) {
        return !creation(s) && s.lit_pixels(on_screen(first_entry)) > 50;
    };
    const screen_image after = display.grab_until(console, 30000);
    test_support::keep_screen(after, "psp_first_choices.png");
    EXPECT_EQ(red_text_pixels(after, kRefusal), 0) << "refused";
    EXPECT_TRUE(console(after)) << "no mission console\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

// The single-player program's NEW GAME opens the creation panel from the
// profiles' page: the panel and the page around it show nothing of that
// page, neither a profile's "NEW PROFILE" under the name's field nor the
// column of its saves beside the panel.
TEST_F(PilotScreens, TheSinglePlayerProgramsPanelOpensOnAClearPage) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_single_player_creation_panel(panel));
    // The panel's YES (the profiles' page has none there) and its craft
    // type's value, drawn once the career's lists are built: the page is
    // judged then.
    const screen_rect yes{414, 690, 80, 40}, craft_type{192, 155 + 20 * 9, 190, 18};
    const auto complete = [&](const screen_image& s) {
        return creation(s) && s.pixels_near(on_screen(yes), test_support::kDemoPageFrame, 40) > 1000 &&
               s.lit_pixels(on_screen(craft_type), 100) > 50;
    };
    const screen_image page = display.grab_until(complete, 10000);
    test_support::keep_screen(page, "psp_clear_page.png");
    ASSERT_TRUE(complete(page)) << leftovers();
    // The empty line below the name's row, where the first profile's label stood.
    EXPECT_EQ(page.lit_pixels(on_screen({90, 172, 330, 18}), 100), 0) << "a profile's text under the name";
    // Right of the panel, below the preview, the page: no black bars of
    // labels, which leave only the blurred screen behind the page (the page
    // adds its own blue-grey to it everywhere).
    const int black = test_support::count_pixels(page, on_screen({622, 340, 360, 340}), [](int r, int g, int) {
        return r < 5 && g < 14;
    });
    EXPECT_EQ(black, 0) << "the saves' column beside the panel";
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
}

// PILOTS opens the same page; its pilot launches as a new game's does
// instead of the page coming back.
TEST_F(PilotScreens, PilotsCreatesAPilotThatFlies) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_creation_panel(kPilots, panel));
    type_name("mpuser");
    confirm();
    ASSERT_TRUE(orders_logged()) << leftovers();
    EXPECT_TRUE(in_flight(panel)) << "still a front-end page\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
    const std::string config = dir.read("game_configMP.ini");
    // All of the name: the line ends after it.
    const size_t name = config.find("\nMPName=mpuser");
    ASSERT_NE(name, std::string::npos) << config;
    EXPECT_TRUE(std::string("\r\n").find(config[name + 14]) != std::string::npos) << config.substr(name, 30);
}

// A name typed and then erased leaves the pilot without one: YES stays on
// the page and says why in red, and no pilot is made.
TEST_F(PilotScreens, AnErasedNameIsRefusedWithItsReason) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_creation_panel(kPilots, panel));
    // The field's text right of the cursor's first place, in the values' grey.
    const screen_rect past_cursor{200, 150, 190, 20};
    const auto text_in_field = [&](const screen_image& s) { return s.lit_pixels(on_screen(past_cursor), 100); };
    type_name("Kim");
    ASSERT_GT(text_in_field(display.grab()), 20) << "the name did not show";
    // Three quick strokes, some of them in one frame: every letter and every
    // place the cursor stood on the way back is cleared.
    display.key_strokes("BackSpace", 3);
    const auto erased = [&](const screen_image& s) { return text_in_field(s) == 0; };
    const screen_image cleared = display.grab_until(erased, 10000);
    test_support::keep_screen(cleared, "pilot_erased_field.png");
    ASSERT_TRUE(erased(cleared)) << "the name was not erased: " << text_in_field(cleared);

    const screen_image after = confirm_until_refused();
    test_support::keep_screen(after, "pilot_erased_name.png");
    EXPECT_TRUE(refused(after)) << "no reason shown\n" << leftovers();
    EXPECT_TRUE(creation(after)) << "the page left\n" << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << dir.read("program_output.txt");
    EXPECT_FALSE(dir.exists("save/player.log")) << "a pilot was made\n" << leftovers();
    EXPECT_EQ(dir.read("game_configMP.ini").find("MPName=K"), std::string::npos);
}

// Every start region the page offers is one the tree has: the second of
// the demo's, Terra's surface, flies the new pilot there.
TEST_F(PilotScreens, TheOfferedPlanetStartRegionFlies) {
    screen_image panel;
    ASSERT_NO_FATAL_FAILURE(open_creation_panel(kNewGame, panel));
    std::string failure;
    ASSERT_TRUE(test_support::new_pilot_terra_picked(display, area, panel, failure)) << failure;
    // The region's list has closed: its arrow stands as before it was
    // pointed at, without the pointer's highlight round it (by the page's
    // next frames: a loaded machine may draw the pick's frame late).
    const screen_rect region_arrow = on_screen({test_support::kDemoPilotArrowX - 1, 155 + 20 * 5 - 1, 18, 18});
    const auto highlight = [&](const screen_image& s) {
        return test_support::count_pixels(s, region_arrow, [](int r, int g, int b) {
            return r < 24 && g > 45 && g < 100 && b > 15 && b < 60;  // the highlight's translucent green
        });
    };
    const screen_image picked = display.grab_until([&](const screen_image& s) { return highlight(s) < 10; }, 10000);
    EXPECT_LT(highlight(picked), 10) << "the region's arrow stays lit after its list closed";
    // Terra's base names its zone, which reads in capitals as every other
    // value: a capital fills the text's top rows in most of its columns, a
    // small letter leaves them empty.
    EXPECT_GT(capitals_share(picked, on_screen({190, 292, 120, 18})), 0.4) << "the ZONE value is not in capitals";
    type_name("Terra Ace");
    confirm();
    EXPECT_TRUE(in_flight(panel)) << "still a front-end page\n" << leftovers();
    EXPECT_FALSE(dir.exists("FatalError.log")) << leftovers();
    EXPECT_EQ(game->stop(SIGTERM), 0) << game->ending() << "\n" << leftovers();
    const std::string config = dir.read("game_configMP.ini");
    EXPECT_NE(config.find("\nStartRegion=TERRA\r"), std::string::npos) << config;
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
    const screen_rect field{kNameField.x * 800 / 1024, kNameField.y * 600 / 768, kNameField.width * 800 / 1024,
                            kNameField.height * 600 / 768};
    const screen_image before = display.grab();
    display.type("Ace");  // at a person's pace, 60 ms a key
    const screen_image typed = test_support::grab_until_typed(display, before, on_screen(field));
    ASSERT_GT(typed.differing_pixels(before, on_screen(field)), 20) << "the name did not show";
    const auto [yes_x, yes_y] = shown(414 + 40, 690 + 20);
    click_at(yes_x, yes_y);
    EXPECT_TRUE(orders_logged()) << leftovers();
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
