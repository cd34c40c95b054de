/*
 * Draws two pages of a cockpit display: the persons aboard the player's craft with their stations,
 * and the player's career figures. The officers page first wraps the stored page and row into
 * range, then draws the persons and puts a box on the selected row. A carrier's lines go through
 * station_line, which asks the display seams about the person, garbles the duty code at a low
 * tactical reading and lets station_for turn it into text. Other craft show titles without
 * stations. The seams are optional callbacks, so each is tested before use.
 */
#include "display/pages/crew_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/hud/hud_conventions.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kTactical = 12;

void text(const char* t, int x, int y, int flags, int font, int colour) {
    g2d_text_pal(t, x, y, flags, font, hud_text_colours(colour), false);
}

// A missing callback counts as an integrity of 0 before display_reading converts it.
int tactical_reading() {
    const DisplaySeams& s = display_seams();
    return display_reading(s.carrier_system_integrity ? s.carrier_system_integrity(kTactical) : 0);
}

int draw_rand() { return game::rand(); }

// The stored bytes are viewed as signed, so a step up from 0 reaches the wrapping code as -1, and
// by reference, so the corrected value goes straight back into the ship.
int8_t& scroll(player_ship* c, int page) { return reinterpret_cast<int8_t&>(c->list_scroll[page]); }
int8_t& row(player_ship* c, int page) { return reinterpret_cast<int8_t&>(c->list_cursor[page]); }

void station_line(int crew, const char* label, int x, int y, int reading) {
    // A reading of zero blanks the whole line, label included.
    if (reading <= 0) return;
    const DisplaySeams& s = display_seams();
    const char* title = nullptr;
    int duty = 0x7fff, flags = 0;
    bool gagged = false;
    const bool real = s.crew_person && s.crew_person(crew, &title, &duty, &flags, &gagged);
    text(label, x, y, 0, 0, gagged || !real ? kPalDarkGrey : kPalWhite);
    // The draw is made afresh on each call, so at a low reading a station can jump about from one
    // drawing to the next.
    if (real && reading < 90) duty = garble_duty(duty, reading, draw_rand);
    // station_for may return a pointer into this buffer, so it must live until the text is drawn.
    // The longest entry, such as "FC16", fits with its terminator.
    char craft[8];
    const station_text st = station_for(real, duty, flags, craft, sizeof craft);
    text(st.literal ? st.key : page_text(st.key), x + 85, y, 0, 0, st.colour);
}

void person_row(int crew, int x, int y) {
    const DisplaySeams& s = display_seams();
    const char* title = nullptr;
    int duty = 0, flags = 0;
    bool gagged = false;
    if (s.crew_person && s.crew_person(crew, &title, &duty, &flags, &gagged))
        text(title ? title : "", x, y, 0, 0, gagged ? kPalDarkGrey : kPalWhite);
}

}  // namespace

// For a numbered station the returned key points into the caller's buffer and is valid only as
// long as that is.
station_text station_for(bool real, int duty, int flags, char* craft, int size) {
    if (!real) return {"ABSENT", 8, true};
    // The flags outrank the duty code and are tested in this order, so a person with both bits 4
    // and 8 set shows as dead.
    if (flags & 4) return {"HUD_DEAD", 8, false};
    if (flags & 8) return {"HUD_CLONING", 8, false};
    if (flags & 0x10) return {"HUD_SUSPENDED", 8, false};
    const auto numbered = [&](const char* prefix, int n) {
        std::snprintf(craft, size_t(size), "%s%d", prefix, n);
        return station_text{craft, 95, true};
    };
    if (duty == 744) return {"HUD_ON_STATION", 95, false};
    // Code 745 gives FC1 and 760 gives FC16. The next range counts from 1 again, so 761 is FC1
    // too.
    if (duty >= 745 && duty <= 760) return numbered("FC", duty - 744);
    if (duty >= 761 && duty <= 776) return numbered("FC", duty - 760);
    if (duty >= 777 && duty <= 792) return {"HUD_ESCAPE_POD", 95, false};
    if (duty == 841) return {"HUD_TRANSPORTER", 95, false};
    if (duty >= 842 && duty <= 857) return numbered("SC", duty - 841);
    if (duty == 859) return {"HUD_DEPLOYED", 95, false};
    if (duty == 860) return {"HUD_MEDIBAY", 9, false};
    if (duty == 861) return {"HUD_BRIG", 95, false};
    if (duty == 862) return {"HUD_ESCAPED", 95, false};
    if (duty >= 883 && duty <= 898) return numbered("OC", duty - 882);
    if (duty == 0x7fff) return {"HUD_QUARTERS", 2, false};
    // Codes in the gaps, such as 858, end here, and so does an off-duty code that garbling has
    // moved, for example 0x7fff - 3.
    return {"HUD_IN_TRANSIT", 2, false};
}

