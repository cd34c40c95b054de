// The single-player program's own wiring: its command line and
// configuration file, the start screen's start of the multiplayer program,
// the profile screen, the pilot creation's whole lists, the gear page, the
// game ticks in the front end, NAVITRON's galaxy map set-up and the
// campaign panel's timer texts.
#include <algorithm>

#include "builds/install_subsystems.h"
#include "builds/talvor/front_end_ticks.h"
#include "builds/talvor/hud_clock_text.h"
#include "builds/talvor/pilot_gear_page.h"
#include "builds/talvor/start_brellis.h"
#include "builds/talvor/talvor_command_line.h"
#include "builds/wiring/screens/computers_wiring.h"
#include "display/seams.h"
#include "frontend/event_loop.h"
#include "frontend/pilot_choices.h"
#include "frontend/pilot_screen.h"
#include "frontend/profile_screen.h"
#include "frontend/seams.h"
#include "frontend/start_screen.h"
#include "shell/program_entry.h"

void install_single_player() {
    program_variant.parse_command_line = talvor_command_line_parse;
    program_variant.config_file = "game_config.ini";
    seam_screen_profiles = profile_screen;
    main_menu_multiplayer = start_screen_multiplayer;
    fe_pass_tick_step = talvor_front_end_tick;
    pilot_preview_gear_page = pilot_gear_page;
    // Any career with any craft of it, and the program's own first choices.
    pilot_lists_whole = true;
    const int32_t defaults[kPilotChoices] = {0, 1, 2, 2, 0, 0, 1, 2, 0, 0};
    std::copy(defaults, defaults + kPilotChoices, pilot_choice_defaults);
    pilot_choice_table_reset();
    install_single_player_computers();
    display_seams().clock_text = hud_clock_text;
}
