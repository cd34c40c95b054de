/*
 * Attaches to the launcher object that launcher_lookup finds, registers with it and fetches the
 * login id and name. The shared launcher_interface pointer decides everything: until an attach
 * succeeds the id is 0 and the name null, and a detach clears it again. The id is asked for before
 * the name, because a name is taken only with a nonzero id.
 */
#include "enginemp/lobby/launcher_link.h"

#include "shell/config/customized_config.h"

launcher_object* (*launcher_lookup)() = [] { return static_cast<launcher_object*>(nullptr); };
int32_t lobby_login_id = 0;

namespace {

launcher_object* launcher_interface = nullptr;
int32_t launcher_cookie = 0;
char launcher_name[256];

}  // namespace

bool launcher_attach() {
    if (launcher_interface) return true;
    launcher_object* found = launcher_lookup ? launcher_lookup() : nullptr;
    if (!found) return false;
    launcher_interface = found;
    // A refused registration does not fail the attach; the cookie is just set to 0.
    if (!launcher_interface->register_client(&launcher_cookie)) launcher_cookie = 0;
    return true;
}

void launcher_detach() {
    if (!launcher_interface) return;
    launcher_interface->unregister_client(launcher_cookie);
    launcher_interface = nullptr;
    launcher_cookie = 0;
}

int32_t launcher_login_id() {
    int32_t id = 0;
    if (!launcher_interface || !launcher_interface->login_id(&id)) return 0;
    return id;
}

const char* launcher_get_name() {
    if (launcher_login_id() == 0) return nullptr;
    launcher_name[0] = '\0';
    if (!launcher_interface->name(launcher_name, sizeof launcher_name)) return nullptr;
    // Ends the text even if the launcher filled the whole buffer. Callers get this shared buffer,
    // which the next call overwrites.
    launcher_name[sizeof launcher_name - 1] = '\0';
    return launcher_name;
}

bool launcher_link_start() {
    if (!launcher_attach()) return false;
    lobby_login_id = launcher_login_id();
    if (lobby_login_id != 0)
        if (const char* name = launcher_get_name()) g_config.SetMPName(name);
    return true;
}
