/*
 * A picker here is one function that serves both halves of a menu. Called without a panel, it
 * composes the menu text and passes itself to menu_build; called with a panel, it acts on the
 * 1-based choice, where headings and separators are not counted. A choice out of range returns the
 * panel with nothing changed. An accepted one writes into the player's craft, the player state or
 * the tactical globals. tacops_selected_slot ties several menus together: menu_tacops_select_craft
 * sets it, and the profile, waypoint and waypoint-action menus then work on that slot.
 */
#include "menus/zones/display_pickers.h"

#include <cstdio>
#include <string>

#include "ai/waypoints/waypoint_record.h"
#include "display/pages/mfd_pages.h"
#include "display/targeting/radar_contacts.h"
#include "menus/menu_functions.h"
#include "menus/zones/tacops_panel.h"
#include "motion/tactics/tactics_seams.h"
#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "shell/msgtree.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

namespace {

// Shared by all the builders as the slot menu_build asks for. No picker reads it back, since the
// choice arrives as an argument.
int32_t result_slot = 0;

player_ship* craft() { return player_craft; }

// The bay lines "|FC-%d (%s)" of every fighter, shuttle and ATV bay.
void bay_lines(std::string& text) {
    // Without an asset class all three counts are zero, so the text gains no bay lines. The order
    // of kinds and the limit of 16 lines per kind must match bay_slot_at, which turns a line's
    // position back into a slot.
    const AssetClass* a = current_asset_class();
    const int counts[3] = {a ? a->GetFighterCount() : 0, a ? a->GetShuttleCount() : 0, a ? a->GetVehicleCount() : 0};
    const char* prefixes[3] = {"FC", "SC", "OC"};
    const char* (*names[3])(int) = {fc_asset_name, sc_asset_name, oc_asset_name};
    char line[96];
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < counts[kind] && i < 16; ++i) {
            std::snprintf(line, sizeof line, "|%s-%d (%s)", prefixes[kind], i + 1, names[kind](i));
            text += line;
        }
}

// The bay line at a 1-based position: its craft slot (fighters 1-16,
// shuttles 17-32, ATVs 33-48), or -1.
int bay_slot_at(int position) {
    // Walks the kinds in the order bay_lines wrote them, taking off each kind's line count until
    // the position falls inside one. With 2 fighters and 3 shuttles, position 4 leaves 2 after the
    // fighters, which is within the shuttles, so the slot is 16 * 1 + 2 = 18, the line labelled
    // SC-2.
    const AssetClass* a = current_asset_class();
    if (!a || position < 1) return -1;
    const int counts[3] = {a->GetFighterCount(), a->GetShuttleCount(), a->GetVehicleCount()};
    int p = position;
    for (int kind = 0; kind < 3; ++kind) {
        const int n = counts[kind] < 16 ? counts[kind] : 16;
        if (p <= n) return 16 * kind + p;
        p -= n;
    }
    return -1;
}

// One toggle line of the tactical filter menu: its text key, which of the two flag words it lives
// in, and its bit there. set_when_clear inverts the mark only, so such a line is starred while its
// bit is 0; the toggle itself is the same for both sorts.
struct filter_line {
    const char* key;
    bool display;  // the display word, else the filter word
    int32_t bit;
    bool set_when_clear;
};

// The order is the menu's order, because a choice is used as index + 1. Adding or removing a line
// also means changing group_ends, the loop bound of 30 and the choice number 31 of the closing
// line in menu_tacops_filter.
constexpr filter_line kFilterLines[30] = {
    {"TACOPS_M_SPACE", false, 0x1000, false},      {"TACOPS_M_AIR", false, 0x800, false},
    {"TACOPS_M_GND", false, 0x400, false},         {"TACOPS_M_ENEMIES", false, 0x2000, false},
    {"TACOPS_M_FRIENDS", false, 0x4000, false},    {"TACOPS_M_THREATS", false, 0x200, false},
    {"TACOPS_M_RADAR", false, 0x100, false},       {"TACOPS_M_CELESTIAL", false, 0x80, false},
    {"TACOPS_M_NAV", false, 0x8, false},           {"TACOPS_M_STRATEGIC", false, 0x40, false},
    {"TACOPS_M_TACTICAL", false, 0x10, false},     {"TACOPS_M_CRAFT", false, 0x20, false},
    {"TACOPS_M_MISC", false, 0x1, false},          {"TACOPS_M_CC", false, 0x10000, false},
    {"TACOPS_M_FC", false, 0x20000, false},        {"TACOPS_M_SC", false, 0x40000, false},
    {"TACOPS_M_OC", false, 0x80000, false},        {"TACOPS_M_PROBE", false, 0x100000, false},
    {"TACOPS_M_DRONE", false, 0x200000, false},    {"TACOPS_M_CREW", false, 0x400000, false},
    {"TACOPS_M_HIDE_TTD", true, 0x1, true},        {"TACOPS_M_HIDE_OBJ", true, 0x2, true},
    {"TACOPS_M_GRIDLINES", true, 0x8, false},      {"TACOPS_M_WAYPOINT", true, 0x10, false},
    {"TACOPS_M_RADAR_SCAN", true, 0x20, false},    {"TACOPS_M_TARGET_CAM", true, 0x40, false},
    {"TACOPS_M_PLANET_MAP", true, 0x4, false},     {"TACOPS_M_OPAQUE_TTD", true, 0x80, false},
    {"TACOPS_M_HIDE_WP_ALT", true, 0x100, false},  {"TACOPS_M_HIDE_WP_RANGE", true, 0x200, false},
};
// A separator follows these lines (1-based).
bool group_ends(int line) { return line == 3 || line == 5 || line == 13 || line == 20 || line == 27 || line == 30; }

