// Who is aboard a shuttle or ATV: tick lists of the crew, transfers between
// the shuttle, the ATV it carries and the craft's away team, and the away
// team's deployment as a named team.
#include "menus/ingame/away_team.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_state.h"
#include "motion/transit/transit_launch.h"
#include "player/person.h"
#include "player/player_state.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// Slots and rooms run in blocks of 16 by craft number n, from 0: shuttle n has slot 17 + n and
// room 75 + n, ATV n has slot 33 + n and room 91 + n. Shuttle 2, shown as SC-3, is slot 19 and
// room 77.
constexpr int kShuttleFirstSlot = 17;
constexpr int kVehicleFirstSlot = 33;
constexpr int kShuttleRoom0 = 75;
constexpr int kVehicleRoom0 = 91;
constexpr int kNobody = 255;
constexpr uint8_t kNoAtv = 99;

// The craft of the station: the shuttle (kind 2) or the ATV (kind 3).
player_ship& station_craft() {
    // A kind other than 3 falls back to the shuttles, and the mask keeps the index inside the
    // block of 16 slots.
    const int first = menu_station_kind == 3 ? kVehicleFirstSlot : kShuttleFirstSlot;
    return player_ships[first + (menu_craft_index & 15)];
}

// Crew can't be moved from the carrier or in the tactical view. Having no player_craft does not by
// itself forbid it.
bool editable() {
    return !(player_craft && player_craft->is_carrier) && !menu_tactical_view();
}

// False without a player state or a record for the person, so crew_list leaves such a person out.
bool inside(int person, int room) {
    const PERSON_CLASS* p = g_player_state ? g_player_state->crew_member(person) : nullptr;
    return p && p->current_compartment() == room;
}

uint8_t shuttle_atv(int shuttle) { return g_player_state ? g_player_state->sc[shuttle & 15].atv : kNoAtv; }

// The persons behind the rows of the crew list shown last.
int crew_rows[64];
int crew_row_count = 0;
// Remembered from the build, because it decides whether the panel has a transfer row and how
// crew_list_choice reads a choice.
bool crew_list_editable = false;

// Needs a player state; crew_list checks for one before calling.
std::string person_row(int person, bool tick) {
    return menu_format("%s%c", g_player_state->crew_title(person), tick ? '~' : ' ');
}

// Handles picks for both the shuttle and the ATV list, reading the rows left by the last crew_list
// call. In a read-only list a pick just closes the menus.
menu_panel* crew_list_choice(menu_panel* panel, int choice) {
    if (!crew_list_editable) return choice > 0 ? menu_close_all_chain() : panel;
    if (choice == 1) return menu_open_submenu(panel, menu_transfer_to);
    // Choice 1 is the transfer row, so persons start at choice 2: choice 4 is crew_rows[2].
    const int row = choice - 2;
    if (row < 0 || row >= crew_row_count) return menu_close_all_chain();
    const int person = crew_rows[row];
    menu_person_index = person;
    panel->toggle_check(choice);
    // Must flip together with the tick above: the tick is what the player sees, the array is what
    // menu_transfer_to reads.
    if (person >= 0 && person < kCrewSelectionSize) menu_crew_selection[person] ^= 1;
    return panel;
}

// A crew list: the transfer item when editable, then the persons.
menu_panel* crew_list(menu_function self, const std::string& title, int craft_slot, int room, int away_slot,
                      int (player_state::*nth)(int, int) const, int bay, int rows) {
    std::string text = title;
    crew_list_editable = editable();
    crew_row_count = 0;
    if (crew_list_editable) text += menu_format("|%s@|-", menu_text("MENU_GEN_TRANSFERTO"));
    (void)craft_slot;
    // A negative bay, passed when a shuttle carries no ATV, gives a list without persons.
    if (g_player_state && bay >= 0)
        for (int i = 0; i < rows; ++i) {
            const int person = (g_player_state->*nth)(bay, i);
            if (person == kNobody || person < 0) continue;
            // Being assigned to the craft is not enough; the person must be in its room now.
            if (!inside(person, room)) continue;
            // Away team members have their own list in menu_away_team.
            if (away_slot >= 0 && away_team_has(player_ships[away_slot], person)) continue;
            text += "|" + person_row(person, crew_list_editable);
            // Filled in step with the text, so the index equals the person's order on the panel.
            // The callers ask for 20 or 4 rows, within the 64 entries.
            crew_rows[crew_row_count++] = person;
        }
    return menu_build(self, nullptr, text.c_str());
}

