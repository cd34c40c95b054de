// The dedicated server's side of the lobby: its advertiser, started with the
// session, republished every frame and re-collected every 5 s on the
// internet (1 s on the local network).
#pragma once
#include <cstdint>

class MyAdvertise;

extern MyAdvertise* server_advertiser;
extern bool server_internet;
extern int32_t advertised_port;
extern float last_advertise_time;  // seconds; -10 so that the first check re-sends at once

// What the server publishes, installed by the server session: the values and
// rules through advertise_server_info and advertise_rule, the player rows
// through advertise_player. Null: nothing but the URL.
extern void (*advertise_publish_values)();
extern void (*advertise_publish_players)();

// False when the advertiser's socket cannot be opened.
bool advertise_server_start(int32_t port, bool internet, const char* url);
bool advertise_set_url(const char* url);
void advertise_server_stop();
bool CAdvertiseClient_check();
void advertise_server_info(const char* hostname, const char* game, const char* map, const char* gamever,
                           int32_t password, int32_t clients, int32_t maxclients);
void advertise_rule(const char* key, const char* value);
void advertise_player(const char* name, const char* f1, const char* f2, const char* f3, const char* f4,
                      const char* f5);
// Ends both advertisers (the networking layer's shut-down).
void advertise_shutdown();