// Returns a reference, so that the same lookup serves both reading the mark and flipping the bit.
int32_t& filter_word(const filter_line& l) { return l.display ? tacops_display_flags : tacops_radar_filter; }

}  // namespace

void craft_set_trs_mode(player_ship* c, int mode) {
    if (!c || c->trs_page == mode) return;
    c->trs_page = static_cast<uint8_t>(mode);
    // A count of -1 also makes radar_contact_at_mouse find nothing until the list is rebuilt, so
    // no stale contact can be picked in between.
    radar_contact_count = -1;
}

menu_panel* menu_craft_status_pick(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = "Craft|-";
        bay_lines(text);
        return menu_build(menu_craft_status_pick, &result_slot, text.c_str());
    }
    const int slot = bay_slot_at(choice);
    if (slot < 0 || !craft()) return panel;
    // The page is switched along with the cursor so that the chosen bay is what the display shows.
    // The cursor is 0-based: slot 18 is stored as 17.
    craft()->vdd_page = 5;
    craft()->list_cursor[kMfdSupport] = static_cast<uint8_t>(slot - 1);
    menus_close_all();
    return nullptr;
}

menu_panel* menu_person_class_pick(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_person_class_pick, &result_slot, msgtree_lookup("MENU_CVD_PERSON_CLASS"));
    if ((choice != 1 && choice != 2) || !craft()) return panel;
    // The scroll field holds which of the two crew lists is meant, 0 after choice 1 and 1 after
    // choice 2. It is stored before the submenu opens, and the submenu then sets only the cursor.
    craft()->list_scroll[kMfdOfficers] = static_cast<uint8_t>(choice - 1);
    return menu_open_submenu(panel, choice == 1 ? menu_officer_pick : menu_pilot_pick);
}

menu_panel* menu_officer_pick(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_officer_pick, &result_slot, msgtree_lookup("MENU_OFFICER"));
    // Nine lines are accepted here but eight in menu_pilot_pick. Both write the same cursor field,
    // so its meaning depends on the list chosen in menu_person_class_pick.
    if (choice < 1 || choice > 9 || !craft()) return panel;
    craft()->list_cursor[kMfdOfficers] = static_cast<uint8_t>(choice - 1);
    menus_close_all();
    return nullptr;
}

menu_panel* menu_pilot_pick(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_pilot_pick, &result_slot, msgtree_lookup("MENU_PILOT"));
    if (choice < 1 || choice > 8 || !craft()) return panel;
    craft()->list_cursor[kMfdOfficers] = static_cast<uint8_t>(choice - 1);
    menus_close_all();
    return nullptr;
}

menu_panel* menu_tacops_filter(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = msgtree_lookup("TACOPS_M_FILTER");
        for (int i = 0; i < 30; ++i) {
            const filter_line& l = kFilterLines[i];
            text += msgtree_lookup(l.key);
            const bool bit = (filter_word(l) & l.bit) != 0;
            // A star marks an active line. An ordinary line gets it when its bit is set, an
            // inverted one when its bit is clear: with display bit 0x1 at 0, the TACOPS_M_HIDE_TTD
            // line is starred.
            if (bit != l.set_when_clear) text += '*';
            if (group_ends(i + 1)) text += "|-";
        }
        text += msgtree_lookup("TACOPS_M_DONE");
        return menu_build(menu_tacops_filter, &result_slot, text.c_str());
    }
    if (choice == 31) {
        menus_close_all();
        return nullptr;
    }
    if (choice < 1 || choice > 30) return panel;
    if (choice <= 29) radar_contact_count = -1;
    // The panel's mark and the stored bit are flipped together, because the text is not rebuilt
    // while the menu stays open. This holds for inverted lines too, since both sides change at
    // once.
    panel->toggle_check(choice);
    const filter_line& l = kFilterLines[choice - 1];
    filter_word(l) ^= l.bit;
    return panel;
}

