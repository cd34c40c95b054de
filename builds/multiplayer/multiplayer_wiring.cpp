// The multiplayer's share of the programs' wiring: the sessions and the
// per-frame update, the launcher link and the statistics store, the chat and
// the player table's texts, the multiplayer screen, and the multiplayer
// sides of the other subsystems. Only brellis and pellowar install it.
#include <cstdio>
#include <cstring>

#include "builds/install_subsystems.h"
#include "builds/multiplayer/mp_popups.h"
#include "builds/multiplayer/mp_session_seams.h"
#include "enginemp/lobby/launcher_link.h"
#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_handlers.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_guard.h"
#include "enginemp/mp_player_flags.h"
#include "enginemp/mp_player_labels.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_client_lives.h"
#include "enginemp/session/mp_client_session.h"
#include "enginemp/stats_store.h"
#include "enginemp/screen/mp_front_end.h"
#include "frontend/seams.h"
#include "menus/menu_panel.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_state.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/chat_log.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "player/texts/texts_seams.h"
#include "keys/text_entry.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {

// The career statistics that the logon and the player record messages carry.
bool read_player_stats(mp_player_stats* out) {
    const player_state* p = g_player_state;
    if (!p) return false;
    out->experience = p->career_points;
    out->violations = static_cast<uint16_t>(p->violations);
    for (int i = 0; i < 8; ++i) out->medals[i] = static_cast<uint16_t>(p->awards[i]);
    out->combat_kills = static_cast<uint16_t>(p->combat_kills);
    out->rank = p->rank;
    out->career = p->career;
    std::memset(out->asset_class, 0, sizeof out->asset_class);
    std::memcpy(out->asset_class, p->AssetClass, sizeof p->AssetClass);
    out->race = static_cast<uint8_t>(p->race);
    out->caste = static_cast<uint8_t>(p->caste);
    return true;
}

void write_player_stats(const mp_player_stats& in) {
    player_state* p = g_player_state;
    if (!p) return;
    p->career_points = in.experience;
    p->violations = static_cast<int16_t>(in.violations);
    for (int i = 0; i < 8; ++i) p->awards[i] = static_cast<int16_t>(in.medals[i]);
    p->combat_kills = static_cast<int16_t>(in.combat_kills);
    p->rank = static_cast<int16_t>(in.rank);
    p->career = static_cast<int16_t>(in.career);
    std::memcpy(p->AssetClass, in.asset_class, sizeof p->AssetClass);
    p->race = in.race;
    p->caste = in.caste;
}

}  // namespace

void install_multiplayer() {
    shell_seams_t& s = shell_seams;
    // Networked objects take their ids from this machine's range of the client table.
    seam_mp_id_assign = [](dynamic* d) { return static_cast<int16_t>(mp_id_assign(d)); };
    // Multiplayer: the launcher link and the dedicated server's statistics store.
    s.launcher_attach = launcher_link_start;
    s.launcher_detach = launcher_detach;
    stats_install(mp_stats);
    mp_seams.chat_send = mp_chat_send_line;
    mp_seams.send_create_request = mp_send_create_to;
    seam_mp_send_intruders = mp_send_intruders_to_region;
    // The multiplayer client's session and lives; the player texts of the world's models.
    s.mp_client_main = mp_client_main;
    s.mp_session_active = mp_client_session_active;
    s.mp_own_slot_update = mp_own_slot_update;
    s.player_craft_waiting = mp_player_craft_waiting;
    seam_mp_craft_player_name = mp_craft_player_name;
    install_mp_session_seams();
    install_mp_popups();

    // The player record as the logon and the player messages carry it.
    mp_seams.player_stats_read = read_player_stats;
    mp_seams.player_stats_write = write_player_stats;
    mp_seams.player_identity = [](mp_player_identity* out) {
        if (!g_player_state) return false;
        out->race = static_cast<uint8_t>(g_player_state->race);
        out->caste = static_cast<uint8_t>(g_player_state->caste);
        std::snprintf(out->ship_name, sizeof out->ship_name, "%.*s", int(sizeof g_player_state->AssetName),
                      g_player_state->AssetName);
        std::snprintf(out->image_file, sizeof out->image_file, "%.*s", int(sizeof g_player_state->face_texture),
                      g_player_state->face_texture);
        return true;
    };

    // The player texts the chat and the player table show.
    mp_seams.chat_log_add = chat_log_add;
    mp_seams.caste_code_text = caste_code;
    mp_seams.career_code_text = career_abbrev;
    mp_seams.rank_short_title = rank_short_title;
    mp_seams.craft_callsign = [](const dynamic* d) { return d ? player_craft_callsign(d->craft_slot) : nullptr; };

    // Who is who in the multiplayer player table.
    seam_mp_owner_label = mp_craft_owner_label;
    seam_mp_sender_race_caste = mp_player_race_caste_text;
    seam_mp_sender_name = mp_player_name_text;
    seam_mp_sender_codes = [](int slot, int* race, int* caste) {
        if (slot < 0 || slot >= kClientSlots || !client_table[slot].in_use()) return false;
        *race = client_table[slot].race;
        *caste = client_table[slot].caste;
        return true;
    };
    seam_mp_own_slot = [] { return int{own_slot}; };

    // A dedicated server stamps region moves with its clock.
    seam_transit_time_stamp = mp_time_stamp;
    mp_seams.transit_docking_target_clear = [] { dock_station = nullptr; };
    mp_seams.menus_close_all = menus_close_all;
    install_chat_link();
    seam_screen_multiplayer = mp_front_end;
}
