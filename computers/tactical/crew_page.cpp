// The crew page: the personnel board by station page, the duty pop-up of
// the duties a person may take, the location and kit views, and the crew
// portraits that the launch page shares.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/tactical/tactical.h"
#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/popup_list.h"
#include "frontend/roster_screen.h"
#include "player/career/item_rules.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "shell/msgtree.h"

// Stays within 1 to 8, as tactical_crew_station_page refuses other pages. It indexes kStationPages
// directly and kCrewGroupFirst less one.
int32_t crew_station_page_shown = 1;
// What the last column shows: 0 assignment, 1 location, 2 inventory. It is not reset when the crew
// page opens, so the choice lasts between visits.
int32_t crew_column_mode = 0;

namespace {

// Pilot, copilot, pod, readying, shuttle, hijacked and ATV are the first codes of runs of 16, one
// code per craft; the others are single duties. Craft 2 has pilot duty 747, copilot duty 763 and
// readying duty 795.
constexpr int kDutyPilot = 745, kDutyCopilot = 761, kDutyPod = 777, kDutyReadying = 793, kDutyTransporter = 841,
              kDutyShuttle = 842, kDutySearching = 858, kDutyDeployed = 859, kDutyHijacked = 863, kDutyPrepare = 879,
              kDutyExtract = 882, kDutyAtv = 883;

enum align { kLeft = 0, kRight = 1, kCentre = 2 };
struct column_def {
    const char* top;
    const char* bottom;
    align alignment;
    int width;
};
// The position in this table is the column's identity: kStationPages lists these numbers, and
// fill_row and draw_row switch on them, so entries can't be reordered on their own.
const column_def kColumns[14] = {
    {"", "TITLE", kLeft, 120},       {"", "NAME", kLeft, 120},           {"LIFE", "FACTOR", kCentre, 55},
    {"FATIGUE", "FACTOR", kCentre, 55}, {"ARTIFICIAL", "INTELLIGENCE", kCentre, 80}, {"HUNGER", "FACTOR", kCentre, 50},
    {"DOG", "FIGHTING", kCentre, 64}, {"BOMBING", "ACCURACY", kCentre, 66}, {"COMBAT", "MISSIONS", kCentre, 60},
    {"COMBAT", "KILLS", kCentre, 55}, {"", "STATUS", kRight, 55},       {"", "", kRight, 20},
    {"MARINE", "TYPE", kRight, 55},   {"", "ASSIGNMENT", kRight, 130}};

// Positions are in screen pixels. Where persons exceeds rows_per_page the page is split into row
// pages: 40 persons at 20 rows make two, at 10 rows four.
struct station_page {
    int top, row_height;
    std::vector<int> columns;
    int rows_per_page, persons;
};
// Entry 0 is empty so that the page number can be the index.
const station_page kStationPages[9] = {
    {},
    {90, 20, {0, 2, 3, 4, 5, 10, 13}, 9, 9},
    {90, 20, {1, 2, 3, 4, 5, 10, 13}, 8, 8},
    {69, 15, {11, 2, 3, 4, 5, 10, 13}, 20, 20},
    {69, 15, {11, 2, 3, 4, 5, 10, 13}, 20, 20},
    {69, 15, {11, 2, 3, 4, 5, 10, 13}, 20, 20},
    {69, 15, {11, 2, 3, 4, 5, 10, 12, 13}, 20, 40},
    {90, 20, {1, 2, 3, 4, 5, 10, 13}, 10, 40},
    {69, 15, {11, 2, 3, 4, 5, 10, 13}, 20, 40}};

const char* const kCorps[8] = {"", "EFM", "MIM", "SFM", "AFM", "RFM", "ECM", "MCM"};

int g_row_page = 0;
// The hover key of the portrait last asked for, or -1 for none. It is not an index into
// g_portraits; see portrait_hover.
int g_portrait_shown = -1;
// Slot 0 is the commander, 1 to 8 the officers and 9 to 16 the pilots, the pilots' slots being
// equal to their crew indexes.
MenuBitmap g_portraits[17];
// Two pictures for each station page p, at 2 * p and 2 * p + 1.
MenuBitmap g_roster_buttons[18];

player_state* ps() { return g_player_state; }
int class_count(int group) { return ship_bay_count(group); }
bool in_room(const PERSON_CLASS& p, int room) { return p.current_compartment() == room; }

int count_with_duty(int duty) {
    int n = 0;
    for (int i = 0; i < kCrewIndexCount; ++i) n += ps()->crew_duty(i) == duty;
    return n;
}

// Whether a shuttle that carries the ATV is out of the carrier.
bool atv_carrier_out(int atv) {
    for (int s = 0; s < kBayCraft; ++s)
        if (ps()->sc[s].atv == atv && !logistix_unit_aboard(kGroupSc, s)) return true;
    return false;
}

// Tells whether duty t binds the person for now, in which case next_valid_duty hands it back
// unchanged. A crew seat binds only while the craft is out and the person is in its compartment:
// duty 748 is pilot of craft 3, so compartment 62. Pod and hijacked duties bind without a
// compartment test, as long as the craft number exists.
bool locked(const PERSON_CLASS& p, int t) {
    if (t >= kDutyPilot && t < kDutyPod) {
        const int n = t < kDutyCopilot ? t - kDutyPilot : t - kDutyCopilot;
        return !logistix_unit_aboard(kGroupFc, n) && in_room(p, 59 + n) && n < class_count(kGroupFc);
    }
    if (t >= kDutyPod && t < kDutyPod + 16) return t - kDutyPod < class_count(kGroupFc);
    if (t >= kDutyShuttle && t < kDutyShuttle + 16) {
        const int n = t - kDutyShuttle;
        return ps()->sc[n].state == kBayOut && in_room(p, 75 + n) && n < class_count(kGroupSc);
    }
    if (t == kDutyDeployed || t == kDutyEscaped || t == kDutyExtract) return true;
    if (t >= kDutyHijacked && t < kDutyHijacked + 16) return t - kDutyHijacked < class_count(kGroupSc);
    if (t >= kDutyAtv && t < kDutyAtv + 16) {
        const int n = t - kDutyAtv;
        // An ATV is away either by its own state or because the shuttle carrying it has left.
        return n < class_count(kGroupOc) && in_room(p, 91 + n) && (ps()->oc[n].state == kBayOut || atv_carrier_out(n));
    }
    return false;
}

// The craft has to be aboard and the seat unassigned, so two people can't be given the same one.
bool seat_free(int n, bool copilot) {
    return n < class_count(kGroupFc) && logistix_unit_aboard(kGroupFc, n) &&
           (copilot ? ps()->find_fc_copilot(n) : ps()->find_fc_pilot(n)) == kNoCrew;
}

// The 20 and 4 places walked here are the same limits that craft_duty_valid tests against, so a
// change of capacity has to be made in both.
int aboard_count(int group, int n) {
    int count = 0;
    for (int i = 0; i < (group == kGroupSc ? 20 : 4); ++i)
        count += (group == kGroupSc ? ps()->nth_on_sc(n, i) : ps()->nth_on_oc(n, i)) != kNoCrew;
    return count;
}

// The rules for transporter, shuttle and ATV duty, shared by both branches of valid. A craft must
// be neither lost nor out and must have a place left; an ATV must also not be away inside a
// shuttle.
bool craft_duty_valid(int t) {
    if (t == kDutyTransporter) return !carrier_system_down(kSysTransporterRoom) && count_with_duty(kDutyTransporter) < 10;
    if (t >= kDutyShuttle && t < kDutyShuttle + 16) {
        const int n = t - kDutyShuttle;
        const int16_t s = ps()->sc[n].state;
        return s != kBayLost && s != kBayOut && aboard_count(kGroupSc, n) < 20 && n < class_count(kGroupSc);
    }
    if (t >= kDutyAtv && t < kDutyAtv + 16) {
        const int n = t - kDutyAtv;
        const int16_t s = ps()->oc[n].state;
        return s != kBayLost && s != kBayOut && aboard_count(kGroupOc, n) < 4 && n < class_count(kGroupOc) &&
               !atv_carrier_out(n);
    }
    return false;
}

// Decides whether duty t may be offered to crew index a. It reads the station page on display as
// well as the person, so the answer is only right for someone on that page. Detention and off duty
// are accepted under every ship condition, which is what lets the search in next_valid_duty end.
bool valid(PERSON_CLASS& p, int a, int t) {
    const int page = crew_station_page_shown;
    const bool pilot_seat = t >= kDutyPilot && t < kDutyCopilot;
    const bool copilot_seat = t >= kDutyCopilot && t < kDutyPod;
    if (ps()->ship_condition == 4) {
        // In this ship condition the check is not read-only: it sets a flag on the person as it
        // answers.
        p.set_flags(kPersonErrand);
        if (pilot_seat) return seat_free(t - kDutyPilot, false) && (page == 2 || (page == 1 && a == 0));
        if (copilot_seat) return seat_free(t - kDutyCopilot, true) && page == 2;
        if (t == kDutyDetention || t == kDutyOffDuty) return true;
        // Here the transporter and craft duties are open to every crew index; in other conditions
        // they need an index above 117.
        return craft_duty_valid(t);
    }
    if (t == kDutyOnStation || t == kDutyMedibay || t == kDutyDetention || t == kDutyOffDuty) return true;
    // A pilot's seat is for station page 2, and on page 1 for crew index 0 alone.
    if (pilot_seat) return seat_free(t - kDutyPilot, false) && (page == 2 || (page == 1 && a == 0));
    if (copilot_seat) {
        const int n = t - kDutyCopilot;
        return seat_free(n, true) && page == 2 && ps()->fc[n].state != kBayLost && ps()->fc[n].state != kBayOut;
    }
    if (t >= kDutyReadying && t < kDutyReadying + 16) {
        const int n = t - kDutyReadying;
        return page == 4 && logistix_unit_aboard(kGroupFc, n) && fc_fe_count(n) < 2 && n < class_count(kGroupFc);
    }
    if (t == kDutyTransporter || (t >= kDutyShuttle && t < kDutyShuttle + 16) || (t >= kDutyAtv && t < kDutyAtv + 16))
        return a > 117 && craft_duty_valid(t);
    if (t == kDutySearching) return page == 6;
    if (t == kDutyPrepare) return page == 6 && !(p.flags() & kPersonReady);
    return false;
}

void line(int x1, int y, int x2) {
    if (g_gfx) g_gfx->DrawLine2D(float(x1), float(y), float(x2), float(y), kLabelGrey);
}

int total_width(const station_page& page) {
    int total = 0;
    for (int c : page.columns) total += kColumns[c].width;
    return total;
}
// Centres the table on x 310. Page 1 is 120 + 55 + 55 + 80 + 50 + 55 + 130 = 545 wide, so it
// starts at 310 - 272 = 38.
int block_x(const station_page& page) { return 310 - total_width(page) / 2; }

void print_in_column(int y, int x, const column_def& c, const char* text) {
    if (c.alignment == kLeft) fe_print_left(y, x, text);
    else if (c.alignment == kRight) fe_print_right(y, x + c.width, text);
    else fe_print_centred(y, x + c.width / 2, text);
}

void draw_rows(int page);
void draw_row(int page, int position, int shown, bool redraw);

int32_t mode_button(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    crew_column_mode = zone.id;
    tactical_crew_station_page(crew_station_page_shown);
    return 0;
}

void draw_headers(int p) {
    const station_page& page = kStationPages[p];
    fe_select_font(tactical_font());
    fe_set_text_colour(kLabelGrey);
    int x = block_x(page);
    for (int c : page.columns) {
        print_in_column(page.top, x, kColumns[c], kColumns[c].top);
        const char* bottom = kColumns[c].bottom;
        if (c == 13) {
            static const char* const kModes[3] = {"TACTICAL_ASSIGNMENT", "TACTICAL_LOCATION", "TACTICAL_INVENTORY"};
            bottom = msgtree_lookup(kModes[std::clamp(crew_column_mode, 0, 2)]);
            // The zone's id is the mode a click changes to, so mode_button just stores it, and
            // redrawing the page gives the arrow its next value: 0, 1, 2, then 0 again.
            fe_add_bitmap_zone(&fe_arrows[5], page.top + 14, x + kColumns[c].width + 5, 2, (crew_column_mode + 1) % 3,
                               mode_button);
            fe_select_font(tactical_font());
            fe_set_text_colour(kLabelGrey);
        }
        print_in_column(page.top + 14, x, kColumns[c], bottom);
        x += kColumns[c].width;
    }
    // After the loop x is the table's right edge, so both rules span all its columns.
    line(block_x(page), page.top + 28, x);
    line(block_x(page), page.top + 30, x);
}

// The arrow's id is the step, -1 or 1. Only the lower bound is held here; the upper one holds
// because draw_rows makes the down arrow clickable only when more persons follow.
int32_t page_step(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    const station_page& page = kStationPages[crew_station_page_shown];
    g_row_page = std::max(0, g_row_page + zone.id);
    // The height is chosen so that the cleared area ends at y 450 for either top: 132 + 318 and
    // 111 + 339.
    fe_restore_background(page.top + 42, 20, 408 - page.top, 600);
    draw_rows(crew_station_page_shown);
    return 0;
}

void forget_portrait() {
    if (g_portrait_shown < 0) return;
    // The commander's picture gives the size of the area to restore whichever portrait is up, so
    // the others should be no larger.
    const MenuBitmap& b = g_portraits[0];
    fe_restore_background(310, 466, std::max(b.height, 1), std::max(b.width, 1));
    g_portrait_shown = -1;
}

int32_t portrait_hover(HotZone zone) {
    if (zone.event == 0) {
        forget_portrait();
        return 0;
    }
    // Page 1 adds 16 so that its rows don't share keys with those of page 2: row 0 is key 16 on
    // the first and 0 on the second. Without this, the test below could take a new portrait for
    // the one already shown.
    const int key = zone.id + (crew_station_page_shown == 1 ? 16 : 0);
    // Hovering on within the same row stops here, so the sound and the drawing happen once.
    if (key == g_portrait_shown) return 0;
    g_portrait_shown = key;
    fe_sound("fe03.wav");
    // Row 3 is portrait 3 on page 1 and portrait 12, a pilot, on page 2.
    const int index = crew_station_page_shown == 1 ? zone.id : 9 + zone.id;
    const MenuBitmap* b = crew_portrait(index);
    if (!b) return 0;
    fe_restore_background(310, 466, b->height, b->width);
    fe_draw_bitmap(b, 310, 466, true);
    return 0;
}

// Offers the duties the person may take and assigns the chosen one. A cancelled list assigns the
// old duty again.
int32_t pick_duty(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 3)) return 0;
    const int person = kCrewGroupFirst[crew_station_page_shown - 1] + zone.id;
    duty_entry entries[64];
    const int count = tactical_duty_choices(person, entries, 64);
    const int old = ps()->crew_duty(person);
    const char* texts[64];
    // The texts point into entries, which has to live until the list closes.
    for (int i = 0; i < count; ++i) texts[i] = entries[i].text;
    const int h = fe_text_height("W") + 2;
    int y = zone.y1;
    // Moves the list up so that its rows, with four to spare, end by y 480. With rows of 14 and 20
    // duties that is 24 * 14 = 336, so y is at most 144.
    if (y + h * (count + 4) > 480) y = std::max(0, 480 - h * (count + 4));
    const int chosen = fe_popup_list(texts, count, y, zone.x2 + 10, 1, -1);
    ps()->crew_member(person)->assign_duty(static_cast<int16_t>(chosen >= 0 && chosen < count ? entries[chosen].duty : old));
    // user_value is the line on which the row was drawn. It can be lower than the position in the
    // group, because vacant places take up no line.
    draw_row(crew_station_page_shown, zone.id, zone.user_value, true);
    return 0;
}

