// Retreats: flee home or out of the region, break off to the mothership,
// leave toward a large body, and the hand-over of a leaving leader's wing.
#include <algorithm>
#include <vector>

#include "ai/ai.h"
#include "motion/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/held_ref.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"

namespace {

constexpr uint32_t kClassMobile = 0x20;
constexpr int kFirstInterceptor = 1;
constexpr int kLastInterceptor = 16;
constexpr int kExitTries = 10;

bool active(const dynamic* o) { return o && o->status == kStatusActive; }
bool mobile(const dynamic* d) { return d->class_record && (d->class_record->flags & kClassMobile); }
// The range includes both ends. The result is also added up as 0 or 1 to count bodies.
bool large_body(int16_t kind) { return kind >= kEntryPlanetFirst && kind <= kEntryPlanetLast; }
bool other_exit(int16_t kind) { return kind >= 4 && kind <= 6; }

// An interceptor of the player's wing that is flying and has d as its
// selected or current target.
bool watching(int slot, const dynamic* d) {
    const player_ship& s = player_ships[slot];
    // player_ship has a target member of its own that hides the inherited one, hence the qualified
    // name for the second comparison.
    return s.flight_state == 1 && (s.target == d || s.dynamic::target == d);
}

// The exit becomes both order target and target. A null exit clears both, while tactic and
// movement state are set all the same.
void head_out(dynamic* d, dynamic* exit) {
    refer(d, d->order_target, exit);
    d->set_target(exit);
    d->ai_tactic = kTacticCollide;
    d->movement_state = kMoveFollow;
}

}  // namespace

// Draws entries at random instead of searching, so null can come back although a fitting exit
// exists. With one fitting entry in four, ten draws all miss with a chance of 0.75 to the tenth,
// about 6 percent. Surface regions give null.
dynamic* pick_exit_body(dynamic* d, bool other_exits, bool large_bodies) {
    region* r = d->region;
    if (!r || r->surface || r->entry_count <= 0 || !r->entries) return nullptr;
    for (int i = 0; i < kExitTries; ++i) {
        const region_entry& e = r->entries[game::rand() % r->entry_count];
        if ((large_body(e.kind) && large_bodies) || (other_exit(e.kind) && other_exits)) return e.static_object;
    }
    return nullptr;
}

// Going home comes first, and an active home ends the matter. Otherwise a planet is tried, then
// either kind of exit. Structures, immobile or incapacitated objects and those in a fixed orbit do
// not flee.
void dynamic_flee(dynamic* d) {
    if (d->structure || !mobile(d) || !d->class_record->can_leave_region() || d->is_incapacitated() ||
        d->movement_state == kMoveFixedOrbit)
        return;
    seam_send_home(d);
    if (active(d->home())) return;
    dynamic* exit = pick_exit_body(d, false, true);
    if (!exit) exit = pick_exit_body(d, true, true);
    head_out(d, exit);
    // An object already leaving has just been given a fresh exit; returning here keeps the radio
    // message from being repeated.
    if (d->ai_order == kOrderLeave) return;
    d->ai_order = kOrderLeave;
    for (int slot = kFirstInterceptor; slot <= kLastInterceptor; ++slot)
        if (watching(slot, d)) {
            seam_pilot_radio_message(slot, "PILOT_TARGET_FLEE");
            // One pilot reports a flight, unlike dynamic_break_off, where each watching pilot
            // does.
            break;
        }
}

// Unlike pick_exit_body, this counts the large bodies first and so finds one whenever there is
// one, each with an equal chance. Without any it falls back to dynamic_flee.
void dynamic_leave_via_body(dynamic* d) {
    if (!d->class_record || !d->class_record->can_leave_region() || d->is_incapacitated() ||
        d->movement_state == kMoveFixedOrbit)
        return;
    region* r = d->region;
    if (r && r->surface && d->structure) {
        d->ai_order = kOrderSad;
        d->ai_tactic = kTacticHalt;
        return;
    }
    int count = 0;
    for (int i = 0; r && i < r->entry_count; ++i) count += large_body(r->entries[i].kind);
    if (count == 0) {
        dynamic_flee(d);
        return;
    }
    int pick = game::rand() % count;
    for (int i = 0; i < r->entry_count; ++i) {
        // The countdown runs only on large bodies, because the left test skips the others first.
        // With large bodies at entries 1, 4 and 6 and a pick of 1, entry 1 lowers it to 0 and
        // entry 4 is taken.
        if (!large_body(r->entries[i].kind) || pick-- != 0) continue;
        head_out(d, r->entries[i].static_object);
        d->ai_order = kOrderLeave;
        return;
    }
}

