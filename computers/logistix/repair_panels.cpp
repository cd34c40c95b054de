// LOGISTIX's repair panels in the lower left of the systems page: the repair
// schedule with its service buttons, the repair status with the engineers,
// the module list and the docked service panel. Every zone is on layer 4.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <strings.h>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/logistix/logistix.h"
#include "frontend/dispatcher.h"
#include "frontend/hot_zones.h"
#include "player/player_state.h"
#include "shell/clock_text.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"
#include "world/tables/items_table.h"
#include "world/tables/systems_table.h"

// The module entry the module list picked; the player object's service of kind 3 installs it.
extern uint8_t chosen_module;

namespace {

player_state* ps() { return g_player_state; }

// A missing table or a number outside it gives an empty text, so callers can print the result
// without a test.
const char* item_name(int item) { return items_table && item >= 0 && item < kItemCount ? items_table[item].name : ""; }

// The height and width of the first button set the spacing of every panel here, so the shared
// bitmaps must be loaded before a panel is drawn.
int H() { return logistix_panel_button(0, false)->height; }
int W() { return logistix_panel_button(0, false)->width; }

// The value is passed on as long long, so each format needs an lld conversion.
void print_number(int y, int x, const char* format, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    fe_print_right(y, x, text);
}

void clear_panel() {
    fe_clear_zones(4, true);
    logistix_clear_detail();
}

// A button of a panel: active as a zone, or its inactive look drawn.
void panel_button(int pair, int y, int x, bool active, int id, zone_callback callback) {
    // An inactive button is a picture without a zone, so its callback cannot be reached by a
    // click.
    if (active)
        fe_add_bitmap_zone(logistix_panel_button(pair, true), y, x, 4, id, callback);
    else
        fe_draw_bitmap(logistix_panel_button(pair, false), y, x, true);
}

// The first figure is the number needed, the second the number on hand; the colour of the whole
// line comes from comparing them.
void part_line(int y, int item, int need) {
    const int available = logistix_parts_on_hand(item);
    fe_set_text_colour(logistix_parts_colour(need, available));
    fe_print_left(y, 61, item_name(item));
    print_number(y, 405, "%03lld", need);
    print_number(y, 52 + W(), "%03lld", available);
}

// Applies to vessel kind 0 alone; for the other kinds the answer is false wherever the unit is.
bool craft_not_aboard() {
    return player_vessel_kind() == 0 && !logistix_unit_aboard(selected_group, selected_unit);
}

}  // namespace

// Covers rows 475 to 674, which ends above the page tabs at 686.
void logistix_clear_detail() { fe_restore_background(475, 55, 200, 530); }

