// What the dedicated server tells the lobby: the description appended to its
// session address, and the values, rules and player rows the advertiser
// publishes while advertising is active.
#pragma once
#include <cstdint>
#include <string>

// True from a successful mp_advertise_start until mp_shutdown.
extern bool mp_advertising;

// "{ZIZUVOV;PLYR=...;DESC=...;...}" of the server as it is now.
std::string mp_lobby_description();
// The session's own address "SESSION://UDP@a.b.c.d:port/"; empty without a session.
std::string mp_session_url();
// Starts advertising the session on the port (nothing with "-nms"); exits the
// program with 1 when the advertiser cannot start.
void mp_advertise_start(int32_t port);
// Republishes the address with a fresh description and checks the advertiser
// (every server update while advertising); exits with 1 when the check fails.
void mp_advertise_refresh();
// The advertiser's callbacks; each does nothing while advertising is off.
void mp_advertise_info();
void mp_advertise_rules();
void mp_advertise_players();
