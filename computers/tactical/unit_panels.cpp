// The crew, cargo and drone panels that the loadout strip opens for the
// transporter, a shuttle or an ATV: who flies in it, what it carries, which
// ATV and drone a shuttle carries, and a drone's state and cargo.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/seams.h"
#include "computers/tactical/tactical.h"
#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "player/career/item_rules.h"
#include "player/hostiles.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"

// Fills the panels for the selected unit and carries out the transfers their buttons ask for.
// Drawing a list clears its zone group and registers new click zones; their handlers turn the zone
// id back into a position or item, change the player state and redraw the part they touched.
// Scroll positions, the chosen category and the crew group live in file-level variables, so a list
// needs one draw with reset before it can scroll correctly. The unit's crew must also be collected
// before anyone is added or removed, because both operations work on that list.
unit_crew_list tactical_unit_crew;
int32_t tactical_crew_group_shown = 0;
int32_t tactical_crew_first_shown = 0;
int32_t tactical_drone_shown = 0;

namespace {

// Indexed by crew group, and used both for the last row of a list and as the bounds check on a
// position. Group 0 has 9 positions, 0 to 8.
constexpr int kGroupSizes[8] = {9, 8, 20, 20, 20, 40, 40, 40};
// Category c runs from entry c to one below entry c + 1, so category 2 holds items 83 to 94. The
// list clamps its category to 0 to 6, which makes 444 the last item it can show.
constexpr int kCategoryFirst[9] = {0, 42, 83, 95, 257, 416, 435, 445, 461};
constexpr int kCarriedRoom = 750;
constexpr int kDutyTransporter = 841, kDutyShuttle = 842, kDutyAtv = 883, kDutyPrepare = 879;

// Last position of the group shown, not a crew index. It is set only when the crew list is drawn
// with reset, so a scroll relies on the value left by that draw.
int g_crew_last = 0;
int g_cargo_category = 0, g_cargo_last = 41, g_cargo_first_shown = 0;
// Nine pairs, plain image at 2 * p and lit image at 2 * p + 1. Crew group g uses pair g + 1, so
// group 0 starts at index 2.
MenuBitmap g_roster_buttons[18];
MenuBitmap g_none[2];
MenuBitmap g_cargo_buttons[4];  // unload-all plain, lit; jettison-all plain, lit

player_state* ps() { return g_player_state; }
bool unit_ok(int unit) { return unit >= 0 && unit < kBayCraft; }

void line(int x1, int y, int x2) {
    if (g_gfx) g_gfx->DrawLine2D(float(x1), float(y), float(x2), float(y), kLabelGrey);
}

// Strips trailing blanks only; a null text gives an empty string.
std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The guard at the head of the panels' zone handlers. Without it they would also act on the zone's
// other events, such as those that come without the button down.
bool held_button(const HotZone& zone) { return zone.event == 1 && (fe_loop_buttons & 1); }

// The name a crew row shows for a crew index of a group.
std::string crew_row_name(int group, int crew_index, int position) {
    // Tested before the group is looked at, so an empty post reads the same in every group.
    if (ps()->crew_flags(crew_index) == kPersonVacant) return "VACANT";
    static const char* const kOfficerTitles[8] = {"CHIEF ENGINEER", "FLIGHT OFFICER", "COMMS. OFFICER",
                                                  "NAVIGATIONS OFF.", "COMBAT OFFICER", "MEDICAL OFFICER",
                                                  "RESEARCH ENG.", "TACTICAL OFF."};
    char buffer[64];
    switch (group) {
    // Position 0 is the player, shown by rank; positions 1 to 8 map to titles 0 to 7. The clamp
    // keeps a stray position inside the title table.
    case 0: return position == 0 ? ps()->rank_title() : kOfficerTitles[std::clamp(position - 1, 0, 7)];
    case 1: return crew_display_title(buffer, sizeof buffer, crew_index);
    case 6:
        // The cast yields null when the crew member is not a guest object, and the row then gets
        // an empty name instead of a bad read.
        if (const auto* guest = dynamic_cast<const GUEST_CLASS*>(ps()->crew_member(crew_index))) return guest_name(*guest);
        return "";
    default: return ps()->crew_title(crew_index);
    }
}

// Gives the cargo array, indexed by item, of a shuttle or ATV. The transporter gets null because
// its hold is reached through the hold functions, so callers must deal with that group first.
int16_t* unit_cargo(int group, int unit) {
    if (!ps() || !unit_ok(unit)) return nullptr;
    if (group == kGroupSc) return ps()->sc[unit].cargo;
    if (group == kGroupOc) return ps()->oc[unit].cargo;
    return nullptr;
}

// Takes one of the item out of the unit.
void unit_take_one(int group, int unit, int item) {
    // The hold keeps its own accounts, so it is changed through its own call; the other units have
    // a plain count per item, which is never taken below zero here.
    if (group == kGroupTp) {
        ps()->hold_take(item, 1);
        return;
    }
    if (int16_t* cargo = unit_cargo(group, unit); cargo && cargo[item] > 0) --cargo[item];
}

int32_t add_crew(HotZone zone);
int32_t remove_crew(HotZone zone);

void draw_crew_row(int position, int row, bool coloured, bool with_buttons) {
    const int group = tactical_crew_group_shown;
    // A position counts within the group, while the player state wants an index over the whole
    // crew; the group's first index converts between them.
    const int crew_index = kCrewGroupFirst[group] + position;
    const int y = 100 + 15 * row;
    const bool allowed = tactical_replace_unit(selected_group, selected_unit, 4) != 2;
    const PERSON_CLASS* person = ps()->crew_member(crew_index);
    fe_restore_background(y, 43, 15, 358);
    fe_select_font(nullptr);
    fe_set_text_colour(coloured ? person_colour(*person) : 0xffffffff);
    fe_print_left(y, 43, crew_row_name(group, crew_index, position).c_str());
    fe_print_right(y, 400, ps()->crew_status_line(crew_index));
    // Rows of group 7 never get arrows, and neither does a unit for which the replacement check
    // answers 2.
    if (with_buttons && allowed && group != 7) {
        const int i = position - tactical_crew_first_shown;
        // The zone id is the offset from the first position shown, and the user value is the
        // screen row. They differ once a position has been skipped: if offset 2 is not a real
        // person, offset 3 is drawn in row 2, and the handler needs both numbers to redraw the
        // right line.
        if (HotZone* z = fe_add_bitmap_zone(&fe_arrows[5], y - 1, 405, 5, i, add_crew)) z->user_value = row;
        if (HotZone* z = fe_add_bitmap_zone(&fe_arrows[7], y - 1, 420, 5, i, remove_crew)) z->user_value = row;
    }
}

int32_t add_crew(HotZone zone) {
    if (!held_button(zone)) return 0;
    tactical_add_crew_at(tactical_crew_first_shown + zone.id);
    // Drawn without buttons because the arrows of this row are still registered; asking for them
    // again would add a second pair of zones on top.
    draw_crew_row(tactical_crew_first_shown + zone.id, zone.user_value, true, false);
    return 0;
}

int32_t remove_crew(HotZone zone) {
    if (!held_button(zone)) return 0;
    tactical_remove_crew_at(tactical_crew_first_shown + zone.id);
    draw_crew_row(tactical_crew_first_shown + zone.id, zone.user_value, true, false);
    return 0;
}

int32_t scroll_crew(HotZone zone) {
    if (!held_button(zone)) return 0;
    // The zone id is the signed step, -20 or 20. Only the lower end is clamped here; the upper end
    // holds because the list offers the down arrow only while more positions follow.
    tactical_crew_first_shown = std::max(0, tactical_crew_first_shown + zone.id);
    tactical_draw_crew_list(tactical_crew_group_shown, false);
    return 0;
}

// A strip menu of buttons stacked downwards from their plain and lit images.
int roll_buttons(const MenuBitmap* const* plain, const MenuBitmap* const* lit, int count, int y, int x, int pad) {
    // Returns the chosen entry counted from 0, or a negative value when nothing was chosen or the
    // images have no size. Every cell takes the largest width and height found among the plain
    // images, so smaller buttons still line up.
    int width = 0, height = 0;
    for (int i = 0; i < count; ++i) {
        width = std::max(width, plain[i]->width);
        height = std::max(height, plain[i]->height);
    }
    if (width <= 0 || height <= 0) return -1;
    // One extra pixel separates the cells. With 20-pixel buttons the cells are 21 high, and entry
    // 3 starts at 63 in both strips; the menu is given the same step, so picture and choice stay
    // matched.
    const int entry = height + 1;
    MenuBitmap strips[2];
    for (int s = 0; s < 2; ++s) {
        fe_create_bitmap(&strips[s], nullptr, entry * count, width);
        for (int i = 0; i < count; ++i) {
            const MenuBitmap* b = s ? lit[i] : plain[i];
            fe_blit_to_bitmap(&strips[s], b, 0, 0, b->height, b->width, entry * i, 0, false);
        }
    }
    // The strips are needed until the menu has returned, so they are freed only after this call.
    const int chosen = fe_roll_menu(strips, y, x, count, 0, entry, y - 5, x - 5, y + strips[0].height + 10,
                                    x + strips[0].width + pad);
    for (MenuBitmap& s : strips) fe_free_bitmap(&s);
    return chosen;
}

int32_t pick_crew_group(HotZone zone) {
    if (!held_button(zone)) return 0;
    const MenuBitmap* plain[8];
    const MenuBitmap* lit[8];
    // Pair 0 is left out, which makes the menu's answer equal to the group number: entry 0 shows
    // pair 1 and stands for group 0.
    for (int p = 1; p <= 8; ++p) plain[p - 1] = &g_roster_buttons[2 * p], lit[p - 1] = &g_roster_buttons[2 * p + 1];
    const int chosen = roll_buttons(plain, lit, 8, 70, 450, 10);
    if (chosen >= 0 && chosen != tactical_crew_group_shown) tactical_draw_crew_list(chosen, true);
    return 0;
}

int32_t cargo_load_one(HotZone zone);
int32_t cargo_unload_one(HotZone zone);

void draw_cargo_row(int i, bool numbers_only, bool buttons_allowed) {
    const int y = 125 + 15 * i;
    const int item = g_cargo_first_shown + i;
    // Short categories leave rows over. Category 2 has 12 items, so rows 12 to 15 stop here and
    // stay blank.
    if (item > g_cargo_last || !ps()) return;
    const int stock = ps()->item_count(item);
    const int held = cargo_held_count(selected_group, selected_unit, item);
    // After a single transfer only the two number columns are wiped and rewritten. The item name
    // and the arrow zones between and beside them stay as they were.
    if (numbers_only) {
        fe_restore_background(y, 29, 15, 82);
        fe_restore_background(y, 280, 15, 61);
    } else {
        fe_restore_background(y, 29, 15, 352);
    }
    // In category 6 an item that is neither in stock nor held is left out altogether, though its
    // row stays blank; the other categories show it in dark grey.
    if (!stock && !held && g_cargo_category == 6) return;
    fe_select_font(nullptr);
    fe_set_text_colour(stock || held ? kLabelGrey : kDarkGrey);
    char number[16];
    std::snprintf(number, sizeof number, "%d", stock);
    fe_print_right(y, 79, number);
    if (!numbers_only) fe_print_left(y, 110, item_name(item));
    std::snprintf(number, sizeof number, "%d", held);
    fe_print_right(y, 340, number);
    if (!numbers_only && (stock || held) && buttons_allowed) {
        fe_add_bitmap_zone(&fe_arrows[1], y, 343, 3, i, cargo_load_one);
        fe_add_bitmap_zone(&fe_arrows[3], y, 360, 3, i, cargo_unload_one);
    }
}

int32_t cargo_load_one(HotZone zone) {
    if (!held_button(zone)) return 0;
    const int item = g_cargo_first_shown + zone.id;
    tactical_cargo_load(item);
    // The row has to have had its arrows already for this click to arrive, so only its numbers are
    // refreshed, followed by the bay gauges that the transfer has changed.
    draw_cargo_row(zone.id, true, true);
    tactical_draw_cargo_bay(1, item);
    return 0;
}

int32_t cargo_unload_one(HotZone zone) {
    if (!held_button(zone)) return 0;
    const int item = g_cargo_first_shown + zone.id;
    tactical_cargo_unload(item);
    draw_cargo_row(zone.id, true, true);
    tactical_draw_cargo_bay(1, item);
    return 0;
}

int32_t unload_all(HotZone zone) {
    if (!held_button(zone)) return 0;
    tactical_unload_all_cargo();
    tactical_draw_cargo(g_cargo_category, false);
    return 0;
}

int32_t scroll_cargo(HotZone zone) {
    if (!held_button(zone)) return 0;
    // The step is -16 or 16, one full page of rows. There is no clamp here: the arrows are
    // registered only when a page exists in that direction.
    g_cargo_first_shown += zone.id;
    tactical_draw_cargo(g_cargo_category, false);
    return 0;
}

int32_t pick_cargo_category(HotZone zone) {
    if (!held_button(zone)) return 0;
    const MenuBitmap* plain[7];
    const MenuBitmap* lit[7];
    for (int c = 0; c < 7; ++c) plain[c] = computer_button(c, false), lit[c] = computer_button(c, true);
    const int chosen = roll_buttons(plain, lit, 7, 63, 167, 10);
    if (chosen >= 0 && chosen != g_cargo_category) tactical_draw_cargo(chosen, true);
    return 0;
}

std::string class_name3(int group, int unit) {
    const AssetClass* c = logistix_unit_class(group, unit);
    return c ? trimmed(c->text3) : "";
}

void notice(const std::string& text) { seam_tradcom_notice(text.c_str()); }

int32_t pick_carried(HotZone zone, bool atv) {
    if (!held_button(zone) || tactical_replace_unit(selected_group, selected_unit, 4) == 2) return 0;
    const int count = (atv ? ship_bay_count(kGroupOc) : ship_bay_count(kGroupSc)) + 1;
    std::vector<const MenuBitmap*> plain, lit;
    // Entry 0 means carrying nothing, so craft n sits at entry n + 1. The functions that make the
    // choice take the entry in this form and subtract one themselves.
    plain.push_back(&g_none[0]);
    lit.push_back(&g_none[1]);
    for (int k = 1; k < count && k <= 16; ++k) plain.push_back(craft_button(k, false)), lit.push_back(craft_button(k, true));
    const int chosen = roll_buttons(plain.data(), lit.data(), static_cast<int>(plain.size()), atv ? 99 : 140, 550, 10);
    if (chosen < 0) return 0;
    if (atv) tactical_choose_carried_atv(chosen);
    else tactical_choose_carried_drone(chosen);
    // The bay gauges come first and the carried craft after them, since a changed load alters the
    // free room as well as the two buttons.
    tactical_draw_cargo_bay(1, -1);
    tactical_draw_carried_craft();
    return 0;
}

int32_t pick_carried_atv(HotZone zone) { return pick_carried(zone, true); }
int32_t pick_carried_drone(HotZone zone) { return pick_carried(zone, false); }

int32_t empty_drone(HotZone zone) {
    if (!held_button(zone)) return 0;
    // The zone id tells the two buttons apart: 1 moves the cargo to the carrier, 0 throws it away.
    tactical_empty_drone_cargo(tactical_drone_shown, zone.id == 1);
    tactical_draw_drone(tactical_drone_shown);
    return 0;
}

int32_t pick_drone(HotZone zone) {
    if (!held_button(zone)) return 0;
    std::vector<const MenuBitmap*> plain, lit;
    // There is no entry for nothing here, unlike the menus for carried craft, so the answer is the
    // drone index itself: craft picture 1 is entry 0.
    for (int k = 1; k <= std::min(ship_bay_count(kGroupSc), 16); ++k)
        plain.push_back(craft_button(k, false)), lit.push_back(craft_button(k, true));
    if (plain.empty()) return 0;
    const int chosen = roll_buttons(plain.data(), lit.data(), static_cast<int>(plain.size()), 80, 25, 10);
    if (chosen >= 0 && chosen != tactical_drone_shown) tactical_draw_drone(chosen);
    return 0;
}

// Works by exclusion: a state outside this list counts as being in the carrier, so a new state
// would show its cargo unless it is added here.
bool drone_in_carrier(int16_t state) {
    return state != 3 && state != 9 && state != 10 && state != 14 && state != 15 && state != 16;
}

}  // namespace

