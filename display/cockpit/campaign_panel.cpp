// The campaign panel over the view: theatre, start, end and next times with
// the countdown, the player's violations, experience, medals, rank and
// career, and the campaign's orders.
#include <algorithm>
#include <cstdio>
#include <string>

#include "display/cockpit/cockpit_view.h"
#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/regions/region.h"

namespace {

constexpr int kLeft = 180, kTop = 120, kRight = 460, kBottom = 360;
constexpr int kColumns = 9;
// Integer division: 272 / 9 gives 30, and the 2 units left over stay unused at the right.
constexpr int kColumnWidth = (kRight - kLeft - 8) / kColumns;
constexpr int kValueRow = 136;
constexpr int kFont = 5;
constexpr int kTimesColour = 95;

// The value is an owned string because most are built anew for the frame; the colour default
// serves the player's figures, while the clocks set their own.
struct column {
    const char* label;
    std::string value;
    int colour = kPalLightGreen;
};

// The start, end and next times; the single-player program tags each with
// its letter.
constexpr const char* kTimeSuffix[3] = {"S", "E", "N"};
// Replaces the plain dashes when the clock_text seam is installed, so that idle clocks match the
// form of the running ones.
constexpr const char* kIdleClock[3] = {"---:--:-- S", "---:--:-- E", "---:--:--"};

// The letter is passed on to the seam alone; the built-in format shows the span without it.
std::string span(int32_t minutes, int which) {
    char text[32];
    if (display_seams().clock_text) display_seams().clock_text(text, sizeof text, minutes, kTimeSuffix[which]);
    else format_game_span(text, sizeof text, minutes);
    return text;
}

std::string number(int32_t n) { return std::to_string(n); }

}  // namespace

void campaign_panel_draw(int colour) {
    if (!g_gfx) return;
    const DisplaySeams& s = display_seams();
    const uint32_t fill = g2d_palette_argb(20, 0x64);
    g2d_fill_box(hud_sx(kLeft), hud_sy(kTop), hud_sx(kRight), hud_sy(kBottom), fill, false);
    g2d_rect(hud_sx(kLeft), hud_sy(kTop), hud_sx(kRight), hud_sy(kBottom), colour, false);
    g2d_fill_box(hud_sx(kLeft), hud_sy(kTop), hud_sx(kRight), hud_sy(kBottom), fill, false);

    campaign_view c;
    // The order of the tests matters: c is read after the seam has reported success. Phases 0 and
    // 4 count as no campaign, and the dashes set up below then stay.
    const bool running = s.campaign && s.campaign(&c) && c.phase != 0 && c.phase != 4;
    column cols[kColumns] = {{"HUD_CA_THEATRE", "--------", kPalDarkGrey}, {"HUD_CA_START", "---:--:--", kPalDarkGrey},
                             {"HUD_CA_END", "---:--:--", kPalDarkGrey},    {"HUD_CA_NEXT", "---:--:--", kPalDarkGrey},
                             {"HUD_CA_VIO", ""},                           {"HUD_CA_EXP", ""},
                             {"HUD_CA_MEDALS", ""},                        {"HUD_CA_RANK", ""},
                             {"HUD_CA_CAREER", ""}};
    if (s.clock_text)
        for (int i = 0; i < 3; ++i) cols[1 + i].value = kIdleClock[i];
    if (running) {
        cols[0] = {"HUD_CA_THEATRE", hud_trim_name(c.theatre ? c.theatre->name : nullptr)};
        int32_t times[3] = {c.times[0], c.times[1], c.times[2]};
        int colours[3] = {kTimesColour, kTimesColour, kTimesColour};
        // Minutes left until the reference time, held at 0 once it has passed: a reference of 1500
        // at minute 1440 gives 60, at minute 1600 it gives 0.
        const int32_t countdown = std::max(0, c.reference - game_minute_count);
        // The phase decides which clock counts down: the start in phase 1, the end in phase 2, the
        // next in phase 3. Clocks before it show zero in grey, and those after it keep their
        // stored time in the plain colour.
        if (c.phase == 1) {
            times[0] = countdown, colours[0] = kPalBrightRed;
        } else if (c.phase == 2) {
            times[0] = 0, colours[0] = kPalDarkGrey;
            times[1] = countdown, colours[1] = kPalBrightRed;
        } else if (c.phase == 3) {
            times[0] = times[1] = 0, colours[0] = colours[1] = kPalDarkGrey;
            times[2] = countdown, colours[2] = kPalMidGreen;
        }
        for (int i = 0; i < 3; ++i) cols[1 + i].value = span(times[i], i), cols[1 + i].colour = colours[i];
    }
    // The player's figures are filled in whether or not a campaign is running; without the seam,
    // default ones are shown.
    const hud_player_figures f = s.player_figures ? s.player_figures() : hud_player_figures{};
    cols[4].value = number(f.violations);
    cols[5].value = number(f.career_points);
    cols[6].value = number(f.awards);
    cols[7].value = s.rank_title ? s.rank_title() : "";
    cols[8].value = s.caste_name ? s.caste_name(f.caste) : "";

    const int value_y = hud_sy(kValueRow);
    for (int i = 0; i < kColumns; ++i) {
        // The text is centred on the middle of its column: the first lies at 180 + 4 + 15 = 199
        // and the last at 439, before scaling to the screen.
        const int x = hud_sx(kLeft + 4 + i * kColumnWidth + kColumnWidth / 2);
        // The 16 is subtracted after scaling, so the label stays 16 screen pixels above its value
        // at any resolution.
        g2d_text_pal(msgtree_lookup(cols[i].label), x, value_y - 16, g2d_text_hcentre, kFont,
                     hud_text_colours(kPalLightGreen), false);
        g2d_text_pal(cols[i].value.c_str(), x, value_y, g2d_text_hcentre, kFont, hud_text_colours(cols[i].colour),
                     false);
    }
    g_gfx->FlushText();

    const int box_left = hud_sx(188), box_right = hud_sx(452);
    int y = hud_sy(152);
    // A missing list and an empty one are treated like no campaign. Otherwise the text box's
    // result moves y down, so a wrapped order pushes the next one further: a result of 30 moves it
    // by 30, one of 10 by 12.
    if (running && c.orders && !c.orders->empty()) {
        // Each order below the last, at least 12 pixels down.
        for (const std::string& order : *c.orders)
            y += std::max(12, g2d_text_box_pal(order.c_str(), box_left, y, box_right, hud_sy(352), 0, kFont,
                                               hud_text_colours(kPalLightGreen), false));
    } else {
        g2d_text_pal(msgtree_lookup("HUD_NO_ORDERS"), box_left, hud_sy(128), 0, kFont,
                     hud_text_colours(kPalLightGreen), false);
    }
    // Anchored by its bottom edge, 8 screen pixels above the frame, so a taller font grows upward
    // and stays inside the panel.
    g2d_text_pal(msgtree_lookup("HUD_CLICK_TO_CLOSE"), hud_sx(320), hud_sy(kBottom) - 8,
                 g2d_text_hcentre | g2d_text_bottom, kFont, hud_text_colours(kPalLightGreen), false);
    g_gfx->FlushText();
}
