/*
 * Lets the shell, transit, combat and market code reach the player's career without holding a
 * pointer to it. The lambdas look up g_player_state at each call, so the player may be created or
 * replaced after installation. Without a player the changes are dropped and the queries give a
 * fallback: -1 for the career state, 0 for career and asset kind, null for the market.
 */
#include "builds/wiring/screens/career_wiring.h"

#include "motion/transit/transit_seams.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/tables/tables_seams.h"

void install_career() {
    shell_seams_t& s = shell_seams;
    s.player_add_violations = [](int points) {
        // The total is passed on as 16 bits, so points must stay within -32768 to 32767.
        if (g_player_state) g_player_state->add_violations(static_cast<int16_t>(points));
    };
    // The game mode stands for the career's state: 2, instant action, is never saved.
    s.career_state = [] { return g_player_state ? int{g_player_state->mode} : -1; };
    s.profile_to_config = profile_to_config;
    seam_player_career = [] { return g_player_state ? int{g_player_state->career} : 0; };
    seam_player_asset_kind = [] { return g_player_state ? int{g_player_state->capital_ship} : 0; };
    seam_add_career_points = [](int32_t points) {
        if (g_player_state) g_player_state->add_career_points(points);
    };
    seam_add_award = [](int award) {
        if (g_player_state) g_player_state->add_award(award);
    };
    // Kills credited to a pilot or the commander, and the side's total.
    seam_crew_add_kill = [](int crew_index) {
        // The test is on crew slot 0, whatever crew_index is: while that slot is empty, no crew
        // kill is recorded.
        if (g_player_state && g_player_state->crew[0]) g_player_state->crew_add_kill(crew_index);
    };
    seam_player_add_kill = [] {
        if (g_player_state) g_player_state->add_combat_kill();
    };
    seam_add_credits = [](int64_t credits) {
        if (g_player_state) g_player_state->add_credits(credits);
    };
    tables_seams::current_market = [] { return g_player_state ? g_player_state->market : nullptr; };
    seam_lose_carrier_contents = [] {
        if (g_player_state) g_player_state->lose_carrier_contents();
    };
}