int32_t show_inventory(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 3)) return 0;
    const int person = kCrewGroupFirst[crew_station_page_shown - 1] + zone.id;
    const PERSON_CLASS* p = ps()->crew_member(person);
    if (!p->is_real() || p->flags() == kPersonVacant) return 0;
    std::vector<std::string> lines;
    for (int item = 0; item <= 444; ++item)
        if (p->kit[item] > 0) lines.push_back(std::to_string(p->kit[item]) + "x " + item_name(item));
    if (lines.empty()) return 0;
    // The pointers are gathered only once lines is complete, since adding to it could move the
    // strings they point to.
    std::vector<const char*> texts;
    for (const std::string& s : lines) texts.push_back(s.c_str());
    const int h = fe_text_height(texts[0]);
    int y = zone.y1;
    if (y + h * static_cast<int>(texts.size()) > 470) y = 470 - h * static_cast<int>(texts.size());
    // The list is only for reading, so the choice is dropped.
    fe_popup_list(texts.data(), static_cast<int>(texts.size()), y, zone.x2 + 10, 1, -1);
    return 0;
}

// The "--" is a marker, not the text shown: draw_row looks for it, prints N/A and leaves off the
// percent sign.
std::string percent_text(int value, bool hidden) { return hidden ? "--" : std::to_string(value); }

