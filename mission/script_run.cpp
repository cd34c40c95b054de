/*
 * Walks the records of one trigger's body for one object, testing conditions, branching forward
 * and carrying out actions. script_run owns the loop and the bounds checks, script_condition
 * answers the tests, and perform either acts here or hands the record to the seam_script_action
 * hook. A signal without delay is raised in the middle of a run and may start further runs, so
 * depth and chain counters shared by all runs put a limit on them. An action can also ask, through
 * script_skip_next_record, that the record after it be passed over.
 */
#include "mission/script_run.h"

#include <cmath>
#include <cstdio>

#include "mission/mission_file.h"
#include "mission/mission_phases.h"
#include "mission/script_ids.h"
#include "mission/seams.h"
#include "mission/triggers.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/timed_events.h"

namespace {

// Runs now in progress, one inside the other; back to 0 when the outermost ends.
int run_depth = 0;
int runs_in_chain = 0;  // runs since the outermost began: signals can fan out

bool is_live(const dynamic* d) { return d && (d->flags & kDynFull) && d->status != kStatusGone; }

// Component-wise first: a component beyond the limit answers at once.
bool closer_than(const dynamic* a, const dynamic* b, double limit, bool inclusive) {
    const double dx = std::fabs(a->position.x - b->position.x);
    const double dy = std::fabs(a->position.y - b->position.y);
    const double dz = std::fabs(a->position.z - b->position.z);
    // A component equal to the limit passes on, so that the inclusive form can still accept it.
    // For offsets 3, 4, 0 and limit 5 the squares are 25 and 25: true when inclusive, false when
    // not.
    if (dx > limit || dy > limit || dz > limit) return false;
    const double d2 = dx * dx + dy * dy + dz * dz;
    return inclusive ? d2 <= limit * limit : d2 < limit * limit;
}

// b is the gap between the two hulls, not between the centres: radii 100 and 50 with b 1000 allow
// centres 1150 apart. A b of 0 asks for no distance at all, so being in the same region is enough.
// Both objects must exist; callers test in_region_of first.
bool within(const dynamic* self, const dynamic* other, int b, bool inclusive) {
    if (b == 0) return true;
    return closer_than(self, other, double(self->radius) + double(other->radius) + b, inclusive);
}

// The carrier's slot exists at all times; a null region is what tells that no carrier is in the
// world.
dynamic* player_carrier() {
    dynamic* carrier = &player_ships[kSlotCarrier];
    return carrier->region ? carrier : nullptr;
}

// Takes a null other, so the result of a lookup can be passed straight in.
bool in_region_of(const dynamic* self, const dynamic* other) { return other && other->region == self->region; }

// In opcode order: entry i belongs to opcode 90 + i and to latch bit kLatchFlag1 << i.
const char* const kFlagNames[] = {"flag1", "flag2", "flag3", "flag4", "flag5", "flag6", "flag7", "flag8", "flag9"};

// Null for an opcode whose name is built from its operands (63, 138 to 140), for the flag opcodes
// 90 to 98 and for unknown ones; script_action_name deals with those.
const char* fixed_name(uint8_t op) {
    switch (op) {
        case 12: return "escort";
        case 14: return "jump";
        case 15: return "navigate near";
        case 16: return "navigate on planet";
        case 17: return "dock";
        case 18: return "hyperjump";
        case 47: return "add_store";
        case 48: return "del_store";
        case 49: return "move_store";
        case 50: return "move_all_store";
        case 51: return "jettison_store";
        case 52: return "resupply";
        case 54: return "alliance";
        case 55: return "activate";
        case 56: return "autogen";
        case 57: return "deactivate";
        case 58: return "say";
        case 59: return "broadcast";
        case 60: return "create";
        case 61: return "destroy";
        case 62: return "flee";
        case 64: return "patrolz";
        case 65: return "invincible";
        case 66: return "ignore";
        case 67: return "violation_add";
        case 68: return "ep_add";
        case 69: return "ep_dec";
        case 70: return "courtmartial";
        case 71: return "takeover";
        case 73: return "tow";
        case 74: return "patrol ";
        case 75: return "lay";
        case 76: return "sar";
        case 77: return "minesweep";
        case 78: return "sad";
        case 79: return "sead";
        case 80: return "cap";
        case 81: return "rtb";
        case 82: return "attack";
        case 83: return "defend";
        case 84: return "halt";
        case 85: return "emit sos";
        case 86: return "cloaking";
        case 87: return "cloak";
        case 88: return "weapons";
        case 89: return "launches";
        case 102: return "signal";
        case 103: return "sleep";
        case 104: return "wakeup";
        case 105: return "rebuild";
        case 106: return "acm_off";
        case 107: return "acm_next";
        case 108: return "acm_skip_enable";
        case 109: return "set_career";
        case 110: return "set_career_f";
        case 111: return "add_medal";
        case 112: return "reenable";
        case 113: return "reset under attack";
        case 114: return "create_hostile";
        case 115: return "clear_intruder";
        case 116: return "clear_prisoner";
        case 117: return "clear_guest";
        case 118: return "create_intruder";
        case 119: return "create_prisoner";
        case 120: return "create_guest";
        case 121: return "set_fc_loadout";
        case 122: return "fleetrtb";
        case 123: return "damage system";
        case 124: return "damage object";
        case 125: return "repair object";
        case 126: return "relocate";
        case 127: return "nop";
        case 128: return "recover";
        case 129: return "violation_dec";
        case 130: return "capture";
        case 131: return "slave";
        case 132: return "set_rank";
        case 133: return "set_race";
        case 134: return "set_caste";
        case 135: return "set_craft";
        case 136: return "set_region";
        case 137: return "set_item";
        case 141: return "set_playername";
        case 142: return "set_assetname";
        case 143: return "mod_racecaste";
        case 144: return "destroy planet";
        case 145: return "fleetcmd";
        case 146: return "dockwith";
        case 162: return "return";
        case 163: return "skip";
        default: return nullptr;
    }
}

// "signal": raised now, or queued as a one-off event; nothing while one with the id waits.
void signal_action(const uint8_t* p) {
    // The id is in bytes 1 and 2, the delay in minutes in bytes 3 to 6.
    const int16_t n = script_i16(p + 1);
    const int32_t delay = script_i32(p + 3);
    debug_log_printf("signal...event %d ", n);
    if (event_id_queued(&event_queue, n)) {
        debug_log_printf("\n");
        return;
    }
    if (delay != 0) {
        debug_log_printf("adding %d minutes\n", delay);
        // The due time is absolute: at game minute 120 a delay of 30 queues the event for minute
        // 150.
        event_add(kEventOneOff, nullptr, game_minute_count + delay, &event_queue, 0, n, 0);
    } else {
        debug_log_printf("as user event\n");
        // Raised inside the current action: runs started by it finish before the calling run reads
        // its next record.
        script_signal(n);
    }
    debug_log_printf("\n");
}

void flag_action(dynamic* self, const uint8_t* p) {
    // Opcode 92 gives index 2, thus "flag3" and bit 0x40 << 2 = 0x100. perform passes only 90 to
    // 98, which keeps the index within kFlagNames.
    const int index = p[0] - 90;
    const int8_t set = static_cast<int8_t>(p[1]);
    const int16_t id = script_i16(p + 2);
    debug_log_printf("%s %d %s\n", kFlagNames[index], id, set ? "SET" : "CLEARED");
    const uint32_t bit = kLatchFlag1 << index;
    if (set) script_object_flag_set(bit, self, id);
    else script_object_flag_clear(bit, self, id);
}

void perform(dynamic* self, const uint8_t* p, bool* first_navigation) {
    switch (p[0]) {
        // Nothing to do for these at run time, but they are valid records: the run steps over them
        // and goes on.
        case 60: case 127: case 163: return;
        case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97: case 98:
            return flag_action(self, p);
        case 102: return signal_action(p);
        case 106: return acm_off(p[1]);
        case 107: return acm_next();
        case 108: return acm_skip_enable(p[1] != 0);
        // Every other opcode goes to the hook, unknown ones included, and so does the run's
        // navigation flag.
        default: return seam_script_action(self, p, first_navigation);
    }
}

}  // namespace

