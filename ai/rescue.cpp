/*
 * Finds crippled objects, sends a craft to fetch them, and puts a repaired object back to full
 * values. The bay pass launches one shuttle for each crippled craft that nobody holds and no
 * sister craft tows, then gives it a recover order for a person or a tow order for anything else.
 * The tug pass walks the region's object list once for both a load and a friendly station, and
 * sends the tug home if either is lacking. Halting, towing and going home run through hooks, so
 * their effect depends on what is installed there.
 */
#include "ai/rescue.h"

#include "ai/ai.h"
#include "ai/launch_bays.h"
#include "ai/seams.h"
#include "motion/flight/tow.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/routes.h"
#include "world/seams.h"

namespace {

constexpr int16_t kBayOut = 1;
// The same value that dynamic_break_off writes into a bay, so a recalled craft still counts as out
// and can be rescued.
constexpr int16_t kBayRecalled = 2;
constexpr uint8_t kDistressCall = 0x01;
constexpr uint8_t kSystemsFailing = 10;
constexpr uint8_t kSystemsFull = 100;
constexpr int kCategoryShuttle = 20;
constexpr int kCategoryStation = 26;
constexpr int kCategoryDepot = 43;

bool active(const dynamic* o) { return o && o->status == kStatusActive; }
bool calls_for_help(const dynamic* o) { return o->sos & kDistressCall; }
// The limit is exclusive: a first system at 9 is distress, at 10 it is not.
bool in_distress(const dynamic* o) { return calls_for_help(o) || o->system_condition[0] < kSystemsFailing; }
bool in_play(const launch_bay& b) { return b.state == kBayOut || b.state == kBayRecalled; }
int category_of(const dynamic* o) { return o->class_record ? o->class_record->category : -1; }

// A sound craft of another of the mothership's bays already tows c home.
bool towed_by_sister(const dynamic* d, int bay, const dynamic* c) {
    // A sister that is disabled or in distress does not count, so a craft whose tower is itself
    // crippled gets a shuttle of its own.
    for (int i = 0; i < d->bay_count; ++i) {
        const launch_bay& b = d->bays[i];
        const dynamic* s = b.craft;
        if (i == bay || !in_play(b) || !active(s) || s->disabled || in_distress(s)) continue;
        if (s->tow_partner == c) return true;
    }
    return false;
}

bool anybody_tows(const region* r, const dynamic* o) {
    for (const dynamic* q = r->objects; q; q = q->next_dynamic())
        if (q->tow_partner == o) return true;
    return false;
}

}  // namespace

void dynamic_launch_rescue(dynamic* d) {
    // A null bay array ends the loop before its first pass.
    for (int i = 0; d->bays && i < d->bay_count; ++i) {
        const launch_bay& b = d->bays[i];
        dynamic* c = b.craft;
        if (!in_play(b) || !active(c) || c->held_by) continue;
        if (!c->disabled && !in_distress(c)) continue;
        if (towed_by_sister(d, i, c)) continue;
        dynamic* shuttle = dynamic_launch_craft(d, nullptr, kCategoryShuttle, 0, 1);
        // Nothing has been done to the crippled craft yet, so a failed launch leaves it unchanged
        // for another pass.
        if (!shuttle) continue;
        seam_halt(c);
        if (c->is_person()) order_recover(shuttle, c, 0);
        else seam_bays_order_tow(shuttle, c, 0, d, 0);
    }
}

void dynamic_tow_disabled_to_station(dynamic* d) {
    region* r = d->region;
    dynamic* candidate = nullptr;
    dynamic* station = nullptr;
    for (dynamic* q = r ? r->objects : nullptr; q; q = q->next_dynamic()) {
        const bool crippled = calls_for_help(q) || q->disabled;
        // anybody_tows walks the whole object list, so it stands last, behind the cheap tests.
        // Both candidate and station are overwritten on each match: the last one in the list is
        // used. A crippled object that fails these tests can still serve as the station.
        if (crippled && active(q) && is_towable(q) && !q->held_by && !anybody_tows(r, q))
            candidate = q;
        else if (category_of(q) == kCategoryStation && !d->is_hostile_to(q, false))
            station = q;
    }
    if (candidate) {
        seam_halt(candidate);
        // The route search is used only when the region itself has no friendly station.
        if (!station) station = route_nearest_friendly(d, kCategoryStation, kCategoryDepot, kCategoryDepot);
        if (station) {
            seam_bays_order_tow(d, candidate, 0, station, 0);
            return;
        }
    }
    seam_send_home(d);
}

void dynamic_restore_full_strength(dynamic* d) {
    d->set_disabled(false);
    d->shields = d->shields_max;
    d->hull = d->hull_max;
    // Lifts the first system above kSystemsFailing too, so in_distress no longer holds.
    for (uint8_t& s : d->system_condition) s = kSystemsFull;
    d->sos_mark() = 0;
    d->lowest_integrity() = 100;
}
