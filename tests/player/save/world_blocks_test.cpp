// Blocks of the world save beyond the objects themselves: the craft tail of
// the player's records (drone and probe links, weapon selection records,
// the planet the craft is at), the settings block's switches, mission
// phases, recent lists and comms lines, the gear of an object that is not
// a person, and the quick save's time text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/on_foot/item_mgr.h"
#include "motion/seams.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/save/profile_save.h"
#include "player/save/world_file.h"
#include "player/seams.h"
#include "player/texts/crew_speech.h"
#include "shell/game_clocks.h"
#include "tests/player/save_world_fixture.h"

namespace {

using save_fixture::World;

// Counts from zero and gives null when the list is shorter than that. The tests call it again
// after a load, because a load rebuilds the lists and objects can then be matched only by their
// position.
dynamic* nth(region& r, int n) {
    dynamic* d = r.objects;
    while (d && n-- > 0) d = d->next_dynamic();
    return d;
}

// Gives the offset of the first match, or npos when there is none, so a caller that adds to the
// result must allow for npos wrapping round to a small number.
size_t find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& what) {
    const auto at = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
    return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

// Objects whose state a load keeps as it is (shields within their maximum).
void populate(World& world, int objects) {
    // Zero shields lie within whatever maximum a class has, so the load has nothing to trim and a
    // second save can be compared byte for byte with the first.
    world.populate(objects);
    for (int i = 0; i < region_count; ++i)
        for (dynamic* d = world.at(i).objects; d; d = d->next_dynamic()) d->shields = 0;
}

// The pointer starts at byte 2 of the record, after the loadout slot and the lock state. It is not
// aligned there, so it is copied out rather than read through a cast.
dynamic* record_target(const uint8_t* rec) {
    dynamic* t;
    std::memcpy(&t, rec + 2, sizeof t);
    return t;
}

// Every test starts from settings a fresh world has and leaves them so.
class WorldBlocks : public testing::Test {
protected:
    void SetUp() override { reset(); }
    // The player's ships are globals that outlive each test's World, which is already gone when
    // this runs. The links into it are therefore cleared before anything else is torn down.
    void TearDown() override {
        reset();
        player_seams_reset();
        player_ships_free_launch_records();
    }
    // Also used in the middle of a test, between save and load, to wipe the live state so that a
    // value found afterwards must have come from the saved bytes.
    static void reset() {
        fleet_cc_enabled = 0;
        comms_delay_factor = 2;
        comms_portrait_count = 8;
        comms_text_rows = 8;
        recent_messages_restore(nullptr, 0);
        for (player_ship& s : player_ships) {
            s.planet_record = nullptr;
            std::fill(std::begin(s.drone_slots), std::end(s.drone_slots), nullptr);
            for (probe_slot& p : s.probes) p.object = nullptr;
        }
    }
};

// Saves, spoils each link in memory, loads and compares, then saves again. The links cross regions
// on purpose: the carrier is in region 1, its drone and lock target in region 0 and its probe in
// region 2.
TEST_F(WorldBlocks, TheCarriersLinksWeaponRecordsAndPlanetComeBack) {
    World world(3);
    populate(world, 6);
    player_ships_start_up();
    player_ship* carrier = world.carrier(1);
    carrier->drone_slots[2] = nth(world.at(0), 1);
    carrier->probes[9].object = nth(world.at(2), 0);
    // Record 4 is filled and the ones before it stay empty, so the test also shows that a record
    // returns to its own index.
    uint8_t* rec = carrier->launch_records + 4 * kLaunchRecordSize;
    rec[0] = 5;  // loadout slot
    rec[1] = 2;  // locked
    dynamic* locked = nth(world.at(0), 0);
    std::memcpy(rec + 2, &locked, sizeof locked);

    // The carrier is over the second body of region 0, its region's parent.
    region_entry bodies[2];
    bodies[1].kind = kEntryPlanetFirst;
    world.at(0).entries = bodies;
    world.at(0).entry_count = 2;
    world.at(1).parent = &world.at(0);
    // Entry 1 rather than 0, and in region 0 rather than the carrier's own region 1, so neither
    // half of the saved reference can come out right by being left at zero.
    carrier->planet_record = &bodies[1];
    seam_planet_record = [](dynamic* d) { return static_cast<player_ship*>(d)->planet_record; };
    seam_set_planet_record = [](dynamic* d, region_entry* e) { static_cast<player_ship*>(d)->planet_record = e; };

    const std::vector<uint8_t> first = world_save_bytes();
    // The record: screen x and y, lock state, two search phases, the slot
    // (its byte 13) and the lock target's reference.
    EXPECT_NE(find(first, {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 5}), std::string::npos);

    reset();
    // A wrong but valid entry, so the later check fails if the load leaves the field untouched.
    carrier->planet_record = &bodies[0];
    // Covers records 0 to 8, the filled one among them. An empty record begins with 0xFF, not
    // zero, so finding 0xFF in record 0 afterwards proves that the load wrote it.
    std::memset(carrier->launch_records, 0, 9 * kLaunchRecordSize);
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    carrier = &player_ships[kSlotCarrier];
    EXPECT_EQ(carrier->drone_slots[2], nth(world.at(0), 1));
    EXPECT_EQ(carrier->probes[9].object, nth(world.at(2), 0)) << "a probe in another region";
    rec = carrier->launch_records + 4 * kLaunchRecordSize;
    EXPECT_EQ(rec[0], 5);
    EXPECT_EQ(rec[1], 2);
    EXPECT_EQ(record_target(rec), nth(world.at(0), 0));
    EXPECT_EQ(carrier->launch_records[0], 0xFF) << "an empty record stays empty";
    EXPECT_EQ(carrier->planet_record, &bodies[1]);
    // The same bytes again cover the fields that are not checked one by one above.
    EXPECT_EQ(world_save_bytes(), first);

    // The entries are a local array declared after the World and so destroyed before it; the
    // region must not still point at them by then.
    world.at(1).parent = nullptr;
    world.at(0).entries = nullptr;
    world.at(0).entry_count = 0;
}

// The list is built as 3, 2, 1 and reads 1, 2, 3 after one load. A second save would therefore
// differ from the first, which is why this test compares values and not bytes.
TEST_F(WorldBlocks, ARegionsCratersComeBackInReverseOrder) {
    World world(2);
    populate(world, 2);
    player_ships_start_up();
    for (const float radius : {1.0f, 2.0f, 3.0f}) {
        auto* c = new crater_node;
        // Both coordinates follow from the radius, so a crater that came back with another one's
        // position would show.
        c->x = 1000.0 * radius;
        c->z = 2000.0 * radius;
        c->radius = radius;
        // Each crater goes in at the head, so the last one added, of radius 3, comes first.
        c->next = world.at(1).craters;
        world.at(1).craters = c;
    }
    const std::vector<uint8_t> first = world_save_bytes();
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    std::vector<float> radii;
    for (const crater_node* c = world.at(1).craters; c; c = c->next) {
        radii.push_back(c->radius);
        EXPECT_EQ(c->x, 1000.0 * c->radius);
        EXPECT_EQ(c->z, 2000.0 * c->radius);
    }
    EXPECT_EQ(radii, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(world.at(0).craters, nullptr);
    region_free_craters(&world.at(1));
}

TEST_F(WorldBlocks, APlanetEntryOutsideTheRegionIsRefused) {
    World world(2);
    player_ships_start_up();
    player_ship* carrier = world.carrier(1);
    region_entry body;
    world.at(1).entries = &body;
    world.at(1).entry_count = 1;
    carrier->planet_record = &body;
    seam_planet_record = [](dynamic* d) { return static_cast<player_ship*>(d)->planet_record; };
    std::vector<uint8_t> bytes = world_save_bytes();
    // The tail follows the carrier's body: its region reference (index + 1),
    // then entry 0 and region 1.
    const size_t at = find(bytes, {'$', 2, 0, 0, 0, 1, 0}) + 1;
    // The offset is that of the region reference just after the '$'. A failed search gives npos,
    // and adding 1 wraps it to 0, so the miss is tested as npos + 1.
    ASSERT_NE(at, std::string::npos + 1);
    // Each pair breaks one half of the reference: entry 1 where region 1 has only entry 0, then
    // region 2 where the world has only regions 0 and 1.
    for (const auto& [entry, region_index] : {std::pair{1, 1}, std::pair{0, 2}}) {
        std::vector<uint8_t> bad = bytes;
        // Entry and region are two bytes each, low byte first, after the two-byte region
        // reference; changing the low byte is enough for such small numbers.
        bad[at + 2] = static_cast<uint8_t>(entry);
        bad[at + 4] = static_cast<uint8_t>(region_index);
        EXPECT_EQ(world_load_bytes(bad.data(), bad.size()), "Save file Corrupt, invalid planet entry");
    }
    world.at(1).entries = nullptr;
    world.at(1).entry_count = 0;
}

// A record of the player's side joins one region's list: a file that holds
// it twice is refused instead of tearing the first list apart.
TEST_F(WorldBlocks, APlayersRecordReadTwiceIsRefused) {
    // Cuts the carrier's record out of a good save and pastes a copy in as region 1's first
    // record.
    World world(2);
    world.add(0, world_classes::kShip, vec3d(1, 1, 1));
    world.carrier(0);
    world.add(1, world_classes::kShip, vec3d(2, 2, 2));
    const std::vector<uint8_t> good = world_save_bytes();
    const std::string marker = "C\x10\n==== CRAFT ====";
    const size_t craft = find(good, std::vector<uint8_t>(marker.begin(), marker.end()));
    ASSERT_NE(craft, std::string::npos);
    // The carrier is region 0's last record; region 1's records start after
    // its '$' and its two empty counts.
    size_t end = good.size();
    for (size_t i = craft; i < good.size(); ++i)
        if (good[i] == '$' && good[i + 1] == 0 && good[i + 2] == 0 && good[i + 3] == 0 && good[i + 4] == 0 &&
            good[i + 5] == 'D') {
            end = i;
            break;
        }
    ASSERT_NE(end, good.size());
    // Keeps everything up to and including region 1's '$' and its four count bytes, five bytes in
    // all. The copy of [craft, end) follows, then the untouched rest.
    std::vector<uint8_t> twice(good.begin(), good.begin() + static_cast<long>(end + 5));
    twice.insert(twice.end(), good.begin() + static_cast<long>(craft), good.begin() + static_cast<long>(end));
    twice.insert(twice.end(), good.begin() + static_cast<long>(end + 5), good.end());
    EXPECT_EQ(world_load_bytes(twice.data(), twice.size()), "Save file Corrupt, invalid craft slot");
    // The refusal leaves both regions empty, not half filled with what was read before the second
    // copy.
    EXPECT_EQ(world.at(0).objects, nullptr);
    EXPECT_EQ(world.at(1).objects, nullptr);
    // The unaltered bytes still load, so the copy alone caused the refusal and a refused load does
    // not spoil the next one.
    ASSERT_EQ(world_load_bytes(good.data(), good.size()), "");
}

TEST_F(WorldBlocks, SettingsKeepTheFleetSwitchMissionPhasesListsAndCommsLines) {
    World world(2);
    populate(world, 4);
    world.carrier(0);
    // Static because the seam lambdas below capture nothing and can reach only static storage.
    static int32_t acm[3];
    static dynamic* lists[3][20];
    acm[0] = 5000, acm[1] = 2, acm[2] = 1;
    for (auto& list : lists) std::fill(std::begin(list), std::end(list), nullptr);
    seam_acm_save_words = [](int32_t w[3]) { std::copy(acm, acm + 3, w); };
    seam_acm_restore_words = [](const int32_t w[3]) { std::copy(w, w + 3, acm); };
    // Kind 2 has 20 places and the others 10, though each array here has room for 20.
    seam_recent_objects = [](int kind, int* size) -> dynamic** {
        *size = kind == 2 ? 20 : 10;
        return lists[kind];
    };
    lists[1][0] = nth(world.at(1), 1);
    // Index 9 is the last place of a list of 10, and 19 below the last of a list of 20, so a list
    // cut one short would show.
    lists[0][9] = nth(world.at(0), 1);
    lists[2][19] = nth(world.at(1), 0);
    fleet_cc_enabled = 1;
    comms_delay_factor = 7, comms_portrait_count = 3, comms_text_rows = 5;
    // The empty line in the middle must keep its place instead of ending the list or being
    // dropped.
    for (const char* line : {"first", "", "last"}) recent_messages_add(line);

    const std::vector<uint8_t> first = world_save_bytes();
    reset();
    std::fill(acm, acm + 3, 0);
    for (auto& list : lists) std::fill(std::begin(list), std::end(list), nullptr);
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    EXPECT_EQ(fleet_cc_enabled, 1);
    EXPECT_EQ(acm[0], 5000);
    EXPECT_EQ(acm[2], 1);
    EXPECT_EQ(lists[1][0], nth(world.at(1), 1));
    EXPECT_EQ(lists[0][9], nth(world.at(0), 1));
    EXPECT_EQ(lists[2][19], nth(world.at(1), 0));
    EXPECT_EQ(comms_delay_factor, 7);
    EXPECT_EQ(comms_portrait_count, 3);
    EXPECT_EQ(comms_text_rows, 5);
    EXPECT_STREQ(recent_message(0), "first");
    EXPECT_STREQ(recent_message(1), "");
    EXPECT_STREQ(recent_message(2), "last");
    EXPECT_EQ(recent_message(3), nullptr);
    EXPECT_EQ(world_save_bytes(), first);
}

TEST_F(WorldBlocks, CommsSettingsOutOfRangeFallBackAndTooManyLinesAreRefused) {
    World world(1);
    world.carrier(0);
    // The three words and the line count sit right before the three settings
    // words and the latch words at the end.
    const std::vector<uint8_t> good = world_save_bytes();
    // Counted back from the end: the latch words at 4 bytes each, 12 bytes for the three settings
    // words, then 16 for the delay, portraits, rows and line count.
    const size_t words = good.size() - kSavedLatchWords * 4 - 12 - 16;
    // Checks the offset: 2 is the delay factor that reset() put in place.
    ASSERT_EQ(good[words], 2);
    const struct {
        int32_t delay, portraits, rows;
        int32_t expect_delay, expect_portraits, expect_rows;
    } cases[] = {
        {20, 8, 8, 2, 8, 8},  // the factor before the menu has set it
        {-1, 0, 1, 2, 8, 8},
        {9, 9, 9, 9, 8, 8},
        {0, 1, 2, 0, 1, 2},
    };
    // Each setting falls back by itself and the load still succeeds. In the third case the delay
    // of 9 is kept while 9 portraits and 9 rows both become 8.
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[words], &c.delay, 4);
        std::memcpy(&bytes[words + 4], &c.portraits, 4);
        std::memcpy(&bytes[words + 8], &c.rows, 4);
        ASSERT_EQ(world_load_bytes(bytes.data(), bytes.size()), "");
        EXPECT_EQ(comms_delay_factor, c.expect_delay) << c.delay;
        EXPECT_EQ(comms_portrait_count, c.expect_portraits) << c.portraits;
        EXPECT_EQ(comms_text_rows, c.expect_rows) << c.rows;
    }
    std::vector<uint8_t> bytes = good;
    // The line count, unlike the settings before it, has no fallback: 16 lines fail the whole
    // load.
    bytes[words + 12] = 16;
    EXPECT_EQ(world_load_bytes(bytes.data(), bytes.size()), "Save file Corrupt, invalid comms count");
}

