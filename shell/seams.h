// What the shell needs of subsystems built above it. Each subsystem installs
// its part at start-up; until then the shell does without (nothing pretends).
#pragma once
#include <cstdint>

// The palette's pulse ramp follows the region the player sees: the player
// craft's region, or the region the tactical map shows while its view mode is
// on. Regions are opaque here.
struct palette_pulse_seam {
    // Game minutes counted by the game clock.
    uint32_t (*game_minutes)();
    // The player craft's region; none without a player craft.
    const void* (*player_craft_region)();
    // The region the tactical map holds, or none, and whether its view mode is set.
    const void* (*tactical_map_region)();
    bool (*tactical_map_view_mode)();
    // The region's kind bits (bit value 2: the region pulses).
    int32_t (*region_kind)(const void* region);
    // The 32-bit period of the region's linking entry; false when it has none.
    bool (*region_link_period)(const void* region, int32_t* period);
};

// Installs the seam (none uninstalls it: the ramp stays as it is).
void set_palette_pulse_seam(const palette_pulse_seam* seam);
const palette_pulse_seam* get_palette_pulse_seam();

// The subsystems that start-up, the session loop and shut-down drive. The
// programs install the entries of the subsystems that exist (builds/); an
// entry left empty is a subsystem not built yet: the shell skips the step and
// says so in the debug log. shell_seams_missing() lists them.
struct shell_seams_t {
    // Start-up, in init's order.
    void (*base_dir_init)() = nullptr;
    void (*assets_ini_load)(const char* file) = nullptr;
    void (*game_srand)(uint32_t seed) = nullptr;
    int (*game_rand)() = nullptr;
    void (*class_load)(const char* file) = nullptr;
    void (*objdefs_load)(const char* file) = nullptr;
    void (*connect_load)(const char* file) = nullptr;
    void (*random_seed_pair)(int* a, int* b) = nullptr;
    void (*random_seed)(int a, int b) = nullptr;
    void (*misc_allocations)() = nullptr;      // radar contact table, bitmap clock
    void (*sin_table_init)() = nullptr;
    void (*player_ships_init)() = nullptr;     // the 67 craft slots
    void (*player_state_reset)() = nullptr;    // a new player object
    void (*create_devices)() = nullptr;        // input devices
    void (*alliance_init)() = nullptr;
    // Makes g_gfx (the null device with console) and readies it on the window:
    // 0, or -1 after the fatal message (the caller exits with 1).
    int (*graphics_kernel_init)(void* window, bool console) = nullptr;
    void (*messages_init)() = nullptr;
    void (*pte_start)() = nullptr;
    void (*sound_init)() = nullptr;
    void (*keyboard_open)() = nullptr;
    void (*stars_init)() = nullptr;
    void (*planet_init)() = nullptr;
    void (*control_open)() = nullptr;
    void (*fe_menu_fx_init)() = nullptr;
    void (*player_image_file)() = nullptr;
    void (*hot_zones_translate)() = nullptr;

    // Outer loop and sessions.
    bool (*launcher_attach)() = nullptr;
    void (*mp_server_main)() = nullptr;
    int (*mp_client_main)() = nullptr;
    int (*main_menu)() = nullptr;               // 1 quit, 2 new game, 4 continue
    void (*front_end_from_game)(bool connect_given) = nullptr;
    int (*front_end_dispatch)() = nullptr;      // session result or 0
    int (*savegame_load_current)() = nullptr;   // 0 loaded
    bool (*player_object_exists)() = nullptr;
    void (*player_object_delete)() = nullptr;
    void (*world_save_and_profile)() = nullptr; // world_save, profile_save (0)
    void (*world_reset)() = nullptr;
    void (*music_play)() = nullptr;
    void (*music_stop)() = nullptr;

    // One session's frame.
    void (*planet_texture_cache_reset)() = nullptr;   // at session start
    void (*fe_create_screen_target)() = nullptr;      // out of flight: the screen as the menu background
    bool (*tacops_key_step)() = nullptr;        // a windowed server's tactical screen keys; true: its exit flag
    void (*frame_upkeep)(int frame_ms) = nullptr;     // radar counters, bitmap and asteroid cell expiry
    void (*frame_begin)() = nullptr;            // a g2d_frame begins the scene
    void (*frame_end)() = nullptr;              // ends the scene; presents through present_frame
    void (*scene_begin)() = nullptr;            // the device's plain scene bracket, nothing cleared
    void (*scene_end)() = nullptr;
    bool (*graphics_device)() = nullptr;        // a device exists
    bool (*restart_due)() = nullptr;
    void (*restart)() = nullptr;
    void (*cockpit_timers)(int frame_ms) = nullptr;    // the cockpit display's countdowns, zone highlights
    void (*mp_own_slot_update)() = nullptr;     // a client's slot record learns the current player craft
    void (*tow_arrival_messages)() = nullptr;   // the carrier's pending tow, when due
    void (*controller_vibration_stop)() = nullptr;
    void (*commander_off_station)() = nullptr;  // the message when the commander leaves the bridge
    void (*transit_tick_launch_timers)() = nullptr;
    void (*screen_flash_tick)(int frame_ms) = nullptr;
    void (*radar_sweep)(int frame_ms) = nullptr;  // the 2000 ms sweep; marks the contacts stale on a surface
    bool (*front_end_mode)() = nullptr;         // the front end draws into the virtual back buffer
    void (*fe_menu_blur_draw)() = nullptr;      // the menu background effect over the virtual back buffer
    void (*cockpit_release)() = nullptr;
    void (*mp_update)(int frame_ms) = nullptr;
    bool (*mp_session_active)() = nullptr;      // a client with a session
    bool (*player_craft_exists)() = nullptr;

