/*
 * Clears the key command state, then hands the key handler and the craft system switches to the
 * seams that other subsystems call.
 */
#include "builds/wiring/screens/key_commands_wiring.h"

#include "ai/seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "player/seams.h"
#include "keys/craft_systems.h"
#include "keys/key_commands.h"
#include "keys/keys_common.h"
#include "scene/scene_seams.h"
#include "shell/seams.h"
#include "world/player_ship.h"
#include "world/seams.h"

void install_key_commands() {
    key_commands_reset();
    shell_seams.key_commands = key_commands;
    seam_engine_start = engine_start;
    // Starts the reactor before the engines; seam_engine_start above starts the engines alone.
    seam_craft_engines_start = [](player_ship* craft) {
        reactor_start(craft);
        engine_start(craft);
    };
    seam_engine_stop = engine_stop;
    seam_reactor_stop = reactor_stop;
    seam_cloak_off = cloak_off;
    seam_tow_release = tow_release;
    seam_cancel_charge = cancel_charge;
    seam_set_charge_rate = set_charge_rate;
    seam_announce_once = announce_once;
    // Reads the flag at each call, so a change of it shows without installing again.
    scene_seams().view_enhanced = [] { return key_state.full_light; };
}
