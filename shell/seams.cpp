/*
 * Keeps the two sets of hooks through which the shell reaches other subsystems: a pointer to the
 * palette's seam and the shell_seams table. Both start out null, and callers test a hook before
 * using it. shell_seams_missing reports listed entries that are still null, and seam_not_built
 * announces one when a step needs it.
 */
#include "shell/seams.h"

#include <cstdio>

#include "shell/debug_log.h"

namespace {
const palette_pulse_seam* g_palette_pulse_seam = nullptr;
}

// Stores the pointer, not a copy, so the struct must stay alive while installed. After a null,
// palette_pulse returns at once.
void set_palette_pulse_seam(const palette_pulse_seam* seam) { g_palette_pulse_seam = seam; }

const palette_pulse_seam* get_palette_pulse_seam() { return g_palette_pulse_seam; }

shell_seams_t shell_seams;

const char* const* shell_seams_missing(int* count) {
    // Static so that the result outlives the call; the next call overwrites it.
    static const char* names[96];
    int n = 0;
// Turns an empty entry into its own name as text, and the bound keeps writes inside the array. If
// class_load alone is null, names[0] is "class_load" and the count is 1.
#define SEAM(name) if (!shell_seams.name && n < 96) names[n++] = #name;
    // The order of these lines is the order of the reported names, and an entry is checked only if
    // it has a line here.
    SEAM(base_dir_init)
    SEAM(assets_ini_load)
    SEAM(game_srand)
    SEAM(game_rand)
    SEAM(class_load)
    SEAM(objdefs_load)
    SEAM(connect_load)
    SEAM(random_seed_pair)
    SEAM(random_seed)
    SEAM(misc_allocations)
    SEAM(sin_table_init)
    SEAM(player_ships_init)
    SEAM(player_state_reset)
    SEAM(create_devices)
    SEAM(alliance_init)
    SEAM(graphics_kernel_init)
    SEAM(messages_init)
    SEAM(pte_start)
    SEAM(sound_init)
    SEAM(keyboard_open)
    SEAM(stars_init)
    SEAM(planet_init)
    SEAM(control_open)
    SEAM(fe_menu_fx_init)
    SEAM(player_image_file)
    SEAM(hot_zones_translate)
    SEAM(launcher_attach)
    SEAM(mp_server_main)
    SEAM(mp_client_main)
    SEAM(main_menu)
    SEAM(front_end_from_game)
    SEAM(front_end_dispatch)
    SEAM(savegame_load_current)
    SEAM(player_object_exists)
    SEAM(player_object_delete)
    SEAM(world_save_and_profile)
    SEAM(world_reset)
    SEAM(music_play)
    SEAM(music_stop)
    SEAM(planet_texture_cache_reset)
    SEAM(fe_create_screen_target)
    SEAM(tacops_key_step)
    SEAM(frame_upkeep)
    SEAM(frame_begin)
    SEAM(frame_end)
    SEAM(graphics_device)
    SEAM(redraw_the_world)
    SEAM(restart_due)
    SEAM(restart)
    SEAM(flight_frame)
    SEAM(end_of_flight_checks)
    SEAM(mp_update)
    SEAM(mp_session_active)
    SEAM(player_craft_exists)
    SEAM(step_begin)
    SEAM(world_regions_step)
    SEAM(local_step_begin)
    SEAM(local_step_end)
    SEAM(events_process_main)
    SEAM(events_process_sound)
    SEAM(world_started)
    SEAM(player_craft_waiting)
    SEAM(game_tick)
    SEAM(sound_update)
    SEAM(cutscene_stop)
    SEAM(present)
    SEAM(mp_shutdown)
    SEAM(launcher_detach)
    SEAM(sound_shutdown)
    SEAM(key_flush)
    SEAM(game_data_free)
    SEAM(free_world_data)
    SEAM(fe_menu_fx_free)
    SEAM(pte_shutdown)
    SEAM(sound_device_delete)
    SEAM(graphics_release)
    SEAM(device_reset)
    SEAM(restart_launch)
#undef SEAM
    *count = n;
    // Only the first *count names belong to this call; later slots may hold names from an earlier
    // one.
    return names;
}

// This only reports: even with stops_the_program set it returns, and ending the run is left to the
// caller. Drawing steps pass false because the frame goes on without them.
void seam_not_built(const char* name, bool stops_the_program) {
    debug_log_printf("%s: not built\n", name);
    if (stops_the_program) std::fprintf(stderr, "%s: not built yet; the program cannot go on\n", name);
}
