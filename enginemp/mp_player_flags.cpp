/*
 * Applies the flags word of an object report to an object that another machine drives. Docking
 * comes first and is found by comparing the flag with the waiting bit on the object, so a repeated
 * report announces nothing. Visible states, tow, the sender's avatar and vessel, wrecking and a
 * request for upgrades follow. Announcements go to the debug log, and on a dedicated server to the
 * chat as well.
 */
#include "enginemp/mp_player_flags.h"

#include <cstdio>

#include "enginemp/messages/mp_handlers.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {

constexpr uint8_t kWaiting = 0x20;      // player-state byte: docked or waiting to launch
constexpr uint8_t kTrailShown = 0x80;   // player-state byte
constexpr uint8_t kModeBit7 = 0x80;

// " at <station>" / " from <station>" when the station's id is known here.
void announce(const client_slot& from, const char* logged, const char* verb, const char* preposition,
              int16_t station_id) {
    debug_log_printf("%s: %s (%s) has %s\n", mp_time_stamp(), from.player_name, from.ship_name, logged);
    if (!mp_dedicated_server()) return;
    char line[256];
    int n = std::snprintf(line, sizeof line, "%s (%s) has %s", from.player_name, from.ship_name, verb);
    const dynamic* station = station_id > 0 && station_id < kMpIdCount ? mp_object_table[station_id] : nullptr;
    // snprintf returns the length it wanted, so n can exceed the buffer when the names are long.
    // Without this test line + n would point past the end and the size left would wrap.
    if (station && n > 0 && n < static_cast<int>(sizeof line)) {
        const char* label = seam_object_label(station);
        std::snprintf(line + n, sizeof line - n, " %s %s", preposition, label ? label : "");
    }
    mp_chat_send(-1, line);
}

void set_bit(uint8_t& byte, uint8_t bit, bool on) {
    byte = static_cast<uint8_t>(on ? byte | bit : byte & ~bit);
}

void apply_visible_states(uint16_t flags, dynamic* d) {
    if (flags & kPlayerFlagCloaked) {
        // A cloak flag that arrives in state 1 or 2 changes nothing, so reports can repeat it.
        if (d->cloak_state == 0 || d->cloak_state == 3) d->cloak();
    } else if (d->cloak_state == 1 || d->cloak_state == 2) {
        d->decloak();
    }
    // The masked value 0x0800 is passed as a bool; held in a byte it would be lost.
    set_bit(d->state_bits, kTrailShown, flags & kPlayerFlagTrail);
    if (flags & kPlayerFlagContrails)
        d->contrails_on();
    else
        d->contrails_off();
    // Hidden and shown as the owner's transit left it.
    if ((flags & kPlayerFlagHidden) && d->status == kStatusActive)
        d->status = kStatusHidden;
    else if (!(flags & kPlayerFlagHidden) && d->status == kStatusHidden)
        d->status = kStatusActive;
}

void become_wreck(dynamic* d) {
    d->damage_decal();
    d->set_disabled(true);
    // A timer already running is kept. Otherwise a respawn time of 2 sets it to 120000.
    if (d->wreck_timer() < 1 && d->class_record) d->wreck_timer() = d->class_record->respawn_time * 60000;
    d->status = kStatusGone;
}

}  // namespace

void mp_announce_docking(uint16_t flags, dynamic* d, client_slot* from) {
    if (!from || !d || !(d->flags & kDynRemote)) return;
    d->landed = (flags & kPlayerFlagLanded) ? 1 : 0;
    set_bit(d->mode_bits, kModeBit7, flags & kPlayerFlagModeBit7);

    const int16_t station = from->docked_station;
    const bool waiting = d->state_bits & kWaiting;
    // With a negative station neither branch runs and the waiting bit stays, so a later report can
    // still make the change and announce it.
    if ((flags & kPlayerFlagDocked) && !waiting && station >= 0) {
        d->state_bits |= kWaiting;
        announce(*from, "docked", "logged on", "at", station);
    } else if (!(flags & kPlayerFlagDocked) && waiting && station >= 0) {
        d->state_bits &= static_cast<uint8_t>(~kWaiting);
        announce(*from, "deployed", "deployed", "from", station);
    }

    if (!d->hyperspace) apply_visible_states(flags, d);
    if (!(flags & kPlayerFlagTowed) && d->held_by && seam_holds_in_tow(d->held_by, d)) seam_release_tractor_lock(d);
    if (flags & kPlayerFlagOwnCraft) client_slot_set_avatar(*from, d);
    // A report without the vessel flag clears the slot's vessel only if it is about that very
    // object; reports on the player's other objects leave it alone.
    if (flags & kPlayerFlagVessel)
        client_slot_set_vessel(*from, d);
    else if (from->vessel == d)
        client_slot_set_vessel(*from, nullptr);
    // The status test keeps repeated reports from wrecking the object again.
    if ((flags & kPlayerFlagWrecked) && d->status != kStatusGone) become_wreck(d);
    if (flags & kPlayerFlagUpgraded) transmit(*from, mpm_req_upgrades(*d), true, kChannelGame, 0);
}