// Frees every image before any load, so the same call serves to load, to reload and, with false,
// to release. The panels must not be drawn from these images after a release.
void tactical_panel_images(bool load) {
    for (int p = 0; p < 9; ++p)
        for (int s = 0; s < 2; ++s) {
            MenuBitmap& b = g_roster_buttons[2 * p + s];
            fe_free_bitmap(&b);
            char file[16];
            std::snprintf(file, sizeof file, "ros%d%d.bmp", p, s);
            if (load) fe_load_bitmap(file, &b);
        }
    static const char* const kCargoFiles[4] = {"uldall0.bmp", "uldall1.bmp", "jetall0.bmp", "jetall1.bmp"};
    for (int i = 0; i < 4; ++i) {
        fe_free_bitmap(&g_cargo_buttons[i]);
        if (load) fe_load_bitmap(kCargoFiles[i], &g_cargo_buttons[i]);
    }
    for (int i = 0; i < 2; ++i) {
        fe_free_bitmap(&g_none[i]);
        char file[16];
        std::snprintf(file, sizeof file, "none%d.bmp", i);
        if (load) fe_load_bitmap(file, &g_none[i]);
    }
}

void tactical_collect_unit_crew(int group, int unit) {
    unit_crew_list& list = tactical_unit_crew;
    // The duty number names the unit itself: shuttle 3 is 842 + 3 = 845 and ATV 2 is 883 + 2 =
    // 885. For another group, or a unit out of range, the function returns and the previous list
    // stays in place.
    if (group == kGroupTp) list.duty = kDutyTransporter, list.capacity = 10;
    else if (group == kGroupSc && unit_ok(unit)) list.duty = static_cast<int16_t>(kDutyShuttle + unit), list.capacity = 20;
    else if (group == kGroupOc && unit_ok(unit)) list.duty = static_cast<int16_t>(kDutyAtv + unit), list.capacity = 4;
    else return;
    std::fill(std::begin(list.entries), std::end(list.entries), kNoCrew);
    int n = 0;
    // Takes people in order of crew index and stops at the unit's capacity, so anyone beyond it
    // keeps the duty but does not appear in the list.
    for (int i = 0; i < kCrewIndexCount && n < list.capacity && ps(); ++i)
        if (ps()->crew_duty(i) == list.duty) list.entries[n++] = static_cast<uint8_t>(i);
}

