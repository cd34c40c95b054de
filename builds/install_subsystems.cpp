#include "builds/install_subsystems.h"

#include "ai/ai.h"
#include "audio/cutscene.h"
#include "audio/game_sound.h"
#include "audio/music.h"
#include "audio/seams.h"
#include "audio/snd_device.h"
#include "builds/audio_world_bridge.h"
#include "builds/break_up_bridge.h"
#include "builds/wiring/travel/arrivals_wiring.h"
#include "builds/wiring/ships/assets_wiring.h"
#include "builds/wiring/screens/career_wiring.h"
#include "builds/wiring/drawing/cockpit_wiring.h"
#include "builds/wiring/ships/combat_shots_wiring.h"
#include "builds/wiring/screens/computers_wiring.h"
#include "builds/collision_model_bridge.h"
#include "builds/wiring/ships/craft_checks_wiring.h"
#include "builds/wiring/travel/hyperspace_wiring.h"
#include "builds/wiring/screens/key_commands_wiring.h"
#include "builds/wiring/drawing/display_position_wiring.h"
#include "builds/wiring/drawing/display_wiring.h"
#include "builds/wiring/drawing/effects_wiring.h"
#include "builds/wiring/drawing/particles_wiring.h"
#include "builds/wiring/drawing/world_drawing_wiring.h"
#include "builds/wiring/drawing/zones_wiring.h"
#include "builds/wiring/drawing/space_scenery_wiring.h"
#include "builds/wiring/ships/surfaces_wiring.h"
#include "builds/wiring/screens/tacops_wiring.h"
#include "builds/wiring/drawing/hud_wiring.h"
#include "builds/wiring/drawing/pages_wiring.h"
#include "builds/wiring/drawing/terrain_bridge_wiring.h"
#include "builds/wiring/drawing/terrain_render_wiring.h"
#include "builds/wiring/drawing/targeting_wiring.h"
#include "builds/wiring/travel/tow_wiring.h"
#include "builds/wiring/ships/crew_visitors_wiring.h"
#include "builds/wiring/travel/fleet_orders_wiring.h"
#include "builds/wiring/ships/gunnery_wiring.h"
#include "builds/wiring/screens/menu_orders_wiring.h"
#include "builds/mission_seams.h"
#include "builds/wiring/ships/bay_ops_wiring.h"
#include "builds/wiring/travel/bays_wiring.h"
#include "builds/wiring/ships/craft_tactics_wiring.h"
#include "builds/wiring/ships/on_foot_wiring.h"
#include "builds/wiring/ships/person_tactics_wiring.h"
#include "builds/wiring/ships/crew_life_wiring.h"
#include "builds/wiring/ships/player_craft_wiring.h"
#include "builds/player_seams.h"
#include "builds/player_texts_seams.h"
#include "builds/wiring/ships/session_player_wiring.h"
#include "builds/wiring/ships/ship_systems_wiring.h"
#include "builds/terrain_session_bridge.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "builds/transit_moves_bridge.h"
#include "builds/wiring/travel/transit_wiring.h"
#include "builds/wiring/travel/travel_wiring.h"
#include "builds/wiring/ships/cargo_wiring.h"
#include "builds/wiring/travel/waypoint_actions_wiring.h"
#include "builds/wiring/travel/waypoints_wiring.h"
#include "builds/world_model_bridge.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/model/draw/model_drawing.h"
#include "engine/model/model_prototypes.h"
#include "engine/model/seams.h"
#include "scene/terrain/ground_query.h"
#include "scene/terrain/planet_types.h"
#include "scene/terrain/site_load.h"
#include "shell/debug_log.h"
#include "mission/mission_file.h"
#include "motion/collision.h"
#include "motion/craft_tactics.h"
#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "platform/input_devices.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/input/controls.h"
#include "shell/input/flight_modes.h"
#include "shell/input/key_queue.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/shots.h"
#include "world/combat/weapon_fire.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/session/restart.h"
#include "world/session/spawning.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"
#include "world/timed_events.h"

namespace {

int config_int(const char* key, int fallback) {
    return g_config.FindValue(key) ? g_config.GetInt(key) : fallback;
}

bool config_bool(const char* key, bool fallback) {
    return g_config.FindValue(key) ? g_config.GetBool(key) : fallback;
}

// A texture of a model made resident again on the 3D device.
void make_texture_resident(int texture_id) {
    if (auto* device = dynamic_cast<GfxD3D*>(g_gfx)) device->EnsureTextureLoaded(device->GetTexture(texture_id));
}

}  // namespace

