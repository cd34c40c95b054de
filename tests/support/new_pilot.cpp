/*
 * Makes a new pilot by clicking and typing as a player would, taking a step as done only when a
 * screen grab shows its effect. Both full paths open the creation panel through NEW GAME; one
 * picks Terra, types the name and ends with the click on YES, the other types the name, waits for
 * the flight and leaves it again. Most steps are judged by the pixels that differ from an earlier
 * picture, so that picture must be taken before the step and the window must stay where it is.
 */
#include "tests/support/new_pilot.h"

#include "tests/support/demo/demo_screens.h"

namespace test_support {

namespace {

// The creation panel's labels, the values of its rows and the name's field.
constexpr screen_rect kLabels{60, 150, 130, 220};
// Starts below the name's field, which ends at y 170, so an empty name does not count against the
// panel being drawn.
constexpr screen_rect kValues{190, 190, 250, 180};
constexpr screen_rect kNameField{190, 150, 200, 20};
// The HUD's speed read-out left of the sight.
constexpr screen_rect kSpeed{280, 335, 80, 30};

// Moves a rectangle from window to screen coordinates: with the window at (100, 50), the name's
// field at (190, 150) is looked for at (290, 200).
screen_rect on(const screen_rect& window, const screen_rect& r) {
    return {window.x + r.x, window.y + r.y, r.width, r.height};
}

// Labels and values must both be drawn, so a panel caught half-way does not pass.
bool creation_panel(const screen_image& s, const screen_rect& window) {
    return s.green_text_pixels(on(window, kLabels)) > 200 && s.lit_pixels(on(window, kValues)) > 200;
}

// NEW GAME clicked and the creation panel waited for.
screen_image new_game_panel(const x_display& display, const screen_rect& window) {
    const DemoMenuEntry& new_game = kDemoMenuEntries[0];
    display.short_click(window.x + (new_game.x1 + new_game.x2) / 2, window.y + (new_game.y1 + new_game.y2) / 2);
    return display.grab_until([&](const screen_image& s) { return creation_panel(s, window); });
}

// Only the name's field is compared, so `before` must show it as it was ahead of the typing.
screen_image name_typed(const x_display& display, const screen_rect& window, const std::string& name,
                        const screen_image& before) {
    display.short_click(window.x + kNameField.x + 5, window.y + kNameField.y + 8);
    display.type(name);
    return grab_until_typed(display, before, on(window, kNameField));
}

}  // namespace

screen_image new_pilot_typed(const x_display& display, const screen_rect& window, const std::string& name,
                             screen_image& panel) {
    panel = new_game_panel(display, window);
    // Without the panel, the same picture is returned and left in `panel`: the caller's comparison
    // finds no change in the name's field and reports the typed name as the failed step.
    if (!creation_panel(panel, window)) return panel;
    return name_typed(display, window, name, panel);
}

// `panel` must show the creation panel with its list closed and the region not yet changed, since
// it is the baseline for both the opened list and the new value.
bool new_pilot_terra_picked(const x_display& display, const screen_rect& window, const screen_image& panel,
                            std::string& failure) {
    // The start region's row (line 5), its list below the arrow.
    const int arrow_x = kDemoPilotArrowX, row_y = 155 + 20 * 5;
    const auto click = [&](int x, int y) { display.short_click(window.x + x, window.y + y); };
    // The row's line is 155 + 100 = 255, so the list's area begins level with the row and covers
    // its arrow.
    const screen_rect list = on(window, {arrow_x, 255, 110, 90});
    const auto opened = [&](const screen_image& s) { return s.differing_pixels(panel, list) > 500; };
    const screen_image shown = display.act_until([&] { click(arrow_x + 8, row_y + 8); }, opened, 10000);
    keep_screen(shown, "pilot_region_list.png");
    if (!opened(shown)) {
        failure = "no list of start regions";
        return false;
    }
    // The region's value changes from Earth's to Terra's and the list has
    // closed: its top covers the value's right end, so a changed value alone
    // may be the list still open over it. The entry is clicked again (the
    // list opened again first) should a slow frame have lost the click.
    const screen_rect list_right = on(window, {arrow_x + 40, 275, 70, 70});  // clear of the rows' values
    const screen_rect value = on(window, {190, row_y, 240, 18});
    // Both halves are needed: the right part back to the baseline shows the list gone, and the
    // changed value shows that it did not close without a choice.
    const auto picked = [&](const screen_image& s) {
        return s.differing_pixels(panel, list_right) < 20 && s.differing_pixels(panel, value) > 50;
    };
    screen_image chosen;
    // Up to three tries of ten seconds each, ending at the first picture that shows the choice.
    for (int i = 0; i < 3 && !picked(chosen); ++i) {
        if (i > 0 && !opened(display.grab())) display.act_until([&] { click(arrow_x + 8, row_y + 8); }, opened, 10000, 1);
        display.mouse_move(window.x + arrow_x + 40, window.y + 295);
        click(arrow_x + 40, 295);
        chosen = display.grab_until(picked, 10000);
    }
    keep_screen(chosen, "pilot_region_picked.png");
    if (!picked(chosen)) {
        failure = "the region was not chosen";
        return false;
    }
    return true;
}

bool new_pilot_on_terra_confirmed(const x_display& display, const screen_rect& window, const std::string& name,
                                  std::string& failure) {
    const screen_image panel = new_game_panel(display, window);
    if (!creation_panel(panel, window)) {
        failure = "no creation panel";
        return false;
    }
    if (!new_pilot_terra_picked(display, window, panel, failure)) return false;
    // A new baseline, taken after the region was picked, so that only the typing counts as a
    // change.
    const screen_image before = display.grab();
    const screen_image typed = name_typed(display, window, name, before);
    keep_screen(typed, "new_pilot_1_named.png");
    // The same limit as in new_pilot_saved: 50 changed pixels still fail, 51 pass.
    if (typed.differing_pixels(before, on(window, kNameField)) <= 50) {
        failure = "the typed name";
        return false;
    }
    const auto [yes_x, yes_y] = new_pilot_page_yes(window);
    display.short_click(yes_x, yes_y);
    // True means that YES was clicked, not that the flight has begun; waiting for it is left to
    // the caller.
    return true;
}

// The strip from an eighth to a quarter of the window's height (y 96 to 192 of 768) must be more
// than half lit. A front-end page could be lit there too, hence the check of the background, and
// the speed read-out shows that the HUD is up.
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
    // `panel` was filled by new_pilot_typed just before the name was typed, which makes it the
    // baseline here.
    if (typed.differing_pixels(panel, on(window, kNameField)) <= 50) return failed("the typed name");
    const auto [yes_x, yes_y] = new_pilot_page_yes(window);
    display.short_click(yes_x, yes_y);
    const auto flying = [&](const screen_image& s) { return new_pilot_flying(s, window); };
    // The wait of up to 90 seconds covers everything between YES and the first drawn flight view.
    const screen_image flight = display.grab_until(flying, 90000);
    keep_screen(flight, "new_pilot_2_flight.png");
    if (!flying(flight)) return failed("the first flight");
    // Done only once the flight has been seen; the start screen must then show again before the
    // pilot counts as saved.
    const screen_image back = leave_flight(display, window);
    keep_screen(back, "new_pilot_3_left.png");
    if (!shows_start_screen(back, window)) return failed("the start screen after the flight");
    return true;
}

}  // namespace test_support