bool script_skip_next_record = false;

// Returns the buffer, cut to size where needed, or "" when there is no buffer to write to. A null
// record is named "(0)".
const char* script_action_name(const uint8_t* p, char* buffer, size_t size) {
    if (!buffer || size == 0) return "";
    const uint8_t op = p ? p[0] : 0;
    if (const char* name = p ? fixed_name(op) : nullptr) {
        std::snprintf(buffer, size, "%s", name);
    } else if (p && op >= 90 && op <= 98) {
        std::snprintf(buffer, size, "%s", kFlagNames[op - 90]);
    } else if (p && op == 63) {
        std::snprintf(buffer, size, "Launch %d,%d,%d,%d,%d,%d,%d,%d\n", script_i16(p + 1), script_i16(p + 3),
                      script_i16(p + 5), static_cast<int8_t>(p[7]), script_i16(p + 8), script_i16(p + 10),
                      script_i16(p + 12), script_i16(p + 14));
    } else if (p && op == 138) {
        std::snprintf(buffer, size, "Set Weather %d", p[1] % 7);
    } else if (p && op == 139) {
        std::snprintf(buffer, size, "Set TOD");
    } else if (p && op == 140) {
        // The sound file is a mission text of any length: the buffer bounds it.
        std::snprintf(buffer, size, "Set Sound %s %d,%d,%d,%d", mission_text(script_i16(p + 1)), p[3],
                      script_i32(p + 4), p[8], script_i16(p + 9));
    } else {
        std::snprintf(buffer, size, "(%d)", op);
    }
    return buffer;
}