// The texts and colours of a row; true when the person can be given a duty.
bool fill_row(int p, int n, std::vector<std::string>& texts, std::vector<uint32_t>& colours) {
    const station_page& page = kStationPages[p];
    const int crew_index = kCrewGroupFirst[p - 1] + n;
    PERSON_CLASS& person = *ps()->crew_member(crew_index);
    const uint32_t c = person_condition_colour(person);
    const int16_t flags = person.flags();
    const bool hidden = (flags & (kPersonVacant | kPersonDead | kPersonCloning)) != 0;
    texts.clear();
    colours.clear();
    char buffer[96];
    for (int column : page.columns) {
        std::string text;
        // Colour 0 means that draw_row keeps the colour in use. The status column relies on this:
        // it follows column 5 on each page and so appears in the person's condition colour.
        uint32_t colour = 0;
        switch (column) {
        case 0:
        case 1:
            colour = kLabelGrey;
            // Above the kit items, which end at 444, the item names serve as officer titles: row 1
            // takes item 446. Row 0 has the player's rank instead.
            if (p == 1) text = n == 0 ? ps()->rank_title() : item_name(445 + n);
            else if (p == 2) text = crew_display_title(buffer, sizeof buffer, crew_index);
            else if (p == 7) {
                const auto* guest = dynamic_cast<const GUEST_CLASS*>(&person);
                text = guest ? guest_name(*guest) : "";
            } else {
                std::snprintf(buffer, sizeof buffer, "%d.", n + 1);
                text = buffer;
            }
            break;
        case 2: text = percent_text(person.get_health(), hidden), colour = person_health_colour(person); break;
        case 3: text = percent_text(person.get_stress(), hidden), colour = person_stress_colour(person); break;
        case 4: text = percent_text(person.skill, hidden), colour = c; break;
        case 5: text = percent_text(person.get_hunger_percent(), hidden), colour = c; break;
        case 10: text = person_condition_text(person); break;
        case 11: std::snprintf(buffer, sizeof buffer, "%d.", n + 1), text = buffer; break;
        case 12:
            if (const auto* marine = dynamic_cast<const MARINE_CLASS*>(&person))
                text = kCorps[std::clamp(marine->corps(), 0, 7)];
            break;
        case 13:
            if (crew_column_mode == 0) {
                // Someone off duty but without a location still gets the status line.
                // tactical_duty_choices words its entries by the same test, so list and row agree.
                if (person.get_duty() != kDutyOffDuty || !person.get_location()) {
                    text = ps()->crew_status_line(crew_index);
                    colour = person_duty_colour(person);
                } else {
                    text = "OFF DUTY";
                    colour = kLabelGrey;
                }
            } else if (crew_column_mode == 1) {
                if (const LOCATION* room = person.get_location()) {
                    text = room->get_name();
                    colour = kValueGreen;
                } else {
                    text = "N/A";
                    colour = c;
                }
            }
            break;
        default: break;
        }
        texts.push_back(text);
        colours.push_back(colour);
    }
    return !hidden;
}