void tactical_draw_crew_list(int group, bool reset) {
    if (!ps()) return;
    group = std::clamp(group, 0, 7);
    tactical_crew_group_shown = group;
    // Without reset the scroll position is kept, which is what a scroll needs. A change of group
    // must reset, or the old position and last row would be applied to a group of another size.
    if (reset) {
        tactical_crew_first_shown = 0;
        g_crew_last = kGroupSizes[group] - 1;
    }
    fe_restore_background(100, 23, 300, 417);
    fe_clear_zones(5, true);
    if (tactical_crew_first_shown > 0) fe_add_bitmap_zone(&fe_arrows[1], 100, 23, 5, -20, scroll_crew);
    else fe_draw_bitmap(&fe_arrows[0], 100, 23, true);
    int row = 0;
    // At most 20 positions a page, and fewer at the end of the group: with 9 positions and the
    // list at the top, min(20, 8 - 0 + 1) gives 9.
    for (int i = 0; i < std::min(20, g_crew_last - tactical_crew_first_shown + 1); ++i) {
        const int position = tactical_crew_first_shown + i;
        // People who are not real take no screen row, so the row counter moves on only when
        // something is drawn.
        if (!ps()->crew_member(kCrewGroupFirst[group] + position)->is_real()) continue;
        draw_crew_row(position, row++, true, true);
    }
    // For a group of 40 the last position is 39. At the top 39 is not below 20, so the arrow
    // works; after one step 39 is below 40 and it becomes a plain picture.
    if (g_crew_last < tactical_crew_first_shown + 20) fe_draw_bitmap(&fe_arrows[2], 120, 23, true);
    else fe_add_bitmap_zone(&fe_arrows[3], 120, 23, 5, 20, scroll_crew);
    if (HotZone* z = fe_add_bitmap_zone(&g_roster_buttons[2 * (group + 1) + 1], 70, 450, 5, 0, pick_crew_group))
        z->flags |= kZoneHover;
}