// Bit 0 of flags picks the second page of parts and 0x10 asks for a partial redraw: 0 draws the
// whole panel on its first page, 0x11 changes to the second page. Part 0 is the unit itself and
// has its own line under the replace button; the other parts are listed under the repair button.
void logistix_draw_repair_schedule(int c, int flags) {
    const system_record* r = logistix_record(c);
    const system_def* row = logistix_row(c);
    // After a whole clear the panel's texts stand on the page; a partial
    // redraw (0x10) prints its first part line again over itself, which the
    // text's box erases.
    std::optional<fe_text_back_scope> no_box;
    if (flags & 0x10) {
        // The top is where the first part line will stand: 475, plus two buttons with their gaps
        // of 4, plus the unit's line of 20. A change to the layout below has to be made here too.
        fe_restore_background(495 + 2 * (H() + 4), 55, 85, 375);
    } else {
        logistix_clear_detail();
        no_box.emplace();
    }
    // Cleared before the null test, so a component without a record leaves no zones of an earlier
    // panel behind.
    fe_clear_zones(4, true);
    if (!r || !row) return;
    // Holds the count within the slots of parts and worn_parts, whatever the row says.
    const int n = std::clamp<int>(row->part_count, 0, kSystemPartSlots);
    int first = 1, last = n - 1;
    // Seven parts besides the unit fit on one page. With n = 10 the first page lists parts 1 to 7
    // and the second 8 and 9; with n = 8 there is one page and no arrows.
    if (n - 1 > 7) {
        if (flags & 1) {
            first = 8;
            // The id is the page to go to, 0 here and 1 for the other arrow, and
            // logistix_schedule_page passes it on as bit 0 of the flags.
            fe_add_bitmap_zone(&fe_arrows[1], 316, 301, 4, 0, logistix_schedule_page);
            fe_draw_bitmap(&fe_arrows[2], 332, 301, true);
        } else {
            last = 7;
            fe_draw_bitmap(&fe_arrows[0], 316, 301, true);
            fe_add_bitmap_zone(&fe_arrows[3], 332, 301, 4, 1, logistix_schedule_page);
        }
    }
    int y = 475;
    const bool serviceable = logistix_unit_serviceable(selected_group, selected_unit);
    if (!(flags & 0x10)) panel_button(0, 475, 55, serviceable && logistix_can_replace(c), 2, logistix_schedule_service);
    y += H() + 4;
    if (n > 0 && row->parts[0] == kNoPart) {
        fe_set_text_colour(kLabelGrey);
        fe_print_left(y, 61, msgtree_lookup("LOGISTIX_REPAIRSTAT10"));
    } else if (n > 0) {
        // The row's own number may stand for an upgrade list instead of an item, so the installed
        // module is looked up.
        const int item = logistix_unit_item(c);
        if (item < 0) return;  // an upgrade list without modules
        part_line(y, item, r->worn_parts[0]);
    }
    y += 20;
    if (!(flags & 0x10)) panel_button(1, y, 55, serviceable && logistix_can_repair(c), 1, logistix_schedule_service);
    y += H() + 4;
    // The unit is the sole part, so a message takes the place of the list; the loop below then
    // runs from 1 to 0 and prints nothing.
    if (n == 1) {
        fe_set_text_colour(kLabelGrey);
        fe_print_left(y, 61, msgtree_lookup("LOGISTIX_REPAIRSTAT11"));
        y += 20;
    }
    for (int i = first; i <= last; ++i, y += 20) part_line(y, row->parts[i], r->worn_parts[i]);
    if (craft_not_aboard()) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %s", logistix_unit_label(selected_group, selected_unit),
                      msgtree_lookup("LOGISTIX_REPAIRSTAT19"));
        fe_set_text_colour(kBadRed);
        fe_print_centred(y, 242, text);
        return;
    }
    // Placed from the button height and not from y, so it keeps its place however many parts are
    // listed.
    if (!(flags & 0x10))
        panel_button(2, 2 * (H() + 4) + 580, 55, logistix_has_spare_module(c), 3, logistix_module_list_clicked);
}

int32_t logistix_schedule_page(HotZone zone) {
    logistix_draw_repair_schedule(logistix_selected_component(), zone.id | 0x10);
    return 0;
}

// The button ids are stored as the kind of service: 1 for repair and 2 for replace. The docked
// panel numbers its buttons differently, 2 for repair and 3 for replace, so the two sets must not
// be mixed.
int32_t logistix_schedule_service(HotZone zone) {
    const int c = logistix_selected_component();
    system_record* r = logistix_record(c);
    if (!r || !ps()) return 0;
    // service_system receives only the component and the docked flag, so the kind has to be in the
    // record before the call.
    r->service_kind = static_cast<int16_t>(zone.id);
    // A component with nothing to service, or one already under repair, is not started again; its
    // status is still shown.
    if (r->status != kSystemNone && r->status != kSystemUnderRepair) ps()->service_system(c, logistix.docked);
    logistix_draw_repair_status(c, false);
    logistix_draw_condition(700, 790);
    return 0;
}

