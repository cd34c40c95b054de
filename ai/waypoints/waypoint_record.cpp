/*
 * Keeps the table of routes and answers what an object following one needs to know.
 * waypoint_record_of finds the object's record; position, region_at and arrival_radius describe
 * one of its entries, and advance moves last_reached on once an entry is done. The next entry is
 * last_reached + 1 throughout, and next_code and next_wait_ms look at that one. Entries hold plain
 * object pointers, so waypoint_forget_object must run while the leaving object can still be read.
 */
#include "ai/waypoints/waypoint_record.h"

#include <algorithm>

#include "motion/seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

constexpr int32_t kDefaultArrivalRadius = 100;
constexpr int32_t kLongStopMs = 300000;
constexpr int32_t kShortStopMs = 10000;

// Starts as zeros, and code 0 is not the empty mark 200. waypoint_clear_all therefore has to run
// before the first edit, or waypoint_insert would find every record full.
waypoint_record table[kWaypointRecords];

bool entry_ok(int i) { return i >= 0 && i < kWaypointEntries; }

// A record is followed from the start when nothing was reached yet.
waypoint_record* following(waypoint_record* rec) {
    // Editing can leave -2. The next index would then be -1, which advance() refuses, and the
    // route would not start.
    if (rec->last_reached < -1) rec->last_reached = -1;
    return rec;
}

}  // namespace

int8_t waypoint_crew_map[kWaypointCrewMapSize];

waypoint_record* waypoint_table() { return table; }

waypoint_record* waypoint_record_of(dynamic* object) {
    if (!object) return nullptr;
    const int slot = object->craft_slot;
    // An object with a craft slot uses its own record or none; it does not fall back to the crew
    // map.
    if (slot >= 0) {
        if (slot < kWaypointRecords && table[slot].kind[0] != kWaypointKindNone) return following(&table[slot]);
        return nullptr;
    }
    const int crew = object->crew_index;
    if (crew < 0 || crew >= kWaypointCrewMapSize) return nullptr;
    const int r = waypoint_crew_map[crew];
    if (r < 0 || r >= kWaypointRecords) return nullptr;
    return following(&table[r]);
}

vec3d waypoint_record::position(const dynamic* object, int i) {
    const double own_height = object ? object->position.z : 0.0;
    if (!entry_ok(i)) return {0.0, 0.0, own_height};
    vec3d p{0.0, 0.0, own_height};
    if (kind[i] == kWaypointKindPoint) p = points[i];
    else if (kind[i] == kWaypointKindTarget && targets[i]) p = targets[i]->position;
    if (object && object->region && object->region->surface && !height_applied[i]) {
        const terrain_height_result ground = seam_terrain_height(object->region, p.x, p.y);
        // Ground below zero counts as zero, so it does not lower the result.
        if (ground.found) p.z += std::max(ground.height, 0.0f);
        height_applied[i] = 1;
    }
    // Anything but a target is flown at the object's own altitude.
    if (kind[i] != kWaypointKindTarget) p.z = own_height;
    return p;
}

dynamic* waypoint_record::target(int i) const {
    return entry_ok(i) && kind[i] == kWaypointKindTarget ? targets[i] : nullptr;
}

region* waypoint_record::region_at(int i) const {
    if (!entry_ok(i)) return nullptr;
    if (kind[i] == kWaypointKindTarget) return targets[i] ? targets[i]->region : nullptr;
    return regions[i];
}

int32_t waypoint_record::arrival_radius(int i) const {
    const dynamic* t = target(i);
    return t ? static_cast<int32_t>(t->radius) : kDefaultArrivalRadius;
}

void waypoint_record::set_region(int i, region* r) {
    if (entry_ok(i)) regions[i] = r;
}

bool waypoint_record::advance() {
    const int next = last_reached + 1;
    if (!entry_ok(next)) return false;
    // A REPEAT entry is not flown to: entry 0 becomes the next one straight away.
    if (code[next] == kWaypointRepeat) {
        last_reached = -1;
        return true;
    }
    // The final waypoint stays the next one instead of being passed. With entries 0 to 2 set and
    // last_reached 1, kind[3] is none, so the craft keeps entry 2 as its goal.
    if (kind[next] == kWaypointKindNone || next == kWaypointEntries - 1 || kind[next + 1] == kWaypointKindNone)
        return false;
    ++last_reached;
    return true;
}

uint8_t waypoint_record::next_code() const {
    const int next = last_reached + 1;
    return entry_ok(next) ? code[next] : kWaypointEmpty;
}

int32_t waypoint_record::next_wait_ms() const {
    const int next = last_reached + 1;
    const region* where = region_at(next);
    // region_at gives null for an index out of range, so this test also protects the read of
    // code[next] below.
    if (!where || !where->surface) return 0;
    const int c = code[next];
    if ((c >= 176 && c <= 199) || (c >= 216 && c <= 230)) return kLongStopMs;
    if (c == kWaypointWait || (c >= 212 && c <= 215) || c == 245) return kShortStopMs;
    return 0;
}

void waypoint_forget_object(const dynamic* object) {
    if (!object) return;
    for (waypoint_record& rec : table)
        for (int i = 0; i < kWaypointEntries; ++i)
            if (rec.code[i] != kWaypointEmpty && rec.kind[i] == kWaypointKindTarget && rec.targets[i] == object) {
                // The route keeps its shape: the entry keeps its code and its stored region, and
                // the craft still goes to where the object last was.
                rec.kind[i] = kWaypointKindPoint;
                rec.points[i] = object->position;
                rec.targets[i] = nullptr;
            }
}
