/*
 * Fills a fixed table with the objects of one region that pass the range, page, filter and status
 * tests, and gives each a palette colour. radar_build_contacts resets the count and walks the
 * region; candidates go through radar_add_contact_checked to radar_add_contact, which tests them
 * and writes the next entry. The count is also the state: -1 means stale, and the loops and index
 * checks over the table then see it as empty. Full dynamics hold their own index into the table,
 * so a rebuild must clear those before it hands out new ones.
 */
#include "display/targeting/radar_contacts.h"

#include "ai/seams.h"
#include "display/seams.h"
#include "motion/collision.h"
#include "motion/transit/transit_view.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

radar_contact radar_contacts[kRadarCapacity];
// Starts stale, so a first build for a null region still runs although radar_region is null as
// well.
int radar_contact_count = -1;
region* radar_region = nullptr;
int32_t tacops_radar_filter = 0x7f7ffd;
int32_t radar_sweep_ms = 2000;

namespace {

constexpr int kLastBayCraftSlot = 48;
constexpr int kProbeSlots = 10;
constexpr int kDroneSlots = 16;
// The own-craft page's list colours.
constexpr uint16_t kColourOwnCarrier = 9;
constexpr uint16_t kColourOwnFighter = 11;
constexpr uint16_t kColourOwnShuttle = 14;
constexpr uint16_t kColourOwnVehicle = 99;
constexpr uint16_t kColourProbe = 15;
constexpr uint16_t kColourDrone = 7;
constexpr uint16_t kColourCrew = 79;
constexpr uint32_t kClientCraft = 0x4000000;
constexpr int8_t kStatusWreck = 126;

bool is_full(const object_head* o) { return o && (o->flags & kDynFull); }
// The cast checks nothing. Test is_full first where only a full dynamic will do, as passes_status
// does before is_cloaked.
const dynamic* as_dynamic(const object_head* o) { return static_cast<const dynamic*>(o); }
bool tactical_view() { return view().view_slot == kViewTactical; }

int scan_percent(const object_head* o) {
    if (!o) return 0;
    auto* seam = display_seams().scan_percent;
    return seam ? seam(const_cast<dynamic*>(as_dynamic(o))) : 100;
}

// Metres beyond which a surface radar loses objects; 0 or below: no limit.
double range_limit() {
    const player_ship* p = player_craft;
    if (!p || tactical_view()) return 0.0;
    const bool surface = p->region && p->region->surface;
    // Comes before the page test, so a person on a surface keeps the 50 km limit even on the
    // own-craft page. With debug_keys set, a person falls through to the craft rules below.
    if (!debug_keys && (p->is_on_foot || p->is_person())) return surface ? 50000.0 : -1.0;
    if (p->trs_page == kPageOwnCraft || !surface) return 0.0;
    switch (p->radar_mode) {
        case 1:
            return 5000.0;
        case 2:
        case 3:
            return 250000.0;
        default:
            return -1.0;
    }
}

bool in_range(const object_head* o, double limit) {
    if (!local_player || limit <= 0.0 || !player_craft) return true;
    return !vec3d_sub(o->position, player_craft->position).is_beyond(static_cast<float>(limit));
}

// Adds one object the region walk found; false when the table is full.
bool add_listed(object_head* o, double limit, bool navigation_only) {
    if (!(o->flags & kDynHeadSet) || (o->flags & kDynProjectile)) return true;
    if (navigation_only && !(dyn_type_code(as_dynamic(o)) & kCodeNavigation)) return true;
    if (!in_range(o, limit)) return true;
    // A refused object returns true above, so the walk goes on. This test comes after the cheap
    // ones: 250 entries still make a complete build unless one more object gets this far, even one
    // that radar_add_contact would have refused.
    if (radar_contact_count >= kRadarCapacity) return false;
    radar_add_contact_checked(o, false);
    return true;
}

// Adds one of the player's own with its list colour; false when the table is full.
bool add_own(object_head* o, uint16_t colour) {
    if (radar_contact_count >= kRadarCapacity) return false;
    // The next free index before the add. If the add succeeds, the new entry sits there, and its
    // colour, which radar_add_contact leaves at 0 for a local player, is set here.
    const int before = radar_contact_count;
    if (radar_add_contact_checked(o, true) && radar_contact_count > before) radar_contacts[before].colour = colour;
    return true;
}

bool add_own_craft(region* r, uint32_t filter) {
    for (int slot = 0; slot <= kLastBayCraftSlot; ++slot) {
        player_ship& s = player_ships[slot];
        if (s.flight_state == 0 || s.region != r) continue;
        uint32_t bit = kFilterOwnCarrier;
        uint16_t colour = kColourOwnCarrier;
        // The commas keep both assignments under one condition. A craft that is none of the three
        // kinds keeps the carrier's bit and colour.
        if (s.is_fighter) bit = kFilterOwnFighters, colour = kColourOwnFighter;
        else if (s.is_shuttle) bit = kFilterOwnShuttles, colour = kColourOwnShuttle;
        else if (s.is_vehicle) bit = kFilterOwnVehicles, colour = kColourOwnVehicle;
        if ((filter & bit) && !add_own(&s, colour)) return false;
    }
    const player_ship& carrier = player_ships[kSlotCarrier];
    if (filter & kFilterOwnProbes)
        for (int i = 0; i < kProbeSlots; ++i)
            if (dynamic* p = carrier.probes[i].object; p && p->region == r && !add_own(p, kColourProbe)) return false;
    if (filter & kFilterOwnDrones)
        for (int i = 0; i < kDroneSlots; ++i)
            if (dynamic* d = carrier.drone_slots[i]; d && d->region == r && !add_own(d, kColourDrone)) return false;
    if (filter & kFilterOwnPersonnel)
        for (dynamic* d = r->objects; d; d = d->next_dynamic())
            if (d->crew_index >= 0 && !add_own(d, kColourCrew)) return false;
    return true;
}

// region_next_object takes only the region, so the place in the walk lives in the region itself. A
// walk that stops early must clear the cursor.
bool add_region(region* r, double limit, bool navigation_only) {
    for (object_head* o = region_first_object(r); o; o = region_next_object(r))
        if (!add_listed(o, limit, navigation_only)) {
            r->cursor = nullptr;  // the walk ends here
            return false;
        }
    return true;
}

// The page and filter tests of an add; false refuses. code takes the
// adjusted type code the colour rule reads.
bool passes_filters(const object_head* o, uint32_t* code) {
    const player_ship* p = player_craft;
    const int page = p ? p->trs_page : 0;
    if (!tactical_view() && (page == kPageHostilePersons || page == kPageFriendlyPersons)) {
        // The two person pages ignore the filter word and leave code untouched. A person who is
        // not hostile, neutral ones included, belongs to the friendly page.
        if (!is_full(o) || !as_dynamic(o)->is_person()) return false;
        const bool hostile = p && p->is_hostile_to(as_dynamic(o), false);
        return hostile ? page == kPageHostilePersons : page == kPageFriendlyPersons;
    }
    const uint32_t filter = radar_filter_word();
    uint32_t c = o ? dyn_type_code(as_dynamic(o)) : 0;
    if (c == 0) return false;
    // A missile or mine must not pass on the radar category. Code 0x1300 becomes 0x1200, so a
    // filter of 0x1100 refuses it; with 0x100 left in, it would have passed.
    if (c & kCodeMissileMine) c &= ~kCodeRadar;
    // Gives the object all three environment bits, so one environment bit in the filter is enough
    // for the next test. It still needs a category bit at the end.
    if (c & kCodeNavigation) c |= kCodeEnvironments;
    *code = c;
    if (!(filter & kCodeEnvironments & c)) return false;
    if (p && p->is_friendly_to(as_dynamic(o)) && !(filter & kFilterFriendly)) return false;
    if (p && p->is_hostile_to(as_dynamic(o), false) && !(filter & kFilterHostile)) return false;
    return (filter & kFilterCategories & c) != 0;
}

bool passes_status(const object_head* o) {
    const int8_t status = o->status;
    // Status 29 passes, 30 does not, and 126 passes as the one exception. Debug logging above
    // level 2 lets the rest through.
    if (!(status < 30 || status == kStatusWreck) && !(debug_log && debug_level > 2)) return false;
    if (!is_full(o)) return true;
    const dynamic* d = as_dynamic(o);
    const bool hidden = d->is_cloaked() || (d->is_person() && seam_client_gear_state2(d));
    return !hidden || (player_craft && seam_carrier_device_437_ready(player_craft));
}

bool targeted_by_carrier_groups(const object_head* o) {
    const player_ship& carrier = player_ships[kSlotCarrier];
    // The records lie kLaunchRecordSize apart in one block; the search starts at 1 and leaves out
    // record 0.
    if (!carrier.launch_records) return false;
    for (int i = 1; i < launch_record_count(kSlotCarrier); ++i)
        if (launch_record_target(carrier.launch_records + i * kLaunchRecordSize) == o) return true;
    return false;
}

}  // namespace

