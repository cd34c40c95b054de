// The launch page: one interceptor, shuttle or ATV at a time with its flight
// status, systems and reactor charge, and what it will do when launched:
// mission, weapons mode, flight engineers, pilot and copilot. The launch
// itself is the player object's.
#include <algorithm>
#include <cstdio>
#include <string>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/tactical/tactical.h"
#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "player/officers.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "shell/clock_text.h"
#include "shell/msgtree.h"
#include "world/tables/systems_table.h"

namespace {

// Each duty number is a base plus the zero-based fighter index. Fighter 2 therefore has pilot duty
// 747, copilot duty 763 and readying duty 795, and a new base must leave room for the largest
// index before the next one.
constexpr int kDutyPilot = 745, kDutyCopilot = 761, kDutyReadying = 793;
// Flight engineers occupy crew indices 37 to 56. The value 253 is a marker for the commander in a
// seat, not a crew index, so it has to be turned into crew index 0 before any crew call.
constexpr int kFirstFlightEngineer = 37, kFlightEngineers = 20, kCommanderPilot = 253;

// The craft's numeric state is the index, so the order is fixed. Several numbers share a text: 3,
// 13 and 15 all read DESTROYED, and 10 and 14 both read DEPLOYED.
const char* const kStateNames[16] = {"NOT SCHEDULED", "OPERATIONAL", "DAMAGED",  "DESTROYED",   "UNDER REPAIR",
                                     "SUSPENDED",     "READY",       "READYING", "ENGINEERING", "OFFLINE",
                                     "DEPLOYED",      "AUTO",        "MANUAL",   "DESTROYED",   "DEPLOYED",
                                     "DESTROYED"};

MenuBitmap g_kind_strip[2];
// Slot whose portrait is on screen, or -1 for none. It lets repeated hover events over the same
// pilot pass without another redraw or sound.
int g_pilot_shown = -1;
// Set when the page is drawn and read by redraw_seats, so a later seat change lands on the same
// two lines.
int g_pilot_line_y = 106, g_copilot_line_y = 120;

player_state* ps() { return g_player_state; }
bool fighter_ok(int n) { return n >= 0 && n < kBayCraft; }
// Hover events reach the same callbacks as clicks, so an action also needs event 1 and the lowest
// button bit.
bool held(const HotZone& zone) { return zone.event == 1 && (fe_loop_buttons & 1); }

// Prefers the loaded systems table and falls back to the built-in names when it is absent. A row
// out of range gives an empty text in both cases.
const char* systems_row_name(int row) {
    if (systems_table && row >= 0 && row < kSystemRowCount) return systems_table[row].name;
    return row >= 0 && row < kSystemRowCount ? kSystemNames[row] : "";
}

const char* state_name(int state) { return state >= 0 && state < 16 ? kStateNames[state] : ""; }

// An invalid selection gives state 0, which prints as NOT SCHEDULED.
int16_t craft_state() {
    const int u = selected_unit;
    if (!fighter_ok(u)) return 0;
    switch (selected_group) {
    case kGroupFc: return ps()->fc[u].state;
    case kGroupSc: return ps()->sc[u].state;
    case kGroupOc: return ps()->oc[u].state;
    default: return 0;
    }
}

// Minute 0 stands for no known time and prints as dashes. The tactical font stays selected
// afterwards, so later text must choose its own font.
void ready_time_text(uint32_t minute) {
    fe_select_font(tactical_font());
    fe_print_left(50, 250, minute ? format_minutes_datetime(static_cast<int32_t>(minute)) : "- - - - -");
}

void draw_state_line() {
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(50, 25, msgtree_lookup("TACTICAL_FLIGHTSTATUS"));
    const int16_t state = craft_state();
    fe_print_right(50, 240, state_name(state));
    // Fighters show a time in states 7 and 8, while shuttles and ATVs show one in state 8 alone.
    if (selected_group == kGroupFc && (state == 7 || state == 8)) ready_time_text(ps()->fc_ready_time(selected_unit));
    if (selected_group == kGroupSc && state == 8) ready_time_text(ps()->sc_ready_time(selected_unit));
    if (selected_group == kGroupOc && state == 8) ready_time_text(ps()->oc_ready_time(selected_unit));
}

// Text is drawn over the page picture, so the old value is wiped first. Callers choose x and width
// to add up to 240, the right edge of the text: 180 + 60 for the engineer counts, 100 + 140 for a
// seat name.
void value_line(int y, int x, int width, const char* text) {
    fe_restore_background(y, x, 14, width);
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    fe_print_right(y, 240, text);
}

// The unit is not checked here and any group other than fighter or shuttle reads the ATV records,
// so callers must have validated the selection.
const char* mission_name() {
    const int u = selected_unit;
    if (selected_group == kGroupFc) return fc_mission_name(ps()->fc[u]);
    if (selected_group == kGroupSc) return sc_mission_name(ps()->sc[u]);
    return oc_mission_name(ps()->oc[u]);
}

// The zone id is the step, +1 or -1, as set by plus_minus. The new mission is stored in the
// craft's record at once; there is no separate confirmation.
int32_t step_mission(HotZone zone) {
    if (!held(zone) || !fighter_ok(selected_unit)) return 0;
    const int u = selected_unit;
    if (selected_group == kGroupFc) ps()->fc[u].mission = static_cast<int16_t>(fc_mission_step(u, zone.id));
    else if (selected_group == kGroupSc) ps()->sc[u].mission = static_cast<int16_t>(sc_mission_step(u, zone.id));
    else if (selected_group == kGroupOc) ps()->oc[u].mission = static_cast<int16_t>(oc_mission_step(u, zone.id));
    // The ATV line wipes ten more pixels to the left than the other two kinds.
    if (selected_group == kGroupOc) value_line(78, 110, 130, mission_name());
    else value_line(78, 120, 120, mission_name());
    return 0;
}

int32_t toggle_autoarm(HotZone zone) {
    if (!held(zone) || !fighter_ok(selected_unit)) return 0;
    fc_record& f = ps()->fc[selected_unit];
    // Mode 12 means auto-arm is off. Any other value becomes 12, so the first press on a fighter
    // in some third mode turns auto-arm off.
    f.loadout_mode = f.loadout_mode == 12 ? 11 : 12;
    value_line(92, 200, 40, msgtree_lookup(f.loadout_mode == 12 ? "TACTICAL_AUTOARMOFF" : "TACTICAL_AUTOARMON"));
    return 0;
}

// Shows engineers readying this fighter, then engineers available. Both are recounted from the
// crew, so this must run after the assignment.
void fe_counts_line() {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d", fc_fe_count(selected_unit), fe_present_count());
    value_line(64, 180, 60, text);
}

int32_t fe_button(HotZone zone) {
    if (!held(zone)) return 0;
    launch_assign_fe(selected_unit, zone.id);
    fe_counts_line();
    // Adding an engineer can move an offline fighter to readying, so the state line is redrawn
    // too. The wipe is 326 wide to cover the ready time printed at x 250.
    fe_restore_background(50, 25, 14, 326);
    draw_state_line();
    return 0;
}

// A seat holds a pilot slot, the commander marker or kNoCrew. Slots map to crew index 9 + slot, so
// slot 3 is crew 12. The commander has a text of his own in the pilot seat and his ordinary crew
// title in the copilot seat.
std::string seat_text(int pilot, bool copilot) {
    if (pilot == kNoCrew) return msgtree_lookup("TACTICAL_VACANT");
    if (pilot == kCommanderPilot && !copilot) return msgtree_lookup("TACTICAL_CMDR");
    char buffer[64];
    return crew_display_title(buffer, sizeof buffer, pilot == kCommanderPilot ? 0 : 9 + pilot);
}

// Declared early because the list and its hover callback need each other: the list registers
// pilot_hover, which redraws the list through redraw_seats.
void draw_combat_pilots();

// Both seat lines are rewritten whichever one was asked for, because launch_seat_pilot may put a
// chosen pilot in the copilot seat. The list is redrawn as well, since duty changes can alter who
// is available.
void redraw_seats() {
    draw_combat_pilots();
    const int u = selected_unit;
    value_line(g_pilot_line_y, 100, 140, seat_text(ps()->find_fc_pilot(u), false).c_str());
    value_line(g_copilot_line_y, 100, 140, seat_text(ps()->find_fc_copilot(u), true).c_str());
}

// Its button carries id -1, which launch_seat_pilot takes as a request to empty the seat.
int32_t set_pilot(HotZone zone) {
    if (!held(zone)) return 0;
    launch_seat_pilot(selected_unit, zone.id, false);
    redraw_seats();
    return 0;
}

int32_t set_copilot(HotZone zone) {
    if (!held(zone)) return 0;
    launch_seat_pilot(selected_unit, zone.id, true);
    redraw_seats();
    return 0;
}

// Handles three cases in order: leaving the list removes the portrait, a held button seats the
// pilot, and plain hovering shows the portrait with the pilot's title and duty.
int32_t pilot_hover(HotZone zone) {
    if (zone.event == 0 || zone.id < 0) {
        // The wipe depends on the size of the portrait that was shown, so it has to come before
        // g_pilot_shown is reset.
        if (g_pilot_shown >= 0) {
            const MenuBitmap* b = crew_portrait(9 + g_pilot_shown);
            fe_restore_background(280, 427, (b ? b->height : 0) + 30, b ? b->width : 128);
            g_pilot_shown = -1;
        }
        return 0;
    }
    if ((fe_loop_buttons & 1) && zone.id >= 0) {
        // Asks for the pilot seat; launch_seat_pilot falls back to the copilot seat when the first
        // is taken. Two clicks on different available pilots can thus crew an empty fighter.
        launch_seat_pilot(selected_unit, zone.id, false);
        redraw_seats();
        return 0;
    }
    if (zone.id == g_pilot_shown) return 0;
    g_pilot_shown = zone.id;
    fe_sound("fe03.wav");
    const MenuBitmap* b = crew_portrait(9 + zone.id);
    // Without a portrait the height counts as 0 and the two text lines move up to y 285 and 295.
    // With one 100 high they stand at 385 and 395. The centre 491 is 427 plus half of the 128
    // default width.
    const int h = b ? b->height : 0;
    fe_restore_background(280, 427, h + 45, b ? b->width : 128);
    if (b) fe_draw_bitmap(b, 280, 427, true);
    fe_set_text_colour(0xff00aaaa);
    char buffer[64];
    fe_print_centred(h + 285, 491, crew_display_title(buffer, sizeof buffer, 9 + zone.id));
    fe_print_centred(h + 295, 491, launch_pilot_duty_text(zone.id));
    return 0;
}

void draw_combat_pilots() {
    // The old row zones must go before new ones are added, because this function runs again after
    // every seat change.
    fe_clear_zones(3, true);
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    fe_print_centred(70, 491, msgtree_lookup("TACTICAL_COMBATPILOTS"));
    fe_select_font(tactical_font());
    static const char* const kHeads[7] = {"LF", "FF", "AI", "DF", "BA", "CM", "CK"};
    for (int i = 0; i < 7; ++i) fe_print_right(85, 460 + 25 * i, kHeads[i]);
    // Counts printed rows, not slots, so skipped slots leave no gap. If slot 1 is skipped, slot 2
    // is printed at y 117, yet its zone still carries id 2.
    int row = 0;
    for (int s = 0; s < 8; ++s) {
        // The cast gives null for a crew member who is not a pilot, and such a slot is skipped
        // together with those that are not real.
        const auto* pilot = dynamic_cast<const PILOT_CLASS*>(ps()->crew_member(9 + s));
        if (!pilot || !pilot->is_real()) continue;
        const int y = 100 + 17 * row++;
        fe_restore_background(y, 350, 16, 238);
        fe_select_font(tactical_font());
        fe_set_text_colour(person_colour(*pilot));
        char buffer[64];
        fe_print_left(y, 373, crew_display_title(buffer, sizeof buffer, 9 + s));
        if (person_available(*pilot)) fe_draw_bitmap(&fe_arrows[5], y, 350, true);
        // Dead is tested before cloning, so a pilot with both flags reads as dead. Either text
        // replaces the seven figures.
        if (pilot->flags() & kPersonDead) {
            fe_print_centred(y, 535, msgtree_lookup("TACTICAL_PILOTDEAD"));
        } else if (pilot->flags() & kPersonCloning) {
            fe_print_centred(y, 535, msgtree_lookup("TACTICAL_PILOTCLONING"));
        } else {
            // These seven values fall under the seven heads by position, 25 pixels apart from x
            // 460 to 610. The two arrays must keep the same order and length.
            const int values[7] = {pilot->get_health(), pilot->get_stress(), pilot->skill, pilot->rating_1,
                                   pilot->rating_2,     pilot->sorties,      pilot->kills};
            for (int i = 0; i < 7; ++i) fe_print_right(y, 460 + 25 * i, std::to_string(values[i]).c_str());
        }
        if (HotZone* z = fe_add_zone(y, 350, y + 14, 610, 3, s, pilot_hover)) z->flags |= kZoneHover;
    }
    // This zone has no area and id -1, so a call through it takes the branch of pilot_hover that
    // removes the portrait.
    fe_add_zone(0, 0, 0, 0, 3, -1, pilot_hover)->flags |= kZonePassive;
}

// Both callbacks redraw the whole page, and the page drawing registers both, so they are declared
// ahead of it.
int32_t pick_kind(HotZone zone);
int32_t step_unit(HotZone zone);

// "+" and "-" buttons of a line at y.
void plus_minus(int y, zone_callback callback) {
    // The ids +1 and -1 are the step handed to the callback. The second button starts where the
    // first ends: with an arrow 12 wide, they stand at x 245 and 257.
    fe_add_bitmap_zone(&fe_arrows[1], y, 245, 2, 1, callback);
    fe_add_bitmap_zone(&fe_arrows[3], y, 240 + fe_arrows[1].width + 5, 2, -1, callback);
}

// Does not wipe the old value, unlike value_line, so it suits a panel whose background has just
// been restored.
void label_value(int y, const char* key, const char* value) {
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(y, 25, msgtree_lookup(key));
    fe_print_right(y, 240, value);
}

}  // namespace

