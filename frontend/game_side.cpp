/*
 * Takes the game into its front-end screens and back out. The dispatcher picks a path by
 * screen_id, runs the screen inside a render target and scene of its own, then compares the
 * settings with copies taken before and restarts only what changed. The options page and the pilot
 * or multiplayer entry prepare their visits themselves but follow the same pattern. Screens answer
 * through screen_id and next_screen_id, which the code reads again after each visit. The region
 * name kept in the player state links the flight with the navigation and save steps.
 */
#include "frontend/game_side.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/game_sound.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/menu_fx.h"
#include "frontend/seams.h"
#include "player/player_state.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/input/controls.h"
#include "shell/input/key_queue.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/palette.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "shell/window_resize.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

// Compared with screen_id so that the log line and the muting come once per change of screen, not
// on every dispatch.
int16_t fe_last_screen = kScreenInFlight;
// Set when a new screen starts and cleared by the return to flight, so the clean-up there runs
// once per visit.
bool fe_entered = false;
bool fe_in_front_end = false;
int options_from_game = 0;

namespace {

// Taken before and after a visit; the defaulted comparison covers every member, so a setting added
// here also counts as a change.
struct sound_settings {
    bool fx, music;
    int fx_volume, music_volume;
    bool operator==(const sound_settings&) const = default;
};

sound_settings current_sound() {
    return {g_config.GetBool("SoundFX"), g_config.GetBool("Music"), g_config.GetInt("SoundFXVolume"),
            g_config.GetInt("MusicVolume")};
}

struct control_snapshot {
    int controller, hat_mode, throttle, invert;
    bool operator==(const control_snapshot&) const = default;
};

control_snapshot current_controls() {
    return {g_config.GetInt("Controller"), g_config.GetInt("PrimaryHatMode"), g_config.GetInt("Throttle"),
            g_config.GetInt("MouseInvertY")};
}

void restart_sound() {
    if (shell_seams.sound_shutdown) shell_seams.sound_shutdown();
    if (shell_seams.sound_init) shell_seams.sound_init();
}


// A missing value or "OFF" means 1.0, no change; other text is read as a number, "1.2" as 1.2.
float config_gamma() {
    const char* text = g_config.GetString("Gamma");
    if (!text || std::strcmp(text, "OFF") == 0) return 1.0f;
    return static_cast<float>(std::strtod(text, nullptr));
}

// Text without a leading number reads as 0, the same as a missing key, so "OFF" and no entry
// compare equal.
int config_number(const char* key) {
    const char* text = g_config.GetString(key);
    return text ? std::atoi(text) : 0;
}

void craft_sound_loops() {
    if (shell_seams.sound_craft_loops) shell_seams.sound_craft_loops();
}

}  // namespace

void fe_draw_from_game(int screen, unsigned clear_flags) {
    fe_in_front_end = true;
    const int vbb = seam_virtual_back_buffer();
    // With a negative buffer number the screen is drawn to whatever target is current, and the
    // matching end below is skipped too.
    if (g_gfx && vbb >= 0) g_gfx->BeginRenderToTexture(vbb, true);
    if (g_gfx) g_gfx->Clear(clear_flags);
    // A scene is opened only when none is running, and only that one is closed afterwards; a
    // caller's open scene stays open.
    const bool scene = g_gfx && !g_gfx->IsInScene();
    if (scene) g_gfx->BeginScene();
    cursor_show(true);
    EnterFrontEnd(screen);
    if (scene && g_gfx) g_gfx->EndScene();
    if (g_gfx && vbb >= 0) g_gfx->EndRenderToTexture();
    fe_in_front_end = false;
    // The click that left the screen is waited out here, so the flight does not take it as its
    // own.
    fe_wait_buttons_up();
}

void player_store_region() {
    if (!g_player_state || !player_craft || !player_craft->region) return;
    const region& r = *player_craft->region;
    std::string name = r.name;
    // Outside the region numbered nulspace_index the last character of the name is dropped: "Abc1"
    // is stored as "Abc". The empty test comes first because pop_back needs a character.
    if (!name.empty() && r.index != nulspace_index) name.pop_back();
    std::snprintf(g_player_state->Currentloc, sizeof g_player_state->Currentloc, "%s", name.c_str());
}

