/*
 * Builds one chat line for a destroyed object and sends it out. The client entries are searched in
 * order for a player docked there or controlling it, and the first match supplies the text;
 * without a match, a line goes out only if the killer is known.
 */
#include "enginemp/mp_destroy_announce.h"

#include <cstdio>
#include <cstring>

#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/seams.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {

const char* label(const dynamic* d) {
    const char* text = d ? seam_object_label(d) : nullptr;
    return text ? text : "";
}

}  // namespace

void mp_announce_destruction(const dynamic& d, const dynamic* killer) {
    char line[256] = {};
    // The first match ends the search, so of several docked players only the one in the lowest
    // entry is named.
    for (int i = 1; i < kClientSlots && !line[0]; ++i) {
        const client_slot& s = client_table[i];
        if (!s.in_use() || !s.controlled) continue;
        if (s.docked_station == d.mp_id && d.mp_id != 0 && mp_is_waiting(*s.controlled))
            std::snprintf(line, sizeof line, "Player %s (%s) destroyed when docked location was destroyed",
                          s.player_name, s.ship_name);
        else if (s.controlled == &d)
            std::snprintf(line, sizeof line, "Player %s (%s) destroyed", s.player_name, s.ship_name);
    }
    if (!line[0]) {
        if (!killer) return;
        std::snprintf(line, sizeof line, "%s destroyed", label(&d));
    }
    if (killer) {
        const size_t n = std::strlen(line);
        std::snprintf(line + n, sizeof line - n, " by %s", label(killer));
    }
    mp_chat_send(-1, line);
}