uint32_t radar_filter_word() {
    if (tactical_view()) return static_cast<uint32_t>(tacops_radar_filter);
    return player_craft ? static_cast<uint32_t>(player_craft->view_mode_bits) : 0;
}

bool radar_build_contacts(region* r) {
    double limit = 0.0;
    if (r == radar_region) {
        if (radar_contact_count != -1) return false;
        // Only a rebuild of the same region sets a limit. After a change of region it stays 0.0,
        // which in_range takes as no limit.
        limit = range_limit();
    } else if (player_craft && player_craft->target && player_craft->target->region != r) {
        player_craft->target = nullptr;
    }
    // The indexes are about to be dealt out anew. All loaded regions are cleared, not just r, or
    // objects left behind in the old region would keep indexes that now belong to other entries.
    radar_region = r;
    for (region* l = loaded_regions; l; l = l->next_loaded)
        for (dynamic* d = l->objects; d; d = d->next_dynamic()) d->radar_contact = -1;
    // Must be 0 before the first add, since radar_add_contact refuses while the count is negative.
    // A null region ends here with a valid, empty table.
    radar_contact_count = 0;
    if (!r) return true;
    // The player's own go in first and without a range test, so they get table space ahead of the
    // navigation objects.
    if (player_craft && player_craft->trs_page == kPageOwnCraft) {
        if (!add_own_craft(r, radar_filter_word())) return false;
        return add_region(r, limit, true);
    }
    return add_region(r, limit, false);
}