int fc_mission_step(int fighter, int step) {
    // A bad index or missing player state counts as mission 0. The function returns a number and
    // leaves the record alone; step_mission stores it.
    const int m = fighter_ok(fighter) && ps() ? ps()->fc[fighter].mission : 0;
    const int next = (m + step) % 10;
    return next < 0 ? 6 : next;
}

int sc_mission_step(int shuttle, int step) {
    const int m = fighter_ok(shuttle) && ps() ? ps()->sc[shuttle].mission : 0;
    // The remainder keeps the sign in C++, so stepping back from 0 gives -1 % 9 = -1, which the
    // next line turns into 8. Stepping on from 8 gives 9 % 9 = 0.
    const int next = (m + step) % 9;
    return next < 0 ? 8 : next;
}

int oc_mission_step(int vehicle, int step) {
    const int m = fighter_ok(vehicle) && ps() ? ps()->oc[vehicle].mission : 0;
    // ATV missions run from 0 to 3 and wrap both ways: 3 + 1 gives 0, and 0 - 1 gives 3.
    const int next = (m + step) % 4;
    return next < 0 ? 3 : next;
}

// Each of the twenty crew indices is dereferenced, so every one must have a person object behind
// it.
int fe_present_count() {
    if (!ps()) return 0;
    int n = 0;
    for (int i = 0; i < kFlightEngineers; ++i) n += person_available(*ps()->crew_member(kFirstFlightEngineer + i));
    return n;
}

