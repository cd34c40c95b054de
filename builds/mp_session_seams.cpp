#include "builds/mp_session_seams.h"

#include "enginemp/lobby_advertise.h"
#include "enginemp/mp_lobby_publish.h"
#include "enginemp/mp_server_session.h"
#include "enginemp/mp_update.h"
#include "shell/seams.h"

void install_mp_session_seams() {
    shell_seams_t& s = shell_seams;
    s.mp_server_main = mp_server_main;
    s.mp_update = [](int frame_ms) { mp_update(frame_ms); };
    s.mp_shutdown = mp_shutdown;
    advertise_publish_values = [] {
        mp_advertise_info();
        mp_advertise_rules();
    };
    advertise_publish_players = mp_advertise_players;
}
