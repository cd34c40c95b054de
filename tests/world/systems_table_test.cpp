/*
 * Tests the table of ship systems and the record that tracks one system's wear and repair. A test
 * writes systems.ini, mounts it and loads it, then initialises a system_record on a row and drives
 * it through damage, start_repair and tick_repair. Damage lowers integrity, derives the status
 * from it and wears parts listed in the row; a repair raises integrity step by step towards a
 * target. The table must be loaded before damage or repair times are tested, since both depend on
 * the row's parts and repair factor.
 */
#include "world/tables/systems_table.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/world/tables_fixture.h"
#include "world/random.h"
#include "world/tables/system_record.h"

namespace {

using test_support::system_entry;

// The value 999 means that a slot holds no part, so every slot past the given list is empty. The
// part count is the length of the list and includes slot 0, even where that slot is 999.
system_entry row_with_parts(std::vector<int> parts, int repair_factor = 10) {
    system_entry row;
    row.parts.fill(999);
    row.part_count = static_cast<int>(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) row.parts[i] = parts[i];
    row.repair_factor = repair_factor;
    return row;
}

class SystemsTest : public TablesTest {
protected:
    // Loads a systems table whose row 0 is the given row (the rest copies it).
    void load_rows(const system_entry& row0, const system_entry& other = row_with_parts({999, 1})) {
        std::vector<system_entry> rows(kSystemRowCount, other);
        rows[0] = row0;
        write("systems.ini", test_support::systems_text(rows));
        mount();
        // A failed ASSERT leaves just this helper; the calling test would carry on.
        ASSERT_EQ(systems_ini_load(), 0);
    }
    // Slot 0 is part of the sum, so a test that wants the drawn parts alone has to subtract it.
    static int worn_total(const system_record& s) {
        return std::accumulate(std::begin(s.worn_parts), std::end(s.worn_parts), 0);
    }
};

TEST_F(SystemsTest, RowsComeFromTheirColumnsAndNamesFromTheProgram) {
    system_entry row = row_with_parts({999, 83, 128, 250}, 45);
    // Slot 19 lies beyond the part count of 4 and is still read: the loader takes all the slots of
    // a row whatever its count says.
    row.parts[19] = 461;
    load_rows(row);
    const system_def& def = systems_table[0];
    EXPECT_STREQ(def.name, "BRIDGEVIEWER");
    EXPECT_EQ(def.part_count, 4);
    EXPECT_EQ(def.parts[0], 999);
    EXPECT_EQ(def.parts[3], 250);
    EXPECT_EQ(def.parts[19], 461);
    EXPECT_EQ(def.repair_factor, 45);
    // Two rows can share a name, so a name does not identify a row.
    EXPECT_STREQ(systems_table[65].name, "HEADS UP DISPLAY");
    EXPECT_STREQ(systems_table[93].name, "HEADS UP DISPLAY");
}

TEST_F(SystemsTest, ACutTableAndAnOversizedPartCountStayInBounds) {
    std::string text = "; cut short\n";
    text += "    999  83\n";  // part count 999 and a short line
    text += test_support::systems_line(row_with_parts({999, 5}, 7));
    write("systems.ini", text);
    mount();
    ASSERT_EQ(systems_ini_load(), 0);
    // The count of 999 is cut to the number of slots, since later loops over the parts rely on it.
    EXPECT_EQ(systems_table[0].part_count, kSystemPartSlots);
    EXPECT_EQ(systems_table[1].repair_factor, 7);
    // Rows the file does not reach stay empty.
    EXPECT_EQ(systems_table[106].part_count, 0);
    system_record s;
    s.init(0, 0);
    s.damage(100);  // must not run past the 20 part slots
    // A slot wears at most to its weight, and 5 per slot is taken as the upper limit here.
    EXPECT_LE(worn_total(s), 20 * 5);
}

TEST_F(SystemsTest, DamageSetsIntegrityAndStatus) {
    load_rows(row_with_parts({999, 1}));
    // Integrity starts at 100 and stops at 0, so 150 points give 0 and not -50. The rows pin both
    // limits: 90 is still operational and 89 damaged, 15 is still damaged and 14 destroyed.
    const struct {
        int damage;
        int integrity;
        int16_t status;
    } cases[] = {{150, 0, kSystemDestroyed}, {10, 90, kSystemOperational}, {11, 89, kSystemDamaged},
                 {85, 15, kSystemDamaged},   {86, 14, kSystemDestroyed}, {0, 100, kSystemOperational}};
    for (const auto& c : cases) {
        system_record s;
        s.init(0, 0);
        s.damage(c.damage);
        EXPECT_EQ(s.integrity, c.integrity) << c.damage;
        EXPECT_EQ(s.status, c.status) << c.damage;
    }
}

TEST_F(SystemsTest, SmallDamageWearsOnePartOnlyWhileNothingIsWorn) {
    // Slots 1-3 weigh 5 + 3 + 1 = 9 tickets: (1 x 9 + 140) / 150 = 0, raised to 1 while unworn.
    load_rows(row_with_parts({999, 83, 139, 7}));
    system_record s;
    s.init(0, 0);
    // The worn part is drawn at random. The seed makes the run repeatable, and the test looks at
    // the total, not at which part was hit.
    game::srand(1);
    s.damage(1);
    EXPECT_EQ(worn_total(s), 1);
    EXPECT_EQ(s.worn_parts[0], 0);  // slot 0 holds no part
    // The formula gives 0 again, and with one part already worn it is no longer raised to 1.
    s.damage(1);
    EXPECT_EQ(worn_total(s), 1);
}

TEST_F(SystemsTest, HeavyDamageWearsPartsUpToTheirWeight) {
    load_rows(row_with_parts({40, 83, 139, 7}));
    system_record s;
    s.init(0, 0);
    game::srand(7);
    s.damage(100);  // n = (100 x 9 + 140) / 150 = 6 of 9 tickets
    // Slot 0 is marked apart from the draw, so it is taken out before comparing with the 6
    // tickets.
    EXPECT_EQ(worn_total(s) - s.worn_parts[0], 6);
    EXPECT_EQ(s.worn_parts[0], 1);  // slot 0 holds a part: marked worn
    // Repeated hits fill each slot to its weight, 5 + 3 + 1, and no further.
    for (int i = 0; i < 10; ++i) s.damage(100);
    EXPECT_EQ(s.worn_parts[1], 5);
    EXPECT_EQ(s.worn_parts[2], 3);
    EXPECT_EQ(s.worn_parts[3], 1);
}

TEST_F(SystemsTest, DamageDuringRepairLowersTheRepairAndFlagsAService) {
    load_rows(row_with_parts({999, 1}));
    system_record s;
    s.init(0, 0);
    s.integrity = 50;
    s.status = kSystemUnderRepair;
    s.repair_start = 50;
    s.repair_target = 90;
    s.lerp_start = 5;
    // The 20 points come off both the integrity (50 to 30) and the target (90 to 70). The
    // interpolation starts again from the new integrity, and the status stays under repair instead
    // of turning to damaged.
    s.damage(20);
    EXPECT_EQ(s.integrity, 30);
    EXPECT_EQ(s.status, kSystemUnderRepair);
    EXPECT_EQ(s.repair_start, 30);
    EXPECT_EQ(s.repair_target, 70);
    EXPECT_EQ(s.lerp_start, 0);
    EXPECT_EQ(s.restart_service, 1);
}

TEST_F(SystemsTest, RepairTargetsAndTimes) {
    load_rows(row_with_parts({999, 1}, 10));
    // The target is the integrity plus the lost part times in_hand / (in_hand + missing). The
    // ticks are points to regain x repair factor x 60 / 100: 60 points at factor 10 take 360, 80
    // points take 480. A crew skill of 66 scales 480 by 34 x 0.005882353 + 0.5, about 0.7, which
    // gives 336.
    const struct {
        int integrity, in_hand, missing, service_kind, skill;
        int target, ticks;
    } cases[] = {
        {20, 3, 1, 1, -1, 80, 80 * 3 / 4 * 10 * 60 / 100},  // target 20 + 80 x 3/4
        {20, 3, 0, 1, -1, 100, 80 * 10 * 60 / 100},
        {20, 3, 0, 0, -1, 100, 80 * 10 * 60 / 100 / 2},         // other service kinds take half the time
        {20, 3, 0, 1, 15, 100, 480},                             // skill below 16 changes nothing
        {20, 3, 0, 1, 66, 100, int(480 * (34 * 0.005882353 + 0.5))},
        {20, 0, 1, 1, -1, 0, 0},                                 // no parts in hand: nothing
    };
    for (const auto& c : cases) {
        // Static, so that the lambda can read it without a capture.
        static int skill;
        skill = c.skill;
        tables_seams::repair_crew_skill = [] { return skill; };
        system_record s;
        s.init(0, 0);
        s.integrity = static_cast<int8_t>(c.integrity);
        s.service_kind = static_cast<int16_t>(c.service_kind);
        s.start_repair(c.in_hand, c.missing);
        EXPECT_EQ(s.repair_target, c.target) << c.in_hand << "/" << c.missing;
        EXPECT_EQ(s.repair_left, c.ticks) << c.in_hand << "/" << c.missing << " skill " << c.skill;
        EXPECT_EQ(s.repair_total, s.repair_left);
    }
}

TEST_F(SystemsTest, RepairTicksInterpolateAndFinish) {
    load_rows(row_with_parts({999, 1}, 10));
    static int serviced;
    serviced = -1;
    // Packs both arguments into one number: component 7 with kind 0 gives 70. The value -1 means
    // no call was made.
    tables_seams::service_system = [](int16_t component, int16_t kind) { serviced = component * 10 + kind; };
    system_record s;
    s.init(7, 0);
    s.integrity = 20;
    s.status = kSystemUnderRepair;
    s.service_kind = 1;
    s.repair_target = 60;
    s.repair_start = 20;
    // Four ticks for the 40 points from 20 to 60, so each tick adds 10.
    s.add_repair_time(4);
    EXPECT_EQ(s.repair_percent(), 0);
    EXPECT_EQ(s.tick_repair(), 0);
    EXPECT_EQ(s.integrity, 30);
    EXPECT_EQ(s.repair_percent(), 25);
    EXPECT_EQ(s.tick_repair(), 0);
    EXPECT_EQ(s.tick_repair(), 0);
    EXPECT_EQ(s.integrity, 50);
    EXPECT_EQ(s.tick_repair(), 1);  // the last tick ends the repair
    EXPECT_EQ(s.integrity, 60);
    // The status is derived afresh from the integrity, and 60 lies in the damaged range.
    EXPECT_EQ(s.status, kSystemDamaged);
    EXPECT_EQ(s.service_kind, 0);
    EXPECT_EQ(s.repair_target, 0);
    // With no repair running a tick reports finished at once.
    EXPECT_EQ(s.tick_repair(), 1);
    EXPECT_EQ(s.repair_percent(), 0);  // not under repair
    EXPECT_EQ(serviced, -1);

    // Damage that came in during the repair services the system again.
    s.status = kSystemUnderRepair;
    s.repair_target = 80;
    s.add_repair_time(1);
    // The hit takes integrity from 60 to 55 and the target from 80 to 75, and sets
    // restart_service.
    s.damage(5);
    // This is the last tick, yet it returns 0 because the system goes back into service work. The
    // call carries kind 0, as the finished repair above cleared service_kind.
    EXPECT_EQ(s.tick_repair(), 0);
    EXPECT_EQ(s.integrity, 75);
    EXPECT_EQ(serviced, 70);
    EXPECT_EQ(s.restart_service, 0);
}

TEST(SystemRecordDisplay, ColoursTextsAndEffectiveValue) {
    // The schedule text tells apart just under repair and suspended; the other statuses here read
    // as unscheduled. The unknown status 9 gets the colour of a damaged system but the unknown
    // text.
    const struct {
        int16_t status;
        int integrity;
        uint32_t colour;
        const char* status_key;
        const char* schedule_key;
    } cases[] = {
        {kSystemUnderRepair, 50, 0xFF55FFFF, "PAPI_UNDERREPAIR", "PAPI_SCHEDULED"},
        {kSystemSuspended, 50, 0xFFFFD2B9, "PAPI_SUSPENDED", "PAPI_SUSPENDED"},
        {kSystemNone, 50, 0xFFFFD2B9, "STATUSUNKNOWN", "PAPI_UNSCHEDULED"},
        {kSystemDestroyed, 14, 0xFFFF0000, "PAPI_DESTROYED", "PAPI_UNSCHEDULED"},
        {kSystemOperational, 90, 0xFF55FF55, "PAPI_OPERATIONAL", "PAPI_UNSCHEDULED"},
        {kSystemDamaged, 89, 0xFFFFFF00, "PAPI_DAMAGED", "PAPI_UNSCHEDULED"},
        {9, 50, 0xFFFFFF00, "STATUSUNKNOWN", "PAPI_UNSCHEDULED"},
    };
    for (const auto& c : cases) {
        system_record s;
        s.init(0, 0);
        s.status = c.status;
        s.integrity = static_cast<int8_t>(c.integrity);
        EXPECT_EQ(s.status_colour(), c.colour) << c.status;
        EXPECT_STREQ(s.status_text(), c.status_key);
        EXPECT_STREQ(s.schedule_text(), c.schedule_key);
    }
    system_record s;
    s.init(0, 0);
    // Below 15, the limit for destroyed, the value drops to 0; from there up it is the integrity
    // times the scale, 40 x 3 = 120.
    s.integrity = 14;
    EXPECT_EQ(s.effective_value(), 0);
    s.integrity = 40;
    EXPECT_EQ(s.effective_value(), 40);
    const int16_t scale = 3;
    s.set_scale(&scale);
    EXPECT_EQ(s.effective_value(), 120);
}

}  // namespace
