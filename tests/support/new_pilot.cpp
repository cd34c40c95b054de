#include "tests/support/new_pilot.h"

#include "tests/support/demo/demo_screens.h"

namespace test_support {

namespace {

// The creation panel's labels, the values of its rows and the name's field.
constexpr screen_rect kLabels{60, 150, 130, 220};
constexpr screen_rect kValues{190, 190, 250, 180};
constexpr screen_rect kNameField{190, 150, 200, 20};
// The HUD's speed read-out left of the sight.
constexpr screen_rect kSpeed{280, 335, 80, 30};

screen_rect on(const screen_rect& window, const screen_rect& r) {
    return {window.x + r.x, window.y + r.y, r.width, r.height};
}

}  // namespace

screen_image new_pilot_typed(const x_display& display, const screen_rect& window, const std::string& name,
                             screen_image& panel) {
    const DemoMenuEntry& new_game = kDemoMenuEntries[0];
    display.short_click(window.x + (new_game.x1 + new_game.x2) / 2, window.y + (new_game.y1 + new_game.y2) / 2);
    const auto creation = [&](const screen_image& s) {
        return s.green_text_pixels(on(window, kLabels)) > 200 && s.lit_pixels(on(window, kValues)) > 200;
    };
    panel = display.grab_until(creation);
    if (!creation(panel)) return panel;
    display.short_click(window.x + kNameField.x + 5, window.y + kNameField.y + 8);
    display.type(name);
    return grab_until_typed(display, panel, on(window, kNameField));
}

bool new_pilot_flying(const screen_image& s, const screen_rect& window) {
    const screen_rect sky{window.x, window.y + window.height / 8, window.width, window.height / 8};
    return s.lit_share(sky) > 0.5 && !shows_page_background(s, window) && hud_pixels(s, on(window, kSpeed)) > 10;
}

bool new_pilot_saved(const x_display& display, const screen_rect& window, const std::string& name,
                     std::string& failure) {
    const auto failed = [&](const char* step) {
        failure = step;
        return false;
    };
    screen_image panel;
    const screen_image typed = new_pilot_typed(display, window, name, panel);
    keep_screen(typed, "new_pilot_1_named.png");
    if (typed.differing_pixels(panel, on(window, kNameField)) <= 50) return failed("the typed name");
    const auto [yes_x, yes_y] = new_pilot_page_yes(window);
    display.short_click(yes_x, yes_y);
    const auto flying = [&](const screen_image& s) { return new_pilot_flying(s, window); };
    const screen_image flight = display.grab_until(flying, 90000);
    keep_screen(flight, "new_pilot_2_flight.png");
    if (!flying(flight)) return failed("the first flight");
    const screen_image back = leave_flight(display, window);
    keep_screen(back, "new_pilot_3_left.png");
    if (!shows_start_screen(back, window)) return failed("the start screen after the flight");
    return true;
}

}  // namespace test_support
