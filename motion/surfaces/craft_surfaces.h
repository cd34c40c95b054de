// Craft down on a planet: the surface step after the integration (aircraft
// sink and ceiling, touchdown and splashdown, the map-edge lift, seating
// and tilting landed craft) and the water step that replaces the whole
// physics of ships afloat, listing, sinking or on the seabed.
#pragma once
#include <cstdint>

struct dynamic;

// Ground impact: the vertical and the total speed below these do no harm;
// a quarter of what is left is the damage, at most kMaxImpactDamage.
inline constexpr int32_t kHarmlessSinkRate = 50;
inline constexpr int32_t kHarmlessImpactSpeed = 100;
inline constexpr int32_t kMaxImpactDamage = 1000;

// Water: ms from a splashdown to the list, of the list and of the sinking,
// and how long a wreck lies on the seabed before it is gone.
inline constexpr int32_t kSplashdownMs = 120000;
inline constexpr int32_t kListingMs = 8000;
inline constexpr int32_t kSinkingMs = 10000;
inline constexpr int32_t kSeabedPlayerMs = 1800000;
inline constexpr int32_t kSeabedNavalMs = 900000;
inline constexpr int32_t kSeabedOtherMs = 60000;

// One step (dt ms) of a mobile craft in a planet-surface region, after the
// integration into `scratch_position`.
void surface_physics(dynamic* d, int32_t dt);
// One step (dt ms) of a craft in water, in place of the craft physics.
void sink(dynamic* d, int32_t dt);
