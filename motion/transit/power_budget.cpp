// The power budget of a flying player craft, run by the world step after
// every region has moved.
#include "motion/transit/power_budget.h"

#include <algorithm>
#include <cstdlib>

#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

// Which systems feed the sensors, the guns, the shields, the reactor and the
// solar panels of each kind of craft (condition percentages).
struct sensor_systems {
    // Condition indices, in the same order as the three offsets that sensor_base takes.
    int a, b, c;
};
constexpr sensor_systems kShuttleSensors{7, 8, 1};    // tactical scanner, computer, video display
constexpr sensor_systems kFighterSensors{14, 10, 3};  // the same on an interceptor
constexpr sensor_systems kCarrierSensors{12, 3, 1};   // tactical computer, main computer, bridge
constexpr int kFighterWeapons = 5, kVehicleWeapons = 4, kCarrierWeapons = 13;
constexpr int kCarrierCooling = 50, kCarrierReactor = 51, kCarrierCore = 54;
constexpr int kCarrierSolar1 = 56, kCarrierSolar2 = 59, kCarrierShields = 64;
constexpr int kLevelShields = 8, kLevelGuns = 9;  // power channels of the carrier

int condition(const player_ship& craft, int system) { return seam_transit_craft_system(&craft, system); }

int32_t clamp_i64(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// a * b / c + 1 without overflowing at the saturated end.
int32_t share_plus_one(int32_t a, int32_t b, int32_t c) { return clamp_i64(int64_t{mul_div(a, b, c)} + 1); }

// The multiplier runs from 3 * 2 * 1 = 6 up to 10 * 3 * 5 = 150.
int32_t sensor_factors(const player_ship& craft) {
    return (craft.sensor_mode ? 10 : 3) * (craft.sensor_boost ? 3 : 2) * (debug_log ? 5 : 1);
}

// The offsets keep one wrecked system from zeroing the product. With 30, 20, 10 and per 10000,
// three systems at 100 give 130 * 120 * 110 / 10000 = 171, while three at 0 give 6000 / 10000,
// which truncates to 0.
int32_t sensor_base(const player_ship& craft, const sensor_systems& s, int add_a, int add_b, int add_c, int per) {
    return (condition(craft, s.a) + add_a) * (condition(craft, s.b) + add_b) * (condition(craft, s.c) + add_c) / per;
}

// The selected target, while the sensors do not know it fully yet.
dynamic* scan_target(player_ship& craft) {
    dynamic* t = craft.selected_target();
    return t && dyn_scan_percent(t) < 100 ? t : nullptr;
}

void scan_shuttle(player_ship& craft) {
    dynamic* t = scan_target(craft);
    if (!t) return;
    int64_t strength = int64_t{sensor_base(craft, kShuttleSensors, 30, 20, 10, 10000)} * sensor_factors(craft) * 2500;
    // A probe bonus below 25 divides down to 0 and leaves the strength alone instead of wiping it
    // out.
    if (const int32_t bonus = seam_transit_probe_bonus(t->region) / 25) strength *= bonus;
    dynamic_scan_step(t, &craft, clamp_i64(strength), false);
}

void scan_fighter(player_ship& craft) {
    dynamic* t = scan_target(craft);
    if (!t) return;
    int64_t strength = int64_t{sensor_base(craft, kFighterSensors, 30, 20, 10, 10000)} * sensor_factors(craft);
    // A negative skill skips its factor, while a skill of 0 brings the whole strength to 0. Two
    // skills of 50 multiply it by 2500, hence the 64-bit product that is clamped at the call.
    for (bool copilot : {false, true})
        if (const int skill = seam_transit_aboard_skill(&craft, copilot); skill >= 0) strength *= skill;
    dynamic_scan_step(t, &craft, clamp_i64(strength), false);
}

void scan_carrier(player_ship& craft) {
    dynamic* t = scan_target(craft);
    if (!t) return;
    int64_t strength = int64_t{sensor_base(craft, kCarrierSensors, 20, 20, 50, 1000)} * sensor_factors(craft);
    const int skill = seam_tactical_officer_skill();
    // A skill of 0 still multiplies by 100 and one of 100 by 200; a negative skill leaves the
    // strength unmultiplied. Above 75 the scan step also gets past its cloak test.
    if (skill >= 0) strength *= skill + 100;
    dynamic_scan_step(t, &craft, clamp_i64(strength), skill > 75);
}

int32_t reload_ms(const player_ship& craft) { return craft.class_record_full ? craft.class_record_full->reload_ms : 0; }

// The gun's demand of a bay craft: the weapon system's condition over the
// class reload time, `per` the kind's share.
void request_guns(player_ship& craft, int weapons, int32_t per, int32_t step_ms) {
    // A step of 100 ms, condition 100, reload 1000 and per 400 ask for 3000000 * 100 / 400000 + 1
    // = 751. The product step_ms * 30000 is 32-bit, so a step must not exceed 71582 ms.
    const int32_t amount = share_plus_one(step_ms * 30000, condition(craft, weapons), reload_ms(craft) * per);
    player_ship_request_power(craft, kConsumerGuns, amount, step_ms);
}

// Scales the setting to the charge range: 50 of a maximum of 200 is a target of 12500. The zero
// test guards the division.
int32_t shield_target(player_ship& craft) {
    return craft.shields_max ? mul_div(craft.shield_setting, kShieldChargeFull, craft.shields_max) : 0;
}

// Shuttle, ground vehicle and interceptor: demand, refill, the pro-rata share.
void common_budget(player_ship& craft, int32_t step_ms) {
    int32_t& charge = craft.shield_charge();
    if (charge < 0) charge = 0;
    const int32_t target = shield_target(craft);
    // The demand follows the distance to the target in either direction, so lowering the shields
    // asks for power too.
    player_ship_request_power(craft, kConsumerShields, std::abs(target - charge), step_ms);

    int32_t& reserve = craft.reactor_reserve();
    power_consumer reactor = consumer_of(craft, kConsumerReactor);
    if (craft.engine_on && reactor.capacity != 0 && reactor.rate_ms != 0) {
        // r is the fuel to burn. With 1000 missing from the reserve, capacity 256, a step of 50
        // and a rate of 100, r is 500 and the reserve gains 500 * 256 >> 8 = 500.
        int64_t r = int64_t{(kReserveFull - reserve) * 256 / reactor.capacity} * step_ms / reactor.rate_ms;
        // An overfull reserve would make r negative and pump fuel back; the upper bound keeps the
        // burn within the fuel left.
        r = std::clamp<int64_t>(r, 0, std::max(craft.fuel, 0));
        craft.fuel -= static_cast<int32_t>(r);
        seam_transit_fuel_display(&craft, craft.fuel / 1000000);
        reserve = clamp_i64(reserve + ((r * reactor.capacity) >> 8));
    }

    int64_t total = 0;
    // Gun demand counts only if it was requested before this call, which is why the callers ask
    // for it first.
    for (int i = 0; i < kConsumerCount; ++i) total += consumer_of(craft, i).demand;
    if (total != 0) {
        if (reserve < total) {
            // The 16.16 share is one unit short, so the reserve never over-delivers.
            const int64_t share = ((int64_t{reserve} << 16) / total) - 1;
            // With a reserve of 100 and a total of 400 the share is 16383, so a demand of 200 at
            // capacity 256 is granted 49, not 50.
            for (int i = 0; i < kConsumerCount; ++i) {
                power_consumer c = consumer_of(craft, i);
                c.granted = clamp_i64((((share * c.demand) >> 16) * c.capacity) >> 8);
            }
            reserve = 0;
        } else {
            for (int i = 0; i < kConsumerCount; ++i) consumer_of(craft, i).granted = consumer_of(craft, i).demand;
            reserve = clamp_i64(reserve - total);
        }
        // Requests add to the demand, so it has to be cleared here or the next step would ask for
        // this one's power again.
        for (int i = 0; i < kConsumerCount; ++i) consumer_of(craft, i).demand = 0;
    }
    reserve = std::min(reserve, kReserveFull);

    // A fifth of the grant, rounded up, so that even a grant of 1 moves the charge; 11 gives 3.
    const int32_t step = (consumer_of(craft, kConsumerShields).granted + 4) / 5;
    charge = charge < target ? clamp_i64(int64_t{charge} + step) : clamp_i64(int64_t{charge} - step);
}

// Works without the consumer records: the reserve is set outright, and shields and guns charge
// straight from system conditions and channel levels.
void carrier_budget(player_ship& craft, int32_t step_ms) {
    scan_carrier(craft);
    // With percentages this gives 0 to 100, and any one of the three systems at 0 empties the
    // reserve.
    craft.reactor_reserve() =
        condition(craft, kCarrierCooling) * condition(craft, kCarrierReactor) * condition(craft, kCarrierCore) / 10000;
    vec3d sun;
    int32_t light = 0;
    if (seam_transit_sun_direction(&sun)) {
        const vec3d up = craft.placement.axes.column(2);
        // The dot product with the craft's up axis gives up to 100 for a unit sun vector; light
        // from below counts as 0.
        light = std::max(0, static_cast<int>(100.0 * (sun.x * up.x + sun.y * up.y + sun.z * up.z)));
    }
    // Each panel is halved before the sum: two at 75 give 74, and at light 50 the input is 37.
    craft.solar_input = (condition(craft, kCarrierSolar1) / 2 + condition(craft, kCarrierSolar2) / 2) * light / 100;

    int32_t& charge = craft.shield_charge();
    if (craft.shield_generator_on() < 1) {
        // The charge must go as well, because the caller derives the shields from it again
        // afterwards.
        charge = 0;
        craft.shields = 0;
    } else {
        const int32_t g = condition(craft, kCarrierShields) * seam_carrier_system_level(kLevelShields);
        if (g != 0 && craft.shields_max != 0) {
            const int32_t target = mul_div(kShieldChargeFull, craft.shield_setting, craft.shields_max);
            // Closes part of the gap: with g 10000 and a step of 50 the factor is 100 in 1000, so
            // a gap of 10000 adds 1001.
            charge = clamp_i64(int64_t{charge} + mul_div(target - charge, g * step_ms / 5000, 1000) + 1);
        }
    }
    const int32_t guns = share_plus_one(step_ms * 30000,
                                        condition(craft, kCarrierWeapons) * seam_carrier_system_level(kLevelGuns),
                                        reload_ms(craft) * 500);
    craft.gun_charge = std::min(clamp_i64(int64_t{craft.gun_charge} + guns), kGunChargeFull);
}

}  // namespace

