/*
 * Runs the debug menus that change the player's craft or its target, create objects, switch craft
 * and turn parts of the game off. Each menu function builds its panel when given none and
 * otherwise handles the choice. The path through the submenus is remembered in shared variables:
 * the mode says whose data is changed, then the class and object picks narrow down the type, and
 * race, caste or cargo follow. Creating an object goes on through these last menus, whereas
 * changing an existing one closes them after one pick.
 */
#include "menus/zones/diagnostic_menu.h"

#include <new>
#include <string>

#include "ai/ai.h"
#include "ai/cargo_tally.h"
#include "display/targeting/radar_contacts.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_text.h"
#include "menus/menu_functions.h"
#include "motion/craft_tactics.h"
#include "motion/transit/transit_sequences.h"
#include "motion/update_steps.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/fatal_error.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "behaviours/orders/orders.h"
#include "world/class_db.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"

// 0 changes the player's own craft, 1 its target, 2 creates a new object. The submenus are the
// same for all three and branch on this value.
int diag_mode = 0;
// Where a new object goes, together with the reference object it is placed beside. With either one
// null, picking an object in mode 2 creates nothing and only closes the menus.
region* diag_region = nullptr;
dynamic* diag_reference = nullptr;
class_info* diag_class = nullptr;
dynamic* diag_created = nullptr;

namespace {

int32_t result_slot = 0;
bool switches[kDiagSwitchCount] = {};
constexpr int kListMax = 100;
// A choice arrives as a line number, so these arrays remember which class each line stood for.
// They are refilled whenever their menu is built.
class_info* class_lines[kListMax] = {};
int class_line_count = 0;
class_info* object_lines[kListMax] = {};
int object_line_count = 0;

// The position of a line is also its index in the switches and, plus 7, its choice number in the
// main menu, so the order must match the diag_switch values.
constexpr const char* kSwitchLines[kDiagSwitchCount] = {
    "|Disable Collision Detect ~", "|Disable Object Tracking ~", "|Disable Missile Tracking ~",
    "|Disable Gun Tracking ~",     "|Disable Turret Tracking ~", "|Disable Beam Rendering ~",
    "|Disable Laser Rendering ~",  "|Disable Planet Rendering ~", "|Disable Dynamic Rendering ~",
    "|Disable Shield Anims ~",     "|Disable Font Display ~",    "|Disable Icon Display ~"};

// The readers of the switches keep their own flags.
void publish_switches() {
    // Must run after each change to the switches, or these copies go stale. Switches not copied
    // here are read through diag_switch_on.
    disable_collision_detect = switches[kDiagCollision];
    diag_disable_object_tracking = switches[kDiagObjectTracking];
    diag_disable_missile_tracking = switches[kDiagMissileTracking];
    diag_disable_gun_tracking = switches[kDiagGunTracking];
    diag_disable_turret_tracking = switches[kDiagTurretTracking];
    diag_disable_font_display = switches[kDiagFonts];
    diag_disable_icon_display = switches[kDiagIcons];
}

menu_panel* close_all() {
    menus_close_all();
    return nullptr;
}

// Refused: nothing opens, and a choice only closes the menus.
menu_panel* refuse(menu_panel* panel) { return panel ? close_all() : nullptr; }

// Rebuilds nothing itself; it sets a count that no real contact list can have.
void rebuild_contacts() { radar_contact_count = -1; }

dynamic* craft() { return player_craft; }

// The player craft's current target when it is a full object.
dynamic* full_target() {
    dynamic* t = craft() ? craft()->target.get() : nullptr;
    // Both flags are required, so a planet or navigation entry gives null and is not rebuilt as
    // another class.
    return t && (t->flags & kDynFull) && (t->flags & kDynHeadSet) ? t : nullptr;
}

// Turns the object into another class in place, so pointers to it keep their address. Its link is
// saved first and put back last, since setting the object up anew may overwrite it and cut off the
// rest of the region's list.
void reinit(dynamic* d, int16_t concrete, dynamic* template_object, bool gear) {
    object_head* link = d->next;  // keeps its place in the region's list
    d->free_members(false);
    d->init(d->region, concrete, template_object, 1, 1);
    if (gear) d->fp_attach_gear(false, 0, 0);
    d->next = link;
}

// Takes null, so callers can pass a missing target or an object that was not created.
void set_race(dynamic* d, int race) {
    if (d) d->race = static_cast<uint8_t>(race);
}

}  // namespace