menu_codes crew_codes, transfer_codes, away_codes;
// Indexed by away team place, not by row, so entries of empty places are stale and must not be
// read.
int away_rows[64];

}  // namespace

menu_panel* menu_crew(menu_panel* panel, int choice) {
    const int n = menu_craft_index & 15;
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_GEN_CREW"));
        menu_codes& c = crew_codes;
        c.clear();
        c.add(text, menu_format("%s@", menu_text("MENU_GEN_SHUTTLE")).c_str(), 1);
        if (shuttle_atv(n) != kNoAtv) c.add(text, menu_format("%s@", menu_text("MENU_GEN_ATV")).c_str(), 2);
        if (away_team_any(player_ships[kShuttleFirstSlot + n]))
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_AWAYTEAM")).c_str(), 3);
        bool crew_out = false;
        // A crew member counts as deployed when an object in the shuttle's region has a crew_index
        // from 0 to 116. A shuttle without a region gets no such row.
        if (const region* r = player_ships[kShuttleFirstSlot + n].region)
            for (dynamic* d = r->objects; d; d = d->next_dynamic())
                if (d->crew_index >= 0 && d->crew_index <= 116) crew_out = true;
        if (crew_out) c.add(text, menu_format("%s@", menu_text("MENU_GEN_DEPLOYEDTEAMS")).c_str(), 4);
        return menu_build(menu_crew, nullptr, text.c_str());
    }
    crew_menu_person_mode = false;
    // Bit 1 is the shuttle, 2 the ATV and 4 the away team; 5 leaves out a missing ATV. Each list
    // below then removes itself as a target: from the shuttle's crew, 7 becomes 6, which offers
    // the ATV and the away team.
    menu_transfer_targets = shuttle_atv(n) == kNoAtv ? 5 : 7;
    // Ticks from a list opened earlier must not join the next transfer.
    crew_selection_clear();
    // Makes station_craft return the shuttle in the menus opened below.
    menu_station_kind = 2;
    switch (crew_codes.code_at(choice)) {
        case 1: menu_transfer_targets &= ~1; return menu_open_submenu(panel, menu_sc_crew);
        case 2: menu_transfer_targets &= ~2; return menu_open_submenu(panel, menu_oc_crew);
        case 3: menu_transfer_targets &= ~4; return menu_open_submenu(panel, menu_away_team);
        case 4: return menu_open_submenu(panel, menu_deployed_teams);
        default: return menu_close_all_chain();
    }
}

menu_panel* menu_sc_crew(menu_panel* panel, int choice) {
    const int n = menu_craft_index & 15;
    if (!panel) {
        menu_order_select_slot(kShuttleFirstSlot + n);
        crew_menu_person_mode = false;
        return crew_list(menu_sc_crew, menu_format("SC-%d %s|-", n + 1, menu_text("MENU_GEN_CREW")),
                         kShuttleFirstSlot + n, kShuttleRoom0 + n, kShuttleFirstSlot + n, &player_state::nth_on_sc, n, 20);
    }
    return crew_list_choice(panel, choice);
}

// A player in an ATV sees that ATV, one in a shuttle sees the ATV it carries, and otherwise
// menu_craft_index decides. In slot 35 atv is 2, so the title reads OC-3 and the room is 93.
menu_panel* menu_oc_crew(menu_panel* panel, int choice) {
    if (!panel) {
        crew_menu_person_mode = false;
        int atv = menu_craft_index & 15;
        int away = kVehicleFirstSlot + atv;
        if (player_craft && player_craft->is_vehicle) {
            atv = (player_craft->craft_slot - kVehicleFirstSlot) & 15;
            away = player_craft->craft_slot;
        } else if (player_craft && player_craft->is_shuttle) {
            const int shuttle = (player_craft->craft_slot - kShuttleFirstSlot) & 15;
            const uint8_t carried = shuttle_atv(shuttle);
            atv = carried == kNoAtv ? -1 : carried;
            // While the ATV is carried, the away team left out of the list is the shuttle's.
            away = player_craft->craft_slot;
        }
        return crew_list(menu_oc_crew, menu_format("OC-%d %s|-", (atv < 0 ? 0 : atv) + 1, menu_text("MENU_GEN_CREW")),
                         kVehicleFirstSlot + atv, kVehicleRoom0 + atv, away, &player_state::nth_on_oc, atv, 4);
    }
    return crew_list_choice(panel, choice);
}

