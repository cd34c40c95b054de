// The player craft's systems (shields, cloak, reactor, engine, IOD, PTA),
// what the lower displays show, the ship computers and the choices that end
// the game, the comms settings and the documentation.
#include "display/cockpit/galaxy_map.h"
#include "display/pages/nav_route.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_selection.h"
#include "menus/docs_viewer.h"
#include "display/hud/hud_conventions.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "shell/input/key_queue.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

// Holds either 0 or 25000; the first row of menu_comms switches between the two.
int32_t comms_overlay = 0;

namespace {

constexpr int kCareerCommander = 0;
constexpr int kModeInstantAction = 2;
constexpr int kShieldSystemKind = 8;

menu_codes systems_codes;

// False when the player state or the craft is missing, so menu_systems then leaves the commander's
// rows out.
bool carrier_commander() {
    return g_player_state && g_player_state->career == kCareerCommander && player_craft && player_craft->is_carrier;
}

// The menu does not perform the action itself: it puts the key code in the queue, as if the key
// had been pressed, and whatever handles that key does the work.
menu_panel* push_and_close(int key) {
    key_push(key);
    return menu_close_all_chain();
}

// A level menu: the choice within 1..n acts and closes; others keep it.
template <typename Act>
menu_panel* level_choice(menu_panel* panel, int choice, int n, Act act) {
    // Testing player_craft here is what allows the act functions passed in to dereference it
    // without a test of their own.
    if (choice < 1 || choice > n || !player_craft) return panel;
    act(choice);
    return menu_close_all_chain();
}

bool cloak_locked = false;  // the cloak menu was built in hyperspace

bool in_hyperspace() { return player_craft && player_craft->region && player_craft->region->index == nulspace_index; }

void post_line(int speaker, const char* key, const char* voice) {
    // The list of voice files ends with a null pointer.
    const char* voices[2] = {voice, nullptr};
    crew_message_post(speaker, menu_text(key), voices, 500, 15, 4);
}

// One row of the radar options: its label, to which a * is added when the option is on, and the
// bits of view_mode_bits that the row toggles.
struct radar_item {
    const char* text;
    uint32_t bits;
};
// The order of the entries fixes the row numbers: menu_radar_options turns choice n into entry n -
// 1 of this table or the next.
constexpr radar_item kSulItems[] = {
    {"COMMAND CRAFT ~", 0x10000}, {"FIGHTERS      ~", 0x20000}, {"SHUTTLES      ~", 0x40000},
    {"OTHER CRAFTS  ~", 0x80000}, {"PROBES        ~", 0x100000}, {"PERSONNEL     ~", 0x400000},
    {"MINING DRONES ~", 0x200000},
};
constexpr radar_item kRadarItems[] = {
    {"CRAFT         ~", 0x20},   {"RADAR         ~", 0x100},  {"TACTICAL      ~", 0x10},
    {"STRATEGIC     ~", 0x40},   {"FRIENDLY      ~", 0x4000}, {"ENEMY         ~", 0x2000},
    {"MISSILES/MINES~", 0x200},  {"NAVIGATION    ~", 0x88},   {"MISC          ~", 0x1},
    {"PERSONNEL     ~", 0x4},
};
// The bits of all the kSulItems entries joined, from 0x10000 to 0x400000. An entry added there
// needs its bit here as well, or ALL and NONE would pass it by, and the fixed choice numbers 7, 8
// and 9 in menu_radar_options would have to move.
constexpr uint32_t kSulAll = 0x7f0000;

}  // namespace

