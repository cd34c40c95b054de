#include "tests/support/new_commander.h"

#include <algorithm>

#include "tests/support/demo/demo_screens.h"

namespace test_support {

namespace {

// The creation panel's labels and the values of its rows; the career's row
// is its line 4 (20 apart from y 155), its list's arrow right of the values.
constexpr screen_rect kLabels{60, 150, 130, 220};
constexpr screen_rect kValues{190, 190, 250, 180};
constexpr screen_rect kNameField{190, 150, 200, 20};
constexpr int kCareerLineY = 155 + 20 * 4, kArrowX = kDemoPilotArrowX + 8;
// The profile screen's first row (its rows 45 apart from y 160 at x 82).
constexpr screen_rect kFirstProfile{82, 160, 360, 36};
// The bridge's panel below the view, in its colour, where it stands however
// the cockpit sways with the carrier's motion.
constexpr screen_rect kBridgePanel{0, 520, 70, 140};
constexpr uint32_t kBridgePanelColour = 0x524937;

struct window_steps {
    const x_display& display;
    const screen_rect& window;

    screen_rect on_screen(screen_rect r) const { return {window.x + r.x, window.y + r.y, r.width, r.height}; }
    // A person's short click: every screen on the way takes a click pressed
    // and let go between two slow frames.
    void click_at(int x, int y) const { display.short_click(window.x + x, window.y + y); }
    // The profile row's grey "NEW PROFILE" on its button.
    bool new_profile_shown(const screen_image& s) const {
        return count_pixels(s, on_screen(kFirstProfile), [](int red, int green, int blue) {
                   return std::min({red, green, blue}) > 120 &&
                          std::max({red, green, blue}) - std::min({red, green, blue}) < 30;
               }) > 30;
    }
    bool creation_shown(const screen_image& s) const {
        return s.green_text_pixels(on_screen(kLabels)) > 200 && s.lit_pixels(on_screen(kValues)) > 200;
    }
};

}  // namespace

bool shows_bridge(const screen_image& s, const screen_rect& window) {
    const screen_rect sky{window.x, window.y + window.height / 8, window.width, window.height / 8};
    const screen_rect panel{window.x + kBridgePanel.x, window.y + kBridgePanel.y, kBridgePanel.width,
                            kBridgePanel.height};
    return s.lit_share(sky) > 0.5 && !shows_page_background(s, window) &&
           s.pixels_near(panel, kBridgePanelColour, 12) > panel.width * panel.height / 2;
}

screen_image new_commander_on_bridge(const x_display& display, const screen_rect& window, const std::string& name,
                                     std::string& failure) {
    const window_steps w{display, window};
    const auto failed = [&](const char* step) {
        failure = step;
        return screen_image();
    };
    // NEW GAME: the profiles; the first, empty, opens the creation panel.
    const DemoMenuEntry& new_game = kDemoMenuEntries[0];
    w.click_at((new_game.x1 + new_game.x2) / 2, (new_game.y1 + new_game.y2) / 2);
    const auto profiles = [&](const screen_image& s) { return w.new_profile_shown(s); };
    const screen_image profile_list = display.grab_until(profiles);
    keep_screen(profile_list, "commander_1_profiles.png");
    if (!profiles(profile_list)) return failed("the profiles");
    w.click_at(kFirstProfile.x + 180, kFirstProfile.y + 18);
    const auto creation = [&](const screen_image& s) { return w.creation_shown(s); };
    const screen_image panel = display.grab_until(creation);
    if (!creation(panel)) return failed("the creation panel");

    // The career's list; COMMANDER, its first entry, brings the carrier class
    // and its type onto their rows.
    const screen_rect careers{kArrowX - 10, kCareerLineY, 250, 60};
    const auto listed = [&](const screen_image& s) { return s.differing_pixels(panel, w.on_screen(careers)) > 500; };
    w.click_at(kArrowX, kCareerLineY + 8);
    if (!listed(display.grab_until(listed, 15000))) return failed("the careers' list");
    w.click_at(kArrowX + 40, kCareerLineY + 10);
    const auto commander = [&](const screen_image& s) {
        return s.differing_pixels(panel, w.on_screen({190, kCareerLineY, 250, 18})) > 100 &&
               s.lit_pixels(w.on_screen({190, 155 + 20 * 9, 250, 18})) > 100;
    };
    const screen_image chosen = display.grab_until(commander, 5000);
    keep_screen(chosen, "commander_2_career.png");
    if (!commander(chosen)) return failed("the commander's career and craft type");
    w.click_at(kNameField.x + 5, kNameField.y + 8);
    display.type(name);
    const screen_image typed = grab_until_typed(display, chosen, w.on_screen(kNameField));
    if (typed.differing_pixels(chosen, w.on_screen(kNameField)) <= 50) return failed("the typed name");
    w.click_at(414 + 40, 690 + 20);  // YES

    // The campaign's mission console: its first scenario, its description, LAUNCH.
    // The creation panel, still up while a busy machine sets the career up,
    // has its name's line lit where the first scenario comes: the console is
    // the page with LAUNCH, which the panel has not.
    const screen_rect first_entry{100, 138, 300, 20};
    const DemoComputerTab& launch = kDemoMissionButtons[0];
    const screen_rect launch_button{launch.x1, launch.y1, launch.x2 - launch.x1, launch.y2 - launch.y1};
    const auto console = [&](const screen_image& s) {
        return s.lit_pixels(w.on_screen(first_entry)) > 50 &&
               s.pixels_near(w.on_screen(launch_button), kDemoPageFrame, 40) > launch_button.width * launch_button.height / 3;
    };
    const screen_image scenarios = display.grab_until(console, 60000);  // the career is set up first
    keep_screen(scenarios, "commander_2a_console.png");
    if (!console(scenarios)) return failed("the mission console");
    w.click_at(150, 148);
    const auto described = [&](const screen_image& s) {
        return s.differing_pixels(scenarios, w.on_screen({100, 150, 400, 30})) > 100;
    };
    const screen_image description = display.grab_until(described, 10000);
    if (!described(description)) return failed("the scenario's description");
    // Its LAUNCH and LIST show before the mouse comes near them.
    for (const DemoComputerTab& b : kDemoMissionButtons) {
        const screen_rect button{b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1};
        if (description.pixels_near(w.on_screen(button), kDemoPageFrame, 40) <= button.width * button.height / 3)
            return failed(b.label);
    }
    // LAUNCH, clicked again while the console still shows it (a click lost
    // on a busy machine's slow frame); once the console has gone, the wait
    // is for the scenario to load. The console's last picture stays on the
    // screen while the world loads, and a click made then reaches the flight
    // view once it starts: the console is given a minute to go first.
    const auto bridge = [&](const screen_image& s) { return shows_bridge(s, window); };
    const auto launch_shown = [&](const screen_image& s) {
        return s.pixels_near(w.on_screen(launch_button), kDemoPageFrame, 40) > launch_button.width * launch_button.height / 3;
    };
    screen_image flight;
    for (int attempt = 0; attempt < 3; ++attempt) {
        w.click_at((launch.x1 + launch.x2) / 2, (launch.y1 + launch.y2) / 2);
        flight = display.grab_until([&](const screen_image& s) { return bridge(s) || !launch_shown(s); }, 60000);
        if (!launch_shown(flight)) break;
    }
    // Loading the campaign's world took over 90 s at a load of 140 on 15
    // cores, and more than 180 s at 160: the wait keeps within the programs'
    // tests' limit of 400 s.
    if (!bridge(flight)) flight = display.grab_until(bridge, 270000);
    keep_screen(flight, "commander_3_bridge.png");
    if (!bridge(flight)) return failed("the bridge");
    return flight;
}

}  // namespace test_support
