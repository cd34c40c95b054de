// The craft system switches of a player-side craft (engine, reactor, shield
// charging, tractor beam and tow, cloak, weapons announcement, throttle
// presets, hyperspace jump, the tow service) with the crew's announcements.
// Most of them speak only when the craft is the player's carrier.
#pragma once

struct dynamic;
struct player_ship;

// Item types of the player's stores read here.
inline constexpr int kReactorFuelItem = 71;
inline constexpr int kCloakFuelItem = 58;

void cancel_charge(dynamic* d);
// Modes: 0 percent of the maximum, 1 a quarter up, 2 the maximum, 3 a quarter down, 4 off.
void set_charge_rate(dynamic* d, int mode, int percent);
void set_player_charge_rate(int mode, int percent);
void tractor_engage(dynamic* d);
void tow_release(dynamic* d);
void cloak_on(dynamic* d);
void cloak_off(dynamic* d);
void engine_stop(dynamic* d);
void engine_start(dynamic* d);
void reactor_stop(dynamic* d);
void reactor_start(dynamic* d);
bool reactor_stop_player();
void announce_once(dynamic* d);
void reinit_subrecords(dynamic* d);

// The number keys' speeds: percent of the class's top speed for keys 1-9, 0.
inline constexpr int kThrottlePresets[10] = {1, 5, 10, 20, 35, 50, 67, 75, 100, 0};
extern int throttle_preset_speed;
void set_throttle_preset(player_ship* craft, int n);
// Digit n (0 for key 1 ... 9 for key 0); false for the player on foot.
bool number_key(int n);

void hyperjump_request();
void tow_service_request();
void debug_kill_or_restore();