int radar_add_contact(object_head* o, bool caller_colours) {
    if (!o || radar_contact_count < 0 || radar_contact_count >= kRadarCapacity) return -1;
    // The player's own craft, listed by a local player's own-craft page,
    // pass unchecked and take their list colour from the caller.
    const bool checked = !local_player || !caller_colours;
    // Stays 0 when the filters do not run or a person page accepts the object; the missile colour
    // then never applies.
    uint32_t code = 0;
    if (local_player && !caller_colours && !passes_filters(o, &code)) return -1;
    if (checked && !passes_status(o)) return -1;
    // The count grows before view_anchor_position is called, because radar_anchor answers only for
    // indexes below it.
    const int index = radar_contact_count++;
    radar_contact& c = radar_contacts[index];
    c.object = o;
    c.colour = checked ? radar_contact_colour(o, code) : 0;
    c.screen_x = c.screen_y = -1;
    c.position_dirty = 1;
    view_anchor_position(index);
    return index;
}

bool radar_add_contact_checked(object_head* o, bool caller_colours) {
    if (radar_contact_count >= kRadarCapacity) return false;
    const int index = radar_add_contact(o, caller_colours);
    // A refused object gets -1 here, which wipes an older index; the early return on a full table
    // leaves the old one.
    if (is_full(o)) static_cast<dynamic*>(o)->radar_contact = index;
    return index >= 0;
}

