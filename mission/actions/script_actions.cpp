/*
 * Offers a record to the order, state, world and player handlers in turn until one claims it; the
 * log names an unclaimed one.
 */
#include "mission/actions/script_actions.h"

#include "mission/actions/action_common.h"
#include "shell/debug_log.h"

void script_action(dynamic* self, const uint8_t* p, bool* first_navigation) {
    if (!p) return;
    if (script_order_action(self, p, first_navigation)) return;
    if (script_state_action(self, p)) return;
    if (script_world_action(self, p)) return;
    if (script_player_action(self, p)) return;
    debug_log_printf("Script action %d: no such action\n", p[0]);
}
