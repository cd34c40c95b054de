/*
 * Feeds hand-assembled action records to script_action and checks what they change in the world:
 * cargo, object switches, system damage, race tables, planets, time of day, sounds and detection
 * re-arming. A record is an opcode byte followed by its operands in the exact order and width the
 * action reads, so a changed layout has to be changed here too. Results are read back from the
 * objects and from global state such as queues, latches and tables. Where an action would reach
 * into other subsystems, a test puts a lambda in the matching seam and calls that group's reset at
 * the end, because seams are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/cargo_tally.h"
#include "mission/mission_file.h"
#include "mission/actions/world_state.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "player/seams.h"
#include "shell/run_mode.h"
#include "tests/mission/action_fixture.h"
#include "world/alliance.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/timed_events.h"

using test_support::ScriptAsm;

namespace {

// The tally is one global table that add_cargo_to_tally adds to, so it is cleared first; otherwise
// a second call would count the earlier object's goods as well. The item indexes the table
// unchecked and must lie in 0-461.
int16_t held(const dynamic* d, int item) {
    dyn_clear_cargo_tally();
    add_cargo_to_tally(d);
    return cargo_tally[item];
}

// A cargo record: opcode, ids, n and the {count, item} pairs.
std::vector<uint8_t> cargo(uint8_t opcode, std::initializer_list<int16_t> ids,
                           std::initializer_list<std::pair<int16_t, int16_t>> pairs) {
    // The number of ids depends on the opcode: 47 and 48 take the one object whose hold changes,
    // 49 takes the giver and then the receiver. In each pair the count comes before the item, so
    // {5, 7} is five of item 7.
    ScriptAsm s;
    s.u8(opcode);
    for (int16_t id : ids) s.i16(id);
    s.i16(static_cast<int16_t>(pairs.size()));
    for (const auto& [count, item] : pairs) s.i16(count).i16(item);
    return s.bytes();
}

}  // namespace

// Items outside 0-461 are refused; removing more than is held leaves none.
TEST_F(ActionFixture, CargoCountsStayInTheItemTableAndNeverGoNegative) {
    dynamic* self = object(0, 2100);
    dynamic* box = object(0, 2200);
    const std::string log = logged([&] {
        script_action(self, cargo(47, {2200}, {{5, 7}, {3, 461}, {9, 462}, {1, -1}}).data(), nullptr);
    });
    // 461 is the last valid item and 462 the first refused one. A refused pair does not end the
    // record: -1 comes after 462 and still gets its own log line.
    EXPECT_EQ(held(box, 7), 5);
    EXPECT_EQ(held(box, 461), 3);
    EXPECT_NE(log.find("item 462 out of range"), std::string::npos) << log;
    EXPECT_NE(log.find("item -1 out of range"), std::string::npos) << log;
    // Taking 8 of the 5 held stops at 0, while taking 1 of 3 leaves 2.
    script_action(self, cargo(48, {2200}, {{8, 7}, {1, 461}}).data(), nullptr);
    EXPECT_EQ(held(box, 7), 0);
    EXPECT_EQ(held(box, 461), 2);
}

// "move_store" moves what the giver holds: it makes no goods of its own.
TEST_F(ActionFixture, MoveStoreMovesOnlyWhatTheGiverHolds) {
    dynamic* self = object(0, 2100);
    dynamic* from = object(0, 2200);
    dynamic* to = object(0, 2201);
    script_action(self, cargo(47, {2200}, {{4, 10}}).data(), nullptr);
    script_action(self, cargo(47, {2201}, {{1, 10}}).data(), nullptr);
    // Ten are asked for but the giver has 4, so the receiver goes from 1 to 5. Item 11 is held by
    // neither, so nothing arrives.
    script_action(self, cargo(49, {2200, 2201}, {{10, 10}, {2, 11}}).data(), nullptr);
    EXPECT_EQ(held(from, 10), 0);
    EXPECT_EQ(held(to, 10), 5);
    EXPECT_EQ(held(to, 11), 0);
    // All of it moves; jettisoned goods are gone.
    script_action(self, cargo(47, {2200}, {{6, 12}}).data(), nullptr);
    // Opcode 50 has no pairs, only giver and receiver. The giver's item 10 is already used up, so
    // the receiver's 5 of it must stay 5.
    script_action(self, ScriptAsm().u8(50).i16(2200).i16(2201).bytes().data(), nullptr);
    EXPECT_EQ(held(from, 12), 0);
    EXPECT_EQ(held(to, 12), 6);
    EXPECT_EQ(held(to, 10), 5);
    script_action(self, ScriptAsm().u8(51).i16(2201).bytes().data(), nullptr);
    EXPECT_EQ(held(to, 10), 0);
    EXPECT_EQ(held(to, 12), 0);
}

// Opcodes 88, 89 and 86 store the opposite of their operand, since the field holds the prohibition
// or the automatic mode: weapons 1 gives weapons_hold 0, cloaking 0 gives auto_cloak 1. The others
// store the operand as it is.
TEST_F(ActionFixture, SwitchesWriteTheirBytesAfterTheirLogLine) {
    const struct {
        uint8_t opcode;
        int8_t value;
        const char* line;
        uint8_t (*field)(dynamic*);
        uint8_t expected;
    } cases[] = {
        {84, 1, "halt ", [](dynamic* d) { return d->hold_position; }, 1},
        {88, 1, "weapons ", [](dynamic* d) { return d->weapons_hold(); }, 0},
        {88, 0, "weapons ", [](dynamic* d) { return d->weapons_hold(); }, 1},
        {89, 1, "launches ", [](dynamic* d) { return d->bytes_e[2]; }, 0},
        {86, 0, "cloaking ", [](dynamic* d) { return d->auto_cloak; }, 1},
        {65, 1, "invincible  ON", [](dynamic* d) { return d->invincible(); }, 1},
        {66, 0, "ignore  OFF", [](dynamic* d) { return d->ignore; }, 0},
        {131, 1, "slave  ON", [](dynamic* d) { return d->bytes_e[3]; }, 1},
    };
    for (const auto& c : cases) {
        dynamic* d = object(0, 2100);
        const std::string log = logged([&] {
            script_action(d, ScriptAsm().u8(c.opcode).u8(static_cast<uint8_t>(c.value)).i16(kIdSelf).bytes().data(),
                          nullptr);
        });
        EXPECT_EQ(c.field(d), c.expected) << int(c.opcode) << "," << int(c.value);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

TEST_F(ActionFixture, SosSetsTheLatchAndRelaysOnlyWhenOn) {
    // Static so that the lambda below can reach it without a capture; it therefore outlives a run
    // and has to be emptied at the start.
    static std::vector<std::string> relayed;
    relayed.clear();
    seam_transit_probe_relay = [](int kind, region*, const char* text) {
        relayed.push_back(std::to_string(kind) + ":" + text);
    };
    dynamic* d = object(0, 2100);
    script_action(d, ScriptAsm().u8(85).u8(3).i16(kIdSelf).bytes().data(), nullptr);
    EXPECT_EQ(d->sos, 3);
    EXPECT_NE(script_flag_test(kLatchSos, 2100), 0u);
    // An ASSERT, because relayed[0] is read next and must exist.
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_NE(relayed[0].find("3:"), std::string::npos);
    EXPECT_NE(relayed[0].find("is emitting an SOS signal"), std::string::npos);
    // Value 2 clears the latch that 3 set for id 2100 and sends nothing, so the count of relayed
    // messages stays at 1.
    script_action(d, ScriptAsm().u8(85).u8(2).i16(kIdSelf).bytes().data(), nullptr);
    EXPECT_EQ(script_flag_test(kLatchSos, 2100), 0u);
    EXPECT_EQ(relayed.size(), 1u);
    transit_moves_seams_reset();
}

// "all" overrides the single systems; only the bytes the class uses change.
TEST_F(ActionFixture, DamageObjectSetsTheSystemsTheClassUses) {
    // Integrity is the mean of the systems in use: category 12 gives (10 + 40) / 2 = 25, category
    // 2 has only byte 3 and gives 40. An "all" of -1 leaves the single values in force.
    const struct {
        int16_t category;
        int8_t all;
        uint8_t bytes[4];
        int16_t integrity;
    } cases[] = {
        {11, 50, {50, 50, 50, 50}, 50},    // all four systems
        {12, -1, {10, 100, 100, 40}, 25},  // bytes 0 and 3: s0 and s3
        {2, -1, {100, 100, 100, 40}, 40},  // bit 16 stands for byte 3
    };
    for (const auto& c : cases) {
        classes.cls(1).category = c.category;
        dynamic* d = object(0, 2100, 1);
        // Starting at 100, which no operand uses, shows which bytes the action left alone.
        for (uint8_t& b : d->system_condition) b = 100;
        d->shields = d->shields_max = 1000;
        d->hull = d->hull_max = 333;
        // id, shields %, hull %, s0, s2, s1, s3, all
        script_action(d, ScriptAsm().u8(124).i16(kIdSelf).u8(50).u8(0xff).u8(10).u8(20).u8(30).u8(40)
                              .u8(static_cast<uint8_t>(c.all)).bytes().data(), nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d->system_condition[i], c.bytes[i]) << c.category << " byte " << i;
        EXPECT_EQ(d->integrity, c.integrity) << c.category;
        EXPECT_EQ(d->shields, 500);
        // The hull operand 0xff is -1 as a signed byte and means no change, whereas 50 percent of
        // 1000 shields gives 500.
        EXPECT_EQ(d->hull, 333);
    }
}

// Races run from 0 to 14 and castes from 0 to 19; an index outside either range must leave the
// stored values as they were.
TEST_F(ActionFixture, RaceAndCasteWritesStayInsideTheirTables) {
    dynamic* d = object(0, 2100);
    race_alliance[3][4] = 0;
    script_action(d, ScriptAsm().u8(54).i16(3).i16(4).u8(77).u8(0).bytes().data(), nullptr);
    EXPECT_EQ(race_alliance[3][4], 77);
    const uint8_t before = race_alliance[14][14];
    const std::string log = logged([&] {
        script_action(d, ScriptAsm().u8(54).i16(15).i16(14).u8(9).u8(0).bytes().data(), nullptr);
        script_action(d, ScriptAsm().u8(54).i16(14).i16(-1).u8(9).u8(0).bytes().data(), nullptr);
    });
    EXPECT_EQ(race_alliance[14][14], before);
    EXPECT_NE(log.find("alliance: race 15 or 14 out of range"), std::string::npos) << log;
    EXPECT_NE(log.find("alliance: race 14 or -1 out of range"), std::string::npos) << log;
    // An object's own side: the low bytes of the operands, inside the tables.
    script_action(d, ScriptAsm().u8(143).i16(kIdSelf).i16(0x10e).i16(19).bytes().data(), nullptr);
    // 0x10e is 270, whose low byte is 14, the last valid race.
    EXPECT_EQ(d->race, 14);
    EXPECT_EQ(d->caste, 19);
    // One bad operand refuses the whole record: race 15 keeps caste 3 from being written, and
    // caste 20 keeps race 3 from being written.
    script_action(d, ScriptAsm().u8(143).i16(kIdSelf).i16(15).i16(3).bytes().data(), nullptr);
    script_action(d, ScriptAsm().u8(143).i16(kIdSelf).i16(3).i16(20).bytes().data(), nullptr);
    EXPECT_EQ(d->race, 14);
    EXPECT_EQ(d->caste, 19);
}

// Runs the same record twice on region 1, first as a space region and then as a surface, so the
// surface field alone decides the outcome.
TEST_F(ActionFixture, DestroyPlanetWipesOnlyASurfaceRegion) {
    static std::vector<std::string> destroyed;
    static std::vector<vec3d> craters;
    destroyed.clear();
    craters.clear();
    seam_destroy_planet = [](const char* name) { destroyed.emplace_back(name); };
    seam_add_crater = [](region*, const vec3d& at, float radius) {
        craters.push_back(at);
        EXPECT_EQ(radius, 10000.0f);
    };
    regions[1].name = "Vega Prime";
    dynamic* self = object(0, 2100);
    self->position = vec3d(12, 34, 56);
    dynamic* bystander = object(1, 2200);
    script_action(self, ScriptAsm().u8(144).i16(1).bytes().data(), nullptr);  // a space region: nothing
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(regions[1].flags & 0x20, 0);
    EXPECT_EQ(bystander->status, kStatusActive);

    regions[1].surface = 1;
    auto* entry = new placed_object;
    dynamic* surface_object = object(1, 2201);
    // Object and entry point at each other, and the wipe has to clear both the object's link and
    // the region's list head.
    entry->object = surface_object;
    surface_object->group_entry = entry;
    regions[1].placed_objects = entry;
    script_action(self, ScriptAsm().u8(144).i16(1).bytes().data(), nullptr);
    EXPECT_NE(regions[1].flags & 0x20, 0);
    ASSERT_EQ(destroyed.size(), 1u);
    // The seam gets the region name in lower case.
    EXPECT_EQ(destroyed[0], "vega prime");
    EXPECT_EQ(bystander->status, kStatusGone);
    EXPECT_EQ(surface_object->status, kStatusGone);
    EXPECT_EQ(surface_object->group_entry, nullptr);
    EXPECT_EQ(regions[1].placed_objects, nullptr);
    EXPECT_EQ(self->status, kStatusActive);
    ASSERT_EQ(craters.size(), 1u);
    // The crater lies at the acting object's x and y, although that object is in region 0 and
    // survives.
    EXPECT_EQ(craters[0].x, 12.0);
    EXPECT_EQ(craters[0].y, 34.0);
    combat_seams_reset();
}

// The offset takes the planet's time forward by the difference, scaled by
// the planet's day length; a server only keeps the time for its clients.
TEST_F(ActionFixture, TimeOfDaySetsTheOffsetFromThePlanetsLocalTime) {
    static region_entry planet;
    seam_planet_record = [](dynamic*) { return &planet; };
    seam_pte_local_time = [](const region*, double, double, int* minutes) {
        *minutes = 6 * 60;
        return true;
    };
    player_ship& craft = player_ships[1];
    craft.region = &regions[0];
    player_craft = &craft;
    local_player = true;
    dynamic* self = object(0, 2100);
    // Local time is fixed at 6:00, minute 360. 630 is minute 390, 30 ahead: a 1440-minute day
    // gives 30, a 720-minute day 30 x 720 / 1440 = 15. 500 is minute 300, 60 behind, and wraps
    // forward to 1440 - 60 = 1380.
    const struct {
        uint32_t day;
        int16_t hhmm;
        int32_t offset;
    } cases[] = {{1440, 630, 30}, {720, 630, 15}, {1440, 500, 1380}};
    for (const auto& c : cases) {
        planet.body_value = c.day;
        // Differences add to the offset, so each case has to start from a fresh one.
        script_world_state_reset();
        script_action(self, ScriptAsm().u8(139).i16(c.hhmm).bytes().data(), nullptr);
        EXPECT_EQ(script_day_offset, c.offset) << c.hhmm << "/" << c.day;
        script_action(self, ScriptAsm().u8(139).i16(600).bytes().data(), nullptr);  // the time it is: no change
        EXPECT_EQ(script_day_offset, c.offset);
    }
    // With no local player the action stores the requested time itself, 6 x 60 + 30 = 390, instead
    // of an offset.
    local_player = false;
    script_action(self, ScriptAsm().u8(139).i16(630).bytes().data(), nullptr);
    EXPECT_EQ(server_time_of_day, 390);
    script_world_state_reset();
    player_craft = nullptr;
    craft.region = nullptr;
    motion_seams_reset();
    player_seams_reset();
}

// A repeat count of 1 queues nothing; a count of 3 queues one event with 2 repeats left, as the
// first playing is not part of the queue.
TEST_F(ActionFixture, SetSoundQueuesOnlyTheRepeats) {
    const std::string texts = test_support::mission_text_bytes({"", "HUM.WAV"});
    mission_text_from(reinterpret_cast<const uint8_t*>(texts.data()), texts.size());
    dynamic* self = object(0, 2100);
    auto sound = [](uint8_t repeats, int16_t id) {
        return ScriptAsm().u8(140).i16(1).u8(repeats).i32(500).u8(1).i16(id).bytes();
    };
    script_action(self, sound(1, 9).data(), nullptr);
    EXPECT_EQ(sound_event_queue, nullptr);
    script_action(self, sound(3, 9).data(), nullptr);
    ASSERT_NE(sound_event_queue, nullptr);
    EXPECT_EQ(sound_event_queue->repeats, 2);
    EXPECT_EQ(sound_event_queue->param, 500);
    EXPECT_EQ(sound_event_queue->next, nullptr);
    events_free(&sound_event_queue);
    mission_text_free();
}

// Opcode 112 needs a detector in script_detection; without one it queues nothing. With one, the
// event falls due at the current game minute plus the operand, 10 + 5 = 15, and carries the header
// offset 44 to say which detection to re-arm.
TEST_F(ActionFixture, ReenableRearmsOnlyInsideADetectionRun) {
    dynamic* self = object(0, 2100);
    script_action(self, ScriptAsm().u8(112).i32(5).bytes().data(), nullptr);
    EXPECT_EQ(event_queue, nullptr);
    script_detection.detector = self;
    script_detection.header_offset = 44;
    game_minute_count = 10;
    script_action(self, ScriptAsm().u8(112).i32(5).bytes().data(), nullptr);
    // Cleared before the ASSERT, which leaves the test on failure and would otherwise let the
    // global detection state leak into later tests.
    script_detection = {};
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->type, kEventRstDetect);
    EXPECT_EQ(event_queue->due, 15);
    EXPECT_EQ(event_queue->param, 44);
}