uint16_t radar_contact_colour(const object_head* o, uint32_t code) {
    // The rules run from weakest to strongest and each match overwrites the last. A hostile
    // missile goes from 79 to 15, and to 7 once it is disabled; the tow partner's colour beats
    // them all.
    uint16_t colour = kColourUnknown;
    if (!local_player && (o->flags & kClientCraft)) colour = kColourFriendly;
    // An object the scanner has not identified keeps the plain colour.
    if (scan_percent(o) < 99) return colour;
    // Neither full nor a projectile: the class index is then looked up as an entry number of the
    // region, and the entry's kind picks the colour. Kinds not listed keep the colour they had.
    if (!(o->flags & (kDynFull | kDynProjectile)) && o->region) {
        if (const region_entry* e = o->region->entry_by_number(o->class_index)) switch (e->kind) {
                case 1:
                case 3:
                    colour = 99;
                    break;
                case 2:
                    colour = 40;
                    break;
                case 4:
                    colour = 111;
                    break;
                case 5:
                    colour = 92;
                    break;
                case 6:
                    colour = 127;
                    break;
                case 7:
                case 8:
                case 9:
                case 10:
                case 12:
                    colour = 74;
                    break;
                default:
                    break;
            }
    }
    const player_ship* p = player_craft;
    const dynamic* d = as_dynamic(o);
    if (local_player && p) {
        if (p->is_friendly_to(d)) {
            colour = kColourFriendly;
            if (is_full(o)) {
                auto* accepts = display_seams().accepts_orders;
                // Without an accepts_orders seam, full friendly dynamics get the no-orders colour.
                colour = accepts && accepts(d) ? kColourFriendly : kColourFriendlyNoOrders;
            }
        }
        if (p->is_hostile_to(d, false)) colour = kColourHostile;
    }
    if (code & kCodeMissileMine) colour = kColourMissile;
    if (o->disabled) colour = kColourDisabled;
    if (is_full(o) && holds_in_tow(d)) colour = kColourTractor;
    if (p && p->is_carrier && targeted_by_carrier_groups(o)) colour = kColourCarrierTarget;
    if (p && p->tow_partner == o) colour = kColourTowPartner;
    return colour;
}

void radar_update_contact_colour(const dynamic* d) {
    for (int i = 0; i < radar_contact_count; ++i)
        if (radar_contacts[i].object == d) {
            // The unadjusted type code will do here: the colour rule reads only kCodeMissileMine,
            // which the adjustment in passes_filters leaves alone.
            radar_contacts[i].colour = radar_contact_colour(d, dyn_type_code(d));
            return;
        }
}

radar_anchor_view radar_anchor(int32_t contact) {
    if (contact < 0 || contact >= radar_contact_count) return {};
    radar_contact& c = radar_contacts[contact];
    // The pointers lead into the table itself, so they are good only until a rebuild gives the
    // slot to another object.
    return {c.object, &c.position, &c.position_dirty};
}

void radar_mark_moved(int32_t contact) {
    if (contact >= 0 && contact < radar_contact_count) radar_contacts[contact].position_dirty = 1;
}

void radar_contacts_refresh() {
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contacts[i].position_dirty = 1;
        view_anchor_position(i);
    }
}

void radar_sweep(int frame_ms) {
    const int32_t before = radar_sweep_ms;
    radar_sweep_ms -= frame_ms;
    const region* r = player_craft ? player_craft->region : nullptr;
    // Comparing the clock before and after the frame fires once per sweep: 1860 less a 20 ms frame
    // gives 1840 and marks the table stale, while the next frame starts below 1850 and does not.
    if (before > 1850 && radar_sweep_ms <= 1850 && !tactical_view() && r && r->surface) radar_contact_count = -1;
    // Overshoot is dropped: -5 restarts at 2000, not 1995.
    if (radar_sweep_ms < 0) radar_sweep_ms = 2000;
}