// Records are five ints apart and the third int is not exposed; consumer 2 starts at index 10 with
// its capacity at 13. The members are references into the craft, so writes land there. The index
// is not checked here.
power_consumer consumer_of(player_ship& craft, int consumer) {
    int32_t* c = &craft.power_budget[consumer * 5];
    return {c[0], c[1], c[3], c[4]};
}

bool player_ship_is_flying(const player_ship& craft) { return craft.flight_state == 1 || craft.flight_state == 5; }

void player_ship_request_power(player_ship& craft, int consumer, int32_t amount, int32_t step_ms) {
    if (consumer < 0 || consumer >= kConsumerCount) return;
    power_consumer c = consumer_of(craft, consumer);
    if (amount < 1 || c.capacity == 0) return;
    int64_t d = int64_t{amount} * 256 / c.capacity;
    // Rounds up so that short steps still register: amount 500 at capacity 1000 is 128, and with a
    // rate of 100 a 1 ms step adds 2, not 1.
    if (c.rate_ms != 0) d = (d * step_ms + c.rate_ms - 1) / c.rate_ms;
    c.demand = clamp_i64(int64_t{c.demand} + d);
}

int32_t player_ship_allocated_power(player_ship& craft, int consumer) {
    return consumer >= 0 && consumer < kConsumerCount ? consumer_of(craft, consumer).granted : 0;
}

