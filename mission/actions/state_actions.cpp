// Object state: cargo, activation and hiding, the per-object switches,
// relations and sides, damage and repair, and the detection re-arm.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <limits>

#include "ai/ai.h"
#include "ai/cargo_tally.h"
#include "ai/rescue.h"
#include "mission/actions/action_common.h"
#include "motion/transit/transit_moves_seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/alliance.h"
#include "behaviours/orders/capture.h"
#include "world/class_db.h"
#include "world/seams.h"
#include "world/session/spawning.h"
#include "world/timed_events.h"

using namespace script_actions;

namespace {

constexpr int kProbeRelaySos = 3;

// The bytes the switches write that have no name of their own.
uint8_t& launches_hold(dynamic* d) { return d->bytes_e[2]; }
uint8_t& slave_switch(dynamic* d) { return d->bytes_e[3]; }

// Item numbers index arrays of kItemCount entries, so this check has to come before any access. A
// bad item costs only its own pair; the rest of the record still applies.
bool item_in_range(int item) {
    if (item >= 0 && item < kItemCount) return true;
    debug_log_printf("Script cargo: item %d out of range\n", item);
    return false;
}

// Keeps a sum within the 16 bits a cargo count has: 32760 + 20 gives 32767, where a plain cast
// would wrap to -32756.
int16_t clamp16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// The tally is one shared work area, so it holds one object's cargo at a time. Clearing comes
// first because add_cargo_to_tally adds to what is already there.
void tally_from(const dynamic* d) {
    dyn_clear_cargo_tally();
    add_cargo_to_tally(d);
}

// Writes the whole tally to d, so the tally must have been filled for d just before; otherwise d
// would receive another object's cargo.
void store_changed(dynamic* d) {
    store_cargo_tally(d);
    bump_cargo_revision(d);
}

// The {count, item} pairs of a cargo record, items out of range left out.
template <typename F>
void each_pair(const uint8_t* pairs, int16_t n, F&& f) {
    // A pair takes four bytes, the count first and the item at +2. A zero or negative n runs no
    // pass.
    for (int i = 0; i < n; ++i) {
        const int16_t count = s16(pairs + 4 * i);
        const int16_t item = s16(pairs + 4 * i + 2);
        if (item_in_range(item)) f(count, item);
    }
}

void add_store(dynamic* self, const uint8_t* p, int sign) {
    dynamic* d = find_live(self, s16(p + 1));
    if (!d) return;
    tally_from(d);
    each_pair(p + 5, s16(p + 3), [&](int16_t count, int16_t item) {
        // The sum is made in 32 bits and then narrowed. Removal stops at zero: 5 in store less 8
        // leaves 0. Adding has no such floor, only the 16-bit limits.
        const int32_t v = cargo_tally[item] + sign * count;
        cargo_tally[item] = clamp16(sign < 0 ? std::max(v, 0) : v);
    });
    store_changed(d);
}

// What the giver holds is what moves: a count beyond its stock moves the stock.
void move_store(dynamic* self, const uint8_t* p) {
    dynamic* from = find_live(self, s16(p + 1));
    dynamic* to = find_live(self, s16(p + 3));
    // Both ends must be found before anything changes, or goods would leave the giver with nowhere
    // to go.
    if (!from || !to) return;
    const int16_t n = s16(p + 5);
    const uint8_t* pairs = p + 7;
    int16_t moved[kItemCount] = {};
    tally_from(from);
    each_pair(pairs, n, [&](int16_t count, int16_t item) {
        // A count of 10 against a stock of 4 takes 4, and a negative count takes none. The tally
        // drops at once, so a repeated item sees what remains: with 10 in stock, two pairs of 6
        // take 6 and then 4.
        const int16_t take = static_cast<int16_t>(std::clamp<int32_t>(count, 0, cargo_tally[item]));
        cargo_tally[item] = static_cast<int16_t>(cargo_tally[item] - take);
        moved[item] = clamp16(moved[item] + take);
    });
    // The giver is written back before the tally is refilled for the receiver, which would wipe
    // the giver's reduced counts.
    store_changed(from);
    tally_from(to);
    for (int item = 0; item < kItemCount; ++item) cargo_tally[item] = clamp16(cargo_tally[item] + moved[item]);
    store_changed(to);
}

void move_all_store(dynamic* self, const uint8_t* p) {
    dynamic* from = find_live(self, s16(p + 1));
    dynamic* to = find_live(self, s16(p + 3));
    if (!from || !to) return;
    // The receiver's cargo is loaded first and the giver's added on top, so the tally holds the
    // sum for the receiver. Only after that is stored can the tally be cleared and written to the
    // giver as an empty store.
    tally_from(to);
    add_cargo_to_tally(from);
    store_cargo_tally(to);
    dyn_clear_cargo_tally();
    store_cargo_tally(from);
    bump_cargo_revision(from);
    bump_cargo_revision(to);
}

void jettison_store(dynamic* self, const uint8_t* p) {
    dynamic* d = find_live(self, s16(p + 1));
    if (!d) return;
    // Storing an empty tally removes the cargo; no other object receives it here.
    dyn_clear_cargo_tally();
    store_changed(d);
}

void destroy_timer(dynamic* self, const uint8_t* p) {
    dynamic* d = find_live(self, s16(p + 1));
    if (!d) return;
    const int32_t value = s32(p + 3);
    // The byte after the value picks the mode: 0 sets the lifetime and clears the pod count, 1
    // sets the lifetime alone, and 2 makes the object flee and ignores the value. Other modes do
    // nothing.
    switch (p[7]) {
        case 0:
            // The stored lifetime is one more than the record's value, so 0 becomes 1. The 64-bit
            // sum keeps the largest value from overflowing in signed arithmetic.
            d->lifetime = static_cast<int32_t>(int64_t(value) + 1);
            d->pod_count = 0;
            break;
        case 1: d->lifetime = static_cast<int32_t>(int64_t(value) + 1); break;
        case 2: dynamic_flee(d); break;
        default: break;
    }
}

// The switch records: int8 value, then the id.
void switch_action(dynamic* self, const uint8_t* p) {
    // The id sits at +2 here, not at +1 as in the other object records of these actions, because
    // the one-byte value comes first.
    dynamic* d = find_live(self, s16(p + 2));
    if (!d) return;
    const int8_t v = s8(p + 1);
    const char* label = script_label(d);
    const char* on = v ? "ON" : "OFF";
    switch (p[0]) {
        case 84: debug_log_printf("halt %s %d\n", label, v); d->hold_position = static_cast<uint8_t>(v); break;
        // Weapons, launches and cloaking are stored inverted: a value of 1 writes 0 and a value of
        // 0 writes 1. The log line shows the value from the record, not the stored byte.
        case 88: debug_log_printf("weapons %s %d\n", label, v); d->weapons_hold() = static_cast<uint8_t>(v ^ 1); break;
        case 89: debug_log_printf("launches %s %d\n", label, v); launches_hold(d) = static_cast<uint8_t>(v ^ 1); break;
        case 86: debug_log_printf("cloaking %s %d\n", label, v); d->auto_cloak = static_cast<uint8_t>(v ^ 1); break;
        case 65: debug_log_printf("invincible %s %s\n", label, on); d->invincible() = static_cast<uint8_t>(v); break;
        case 66: debug_log_printf("ignore %s %s\n", label, on); d->ignore = static_cast<uint8_t>(v); break;
        case 131: debug_log_printf("slave %s %s\n", label, on); slave_switch(d) = static_cast<uint8_t>(v); break;
        case 87:
            debug_log_printf("cloak %s %d\n", label, v);
            if (v) d->cloak_now();
            else d->cloak_clear();
            break;
        case 85: {
            debug_log_printf("sos_emit %s %d\n", label, v);
            d->sos = static_cast<uint8_t>(v);
            // The object keeps the whole byte, but the latch and the relayed message follow its
            // lowest bit alone: a value of 2 is stored as 2 and clears the latch.
            if (v & 1) {
                script_object_flag_set(kLatchSos, self, s16(p + 2));
                char text[160];
                std::snprintf(text, sizeof text, "%s is emitting an SOS signal", label);
                seam_transit_probe_relay(kProbeRelaySos, d->region, text);
            } else {
                script_object_flag_clear(kLatchSos, self, s16(p + 2));
            }
            break;
        }
        default: break;
    }
}

void alliance(const uint8_t* p) {
    const int a = s16(p + 1), b = s16(p + 3);
    if (a < 0 || a >= kRaceCount || b < 0 || b >= kRaceCount) {
        debug_log_printf("alliance: race %d or %d out of range\n", a, b);
        return;
    }
    // Sets a's entry toward b and leaves b's entry toward a as it was; a mutual change takes a
    // second record.
    race_alliance[a][b] = p[5];
    seam_radar_mark_rebuild();
}

void autogen(const uint8_t* p) {
    const int8_t on = s8(p + 1);
    const int16_t index = s16(p + 2);
    // An index of zero or more means one region, and an unknown region changes nothing. A negative
    // index sets the switch for the whole game. The region's flag is a prohibition, so turning
    // generation on clears it.
    if (index >= 0) {
        if (region* r = region_at(index)) {
            if (on) r->flags = static_cast<int16_t>(r->flags & ~kRegionNoAgWings);
            else r->flags = static_cast<int16_t>(r->flags | kRegionNoAgWings);
        }
        return;
    }
    debug_log_printf("autogen now %s\n", on ? "ON" : "OFF");
    ag_wings_enabled = on;
}

void damage_object(dynamic* self, const uint8_t* p) {
    // Uses find, not find_live, so the object need not be live to have its condition set.
    dynamic* d = find(self, s16(p + 1));
    if (!d) return;
    const int8_t shields = s8(p + 3), hull = s8(p + 4), all = s8(p + 9);
    // Shields and hull are percentages of their maximum, and a negative one leaves the current
    // value: 50 with a maximum of 250 gives 125. The product is made in 64 bits so that a large
    // maximum cannot overflow it.
    if (shields >= 0) d->shields = static_cast<int32_t>(int64_t(d->shields_max) * shields / 100);
    if (hull >= 0) d->hull = static_cast<int32_t>(int64_t(d->hull_max) * hull / 100);
    // Without a class record the mask is 0, so no system is changed, though shields and hull still
    // are.
    uint8_t mask = d->class_record ? d->class_record->system_mask() : 0;
    // A class with bit 16 also gets bit 8, which lets the last table row write system byte 3.
    if (mask & 16) mask |= 8;
    // Record order s0, s2, s1, s3 against the bytes 0, 2, 1, 3 and their mask bits.
    struct system_field {
        int byte;
        int offset;
        uint8_t bit;
    };
    static constexpr system_field kFields[] = {{2, 6, 1}, {1, 7, 2}, {0, 5, 4}, {3, 8, 8}};
    for (const system_field& f : kFields) {
        if (!(mask & f.bit)) continue;
        // A value in the last byte, 0 included, overrides the four separate ones; if it is
        // negative, each system takes its own. A negative result leaves that system alone.
        const int8_t v = all >= 0 ? all : s8(p + f.offset);
        if (v >= 0) d->system_condition[f.byte] = static_cast<uint8_t>(v);
    }
    // Has to come last, once shields, hull and systems have their new values.
    d->update_integrity();
}

void reenable(const uint8_t* p) {
    // With no detector recorded there is nothing to re-arm. Otherwise the event falls due the
    // record's number of minutes from now: 5 at minute 100 gives 105.
    if (!script_detection.detector) return;
    event_add(kEventRstDetect, script_detection.detector,
              static_cast<int32_t>(int64_t(game_minute_count) + s32(p + 1)), &event_queue,
              script_detection.header_offset, 0, 0);
}

}  // namespace

