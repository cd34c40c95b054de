/*
 * Points the shell, the world and the lobby advertiser at the multiplayer session's routines. It
 * only stores function pointers: each routine runs later, when the owner of its pointer calls it.
 */
#include "builds/mp_session_seams.h"

#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/mp_lobby_publish.h"
#include "enginemp/session/mp_event_reports.h"
#include "enginemp/session/mp_server_session.h"
#include "enginemp/session/mp_update.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"

void install_mp_session_seams() {
    shell_seams_t& s = shell_seams;
    s.mp_server_main = mp_server_main;
    s.mp_update = [](int frame_ms) {
        mp_update(frame_ms);
        // The rest comes after the update, so the frame's session work is done first; with a local
        // player it is skipped.
        if (!local_player) mp_server_rest();
    };
    s.mp_shutdown = mp_shutdown;
    s.mp_unfreeze_player_craft = [] { mp_unfreeze_player_craft(); };
    // What the world reports to the session and asks of it.
    seam_mp_broadcast_destroy = mp_broadcast_destroy;
    seam_mp_send_damage = mp_send_damage;
    seam_mp_send_docked = mp_send_docked;
    seam_mp_pick_random_player_craft = mp_pick_random_player_craft;
    seam_mp_player_region_marks = mp_player_region_marks;
    advertise_publish_values = [] {
        mp_advertise_info();
        mp_advertise_rules();
    };
    advertise_publish_players = mp_advertise_players;
}