// The fighter keeps no count of its own. An engineer belongs to it by having duty 793 + fighter,
// so changing the duty is enough to change this figure.
int fc_fe_count(int fighter) {
    if (!ps() || !fighter_ok(fighter)) return 0;
    int n = 0;
    for (int i = 0; i < kFlightEngineers; ++i) n += ps()->crew_duty(kFirstFlightEngineer + i) == kDutyReadying + fighter;
    return n;
}

// A step below 1 takes one engineer off the fighter; any other step adds one. Nothing is reported
// back, so callers redraw the counts to show the outcome.
void launch_assign_fe(int fighter, int step) {
    player_state* state = ps();
    if (!state || !fighter_ok(fighter)) return;
    if (step < 1) {
        // The first engineer's slot among the flight engineers.
        const int first = state->nth_fe_on_fc(fighter, 0);
        // The slot is relative to the engineers, so slot 4 is crew index 41. The engineer returns
        // to station duty, and the fighter's state is left as it is.
        if (first != kNoCrew) state->assign_duty(kFirstFlightEngineer + first, kDutyOnStation);
        return;
    }
    // A fighter takes two engineers at most.
    if (fc_fe_count(fighter) >= 2 || fe_present_count() < 1) return;
    int chosen = -1;
    // The first pass looks for an active engineer on station, the second for one off duty, so
    // people at rest are called on last. Engineers with any other duty are passed over. The chosen
    // < 0 tests end both loops at the first match.
    for (int pass = 0; pass < 2 && chosen < 0; ++pass)
        for (int i = 0; i < kFlightEngineers && chosen < 0; ++i) {
            const PERSON_CLASS& p = *state->crew_member(kFirstFlightEngineer + i);
            if (p.is_active() && p.get_duty() == (pass == 0 ? kDutyOnStation : kDutyOffDuty))
                chosen = kFirstFlightEngineer + i;
        }
    if (chosen < 0) return;
    state->assign_duty(chosen, static_cast<int16_t>(kDutyReadying + fighter));
    fc_record& f = state->fc[fighter];
    // Only an offline fighter starts readying. A second engineer finds it already in that state
    // and does not set the count back to 30.
    if (f.state == kBayOffline) {
        f.readying_left = 30;
        f.state = kBayReadying;
    }
}