void draw_row(int p, int position, int shown, bool redraw) {
    const station_page& page = kStationPages[p];
    const int bx = block_x(page);
    const int y = page.top + 42 + (shown % page.rows_per_page) * page.row_height;
    if (redraw) {
        fe_restore_background(y, bx, page.row_height, 620 - bx);
    } else if (p == 1 || p == 2) {
        if (HotZone* z = fe_add_zone(y, bx, y + page.row_height, 620, 4, position, portrait_hover)) z->flags |= kZoneHover;
    }
    std::vector<std::string> texts;
    std::vector<uint32_t> colours;
    bool selectable = fill_row(p, position, texts, colours);
    // Duties can be changed only while the column shows assignments.
    if (crew_column_mode != 0) selectable = false;
    int x = bx;
    for (size_t i = 0; i < page.columns.size(); ++i) {
        const int column = page.columns[i];
        fe_select_font(column == 0 || column == 1 || column == 10 ? tactical_font() : nullptr);
        std::string text = texts[i];
        if (text == "--") text = "N/A";
        else if (column >= 2 && column <= 7 && column != 5) text += "%";
        if (colours[i]) fe_set_text_colour(colours[i]);
        print_in_column(y, x, kColumns[column], text.c_str());
        x += kColumns[column].width;
        if (column != 13) continue;
        if (crew_column_mode == 2) {
            fe_add_bitmap_zone(&fe_arrows[7], y, x + 5, 4, position, show_inventory);
        } else if (crew_column_mode == 0 && selectable && p != 8) {
            if (!redraw)
                if (HotZone* z = fe_add_zone(y, x + 5, y + page.row_height - 1, x + fe_arrows[7].width + 20, 4, position,
                                             pick_duty)) {
                    // Kept for pick_duty, which needs the line to redraw this row in place.
                    z->user_value = shown;
                    z->flags |= kZoneHover;
                }
            fe_draw_bitmap(&fe_arrows[7], y, x + 5, true);
        }
    }
    if (p != 1 && p != 2 && p != 7) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", position + 1);
        fe_set_text_colour(kLabelGrey);
        fe_print_left(y, x + fe_arrows[7].width + 25, number);
    }
}