// An id out of range reads as off instead of indexing outside the array.
bool diag_switch_on(diag_switch which) { return which >= 0 && which < kDiagSwitchCount && switches[which]; }

// Asked again by every menu here on both building and choosing, so a panel that is already open
// stops working once the debug flags go off or the game becomes a multiplayer client.
bool diag_allowed() { return (debug_log || debug_keys) && !mp_client; }

menu_panel* menu_diagnostic(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel) {
        // Forgets the last created object, so that race, caste or cargo picks cannot reach it by
        // way of a new session of this menu.
        diag_created = nullptr;
        diag_class = nullptr;
        std::string text =
            "Diagnostic Menu|-|Modify Self @|Modify Target @|Create @|-|Switch To @|-|Kill Alter Ego|Destroy Alter Ego "
            "Asset";
        for (int i = 0; i < kDiagSwitchCount; ++i) {
            text += kSwitchLines[i];
            if (switches[i]) text += '*';
        }
        text += "|-|Check Menu Colours";
        return menu_build(menu_diagnostic, &result_slot, text.c_str());
    }
    // Separators take no number: the first six commands are 1 to 6, the switches 7 to 18 and the
    // colour check 19.
    switch (choice) {
        case 1:
        case 2:
            diag_mode = choice - 1;
            return menu_open_submenu(panel, menu_diag_modify);
        case 3:
            diag_mode = 2;
            return menu_open_submenu(panel, menu_diag_select_class);
        case 4: return menu_open_submenu(panel, menu_diag_switch_to);
        case 5:
            if (g_player_state)
                if (PERSON_CLASS* me = g_player_state->crew_member(0)) me->kill();
            return close_all();
        case 6:
            if (craft()) craft()->destroy(nullptr, 0, "Menu Cheat");
            return close_all();
        case 19: return menu_open_submenu(panel, menu_diag_check_colours);
        default:
            if (choice >= 7 && choice <= 18) {
                // Choice 7 flips switch 0 and choice 18 flips switch 11. A line added to or taken
                // from the menu moves these bounds and the number of the colour check.
                switches[choice - 7] = !switches[choice - 7];
                publish_switches();
                return close_all();
            }
            return panel;
    }
}

menu_panel* menu_diag_modify(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel) return menu_build(menu_diag_modify, &result_slot, "Modify|-|Race @|Caste @|Class @");
    if (choice == 1) return menu_open_submenu(panel, menu_diag_set_race);
    if (choice == 2) return menu_open_submenu(panel, menu_diag_set_caste);
    if (choice == 3) return menu_open_submenu(panel, menu_diag_select_class);
    return panel;
}

menu_panel* menu_diag_select_class(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel) {
        std::string text = "Select Class|-";
        class_line_count = 0;
        // Stops at the size of the line array; classes beyond the first 100 matches are not
        // offered.
        for (int i = 0; i < class_count && class_line_count < kListMax; ++i) {
            class_info& c = class_table[i];
            // Keeps only classes without a concrete index, which serve as groups; the next menu
            // lists the concrete classes derived from the one picked.
            if (c.concrete_index != 0) continue;
            class_lines[class_line_count++] = &c;
            text += std::string("|") + (c.name ? c.name : "") + "@";
        }
        return menu_build(menu_diag_select_class, &result_slot, text.c_str());
    }
    if (choice < 1 || choice > class_line_count) return panel;
    diag_class = class_lines[choice - 1];
    return menu_open_submenu(panel, menu_diag_select_object);
}