// Slot -1 empties the chosen seat, and slots 0 to 7 fill it. Requests that cannot be met return
// without any change.
void launch_seat_pilot(int fighter, int pilot_slot, bool copilot) {
    player_state* state = ps();
    if (!state || !fighter_ok(fighter)) return;
    if (pilot_slot == -1) {
        const int seated = copilot ? state->find_fc_copilot(fighter) : state->find_fc_pilot(fighter);
        if (seated == kNoCrew) return;
        // Seats give pilot slots or the commander marker, while duties go by crew index: the
        // marker becomes 0 and slot 3 becomes 12.
        state->send_off_duty(seated == kCommanderPilot ? 0 : seated + 9);
        return;
    }
    // The range test must stay in front, since the person behind the slot is dereferenced right
    // after it.
    if (pilot_slot < 0 || pilot_slot > 7 || !person_available(*state->crew_member(9 + pilot_slot))) return;
    // The order of these two tests matters. A pilot meant for a taken pilot seat becomes a copilot
    // first, and only then is the copilot seat checked, so someone already seated is not
    // displaced.
    if (!copilot && state->find_fc_pilot(fighter) != kNoCrew) copilot = true;
    if (copilot && state->find_fc_copilot(fighter) != kNoCrew) return;
    // For fighter 2, slot 3 gives crew 12 duty 747 as pilot or 763 as copilot.
    state->assign_duty(9 + pilot_slot, static_cast<int16_t>((copilot ? kDutyCopilot : kDutyPilot) + fighter));
}

