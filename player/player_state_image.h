// The player object's save image: 75,636 bytes, packed, little-endian, every
// field at its fixed offset; pointer fields are 4-byte holes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "player/player_state.h"
#include "player/record_image.h"

// Lists the player object's fields once, in image order, and lets the io argument decide the
// direction: record_image_writer appends each value, record_image_reader fills it in. Neither one
// seeks, so the order of the calls alone lays out the bytes, and the offsets are only compared
// with the position reached, by assert. A field added, dropped or resized therefore shifts
// everything after it, out of step with the later offsets, the size constant and images already
// stored.
inline constexpr size_t kPlayerStateImageBytes = 75636;

// P is a parameter so that one listing takes a const record for writing and a mutable one for
// reading.
template <class IO, class P>
void player_state_fields(IO& io, P& p) {
    io.field(0, p.name);
    io.field(28, p.profile_slot);
    io.field(30, p.violations);
    io.field(32, p.game_minute);
    io.field(36, p.day_minutes_left);
    io.field(38, p.inventory);
    // The 462 item types at two bytes each take 924 bytes, so inventory ends at 38 + 924 = 962.
    io.field(962, p.reserved_a);
    io.field(966, p.power);
    io.field(1006, p.bay_space);
    io.field(1014, p.weapon_slots);
    io.field(1054, p.probe_slots);
    io.field(1074, p.mine_slots);
    io.field(1094, p.hold);
    io.field(2018, p.hold_space);
    io.field(2020, p.device_state);
    io.field(2060, p.intruder_watch);
    // The single byte before it puts this two-byte field at an odd offset; with no alignment gaps
    // in the image, the struct cannot be copied out as one block.
    io.field(2061, p.race);
    io.field(2063, p.caste);
    io.field(2065, p.career);
    io.field(2067, p.sex);
    io.field(2069, p.capital_ship);
    io.field(2071, p.rank);
    io.field(2073, p.mode);
    io.field(2075, p.status);
    io.field(2077, p.reserved_b);
    io.field(2081, p.reserved_c);
    io.field(2083, p.credits);
    io.field(2091, p.pay);
    io.field(2095, p.career_minutes);
    io.field(2099, p.career_points);
    io.field(2103, p.pay_minutes);
    io.field(2105, p.StartRegion);
    io.field(2121, p.SelfModel);
    io.field(2153, p.face_texture);
    io.field(2185, p.AssetModel);
    io.field(2217, p.AssetClass);
    io.field(2235, p.PrimaryLaunchBase);
    io.field(2251, p.PrimaryLaunchZone);
    io.field(2275, p.PrimaryLaunchScene);
    io.field(2299, p.vessel_kind);
    io.field(2303, p.vessel_index);
    io.field(2305, p.ScenarioFile);
    io.field(2317, p.reserved_d);
    io.field(3567, p.DockLocation);
    io.field(3579, p.carrier_state);
    io.field(3581, p.AssetName);
    io.field(3609, p.awards);
    io.field(3625, p.intruder_alert);
    io.field(3629, p.trade_order);
    io.field(4553, p.reserved_f);
    io.field(4557, p.reserved_g);
    // 247 holes of 4 bytes fill 988 bytes, up to 5546. Only a count is passed, not p.crew, so
    // reading cannot touch the live pointers.
    io.owned_pointers(4558, kCrewSlots);
    // Each nested record counts its offsets from its own start; 16 records of 870 bytes run from
    // 5546 to 19466.
    for (int i = 0; i < kBayCraft; ++i)
        io.record(5546 + kFcRecordBytes * i, p.fc[i], [](auto& nested, auto& r) { fc_record_fields(nested, r); });
    // Takes the base offset and the whole array in one call; the 65 systems fill 3,380 bytes, 52
    // each.
    system_records_fields(io, 19466, p.systems);
    for (int i = 0; i < kBayCraft; ++i)
        io.record(22846 + kScRecordBytes * i, p.sc[i], [](auto& nested, auto& r) { sc_record_fields(nested, r); });
    for (int i = 0; i < kBayCraft; ++i)
        io.record(47822 + kOcRecordBytes * i, p.oc[i], [](auto& nested, auto& r) { oc_record_fields(nested, r); });
    for (int i = 0; i < kBayCraft; ++i)
        io.record(74750 + kDroneRecordBytes * i, p.drones[i],
                  [](auto& nested, auto& r) { drone_record_fields(nested, r); });
    io.field(75470, p.module_level);
    io.field(75474, p.reactor_rating);
    io.field(75476, p.aux_rating);
    io.pointer(75478, p.market);
    io.field(75482, p.market_value);
    io.field(75486, p.unlimited_stores);
    io.field(75488, p.reserved_h);
    io.field(75492, p.tow_due_minute);
    io.field(75496, p.tow_requests);
    io.field(75498, p.tow_state);
    io.field(75500, p.marine_alert_delta);
    io.field(75502, p.Currentloc);
    io.field(75514, p.Setnavpoint);
    io.field(75526, p.Sethsdnavpoint);
    io.field(75538, p.ship_condition);
    io.field(75540, p.reserved_i);
    io.field(75542, p.probe_state);
    io.field(75562, p.cargo_leak_minutes);
    io.field(75564, p.core_damage_minutes);
    io.owned_pointers(75566, 3);  // COMLST, CHKLST, compartments
    io.field(75578, p.fc_bay_craft);
    io.field(75594, p.decon_team);
    io.field(75610, p.pending_minutes);
    io.field(75612, p.saved_screen);
    io.field(75614, p.reserved_j);
    io.field(75618, p.instant_action);
    // Reading leaves this cache null, since an address from an earlier run means nothing.
    io.pointer(75622, p.asset_cache);
    io.field(75626, p.violations_changed);
    io.field(75627, p.awards_changed);
    io.field(75628, p.combat_kills);
    io.field(75630, p.kills_changed);
    io.field(75631, p.rank_changed);
    io.field(75632, p.career_changed);
    io.field(75633, p.asset_changed);
    io.field(75634, p.race_changed);
    io.field(75635, p.caste_changed);
    // The last byte sits at 75635, so the position must now be 75636; no later offset would catch
    // a wrong size in the final field.
    io.end(kPlayerStateImageBytes);
}

// Appends the record's image to out.
void player_state_write_image(const player_state& ps, ByteWriter& out);
// Reads an image into the record; false, with the record untouched, when
// fewer than 75,636 bytes remain. The crew table and the three lists keep
// what the record holds (the loader replaces them); every other stored
// pointer is cleared, never used.
bool player_state_read_image(player_state& ps, ByteReader& in);
