// The link to the lobby launcher, a separate program that hands the
// multiplayer program the player's lobby login id and lobby name. No launcher
// exists on Linux, so unless one is installed here the link never attaches
// and the login id stays 0.
#pragma once
#include <cstdint>

// What a running launcher offers; every call answers true on success.
struct launcher_object {
    virtual ~launcher_object() = default;
    virtual bool login_id(int32_t* id) = 0;
    virtual bool name(char* out, int size) = 0;  // NUL-terminated, cut to size
    virtual bool register_client(int32_t* cookie) = 0;
    virtual bool unregister_client(int32_t cookie) = 0;
};

// Finds the running launcher, or none; none by default.
extern launcher_object* (*launcher_lookup)();

extern int32_t lobby_login_id;  // 0: none

bool launcher_attach();
void launcher_detach();
int32_t launcher_login_id();
// The launcher's name for a logged-in player, or null.
const char* launcher_get_name();

// Start-up: attach, take the login id and, for a logged-in player, the name as "MPName".
bool launcher_link_start();