const char* launch_pilot_duty_text(int pilot_slot) {
    // The text lives in one shared buffer, so a pointer from an earlier call shows the newer text
    // after the next call. It is cleared first, which makes every unmatched duty an empty string.
    static char text[32];
    text[0] = '\0';
    if (!ps() || pilot_slot < 0 || pilot_slot > 7) return text;
    const int duty = ps()->crew_duty(9 + pilot_slot);
    // Subtracting one less than the base gives a number counted from 1: duty 745 reads FC1 PILOT,
    // and duty 776 on the next line reads FC16 COPILOT.
    if (duty >= kDutyPilot && duty <= 760) std::snprintf(text, sizeof text, "FC%d %s", duty - 744, "PILOT");
    else if (duty >= kDutyCopilot && duty <= 776) std::snprintf(text, sizeof text, "FC%d %s", duty - 760, "COPILOT");
    return text;
}

bool craft_lost(int group, int unit) {
    if (!ps() || !fighter_ok(unit)) return false;
    switch (group) {
    // Fighters have a second way of being lost, shot down, which the other kinds are not tested
    // for.
    case kGroupFc: return ps()->fc[unit].state == kBayLost || ps()->fc[unit].state == kBayShotDown;
    case kGroupSc: return ps()->sc[unit].state == kBayLost;
    case kGroupOc: return ps()->oc[unit].state == kBayLost;
    case kGroupDrone: return ps()->drones[unit].state == kBayLost;
    default: return false;
    }
}

