// The front end's share of the programs' wiring: the start screen, the
// dispatcher behind the session loop, the options, the menu background and
// the configuration's portrait and rumble stop.
#include "builds/install_subsystems.h"
#include "builds/wiring/screens/computers_wiring.h"
#include "frontend/config_defaults.h"
#include "frontend/game_side.h"
#include "frontend/menu_fx.h"
#include "frontend/missions/mission_console.h"
#include "frontend/pilot_screen.h"
#include "frontend/profile_saves.h"
#include "frontend/profile_screen.h"
#include "frontend/roster_screen.h"
#include "frontend/seams.h"
#include "frontend/start_screen.h"
#include "player/player_state.h"
#include "shell/seams.h"

void install_front_end() {
    shell_seams_t& s = shell_seams;
    s.main_menu = main_menu;
    s.front_end_from_game = front_end_from_game;
    s.front_end_dispatch = front_end_dispatch;
    s.fe_menu_fx_init = fe_menu_fx_init;
    s.fe_menu_fx_free = fe_menu_fx_free;
    s.fe_create_screen_target = fe_create_screen_target;
    s.player_image_file = player_image_file;
    s.controller_vibration_stop = controller_vibration_stop;
    s.options_apply = options_apply;
    s.profile_save = [](int with_tick) { profile_save(with_tick != 0); };
    // After a restart in flight the craft goes back to the profile's region.
    s.player_restore_region = [] { player_restore_region(); };
    s.front_end_mode = [] { return fe_in_front_end; };
    s.fe_menu_blur_draw = [] { fe_menu_blur_draw(virtual_back_buffer()); };
    seam_virtual_back_buffer = virtual_back_buffer;
    seam_screen_profiles = pilot_screen_for_profiles;
    seam_screen_profile_store = profile_store_screen;
    seam_screen_roster = roster_screen;
    seam_screen_mission_console = mission_console;
    // The dispatcher's return ends the console's hold on a new career.
    seam_mission_console_pending_clear = [] { mission_list_mode = false; };
}
