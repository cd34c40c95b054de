// The planet one of the player's craft is at, the altitude limit over a
// planet surface and the player's climb back to space.
#include <cstdio>

#include "motion/transit/region_move.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

constexpr float kAltitudeCeiling = 3657.6f;  // 12,000 ft
constexpr int16_t kCategoryShuttle = 20, kCategoryFighter = 22, kCategoryCarrier = 24;

bool is_body(const region_entry& e) { return e.kind >= kEntryPlanetFirst && e.kind <= kEntryPlanetLast; }

// The first body entry of r whose surface is below.
region_entry* body_linking_to(region* r, const region* below) {
    // A region may have no parent, so null simply counts as no match.
    if (!r) return nullptr;
    for (int i = 0; i < r->entry_count; ++i)
        if (is_body(r->entries[i]) && r->entries[i].first_link() == below) return &r->entries[i];
    return nullptr;
}

// The slot range is what justifies the cast: objects outside it yield null, and the callers then
// do nothing.
player_ship* as_record(dynamic* d) {
    return d && d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount ? static_cast<player_ship*>(d) : nullptr;
}

}  // namespace

// Tries the stored record, then the region's own link entry, then its parent, and last every
// loaded region. The first hit wins, and a hit found by searching is not stored.
region_entry* transit_planet_record(dynamic* d) {
    player_ship* p = as_record(d);
    if (!p) return nullptr;
    if (p->planet_record) return p->planet_record;
    region* here = p->region;
    if (!here) return nullptr;
    if (here->link_entry) return here->link_entry;
    if (region_entry* e = body_linking_to(here->parent, here)) return e;
    for (region* r = loaded_regions; r; r = r->next_loaded)
        if (region_entry* e = body_linking_to(r, here)) return e;
    return nullptr;
}

void transit_set_planet_record(dynamic* d, region_entry* e) {
    player_ship* p = as_record(d);
    if (!p) return;
    if (!e && debug_log) debug_log_printf("NULL STATIC DATA STORED IN PLANET POINTER\n");
    // Null is logged but still stored, which sends the next lookup back to searching.
    p->planet_record = e;
}

float transit_altitude_limit(const dynamic* d) {
    const dynamic_class* c = d ? d->class_record_full : nullptr;
    if (!c) return kAltitudeCeiling;
    const bool flies_high =
        c->category == kCategoryShuttle || c->category == kCategoryFighter || c->category == kCategoryCarrier;
    // A shuttle, fighter or carrier with a ceiling of 20,000 gets 17,000. Other categories, and
    // ceilings up to the base value, get 3657.6.
    return flies_high && c->ceiling > kAltitudeCeiling ? 0.85f * c->ceiling : kAltitudeCeiling;
}

void transit_leave_planet() {
    // The same careers as in the hazard check may leave, but here neither autopilot nor altitude
    // is asked for.
    const int career = seam_transit_player_career();
    const bool may_leave = career == 0 || career == 2 || career == 9;
    if (may_leave && player_craft && player_craft->region && player_craft->region->surface)
        seam_transit_start_orbit_climb();
}