bool crew_may_leave_duty(int position) {
    const int group = tactical_crew_group_shown;
    // Decides whether the person at this position of the shown group may be given another duty.
    // Positions outside the group and people who are not active are refused before their duty is
    // looked at.
    if (!ps() || position < 0 || position >= kGroupSizes[group]) return false;
    PERSON_CLASS* person = ps()->crew_member(kCrewGroupFirst[group] + position);
    if (!person->is_active()) return false;
    const int16_t c = person->get_duty();
    if (group == 5) {
        person->assign_duty(kDutyPrepare);
        person->assign_duty(c);
    }
    // Two runs of sixteen duties belong to the same sixteen craft: 745 and 761 both mean craft 0,
    // 760 and 776 craft 15. The person is free to go only while that craft is aboard.
    if (c >= 745 && c <= 776) return logistix_unit_aboard(kGroupFc, c <= 760 ? c - 745 : c - 761);
    if ((c >= 777 && c <= 792) || c == 859) return false;
    // Again two runs for one set of craft, here shuttles: 844 and 865 both lead to shuttle 2. Its
    // crew is held while it is out or lost.
    if ((c >= 842 && c <= 857) || (c >= 863 && c <= 878)) {
        const int16_t state = ps()->sc[c <= 857 ? c - 842 : c - 863].state;
        return state != kBayOut && state != kBayLost;
    }
    return true;
}