bool script_condition(dynamic* self, int code, int a, int b) {
    if (!self) return false;
    // Conditions about the player's career and person are false while there is no local player or
    // no player state.
    const bool player_here = local_player && g_player_state;
    switch (code) {
        case 0: {
            const dynamic* carrier = player_carrier();
            return in_region_of(self, carrier) && within(self, carrier, b, true);
        }
        case 1:
            return in_region_of(self, player_craft) && within(self, player_craft, b, true);
        // True near the craft or the carrier, but false without a player craft even if the carrier
        // is close. The limit itself does not count here, while codes 0 and 1 include it.
        case 2: {
            if (!player_craft) return false;
            const dynamic* carrier = player_carrier();
            return (in_region_of(self, player_craft) && within(self, player_craft, b, false)) ||
                   (in_region_of(self, carrier) && within(self, carrier, b, false));
        }
        case 3: return acm_is_current(a);
        // The latch tests take a global id or an id that names a live object with one; other ids
        // read as false.
        case 4: return script_object_flag_test(kLatchPresent, self, a) != 0;
        case 5: return script_object_flag_test(kLatchDestroyed, self, a) != 0;
        case 6: return script_object_flag_test(kLatchDocked, self, a) != 0;
        case 7: return script_object_flag_test(kLatchSos, self, a) != 0;
        case 8: return script_object_flag_test(kLatchDisabled, self, a) != 0;
        case 9: return script_object_flag_test(0x10, self, a) != 0;
        // Codes 10 to 18 read what opcodes 90 to 98 write: code 12 tests 0x40 << 2 = 0x100, the
        // bit of opcode 92.
        case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
            return script_object_flag_test(kLatchFlag1 << (code - 10), self, a) != 0;
        case 19: {
            const dynamic* d = script_find_object(self, a);
            return is_live(d) && d->region && d->region->index == b;
        }
        case 20: case 21: {
            const dynamic* d = script_find_object(self, a);
            // Both ends must agree on the tow: the holder's tow_partner has to point back at this
            // object. Code 20 accepts any holder, code 21 only the one b names.
            if (!is_live(d) || !d->held_by || d->held_by->tow_partner != d) return false;
            return code == 20 || d->held_by == script_find_object(self, b);
        }
        case 22: {
            dynamic* d = script_find_object(self, a);
            return is_live(d) && seam_stock_count(d, b) != 0;
        }
        // True whatever the lookup finds; its one effect here is the log line for an id that is
        // not located.
        case 23: script_find_object(self, a); return true;
        case 24: {
            const dynamic* d = script_find_object(self, a);
            return in_region_of(self, d) && within(self, d, b, true);
        }
        case 25: {
            const dynamic* d = script_find_object(self, a);
            // b packs two signed bytes, race low and caste high: 0x0302 asks for race 2 and caste
            // 3, and a byte of 0xFF becomes -1.
            return is_live(d) && d->race_matches(static_cast<int8_t>(b & 0xff)) &&
                   d->caste_matches(static_cast<int8_t>((b >> 8) & 0xff));
        }
        case 26: {
            dynamic* d = script_find_object(self, a);
            return is_live(d) && d->under_attack_announced() != 0;
        }
        case 27: {
            const dynamic* d = script_find_object(self, a);
            return is_live(d) && d->integrity <= b;
        }
        case 28: return player_here && g_player_state->status == 1;
        case 29: return player_here && g_player_state->career_points >= a;
        case 30: return player_here && g_player_state->rank == a;
        case 31: return script_object_flag_test(kLatchCollected, self, a) != 0;
        case 32: return player_here && player_craft && player_craft->race == a;
        case 33: return player_here && player_craft && player_craft->caste == a;
        case 34: return script_object_flag_test(kLatchWaterLanding, self, a) != 0;
        case 35: return player_here && g_player_state->career == a;
        default: return false;
    }
}

