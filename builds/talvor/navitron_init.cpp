/*
 * Runs the opening phase of screen 8: the map begins, the state is worked out from two computers,
 * a damaged state prints its warnings, and the map then receives the state and finishes. Unset
 * hooks are skipped.
 */
#include "builds/talvor/navitron_init.h"

#include "computers/computer_frame.h"
#include "frontend/screen_kit.h"
#include "player/player_state.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"

navitron_map_hooks navitron_map;

namespace {

constexpr int kNavitronComputer = 2, kMainComputer = 3;
constexpr int kWorkingIntegrity = 90;
constexpr uint32_t kWarningRed = 0xffff0000;

}  // namespace

// Either computer being down outranks integrity: 95 with one down still gives 3. With both up, 89
// gives 2 and 90 gives 1.
int navitron_condition(bool navitron_down, bool main_computer_down, int navitron_integrity) {
    if (navitron_down || main_computer_down) return 3;
    return navitron_integrity < kWorkingIntegrity ? 2 : 1;
}

int navitron_init() {
    if (screen_id != 8) return 4;
    if (navitron_map.begin) navitron_map.begin();
    // Without a player record integrity counts as full, so it raises no warning.
    const int integrity = g_player_state ? g_player_state->systems[kNavitronComputer].integrity : 100;
    const int state =
        navitron_condition(carrier_system_down(kNavitronComputer), carrier_system_down(kMainComputer), integrity);
    if (state == 2) {
        const uint32_t old = fe_set_text_colour(kWarningRed);
        fe_print(msgtree_lookup("NAVITRON_WARNING1"), 21, 446);
        fe_print(msgtree_lookup("NAVITRON_WARNING2"), 21, 461);
        fe_set_text_colour(old);
    }
    if (navitron_map.set_state) navitron_map.set_state(state);
    if (navitron_map.finish) navitron_map.finish();
    return 2;
}