    // One world step.
    void (*step_begin)() = nullptr;             // the effects' per-step flag, acm_tick
    void (*world_regions_step)(int step_ms) = nullptr;  // region marks, updates, hyperspace, power
    void (*local_step_begin)() = nullptr;       // pilot status, power shortage, launched missiles
    void (*local_step_end)(int step_ms) = nullptr;      // supplies, klaxon, player's message list
    void (*events_process_main)(int game_minutes) = nullptr;
    void (*events_process_sound)(int clock_ms) = nullptr;
    bool (*world_started)() = nullptr;
    bool (*player_craft_waiting)() = nullptr;
    void (*game_tick)() = nullptr;              // elapse_time_begin, kvf_elapse_time, elapse_time_end

    // Window and shut-down.
    void (*sound_update)() = nullptr;           // sndDevice::Update from the message pump
    void (*cutscene_stop)() = nullptr;
    void (*present)(int offset_x, int offset_y) = nullptr;  // Flip of the finished frame
    void (*mp_shutdown)() = nullptr;
    void (*launcher_detach)() = nullptr;
    void (*sound_shutdown)() = nullptr;
    void (*key_flush)() = nullptr;
    void (*game_data_free)() = nullptr;
    void (*free_world_data)() = nullptr;
    void (*fe_menu_fx_free)() = nullptr;
    void (*pte_shutdown)() = nullptr;
    void (*sound_device_delete)() = nullptr;
    void (*graphics_release)() = nullptr;       // loaders stopped, back buffer freed, device released
    void (*device_reset)() = nullptr;           // the device after a minimised window is restored
    void (*restart_launch)() = nullptr;         // the player craft placed at its launch point

    // The graphics device's share of the shell's own steps.
    void (*device_session_options)() = nullptr;  // render option, textures kept loaded, specular
    // Fits the device to a new size: the sample count of "FullScreenAA" on a 3D
    // device, the full-screen mode when full screen, then a reset that reports through progress.
    void (*device_resize)(bool full_screen, int width, int height, void (*progress)(float)) = nullptr;
    void (*cursor_image)(const char* file, int hot_x, int hot_y) = nullptr;
    void (*device_show_cursor)(bool visible) = nullptr;
    void (*device_cursor_pos)(int x, int y) = nullptr;
    bool (*screen_save)(const char* file) = nullptr;   // queued text flushed, the frame written
    void (*status_text_frame)(const char* text) = nullptr;  // one frame with the text at the screen centre
    void (*loading_screen)(float fraction, const char* text, const char* text2) = nullptr;
    void (*cutscene_resize)() = nullptr;

    // The drawing of a flight frame.
    void (*frame_switches_reset)() = nullptr;   // the drawing subsystems' once-per-frame allowances
    int (*view_slot)() = nullptr;
    void (*view_mode_set)(int mode) = nullptr;
    bool (*tacops_watching)() = nullptr;        // the tactical screen watches a region, no object
    void (*tacops_draw)(int frame_ms) = nullptr;
    void (*radar_contacts_refresh)() = nullptr;
    void (*camera_view_key)(int key) = nullptr;
    bool (*mouse_flight)() = nullptr;
    void (*view_flags_clear)() = nullptr;
    bool (*hud_look)() = nullptr;
    bool (*menu_open)() = nullptr;
    void (*draw_all)() = nullptr;
    void (*sound_craft_loops)() = nullptr;
    void (*sound_listener_update)() = nullptr;

    // The player object and the player's craft.
    int (*player_status)() = nullptr;           // -1 without a player object
    void (*player_status_set)(int status) = nullptr;
    bool (*rules_violation_take)() = nullptr;   // a pending violation, cleared
    void (*player_add_violations)(int points) = nullptr;
    void (*player_log_write)(const char* title, const char* text) = nullptr;
    void (*crew_messages_draw)() = nullptr;
    void (*crew_station_tally)() = nullptr;
    void (*fleet_cc_update)() = nullptr;
    void (*profile_to_config)() = nullptr;
    void (*player_restore_region)() = nullptr;
    void (*profile_save)(int slot) = nullptr;
    void (*options_apply)(int how) = nullptr;
    void (*mp_unfreeze_player_craft)() = nullptr;
    int (*player_craft_flight_state)() = nullptr;  // -1 without a player craft
    bool (*carrier_flying)() = nullptr;
    bool (*player_controls_locked)() = nullptr;  // a transit sequence runs or the craft's tactic is 12
    void (*key_commands)() = nullptr;           // on foot or in a craft
    void (*flight_controls)(int frame_ms) = nullptr;
    void (*objects_age)(int ms) = nullptr;      // every object of every loaded region

    // The end-of-flight checks.
    void (*transit_update)() = nullptr;
    bool (*transit_running)() = nullptr;
    int (*commander_health)() = nullptr;
    int (*player_situation)() = nullptr;
    int (*career_state)() = nullptr;
    bool (*mission_ended)() = nullptr;          // mission state 4, put back to 0
    void (*transit_check_hazards)() = nullptr;
    void (*craft_frame_flags_clear)() = nullptr;
    void (*radar_ping)(int frame_ms) = nullptr;
};

extern shell_seams_t shell_seams;

// Says that a step's subsystem is missing: in the debug log, and on stderr
// when the program cannot go on without it.
void seam_not_built(const char* name, bool stops_the_program = true);

// Names of the entries still empty, in declaration order, then
// "palette_pulse" while that seam is not installed.
const char* const* shell_seams_missing(int* count);