// Redraws the whole page from the current selection and sets its zones anew, so callbacks that
// change the kind or unit just call this.
void tactical_draw_flight_status() {
    player_state* state = ps();
    if (!state) return;
    fe_restore_background(15, 25, 415, 325);
    fe_clear_zones(2, false);
    if (selected_group == kGroupFc) {
        draw_combat_pilots();
    } else {
        // The pilot zones go along with the picture of the list; otherwise a click there could
        // still seat a pilot while a shuttle or ATV is shown.
        fe_clear_zones(3, true);
        fe_restore_background(70, 350, 355, 275);
    }
    if (selected_group < kGroupFc || selected_group > kGroupOc || !fighter_ok(selected_unit)) return;
    const int strip_width = g_kind_strip[1].width;
    if (HotZone* z = fe_add_zone(15, 25, 38, 25 + strip_width, 2, 0, pick_kind)) z->flags |= kZoneHover;
    // The strip stacks one picture of 23 pixels per kind, with groups counted from 1, so group 3
    // is cut from row 46.
    fe_draw_bitmap_part(&g_kind_strip[1], (selected_group - 1) * 23, 0, 23, strip_width, 15, 25, true);
    const MenuBitmap* button = craft_button(selected_unit + 1, true);
    if (button) fe_draw_bitmap(button, 15, 25 + strip_width, true);
    // A missing craft button counts as width 0, and the two step arrows move left to close the
    // gap.
    const int x1 = 25 + strip_width + (button ? button->width : 0);
    fe_add_bitmap_zone(&fe_arrows[9], 15, x1, 2, -1, step_unit);
    fe_add_bitmap_zone(&fe_arrows[11], 15, x1 + fe_arrows[11].width, 2, 1, step_unit);
    // A lost craft stops here, after the kind menu and step arrows were added, so the user can
    // still move to another craft but gets no launch settings.
    if (craft_lost(selected_group, selected_unit)) {
        fe_select_font(nullptr);
        fe_set_text_colour(kBadRed);
        fe_print_left(50, 25, msgtree_lookup("TACTICAL_FLIGHTSTATUS"));
        fe_print_right(50, 240, msgtree_lookup("TACTICAL_DESTROYED"));
        return;
    }
    fe_select_font(tactical_font());
    const component_range range = unit_component_range(selected_group, selected_unit);
    int y = 145, sum = 0, lines = 0;
    char text[64];
    // Both ends of the range belong to the unit. The part number counts from 0 within the unit,
    // which is why the repair time below adds range.first again.
    for (int part = 0; part <= range.last - range.first; ++part) {
        const int row = logistix_unit_part_row(selected_group, selected_unit, part);
        const system_record* s = logistix_unit_system(selected_group, selected_unit, part);
        // A skipped part takes no line and stays out of the average.
        if (row < 0 || !s) continue;
        fe_set_text_colour(logistix_status_colour(s->status, s->integrity));
        fe_print_left(y, 25, systems_row_name(row));
        std::snprintf(text, sizeof text, "%d%%", s->integrity);
        fe_print_right(y, 240, text);
        if (s->status == 4)
            fe_print_left(y, 250, format_minutes_datetime(static_cast<int32_t>(state->repair_done_time(range.first + part))));
        sum += s->integrity;
        ++lines;
        y += 14;
    }
    y += 10;
    fe_set_text_colour(kValueGreen);
    fe_print_left(y, 25, msgtree_lookup("TACTICAL_OPERATIONAVG"));
    // The average covers the listed parts and drops the fraction: 100, 90 and 75 give 265 / 3 =
    // 88. With no parts listed it is 0 instead of a division by zero.
    std::snprintf(text, sizeof text, "%d%%", lines ? sum / lines : 0);
    fe_print_right(y, 240, text);
    const int u = selected_unit;
    // Only the fighter record is read for a charge; the other kinds print 0%.
    const int charge = selected_group == kGroupFc ? state->fc[u].charge : 0;
    fe_print_left(y + 14, 25, msgtree_lookup("TACTICAL_REACTORCHG"));
    std::snprintf(text, sizeof text, "%d%%", charge);
    fe_print_right(y + 14, 240, text);
    draw_state_line();
    // Values are shown wherever the craft is, but the buttons that change them are added only
    // while it is aboard.
    const bool in_carrier = logistix_unit_aboard(selected_group, u);
    if (selected_group == kGroupFc) {
        std::snprintf(text, sizeof text, "%02d/%02d", fc_fe_count(u), fe_present_count());
        label_value(64, "TACTICAL_CREWFE", text);
        if (in_carrier) plus_minus(64, fe_button);
    }
    label_value(78, "TACTICAL_CREWSTAT8", mission_name());
    if (in_carrier) plus_minus(78, step_mission);
    if (selected_group == kGroupFc) {
        const fc_record& f = state->fc[u];
        label_value(92, "TACTICAL_AUTOARM", msgtree_lookup(f.loadout_mode == 12 ? "TACTICAL_AUTOARMOFF" : "TACTICAL_AUTOARMON"));
        if (in_carrier) fe_add_bitmap_zone(&fe_arrows[1], 92, 245, 2, 1, toggle_autoarm);
        g_pilot_line_y = 106;
        label_value(106, "TACTICAL_PILOT", seat_text(state->find_fc_pilot(u), false).c_str());
        if (in_carrier) fe_add_bitmap_zone(&fe_arrows[7], 106, 245, 2, -1, set_pilot);
        g_copilot_line_y = 120;
        label_value(120, "TACTICAL_COPILOT", seat_text(state->find_fc_copilot(u), true).c_str());
        if (in_carrier) fe_add_bitmap_zone(&fe_arrows[7], 120, 245, 2, -1, set_copilot);
    } else {
        int aboard = 0;
        // Places are probed one at a time, 20 on a shuttle and 4 on an ATV, and those that hold
        // someone are counted.
        for (int i = 0; i < (selected_group == kGroupSc ? 20 : 4); ++i)
            aboard += (selected_group == kGroupSc ? state->nth_on_sc(u, i) : state->nth_on_oc(u, i)) != kNoCrew;
        label_value(106, "TACTICAL_TOTALCREW", std::to_string(aboard).c_str());
        if (selected_group == kGroupOc) {
            int missiles = 0;
            // Each filled slot counts as one, whatever item it holds.
            for (int16_t item : state->oc[u].loadout) missiles += item != kEmptySlot;
            label_value(120, "TACTICAL_TOTALMISSILES", std::to_string(missiles).c_str());
        }
    }
}