menu_panel* menu_systems(menu_panel* panel, int choice) {
    // Cleared on the build call and on the choice call alike. menu_sc adds its Zoom Back and
    // priority rows when this flag is set.
    menu_from_list = false;
    if (!panel) {
        menu_order_launch_class = 0;
        std::string text = menu_text("MENU_SYSTEMS");
        menu_codes& c = systems_codes;
        c.clear();
        c.add(text, "TACOPS", 1);
        // These four rows are for a commander aboard the carrier. Codes are recorded with the
        // rows, so leaving them out does not disturb the meaning of those that follow.
        if (carrier_commander()) {
            c.add(text, "PERSCAN", 2);
            c.add(text, "LOGISTIX", 3);
            c.add(text, "TACTICAL", 4);
            c.add(text, "NAVITRON", 5);
        }
        c.add(text, "MISCON", 7);
        c.add(text, "COMMLINK", 8);
        text += "|-";
        c.add(text, "NID", 13);
        c.add(text, "TRS", 14);
        c.add(text, menu_text("MENU_QUIT_SAVE_RESUME"), 10);
        // The restore row is withheld in instant action. It is offered when there is no player
        // state, since the first test then succeeds and the mode is not read.
        if (!g_player_state || g_player_state->mode != kModeInstantAction)
            c.add(text, menu_text("MENU_QUIT_SAVE_RESTORE"), 11);
        return menu_build(menu_systems, nullptr, text.c_str());
    }
    switch (systems_codes.code_at(choice)) {
        // This row and TACTICAL push the same key, 220; the difference is that TACOPS sets the
        // click latch first.
        case 1: tacops_click_latch = true; return push_and_close(220);
        case 2: return push_and_close(225);
        case 3: return push_and_close(238);
        case 4: return push_and_close(220);
        case 5: return push_and_close(249);
        case 7: return push_and_close(250);
        case 8: return push_and_close(246);
        case 13: return menu_open_submenu(panel, menu_pick_nid);
        case 14: return menu_open_submenu(panel, menu_pick_trs);
        // Sets the session result, 4 for a multiplayer client and 3 otherwise, and closes the
        // menus; nothing is ended at this point.
        case 10: session_result = mp_client ? 4 : 3; return menu_close_all_chain();
        case 11: set_game_state(25, "", kScreenInFlight); return menu_close_all_chain();
        default: return panel;
    }
}

menu_panel* menu_pick_nid(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_pick_nid, nullptr, menu_text("MENU_PICK_NID"));
    return level_choice(panel, choice, 3, [](int c) {
        // Rows 1 to 3 become pages 0 to 2. Switching the NID on turns the TRS off, and
        // menu_pick_trs does the reverse, so a choice in either menu leaves one of the two
        // showing.
        player_craft->nid_page = uint8_t(c - 1);
        player_craft->nid_on = 1;
        player_craft->trs_on = 0;
    });
}

menu_panel* menu_pick_trs(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_pick_trs, nullptr, menu_text("MENU_PICK_TRS"));
    // The rows are not in page order: row 1 selects page 2 and row 2 page 0. Row 4 selects page 3,
    // the page for which menu_radar_options shows its other list of items.
    static constexpr uint8_t kModes[4] = {2, 0, 1, 3};
    return level_choice(panel, choice, 4, [](int c) {
        player_craft->trs_page = kModes[c - 1];
        player_craft->trs_on = 1;
        player_craft->nid_on = 0;
    });
}

menu_panel* menu_mission(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_mission, nullptr, menu_text("MENU_MISSION"));
    if (choice == 1 && player_craft) {
        player_craft->vdd_on = 1;
        player_craft->vdd_page = 6;
        return menu_close_all_chain();
    }
    if (choice == 2) return push_and_close(646);
    return panel;
}

menu_panel* menu_iod_set(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_text("MENU_IOD_SET");
        // The mark is appended to the end of the menu text, so on a carrier the text must end with
        // the label of the row it belongs to. The * shows that turret_auto_fire is on.
        if (player_craft && player_craft->is_carrier) text += player_craft->turret_auto_fire ? "~*" : "~";
        return menu_build(menu_iod_set, nullptr, text.c_str());
    }
    // Rows 1 to 11 become power levels 0 to 10.
    return level_choice(panel, choice, 11, [](int c) { player_craft->weapon_power = uint8_t(c - 1); });
}

menu_panel* menu_pta_set(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_pta_set, nullptr, menu_text("MENU_PTA_SET"));
    return level_choice(panel, choice, 11, [](int c) {
        player_ship& p = *player_craft;
        // Must be worked out before pta_setting is overwritten. Going from 0 to 4 switches the PTA
        // on and posts the spoken line; going from 4 to 6 just changes the level, and choosing row
        // 1 sets 0 and switches it off without a message.
        const bool was_off = p.pta_setting == 0 || !p.pta_on;
        p.pta_setting = uint8_t(c - 1);
        if (p.pta_setting == 0) {
            p.pta_on = 0;
        } else if (was_off) {
            p.pta_on = 1;
            seam_craft_switch(&p, kSwitchAnnounceOnce);
            post_line(8, "KVV87PTO", "KVV87PTO.WAV");
        }
    });
}

