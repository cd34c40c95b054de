/*
 * Finds a chain of jump connections between two regions and shares it through a counted cache. A
 * request is answered from the cache first; otherwise a depth-first search runs with a growing
 * length limit, and its first success is a shortest route. The search marks the regions on its
 * path and leaves them marked on success, so marks must be cleared before the next search. Each
 * route handed out counts one use and needs one release.
 */
#include "world/regions/routes.h"

#include <new>

#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "world/regions/region.h"

region_route* route_cache = nullptr;
int32_t route_hops = kNoRoute;
region_route* current_route = nullptr;

namespace {

bool is_connection(const region_entry& e) { return e.kind == kEntryJumpA || e.kind == kEntryJumpB; }

// One level of the depth-first search; on success the marks along the path stay set.
bool route_search(region_route* route, int depth, int levels, region* r, int target) {
    r->flags |= kRegionSearchMark;
    for (int i = 0; i < r->entry_count; ++i) {
        const region_entry& e = r->entries[i];
        if (!is_connection(e)) continue;
        region* d = e.first_link();
        if (!d || (d->flags & kRegionSearchMark)) continue;
        if (d->index == target || (levels > 1 && route_search(route, depth + 1, levels - 1, d, target))) {
            // Hops are filled from the far end as the recursion returns. Entry numbers count from
            // the region's first entry: index 2 with first_entry 40 gives 42.
            route->hops[depth] = {static_cast<int16_t>(i + r->first_entry), r->index, d->index};
            return true;
        }
    }
    // A failed region is unmarked so that another branch, or the next longer limit, can pass
    // through it.
    r->flags &= ~kRegionSearchMark;
    return false;
}

}  // namespace

region_route* route_find(region* from, region* to, const char* label, int max_hops) {
    if (max_hops > kRouteMaxHops) max_hops = kRouteMaxHops;
    debug_log_printf("%s Searching for route from %s to %s\n", label, from->name, to->name);
    route_hops = kNoRoute;
    for (region_route* r = route_cache; r; r = r->next) {
        if (r->from_index == from->index && r->to_index == to->index) {
            // A cached route is returned whatever max_hops says, with 0 in place of its length.
            route_hops = 0;
            ++r->use_count;
            return r;
        }
    }
    auto* route = new (std::nothrow) region_route{};
    if (!route) fatal_out_of_memory("Connect", 103);
    route->use_count = 1;
    route->from_index = from->index;
    route->to_index = to->index;
    for (int limit = 1; limit < max_hops; ++limit) {
        if (route_search(route, 0, limit, from, to->index)) {
            route_hops = limit;
            route->next = route_cache;
            route_cache = route;
            return route;
        }
    }
    route_hops = kNoRoute;
    delete route;
    return nullptr;
}

region_route* route_exists(region* from, region* to) {
    region_clear_search_marks();
    return route_find(from, to, "", kRouteMaxHops);
}

void route_release(region_route* route) {
    if (!route || --route->use_count > 0) return;
    for (region_route** link = &route_cache; *link; link = &(*link)->next) {
        if (*link == route) {
            *link = route->next;
            break;
        }
    }
    if (current_route == route) current_route = nullptr;
    delete route;
}

// Deletes routes whatever their use count, so no route pointer obtained earlier may be used or
// released afterwards.
void route_cache_clear() {
    while (route_cache) {
        region_route* next = route_cache->next;
        delete route_cache;
        route_cache = next;
    }
    current_route = nullptr;
}
