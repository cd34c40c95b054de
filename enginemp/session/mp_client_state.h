// What a client's logon exchange learns of its server: the version it
// speaks, the challenge to answer, the respawn delay and the speed limit.
#pragma once
#include <cstdint>

struct mp_client_state_t {
    char server_version[16] = {};  // the first version text since the connection attempt began
    bool version_seen = false;
    int32_t challenge = 0;          // the challenge the password prompt answers
    bool awaiting_password_answer = false;
    int32_t respawn_delay = 0;
    int32_t speed_limit = 0;        // the server's connection speed limit class
    bool banned = false;            // the server sent the ban notice
    bool logon_received = false;    // a logon reply came since the last proof was sent
};

extern mp_client_state_t mp_client_state;

// A new connection attempt: forgets what the last one learned.
void mp_client_state_begin();