// The seven values stand 14 pixels apart in a fixed order that must match the messages
// LOGISTIX_REPAIRSTAT1 to 7. The callers pass true after a change of engineers, when the labels
// still hold.
void logistix_draw_repair_status(int c, bool values_only) {
    const system_record* r = logistix_record(c);
    player_state* p = ps();
    // A whole redraw stands on the cleared page; the values alone are
    // printed over a narrower restore and keep their boxes.
    std::optional<fe_text_back_scope> no_box;
    if (values_only) {
        // Seven lines of 14 pixels make the 98 rows restored; an added line would need more.
        fe_restore_background(479 + H(), 430 - W() / 2, 98, W() / 2);
    } else {
        logistix_clear_detail();
        no_box.emplace();
    }
    fe_clear_zones(4, true);
    fe_draw_bitmap(logistix_panel_button(4, false), 475, 55, true);
    if (!r || !p) return;
    if (!values_only) {
        fe_set_text_colour(kLabelGrey);
        for (int i = 1; i <= 7; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "LOGISTIX_REPAIRSTAT%d", i);
            fe_print_left(481 + H() + 14 * (i - 1), 55, msgtree_lookup(key));
        }
    }
    fe_set_text_colour(kValueGreen);
    int y = 479 + H();
    // A minute of 0 means that nothing is assigned and prints as dashes.
    fe_print_right(y, 430, r->assigned_minute ? format_minutes_datetime(static_cast<int32_t>(r->assigned_minute)) : "-----");
    y += 14;
    fe_print_right(y, 430, r->status == kSystemUnderRepair ? format_minutes_datetime(static_cast<int32_t>(p->repair_done_time(c)))
                                                           : "-----");
    y += 14;
    print_number(y, 430, "%lld%%", r->integrity);
    y += 14;
    print_number(y, 430, "%lld%%", r->repair_percent());
    y += 14;
    const bool docked = logistix.docked;
    // At a dock the panel counts the extra engineers, elsewhere the carrier's own.
    // logistix_set_engineers makes the same choice, so the arrows change the figures shown.
    const int on = docked ? p->extra_engineers_on(c) : p->engineers_on(c);
    const int available = docked ? p->extra_engineers_available() : p->engineers_available();
    print_number(y, 430, "%lld", on);
    // The id is the step, 1 to add an engineer and -1 to take one off. The zone exists even when
    // the arrow looks inactive; logistix_set_engineers turns such a click down.
    fe_add_bitmap_zone(&fe_arrows[available > 0 ? 1 : 0], docked ? y - 5 : y - 2, 433, 4, 1, logistix_set_engineers);
    y += 14;
    print_number(y, 430, "%lld", available);
    fe_add_bitmap_zone(&fe_arrows[on > 0 ? 3 : 2], docked ? y + 2 : y, 433, 4, -1, logistix_set_engineers);
    y += 14;
    const char* schedule = msgtree_lookup(r->status == kSystemUnderRepair ? "PAPI_SCHEDULED"
                                          : r->status == kSystemSuspended ? "PAPI_SUSPENDED"
                                                                          : "PAPI_UNSCHEDULED");
    // The colour follows the wording: the text is compared, ignoring case, with messages 8 and 9,
    // and a text that matches neither keeps this colour. Editing one of those messages can
    // therefore change the colour.
    uint32_t colour = 0xffffd2b9;
    if (strcasecmp(schedule, msgtree_lookup("LOGISTIX_REPAIRSTAT8")) == 0) colour = kLabelGrey;
    else if (strcasecmp(schedule, msgtree_lookup("LOGISTIX_REPAIRSTAT9")) == 0) colour = 0xff55ffff;
    fe_set_text_colour(colour);
    fe_print_right(y, 430, schedule);
    y += 14;
    fe_add_bitmap_zone(logistix_back_arrow(), y + 10, 60, 4, -1, logistix_select_component);
}

