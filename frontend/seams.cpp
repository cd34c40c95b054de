/*
 * Gives the front end's hooks something callable before their owners install the real functions.
 * Screen hooks fall back to one modal page whose result goes back to the caller like that of a
 * finished screen; the other hooks fall back to small functions that do nothing or answer "none".
 * One list pairs hooks with defaults, and the table macro at the end takes that list together with
 * the names of the reset and missing functions.
 */
#include "frontend/seams.h"

#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "shell/run_mode.h"
#include "shell/seam_table.h"
#include "shell/seams.h"
#include "shell/session_loop.h"

namespace {

// A screen not built yet: an empty page with a back button. Back returns to
// flight when a pilot exists, otherwise to the start screen.
int empty_screen() {
    // A wait result other than -1 is handed on unchanged as the next screen. With -1 and no pilot,
    // session_result is set to 2 before 0 is returned, so the caller finds the reason there.
    seam_not_built("front-end screen", false);
    fe_show_page_default(nullptr);
    fe_select_font(nullptr);
    fe_set_text_colour(0xff55ff55);
    fe_add_text_zone_right(700, 980, "BACK", 1, -1, nullptr);
    const int result = fe_wait_event();
    fe_clear_zones(1, true);
    if (result != -1) return result;
    if (g_player_state) return kScreenInFlight;
    session_result = 2;
    return 0;
}

// The pilot creation screen is not built yet: a multiplayer client flies the
// pilot its configuration keeps, as if it had been created there.
int empty_profiles(int) {
    // The configuration is read for a multiplayer client alone, as && stops early. If that yields
    // no profile, the page is shown. The mode argument is ignored, so new-pilot and restore act
    // alike.
    if (mp_client && profile_from_config()) return 0;
    return empty_screen();
}
void no_zone(const HotZone*) {}
void no_action() {}
void no_draw(int, int) {}
int not_docked() { return 0; }
bool not_ended() { return false; }
// -1 is the header's "none" for a texture id, as it is for a save slot below; 0 would read as a
// real one.
int no_texture() { return -1; }
int no_slot() { return -1; }
void no_flag(bool) {}

}  // namespace

// A hook added to the header needs a row here, with a default of exactly the hook's signature.
#define FRONTEND_SEAMS(X)                                          \
    X(seam_screen_logistix, empty_screen)                          \
    X(seam_screen_tactical, empty_screen)                          \
    X(seam_screen_navitron, empty_screen)                          \
    X(seam_screen_tradcom, empty_screen)                           \
    X(seam_screen_commlink, empty_screen)                          \
    X(seam_screen_mission_console, empty_screen)                   \
    X(seam_screen_multiplayer, empty_screen)                       \
    X(seam_screen_roster, empty_screen)                            \
    X(seam_screen_profile_store, empty_screen)                     \
    X(seam_screen_profiles, empty_profiles)                        \
    X(seam_ui_highlight_zone, no_zone)                             \
    X(seam_ui_refresh_tick, no_action)                             \
    X(seam_logistix_draw_condition, no_draw)                       \
    X(seam_logistix_select_player_craft, no_action)                \
    X(seam_crew_commit_assignments, no_action)                     \
    X(seam_at_headquarters, not_docked)                            \
    X(seam_scenario_ended, not_ended)                              \
    X(seam_mission_console_pending_clear, no_action)              \
    X(seam_virtual_back_buffer, no_texture)                        \
    X(seam_player_craft_to_location, no_action)                    \
    X(seam_world_save, no_action)                                  \
    X(seam_savegame_save_current, no_action)                       \
    X(seam_save_slot, no_slot)                                     \
    X(seam_save_slot_clear, no_action)                             \
    X(seam_flight_views_rebuild, no_action)                        \
    X(seam_apply_display_settings, no_action)                      \
    X(seam_hdr_off, no_flag)

SEAM_TABLE(FRONTEND_SEAMS, frontend_seams_reset, frontend_seams_missing)