// An object that is not a person but carries gear, as files of the game can
// hold: its model name, set-up words, item table and state.
TEST_F(WorldBlocks, TheGearOfAnObjectThatIsNotAPersonComesBack) {
    World world(1);
    world.carrier(0);
    seam_gear_delete = [](kvItemMgr* gear, kvModel*) { delete gear; };
    dynamic* turret = world.add(0, world_classes::kShip, vec3d(5, 6, 7));
    static int16_t items[kInventoryItems];
    items[3] = 12;
    items[461] = -2;
    turret->item_mgr = new kvItemMgr;
    turret->item_mgr->LoadGear(items, false, 1, nullptr);
    // The model name and two words that the gear keeps for the save; the negative one shows that
    // the sign survives.
    turret->item_mgr->saved_gear = {"Mount", 7, -9};
    turret->item_mgr->SetReserve(3, 0, 40);

    const std::vector<uint8_t> first = world_save_bytes();
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    // The turret was added after the carrier, so it is the last in the region's list.
    dynamic* loaded = world.at(0).objects_tail;
    ASSERT_NE(loaded->item_mgr, nullptr);
    EXPECT_EQ(loaded->item_mgr->saved_gear.model, "Mount");
    EXPECT_EQ(loaded->item_mgr->saved_gear.setup_word, 7);
    EXPECT_EQ(loaded->item_mgr->saved_gear.kept_word, -9);
    EXPECT_EQ(loaded->item_mgr->Reserve(3, 0), 40) << "the state is read after the set-up";
    // The gear works on the object's own cargo table, not on a copy, so the items checked below
    // are the ones both of them see.
    ASSERT_EQ(loaded->item_mgr->Inventory(), loaded->cargo_table);
    EXPECT_EQ(loaded->cargo_table[3], 12);
    EXPECT_EQ(loaded->cargo_table[461], -2);
    EXPECT_EQ(world_save_bytes(), first);

    // A state whose reserve count runs past the file is refused whole.
    std::vector<uint8_t> bad = first;
    const std::vector<uint8_t> name = {5, 'M', 'o', 'u', 'n', 't', 0};
    // Skips the name with its length byte and closing zero (7 bytes), the two set-up words (8) and
    // two bytes per item, which leads to the state's reserve count.
    const size_t at = find(bad, name) + name.size() + 8 + 2 * kInventoryItems;
    // Low byte first this makes 0x7FFF, or 32767 reserves, far more than the remaining bytes can
    // hold.
    bad[at] = 0xFF, bad[at + 1] = 0x7F;
    EXPECT_EQ(world_load_bytes(bad.data(), bad.size()), "Save file Corrupt, invalid gear state");
    EXPECT_EQ(world.at(0).objects, nullptr);
}

