// Stations and portals the player uses on foot.
#include "audio/game_sound.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_view.h"
#include "shell/fatal_error.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "world/player_ship.h"

namespace {
// Menu choices as the panel reports them; 2 to 4 are pick-ups, and 3 is accepted through the range
// test although it has no name here.
constexpr int kChoiceLeave = 1;
constexpr int kChoiceHealth = 2;
constexpr int kChoiceArmour = 4;

// The on-foot view comes first, through the view key.
void on_foot_view() {
    // The view key is an optional hook, so without it the view stays unchanged.
    if (view().view_slot != kViewOnFoot && shell_seams.camera_view_key) shell_seams.camera_view_key(1);
}
}  // namespace

void transit_open_station() {
    sound_play("use_station.wav", nullptr, player_craft, 0.0f, 1.0f, 0.0f);
    transit_station_menu(nullptr, 0);
}

// Serves both to open the menu and to answer it: a null panel opens it, otherwise `choice` is
// carried out.
void transit_station_menu(void* panel, int choice) {
    if (!panel) {
        if (seam_station_menu_open(msgtree_lookup("FP_STATION_MENU")) == 0) fatal_out_of_memory("transition", 3182);
        return;
    }
    // Pick-up kinds count from 0, so choices 2, 3 and 4 become 0, 1 and 2.
    if (choice == kChoiceLeave) seam_station_menu_close();
    else if (choice >= kChoiceHealth && choice <= kChoiceArmour && player_craft)
        seam_fp_pick_up(player_craft, choice - kChoiceHealth);
}

void transit_station_key() {
    on_foot_view();
    transit_open_station();
}

void transit_portal_key() {
    on_foot_view();
    seam_portal_menu_open();
}
