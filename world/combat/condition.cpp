// The condition of an object: integrity, distress timeouts, the pain
// reaction of persons, and the two tests of the tow step.
#include "shell/debug_log.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/random.h"
#include "world/seams.h"

using namespace combat;

namespace {
// Five minutes; the pain cooldown below is three seconds.
constexpr int32_t kSosTimeoutMs = 300000;
constexpr int32_t kPainCooldownMs = 3000;
}  // namespace

// Averages the condition bytes of the systems the class lists, with integer division: mask 0x7 and
// bytes 100, 80 and 46 give 226 / 3 = 75. No listed system gives 0.
void dynamic::update_integrity() {
    const uint8_t mask = class_record ? class_record->system_mask() : 0;
    int sum = 0;
    int count = 0;
    auto use = [&](int byte) {
        sum += system_condition[byte];
        ++count;
    };
    if (mask & 0x4) use(0);
    if (mask & 0x2) use(1);
    if (mask & 0x1) use(2);
    // Either bit selects byte 3, and having both still counts it once.
    if (mask & (0x8 | 0x10)) use(3);
    integrity = static_cast<int16_t>(count == 0 ? 0 : sum / count);
    if (class_record && class_record->is_person()) {
        // A crew member's own health replaces the average; -1 means no such record, and byte 2
        // stands in.
        const int health = crew_index >= 0 ? seam_crew_health(crew_index) : -1;
        integrity = static_cast<int16_t>(health >= 0 ? health : system_condition[2]);
    }
    if (capture_grace_ms() == 0 && integrity < lowest_integrity()) lowest_integrity() = integrity;
}

void dynamic::arm_sos_timeout() {
    if (is_player() || has_script_id()) return;
    sos_timeout() = kSosTimeoutMs;
}

void dynamic::hold_sos_timeout() {
    // Only a running timeout is refilled; one that has reached 0 stays there.
    if (sos_timeout() == 0 || !disabled || !sos_mark() || is_player() || has_script_id()) return;
    sos_timeout() = kSosTimeoutMs;
}

void dynamic::pain_reaction(bool force) {
    if (is_flown(this)) return;
    if (gesture == 0 && seam_needs_care(this)) seam_fp_gesture(this, 13);
    if (!force && pain_cooldown != 0) return;
    pain_cooldown = kPainCooldownMs;
}

bool dynamic::integrity_roll() {
    if (debug_log && debug_level > 1) return false;
    if (craft_slot < 1 || disabled) return false;
    const player_ship* ship = ship_of(this);
    if (!ship || ship->flight_state != 5) return false;
    // From 75 up success is certain and below 25 impossible. Between them the chance rises by 1 in
    // 50 per point: integrity 50 succeeds on draws 0 to 24, half the time.
    if (integrity >= 75) return true;
    if (integrity < 25) return false;
    return game::rand() % 50 < integrity - 25;
}

bool dynamic::in_tow_loop() {
    // A chain that closes without passing through this object would never
    // end: no honest chain is longer than the objects of the region.
    int limit = 1;
    if (region)
        for (dynamic* o = region->objects; o; o = o->next_dynamic()) ++limit;
    dynamic* p = this;
    for (int steps = 0; steps < limit; ++steps) {
        if (!p->tow_partner) return false;
        if (p->tow_partner == this) return true;
        p = p->tow_partner;
        // A link counts only if the towed object names p as its holder; a one-sided link ends the
        // chain.
        if (p->tow_partner && p->tow_partner->held_by != p) return false;
    }
    return false;
}