namespace {

int32_t pick_kind(HotZone zone) {
    if (!held(zone)) return 0;
    const int h = g_kind_strip[0].height, w = g_kind_strip[0].width;
    // The menu counts from 0 and the groups from 1, hence chosen + 1 below. A negative result or a
    // kind without craft keeps the old selection.
    const int chosen = fe_roll_menu(g_kind_strip, 15, 25, 12, 0, 23, 10, 20, h + 25, w + 35);
    if (chosen >= 0 && chosen + 1 != selected_group && chosen + 1 <= kGroupOc && ship_bay_count(chosen + 1) > 0) {
        selected_group = chosen + 1;
        // The unit goes back to 0 because the new kind may have fewer craft than the old index
        // allows.
        selected_unit = 0;
    }
    // Redrawn even when nothing was chosen, since the menu was rolled out over the page.
    tactical_draw_flight_status();
    return 0;
}

int32_t step_unit(HotZone zone) {
    if (!held(zone)) return 0;
    const int count = ship_bay_count(selected_group);
    if (count <= 0) return 0;
    selected_unit += zone.id;
    // Wraps at both ends: with three craft, stepping on from 2 gives 0 and stepping back from 0
    // gives 2.
    if (selected_unit >= count) selected_unit = 0;
    if (selected_unit < 0) selected_unit = count - 1;
    tactical_draw_flight_status();
    return 0;
}

}  // namespace

int tactical_launch_page() {
    fe_show_and_wait("tac-lau.bmp");
    fe_load_bitmap("lamenu0.bmp", &g_kind_strip[0]);
    fe_load_bitmap("lamenu1.bmp", &g_kind_strip[1]);
    // Starts from fighters; the loop below moves on to the next kind when there are none.
    selected_group = kGroupFc;
    selected_unit = 0;
    while (ship_bay_count(selected_group) == 0 && selected_group <= kGroupOc) ++selected_group;
    craft_buttons_load(1);
    crew_portraits_load(1);
    // The variable outlives the page, so a slot left from an earlier visit would suppress the
    // first portrait for that pilot.
    g_pilot_shown = -1;
    tactical_draw_flight_status();
    // Zone callbacks draw from the strips, craft buttons and portraits, so these must stay loaded
    // until this returns.
    const int result = fe_wait_event();
    crew_portraits_load(0);
    craft_buttons_load(0);
    fe_clear_zones(2, true);
    for (MenuBitmap& b : g_kind_strip) fe_free_bitmap(&b);
    fe_select_font(nullptr);
    return result;
}