void tactical_add_crew_at(int position) {
    unit_crew_list& list = tactical_unit_crew;
    // Crew cannot change on a unit that is deployed or no longer alive; the request is dropped
    // without a message, and the redrawn row simply looks the same.
    if (!ps() || logistix_unit_deployed(selected_group, selected_unit) ||
        !logistix_unit_alive(selected_group, selected_unit))
        return;
    // Finds the first empty seat within the unit's capacity. An ATV has 4 seats, so with entries 0
    // to 3 filled the search ends at -1 and nobody is added.
    int free = -1;
    for (int i = 0; i < std::min(list.capacity, 20) && free < 0; ++i)
        if (list.entries[i] == kNoCrew) free = i;
    if (free < 0 || !crew_may_leave_duty(position)) return;
    const int crew_index = kCrewGroupFirst[tactical_crew_group_shown] + position;
    // Someone already on this unit's duty would otherwise take up a second seat in the list.
    if (ps()->crew_duty(crew_index) == list.duty) return;
    // The person's duty and the seat list are two records of the same fact and must change
    // together; the list is not collected again after a click.
    ps()->assign_duty(crew_index, list.duty);
    list.entries[free] = static_cast<uint8_t>(crew_index);
}

void tactical_remove_crew_at(int position) {
    unit_crew_list& list = tactical_unit_crew;
    const int group = tactical_crew_group_shown;
    if (!ps() || position < 0 || position >= kGroupSizes[group]) return;
    const int crew_index = kCrewGroupFirst[group] + position;
    // Looks the person up in this unit's list, so a click on someone who serves elsewhere finds
    // nothing and leaves that duty alone.
    uint8_t* entry = std::find(std::begin(list.entries), std::end(list.entries), crew_index);
    if (entry == std::end(list.entries) || logistix_unit_deployed(selected_group, selected_unit) ||
        !logistix_unit_alive(selected_group, selected_unit))
        return;
    ps()->assign_duty(crew_index, kDutyOnStation);
    *entry = kNoCrew;
}

// Answers for whichever store the group uses; an unknown group, a bad unit or an item out of range
// counts as none held. For the carrier this is its own stock, so a caller that moves cargo back
// must exclude that group.
int cargo_held_count(int group, int unit, int item) {
    if (!ps() || item < 0 || item >= kItemTypes) return 0;
    switch (group) {
    case kGroupSc:
        if (!unit_ok(unit)) return 0;
        return item >= 445 ? ps()->item_count(item) : ps()->sc[unit].cargo[item];
    case kGroupOc: return unit_ok(unit) ? ps()->oc[unit].cargo[item] : 0;
    case kGroupTp: return ps()->hold_count(item);
    case kGroupCarrier: return ps()->item_count(item);
    default: return 0;
    }
}

bool selected_holds_cargo() {
    for (int item = 0; item <= 444; ++item)
        if (cargo_held_count(selected_group, selected_unit, item) > 0) return true;
    return false;
}

// Returns true when something had to stay behind, false when all was moved or the group has no
// cargo to return.
bool cargo_return_all(int group, int unit) {
    // Only a craft's or the hold's cargo goes back: the carrier's own
    // inventory would only move into itself.
    if (!ps() || (group != kGroupSc && group != kGroupOc && group != kGroupTp)) return false;
    // Stops at 444 because for a shuttle the held count from item 445 on is the carrier's stock,
    // which taking from the shuttle does not lower; the inner loop depends on the count falling.
    for (int item = 0; item <= 444; ++item)
        while (cargo_held_count(group, unit, item) > 0) {
            // Room is tested for each single item before anything moves, so a full carrier ends
            // the transfer with the rest still in the unit and no item lost or doubled.
            if (ps()->inventory_fit(item, 1) != 0) return true;
            ps()->add_item(item, 1);
            unit_take_one(group, unit, item);
        }
    return false;
}

void tactical_cargo_load(int item) {
    if (!ps() || item < 0 || item >= kItemTypes || ps()->item_count(item) < 1) return;
    // Stays 0 for a group without cargo or a unit out of range, so an item of any positive size is
    // then refused with the notice below.
    int room = 0;
    if (selected_group == kGroupSc && unit_ok(selected_unit)) room = ps()->sc_free_capacity(selected_unit);
    else if (selected_group == kGroupOc && unit_ok(selected_unit)) room = ps()->oc_free_capacity(selected_unit);
    else if (selected_group == kGroupTp) room = ps()->hold_space;
    const int size = items_table ? items_table[item].cargo_size() : 0;
    if (room < size || (selected_group != kGroupSc && selected_group != kGroupOc && selected_group != kGroupTp)) {
        seam_tradcom_notice("TRADCOM_MSG6");
        return;
    }
    // One item leaves the stock and one enters the unit, so the total is unchanged. Both the stock
    // and the room have been checked by now.
    ps()->add_item(item, -1);
    if (selected_group == kGroupTp) ps()->hold_add(item, 1);
    else ++unit_cargo(selected_group, selected_unit)[item];
}

void tactical_cargo_unload(int item) {
    // The carrier must have room before the unit gives anything up; otherwise the click does
    // nothing.
    if (!ps() || item < 0 || item >= kItemTypes || ps()->inventory_fit(item, 1) != 0) return;
    // With the carrier selected the stock would grow by one while no unit lost anything, since
    // taking from that group has no effect.
    if (selected_group == kGroupCarrier || cargo_held_count(selected_group, selected_unit, item) < 1) return;
    ps()->add_item(item, 1);
    unit_take_one(selected_group, selected_unit, item);
}

void tactical_unload_all_cargo() {
    if (!selected_holds_cargo()) {
        seam_tradcom_notice("TRADCOM_MSG3");
        return;
    }
    seam_tradcom_notice(cargo_return_all(selected_group, selected_unit) ? "TRADCOM_MSG4" : "TRADCOM_MSG5");
}