int garble_duty(int duty, int reading, int (*draw)()) {
    if (reading >= 90 || draw() % 100 <= reading) return duty;
    const int r = draw();
    // At reading 50 the step is r % 13, so 0 to 12. With r = 25 it is 12 and odd, which turns duty
    // 744 into 756, shown as FC12.
    const int step = r % ((100 - reading) / 4 + 1);
    return r & 1 ? duty + step : duty - step;
}

void officer_list_clamp(int n, int* group, int* row) {
    // Twenty persons give last = 2 and last_row = 1: two full pages and two rows on the third.
    const int last = n > 0 ? (n - 1) / 9 : 0;
    const int last_row = n - 9 * last - 1;
    if (*group < 0) *group = last, *row = last_row;
    else if (*group > last) *group = 0, *row = 0;
    // Moving up from the first row of a page goes to row 8 of the page before, and from the very
    // first row to the last person. The tests below do the same downwards, so row 9 of page 0
    // becomes row 0 of page 1.
    if (*row < 0) {
        if (*group > 0) --*group, *row = 8;
        else *group = last, *row = last_row;
    } else if (*group < last && *row >= 9) {
        ++*group, *row = 0;
    } else if (*group == last && *row > last_row) {
        *group = 0, *row = 0;
    }
}

void mfd_page_officers(int x0, int x1, int y0, int y1) {
    player_ship* craft = player_craft;
    if (!craft) return;
    int h = hud_sy(12);
    const int x = x0 + 1;
    int y = (y0 + y1 - 10 * h) / 2;
    int reading = tactical_reading();
    if (reading < 0) reading = 0;
    int8_t& group = scroll(craft, kMfdOfficers);
    int8_t& sel = row(craft, kMfdOfficers);
    const DisplaySeams& s = display_seams();
    if (craft->is_fighter) {
        // A fighter has one fixed page, and the selection wraps between its two seats.
        group = 1;
        if (sel < 0) sel = 1;
        else if (sel > 1) sel = 0;
        // The fighter's pilot and copilot rows (-1 for an empty seat).
        int crew[2] = {-1, -1};
        // Slots count from 1 and repeat every 16, so slots 1 and 17 both give index 0.
        if (s.persons_aboard) s.persons_aboard(0, (craft->craft_slot - 1) % 16, crew, 2);
        for (int i = 0; i < 2; ++i)
            if (crew[i] >= 0) person_row(crew[i], x, y + i * h);
    } else if (craft->is_shuttle || craft->is_vehicle || craft->is_on_foot) {
        int crew[20] = {};
        int n = 0;
        // On foot the list is person 0 alone and needs no callback.
        if (craft->is_on_foot) crew[n++] = 0;
        else if (s.persons_aboard) n = s.persons_aboard(craft->is_shuttle ? 1 : 2, (craft->craft_slot - 1) % 16, crew, 20);
        int g = group, r = sel;
        officer_list_clamp(n, &g, &r);
        group = int8_t(g), sel = int8_t(r);
        for (int i = 0; i < 9 && g * 9 + i < n; ++i) person_row(crew[g * 9 + i], x, y + i * h);
    } else if (craft->is_carrier) {
        const AssetClass* ac = s.asset_class ? s.asset_class(craft) : nullptr;
        // The second page exists only when the carrier's class lists pilots; without it every page
        // step comes back to the officers.
        const int last = ac && !ac->pilots.empty() ? 1 : 0;
        if (group < 0) group = int8_t(last), sel = last == 1 ? 7 : 8;
        else if (group > last) group = 0, sel = 0;
        if (sel < 0) {
            if (group == 1) group = 0, sel = 8;
            else group = int8_t(last), sel = last == 1 ? 7 : 8;
        } else if (group == 1 && sel > 7) {
            group = 0, sel = 0;
        } else if (group == 0 && sel > 8) {
            group = int8_t(last), sel = 0;
        }
        if (group == 0) {
            // The rows follow this display order, not the crew numbers: row 1 is person 2 and the
            // last row is person 1.
            static const struct {
                const char* key;
                int crew;
            } kOfficers[] = {{"HUD_OFF_SELF", 0},     {"HUD_OFF_FLIGHT", 2},   {"HUD_OFF_NAVIGATOR", 4},
                             {"HUD_OFF_COMMS", 3},    {"HUD_OFF_COMBAT", 5},   {"HUD_OFF_TACTICAL", 8},
                             {"HUD_OFF_MEDICAL", 6},  {"HUD_OFF_RESEARCH", 7}, {"HUD_OFF_CHIEF_ENG", 1}};
            for (int i = 0; i < 9; ++i) station_line(kOfficers[i].crew, page_text(kOfficers[i].key), x, y + i * h, reading);
        } else {
            // The pilots' rows are spaced wider. Changing h itself keeps the selection box below
            // in step with them.
            h += hud_sy(2);
            for (int i = 0; i < 8; ++i) {
                const char* name = nullptr;
                int duty = 0, flags = 0;
                bool gagged = false;
                // The title fetched here becomes the label; station_line asks again for duty and
                // flags.
                if (s.crew_person) s.crew_person(i + 9, &name, &duty, &flags, &gagged);
                station_line(i + 9, name ? name : "", x, y + i * h, reading);
            }
        }
    }
    // The box must be placed after the wrapping above, because it uses the corrected row.
    const int box = y0 + sel * h + hud_sy(19);
    g2d_rect(x0, box, x1 - 1, box - hud_sy(12), kPalGrey, false);
    if (reading < 90) g2d_noise_rect(x0, y0, x1, y1);
}