void draw_rows(int p) {
    const station_page& page = kStationPages[p];
    // Page arrows are added with 3 and rows with 4, while the station button and the mode arrow
    // use 2, so turning a row page replaces the former and keeps the latter.
    fe_clear_zones(3, true);
    const int x = block_x(page) - fe_arrows[1].width - 5;
    if (g_row_page > 0) fe_add_bitmap_zone(&fe_arrows[1], page.top + 42, x, 3, -1, page_step);
    else fe_draw_bitmap(&fe_arrows[0], page.top + 42, x, true);
    // On page 6 the first row page gives 20 < 40 and a working arrow; the second gives 40 < 40,
    // which is false, and a plain picture.
    if ((g_row_page + 1) * page.rows_per_page < page.persons) fe_add_bitmap_zone(&fe_arrows[3], page.top + 62, x, 3, 1, page_step);
    else fe_draw_bitmap(&fe_arrows[2], page.top + 62, x, true);
    if (p == 1 || p == 2) fe_add_zone(0, 0, 0, 0, 4, -1, portrait_hover)->flags |= kZonePassive;
    int shown = 0;
    for (int i = 0; i < page.rows_per_page; ++i) {
        const int position = g_row_page * page.rows_per_page + i;
        if (position >= page.persons) break;
        // Vacant places are skipped without leaving a gap, but they still count towards the row
        // page, which can therefore show fewer lines than it has room for.
        if (!ps()->crew_member(kCrewGroupFirst[p - 1] + position)->is_real()) continue;
        draw_row(p, position, shown++, false);
    }
}

