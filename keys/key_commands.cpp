/*
 * Hands each frame to process_keys_fp when the player's person is on foot, otherwise to
 * process_keys, even without a craft.
 */
#include "keys/key_commands.h"

#include "shell/input/key_queue.h"
#include "keys/flight_keys.h"
#include "keys/foot_keys.h"
#include "keys/keys_common.h"
#include "keys/text_entry.h"
#include "world/player_ship.h"

void key_commands() {
    if (player_craft && player_craft->is_on_foot) process_keys_fp();
    else process_keys();
}

void key_commands_reset() {
    key_state_reset();
    text_entry_reset();
    text_entry_state = 0;
    detector_mode = 1;
}