// Acts on a pending navigation request. Without a craft, a player state or a stored location the
// flag is returned untouched, so a request stays pending for a later call; otherwise it is cleared
// before the craft is moved.
bool player_restore_region() {
    if (!fe_navigation_flag || !player_craft || !g_player_state || g_player_state->Currentloc[0] == '\0')
        return fe_navigation_flag;
    fe_navigation_flag = false;
    seam_player_craft_to_location();
    return true;
}

void profile_switch_hook() {}

// Returns 1 to quit, 2 for screen 98, and otherwise session_result. The tests after the switch
// read screen_id afresh, because the visit may have changed it.
int front_end_dispatch() {
    player_store_region();
    const int s = screen_id;
    if (s != fe_last_screen) {
        debug_log_printf("Initializing frontend with %d\n", s);
        // Screen 17 is muted only when debrief_reason starts with something other than 'M'; an
        // empty reason leaves the sound on.
        const bool mute = s == 1 || s == 2 || s == 5 || s == 6 ||
                          (s == 17 && debrief_reason[0] != '\0' && debrief_reason[0] != 'M');
        if (mute) sound_mute_all();
        fe_last_screen = static_cast<int16_t>(s);
        fe_entered = true;
    }
    switch (s) {
    case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 13: case 17: case 18: case 19:
    case 25: case 26: case 27: {
        // Cleared before the visit, so only a request made on these screens moves the craft
        // afterwards.
        fe_navigation_flag = false;
        key_flush();
        // The size, sound and controls must be copied before the screen runs, or there would be
        // nothing to compare with.
        const int width = client_width, height = client_height;
        const sound_settings sound = current_sound();
        const control_snapshot controls = current_controls();
        fe_draw_from_game(s, 7);
        keyboard_open();
        if (!(current_sound() == sound)) restart_sound();
        if (!(current_controls() == controls)) control_settings_load();
        int w = 0, h = 0;
        program_window_size(&w, &h);
        if (w != width || h != height) WindowResize(w, h);
        fe_wait_buttons_up();
        player_restore_region();
        profile_switch_hook();
        break;
    }
    case kScreenInFlight:
        player_restore_region();
        profile_switch_hook();
        break;
    case kScreenQuit:
        screen_id = 11;
        options_apply(1);
        break;
    case 7: options_apply(1); break;
    // A number without a case turns into quit, which makes this same call return 1 below.
    default: screen_id = kScreenQuit; break;
    }
    const int32_t exit_option = g_config.GetExitOption();
    if (exit_option & 0x2000) {
        // Only this bit is taken out, so 0x2001 becomes 0x0001; cleared, it cannot trigger the
        // profile change again at the next dispatch.
        g_config.SetExitOption(exit_option & ~0x2000);
        debug_log_printf("PLAYER CHANGED TO %d\n", g_config.GetPlayerProfile());
        g_config.Save();
        seam_world_save();
        seam_save_slot_clear();
    }
    if (screen_id == kScreenInFlight && fe_entered) {
        g2d_free_overlay();
        debug_log_printf("Exit_option is %d\n", g_config.GetExitOption());
        debug_log_printf("Active Screen is %d\n", screen_id);
        debug_log_printf("Return Screen is %d\n", next_screen_id);
        fe_entered = false;
        if (g_gfx) g2d_clear_screen();
        // Back to the flight value, so opening the same screen again counts as a change and is
        // muted and logged anew.
        fe_last_screen = kScreenInFlight;
        seam_flight_views_rebuild();
    }
    if (screen_id == kScreenQuit) {
        fe_last_screen = screen_id;
        return 1;
    }
    if (screen_id == 98) {
        fe_last_screen = screen_id;
        return 2;
    }
    return session_result;
}