menu_panel* menu_transfer_to(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_GEN_TRANSFERTO"));
        menu_codes& c = transfer_codes;
        c.clear();
        if (menu_transfer_targets & 1) c.add(text, menu_text("MENU_GEN_SHUTTLE"), 1);
        if (menu_transfer_targets & 2) c.add(text, menu_text("MENU_GEN_ATV"), 2);
        if (menu_transfer_targets & 4) c.add(text, menu_text("MENU_GEN_AWAYTEAM"), 3);
        return menu_build(menu_transfer_to, nullptr, text.c_str());
    }
    crew_menu_person_mode = false;
    player_ship& craft = station_craft();
    const int code = transfer_codes.code_at(choice);
    // Shuttle slots 17 to 32 give 0 to 15. An ATV's slot gives 16 or more, which the range checks
    // below use to skip the calls that need a shuttle number.
    const int shuttle = craft.craft_slot - kShuttleFirstSlot;
    if (g_player_state)
        for (int person = 0; person < kCrewSelectionSize; ++person) {
            if (!menu_crew_selection[person]) continue;
            switch (code) {
                case 1:
                    // Leaving the away team comes with the move, or crew_list would go on hiding
                    // the person from the craft's own list.
                    away_team_clear(craft, person);
                    if (shuttle >= 0 && shuttle < 16) g_player_state->leave_oc(person, shuttle);
                    break;
                case 2:
                    away_team_clear(craft, person);
                    if (shuttle >= 0 && shuttle < 16) g_player_state->board_oc(person, shuttle);
                    break;
                case 3:
                    // The commander never joins an away team.
                    if (person != 0) away_team_add(craft, person);
                    break;
                default: break;
            }
        }
    // Done whatever the code was, so the ticks don't carry over to the next list.
    crew_selection_clear();
    return menu_close_all_chain();
}

menu_panel* menu_away_team(menu_panel* panel, int choice) {
    player_ship& craft = station_craft();
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_GEN_AWAYTEAM"));
        menu_codes& c = away_codes;
        c.clear();
        if (away_team_any(craft)) {
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_DEPLOY")).c_str(), 1);
            c.add(text, menu_format("%s@", menu_text("MENU_GEN_TRANSFERTO")).c_str(), 2);
            text += "|-";
            for (int place = 0; place < 64; ++place) {
                const int id = craft.crew_ids[place];
                if (id == kAwayTeamEmpty) continue;
                away_rows[place] = id;
                // The code is the place plus 3, after the two command codes. Since empty places
                // get no row, position and place differ: if place 0 is empty, the person in place
                // 1 is the third choice but has code 4.
                c.add(text, menu_format("%s~", g_player_state ? g_player_state->crew_title(id) : "").c_str(), place + 3);
            }
        }
        return menu_build(menu_away_team, nullptr, text.c_str());
    }
    const int code = away_codes.code_at(choice);
    if (code == 1) return menu_open_submenu(panel, menu_team_deploy);
    if (code == 2) return menu_open_submenu(panel, menu_transfer_to);
    // Codes 3 to 66 stand for places 0 to 63.
    if (code >= 3 && code < 67) {
        const int person = away_rows[code - 3];
        panel->toggle_check(choice);
        if (person >= 0 && person < kCrewSelectionSize) menu_crew_selection[person] ^= 1;
        return panel;
    }
    return menu_close_all_chain();
}

menu_panel* menu_team_deploy(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = menu_format("%s|-", menu_text("MENU_TEAM_DEPLOYNEW"));
        for (int team = 49; team <= 57; ++team) text += menu_format("|%s", team_name(team));
        return menu_build(menu_team_deploy, nullptr, text.c_str());
    }
    // Choices 1 to 9 become teams 49 to 57, in the order the rows were built: choice 5 is team 53,
    // OC-1 Team.
    if (choice >= 1 && choice <= 9) {
        // A menu_station_craft that is set takes precedence over the craft found from station kind
        // and index.
        player_ship* craft = menu_station_craft ? menu_station_craft : &station_craft();
        // Nothing happens off a planet surface.
        transit_disembark_crew(48 + choice, craft);
        crew_selection_clear();
    }
    return menu_close_all_chain();
}

const char* team_name(int team) {
    static const char* const kNames[9] = {"SC-1 Team", "SC-2 Team", "SC-3 Team", "SC-4 Team", "OC-1 Team",
                                          "OC-2 Team", "OC-3 Team", "OC-4 Team", "Transporter Team"};
    // The range must match the nine names; a number outside it gets "No Team" instead of an index
    // beyond the table.
    return team >= 49 && team <= 57 ? kNames[team - 49] : "No Team";
}
