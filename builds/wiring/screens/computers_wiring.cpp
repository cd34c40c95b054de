// The ship computers' share of the programs' wiring: LOGISTIX, TACTICAL,
// NAVITRON, TRADCOM and COMMLINK behind the dispatcher, the crew commit at a
// launch, and what the front end shares with the computers (where the ship
// is docked, the selection, the condition line, the hover highlight and the
// tool-tip's refresh); TRADCOM's notice for the loadout panels.
#include "builds/wiring/screens/computers_wiring.h"

#include "computers/commlink/commlink.h"
#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/crew_commit.h"
#include "computers/logistix/logistix.h"
#include "computers/navitron/navitron.h"
#include "computers/seams.h"
#include "computers/tactical/tactical.h"
#include "computers/tradcom/tradcom.h"
#include "frontend/seams.h"

void install_computers() {
    seam_screen_logistix = logistix_open;
    seam_screen_tactical = tactical_open;
    seam_screen_navitron = navitron_open;
    seam_screen_tradcom = tradcom_open;
    seam_screen_commlink = commlink_open;
    seam_crew_commit_assignments = [] { crew_commit_assignments(); };
    seam_at_headquarters = at_headquarters;
    seam_logistix_select_player_craft = logistix_select_player_craft;
    seam_logistix_draw_condition = logistix_draw_condition;
    seam_ui_highlight_zone = [](const HotZone* zone) { ui_highlight_zone(zone); };
    seam_ui_refresh_tick = [] { ui_refresh_tick(); };
    seam_tradcom_notice = tradcom_notice;
}

void install_single_player_computers() { navitron_init_phase = navitron_galaxy_init; }