void player_ship_update_power(player_ship& craft, int32_t step_ms) {
    if (!player_ship_is_flying(craft)) return;
    if (craft.is_shuttle) {
        scan_shuttle(craft);
        common_budget(craft, step_ms);
    }
    if (craft.is_vehicle) {
        // The 300 here and the factor 3 on the grant below belong together, as do 400 and 4 for
        // the fighter; change them in pairs.
        request_guns(craft, kVehicleWeapons, 300, step_ms);
        common_budget(craft, step_ms);
        craft.gun_charge = clamp_i64(int64_t{craft.gun_charge} + int64_t{consumer_of(craft, kConsumerGuns).granted} * 3);
    }
    if (craft.is_fighter) {
        scan_fighter(craft);
        request_guns(craft, kFighterWeapons, 400, step_ms);
        common_budget(craft, step_ms);
        craft.gun_charge = clamp_i64(int64_t{craft.gun_charge} + int64_t{consumer_of(craft, kConsumerGuns).granted} * 4);
    }
    if (craft.is_carrier) carrier_budget(craft, step_ms);

    craft.gun_charge = std::clamp(craft.gun_charge, 0, kGunChargeFull);
    int32_t& charge = craft.shield_charge();
    charge = std::clamp(charge, 0, kShieldChargeFull);
    // The extra 1 adds half a unit at full charge: 50000 * 401 / 100000 is 200.5 for a maximum of
    // 200, and the last line caps the result.
    int32_t shields = std::max(0, mul_div(charge, 2 * craft.shields_max + 1, 100000));
    if (craft.is_carrier) shields = mul_div(shields, condition(craft, kCarrierShields), 100);
    craft.shields = std::min(shields, craft.shields_max);
}
