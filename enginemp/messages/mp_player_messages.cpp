/*
 * Fills player records from a client slot or from the stored statistics, and turns them into short
 * descriptions. Formatted texts share one static buffer, so a text lasts until the next one is
 * formatted. Six statistic types go through one class: the type given to the constructor picks the
 * field to send, the type in the record later picks the text, and store_name maps the same numbers
 * to the store's names. Building a region message also updates the slot it reads.
 */
#include "enginemp/messages/mp_player_messages.h"

#include <cstdio>

#include "world/dynamic.h"

namespace {

char g_describe[128];

const char* describe_text(const char* format, int a) {
    std::snprintf(g_describe, sizeof g_describe, format, a);
    return g_describe;
}

// Chosen by the number of integers passed; the format has to hold exactly that many %d.
const char* describe_text(const char* format, int a, int b) {
    std::snprintf(g_describe, sizeof g_describe, format, a, b);
    return g_describe;
}

}  // namespace

mpm_client_update::mpm_client_update(const client_slot& slot, bool self) : mp_message_of(kMpmClientUpdate) {
    w.player_number = slot.player_number;
    w.region = slot.current_region;
    w.controlled_id = 0;
    // Without a controlled object the 0 above stands. The cast keeps a sign extension out of the
    // 32-bit field: an id of -1 would travel as 65535.
    if (slot.controlled) w.controlled_id = static_cast<uint16_t>(slot.controlled->mp_id);
    mp_text_put(w.player_name, slot.player_name);
    mp_text_put(w.ship_name, slot.ship_name);
    w.address = slot.peer_address;
    w.race = slot.race;
    w.caste = slot.caste;
    w.experience = slot.experience;
    w.self = self ? 1 : 0;
    w.session_id = slot.session_id;
    w.career = slot.career;
    w.rank = slot.rank;
    // Copies the record's 18 bytes as stored, so the slot's field has to be at least that large.
    std::memcpy(w.asset_class, slot.asset_class, sizeof w.asset_class);
}

const char* mpm_client_update::describe() const { return describe_text("client_update %d", w.player_number); }

mpm_send_client::mpm_send_client(int player_number) : mp_message_of(kMpmSendClient) { w.player_number = player_number; }

const char* mpm_send_client::describe() const { return describe_text("send_client %d", w.player_number); }

mpm_client_experience::mpm_client_experience(const client_slot& own) : mp_message_of(kMpmClientExperience) {
    w.player_number = own.player_number;
    w.value = own.experience;
}

const char* mpm_client_experience::describe() const {
    return describe_text("mpm_client_experience %d = ", w.player_number);
}

mpm_client_region::mpm_client_region(client_slot& own) : mp_message_of(kMpmClientRegion) {
    w.player_number = own.player_number;
    w.value = own.current_region;
    // On the server follow_region builds this message from the acting slot to call the region
    // handler directly, so the slot may belong to another machine's player.
    own.last_region = own.current_region;
}

const char* mpm_client_region::describe() const { return describe_text("mpm_client_region %d", w.player_number); }

mpm_client_extra::mpm_client_extra(const client_slot& own) : mp_message_of(kMpmClientExtra) {
    w.player_number = own.player_number;
    w.career = own.career;
    w.rank = own.rank;
    std::memcpy(w.asset_class, own.asset_class, sizeof w.asset_class);
}

const char* mpm_client_extra::describe() const { return describe_text("mpm_client_extra %d", w.player_number); }

mpm_client_medals::mpm_client_medals(const client_slot& own, const mp_player_stats& stats)
    : mp_message_of(kMpmClientMedals) {
    w.player_number = own.player_number;
    std::memcpy(w.medals, stats.medals, sizeof w.medals);
}

const char* mpm_client_medals::describe() const { return describe_text("mpm_client_medals %d", w.player_number); }

mpm_client_asset_class::mpm_client_asset_class(const client_slot& own, const mp_player_stats& stats)
    : mp_message_of(kMpmClientAssetClass) {
    w.player_number = own.player_number;
    mp_text_put(w.asset_class, stats.asset_class, false);
}

const char* mpm_client_asset_class::describe() const {
    // One more than the 18 bytes of the field, which leaves room for a terminator when the text
    // fills it.
    char name[sizeof w.asset_class + 1];
    mp_text_get(name, sizeof name, w.asset_class);
    std::snprintf(g_describe, sizeof g_describe, "mpm_client_asset_class %d = %s", w.player_number, name);
    return g_describe;
}

mpm_client_stat::mpm_client_stat(int32_t type, const client_slot& own, const mp_player_stats& stats)
    : mp_message_of(type) {
    w.player_number = own.player_number;
    switch (type) {
        case kMpmClientViolations: w.value = stats.violations; break;
        case kMpmClientCombatKills: w.value = stats.combat_kills; break;
        // The record's value is unsigned: a rank or career of -1 travels as 65535, and a reader
        // has to cast back to 16 signed bits to recover it.
        case kMpmClientRank: w.value = static_cast<uint16_t>(stats.rank); break;
        case kMpmClientCareer: w.value = static_cast<uint16_t>(stats.career); break;
        case kMpmClientRace: w.value = stats.race; break;
        case kMpmClientCaste: w.value = stats.caste; break;
        default: w.value = 0; break;
    }
}

// Goes by the type in the record, so it also fits a message built from received bytes; a type
// outside the six keeps the general format. Every format takes the player number and the value, in
// that order.
const char* mpm_client_stat::describe() const {
    const char* format = "mpm_client_stat %d = %d";
    switch (w.type) {
        case kMpmClientViolations: format = "mpm_client_violations %d = %d"; break;
        case kMpmClientCombatKills: format = "mpm_client_combat_kills %d = %d"; break;
        case kMpmClientRank: format = "mpm_client_rank %d = %d"; break;
        case kMpmClientCareer: format = "mpm_client_career %d = %d"; break;
        case kMpmClientRace: format = "mpm_client_race %d = %d"; break;
        case kMpmClientCaste: format = "mpm_client_caste %d = %d"; break;
    }
    return describe_text(format, w.player_number, w.value);
}

const char* mpm_client_stat::store_name(int32_t type) {
    switch (type) {
        case kMpmClientViolations: return "Violations";
        case kMpmClientCombatKills: return "CombatKills";
        case kMpmClientRank: return "Rank";
        case kMpmClientCareer: return "career";
        case kMpmClientRace: return "Race";
        case kMpmClientCaste: return "Caste";
    }
    return nullptr;
}
