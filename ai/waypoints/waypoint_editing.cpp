// The route editor's operations on a record, and the action codes it offers
// each kind of owner.
#include <array>
#include <iterator>

#include "ai/seams.h"
#include "ai/waypoints/waypoint_record.h"
#include "world/dynamic.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int kOwnCraftSlots = 49;  // carrier, fighters, shuttles, ground vehicles
// Height stored with a point the editor sets. waypoint_record::position flies point entries at the
// object's own altitude, so this value does not steer the craft.
constexpr double kPointHeight = 1524.0;
constexpr int kCodeListMax = 64;
constexpr int kCollectPerKind = 16;

enum code_owner { kOwnerCarrier, kOwnerFighters, kOwnerShuttles, kOwnerVehicles, kOwnerOthers, kOwnerKinds };
// One list per owner kind, ended by a 0. Until waypoint_build_code_lists has run they are all
// zeros, so each reads as empty and cycling changes nothing.
std::array<std::array<uint8_t, kCodeListMax>, kOwnerKinds> code_lists{};

// The index check the editing functions rely on: null outside 0 to 66, which their callers see as
// an ignored call.
waypoint_record* record(int r) { return r >= 0 && r < kWaypointRecords ? &waypoint_table()[r] : nullptr; }

// waypoint_set_selected stores its argument unchecked, so the selection is tested here before it
// serves as an array index.
waypoint_record* with_selection(int r) {
    waypoint_record* rec = record(r);
    return rec && rec->selected >= 0 && rec->selected < kWaypointEntries ? rec : nullptr;
}

// Moves a whole entry. An array added per entry to the record must be copied here too, or
// inserting and deleting would leave its values beside the wrong waypoint.
void copy_entry(waypoint_record& rec, int to, int from) {
    rec.points[to] = rec.points[from];
    rec.targets[to] = rec.targets[from];
    rec.regions[to] = rec.regions[from];
    rec.height_applied[to] = rec.height_applied[from];
    rec.kind[to] = rec.kind[from];
    rec.code[to] = rec.code[from];
}

// Makes the selected entry the next one to fly when the route was already past it: with selection
// 2 and last_reached 4, last_reached becomes 1 and entry 2 comes next. A selection of -1 can leave
// -2 here, which waypoint_record_of turns back into -1.
void keep_reached_before_selection(waypoint_record& rec) {
    if (rec.selected < rec.last_reached) rec.last_reached = static_cast<int8_t>(rec.selected - 1);
}

void fill(std::array<uint8_t, kCodeListMax>& list, std::initializer_list<uint8_t> codes) {
    // Zeroing first removes the codes of an earlier build and supplies the terminating 0, so a
    // list may hold 63 codes at most.
    list.fill(0);
    std::copy(codes.begin(), codes.end(), list.begin());
}

}  // namespace

void waypoint_clear(int r) {
    waypoint_record* rec = record(r);
    if (!rec) return;
    // Points and targets keep their old values; with kind none neither position() nor target()
    // reads them.
    for (int i = 0; i < kWaypointEntries; ++i) {
        rec->code[i] = kWaypointEmpty;
        rec->kind[i] = kWaypointKindNone;
        rec->regions[i] = nullptr;
        rec->height_applied[i] = 0;
    }
    rec->selected = rec->last_reached = -1;
    rec->ask_expiry_minute = 0;
}

void waypoint_clear_all() {
    for (int r = 0; r < kWaypointRecords; ++r) waypoint_clear(r);
    std::fill(std::begin(waypoint_crew_map), std::end(waypoint_crew_map), int8_t{-1});
}

void waypoint_clear_own(const dynamic* object) {
    if (object && object->craft_slot >= 0 && object->craft_slot < kOwnCraftSlots) waypoint_clear(object->craft_slot);
}

int waypoint_insert(int r) {
    waypoint_record* rec = record(r);
    if (!rec) return -1;
    const int s = rec->selected;
    // An occupied last entry means the record is full, since moving up would push that entry out.
    // Selection 7 is refused because no entry follows it.
    if (s < -1 || s >= kWaypointEntries - 1 || rec->code[kWaypointEntries - 1] != kWaypointEmpty) return -1;
    // With a selection the entries after it move up; without one the new
    // entry is written at the front.
    if (s >= 0)
        for (int j = kWaypointEntries - 2; j > s; --j) copy_entry(*rec, j + 1, j);
    const int added = s + 1;
    rec->code[added] = kWaypointProceed;
    // The new entry has an order but no place yet. Until waypoint_set_point or waypoint_set_target
    // gives it one, advance() treats it as the end of the route.
    rec->kind[added] = kWaypointKindNone;
    rec->selected = static_cast<int8_t>(added);
    keep_reached_before_selection(*rec);
    return added;
}