// The result says whether the action number belongs here, not whether it had an effect. A missing
// object or a bad value still returns true, since false would send the record on to the next
// handler.
bool script_state_action(dynamic* self, const uint8_t* p) {
    switch (p[0]) {
        case 47: add_store(self, p, 1); return true;
        case 48: add_store(self, p, -1); return true;
        case 49: move_store(self, p); return true;
        case 50: move_all_store(self, p); return true;
        case 51: jettison_store(self, p); return true;
        case 55:
            if (dynamic* d = find_live(self, s16(p + 1))) d->activate();
            return true;
        case 57:
            if (dynamic* d = find_live(self, s16(p + 1))) d->deactivate();
            return true;
        case 103:
            if (dynamic* d = find_live(self, s16(p + 1))) debug_log_printf("sleep %s ON\n", script_label(d));
            return true;
        case 104:
            if (dynamic* d = find_live(self, s16(p + 1))) {
                debug_log_printf("sleep %s OFF\n", script_label(d));
                // A timer that is running is cut to 1; one at 0 stays at 0.
                if (d->wreck_timer() != 0) d->wreck_timer() = 1;
            }
            return true;
        case 105:
            // The lookup also accepts an object that is not live. The status is set either way,
            // before is_live decides whether the timer is set too.
            if (dynamic* d = find(self, s16(p + 1))) {
                d->status = kStatusActive;
                if (is_live(d)) d->wreck_timer() = 1;
            }
            return true;
        case 61: destroy_timer(self, p); return true;
        case 84: case 85: case 86: case 87: case 88: case 89: case 65: case 66: case 131:
            switch_action(self, p);
            return true;
        case 113:
            if (dynamic* d = find_live(self, s16(p + 1))) d->under_attack_announced() = 0;
            return true;
        case 54: alliance(p); return true;
        case 71: {
            dynamic* captor = find(self, s16(p + 1));
            dynamic* captured = find(self, s16(p + 3));
            // The record names the captor first, while the call takes the captured object first.
            if (is_live(captor) && is_live(captured)) dynamic_capture(captured, captor);
            return true;
        }
        case 143:
            if (dynamic* d = find(self, s16(p + 1))) {
                // The 16-bit fields are cut to a byte before the range check, so -1 is checked as
                // 255. Race and caste are checked together, so a bad one leaves both as they were.
                const int race = s16(p + 3) & 0xff, caste = s16(p + 5) & 0xff;
                if (!side_in_range(race, caste, "mod_racecaste")) return true;
                d->race = static_cast<uint8_t>(race);
                d->caste = static_cast<uint8_t>(caste);
            }
            return true;
        case 56: autogen(p); return true;
        case 124: damage_object(self, p); return true;
        case 125:
            if (dynamic* d = find(self, s16(p + 1))) dynamic_restore_full_strength(d);
            return true;
        case 112: reenable(p); return true;
        default: return false;
    }
}
