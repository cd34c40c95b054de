#include "builds/mission_seams.h"

#include "builds/wiring/drawing/effects_wiring.h"
#include "scene/view_state.h"
#include "frontend/pilot_setup.h"
#include "mission/actions/player_scripts.h"
#include "mission/actions/script_actions.h"
#include "mission/actions/world_state.h"
#include "mission/mission_file.h"
#include "mission/nav_orders.h"
#include "mission/seams.h"
#include "mission/mission_phases.h"
#include "mission/script_ids.h"
#include "mission/start_placement.h"
#include "mission/tacops/tacops_state.h"
#include "mission/triggers.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/seams.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"

void install_mission_seams() {
    // Restart reads the phases and the world section, region loading the craft.
    seam_mission_load_world = [] {
        mission_load_acm();
        mission_load_world();
        script_world_state_reset();
        script_gear_variant = -1;
    };
    // The interpreter's actions and the navigation orders; the time of day
    // a script set is an offset on the game clock.
    seam_script_action = script_action;
    seam_script_next_nav_order = script_next_nav_order;
    seam_script_time_offset = [] { return script_day_offset; };
    seam_asset_prefix_name = [](char* name, size_t size, int caste, int race) {
        asset_prefix_name(name, size, caste, race);
    };
    // A multiplayer client takes the scenario's craft from the server (it
    // asks for its region's objects at each launch): copies of its own would
    // be networked under its own identifiers and reach every other player as
    // second stations and wings.
    seam_mission_load_craft = [](region* r) {
        if (!mp_client) mission_load_craft(r);
    };
    seam_script_place_object = script_place_object;
    seam_script_place_awaiting_player = script_place_awaiting_player;
    seam_script_follow_player_launch = script_follow_player_launch;
    // The world reset drops the phases, the texts, the world section's lists
    // and the tactical screen's view; the tactical map's and terrain's tables
    // join when they are built.
    seam_session_tables_reset = [] {
        acm_free();
        script_placement_reset();
        mission_text_free();
        mission_world_free();
        tacops_init();
    };
    seam_tactical_region = [] { return tacops_region; };
    // Switching craft away from the tactical view leaves no region watched.
    seam_tactical_region_clear = [] {
        tacops_region = nullptr;
        views().watched_region = nullptr;
    };
    seam_wing_number = script_wing_number;
    seam_script_signal = script_signal;
    seam_script_rearm_detect = script_rearm_detect;
    seam_script_fire_init = script_fire_init;
    seam_script_fire_start = script_fire_start;
    seam_script_fire_arrive = script_fire_arrive;
    seam_script_flag_clear = [](dynamic* d, uint32_t bits) { script_flag_clear(bits, script_wing_number(d)); };
    seam_script_reports_arrived = script_has_arrived;
    seam_script_start_trigger = script_fire_start;
    seam_script_arrival_trigger = script_fire_arrive;
    seam_script_object_id = script_object_id;
    seam_script_fire_reached = script_fire_reached;
    seam_script_fire_attacked = script_fire_attacked;
    seam_script_fire_damage_band = script_fire_damage_band;
    seam_script_fire_disabled = script_fire_disabled;
    seam_script_fire_destroyed = script_fire_destroyed;
    seam_script_fire_depart = script_fire_depart;
    seam_script_fire_timed = script_fire_timed;
    seam_transit_script_region_event = script_fire_region_event;
    // A craft docked at its host: the key of its docked triggers is the host's id.
    seam_script_fire_docked = [](dynamic* craft, dynamic* host) {
        script_fire_docked(craft, host ? script_object_id(host->region, host) : -1);
    };
    // Each world step begins with the effects' per-step flag and the mission phases.
    shell_seams.step_begin = [] {
        effects_step_begin();
        acm_tick(step_ms);
    };
    // The world save keeps the phases' deadline, state and current record.
    seam_acm_save_words = [](int32_t words[3]) {
        words[0] = acm.deadline;
        words[1] = acm.state;
        words[2] = acm.current;
    };
    seam_acm_restore_words = [](const int32_t words[3]) {
        acm.deadline = words[0];
        acm.state = words[1];
        const bool known = words[2] >= 0 && words[2] < static_cast<int32_t>(acm.records.size());
        acm.current = known ? words[2] : -1;
    };
    // The world save keeps the latch words of the global ids.
    static_assert(kLatchCount == kSavedLatchWords);
    seam_script_latches_save = script_latches_save;
    seam_script_latches_restore = script_latches_restore;
}