void install_game_subsystems() {
    shell_seams_t& s = shell_seams;
    s.assets_ini_load = [](const char* file) { assets_ini_load(file); };
    s.game_srand = [](uint32_t seed) { game::srand(seed); };
    s.game_rand = [] { return game::rand(); };
    s.class_load = class_load;
    s.objdefs_load = objdefs_load;
    s.connect_load = connect_load;
    s.random_seed_pair = random_seed_pair;
    s.random_seed = random_seed;
    s.sin_table_init = sin_table_init;
    s.player_ships_init = player_ships_start_up;
    s.alliance_init = alliance_init;
    s.create_devices = [] { g_config.CreateDevices(game_controller_support); };
    s.keyboard_open = keyboard_open;
    s.control_open = [] { control_open(); };
    s.key_flush = key_flush;
    // The player's craft: its flight-control input and flight model, and the
    // mouse flight that the key commands switch.
    s.flight_controls = [](int frame_ms) {
        if (player_craft) player_craft->flight_controls(frame_ms);
    };
    s.mouse_flight = [] { return flight_modes.mouse_flight; };
    s.graphics_kernel_init = graphics_kernel_init;
    s.player_craft_exists = [] { return player_craft != nullptr; };
    s.game_data_free = game_data_free;
    // The world's and the bitmap cache's share of the start-up data; the
    // display's and planets' shares join when those subsystems are built.
    s.free_world_data = [] {
        mission_world_free();  // the regions' AG and debris lists, before the regions go
        class_free();
        objdefs_free();
        connect_free();
        player_ships_free_launch_records();
        bitmap_free_all();
    };
    // The bitmap cache's clock and expiry; the radar's counters and the
    // asteroid cells join them when the display and terrain are built.
    s.misc_allocations = bitmap_reset_clock;
    s.frame_upkeep = [](int frame_ms) { bitmap_purge(frame_ms, false); };
    s.player_craft_flight_state = [] { return player_craft ? int{player_craft->flight_state} : -1; };
    s.carrier_flying = [] { return player_ships[kSlotCarrier].flight_state == 1; };
    s.events_process_main = [](int game_minutes) { events_process(&event_queue, game_minutes); };
    s.events_process_sound = [](int clock_ms) { events_process(&sound_event_queue, clock_ms); };

    group_install_seams();
    install_world_model_bridge();
    install_model_preloader_steps();
    model_seams().make_texture_resident = make_texture_resident;
    install_model_drawing_steps();
    model_seams().game_rand = game::rand;

    // Movement: every live region's objects move through their per-frame update.
    s.world_regions_step = world_regions_step;
    // Skipped time ages every object of every loaded region.
    s.objects_age = [](int ms) {
        for (region* r = loaded_regions; r; r = r->next_loaded)
            for (dynamic* d = r->objects; d; d = d->next_dynamic())
                if (d->flags & kDynFull) d->tick_lifetime(ms);
    };
    seam_object_update = [](dynamic* d, int32_t step_ms, bool remote) {
        if (remote) {
            d->update_remote(step_ms);
            return;
        }
        // An object avoiding a collision first checks whether its way is clear.
        if (d->movement_state >= kMoveAvoidCollision && d->movement_state <= kMoveAvoidFollow) evade_recheck(d);
        d->update(step_ms);
    };
    seam_region_spawn_dynamic = region_spawn_dynamic;
    install_combat_shots();
    // Region moves, gates, hazards and the player craft's power budget.
    install_transit_moves();

    // The ground under objects: the loaded terrain window answers for its own
    // planet only. The engine holds one planet, and a server may run craft on
    // two: one on the other planet is off the map rather than on this ground.
    seam_terrain_height = [](const region* r, double x, double y) {
        if (!r || !r->surface || !pte_holds_planet_of(r)) return terrain_height_result{};
        const float height = pte_ground_height(vec3d(x, y, 0.0));
        return terrain_height_result{height, pte_on_terrain, pte_fine_ground};
    };
    seam_terrain_in_loaded_area = [](const region* r, const vec3d& p) {
        return r && r->surface && pte_holds_planet_of(r) && pte_in_loaded_area(p.x, p.y);
    };
    install_terrain_session_bridge();
    // A planet-wide strike or a script leaves its planet destroyed: only the
    // planet of exactly that name (any case); none is refused.
    seam_destroy_planet = [](const char* name) {
        if (!name || !pte2FindPlanetDefNamed(name)) {
            debug_log_printf("Destroy planet %s: no planet of that name\n", name ? name : "");
            return;
        }
        pte2DestroyPlanet(name);
    };
    // Collisions, the AI's decisions and the craft tactics.
    seam_crash_update = crash_update;
    install_collision_model_bridge();
    install_break_up_bridge();
    seam_craft_ai = craft_ai;
    seam_fp_ai = fp_ai;
    seam_dyn_tac_craft = dyn_tac_craft;
    seam_ai_walk_step = ai_walk_step;
    seam_grenade_bounce = [](dynamic* d) { d->grenade_bounce(); };
    seam_detach_contact = [](dynamic* d) { d->detach_contact(); };
    seam_cloak_now = [](dynamic* d) { d->cloak_now(); };
    seam_jink = dynamic_jink;
    // What a hit craft does: break off, flee, hand its wing over.
    seam_break_off = dynamic_break_off;
    seam_order_back = dynamic_break_off;  // the carrier calls one of its craft back
    seam_flee = dynamic_flee;
    seam_pass_wing_lead = pass_wing_lead;
    // A hit on shields shows the shield's own effect.
    seam_shield_hit_effect = [](dynamic* d, const vec3d& point, const vec3d& direction) {
        d->shield_hit_effect(point, direction);
    };

    // The session's world: reset between sessions, restart, the launch.
    s.world_reset = world_reset;
    s.restart = restart;
    s.restart_due = restart_due;
    s.world_started = world_started;
    s.restart_launch = [] { restart_launch(false, 0); };
    s.loading_screen = loading_screen;

    // Combat: hits, damage, destruction and the explosion step. Only the
    // machine that drives an object applies damage to it.
    seam_take_hit = [](dynamic* d, int damage, dynamic* attacker, const char* text, bool bypass_shields, bool body_hit) {
        d->take_hit(damage, attacker, text, bypass_shields, body_hit);
    };
    seam_hit_player_craft = [](dynamic* d, int damage) {
        if (d->flags & kDynRemote) return seam_mp_send_damage(d, damage, nullptr, true, false);
        if (d->craft_slot == kSlotCarrier) d->hit_player_carrier(damage, true);
        else if (d->craft_slot >= 1 && d->craft_slot <= 16) d->hit_player_fighter(damage, true);
        else if (d->craft_slot >= 17 && d->craft_slot <= 32) d->hit_player_shuttle(damage, true);
    };
    seam_destroy = [](dynamic* d, dynamic* killer, int flag, const char* reason) { d->destroy(killer, flag, reason); };
    seam_vanish = [](dynamic* d) { d->vanish(); };
    seam_start_sos_timer = [](dynamic* d) { d->arm_sos_timeout(); };
    seam_update_integrity = [](dynamic* d) { d->update_integrity(); };
    seam_dying_step = [](dynamic* d, int32_t ms) { d->explosion_step(ms); };
    seam_damage_decal = [](dynamic* d) { d->damage_decal(); };

    s.sound_init = sound_init;
    s.sound_shutdown = sound_shutdown;
    s.cutscene_stop = cutscene_stop;
    s.music_play = music_play;
    s.music_stop = music_stop;
    s.sound_craft_loops = [] { sound_craft_loops(player_craft); };
    s.sound_listener_update = sound_listener_update;
    s.cutscene_resize = cutscene_window_resized;
    s.sound_update = [] {
        if (sound_device) sound_device->Update();
    };
    s.sound_device_delete = [] {
        delete sound_device;
        sound_device = nullptr;
    };

    audio_seams.config_int = config_int;
    audio_seams.config_bool = config_bool;
    audio_seams.game_minute = [] { return static_cast<int>(game_minute_count); };
    audio_seams.game_directory = game_directory;
    audio_seams.game_rand = [] { return game::rand(); };
    audio_seams.use_software_audio = [] { return software_audio; };
    install_audio_world_bridge();
    install_player_seams();
    install_career();
    install_player_texts();
    install_ship_systems();
    install_crew_visitors();
    install_crew_life();
    install_transit();
    install_travel();
    install_assets();
    install_gunnery();
    install_mission_seams();
    install_menu_orders();
    install_fleet_orders();
    install_on_foot();
    install_waypoints();
    install_cargo();
    install_arrivals();
    install_waypoint_actions();
    install_craft_checks();
    install_hyperspace_motion();
    install_surfaces();
    install_tow();
    install_display_position();
    install_display();
    install_world_drawing();
    install_space_scenery();
    install_targeting();
    install_hud();
    install_pages();
    install_cockpit();
    install_bay_ops();
    install_bays();
    install_person_tactics();
    install_craft_tactics();
    install_player_craft();
    install_session_player();
    install_key_commands();
    install_terrain_bridge();
    install_effects();
    install_particles();
    install_terrain_render();
    install_front_end();
    install_computers();
    install_menus();
    install_zones();
    install_tacops();
}