int32_t logistix_set_engineers(HotZone zone) {
    player_state* p = ps();
    const int c = logistix_selected_component();
    if (!p || c < 0) return 0;
    if (logistix.docked) {
        // No step below zero engineers on the component, and none up when nobody is available.
        if ((zone.id < 0 && p->extra_engineers_on(c) == 0) || (zone.id > 0 && p->extra_engineers_available() == 0))
            return 0;
        p->set_extra_engineers(c, zone.id);
    } else {
        if ((zone.id < 0 && p->engineers_on(c) == 0) || (zone.id > 0 && p->engineers_available() == 0)) return 0;
        p->set_engineers(c, zone.id);
    }
    logistix_draw_repair_status(c, true);
    // The row in the systems list is drawn again as well, so that it agrees with the panel after
    // the change.
    logistix_draw_component_row(logistix.selected_system, logistix.selected_row, true);
    return 0;
}

int32_t logistix_module_list_clicked(HotZone) {
    logistix_clear_detail();
    logistix_draw_module_list(logistix_selected_component());
    return 0;
}

// Draws on a cleared detail area and does not clear it itself; logistix_module_list_clicked does
// that first.
void logistix_draw_module_list(int c) {
    const system_def* row = logistix_row(c);
    player_state* p = ps();
    fe_draw_bitmap(logistix_panel_button(2, false), 475, 55, true);
    int y = 481 + H();
    fe_clear_zones(4, true);
    const AssetClass* carrier = p ? p->asset_class() : nullptr;
    const fe_text_back_scope no_box;  // on the cleared detail
    // The numbers 990 to 993 stand for the class's four upgrade lists: 992 gives k = 2, which
    // indexes both upgrades and module_level. For other parts just the heading and the back arrow
    // appear.
    if (row && carrier && row->parts[0] >= 990 && row->parts[0] <= 993) {
        const int k = row->parts[0] - 990;
        const auto& entries = carrier->upgrades[k];
        for (int i = 0; i < static_cast<int>(entries.size()); ++i, y += 14) {
            const bool held = p->item_count(entries[i]) > 0;
            const bool installed = i == p->module_level[k];
            char text[40];
            std::snprintf(text, sizeof text, "%s%s", item_name(entries[i]), installed ? "*" : "");
            fe_set_text_colour(held ? kValueGreen : kBadRed);
            // Modules on hand can be clicked, except the installed one, which is marked with a
            // star. The zone id is the place in the upgrade list, not the item number, and
            // logistix_install_module relies on that.
            if (held && !installed)
                fe_add_text_zone_centred(y, 242, text, 4, i, logistix_install_module);
            else
                fe_print_centred(y, 242, text);
        }
    }
    fe_add_bitmap_zone(logistix_back_arrow(), y + 2, 60, 4, -1, logistix_select_component);
}

int32_t logistix_install_module(HotZone zone) {
    const int c = logistix_selected_component();
    system_record* r = logistix_record(c);
    if (!r || !ps()) return 0;
    // The choice and the kind are left where the service finds them, so both have to be set before
    // service_system is called.
    chosen_module = static_cast<uint8_t>(zone.id);
    r->service_kind = 3;
    ps()->service_system(c, false);
    logistix_draw_repair_status(c, false);
    logistix_draw_component_row(logistix.selected_system, logistix.selected_row, true);
    return 0;
}

