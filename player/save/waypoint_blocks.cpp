/*
 * Writes the waypoint records and visitor lists to the world save and reads them back, field by
 * field in the same order. Object links go out as references, so the objects must be numbered
 * before saving; on loading they are queued and stay null until `link_references` runs. The
 * loaders range-check indexes and counts and fail the reader on a bad one. Visitor lists are
 * replaced only once all of them have been read.
 */
#include "player/save/waypoint_blocks.h"

#include <cstdint>
#include <vector>

#include "ai/waypoints/visitors.h"
#include "ai/waypoints/waypoint_record.h"
#include "player/save/save_stream.h"

namespace {

constexpr int kCrewIndexCount = 237;

// Per entry: the kind, a point's point and region or a target's reference,
// then the height flag and the code.
void save_entry(save_writer& w, const waypoint_record& rec, int i) {
    w.u8(rec.kind[i]);
    if (rec.kind[i] == kWaypointKindPoint) {
        w.vec(rec.points[i]);
        w.region_ref(rec.regions[i]);
    } else if (rec.kind[i] == kWaypointKindTarget) {
        w.objref(rec.targets[i]);
    }
    // Written for every kind, so an entry that is neither point nor target takes three bytes:
    // kind, height flag and code.
    w.u8(rec.height_applied[i]);
    w.u8(rec.code[i]);
}

void load_entry(save_reader& rd, waypoint_record& rec, int i) {
    const uint8_t kind = rd.u8();
    if (kind > kWaypointKindTarget) rd.fail("Save file Corrupt, invalid waypoint");
    rec.kind[i] = kind;
    // Clears what the previous world left, since only the branch for this kind fills its fields
    // again.
    rec.points[i] = {};
    rec.targets[i] = nullptr;
    rec.regions[i] = nullptr;
    if (kind == kWaypointKindPoint) {
        rec.points[i] = rd.vec();
        rec.regions[i] = rd.region_ref();
    } else if (kind == kWaypointKindTarget) {
        // Queues the address of this table slot, which must stay valid until the references are
        // linked.
        rd.objref(&rec.targets[i]);
    }
    rec.height_applied[i] = rd.u8();
    rec.code[i] = rd.u8();
}

// Entry indexes of the editor and the flight: -1 or an entry.
bool entry_index(int8_t i) { return i >= -1 && i < kWaypointEntries; }

}  // namespace

void waypoint_records_save(save_writer& w) {
    for (int r = 0; r < kWaypointRecords; ++r) {
        const waypoint_record& rec = waypoint_table()[r];
        for (int i = 0; i < kWaypointEntries; ++i) save_entry(w, rec, i);
        w.u8(static_cast<uint8_t>(rec.selected));
        w.u8(static_cast<uint8_t>(rec.last_reached));
        w.i32(rec.ask_expiry_minute);
        for (int8_t entry : waypoint_crew_map) w.u8(static_cast<uint8_t>(entry));
    }
}

void waypoint_records_load(save_reader& rd) {
    for (int r = 0; r < kWaypointRecords && rd.ok(); ++r) {
        waypoint_record& rec = waypoint_table()[r];
        for (int i = 0; i < kWaypointEntries && rd.ok(); ++i) load_entry(rd, rec, i);
        // The writer cast these to unsigned bytes; the cast back turns 255 into -1 again.
        const int8_t selected = static_cast<int8_t>(rd.u8());
        const int8_t last_reached = static_cast<int8_t>(rd.u8());
        const int32_t ask_expiry_minute = rd.i32();
        if (!entry_index(selected) || !entry_index(last_reached)) rd.fail("Save file Corrupt, invalid waypoint");
        // Held locally so that the shared map changes only after the whole record has read well.
        int8_t crew_map[kWaypointCrewMapSize];
        for (int8_t& entry : crew_map) {
            entry = static_cast<int8_t>(rd.u8());
            if (entry < -1 || entry >= kWaypointRecords) rd.fail("Save file Corrupt, invalid waypoint");
        }
        if (!rd.ok()) return;
        rec.selected = selected;
        rec.last_reached = last_reached;
        rec.ask_expiry_minute = ask_expiry_minute;
        // Every record carries the whole map; the last one read stands.
        std::copy(std::begin(crew_map), std::end(crew_map), waypoint_crew_map);
    }
}

void visitor_save_all(save_writer& w) {
    for (const visitor_node* head : visitor_lists) {
        int16_t count = 0;
        // The cap keeps the count within its 16-bit field; a longer list is saved as its first
        // 32767 visitors.
        for (const visitor_node* n = head; n && count < INT16_MAX; n = n->next) ++count;
        w.i16(count);
        const visitor_node* n = head;
        for (int k = 0; k < count; ++k, n = n->next) {
            w.i16(n->script_id);
            w.i16(n->crew_index);
        }
    }
}

void visitor_load_all(save_reader& rd) {
    std::vector<int16_t> pairs[kVisitorKinds];
    for (int kind = 0; kind < kVisitorKinds && rd.ok(); ++kind) {
        const int16_t count = rd.i16();
        // A visitor takes four bytes, so a count of 100 needs 400 bytes left; checking first keeps
        // a damaged count from sizing the buffer.
        if (count < 0 || static_cast<size_t>(count) * 4 > rd.in.remaining()) {
            rd.fail("Save file Corrupt, invalid visitor count");
            return;
        }
        // Flat pairs: visitor k has its script id at 2k and its crew index at 2k + 1, so visitor 3
        // uses 6 and 7.
        pairs[kind].resize(static_cast<size_t>(count) * 2);
        for (int k = 0; k < count; ++k) {
            pairs[kind][2 * k] = rd.i16();
            const int16_t crew_index = rd.i16();
            // The index names a person of the player object's crew table.
            if (crew_index < 0 || crew_index >= kCrewIndexCount) rd.fail("Save file Corrupt, invalid visitor");
            pairs[kind][2 * k + 1] = crew_index;
        }
    }
    if (!rd.ok()) return;
    for (int kind = 0; kind < kVisitorKinds; ++kind)
        visitor_list_set(kind, pairs[kind].data(), static_cast<int>(pairs[kind].size() / 2));
}