void tactical_draw_cargo(int category, bool reset) {
    const bool allowed = tactical_replace_unit(selected_group, selected_unit, 4) != 2;
    // A reset picks the category, returns to its first item and draws the headings. Without it the
    // category argument is ignored and only the rows are wiped, which is how scrolling and
    // unloading refresh the list.
    if (reset) {
        g_cargo_category = std::clamp(category, 0, 6);
        g_cargo_first_shown = kCategoryFirst[g_cargo_category];
        g_cargo_last = kCategoryFirst[g_cargo_category + 1] - 1;
        fe_restore_background(63, 25, 387, 375);
        fe_select_font(nullptr);
        fe_set_text_colour(kLabelGrey);
        fe_print_left(99, 29, msgtree_lookup("TACTICAL_INSTOCK"));
        fe_print_left(99, 110, msgtree_lookup("TACTICAL_ITEM"));
        fe_print_right(99, 340, logistix_unit_label(selected_group, selected_unit));
        line(29, 113, 340);
        line(29, 115, 340);
    } else {
        fe_restore_background(125, 25, 262, 375);
    }
    // Clears the old arrows, buttons and row zones before new ones are added, so a click cannot
    // reach a zone left from the previous page.
    fe_clear_zones(3, true);
    const MenuBitmap* unload = &g_cargo_buttons[selected_holds_cargo() ? 1 : 0];
    if (allowed) fe_add_bitmap_zone(unload, 387, 167, 3, 0, unload_all);
    else fe_draw_bitmap(unload, 387, 167, true);
    if (const MenuBitmap* b = computer_button(g_cargo_category, true); b && b->texture >= 0)
        if (HotZone* z = fe_add_bitmap_zone(b, 63, 167, 3, 0, pick_cargo_category)) z->flags |= kZoneHover;
    const int first = kCategoryFirst[g_cargo_category];
    if (g_cargo_first_shown > first) fe_add_bitmap_zone(&fe_arrows[1], 94, 375, 3, -16, scroll_cargo);
    else fe_draw_bitmap(&fe_arrows[0], 94, 375, true);
    // Sixteen rows are shown at a time. Category 0 ends at 41: from item 0, 16 is below 41 and the
    // arrow works; from item 32, 48 is not, and it is only drawn.
    if (g_cargo_first_shown + 16 < g_cargo_last) fe_add_bitmap_zone(&fe_arrows[3], 110, 375, 3, 16, scroll_cargo);
    else fe_draw_bitmap(&fe_arrows[2], 110, 375, true);
    for (int i = 0; i < 16; ++i) draw_cargo_row(i, false, allowed);
    tactical_draw_cargo_bay(1, -1);
    if (selected_group == kGroupSc) tactical_draw_carried_craft();
}

// A first argument of 0 wipes the whole panel, while other values overwrite just the numbers and
// gauges. The second argument is not used, so the item that callers pass makes no difference.
void tactical_draw_cargo_bay(int keep, int) {
    if (!ps()) return;
    if (keep == 0) fe_restore_background(185, 444, 265, 154);
    static const char* const kLabels[4] = {"CARGO BAY 1:", "CARGO BAY 2:", "WEAPON BAY 1:", "WEAPON BAY 2:"};
    static MenuBitmap gauge[2];
    // The gauge images are loaded on the first draw and kept in static storage for later ones.
    if (gauge[0].texture < 0) {
        fe_load_bitmap("slider05.bmp", &gauge[0]);
        fe_load_bitmap("slider06.bmp", &gauge[1]);
    }
    fe_select_font(nullptr);
    auto bay_line = [&](int y, const char* label, int free, int capacity) {
        fe_restore_background(y, 537, 16, 61);
        char number[16];
        std::snprintf(number, sizeof number, "%d", free);
        fe_set_text_colour(ratio_colour(free, capacity));
        fe_print_right(y, 597, number);
        fe_set_text_colour(kLabelGrey);
        fe_print_left(y, 444, label);
        // Whole-number percentage of free room: 300 free of 1500 gives 20. The clamp keeps
        // overfilled bays at 0, and a capacity of 0 avoids the division.
        const int percent = capacity > 0 ? std::clamp(free * 100 / capacity, 0, 100) : 0;
        computer_draw_gauge(&gauge[0], &gauge[1], y + 13, 520 - gauge[0].width / 2, percent);
    };
    for (int bay = 0; bay < 4; ++bay) {
        const int capacity = carrier_bay_capacity(bay);
        if (capacity == 0) return;
        bay_line(185 + 30 * bay, kLabels[bay], ps()->cargo_bay_space(bay), capacity);
    }
    int capacity = 0, free = 0;
    if (selected_group == kGroupSc && unit_ok(selected_unit)) {
        const AssetClass* c = logistix_unit_class(kGroupSc, selected_unit);
        capacity = c ? c->cargo_capacity : 0;
        free = ps()->sc_free_capacity(selected_unit);
    } else if (selected_group == kGroupOc && unit_ok(selected_unit)) {
        const AssetClass* c = logistix_unit_class(kGroupOc, selected_unit);
        capacity = c ? c->cargo_capacity : 0;
        free = ps()->oc_free_capacity(selected_unit);
    } else if (selected_group == kGroupTp) {
        capacity = 1500;
        free = ps()->hold_space;
    } else {
        return;
    }
    char label[64];
    std::snprintf(label, sizeof label, "%s %s", logistix_unit_code(selected_group, selected_unit),
                  msgtree_lookup("TACTICAL_CARGOBAY"));
    bay_line(350, label, free, capacity);
}

