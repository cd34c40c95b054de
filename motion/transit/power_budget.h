// The power economy of a flying player craft: a reactor reserve fed from
// fuel (on the carrier set by its power systems), five consumers that ask for
// power during a step and share a short reserve pro rata, the shield and gun
// charges, and the sensor scan of the selected target.
#pragma once
#include <cstdint>

struct dynamic;
struct player_ship;

// Consumers, in order.
inline constexpr int kConsumerReactor = 0;
inline constexpr int kConsumerGuns = 1;
inline constexpr int kConsumerShields = 2;
inline constexpr int kConsumerCount = 5;

inline constexpr int32_t kReserveFull = 0x7fff;
inline constexpr int32_t kShieldChargeFull = 50000;
inline constexpr int32_t kGunChargeFull = 30000;

// A consumer record of `player_ship::power_budget`.
struct power_consumer {
    int32_t& demand;    // this step, in 1/256 of the capacity
    int32_t& granted;
    int32_t& capacity;
    int32_t& rate_ms;
};
power_consumer consumer_of(player_ship& craft, int consumer);

bool player_ship_is_flying(const player_ship& craft);
// Adds a demand for this step: amount in power units, scaled by the step
// for a consumer with a rate.
void player_ship_request_power(player_ship& craft, int consumer, int32_t amount, int32_t step_ms);
int32_t player_ship_allocated_power(player_ship& craft, int consumer);
// One step of the budget; nothing for a craft that is not flying.
void player_ship_update_power(player_ship& craft, int32_t step_ms);

// One step of the player's sensor scan of target by scanner.
void dynamic_scan_step(dynamic* target, const dynamic* scanner, int32_t strength, bool see_cloaked);
// How far the player's sensors know the object, 0-100; an object that needs
// no scanning is marked fully known.
int dyn_scan_percent(dynamic* d);