void front_end_from_game(bool profile) {
    g_config.Save();
    key_flush();
    fe_in_front_end = true;
    {
        const int vbb = seam_virtual_back_buffer();
        if (g_gfx && vbb >= 0) g_gfx->BeginRenderToTexture(vbb, true);
        if (g_gfx) g_gfx->Clear(1);
        const bool scene = g_gfx && !g_gfx->IsInScene();
        if (scene) g_gfx->BeginScene();
        cursor_show(true);
        // The old pilot goes before the screens open, so a player state found after the screen 11
        // visit was made or chosen during it.
        player_state_delete();
        if (profile) {
            screen_id = 11;
            EnterFrontEnd(11);
            // A pilot made on the new pilot's page launches (the dispatcher
            // ends on 20 with the launch's id as the next screen): it flies
            // too, as a pilot kept on screen 11 does.
            if (!g_player_state) {
                // Leaving without a pilot quits. With one, ending on 11 or in flight both lead to
                // flight; another screen number is left as it stands.
                screen_id = next_screen_id = kScreenQuit;
            } else if (screen_id == 11 || screen_id == kScreenInFlight) {
                screen_id = next_screen_id = kScreenInFlight;
            }
        } else {
            screen_id = 29;
            EnterFrontEnd(29);
        }
        if (scene && g_gfx) g_gfx->EndScene();
        if (g_gfx && vbb >= 0) g_gfx->EndRenderToTexture();
    }
    fe_in_front_end = false;
    fe_wait_buttons_up();
    if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
    palette_load(false);
    keyboard_open();
    g_config.Load();
    control_open();
    craft_sound_loops();
}

// Runs the options page, then applies the differences. Every old value is read before the page
// opens, since the page changes the same configuration.
void options_apply(int in_game) {
    options_from_game = in_game;
    int width = client_width, height = client_height;
    const sound_settings sound = current_sound();
    const bool hdr = g_config.GetBool("HDRLighting");
    const std::string filtering = g_config.GetString("TextureFiltering") ? g_config.GetString("TextureFiltering") : "";
    const int aa = config_number("FullScreenAA");
    const float gamma = config_gamma();
    g_config.Save();
    key_flush();
    fe_in_front_end = true;
    fe_create_screen_target();
    screen_id = 7;
    fe_draw_from_game(7, 1);
    fe_wait_buttons_up();
    if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
    palette_load(false);
    keyboard_open();
    if (!(current_sound() == sound)) restart_sound();
    control_open();
    int new_width = 0, new_height = 0;
    program_window_size(&new_width, &new_height);
    craft_sound_loops();
    seam_apply_display_settings();
    // Gamma is set on the running device before the early return, as it needs no resize. The cast
    // relies on Is3D being tested first.
    if (g_gfx && g_gfx->Is3D() && config_gamma() != gamma) static_cast<GfxD3D*>(g_gfx)->SetGamma(config_gamma());
    // Size, antialiasing and HDR are what lead on to WindowResize. Antialiasing going from 0 to 4
    // in an unchanged window still calls it, with the same size.
    if (new_width == width && new_height == height && config_number("FullScreenAA") == aa &&
        g_config.GetBool("HDRLighting") == hdr)
        return;
    seam_hdr_off(!g_config.GetBool("HDRLighting"));
    g2d_free_overlay();
    WindowResize(new_width, new_height);
    (void)filtering;
}

// Saves nothing in mode 2 or once the scenario has ended, not even the configuration.
void profile_save(bool with_tick) {
    player_state* ps = g_player_state;
    if (!ps || ps->mode == 2 || seam_scenario_ended()) return;
    // The region is stored ahead of the tick and the save, so the player state carries the present
    // location; for a slot outside 0 to 9 the stored name stays as it was.
    if (seam_save_slot() >= 0 && seam_save_slot() <= 9) player_store_region();
    if (with_tick && shell_seams.game_tick) shell_seams.game_tick();
    next_screen_id = screen_id;
    const int profile = g_config.GetPlayerProfile();
    // Profile 9 is the last that writes a saved game; a higher number such as 12 only has the
    // configuration written.
    if (profile <= 9) {
        char text[64];
        std::snprintf(text, sizeof text, "Save Game Profile %d", profile);
        if (shell_seams.player_log_write) shell_seams.player_log_write("System: ", text);
        seam_savegame_save_current();
        debug_log_printf("Player profile %d saved status(%d) \n", profile, ps->status);
    }
    debug_log_printf("Writing game_config.ini with index %d\n", profile);
    g_config.Save();
}

int config_sound_fx_volume() { return g_config.GetInt("SoundFXVolume"); }
const char* config_lighting_quality() { return g_config.GetString("LightingQuality"); }
// Points into the player state itself, so it must not be kept past player_state_delete; without a
// pilot it is an empty string.
const char* player_state_location_name() { return g_player_state ? g_player_state->Currentloc : ""; }

void game_side_reset() {
    fe_last_screen = kScreenInFlight;
    fe_entered = false;
    fe_in_front_end = false;
    options_from_game = 0;
}
