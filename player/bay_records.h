// The life aboard of the carrier's craft: one bay record per fighter ("FC"),
// shuttle ("SC"), ground vehicle ("OC", the ATVs) and drone, kept inside the
// player object and saved with it byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/tables/system_record.h"

class ByteReader;
class ByteWriter;

inline constexpr int kBayCraft = 16;
inline constexpr int kFighterSystems = 16;
inline constexpr int kShuttleSystems = 12;
inline constexpr int kVehicleSystems = 14;
inline constexpr int kItemTypes = 462;
inline constexpr int16_t kEmptySlot = 9999;
inline constexpr uint8_t kNoCarriedCraft = 99;
inline constexpr int16_t kMissionUnassigned = 0x7fff;

// Byte sizes of the records in the save image.
inline constexpr int kSystemRecordBytes = 52;
inline constexpr int kFcRecordBytes = 870;
inline constexpr int kScRecordBytes = 1561;
inline constexpr int kOcRecordBytes = 1683;
inline constexpr int kDroneRecordBytes = 45;

// Bay states, shared by the four kinds and the carrier's own state.
enum bay_state : int16_t {
    kBayLost = 3,
    kBayReady = 6,
    kBayReadying = 7,
    kBayEngineering = 8,
    kBayOffline = 9,
    kBayOut = 10,
    kBayAuto = 11,
    kBayManual = 12,
    kBayShotDown = 13,
    kBayOut2 = 14,
    kBayLost2 = 15,
    kBayStolen = 16,
};

struct fc_record {
    uint8_t reserved[4];
    int16_t number;
    system_record systems[kFighterSystems];
    int16_t loadout[10];
    int16_t state;
    int16_t charge;         // 0-100; no launch below 10
    int16_t readying_left;  // flight-engineer minutes
    uint8_t mode;
    uint8_t loadout_mode;   // 11 AUTO: re-armed to its mission's loadout; 12 MANUAL
    int16_t mission;
    int16_t spare;
};

struct sc_record {
    int16_t number;
    system_record systems[kShuttleSystems];
    int16_t state;
    uint8_t spare;
    int16_t mission;
    int16_t cargo[kItemTypes];
    int16_t fuel;
    uint8_t drone;  // carried drone, 99 none
    uint8_t atv;    // carried ATV, 99 none
    uint8_t reserved[2];
};

struct oc_record {
    int16_t number;
    system_record systems[kVehicleSystems];
    int16_t state;
    uint8_t spare;
    int16_t mission;
    int16_t cargo[kItemTypes];
    int16_t fuel;
    int16_t loadout[10];
    int16_t site;  // navigation place key where it was deployed
};

struct drone_record {
    int16_t state;
    uint8_t strength;  // destroyed by a hit that would leave 14 or less
    int16_t cargo_item[10];
    int16_t cargo_count[10];
    int16_t site;
};

void fc_record_init(fc_record& r, int16_t n);
void sc_record_init(sc_record& r, int16_t n);
void oc_record_init(oc_record& r, int16_t n);
void drone_record_init(drone_record& r);

// Sets the mission and arms every weapon slot from its loadouts row.
void fc_record_set_mission(fc_record& r, int16_t code);
// Arms the slots still empty from the loadouts row of the record's mission.
void fc_record_fill_loadout(fc_record& r);

const char* fc_mission_name(const fc_record& r);
const char* sc_mission_name(const sc_record& r);
const char* oc_mission_name(const oc_record& r);
const char* bay_state_name(int16_t state);
const char* bay_state_text(const drone_record& r);
const char* sc_state_text(const sc_record& r);
const char* oc_state_text(const oc_record& r);

bool fc_record_in_carrier(const fc_record& r);
bool fc_record_alive(const fc_record& r);
bool sc_record_in_carrier(const sc_record& r);
bool oc_record_in_carrier(const oc_record& r);
bool sc_record_aboard(const sc_record& r);
bool oc_record_aboard(const oc_record& r);
bool drone_record_aboard(const drone_record& r);
bool drone_record_in_carrier(const drone_record& r);
// "FULL" above 999 units, else "%d%% FULL" (one buffer, overwritten by the next call).
const char* drone_fill_text(const drone_record& r);

// Field listings of the save image (record_image.h).
template <class IO, class R>
void system_record_fields(IO& io, R& s) {
    io.field(0, s.assigned_minute);
    io.field(4, s.status);
    io.field(6, s.integrity);
    io.field(7, s.repair_start);
    io.field(8, s.repair_target);
    io.field(9, s.lerp_start);
    io.field(10, s.repair_left);
    io.field(12, s.repair_total);
    io.field(14, s.service_kind);
    io.field(16, s.component);
    io.field(18, s.systems_row);
    io.pointer(20, s.compartment);
    io.field(24, s.compartment_id);
    io.pointer(26, s.scale);
    io.field(30, s.restart_service);
    io.field(31, s.worn_parts);
    io.field(51, s.reserved);
    io.end(kSystemRecordBytes);
}

template <class IO, class S>
void system_records_fields(IO& io, size_t offset, S& systems) {
    int i = 0;
    for (auto& s : systems)
        io.record(offset + kSystemRecordBytes * i++, s, [](auto& nested, auto& r) { system_record_fields(nested, r); });
}

template <class IO, class R>
void fc_record_fields(IO& io, R& r) {
    io.field(0, r.reserved);
    io.field(4, r.number);
    system_records_fields(io, 6, r.systems);
    io.field(838, r.loadout);
    io.field(858, r.state);
    io.field(860, r.charge);
    io.field(862, r.readying_left);
    io.field(864, r.mode);
    io.field(865, r.loadout_mode);
    io.field(866, r.mission);
    io.field(868, r.spare);
    io.end(kFcRecordBytes);
}

template <class IO, class R>
void sc_record_fields(IO& io, R& r) {
    io.field(0, r.number);
    system_records_fields(io, 2, r.systems);
    io.field(626, r.state);
    io.field(628, r.spare);
    io.field(629, r.mission);
    io.field(631, r.cargo);
    io.field(1555, r.fuel);
    io.field(1557, r.drone);
    io.field(1558, r.atv);
    io.field(1559, r.reserved);
    io.end(kScRecordBytes);
}

template <class IO, class R>
void oc_record_fields(IO& io, R& r) {
    io.field(0, r.number);
    system_records_fields(io, 2, r.systems);
    io.field(730, r.state);
    io.field(732, r.spare);
    io.field(733, r.mission);
    io.field(735, r.cargo);
    io.field(1659, r.fuel);
    io.field(1661, r.loadout);
    io.field(1681, r.site);
    io.end(kOcRecordBytes);
}

template <class IO, class R>
void drone_record_fields(IO& io, R& r) {
    io.field(0, r.state);
    io.field(2, r.strength);
    io.field(3, r.cargo_item);
    io.field(23, r.cargo_count);
    io.field(43, r.site);
    io.end(kDroneRecordBytes);
}