void waypoint_delete(int r) {
    waypoint_record* rec = with_selection(r);
    if (!rec || rec->code[rec->selected] == kWaypointEmpty) return;
    // Copies run upwards so that each entry is read before it is overwritten. Entry 7 is then
    // still a duplicate of entry 6, which is why its code and kind are cleared next.
    for (int j = rec->selected; j < kWaypointEntries - 1; ++j) copy_entry(*rec, j, j + 1);
    rec->code[kWaypointEntries - 1] = kWaypointEmpty;
    rec->kind[kWaypointEntries - 1] = kWaypointKindNone;
    while (rec->selected >= 0 && rec->code[rec->selected] == kWaypointEmpty) --rec->selected;
    // If the deleted entry ended the route, the selection has just dropped to the new last entry:
    // with three entries and selection 2 it is now 1. Deleting the sole entry leaves -1.
    keep_reached_before_selection(*rec);
}

// Steps through the used entries as a ring: with three entries, forward from 2 gives 0 and back
// from 0 gives 2.
void waypoint_select_step(int r, bool forward) {
    waypoint_record* rec = record(r);
    if (!rec) return;
    int s = rec->selected;
    // Leaving a WAIT waypoint that is next lets it ask for orders at once.
    if (s == rec->last_reached + 1 && s >= 0 && s < kWaypointEntries && rec->code[s] == kWaypointWait)
        rec->ask_expiry_minute = 0;
    // Without a valid selection either direction starts at the first entry.
    if (s < 0 || s >= kWaypointEntries) {
        rec->selected = 0;
        return;
    }
    if (!forward) {
        if (s == 0) {
            // An empty route counts 0, so the result would be -1; the next line keeps the
            // selection at 0.
            s = waypoint_count(r) - 1;
            if (s < 0) s = 0;
        } else {
            --s;
        }
    } else {
        s = s < kWaypointEntries - 1 && rec->code[s + 1] != kWaypointEmpty ? s + 1 : 0;
    }
    rec->selected = static_cast<int8_t>(s);
}

void waypoint_set_selected(int r, int i) {
    if (waypoint_record* rec = record(r)) rec->selected = static_cast<int8_t>(i);
}

int waypoint_selected(int r) {
    const waypoint_record* rec = record(r);
    return rec ? rec->selected : -1;
}

int waypoint_count(int r) {
    const waypoint_record* rec = record(r);
    if (!rec) return -1;
    int n = 0;
    while (n < kWaypointEntries && rec->code[n] != kWaypointEmpty) ++n;
    return n;
}

// 0 means there is no selected entry. A selected but empty entry gives 200 instead.
int waypoint_selected_code(int r) {
    const waypoint_record* rec = with_selection(r);
    return rec ? rec->code[rec->selected] : 0;
}

int waypoint_code_of(const dynamic* object, int i) {
    const waypoint_record* rec = object ? record(object->craft_slot) : nullptr;
    return rec && i >= 0 && i < kWaypointEntries ? rec->code[i] : 0;
}

// An empty entry first becomes PROCEED whichever way it is cycled; the next call then moves along
// the list. A code the owner's list does not hold is left unchanged.
void waypoint_cycle_code(int r, bool forward) {
    waypoint_record* rec = with_selection(r);
    const uint8_t* list = waypoint_code_list(r);
    if (!rec || !list) return;
    uint8_t& code = rec->code[rec->selected];
    if (code == kWaypointEmpty) {
        code = kWaypointProceed;
        return;
    }
    int n = 0;
    while (list[n] != 0) ++n;
    for (int k = 0; k < n; ++k)
        if (list[k] == code) {
            // Adding n before the modulo keeps the left side from going negative: in the carrier's
            // list of 14, going back from index 0 gives 13, so 201 turns into 245.
            code = list[forward ? (k + 1) % n : (k + n - 1) % n];
            return;
        }
}