menu_panel* menu_diag_select_object(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel) {
        std::string text = "Select Object|-";
        object_line_count = 0;
        for (int i = 0; i < class_count && object_line_count < kListMax; ++i) {
            class_info& c = class_table[i];
            // Without a picked class nothing matches, and the menu shows only its title.
            if (c.concrete_index == 0 || !diag_class || !c.derives_from(diag_class)) continue;
            object_lines[object_line_count++] = &c;
            text += std::string("|") + (c.name ? c.name : "") + "@";
        }
        return menu_build(menu_diag_select_object, &result_slot, text.c_str());
    }
    if (choice < 1 || choice > object_line_count) return panel;
    const int16_t concrete = object_lines[choice - 1]->concrete_index;
    // The index is checked against the table before use, as it comes from the class record.
    const bool person = concrete >= 0 && concrete < objdefs_count && objdefs[concrete].is_person();
    // The craft's present home is handed on, so it survives the change of class. Gear is attached
    // here in every case, but to a changed target only if it is a person.
    if (diag_mode == 0 && craft()) {
        reinit(craft(), concrete, craft()->home(), true);
    } else if (diag_mode == 1) {
        if (dynamic* t = full_target()) reinit(t, concrete, t->home(), person);
    } else if (diag_mode == 2 && diag_region && diag_reference) {
        auto* d = new (std::nothrow) dynamic;
        if (!d) fatal_out_of_memory(".\\interface_menus.cpp", __LINE__);
        diag_created = d;
        d->init(diag_region, concrete, nullptr, 0, 1);
        if (person) {
            d->fp_attach_gear(false, 0, 0);
            d->select_best_weapon();
        }
        // Uses the new object's radius, so init must come first. For radii of 50 and 20 the offset
        // is 70, the centre distance at which two such spheres touch without overlapping.
        dyn_place_relative(diag_reference, d, vec3d{diag_reference->radius + d->radius, 0, 0},
                           vec3d{1048576.0, 0, 0});
        // Either flag is enough to take over the reference's velocity; otherwise the object starts
        // at rest.
        const bool moving = diag_reference->flags & (kDynProjectile | kDynFull);
        d->velocity = moving ? diag_reference->velocity : vec3d{};
        dynamic_halt(d);
        // Joins the region's list only after its position and velocity are set.
        region_add_dynamic(diag_region, d, diag_reference);
        rebuild_contacts();
        // An object created beside the player's own craft becomes that craft's target.
        if (diag_reference == craft()) refer(craft(), craft()->target, d);
        // Category 4 goes on to the cargo menu, everything else to race and then caste. The menus
        // stay open, and those picks act on diag_created.
        const bool cargo = concrete >= 0 && concrete < objdefs_count && objdefs[concrete].category == 4;
        return menu_open_submenu(panel, cargo ? menu_diag_set_cargo : menu_diag_set_race);
    }
    rebuild_contacts();
    return close_all();
}

menu_panel* menu_diag_set_cargo(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel) return menu_build(menu_diag_set_cargo, &result_slot, "Set Cargo|-|Radine|Plutonium|Iridium");
    // Indexes into the cargo tally, in the order of the menu lines.
    static const int kItems[3] = {71, 67, 58};
    if (choice < 1 || choice > 3) return panel;
    if (diag_created) {
        dyn_clear_cargo_tally();
        dyn_clear_cargo_tally();
        // The tally is one shared work area: it is emptied, filled from this object, changed and
        // stored back. Leftover counts from another object would otherwise end up in this one.
        add_cargo_to_tally(diag_created);
        // Replaces the count for the picked item instead of adding to it: choice 2 sets entry 67
        // to 450.
        cargo_tally[kItems[choice - 1]] = 450;
        store_cargo_tally(diag_created);
        bump_cargo_revision(diag_created);
    }
    rebuild_contacts();
    return close_all();
}

menu_panel* menu_diag_set_race(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel)
        return menu_build(menu_diag_set_race, &result_slot,
                          "Set Race|-|Mixed|Terran|Empirian|Vesperon|Credian|Kandorian|Mandorian|Zelon|Valkerie|"
                          "Falkerie|Gammulan|Syrion|Droidan|Galaxian|Unexplored");
    if (choice < 1 || choice > 15) return panel;
    // Race codes follow the menu order from 0, so Terran, choice 2, is race 1. Reordering the text
    // would change what is assigned.
    const int race = choice - 1;
    if (diag_mode == 0) {
        // The player's race is held in two places; both are written before the side is worked out
        // again.
        player_race = static_cast<uint8_t>(race);
        if (g_player_state) g_player_state->race = static_cast<int16_t>(race);
        apply_player_side();
    } else if (diag_mode == 1) {
        // Takes the target as it is, without the full-object test that a change of class makes.
        set_race(craft() ? craft()->target.get() : nullptr, race);
    } else if (diag_mode == 2) {
        set_race(diag_created, race);
        rebuild_contacts();
        // Only creation goes on to the caste; the other modes finish here.
        return menu_open_submenu(panel, menu_diag_set_caste);
    }
    rebuild_contacts();
    return close_all();
}