int32_t station_menu(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    int width = 0, height = 0;
    for (int p = 1; p <= 8; ++p) {
        width = std::max(width, g_roster_buttons[2 * p].width);
        height = std::max(height, g_roster_buttons[2 * p].height);
    }
    // All eight entries get the height of the tallest button plus one pixel, so the menu can find
    // an entry from its position alone.
    const int entry = height + 1;
    MenuBitmap strips[2];
    for (int s = 0; s < 2; ++s) {
        fe_create_bitmap(&strips[s], nullptr, entry * 8, std::max(width, 1));
        for (int p = 1; p <= 8; ++p) {
            const MenuBitmap& b = g_roster_buttons[2 * p + s];
            fe_blit_to_bitmap(&strips[s], &b, 0, 0, b.height, b.width, entry * (p - 1), 0, false);
        }
    }
    const int chosen = fe_roll_menu(strips, 26, 183, 8, 0, entry, 21, 178, 36 + strips[0].height, 193 + strips[0].width);
    for (MenuBitmap& s : strips) fe_free_bitmap(&s);
    // Menu entries count from 0 and pages from 1. Choosing the page already shown changes nothing.
    if (chosen >= 0 && chosen + 1 != crew_station_page_shown) {
        // Has to come before the redraw: row page 1 kept from station page 6 would start page 1 at
        // position 9, past its last person.
        g_row_page = 0;
        tactical_crew_station_page(chosen + 1);
    }
    return 0;
}

