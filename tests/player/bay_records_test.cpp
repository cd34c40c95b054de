// Craft bay records: their initial values, texts, states and save images.
#include <gtest/gtest.h>

#include "player/bay_records.h"
#include "player/record_image.h"
#include "world/tables/loadouts_table.h"

TEST(BayRecords, InitialisedRecordsAreReadyWithTheirSystems) {
    fc_record fc{};
    fc_record_init(fc, 3);
    EXPECT_EQ(fc.state, kBayReady);
    EXPECT_EQ(fc.mission, 0x7fff);
    EXPECT_EQ(fc.charge, 100);
    EXPECT_EQ(fc.loadout_mode, kBayAuto);
    for (int16_t slot : fc.loadout) EXPECT_EQ(slot, kEmptySlot);
    // Components are numbered bay by bay with 16 systems to an fc record, so bay 3 starts at 65 +
    // 3 * 16 = 113.
    EXPECT_EQ(fc.systems[0].component, 65 + 48);
    EXPECT_EQ(fc.systems[15].systems_row, 80);
    EXPECT_EQ(fc.systems[15].integrity, 100);

    sc_record sc{};
    sc_record_init(sc, 15);
    EXPECT_EQ(sc.drone, 99);
    EXPECT_EQ(sc.atv, 99);
    EXPECT_EQ(sc.fuel, 100);
    // The sc numbers follow those of fc bays 0 to 15: 65 + 16 * 16 = 321. With 12 to a bay, the
    // last system of bay 15 is 512.
    EXPECT_EQ(sc.systems[11].component, 321 + 12 * 15 + 11);
    EXPECT_EQ(sc.systems[0].systems_row, 81);

    oc_record oc{};
    oc_record_init(oc, 15);
    // 736 is 513 + 14 * 15 + 13, which puts the first oc component directly after the last sc one,
    // 512.
    EXPECT_EQ(oc.systems[13].component, 736);
    EXPECT_EQ(oc.systems[13].systems_row, 106);
    // An oc record starts with item 283 in its slots, where an fc record starts with kEmptySlot.
    for (int16_t slot : oc.loadout) EXPECT_EQ(slot, 283);

    drone_record drone{};
    drone_record_init(drone);
    EXPECT_EQ(drone.strength, 100);
    EXPECT_STREQ(drone_fill_text(drone), "0% FULL");
}

TEST(BayRecords, MissionsArmFromTheLoadoutsTable) {
    loadouts_table.assign(10, loadout_row{});
    // Row 1 holds items 100 to 109, so a filled slot shows which column it came from: slot 9 must
    // read 109.
    for (int i = 0; i < 10; ++i) loadouts_table[1].items[i] = 100 + i;
    fc_record fc{};
    fc_record_init(fc, 0);
    fc_record_fill_loadout(fc);  // unassigned: nothing to arm from
    EXPECT_EQ(fc.loadout[0], kEmptySlot);

    fc_record_set_mission(fc, 1);
    EXPECT_EQ(fc.loadout[9], 109);
    fc.loadout[2] = kEmptySlot;
    fc.loadout[3] = 7;
    // Filling touches only empty slots: slot 2 gets its 102 back, while the 7 put into slot 3 by
    // hand survives.
    fc_record_fill_loadout(fc);
    EXPECT_EQ(fc.loadout[2], 102);
    EXPECT_EQ(fc.loadout[3], 7);

    // A code with no row sets the mission and leaves the slots alone.
    fc_record_set_mission(fc, 0x7fff);
    EXPECT_EQ(fc.mission, 0x7fff);
    EXPECT_EQ(fc.loadout[3], 7);
    // The table is global, so it is emptied to keep these rows out of later tests.
    loadouts_table.clear();
}

TEST(BayRecords, MissionNames) {
    fc_record fc{};
    sc_record sc{};
    oc_record oc{};
    // The codes just outside the fighter names, 10 and -1, must read as UNKNOWN. 0x7fff is out of
    // range too but has its own text, being the mission that fc_record_init sets.
    const std::pair<int16_t, const char*> fighter[] = {
        {0, "STRIKE"}, {6, "C.A.P"}, {9, "ESCORT 2"}, {10, "UNKNOWN"}, {-1, "UNKNOWN"}, {0x7fff, "UNASSIGNED"}};
    for (auto [code, text] : fighter) {
        fc.mission = code;
        EXPECT_STREQ(fc_mission_name(fc), text) << code;
    }
    sc.mission = 8;
    EXPECT_STREQ(sc_mission_name(sc), "EXTRACT OC");
    sc.mission = 9;
    EXPECT_STREQ(sc_mission_name(sc), "UNKNOWN");
    oc.mission = 3;
    EXPECT_STREQ(oc_mission_name(oc), "SEARCH AND DESTROY");
    oc.mission = 4;
    EXPECT_STREQ(oc_mission_name(oc), "UNKNOWN");
}