void mfd_page_career(int x0, int x1, int y0, int y1) {
    const int h = hud_sy(12);
    int y = (y0 + y1 - 10 * h) / 2;
    const int x = x0 + (x1 - x0) / 2 - (x1 - x0) / 8;
    const DisplaySeams& s = display_seams();
    // Keys end at x and values start there. Each call moves y down one row, so the order of the
    // calls is the order on the page.
    const auto row_text = [&](const char* key, const char* value, int colour) {
        text(page_text(key), x, y, g2d_text_right, 0, kPalGrey);
        text(value, x, y, 0, 0, colour);
        y += h;
    };
    if (hud_draw_context != kHudHostCockpitTexture) {
        text(page_text("HUD_A_ACM"), x, y, g2d_text_right, 0, kPalGrey);
        text(page_text("HUD_STATUS"), x + 3, y, 0, 0, kPalGrey);
        y += 2 * h;
    }
    // No campaign mission record is kept by this build: its rows read as none.
    row_text("HUD_A_THEATRE", "--------", kPalGrey);
    row_text("HUD_A_START", "---:--:--", kPalDarkGrey);
    row_text("HUD_A_END", "---:--:--", kPalDarkGrey);
    row_text("HUD_A_NEXT", "---:--:--", kPalDarkGrey);
    char t[32];
    // The count is cut to 16 unsigned bits, so it shows as 0 to 65535.
    std::snprintf(t, sizeof t, "%u", unsigned(uint16_t(s.violations ? s.violations() : 0)));
    row_text("HUD_A_VIO", t, kPalGrey);
    std::snprintf(t, sizeof t, "%d", s.player_figures ? s.player_figures().experience : 0);
    row_text("HUD_A_EXP", t, kPalGrey);
    row_text("HUD_A_RANK", s.rank_title ? s.rank_title() : "", kPalGrey);
    row_text("HUD_A_CAREER", s.player_caste_name ? s.player_caste_name() : "", kPalGrey);
}