TEST_F(WorldBlocks, TheQuickSaveTimeTextShowsTheLocalTimeOnASurface) {
    World world(1);
    player_ship* carrier = world.carrier(0);
    game_minute_count = 0;
    // A whole minute is still left, so the seconds read 00.
    minute_left_ms = 60000;
    blink_on = 0;
    char text[64];
    format_nav_time_text(text, sizeof text, "AUTOSAVE");
    EXPECT_STREQ(text, "AUTOSAVE 01/01/3000 00:00:00") << "in space: the game date and time";

    world.at(0).surface = 1;
    static bool known;
    seam_pte_local_time = [](const region*, double x, double, int* minutes) {
        *minutes = static_cast<int>(x);
        return known;
    };
    const struct {
        bool known;
        double x;
        const char* text;
    } cases[] = {{true, 754, "AUTOSAVE 12:34"}, {true, 0, "AUTOSAVE 00:00"}, {false, 754, "AUTOSAVE --- : ---"}};
    for (const auto& c : cases) {
        known = c.known;
        carrier->position.x = c.x;
        format_nav_time_text(text, sizeof text, "AUTOSAVE");
        EXPECT_STREQ(text, c.text);
    }
    // Eight bytes hold seven characters and the closing zero, so even the label loses its last
    // letter.
    char small[8];
    format_nav_time_text(small, sizeof small, "AUTOSAVE");
    EXPECT_STREQ(small, "AUTOSAV") << "cut to the buffer";
    world.at(0).surface = 0;
}

}  // namespace
