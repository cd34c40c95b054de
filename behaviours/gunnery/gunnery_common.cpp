/*
 * Marks an object as engaging the player's craft, raises that craft's warning count, and reads
 * from the configuration whether a gun is heard.
 */
#include "behaviours/gunnery/gunnery_common.h"

#include <cstring>

#include "shell/config/customized_config.h"
#include "world/player_ship.h"

namespace gunnery {

void warn_player_engaged(dynamic* o, const dynamic* target) {
    if (!player_craft || target != player_craft) return;
    o->state_bits |= kStateEngagesPlayer;
    ++player_craft->gunfire_warning;
}

bool gun_sound_wanted(const dynamic* target) {
    const char* s = g_config.GetString("NpcCraftGunSounds");
    if (!s) return false;
    // The match is exact, including case: "All" plays nothing.
    if (std::strcmp(s, "ALL") == 0) return true;
    return std::strcmp(s, "AT MY CRAFT") == 0 && player_craft && target == player_craft;
}

}  // namespace gunnery
