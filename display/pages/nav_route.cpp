// The carrier's WRS page: its jump route to the destination region, one hop
// at a time, kept in a cache until the destination, the start region or the
// flown craft changes.
#include <cstdio>

#include "display/hud/hud_conventions.h"
#include "display/pages/left_display.h"
#include "display/pages/nav_route.h"
#include "display/pages/page_common.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/routes.h"

// Null unless a lookup succeeded. The route belongs to the shared cache and can vanish on a world
// load, so the functions here check it with still_cached before reading through it.
region_route* nav_route = nullptr;
const player_ship* nav_route_craft = nullptr;
int nav_route_start = -1;
int nav_route_end = -1;
int nav_route_hops = 0;
int8_t nav_route_shown = 0;

namespace {

region* region_of(int index) { return index >= 0 && index < region_count ? &region_table[index] : nullptr; }

void text(const char* t, int x, int y, int colour) {
    g2d_text_pal(t, x, y, g2d_text_hcentre, 1, hud_text_colours(colour), false);
}

// A world load empties the route cache: a route no longer in it is gone.
bool still_cached(const region_route* r) {
    // Compares addresses only and reads nothing through r, so the pointer asked about may already
    // be dangling.
    for (const region_route* c = route_cache; c; c = c->next)
        if (c == r) return true;
    return false;
}

}  // namespace

void hud_route_release() {
    // Only a route still in the cache goes back to route_release; a pointer left over from before
    // a world load is just forgotten.
    if (nav_route && still_cached(nav_route)) route_release(nav_route);
    nav_route = nullptr;
    nav_route_craft = nullptr;
    // The hop count and the shown hop keep their old values, so they mean something only while
    // nav_route is set.
    nav_route_start = nav_route_end = -1;
}

void hud_route_reset() { hud_route_release(); }

bool nav_route_has_carrier() {
    const player_ship& carrier = player_ships[kSlotCarrier];
    if (nav_route && !still_cached(nav_route)) nav_route = nullptr;
    if (!carrier.is_carrier || !nav_route || !carrier.region) return false;
    // The hops end at the first zero entry_number, or at kRouteSlots when every slot is filled.
    for (int i = 0; i < kRouteSlots && nav_route->hops[i].entry_number != 0; ++i)
        if (nav_route->hops[i].from_index == carrier.region->index) return true;
    return false;
}

void hud_sync_list_index() {
    const player_ship& carrier = player_ships[kSlotCarrier];
    if (nav_route && !still_cached(nav_route)) nav_route = nullptr;
    if (!nav_route || !carrier.region) return;
    // Without a matching hop nav_route_shown stays as it was.
    for (int i = 0; i < nav_route_hops; ++i)
        if (nav_route->hops[i].from_index == carrier.region->index) {
            nav_route_shown = int8_t(i);
            return;
        }
}

void nav_route_page(int left, int right, int top, int bottom) {
    player_ship* me = player_craft;
    const int here = me->region ? me->region->index : -1;
    const int destination = me->destination_region;
    if (nav_route && !still_cached(nav_route)) nav_route = nullptr;
    // A new lookup is also due when no hop starts from the carrier's region, as after it has
    // strayed from the route.
    if (destination >= 0 && (!nav_route || nav_route_craft != me || nav_route_start != here ||
                             nav_route_end != destination || !nav_route_has_carrier())) {
        // The release has to come before the new ends are stored, because it sets both to -1.
        hud_route_release();
        nav_route_start = here, nav_route_end = destination, nav_route_shown = 0;
        region* from = region_of(here);
        region* to = region_of(destination);
        nav_route = from && to ? route_exists(from, to) : nullptr;
        nav_route_hops = 0;
        if (nav_route)
            while (nav_route_hops < kRouteSlots && nav_route->hops[nav_route_hops].entry_number != 0) ++nav_route_hops;
        nav_route_craft = me;
        // A failed lookup forgets the craft and both ends as well, so the next draw searches
        // again.
        if (!nav_route) hud_route_release();
    }
    if (!nav_route || destination < 0 || nav_route_hops == 0) {
        nav_waypoint_page(left, right, top, bottom);
        return;
    }
    // The shown hop wraps at both ends: with 4 hops, 4 becomes 0 and -1 becomes 3.
    if (nav_route_shown > nav_route_hops - 1) nav_route_shown = 0;
    if (nav_route_shown < 0) nav_route_shown = int8_t(nav_route_hops - 1);
    const char* word = page_text("HUD_W_UPCOMING");
    // Hop n starts in the craft's region. If n is 2, shown hop 1 reads as prior, 2 as next, and 3
    // keeps the upcoming word set above.
    for (int n = 0; n < nav_route_hops; ++n)
        if (nav_route->hops[n].from_index == here) {
            if (nav_route_shown == n) word = page_text("HUD_W_NEXT");
            else if (nav_route_shown < n) word = page_text("HUD_W_PRIOR");
        }
    const int cx = (left + right) / 2, h = hud_sy(12);
    int y = top + hud_sy(8);
    char t[160];
    std::snprintf(t, sizeof t, "%s %d %s %d", page_text("HUD_W_WAYPOINT"), nav_route_shown + 1, page_text("HUD_W_OF"),
                  nav_route_hops);
    text(t, cx, y, kPalWhite), y += h;
    std::snprintf(t, sizeof t, "%s %s:", word, page_text("HUD_W_JUMP"));
    text(t, cx, y, kPalWhite), y += h;
    // Takes three rows even for an unknown region, whose texts are blank, so the rows below keep
    // their places.
    const auto region_rows = [&](int index) {
        const region* r = region_of(index);
        text(r ? r->texts[0] : "", cx, y, kPalGrey), y += h;
        text(r ? hud_trim_name(region_name(r)) : "", cx, y, kPalGrey), y += h;
        text("---/---", cx, y, kPalGrey), y += h;
    };
    region_rows(nav_route->hops[nav_route_shown].to_index);
    text(page_text("HUD_W_DEST"), cx, y, kPalWhite), y += h;
    // The last hop's end is the final destination; the early return above guarantees at least one
    // hop.
    region_rows(nav_route->hops[nav_route_hops - 1].to_index);
    (void)bottom;
}
