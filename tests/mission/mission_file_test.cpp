/*
 * Builds mission files in memory from a MissionSpec, hands their bytes to the readers for craft,
 * world, phases and texts, and checks what these leave in the regions, the event queue, the phase
 * records and the text list. Damaged input is made by cutting or overwriting a good file, or by
 * writing references that lead nowhere. The readers fill global state, so the fixture loads the
 * class tables before each test and frees what was read afterwards. The last test loads by
 * scenario name instead and expects the process to exit.
 */
#include <gtest/gtest.h>

#include "mission/mission_file.h"
#include "mission/script_run.h"
#include "platform/message_box.h"
#include "shell/files/vfs.h"
#include "shell/run_mode.h"
#include "tests/mission/mission_fixture.h"
#include "tests/world/world_classes.h"
#include "world/class_db.h"
#include "world/regions/region_lists.h"
#include "world/session/spawning.h"

using test_support::MissionCraft;
using test_support::MissionSpec;

namespace {

class MissionFile : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        world_classes::load();
    }
    // The craft made by the reader point into the class table, so they are freed before the
    // classes are unloaded. This also leaves the region lists empty for the base fixture, which
    // would otherwise delete whatever it still finds there.
    void TearDown() override {
        for (region& r : regions) region_free_objects(&r);
        mission_world_free();
        mission_text_free();
        world_classes::unload();
        MissionFixture::TearDown();
    }
    // A craft with half its shields and a tenth of its hull. Only string 2, the label, is filled,
    // so the other strings test how empty ones are read.
    static MissionCraft craft(uint16_t id, std::vector<uint8_t> script = {}) {
        MissionCraft c;
        c.own_id = id;
        c.class_index = world_classes::kShip;
        c.class_record = 1;
        c.strings[2] = "Wing " + std::to_string(id);
        c.shields_percent = 50;
        c.hull_percent = 10;
        c.race = 3;
        c.script = std::move(script);
        return c;
    }
    // The file holds the craft of several regions; the region passed in decides which section is
    // read.
    void load_craft(int r, const std::string& file) {
        mission_craft_from(&regions[r], reinterpret_cast<const uint8_t*>(file.data()), file.size());
    }
    static int count(const region& r) {
        int n = 0;
        for (const dynamic* d = r.objects; d; d = d->next_dynamic()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(MissionFile, CraftComeWithTheirScriptsOnceOnly) {
    MissionSpec spec;
    test_support::ScriptAsm s;
    s.start_beside(1, 0, 0);
    const size_t b = s.block(0);
    s.end_trigger(s.trigger(20));
    s.end_block(b);
    // Only region 1 gets craft: one with a trigger whose body is empty, and one without any
    // script.
    spec.craft[1] = {craft(2100, s.bytes()), craft(2101)};
    const std::string file = test_support::mission_file_bytes(spec);
    load_craft(0, file);
    EXPECT_EQ(count(regions[0]), 0);  // offset 0: no craft
    load_craft(1, file);
    ASSERT_EQ(count(regions[1]), 2);
    // Appending the same section again would give a count of 4.
    load_craft(1, file);
    EXPECT_EQ(count(regions[1]), 2);  // a reload keeps them

    const dynamic* d = regions[1].objects;
    EXPECT_EQ(d->script_id, 2100);
    EXPECT_EQ(d->race, 3);
    EXPECT_EQ(d->shields, d->shields_max / 2);
    EXPECT_EQ(d->hull, d->hull_max / 10);
    EXPECT_EQ(d->class_node, &class_table[0]);
    EXPECT_STREQ(script_label(d), "Wing 2100");
    EXPECT_EQ(d->mission_buffers[0], nullptr);  // an empty string is none
    ASSERT_EQ(d->script_length, int16_t(s.bytes().size()));
    // The terminator lies one past script_length, so the buffer is a byte longer than the script
    // it holds.
    EXPECT_EQ(d->mission_buffers[kScriptBuffer][d->script_length], 0xDD);
    EXPECT_EQ(d->script_triggers, d->mission_buffers[kScriptBuffer] + 14);
    EXPECT_EQ(regions[1].objects->next_dynamic()->script_triggers, nullptr);  // no triggers
}

TEST_F(MissionFile, DamagedCraftSectionsStopWhereTheyBreak) {
    MissionSpec spec;
    // The two scripts differ in length, so the search below for length 2 and its two bytes finds
    // the first record.
    spec.craft[1] = {craft(2100, {127, 127}), craft(2101, {127})};
    const std::string good = test_support::mission_file_bytes(spec);
    std::string unknown_class = good;
    MissionSpec bad_class = spec;
    // Both class fields are changed, so that neither leads to a loaded class.
    bad_class.craft[1][0].class_index = 999;
    bad_class.craft[1][0].class_record = 5000;
    struct row {
        const char* what;
        std::string bytes;
        int made;
    };
    std::string negative_script = good;
    // The first record's script length sits just before its two script bytes.
    const size_t first_length = good.find(std::string("\x02\x00\x7f\x7f", 4));
    // This is the high byte of a little-endian 16-bit length: 0x0002 becomes 0xff02, which is -254
    // when read as signed.
    negative_script[first_length + 1] = '\xff';
    std::string offset_past = good;
    offset_past[16] = '\xff';
    offset_past[17] = '\xff';
    // The last number is how many craft survive. A bad script length hides where the next record
    // starts, so the intact second craft is lost too; an unknown class leaves the length usable,
    // and the second craft is still made.
    const row rows[] = {
        {"cut in the second record", good.substr(0, good.size() - 3), 1},
        {"cut in the header", good.substr(0, 14), 0},
        {"negative script length", negative_script, 0},
        {"section offset past the end", offset_past, 0},
        {"unknown class dropped, the next made", test_support::mission_file_bytes(bad_class), 1},
    };
    for (const row& r : rows) {
        const std::string log = logged([&] { load_craft(1, r.bytes); });
        EXPECT_EQ(count(regions[1]), r.made) << r.what;
        EXPECT_FALSE(log.empty()) << r.what;
        // A region that already has craft keeps them on a load, so leftovers would spoil the count
        // of the next row.
        region_free_objects(&regions[1]);
    }
}

TEST_F(MissionFile, WorldSectionFillsAgListsDebrisAndSignals) {
    MissionSpec spec;
    test_support::MissionAg ag;
    ag.period = 30;
    ag.class_position = 4;
    ag.intruder_mask = 3;
    spec.ag = {{1, {ag, ag}}, {2, {}}};
    // Static 12 belongs to region 1, whose entries start at 1 + 10 * 1 = 11, so the debris lands
    // in entries[1][1].
    spec.debris = {{12, 1, {{1, 2, 3, 4, 5, 0}}}};
    // One signal with two times: the pair with period 0 becomes a one-off event due at 100, the
    // pair with 30 a cyclic one that repeats by 30.
    spec.signals = {{7, {{100, 0}, {200, 30}}}};
    auto* kept = new ag_record[1];
    regions[2].ag_records = kept;
    regions[2].ag_count = 1;
    const std::string file = test_support::mission_file_bytes(spec);
    mission_world_from(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    ASSERT_EQ(regions[1].ag_count, 2);
    const auto* records = static_cast<const ag_record*>(regions[1].ag_records);
    // The second record is checked, so a wrong record size in the reader would show. Its region
    // index comes from the section and not from the record written above.
    EXPECT_EQ(records[1].period, 30);
    EXPECT_EQ(records[1].region_index, 1);
    EXPECT_EQ(records[1].class_position, 4);
    EXPECT_EQ(records[1].intruder_mask, 3);
    EXPECT_EQ(regions[2].ag_records, kept);  // k = 0 keeps the list
    EXPECT_EQ(entries[1][1].debris_count, 1);
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->type, kEventOneOff);
    EXPECT_EQ(event_queue->due, 100);
    ASSERT_NE(event_queue->next, nullptr);
    EXPECT_EQ(event_queue->next->type, kEventCyclic);
    EXPECT_EQ(event_queue->next->param, 30);

    // Counts that overrun the file, regions and statics that do not exist.
    struct row {
        const char* what;
        MissionSpec spec;
    };
    MissionSpec bad_region;
    bad_region.ag = {{9, {ag}}};
    MissionSpec bad_static;
    bad_static.debris = {{99, 0, {}}};
    // Both files are well formed and only refer to things that are missing: there are regions 0 to
    // 2, and their statics are 1-2, 11-12 and 21-22.
    for (const row& r : {row{"region index", bad_region}, row{"static id", bad_static}}) {
        const std::string bytes = test_support::mission_file_bytes(r.spec);
        const std::string log =
            logged([&] { mission_world_from(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); });
        EXPECT_NE(log.find("damaged"), std::string::npos) << r.what;
    }
    std::string cut = file.substr(0, 30);
    const std::string log = logged([&] { mission_world_from(reinterpret_cast<const uint8_t*>(cut.data()), cut.size()); });
    EXPECT_NE(log.find("damaged"), std::string::npos);
}

TEST_F(MissionFile, PhasesAndTexts) {
    MissionSpec spec;
    spec.phases = {{1, 0, 11, 12, 13, 14, {1, 2, 3}, {1, 2}}, {2, 1, 21, 22, 23, 24, {1, 1, 1}, {}}};
    const std::string file = test_support::mission_file_bytes(spec);
    mission_acm_from(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    ASSERT_EQ(acm.records.size(), 2u);
    EXPECT_EQ(acm.records[0].texts, (std::vector<uint16_t>{1, 2}));
    // The last of the record's four signals, which shows that the fields before it were read at
    // their right sizes.
    EXPECT_EQ(acm.records[1].repeat_signal, 24u);
    std::string huge = file;
    huge[file.size() - 40 - 4 * 2 - 4 * 10 - 2 * 2 - 4] = '\x7f';  // some count far too large
    mission_acm_from(reinterpret_cast<const uint8_t*>(huge.data()), huge.size());
    // However far the reader gets, it must not keep more records than the two the file was written
    // with.
    EXPECT_LE(acm.records.size(), 2u);

    const std::string texts = test_support::mission_text_bytes({"never", "first", std::string(300, 'x')});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    // Number 0 gives an empty text although the file's first entry is "never"; the usable numbers
    // here are 1 and 2, and 3 is past the end.
    EXPECT_STREQ(mission_text(0), "");
    EXPECT_STREQ(mission_text(-1), "");
    EXPECT_STREQ(mission_text(1), "first");
    EXPECT_STREQ(mission_text(3), "");
    // A long sound name is cut to the name buffer.
    char buffer[kActionNameBytes];
    // The 2, 0 after the opcode picks text 2, the 300 x's, which fill the buffer up to its
    // terminator.
    const uint8_t sound[] = {140, 2, 0, 1, 0, 0, 0, 0, 9, 0, 0};
    EXPECT_EQ(std::string(script_action_name(sound, buffer, sizeof buffer)).size(), kActionNameBytes - 1);
    const std::string damaged = texts.substr(0, 30);
    mission_text_from(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
    // The earlier load had "first" here, so a failed load must not leave the old texts readable.
    EXPECT_STREQ(mission_text(1), "");
}

TEST_F(MissionFile, AMissingMissionFileExitsWithOne) {
    std::snprintf(scenario_name, sizeof scenario_name, "NOPE");
    // The statement runs in a child process, so the message handler set there does not reach other
    // tests. The log it writes stays on disk, where the parent reads it.
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            fs_init();
            mission_load_craft(&regions[0]);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_NE(dir.read("FatalError.log").find("NOPE.MIS"), std::string::npos);
    // The name was set in the parent process, so it has to be cleared for later tests.
    scenario_name[0] = '\0';
}
