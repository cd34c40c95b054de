/*
 * Gives the craft tactics step its further manoeuvres and its access to the player's crew. Tactics
 * know people by crew index or pilot slot; the helpers look up the person and then read or change
 * the record. A person who can't be found yields -1 from the queries defined here, and orders for
 * them are ignored.
 */
#include "builds/wiring/ships/craft_tactics_wiring.h"

#include "ai/on_foot/gear_setup.h"
#include "motion/seams.h"
#include "motion/tactics/craft_tactics_more.h"
#include "motion/tactics/tactics_seams.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/crew_identity.h"
#include "player/texts/object_labels.h"
#include "behaviours/orders/orders.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"

namespace {

constexpr int16_t kTeamDuty = 859;

// The player object is tested before the checked lookup, so callers need just one null test.
PERSON_CLASS* member(int crew_index) { return g_player_state ? crew_member_checked(crew_index) : nullptr; }

int pilot_crew_index(int pilot) {
    const PERSON_CLASS* p = g_player_state ? g_player_state->pilot_by_slot(pilot) : nullptr;
    return p ? p->get_index() : -1;
}

// Records the site and the team duty on the person. The craft assignment is kept unless the caller
// asks for it to be cleared, which sets it to 0.
void go_down(int crew_index, int away_site, bool team_craft_cleared) {
    PERSON_CLASS* p = member(crew_index);
    if (!p) return;
    p->set_away_site(static_cast<int16_t>(away_site));
    p->assign_duty(kTeamDuty);
    if (team_craft_cleared) p->set_team_craft(0);
}

void install_crew() {
    seam_tac_crew_compartment = [](int ci) {
        const PERSON_CLASS* p = member(ci);
        return p ? static_cast<int>(p->current_compartment()) : -1;
    };
    seam_tac_crew_duty = [](int ci) {
        const PERSON_CLASS* p = member(ci);
        return p ? static_cast<int>(p->get_duty()) : -1;
    };
    seam_tac_pilot_crew_index = pilot_crew_index;
    seam_tac_crew_go_down = go_down;
    seam_tac_crew_kill = [](int ci) {
        if (PERSON_CLASS* p = member(ci)) p->kill();
    };
    // No separate test of the player object is needed, because member gives null without one.
    seam_tac_crew_move = [](int ci, int compartment) {
        if (PERSON_CLASS* p = member(ci)) g_player_state->move_person(p, compartment);
    };
    seam_tac_crew_person_type = crew_person_type;
    seam_tac_away_site = region_link_index_to;
    seam_tac_crew_model = crew_model_file;
    // The person is launched like a weapon from the craft's mount, carrying the crew index as the
    // last argument. The result may be a plain object_head, so the kDynFull flag is checked before
    // the cast to dynamic; otherwise the caller gets nullptr.
    seam_tac_launch_person = [](region* r, int kind, dynamic* craft, const char* model, int ci) -> dynamic* {
        object_head* made = dyn_fire_mount(r, kind, 0, nullptr, craft, 0, model, 1.0f, static_cast<int16_t>(ci));
        return made && (made->flags & kDynFull) ? static_cast<dynamic*>(made) : nullptr;
    };
    seam_tac_follow_waypoints = follow_waypoints;
    seam_tac_player_on_foot = [](region* r) { fp_exit_craft(r, false); };
    seam_tac_draw_best_weapon = [](dynamic* person) { person->select_best_weapon(); };
    seam_tac_engine_stop = [](dynamic* d) { seam_engine_stop(d); };
}

}  // namespace

void install_craft_tactics() {
    seam_craft_tactics_more = dyn_tac_craft_more;
    install_crew();
}