void script_run(dynamic* self, const script_view& code, const uint8_t* trigger) {
    // A trigger outside this code is refused before any counter changes.
    if (!code.holds(trigger)) return;
    // Only an outermost run starts a new count; nested ones add to it.
    if (run_depth == 0) runs_in_chain = 0;
    // With 16 runs open the next is refused, and so is run 4097 of a chain. The second limit is
    // needed because signals can start many runs one after another without nesting deeply.
    // Returning before the increments keeps the depth balanced.
    if (run_depth >= kMaxNestedRuns || runs_in_chain >= kMaxChainedRuns) {
        debug_log_printf("Script for %s: runs nested %d deep (%d in all), stopped\n", script_label(self), run_depth,
                         runs_in_chain);
        return;
    }
    ++runs_in_chain;
    ++run_depth;
    // Belongs to this run alone; a nested run has its own.
    bool first_navigation = true;
    // Starts behind the trigger record, which is not itself carried out.
    const uint8_t* p = script_next_record(self, code, trigger);
    while (p && p < code.end) {
        if (p[0] == kConditionSkipIfFalse || p[0] == kConditionSkipIfTrue) {
            // The operands may be read only once the whole record is known to fit.
            if (code.end - p < kConditionRecordBytes) {
                debug_log_printf("Script for %s runs past its end: stopped\n", script_label(self));
                break;
            }
            const int cond = p[1];
            const int a = script_i16(p + 2);
            const int b = script_i16(p + 4);
            const int16_t skip = script_i16(p + 6);
            const bool result = script_condition(self, cond, a, b);
            // The two record kinds differ only here: one branches on a false result, the other on
            // a true one.
            const bool branch = p[0] == kConditionSkipIfFalse ? !result : result;
            const uint8_t* next = p + kConditionRecordBytes;
            if (branch) {
                // skip counts bytes from the end of this record. With 20 bytes left, a skip of 20
                // lands on the end and finishes the run, 21 is refused. Refusing negative values
                // means a run can only move forward, so it cannot loop.
                if (skip < 0 || code.end - next < skip) {
                    debug_log_printf("Script for %s jumps outside its code: stopped\n", script_label(self));
                    break;
                }
                next += skip;
            }
            if (debug_log)
                debug_log_printf("script (cond: %d,%d) branch %staken for %s\n", cond, a, branch ? "" : "not ",
                                 script_label(self));
            p = next;
            continue;
        }
        // The normal end of a body, so nothing is logged.
        if (!script_is_action(p[0])) break;
        // Checked before the name is built and the action performed, since both read operands from
        // the record.
        if (!script_record_end(p, code.end)) {
            debug_log_printf("Script for %s runs past its end: stopped\n", script_label(self));
            break;
        }
        if (debug_log) {
            char name[kActionNameBytes];
            debug_log_printf("Script action for %s:%s\n", script_label(self), script_action_name(p, name, sizeof name));
        }
        // After the log line, so that a return shows up in it.
        if (p[0] == kActionReturn) break;
        // Cleared first, so that a request left by an earlier action does not skip a record here.
        script_skip_next_record = false;
        perform(self, p, &first_navigation);
        p = script_next_record(self, code, p);
        // The request is used up here. If the next record is no action, the body is over and the
        // run ends instead of stepping beyond it.
        if (script_skip_next_record && p && p < code.end) {
            script_skip_next_record = false;
            if (!script_is_action(p[0])) break;
            p = script_next_record(self, code, p);
        }
    }
    // Every break above leads here. A return from inside the loop would leave the depth too high
    // and in time block all runs.
    --run_depth;
}