// An intact component gets the repair schedule, a damaged one the offers of the dock: first a
// replacement, then a repair, with y running on from one to the other. A craft that is not aboard
// gets a message alone.
void logistix_draw_component_detail(int c) {
    clear_panel();
    const fe_text_back_scope no_box;  // on the cleared page
    const system_record* r = logistix_record(c);
    const system_def* row = logistix_row(c);
    player_state* p = ps();
    if (!r || !row || !p) return;
    char text[96];
    if (craft_not_aboard()) {
        std::snprintf(text, sizeof text, "%s %s", logistix_unit_label(selected_group, selected_unit),
                      msgtree_lookup("LOGISTIX_CRAFTNOTONBOARD"));
        fe_set_text_colour(kBadRed);
        fe_print_centred(475, 242, text);
        return;
    }
    if (r->integrity == 100) {
        logistix_draw_repair_schedule(c, 0);
        return;
    }
    const bool free = logistix_free_service();
    const uint64_t credits = static_cast<uint64_t>(p->credits);
    const docked_quote q = logistix_docked_quote(c);
    int y = 475;
    // A free service prints no cost lines, so the panel starts lower, at 515 instead of 475.
    if (free) y += 40;
    if (q.replace_listed) {
        if (q.replace_stock > 0) {
            // Credits equal to the cost are enough. When they fall short, the button is drawn
            // inactive and the cost in red.
            const bool short_of = !free && credits < static_cast<uint64_t>(q.replace_cost);
            panel_button(3, y, 55, !short_of, 3, logistix_service_clicked);
            fe_set_text_colour(kValueGreen);
            fe_print_left(y, 55, msgtree_lookup("LOGISTIX_REPAIRSTAT12"));
            fe_print_right(y, 430, logistix_half_hours_text(q.replace_half_hours).c_str());
            if (!free) {
                y += 20;
                fe_print_left(y, 55, msgtree_lookup("LOGISTIX_REPAIRSTAT13"));
                fe_set_text_colour(short_of ? kBadRed : kValueGreen);
                print_number(y, 430, "%lld", q.replace_cost);
            }
        } else {
            fe_set_text_colour(kBadRed);
            fe_draw_bitmap(logistix_panel_button(3, false), y, 55, true);
            fe_print_left(y, 55, msgtree_lookup("LOGISTIX_REPAIRSTAT14"));
        }
        // Goes on from the last line printed: with buttons 30 high, a priced offer from 475 has
        // moved to 495 and ends at 528, and the 5 added below puts the repair at 533.
        y += H() + 3;
    }
    y += 5;
    // Below 15 percent a component that has a replaceable unit is past repair: 14 is refused, 15
    // goes on. A row without such a unit is exempt, since replacement is no way out for it.
    if (r->integrity < 15 && row->parts[0] != kNoPart) {
        fe_set_text_colour(kBadRed);
        fe_draw_bitmap(logistix_panel_button(4, false), y, 55, true);
        fe_print_centred(y, 242, msgtree_lookup("LOGISTIX_REPAIRSTAT15"));
        return;
    }
    if (!q.repair_listed) return;
    // There are parts to renew but none of them can be had, so the button stays inactive with a
    // message.
    if (!q.repair_offered) {
        fe_set_text_colour(kBadRed);
        fe_draw_bitmap(logistix_panel_button(4, false), y, 55, true);
        fe_print_centred(y, 242, msgtree_lookup("LOGISTIX_REPAIRSTAT16"));
        return;
    }
    const bool short_of = !free && credits < static_cast<uint64_t>(q.repair_cost);
    // The id 2 is the kind that logistix_perform_service takes for a repair; the replace button
    // above passes 3.
    panel_button(4, y, 55, !short_of, 2, logistix_service_clicked);
    fe_set_text_colour(kValueGreen);
    std::snprintf(text, sizeof text, "%s %d%% TIME:", msgtree_lookup("LOGISTIX_REPAIRSTAT17"), q.repair_result);
    fe_print_left(y, 55, text);
    fe_print_right(y, 430, logistix_hundredths_text(q.repair_time).c_str());
    if (!free) {
        y += 20;
        std::snprintf(text, sizeof text, "%s %d%% %s", msgtree_lookup("LOGISTIX_REPAIRSTAT17"), q.repair_result,
                      msgtree_lookup("LOGISTIX_REPAIRSTAT18"));
        fe_print_left(y, 55, text);
        fe_set_text_colour(short_of ? kBadRed : kValueGreen);
        print_number(y, 430, "%lld", q.repair_cost);
    }
}

// The result of the service is not needed, because the detail is built again from the record and a
// fresh quote. After a full repair the integrity is 100 and the schedule appears in place of the
// offers; after a refusal the offers come back.
int32_t logistix_service_clicked(HotZone zone) {
    const int c = logistix_selected_component();
    logistix_draw_component_row(logistix.selected_system, logistix.selected_row, false);
    logistix_perform_service(c, zone.id);
    logistix_draw_component_row(logistix.selected_system, logistix.selected_row, true);
    logistix_draw_component_detail(c);
    return 0;
}