void refresh() { tactical_crew_station_page(crew_station_page_shown); }

}  // namespace

// Finds the last group that starts at or before the index, which relies on kCrewGroupFirst being
// in ascending order. The result is the station page less one.
int crew_group_of(int crew_index) {
    int group = 0;
    for (int g = 0; g < 8; ++g)
        if (kCrewGroupFirst[g] <= crew_index) group = g;
    return group;
}

int crew_index_in_group(int crew_index) { return crew_index - kCrewGroupFirst[crew_group_of(crew_index)]; }

// Steps through a ring of duties, 743 to 899 and then off duty, until one is valid for the person.
// A locked person, a bad index or a missing player state gives t back, so callers must expect the
// same duty again.
int next_valid_duty(int a, int t, int direction) {
    player_state* state = ps();
    if (!state || a < 0 || a >= kCrewIndexCount) return t;
    PERSON_CLASS& p = *state->crew_member(a);
    if (locked(p, t)) return t;
    for (;;) {
        if (direction >= 0) {
            if (t == kDutyOffDuty || t < 743) t = 743;
            else if (t == 899) t = kDutyOffDuty;
            else ++t;
        } else {
            if (t <= 742) t = kDutyOffDuty;
            else if (t == kDutyOffDuty) t = 899;
            else --t;
        }
        if (valid(p, a, t)) return t;
    }
}

// Collects the person's possible duties by walking the ring from the present one until a duty
// comes up twice or out is full. A deployed person is locked, so the second step repeats the first
// and the list has one entry.
int tactical_duty_choices(int crew_index, duty_entry* out, int capacity) {
    player_state* state = ps();
    if (!state || crew_index < 0 || crew_index >= kCrewIndexCount) return 0;
    PERSON_CLASS& person = *state->crew_member(crew_index);
    const int16_t old = person.get_duty();
    int count = 0;
    for (int d = next_valid_duty(crew_index, old, 1); count < capacity; d = next_valid_duty(crew_index, d, 1)) {
        if (std::any_of(out, out + count, [d](const duty_entry& e) { return e.duty == d; })) break;
        // The duty is really assigned for a moment, because the status line is worded from the
        // person's state. The old duty must be put back after the loop, and next_valid_duty sees
        // the trial duty meanwhile.
        person.assign_duty(static_cast<int16_t>(d));
        const char* text =
            d == kDutyOffDuty && person.get_location() ? "OFF DUTY" : state->crew_status_line(crew_index);
        out[count].duty = d;
        std::snprintf(out[count].text, sizeof out[count].text, "%s", text);
        ++count;
    }
    person.assign_duty(old);
    // The walk starts after the old duty, so the entries come in rotated order until sorted by
    // code.
    std::stable_sort(out, out + count, [](const duty_entry& a, const duty_entry& b) { return a.duty < b.duty; });
    return count;
}

