/*
 * Drives the options page with mouse clicks and judges each step by what the screen or the
 * settings file then shows. Places are kept relative to the program window, whose corner is added
 * for each click and each pixel read. The order is fixed: the page seen open, the value seen to
 * change for each step, APPLY held until `saved` answers true, then DONE. The first step that does
 * not show its result sets `failure` and ends the run.
 */
#include "tests/support/options_page.h"

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/demo/demo_screens.h"

namespace test_support {

namespace {

// The page's rows: 0-17 in the left column, the rest in the right one, 22
// pixels apart from y 140; each value 16 pixels right of its place, the
// forward arrow 20 pixels left of it. APPLY and DONE below the rows.
constexpr int kRowsTop = 140, kRowHeight = 22, kLeftRows = 18;
constexpr int kApplyX = 425, kDoneX = 706, kButtonsY = 709;

int value_x(int row) { return row < kLeftRows ? 378 : 858; }
// Row 20 is the third of the right column: 140 + 22 * (20 - 18) = 184.
int row_y(int row) { return kRowsTop + kRowHeight * (row < kLeftRows ? row : row - kLeftRows); }

}  // namespace

bool option_stepped_and_applied(const x_display& display, const screen_rect& window, int row, int steps,
                                const std::function<bool()>& saved, std::string& failure) {
    const auto click_at = [&](int x, int y) { display.short_click(window.x + x, window.y + y); };
    click_at(958, 697);  // OPTIONS
    const screen_rect labels{window.x + 180, window.y + 136, 140, kRowHeight * kLeftRows};
    const auto page = [&](const screen_image& s) { return s.green_text_pixels(labels) > 300; };
    if (!page(display.grab_until(page))) {
        failure = "the options page never showed";
        return false;
    }
    // The value is compared as an 80 by 22 block of raw colours, not read as text, so whatever
    // alters a pixel there counts as a change.
    const auto value = [&](const screen_image& s) {
        std::vector<uint32_t> px;
        for (int y = row_y(row) - 2; y < row_y(row) + 20; ++y)
            for (int x = value_x(row) + 16; x < value_x(row) + 96; ++x) px.push_back(s.at(window.x + x, window.y + y));
        return px;
    };
    for (int step = 0; step < steps; ++step) {
        const std::vector<uint32_t> was = value(display.grab());
        const auto changed = [&](const screen_image& s) { return value(s) != was; };
        bool stepped = false;
        // Up to five clicks for a step; another follows only when the last picture still showed
        // the old value.
        for (int i = 0; i < 5 && !stepped; ++i) {
            click_at(value_x(row) - 12, row_y(row) + 6);
            stepped = changed(display.grab_until(changed, 10000));
        }
        if (!stepped) {
            failure = "the row's value never changed";
            return false;
        }
    }
    // APPLY, held until the page has saved the settings.
    display.mouse_move(window.x + kApplyX, window.y + kButtonsY);
    display.mouse_down();
    bool done = false;
    for (int i = 0; i < 300 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = saved();
    }
    // Released before the result is looked at, so a failure does not leave the button held down.
    display.mouse_up();
    if (!done) {
        failure = "the settings file never saved the value";
        return false;
    }
    click_at(kDoneX, kButtonsY);
    const auto start_screen = [&](const screen_image& s) { return shows_start_screen(s, window); };
    if (!start_screen(display.grab_until(start_screen, 90000))) {
        failure = "the start screen never came back";
        return false;
    }
    return true;
}

}  // namespace test_support
