#include "builds/wiring/ships/session_player_wiring.h"

#include <cstdint>

#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "world/player_ship.h"

namespace {

constexpr int kFullHealth = 100;
constexpr int16_t kTugOnItsWay = 1;

// Without a player object (or its commander) there is nobody to die.
int commander_health() {
    const PERSON_CLASS* commander = g_player_state ? g_player_state->crew_member(0) : nullptr;
    return commander ? commander->get_health() : kFullHealth;
}

// Once the tug's arrival minute has passed, a tug on its way announces
// itself; whatever the service state was, it is over.
void tow_arrival_messages() {
    player_state* p = g_player_state;
    if (!p || player_craft != &player_ships[kSlotCarrier]) return;
    if (int64_t{p->tow_due_minute} >= game_minute_count) return;
    if (p->tow_state == kTugOnItsWay) {
        crew_message_post(0, msgtree_lookup("MAINLOOP_TOW_ARRIVE1"), nullptr, 1000, 15, 0);
        crew_message_post(0, msgtree_lookup("MAINLOOP_TOW_ARRIVE2"), nullptr, 0, 15, 3);
    }
    p->tow_state = 0;
}

}  // namespace

void install_session_player() {
    shell_seams.commander_health = commander_health;
    shell_seams.tow_arrival_messages = tow_arrival_messages;
}