menu_panel* menu_shield_set(menu_panel* panel, int choice) {
    if (!panel) {
        // Only a carrier is checked for shield power. Other craft get the normal menu text, as
        // does a carrier without a player state.
        const bool no_power = player_craft && player_craft->is_carrier && g_player_state &&
                              g_player_state->system_level(kShieldSystemKind) == 0;
        return menu_build(menu_shield_set, nullptr, menu_text(no_power ? "MENU_NO_SHIELD_PWR" : "MENU_SHIELD_SET"));
    }
    // Charge rates for rows 1 to 5, so row 3 asks for 50.
    static constexpr int kRates[5] = {0, 25, 50, 75, 100};
    return level_choice(panel, choice, 5, [](int c) { seam_player_charge_rate(0, kRates[c - 1]); });
}

menu_panel* menu_cloak_set(menu_panel* panel, int choice) {
    if (!panel) {
        // The state is remembered when the menu is built, so that a choice is read against the
        // text on the screen even if the craft enters or leaves hyperspace while the menu is open.
        // In the locked menu, row 1 just closes.
        cloak_locked = in_hyperspace();
        return menu_build(menu_cloak_set, nullptr, menu_text(cloak_locked ? "MENU_CLOAK_LOCKED" : "MENU_CLOAK_SET"));
    }
    if (cloak_locked) return choice == 1 ? menu_close_all_chain() : panel;
    return level_choice(panel, choice, 2, [](int c) {
        seam_craft_switch(player_craft, c == 1 ? kSwitchCloakOn : kSwitchCloakOff);
    });
}

menu_panel* menu_reactor_set(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_reactor_set, nullptr, menu_text("MENU_REACTOR_SET"));
    return level_choice(panel, choice, 2, [](int c) {
        seam_craft_switch(player_craft, c == 1 ? kSwitchReactorStart : kSwitchReactorStop);
    });
}

menu_panel* menu_engine_set(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_engine_set, nullptr, menu_text("MENU_ENGINE_SET"));
    return level_choice(panel, choice, 2, [](int c) {
        seam_craft_switch(player_craft, c == 1 ? kSwitchEngineStart : kSwitchEngineStop);
    });
}

menu_panel* menu_comms(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_comms, nullptr, menu_text("MENU_COMMS"));
    switch (choice) {
        // The overlay value acts as a toggle: any nonzero value goes to 0, and 0 goes to 25000.
        case 1: comms_overlay = comms_overlay ? 0 : 25000; return menu_close_all_chain();
        case 2: set_game_state(17, "", kScreenInFlight); return menu_close_all_chain();
        case 3: return menu_open_submenu(panel, menu_commlink);
        case 4: return menu_open_submenu(panel, menu_docs);
        default: return panel;
    }
}

menu_panel* menu_commlink(menu_panel* panel, int choice) {
    if (!panel) {
        menu_panel* p = menu_build(menu_commlink, nullptr, menu_text("MENU_COMMLINK"));
        // Finds the number of the last choosable row in the fixed text, so that the message rows
        // continue from it. If that number is 3, the first message gets 4.
        int number = 0;
        for (int i = 0; i < p->count; ++i)
            if (p->items[i].choosable()) number = p->items[i].number;
        // Up to 15 recent messages are added. A missing one is skipped without using up a number,
        // so the numbering has no gaps.
        for (int i = 0; i < 15; ++i)
            if (const char* line = recent_message(i)) p->add_item(menu_item_choice, line, ++number, true);
        // The panel has grown since menu_build made it, so it is laid out again and then centred.
        // The order matters, as centring depends on the final size.
        p->layout(menu_next_x, menu_next_y, menu_screen_height() - 1);
        p->center(false, true);
        return p;
    }
    switch (choice) {
        case 1: return menu_open_submenu(panel, menu_com_delay);
        case 2: return menu_open_submenu(panel, menu_com_lines);
        case 3: return menu_open_submenu(panel, menu_com_icons);
        // The message rows are there to be read; choosing one closes the menus.
        default: return choice > 0 ? menu_close_all_chain() : panel;
    }
}

menu_panel* menu_com_delay(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_com_delay, nullptr, menu_text("MENU_COM_DELAY"));
    if (choice < 1 || choice > 10) return panel;
    // Rows 1 to 10 become delay factors 0 to 9.
    comms_delay_factor_set(choice - 1);
    return menu_close_all_chain();
}

menu_panel* menu_com_lines(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_com_lines, nullptr, menu_text("MENU_COM_LINES"));
    if (choice < 1 || choice > 7) return panel;
    // The smallest setting is two rows of text: row 1 gives 2 and row 7 gives 8.
    comms_text_rows = choice + 1;
    return menu_close_all_chain();
}

menu_panel* menu_com_icons(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_com_icons, nullptr, menu_text("MENU_COM_ICONS"));
    if (choice < 1 || choice > 8) return panel;
    comms_portrait_count = choice;
    return menu_close_all_chain();
}