void tactical_draw_carried_craft() {
    if (selected_group != kGroupSc || !unit_ok(selected_unit) || !ps()) return;
    sc_record& sc = ps()->sc[selected_unit];
    // Drops a carried craft that has since been lost or whose index is out of range. The range is
    // tested before the index is used, so a bad value never reaches the array. Merely drawing this
    // panel can therefore change the shuttle's record.
    if (sc.atv != kNoCarriedCraft && (sc.atv >= kBayCraft || ps()->oc[sc.atv].state == kBayLost)) sc.atv = kNoCarriedCraft;
    if (sc.drone != kNoCarriedCraft && (sc.drone >= kBayCraft || ps()->drones[sc.drone].state == kBayLost))
        sc.drone = kNoCarriedCraft;
    fe_clear_zones(4, true);
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(105, 444, msgtree_lookup("TACTICAL_CRAFTLOADED"));
    fe_print_left(146, 444, msgtree_lookup("TACTICAL_DRONELOADED"));
    const bool ready = logistix_unit_serviceable(kGroupSc, selected_unit);
    // Copied after the clean-up above, so the buttons show what the shuttle still carries.
    const uint8_t carried[2] = {sc.atv, sc.drone};
    for (int k = 0; k < 2; ++k) {
        const int y = k == 0 ? 99 : 140;
        // The record holds an index from 0 and the pictures count from 1, so craft index 2 uses
        // picture 3.
        const MenuBitmap* lit = carried[k] == kNoCarriedCraft ? &g_none[1] : craft_button(carried[k] + 1, true);
        const MenuBitmap* plain = carried[k] == kNoCarriedCraft ? &g_none[0] : craft_button(carried[k] + 1, false);
        // Only a serviceable shuttle gets buttons that open the menus; otherwise the same pictures
        // are drawn without a zone.
        if (ready) {
            if (HotZone* z = fe_add_bitmap_zone(lit, y, 550, 4, 0, k == 0 ? pick_carried_atv : pick_carried_drone))
                z->flags |= kZoneHover;
        } else {
            fe_draw_bitmap(plain, y, 550, true);
        }
    }
}

void tactical_choose_carried_atv(int entry) {
    if (!ps() || selected_group != kGroupSc || !unit_ok(selected_unit)) return;
    sc_record& sc = ps()->sc[selected_unit];
    if (entry >= 1 && entry <= kBayCraft) {
        const int atv = entry - 1;
        if (!logistix_unit_serviceable(kGroupOc, atv)) {
            notice(class_name3(kGroupOc, atv) + " " + msgtree_lookup("TACTICAL_AVAILABLE"));
            return;
        }
        // Room is asked for only when nothing is carried yet. A shuttle that already has an ATV
        // swaps it for another, and the new one takes the old one's place.
        if (sc.atv == kNoCarriedCraft && ps()->sc_free_capacity(selected_unit) < kCarriedRoom) {
            seam_tradcom_notice("TRADCOM_MSG2");
            return;
        }
        // The ATV is first released by a shuttle that holds it and then given to the selected one.
        // In the other order the loop would clear the new assignment too.
        for (int s = 0; s < 4; ++s)
            if (ps()->sc[s].atv == atv) ps()->sc[s].atv = kNoCarriedCraft;
        sc.atv = static_cast<uint8_t>(atv);
        notice(class_name3(kGroupOc, atv) + " " + msgtree_lookup("TACTICAL_LOADED"));
    } else if (entry == 0 && sc.atv != kNoCarriedCraft) {
        notice(class_name3(kGroupOc, 0) + " " + msgtree_lookup("TACTICAL_UNLOADED"));
        sc.atv = kNoCarriedCraft;
    }
}

void tactical_choose_carried_drone(int entry) {
    if (!ps() || selected_group != kGroupSc || !unit_ok(selected_unit)) return;
    sc_record& sc = ps()->sc[selected_unit];
    char text[96];
    if (entry >= 1 && entry <= kBayCraft) {
        // Entry 1 is drone 0, while the messages print the entry, so the player sees numbers from
        // 1.
        const int drone = entry - 1;
        if (!logistix_unit_serviceable(kGroupDrone, drone)) {
            std::snprintf(text, sizeof text, "DRONE  %d  %s", entry, msgtree_lookup("TACTICAL_AVAILABLE"));
            notice(text);
            return;
        }
        if (sc.drone == kNoCarriedCraft && ps()->sc_free_capacity(selected_unit) < kCarriedRoom) {
            seam_tradcom_notice("TRADCOM_MSG2");
            return;
        }
        // Released before it is assigned, as with the ATV, so that the loop does not undo the new
        // assignment.
        for (int s = 0; s < 4; ++s)
            if (ps()->sc[s].drone == drone) ps()->sc[s].drone = kNoCarriedCraft;
        sc.drone = static_cast<uint8_t>(drone);
        std::snprintf(text, sizeof text, "DRONE  %d  %s", entry, msgtree_lookup("TACTICAL_LOADED"));
        notice(text);
    } else if (entry == 0 && sc.drone != kNoCarriedCraft) {
        // The text must be made before the field is cleared, since it takes the drone's number
        // from it: index 2 is reported as drone 3.
        std::snprintf(text, sizeof text, "DRONE  %d  %s", sc.drone + 1, msgtree_lookup("TACTICAL_UNLOADED"));
        notice(text);
        sc.drone = kNoCarriedCraft;
    }
}

// Gives the index of the first shuttle whose record names the drone, or -1 when none does. The
// link is stored only on the shuttle's side, hence the search.
int drone_carrier_shuttle(int drone) {
    if (!ps()) return -1;
    for (int s = 0; s < 4; ++s)
        if (ps()->sc[s].drone == drone) return s;
    return -1;
}