menu_panel* menu_diag_set_caste(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel)
        return menu_build(menu_diag_set_caste, &result_slot,
                          "Set Caste|-|Military|Explorer|Colonist|Scientist|Earthcom|Police|Raider|Insurgent|Assassin|"
                          "Diplomat|Mercenary|Paramedic|Hacker|Trader|Criminal|Commercial|Journalist|Worker|Tourist|"
                          "Hazard");
    if (choice < 1 || choice > 20) return panel;
    // As with races, the code is the line number less one: Military is 0 and Hazard is 19.
    const auto caste = static_cast<uint8_t>(choice - 1);
    if (diag_mode == 0) {
        player_caste = caste;
        if (g_player_state) g_player_state->caste = caste;
        apply_player_side();
    } else if (diag_mode == 1) {
        if (craft() && craft()->target) craft()->target->caste = caste;
    } else if (diag_mode == 2 && diag_created) {
        diag_created->caste = caste;
    }
    rebuild_contacts();
    return close_all();
}

menu_panel* menu_diag_switch_to(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel) {
        std::string text = "Switch To|-|CC";
        for (const char* kind : {"FC", "SC", "OV"})
            for (int i = 1; i <= 16; ++i) text += "|" + std::string(kind) + std::to_string(i);
        text += "|FP";
        return menu_build(menu_diag_switch_to, &result_slot, text.c_str());
    }
    if (choice < 1) return panel;
    // The list has CC as choice 1, then sixteen each of FC, SC and OV, so SC1 is choice 18 and
    // slot 17. FP, choice 50, has its own slot constant instead of following that rule.
    const int slot = choice == 50 ? kSlotOnFoot : choice - 1;
    // A slot whose flight state is not 1 is left alone, and the menus just close.
    if (slot < kPlayerShipCount && player_ships[slot].flight_state == 1) {
        // Kept before player_craft changes, because the view update needs the craft being left
        // while the new one is already current.
        player_ship* previous = player_craft;
        player_craft = &player_ships[slot];
        transit_set_view_slot(previous, views().view_slot);
    }
    return close_all();
}

menu_panel* menu_diag_check_colours(menu_panel* panel, int choice) {
    if (!diag_allowed()) return refuse(panel);
    if (!panel) {
        struct sample {
            const char* word;
            int colour;
        };
        static const sample kSamples[] = {{"Friendly", 10}, {"Independent", 101}, {"Enemy", 79},
                                          {"Disabled", 7},  {"Threat", 15},       {"Tractor", 11},
                                          {"Fatal", 14},    {"Undefined/Neutral", 9}, {"SOS", 8},
                                          {"Planet", 99},   {"Moon", 40},         {"Jumpgate", 111},
                                          {"Fluxfield", 92}, {"Wormhole", 127},   {"Blackhole/Debris Field/Hazard", 74}};
        std::string text = "Check Menu Colours|-";
        for (const sample& s : kSamples) {
            // The literal is split because c is a hexadecimal digit: written together, the escape
            // would take it in as part of the number.
            text += "|\x1b" "c";
            text += static_cast<char>(s.colour);
            text += s.word;
            if (std::string(s.word) == "SOS") text += "|-";
        }
        return menu_build(menu_diag_check_colours, &result_slot, text.c_str());
    }
    if (choice < 1) return panel;
    return close_all();
}

// The other menus here are opened from these two by function pointer and need no name. Opened by
// its name, the class picker works with whatever mode, region and reference are current.
void diagnostic_menu_register() {
    menu_register("menu_diagnostic", menu_diagnostic);
    menu_register("menu_diag_select_class", menu_diag_select_class);
}

void diagnostic_reset() {
    for (bool& s : switches) s = false;
    // Needed after the loop, so that the copies held by the readers go off as well.
    publish_switches();
    diag_mode = 0;
    diag_region = nullptr;
    diag_reference = nullptr;
    diag_class = nullptr;
    diag_created = nullptr;
}