void dynamic_break_off(dynamic* d) {
    if (!mobile(d)) return;
    d->order_param = 0;
    d->order_mode = 0;
    if (!d->home()) {
        dynamic_flee(d);
        return;
    }
    seam_send_home(d);
    // Read again because the send-home hook has run in between; without a home the object flees.
    dynamic* home = d->home();
    if (!home) {
        dynamic_flee(d);
        return;
    }
    // A player's interceptor, craft slot 1 or higher, stops here: its wing keeps its leader and
    // its bay state is not touched.
    if (d->craft_slot >= 1 || home->bay_count <= 0 || !home->bays) return;
    pass_wing_lead(d);
    for (int slot = kFirstInterceptor; slot <= kLastInterceptor; ++slot)
        if (watching(slot, d)) seam_pilot_radio_message(slot, "PILOT_TARGET_BREAK");
    for (int i = 0; i < home->bay_count; ++i)
        if (home->bays[i].craft == d) {
            home->bays[i].state = 2;  // recalled
            break;
        }
}

namespace {

// The objects of r's list that follow x or are sent after it, in list order:
// the index names every holder of a reference to x.
std::vector<dynamic*> wing_of(region* r, const dynamic* x) {
    // Kept between calls to reuse its storage; its contents are only good until the next call on
    // this thread, so the result goes into a separate vector.
    static thread_local std::vector<projectile*> filed;
    std::vector<dynamic*> wing;
    if (wing_lead_by_walking) {
        for (dynamic* q = r->objects; q; q = q->next_dynamic())
            if (q->leader == x || q->order_target == x) wing.push_back(q);
        return wing;
    }
    referrers_of(x, filed);
    for (projectile* h : filed) {
        // The cast below is valid only for a holder that is a full dynamic record.
        if (!h->full_record) continue;
        dynamic* q = static_cast<dynamic*>(h);
        if (q->listed_in == r && (q->leader == x || q->order_target == x)) wing.push_back(q);
    }
    // Holders come in the index's order, but pass_wing_lead lets a later equal candidate win.
    // Sorting by list place keeps its choice the same as when walking the list.
    std::sort(wing.begin(), wing.end(), [](const dynamic* a, const dynamic* b) { return a->list_place < b->list_place; });
    return wing;
}

}  // namespace

// Chooses how wing_of collects the wing: true walks the region's list, false uses the reference
// index.
bool wing_lead_by_walking = false;

// Picks one follower of x, gives it x's order, targets and leader, then points the rest of the
// wing at it. Without a region or a suitable follower nothing changes.
void pass_wing_lead(dynamic* x) {
    region* r = x->region;
    if (!r) return;
    // Taken before the hand-over: it changes no one's leader or order
    // target to x but the new leader's, who is in the wing already.
    const std::vector<dynamic*> wing = wing_of(r, x);
    dynamic* choice = nullptr;
    for (dynamic* q : wing) {
        if (q->leader != x) continue;
        // Players and scripted objects take over the lead only from a player.
        if (!x->is_player() && (q->is_player() || q->script_id != 0)) continue;
        // A later candidate wins with at least the category and at most the integrity of the
        // current one, so on equal values the last in list order leads. One from another region
        // cannot replace one in x's region.
        const bool better = !choice || ((q->region == x->region || choice->region != x->region) &&
                                         q->class_record->category >= choice->class_record->category &&
                                         q->integrity <= choice->integrity);
        if (better) choice = q;
    }
    if (!choice) return;
    refer(choice, choice->order_target, x->order_target);
    refer(choice, choice->leader, x->leader);
    refer(choice, choice->defended, x->defended);
    choice->set_target(x->target);
    choice->ai_order = x->ai_order;
    // The fields are tested afresh: the new leader already holds x's own leader and order target,
    // so it is not made to follow itself.
    for (dynamic* q : wing) {
        if (q->leader == x) refer(q, q->leader, choice);
        if (q->order_target == x) refer(q, q->order_target, choice);
    }
}

// Goes through the regions one by one, so members of the wing that are elsewhere are recalled too.
void dyn_recall_wing(int16_t id) {
    for (int i = 0; i < region_count; ++i)
        for (dynamic* d = region_table[i].objects; d; d = d->next_dynamic())
            if (d->parent_script_id == id) dynamic_break_off(d);
}