void tactical_empty_drone_cargo(int drone, bool unload) {
    if (!ps() || !unit_ok(drone)) return;
    drone_record& d = ps()->drones[drone];
    bool left = false;
    for (int e = 0; e < 10 && !left; ++e) {
        // Throwing away wipes all ten slots without touching the carrier's stock, so it cannot
        // fail.
        if (!unload) {
            d.cargo_item[e] = kEmptySlot;
            d.cargo_count[e] = 0;
            continue;
        }
        if (d.cargo_item[e] == kEmptySlot) continue;
        while (d.cargo_count[e] > 0) {
            // A result other than 0 means the carrier did not take the item. If a slot holds 5 and
            // only 3 are accepted, 2 stay in it, the later slots are not tried and the notice is
            // shown.
            if (ps()->add_item(d.cargo_item[e], 1) != 0) {
                left = true;
                break;
            }
            --d.cargo_count[e];
        }
        // A slot is marked empty only once its count is 0, so what stays behind keeps its item
        // number.
        if (d.cargo_count[e] == 0) d.cargo_item[e] = kEmptySlot;
    }
    if (left) seam_tradcom_notice("TRADCOM_MSG7");
}

void tactical_draw_drone(int d) {
    if (!ps() || !unit_ok(d)) return;
    tactical_drone_shown = d;
    tactical_clear_work_area();
    fe_clear_zones(3, true);
    const int r = tactical_replace_unit(kGroupDrone, d, 0);
    // The picker is registered before the early return below, so the player can still turn to
    // another drone when this one's details are not shown.
    if (const MenuBitmap* b = craft_button(d + 1, true))
        if (HotZone* z = fe_add_bitmap_zone(b, 80, 25, 3, 0, pick_drone)) z->flags |= kZoneHover;
    if (r == 1) return;
    const drone_record& drone = ps()->drones[d];
    const int s = drone_carrier_shuttle(d);
    fe_restore_background(400, 25, 15, 300);
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    char text[128];
    // Being out is tested first, so a deployed drone still named in a shuttle's record is reported
    // as deployed and not as loaded.
    if (drone.state == kBayOut) std::snprintf(text, sizeof text, "DRONE %d %s", d + 1, msgtree_lookup("TACTICAL_DEPLOYED"));
    else if (s < 0) std::snprintf(text, sizeof text, "DRONE %d %s", d + 1, msgtree_lookup("TACTICAL_AVAILABLE"));
    else std::snprintf(text, sizeof text, "DRONE %d %s %d", d + 1, msgtree_lookup("TACTICAL_LOADEDINSC"), s + 1);
    fe_print_centred(400, 175, text);
    // The cargo list.
    fe_clear_zones(4, true);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(120, 50, msgtree_lookup("TACTICAL_ITEM"));
    fe_print_right(120, 300, msgtree_lookup("TACTICAL_QUANTITY"));
    line(50, 135, 300);
    line(50, 137, 300);
    if (drone_in_carrier(drone.state)) {
        int shown = 0;
        for (int e = 0; e < 10; ++e) {
            // Empty slots take no line: with cargo in slots 0 and 4 only, the lines appear at 160
            // and 180.
            if (drone.cargo_count[e] == 0 || drone.cargo_item[e] == kEmptySlot) continue;
            const int y = 160 + 20 * shown++;
            fe_restore_background(y, 50, 15, 251);
            fe_print_left(y, 50, item_name(drone.cargo_item[e]));
            std::snprintf(text, sizeof text, "%d", drone.cargo_count[e]);
            fe_print_right(y, 300, text);
        }
        if (shown == 0) {
            fe_restore_background(155, 45, 230, 260);
            fe_print_centred(160, 175, msgtree_lookup("TACTICAL_NOCARGO"));
        }
        // With nothing to move, or when the replacement check does not answer 0, both buttons are
        // drawn as pictures without zones.
        if (shown == 0 || tactical_replace_unit(kGroupDrone, d, 0) != 0) {
            fe_draw_bitmap(&g_cargo_buttons[0], 250, 330, true);
            fe_draw_bitmap(&g_cargo_buttons[2], 290, 330, true);
        } else {
            fe_add_bitmap_zone(&g_cargo_buttons[0], 250, 330, 4, 1, empty_drone);
            fe_add_bitmap_zone(&g_cargo_buttons[2], 290, 330, 4, 0, empty_drone);
        }
    } else {
        fe_set_text_colour(kBadRed);
        const char* key = drone.state == kBayLost  ? "TACTICAL_DESTROYED"
                          : drone.state == kBayOut ? "TACTICAL_DEPLOYED"
                                                   : "TACTICAL_UNAVAILABLE";
        std::snprintf(text, sizeof text, "DRONE %d %s", d + 1, msgtree_lookup(key));
        fe_print_centred(160, 175, text);
    }
    fe_restore_background(100, 330, 60, 250);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(100, 330, msgtree_lookup("TACTICAL_STATUS"));
    fe_print_left(100, 430, bay_state_text(drone));
    // A lost drone shows its state alone; strength and assignment are left out.
    if (drone.state == kBayLost) return;
    fe_print_left(120, 330, msgtree_lookup("TACTICAL_LEVEL"));
    std::snprintf(text, sizeof text, "%d%%", drone.strength);
    fe_print_left(120, 430, text);
    fe_print_left(140, 330, msgtree_lookup("TACTICAL_ASSIGNMENT"));
    fe_print_left(140, 430, ps()->drone_status_text(d));
}
