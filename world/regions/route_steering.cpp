// Routes applied to objects: the first hop toward another region, the
// player's course to a named region, the nearest friendly object by route,
// and the one routine that changes an object's target.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/object_grid.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/routes.h"
#include "world/seams.h"

namespace {

constexpr uint8_t kTacticRoute = 2;
constexpr uint8_t kOrderCourse = 13;
constexpr int kCrewSpeaker = 4;
constexpr int kCrewDelayMs = 500;
constexpr int kCrewColour = 15;

// route_find prints the label through %s, so a missing one becomes an empty string rather than
// null.
const char* label_of(const dynamic* d) {
    const char* label = seam_object_label(d);
    return label ? label : "";
}

// Slot 0 holds the hop out of the route's starting region, so `from` must be that region. Null
// when the entry is not found or has no static object.
dynamic* first_hop_object(region* from, const region_route* route) {
    const region_entry* e = from->entry_by_number(route->hops[0].entry_number);
    return e ? e->static_object : nullptr;
}

// The key serves twice, as message key and as voice file name: "KVV82BNO" goes with
// "KVV82BNO.WAV".
void crew_line(const char* key) {
    char voice[32];
    std::snprintf(voice, sizeof voice, "%s.WAV", key);
    seam_crew_message_post(kCrewSpeaker, msgtree_lookup(key), voice, kCrewDelayMs, kCrewColour, 0);
}

}  // namespace

dynamic* dynamic::set_target(dynamic* new_target) {
    // Compared with the old target before it changes: choosing the same target again, or clearing
    // it, raises no blip.
    if (new_target && new_target != target) activity_blip = 1;
    refer(this, target, new_target);
    object_grid_retargeted(this);
    target_offset = vec3d{};
    refer(this, next_hop(), nullptr);
    // Clearing the target leaves waypoints and path in place; giving the same target again still
    // drops them.
    if (new_target) {
        free_waypoints();
        free_path();
    }
    return new_target;
}

dynamic* dynamic::route_first_hop(::region* from, ::region* to) {
    // The search skips marked regions, so marks left by an earlier successful search would hide
    // paths.
    region_clear_search_marks();
    region_route* route = route_find(from, to, label_of(this), kRouteMaxHops);
    if (!route) return nullptr;
    route_step = 0;
    route_region = from->index;
    // Read before the release, which may delete the route.
    dynamic* hop = first_hop_object(from, route);
    route_release(route);
    return hop;
}

void route_player_to_region(region* from, const char* name) {
    char wanted[40];
    std::snprintf(wanted, sizeof wanted, "%sZ", platform::to_upper(name).c_str());
    region_clear_search_marks();
    region* found = nullptr;
    for (int i = 0; i < region_count && !found; ++i)
        if (platform::iequals(region_table[i].name, wanted)) found = &region_table[i];
    // An unknown region or a missing craft skips the search, which reads `found`, and gets the
    // same refusal as a missing route.
    region_route* route = found && player_craft ? route_find(from, found, "CC", kRouteMaxHops) : nullptr;
    if (!route) {
        crew_line("KVV82BNO");
        return;
    }
    player_ship* craft = player_craft;
    craft->route_region = from->index;
    craft->route_step = 0;
    craft->route_next_hop();
    dynamic* first = first_hop_object(from, route);
    craft->set_target(first);
    craft->target = first;  // the craft's first player-ship target
    object_grid_retargeted(craft);
    craft->autopilot |= 1;
    craft->course_set = 1;
    craft->arrival_announced = 0;
    craft->engage = 1;
    craft->destination_region = found->index;
    craft->ai_tactic = kTacticRoute;
    craft->ai_order = kOrderCourse;
    crew_line("KVV82ANO");
    route_release(route);
}

dynamic* route_nearest_friendly(dynamic* o, int a, int b, int c) {
    int best = kNoRoute;
    dynamic* result = nullptr;
    // From a surface the search starts in the parent region, as the loop below passes over surface
    // regions.
    region* start = o->region && o->region->surface && o->region->parent ? o->region->parent : o->region;
    if (!start) return nullptr;
    std::vector<std::pair<int, dynamic*>> candidates;
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        if (r->surface) continue;
        // The region's objects of the three categories, in list order.
        candidates.clear();
        const int categories[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            // A repeated category is read once: with 5, 7, 7 the third is skipped, or its objects
            // would be listed twice.
            if ((k > 0 && categories[k] == categories[0]) || (k == 2 && categories[2] == categories[1])) continue;
            const auto& listed = region_objects_of_category(r, categories[k]);
            candidates.insert(candidates.end(), listed.begin(), listed.end());
        }
        // Sorting by place merges the category lists back into the region's list order.
        std::sort(candidates.begin(), candidates.end());
        for (const auto& [place, q] : candidates) {
            if (q->status != kStatusActive || q->disabled || q == &player_ships[kSlotCarrier]) continue;
            if (o->is_hostile_to(q, false) || q->is_hostile_to(o, false)) continue;
            // An object in the starting region needs no route and wins over a result from a region
            // walked earlier.
            if (q->region == start) return q;
            region_clear_search_marks();
            // A newly searched route must be shorter than the best: with best 3, only lengths 1
            // and 2 are tried.
            if (route_find(start, q->region, label_of(o), best)) {
                if (route_hops < best) best = route_hops;
                result = q;
                break;
            }
        }
    }
    return result;
}