menu_panel* menu_select_profile(menu_panel* panel, int choice) {
    // The position in this list is the value stored as the fighter's mission, so reordering the
    // keys would change what existing values mean.
    static const char* const kProfiles[10] = {"MENU_GEN_STRIKE", "MENU_GEN_INTERCEPT", "MENU_GEN_PATROL",
                                              "MENU_GEN_SAD",    "MENU_GEN_SEAD",      "MENU_GEN_ESCORT",
                                              "MENU_GEN_CAP",    "MENU_GEN_INTERCEPT2", "MENU_GEN_SAD2",
                                              "MENU_GEN_ESCORT2"};
    if (!panel) {
        std::string text = "Select Profile";
        for (const char* key : kProfiles) text += std::string("|") + msgtree_lookup(key);
        return menu_build(menu_select_profile, &result_slot, text.c_str());
    }
    if (choice < 1 || choice > 10) return panel;
    // Only slots 1 to 16 are fighter bays. Slot 0 gives bay -1 and slot 17 gives 16; both fail the
    // test below, so the menu closes with no mission stored.
    const int bay = tacops_selected_slot - 1;
    if (g_player_state && bay >= 0 && bay < 16) g_player_state->fc[bay].mission = static_cast<int16_t>(choice - 1);
    menus_close_all();
    return nullptr;
}

menu_panel* menu_tacops_select_craft(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = std::string(msgtree_lookup("MENU_SELECT_CRAFT")) + "|" + seam_tac_callsign(0);
        bay_lines(text);
        return menu_build(menu_tacops_select_craft, &result_slot, text.c_str());
    }
    if (choice < 1) return panel;
    // The first line is slot 0 and the bay lines follow it, hence the shift by one: choice 2 asks
    // for bay position 1, which is slot 1 if there is a fighter bay.
    const int slot = choice == 1 ? 0 : bay_slot_at(choice - 1);
    if (slot < 0) return panel;
    tacops_selected_slot = slot;
    menus_close_all();
    return nullptr;
}

menu_panel* menu_select_waypoint(menu_panel* panel, int choice) {
    const int slot = tacops_selected_slot;
    if (!panel) {
        // With no slot or no selected waypoint there is nothing to list, so no menu is built and
        // the caller gets null.
        if (slot < 0 || waypoint_selected(slot) < 0) return nullptr;
        std::string text = msgtree_lookup("MENU_SELECT_WP");
        char line[96];
        for (int n = 0; n < waypoint_count(slot); ++n) {
            std::snprintf(line, sizeof line, "|%d:%s", n + 1, waypoint_code_text(slot, n));
            text += line;
        }
        return menu_build(menu_select_waypoint, &result_slot, text.c_str());
    }
    if (choice < 1 || choice > waypoint_count(slot)) return panel;
    const int delta = choice - (waypoint_selected(slot) + 1);
    for (int i = 0; i < delta; ++i) waypoint_select_step(slot, true);
    for (int i = 0; i < -delta; ++i) waypoint_select_step(slot, false);
    menus_close_all();
    return nullptr;
}

menu_panel* menu_waypoint_action(menu_panel* panel, int choice) {
    const int slot = tacops_selected_slot;
    // The codes form a list ended by 0. A null list builds no menu, and in the second half it
    // counts as no lines, so every choice is refused.
    const uint8_t* codes = slot >= 0 ? waypoint_code_list(slot) : nullptr;
    if (!panel) {
        if (slot < 0 || waypoint_selected(slot) < 0 || !codes) return nullptr;
        std::string text = msgtree_lookup("MENU_SELECT_WP_ACTION");
        for (const uint8_t* c = codes; *c; ++c) text += std::string("|") + waypoint_order_text(*c);
        return menu_build(menu_waypoint_action, &result_slot, text.c_str());
    }
    // Counts the lines and finds the one holding the waypoint's present code, both 0-based from
    // the same walk. If the code is not in the list, current stays -1 and the menu closes without
    // changing the order.
    int lines = 0, current = -1;
    for (const uint8_t* c = codes; c && *c; ++c, ++lines)
        if (*c == waypoint_selected_code(slot)) current = lines;
    if (choice < 1 || choice > lines) return panel;
    if (current >= 0) {
        // current is 0-based and choice 1-based, hence the extra 1: from current 2, choice 1 gives
        // -2 and cycles back twice.
        const int delta = choice - current - 1;
        for (int i = 0; i < delta; ++i) waypoint_cycle_code(slot, true);
        for (int i = 0; i < -delta; ++i) waypoint_cycle_code(slot, false);
    }
    menus_close_all();
    return nullptr;
}

void display_pickers_register() {
    menu_register("menu_craft_status_pick", menu_craft_status_pick);
    menu_register("menu_person_class_pick", menu_person_class_pick);
    menu_register("menu_officer_pick", menu_officer_pick);
    menu_register("menu_tacops_filter", menu_tacops_filter);
    menu_register("menu_select_profile", menu_select_profile);
    menu_register("menu_tacops_select_craft", menu_tacops_select_craft);
    menu_register("menu_select_waypoint", menu_select_waypoint);
    menu_register("menu_waypoint_action", menu_waypoint_action);
}
