// Routes between regions: shortest chains of jump connections, found by an
// iterative-deepening search and kept in a cache.
#pragma once
#include <cstdint>

struct dynamic;
struct region;

struct route_hop {
    int16_t entry_number;  // the connection in the region left
    int16_t from_index;    // the region left
    int16_t to_index;      // the region entered
};

inline constexpr int kRouteSlots = 32;
inline constexpr int kRouteMaxHops = 32;
inline constexpr int kNoRoute = 33;

struct region_route {
    region_route* next = nullptr;
    int16_t use_count = 0;
    int16_t from_index = 0;
    int16_t to_index = 0;
    route_hop hops[kRouteSlots] = {};
};

extern region_route* route_cache;
extern int32_t route_hops;  // last search: 0 cached, 1-31 hops of a new route, 33 none
extern region_route* current_route;

// Callers clear the regions' search marks first (route_exists does).
region_route* route_find(region* from, region* to, const char* label, int max_hops);
region_route* route_exists(region* from, region* to);
void route_release(region_route* route);
void route_cache_clear();

// Sets the player's craft on course to the region named name + "Z", with the
// crew's answer; the refusal line when there is no such region or route.
void route_player_to_region(region* from, const char* name);
// The nearest active, enabled, non-hostile object of one of three categories,
// by route length from the object's region (or the space above its surface).
dynamic* route_nearest_friendly(dynamic* o, int category_a, int category_b, int category_c);