void waypoint_set_target(region* where, int r, dynamic* object) {
    waypoint_record* rec = with_selection(r);
    if (!rec) return;
    const int s = rec->selected;
    // While the target exists region_at takes the target's own region. The stored one counts after
    // waypoint_forget_object has made the entry a point.
    rec->regions[s] = where;
    rec->kind[s] = kWaypointKindTarget;
    // A plain pointer that the record does not own; waypoint_forget_object has to be told before
    // the object is destroyed.
    rec->targets[s] = object;
    // A new place needs its ground height looked up afresh, so the mark left by the old one is
    // removed.
    rec->height_applied[s] = 0;
}

void waypoint_set_point(region* where, int r, double x, double y) {
    waypoint_record* rec = with_selection(r);
    if (!rec) return;
    const int s = rec->selected;
    rec->regions[s] = where;
    rec->kind[s] = kWaypointKindPoint;
    rec->points[s] = {x, y, kPointHeight};
    rec->height_applied[s] = 0;
}

const char* waypoint_code_text(int r, int i) {
    const waypoint_record* rec = record(r);
    if (!rec || i < 0 || i >= kWaypointEntries) return "";
    return seam_waypoint_order_text(rec->code[i]);
}

const char* waypoint_label(int r) {
    const waypoint_record* rec = with_selection(r);
    return rec ? seam_waypoint_order_text(rec->code[rec->selected]) : "";
}

// The result points into static storage: it stays valid, but the next waypoint_build_code_lists
// changes the codes behind it.
const uint8_t* waypoint_code_list(int r) {
    if (r == 0) return code_lists[kOwnerCarrier].data();
    if (r >= 1 && r <= 16) return code_lists[kOwnerFighters].data();
    if (r >= 17 && r <= 32) return code_lists[kOwnerShuttles].data();
    if (r >= 33 && r <= 48) return code_lists[kOwnerVehicles].data();
    if (r >= 49 && r <= 64) return code_lists[kOwnerOthers].data();
    return nullptr;
}

bool waypoint_code_needs_target(int code) {
    switch (code) {
        case 203: case 204: case 209: case 216: case 227: case 228: case 229: case 230: case 233: case 234: case 243:
            return true;
        default:
            return false;
    }
}

// The order of the codes is the order in which the editor offers them. Each list contains 201, so
// an entry fresh from waypoint_insert can be cycled.
void waypoint_build_code_lists() {
    fill(code_lists[kOwnerCarrier], {201, 204, 203, 210, 207, 209, 234, 231, 236, 211, 233, 202, 237, 245});
    fill(code_lists[kOwnerFighters], {201, 204, 203, 210, 207, 208, 205, 209, 234, 236, 211, 202, 237, 245});
    fill(code_lists[kOwnerVehicles], {201, 230, 204, 203, 210, 207, 208, 209, 212, 235, 213, 217, 211, 202, 237});
    fill(code_lists[kOwnerOthers], {201, 204, 203, 210, 207, 208, 209, 211, 202, 237});

    // Shuttles may collect each ground vehicle and drone unit the carrier's
    // asset class has: units 1-4 and 5-16 have separate code ranges.
    auto& shuttle = code_lists[kOwnerShuttles];
    // The number of codes varies with the carrier, so leftovers of a longer earlier list have to
    // go. At most 3 + 17 + 17 + 9 = 46 codes are added, which leaves room for the final 0.
    shuttle.fill(0);
    int n = 0;
    auto add = [&](int code) { shuttle[n++] = static_cast<uint8_t>(code); };
    for (int c : {201, 209, 233}) add(c);
    const AssetClass* asset = seam_current_asset_class();
    // Without an asset class both counts are 0 and the shuttles get just the twelve fixed codes.
    const int vehicles = asset ? std::min(asset->GetVehicleCount(), kCollectPerKind) : 0;
    if (vehicles > 0) {
        add(215);
        // Vehicles 1 to 4 get 222 to 225, vehicles 5 to 16 get 188 to 199.
        for (int v = 1; v <= vehicles; ++v) add(v <= 4 ? 221 + v : 183 + v);
    }
    const int units = asset ? std::min(asset->GetShuttleCount(), kCollectPerKind) : 0;
    if (units > 0) {
        add(214);
        // Units 1 to 4 get 218 to 221, units 5 to 16 get 176 to 187, so the ranges touch those of
        // the vehicles without overlapping. next_wait_ms tests for these same ranges.
        for (int u = 1; u <= units; ++u) add(u <= 4 ? 217 + u : 171 + u);
    }
    for (int c : {212, 235, 216, 213, 217, 211, 202, 237, 245}) add(c);
}