menu_panel* menu_docs(menu_panel* panel, int choice) {
    if (!panel) {
        menu_panel* p = menu_build(menu_docs, nullptr, menu_text("MENU_DOCS"));
        p->layout(menu_next_x, menu_next_y, menu_screen_height() - 1);
        p->center(false, true);
        return p;
    }
    // The menus are closed before a viewer or the galaxy map opens, and for choices that match
    // nothing as well. The function therefore returns null and not the panel it was given.
    menus_close_all();
    switch (choice) {
        case 1: docs_viewer_open(kDocsManual); break;
        case 2: docs_viewer_open(kDocsKeys); break;
        case 3: docs_viewer_open(kDocsTutorial); break;
        case 4: galaxy_map_open(); break;
        default: break;
    }
    return nullptr;
}

menu_panel* menu_nid_map(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text =
            "NID MAP|-|Select Target@|-|Zoom Factor|1|2|4|8|16|32|64|128|256|512|1024|2048|4096|8192|16384|32768|65536";
        if (nav_route) text += menu_text("MENU_CLEAR_NAV_ROUTE");
        return menu_build(menu_nid_map, nullptr, text.c_str());
    }
    if (choice == 1) {
        menu_order_code = kMenuOrderSelectTarget;
        menu_list_region = hud_view_region();
        return menu_open_submenu(panel, menu_nav_targets);
    }
    // Row 2 is the Zoom Factor heading and does nothing.
    if (choice == 2 || choice <= 0) return panel;
    if (choice >= 3 && choice <= 19) {
        // The seventeen factors occupy rows 3 to 19. A factor of 1 sets radar_zoom to 26 and 65536
        // sets it to 10, so each doubling lowers the value by one.
        if (player_craft) player_craft->radar_zoom = 29 - choice;
        return menu_close_all_chain();
    }
    // Rows past 19 come from the clear-route text, which is appended only while a route exists.
    hud_route_reset();
    return menu_close_all_chain();
}

menu_panel* menu_nav_route(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_text("MENU_SET_NAV_ROUTE");
        if (nav_route) text += menu_text("MENU_CLEAR_NAV_ROUTE");
        return menu_build(menu_nav_route, nullptr, text.c_str());
    }
    if (choice == 1) {
        set_game_state(8, menu_region_name(menu_player_region()), kScreenInFlight);
        seam_view_slot_set(32);
        post_line(4, "KVV82ONO", "KVV82ONO.WAV");
        return menu_close_all_chain();
    }
    if (choice == 2) {
        hud_route_reset();
        return menu_close_all_chain();
    }
    return panel;
}

menu_panel* menu_radar_options(menu_panel* panel, int choice) {
    // Worked out on both calls, because the page decides which table the row numbers refer to: row
    // 1 is COMMAND CRAFT on page 3 and CRAFT on the others.
    const bool sul = player_craft && player_craft->trs_page == 3;
    if (!panel) {
        const uint32_t filter = player_craft ? uint32_t(player_craft->view_mode_bits) : 0;
        std::string text = "RADAR OPTIONS|-";
        if (sul) {
            for (const radar_item& i : kSulItems) text += menu_format("|%s%s", i.text, filter & i.bits ? "*" : "");
            text += "|ALL|NONE";
        } else {
            for (const radar_item& i : kRadarItems) {
                // NAVIGATION toggles two bits; its mark follows the first.
                const uint32_t shown = i.bits == 0x88 ? 0x8 : i.bits;
                text += menu_format("|%s%s", i.text, filter & shown ? "*" : "");
            }
        }
        return menu_build(menu_radar_options, nullptr, text.c_str());
    }
    if (!player_craft || choice < 1) return panel;
    uint32_t filter = uint32_t(player_craft->view_mode_bits);
    if (sul) {
        // Rows 1 to 7 flip one item, 8 sets all of them and 9 clears them. ALL and NONE touch only
        // the bits of this list, so the settings of the other radar list survive in the same
        // field.
        if (choice <= 7) filter ^= kSulItems[choice - 1].bits;
        else if (choice == 8) filter |= kSulAll;
        else if (choice == 9) filter &= ~kSulAll;
    } else if (choice <= 10) {
        filter ^= kRadarItems[choice - 1].bits;
    }
    player_craft->view_mode_bits = int32_t(filter);
    // The new filter is stored first, and the count is then set to -1, which no real count can be,
    // before the targeting call runs.
    radar_contact_count = -1;
    radar_cycle_target(0);
    return menu_close_all_chain();
}
