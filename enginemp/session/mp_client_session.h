// A multiplayer client's session: the connection to the server behind its
// pop-ups (join, logon reply, version, password), then one life after
// another (set-up, launch wait, flight, clean-up, respawn countdown, logon).
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kClientConnectRounds = 4000;  // about 40 s of 10 ms rounds
inline constexpr int kLaunchWaitRounds = 150;      // 15 s of 100 ms rounds
inline constexpr int kConnectPopupFrames = 50;

// Client-side connection state that the connect loop and the prompt share.
struct mp_connection_t {
    bool version_accepted = true;
    bool first_try = true;
    int32_t max_connections = 0;
    int prompt_state = 0;  // 0 idle, 1 editing
    std::string prompt_text;
};
extern mp_connection_t mp_connection;

// Where "MPLastServerAddress" leads: the URL to join and the port it names.
// An address is "host", "host:port" (IPv4 or a name; port 1-65535, 0 or
// none for 2302) or a plain "SESSION://UDP@a.b.c.d:port/"; anything else is
// refused (valid false) rather than cut into another host.
struct mp_server_target {
    std::string url;  // the plain session URL, else empty
    std::string host;
    int port = 2302;
    bool valid = false;
};
mp_server_target mp_parse_server_address(const std::string& address);

// The outgoing and incoming limits of a connection speed class (1-6) with the
// command line's "+up"/"+down" (bits per second) taking precedence.
void mp_client_bandwidth(int speed_class, uint32_t* outgoing, uint32_t* incoming);

// A scenario name from a server is used in a path: 1-8 letters, digits or '_'.
bool mp_scenario_name_valid(const char* name);

// True when logged on.
bool mp_connect();
// 2 cancelled, 0 password sent, 1 still editing.
int mp_password_prompt();
// A client with a session.
bool mp_client_session_active();