TEST(BayRecords, StatesInAndOutOfTheCarrier) {
    // The sc columns also hold for oc and drone records; only fc records follow other rules. In
    // state kBayShotDown an fc record counts as out of the carrier, while the other three count as
    // in it.
    struct row {
        int16_t state;
        bool fc_in, fc_alive, sc_in, sc_aboard;
        const char* text;
    };
    // Being aboard is wider than being in the carrier: a deployed shuttle (kBayOut) is still
    // aboard, so the two checks cannot stand in for each other.
    const row rows[] = {
        {kBayReady, true, true, true, true, "READY"},
        {kBayLost, false, false, false, false, "DESTROYED"},
        {kBayOffline, true, true, false, false, "OFFLINE"},
        {kBayOut, false, true, false, true, "DEPLOYED"},
        {kBayShotDown, false, false, true, true, "DESTROYED"},
        {kBayOut2, false, true, false, true, "DEPLOYED"},
        {kBayLost2, false, true, false, true, "DESTROYED"},
        {kBayStolen, false, true, false, true, "STOLEN"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.state);
        fc_record fc{};
        sc_record sc{};
        oc_record oc{};
        drone_record drone{};
        fc.state = sc.state = oc.state = drone.state = r.state;
        EXPECT_EQ(fc_record_in_carrier(fc), r.fc_in);
        EXPECT_EQ(fc_record_alive(fc), r.fc_alive);
        EXPECT_EQ(sc_record_in_carrier(sc), r.sc_in);
        EXPECT_EQ(oc_record_in_carrier(oc), r.sc_in);
        EXPECT_EQ(drone_record_in_carrier(drone), r.sc_in);
        EXPECT_EQ(sc_record_aboard(sc), r.sc_aboard);
        EXPECT_EQ(oc_record_aboard(oc), r.sc_aboard);
        EXPECT_EQ(drone_record_aboard(drone), r.sc_aboard);
        EXPECT_STREQ(bay_state_text(drone), r.text);
    }
}

TEST(BayRecords, DroneFillCountsOnlyFilledSlots) {
    drone_record drone{};
    drone_record_init(drone);
    drone.cargo_item[0] = 12;
    // 455 units read as 45%, so the percentage is a tenth of the count, rounded down.
    drone.cargo_count[0] = 455;
    drone.cargo_count[1] = 900;  // an empty slot's count does not count
    EXPECT_STREQ(drone_fill_text(drone), "45% FULL");
    // Giving slot 1 an item brings its 900 into the sum: 455 + 900 = 1355, which reads as FULL and
    // not as a figure above 100%.
    drone.cargo_item[1] = 13;
    EXPECT_STREQ(drone_fill_text(drone), "FULL");
}

TEST(BayRecords, ImagesHaveTheirSizesAndKeepReservedBytes) {
    fc_record fc{};
    fc_record_init(fc, 5);
    fc.reserved[1] = 0xab;
    fc.spare = -3;
    ByteWriter out;
    record_image_writer w(out);
    fc_record_fields(w, fc);
    // An assertion, because the checks below index into the image as far as byte 858.
    ASSERT_EQ(out.size(), 870u);
    EXPECT_EQ(out.data()[1], 0xab);
    EXPECT_EQ(out.data()[858], kBayReady);

    fc_record back{};
    ByteReader in(out.data().data(), out.size());
    record_image_reader r(in);
    // The same field function serves writer and reader, so both directions go through the fields
    // in one order.
    fc_record_fields(r, back);
    EXPECT_EQ(back.reserved[1], 0xab);
    EXPECT_EQ(back.spare, -3);
    EXPECT_EQ(back.systems[15].component, fc.systems[15].component);

    sc_record sc{};
    oc_record oc{};
    drone_record drone{};
    ByteWriter s, o, d;
    record_image_writer ws(s), wo(o), wd(d);
    sc_record_fields(ws, sc);
    oc_record_fields(wo, oc);
    drone_record_fields(wd, drone);
    // The sizes are part of the save layout: a field added or widened would shift whatever is
    // stored after the record.
    EXPECT_EQ(s.size(), 1561u);
    EXPECT_EQ(o.size(), 1683u);
    EXPECT_EQ(d.size(), 45u);
}