// A configured file wins; otherwise the name is built from sex and race title, with the race left
// blank when outside 1 to 12. The built name lies in a static buffer that the next call
// overwrites.
const char* commander_portrait_file() {
    static char file[64];
    if (const char* configured = commander_portrait_setting(); configured && *configured) return configured;
    const player_state* state = ps();
    const char* race = state && state->race >= 1 && state->race <= 12 ? state->race_title() : "";
    std::snprintf(file, sizeof file, "%scmdr_%s.bmp", state && state->sex ? "f" : "m", race ? race : "");
    return file;
}

// Everything is freed first, so a repeated load doesn't keep old pictures and any flag other than
// 1 just unloads.
void crew_portraits_load(int flag) {
    for (MenuBitmap& b : g_portraits) fe_free_bitmap(&b);
    if (flag != 1 || !ps()) return;
    static const char* const kOfficers[8] = {"officer_ce.bmp", "officer_flo.bmp", "officer_cmo.bmp", "officer_no.bmp",
                                             "officer_co.bmp", "officer_mo.bmp",  "officer_re.bmp",  "officer_to.bmp"};
    fe_load_bitmap(commander_portrait_file(), &g_portraits[0]);
    for (int i = 0; i < 8; ++i) fe_load_bitmap(kOfficers[i], &g_portraits[1 + i]);
    for (int s = 0; s < 8; ++s) {
        const auto* pilot = dynamic_cast<const OFFICER_CLASS*>(ps()->crew_member(9 + s));
        if (!pilot || !pilot->is_real()) continue;
        char file[64];
        std::snprintf(file, sizeof file, "pilot_%s.bmp", pilot->name());
        fe_load_bitmap(file, &g_portraits[9 + s]);
    }
}

// Gives null for a key out of range and for a slot without a picture, so callers have to test the
// result.
const MenuBitmap* crew_portrait(int key) {
    if (key < 0 || key > 16 || g_portraits[key].texture < 0) return nullptr;
    return &g_portraits[key];
}

void tactical_crew_station_page(int p) {
    if (!ps() || p < 1 || p > 8) return;
    // Set before anything is drawn, because the zone handlers read the page from here.
    crew_station_page_shown = p;
    fe_clear_zones(2, true);
    if (HotZone* z = fe_add_bitmap_zone(&g_roster_buttons[2 * p + 1], 26, 183, 2, 0, station_menu)) z->flags |= kZoneHover;
    fe_restore_background(60, 20, 390, 600);
    draw_headers(p);
    draw_rows(p);
}

// Shows the board until an event ends it and returns that event's result. The roster buttons are
// loaded before the first page is drawn, since its station button is one of them; the portraits
// can follow, as only hovering uses them here.
int tactical_crew_page() {
    fe_show_and_wait("tac-cre.bmp");
    fe_clear_zones(2, true);
    for (int p = 0; p < 9; ++p)
        for (int s = 0; s < 2; ++s) {
            char file[16];
            // Page 6 with s 1 is ros61.bmp, in slot 13.
            std::snprintf(file, sizeof file, "ros%d%d.bmp", p, s);
            fe_load_bitmap(file, &g_roster_buttons[2 * p + s]);
        }
    g_row_page = 0;
    g_portrait_shown = -1;
    tactical_crew_station_page(1);
    crew_portraits_load(1);
    fe_page_callback = refresh;
    const int result = fe_wait_event();
    // The callback is taken off before the pictures are freed, since refresh draws with them.
    fe_page_callback = nullptr;
    crew_portraits_load(0);
    fe_clear_zones(2, true);
    for (MenuBitmap& b : g_roster_buttons) fe_free_bitmap(&b);
    return result;
}
