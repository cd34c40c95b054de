// The world save file: its layout, a save that loads back to the same bytes
// with its links, damaged files refused without leaving anything in play,
// and a save that fails part-way leaving the old one whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ai/on_foot/item_mgr.h"
#include "platform/file_ops.h"
#include "player/save/object_record.h"
#include "player/save/save_commit.h"
#include "player/save/save_stream.h"
#include "player/save/world_file.h"
#include "player/seams.h"
#include "shell/run_mode.h"
#include "player/texts/crew_speech.h"
#include "tests/player/save_world_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using save_fixture::World;

int objects_in(region& r) {
    int n = 0;
    for (dynamic* d = r.objects; d; d = d->next_dynamic()) ++n;
    return n;
}

dynamic* nth(region& r, int n) {
    dynamic* d = r.objects;
    while (d && n-- > 0) d = d->next_dynamic();
    return d;
}

TEST(WorldSave, TheFileStartsWithItsHeaderAndFormatAndLoadsBackToTheSameBytes) {
    World world(3);
    world.populate(7);
    player_ship* carrier = world.carrier(1);
    dynamic* far = nth(world.at(2), 0);
    carrier->target = far;
    // The name its mission gave it, a mission string.
    static const char kName[] = "Red Base";
    far->mission_buffers[kMissionStringDisplayName] = new uint8_t[sizeof kName];
    std::memcpy(far->mission_buffers[kMissionStringDisplayName], kName, sizeof kName);
    carrier->drone_slots[3] = nth(world.at(0), 1);
    hyperspace_node* node = world.transit(0);
    nth(world.at(0), 0)->hyperspace = node;
    event_add(kEventOneOff, nullptr, 90, &event_queue, 0, 12, 0);
    event_add(kEventCyclic, nullptr, 30, &event_queue, 7, 3, 0);
    // The script latches, kept in the file's last block.
    static uint32_t latches[kSavedLatchWords];
    struct SeamsBack {
        ~SeamsBack() { player_seams_reset(); }
    } seams_back;
    latches[0] = 0x5A;
    latches[kSavedLatchWords - 1] = 0xA5000000u;
    seam_script_latches_save = [](uint32_t words[kSavedLatchWords]) { std::copy_n(latches, kSavedLatchWords, words); };
    seam_script_latches_restore = [](const uint32_t words[kSavedLatchWords]) { std::copy_n(words, kSavedLatchWords, latches); };

    const std::vector<uint8_t> first = world_save_bytes();
    const std::string header(first.begin(), first.begin() + 27);
    EXPECT_EQ(header, "Save Game version: 2.11.07\n");
    ASSERT_GT(first.size(), 32u);
    EXPECT_EQ(first[27], 0x1A);
    EXPECT_EQ((std::vector<uint8_t>(first.begin() + 28, first.begin() + 32)), (std::vector<uint8_t>{3, 0, 0, 0}));

    std::fill_n(latches, kSavedLatchWords, 0u);
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    EXPECT_EQ(objects_in(world.at(0)), 3);
    EXPECT_EQ(objects_in(world.at(1)), 3) << "two objects and the carrier";
    EXPECT_EQ(player_craft, &player_ships[kSlotCarrier]);
    EXPECT_EQ(player_ships[kSlotCarrier].target, nth(world.at(2), 0)) << "a reference across regions";
    const uint8_t* name = nth(world.at(2), 0)->mission_buffers[kMissionStringDisplayName];
    ASSERT_NE(name, nullptr) << "the mission's name for the object";
    EXPECT_STREQ(reinterpret_cast<const char*>(name), kName);
    EXPECT_EQ(nth(world.at(2), 0)->mission_buffers[0], nullptr) << "an absent string stays absent";
    EXPECT_EQ(player_ships[kSlotCarrier].drone_slots[3], nth(world.at(0), 1));
    EXPECT_EQ(nth(world.at(0), 0)->hyperspace, world.at(0).hyperspace_nodes);
    EXPECT_EQ(world.at(0).hyperspace_nodes->state, 3) << "a transit in progress settles";
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->type, kEventCyclic) << "pending events come back in order";
    ASSERT_NE(event_queue->next, nullptr);
    EXPECT_EQ(event_queue->next->id, 12);
    EXPECT_EQ(latches[0], 0x5Au) << "the script latches are kept";
    EXPECT_EQ(latches[kSavedLatchWords - 1], 0xA5000000u);
    EXPECT_EQ(first.back(), 0xA5) << "the last word ends the file";

    // The settled transit state is the one change a load makes.
    const std::vector<uint8_t> second = world_save_bytes();
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(world_load_bytes(second.data(), second.size()), "");
    EXPECT_EQ(world_save_bytes(), second) << "save, load, save gives the same bytes";
}

TEST(WorldSave, AReferenceToAShotComesBackNull) {
    World world(2);
    world.populate(4);
    projectile* shot = world.shot(1);
    // A reference written with the shot's serial names nothing once loaded.
    save_number_objects();
    save_writer w;
    w.objref(shot);
    EXPECT_EQ(w.out.size(), 6u);
    save_writer null_ref;
    null_ref.objref(nullptr);
    EXPECT_EQ(null_ref.out.size(), 4u);
    const std::vector<uint8_t> bytes = world_save_bytes();
    ASSERT_EQ(world_load_bytes(bytes.data(), bytes.size()), "");
    save_reader r(w.out.data().data(), w.out.size());
    dynamic* target = reinterpret_cast<dynamic*>(&world);
    r.objref(&target);
    link_references(r.fixups);
    EXPECT_EQ(target, nullptr);
}

TEST(WorldSave, DamagedFilesAreRefusedAndLeaveNothingInPlay) {
    World world(3);
    // Gear read from a damaged file goes with its object, as the on-foot wiring frees it.
    seam_gear_delete = [](kvItemMgr* gear, kvModel*) { delete gear; };
    world.populate(9);
    world.carrier(2);
    const std::vector<uint8_t> good = world_save_bytes();
    // Every cut of the file, and single bytes flipped along it: refused or
    // loaded, never past a buffer (the address checker watches the tests).
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        const std::string error = world_load_bytes(good.data(), cut);
        EXPECT_FALSE(error.empty()) << cut;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(world.at(i).objects, nullptr) << cut;
        EXPECT_EQ(player_craft, nullptr);
    }
    for (size_t at = 0; at < good.size(); at += 13) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0xFF;
        world_load_bytes(bad.data(), bad.size());
    }
}

TEST(WorldSave, DamagedCountsAndMarkersGiveTheGamesMessages) {
    World world(1);
    const std::vector<uint8_t> empty = world_save_bytes();
    // The contents of a region without objects: no transits, no tags, '$'.
    const std::string contents = "\n==== CONTENTS ====";
    const auto found = std::search(empty.begin(), empty.end(), contents.begin(), contents.end());
    ASSERT_NE(found, empty.end());
    const size_t start = static_cast<size_t>(found - empty.begin()) + contents.size() + 1;
    ASSERT_EQ(empty[start + 4], '$');
    const struct {
        size_t at;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {start, {0xFF, 0xFF}, "Save file Corrupt, invalid anomaly count"},
        {start + 2, {0xFF, 0xFF}, "Save file Corrupt, invalid TIO count"},
        {start + 4, {'X'}, "Save file Corrupt, missing object marker"},
        {start, {0xFF, 0x7F}, "Save file Corrupt, invalid anomaly count"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = empty;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<long>(c.at));
        EXPECT_EQ(world_load_bytes(bad.data(), bad.size()), c.message) << c.at;
    }
    EXPECT_EQ(world_load_bytes(empty.data(), empty.size()), "");

    // A timed AG event of a region the world does not have: refused with
    // the events' own message, and the program goes on.
    const std::string events = "\n==== EVENTS ====";
    const auto e = std::search(empty.begin(), empty.end(), events.begin(), events.end());
    const size_t count_at = static_cast<size_t>(e - empty.begin()) + events.size() + 1;
    ByteWriter ag;
    ag.i32(1);
    ag.i32(kEventAg);
    ag.i32(5);
    ag.i16(7);
    ag.i32(0);
    std::vector<uint8_t> bad(empty.begin(), empty.begin() + static_cast<long>(count_at));
    bad.insert(bad.end(), ag.data().begin(), ag.data().end());
    bad.insert(bad.end(), empty.begin() + static_cast<long>(count_at) + 4, empty.end());
    EXPECT_EQ(world_load_bytes(bad.data(), bad.size()), "Loading out of bounds region (7 of 1)");
}

TEST(WorldSave, ASaveThatFailsPartWayLeavesTheOldSaveWhole) {
    test_support::ScratchDir dir;
    World world(2);
    world.populate(4);
    ASSERT_TRUE(world_save_file(kWorldSaveFile));
    const std::vector<uint8_t> old = *save_read_file(kWorldSaveFile);

    world.populate(6);
    const auto saved_writer = save_write_durable;
    // A full disk: half the bytes reach the temporary file, reported or not.
    for (bool reported : {false, true}) {
        static bool report;
        report = reported;
        save_write_durable = [](const std::string& path, std::string_view bytes) {
            std::string half(bytes.substr(0, bytes.size() / 2));
            platform::file_replace_atomic(path, half);
            return !report;
        };
        EXPECT_FALSE(world_save_file(kWorldSaveFile));
        EXPECT_EQ(*save_read_file(kWorldSaveFile), old);
        EXPECT_FALSE(std::filesystem::exists(std::string(kWorldSaveFile) + ".new"));
    }
    save_write_durable = saved_writer;
    EXPECT_EQ(world_load_file(kWorldSaveFile), 1) << "the old save still loads";
    EXPECT_EQ(objects_in(world.at(0)) + objects_in(world.at(1)), 4);
    EXPECT_EQ(world_load_file("save/none.sav"), 0);
}

TEST(WorldSave, AlteredStaticsComeBackAndADamagedEntryIsRefusedAlone) {
    World world(1);
    dynamic statics[3];
    region_entry entries[3];
    for (int i = 0; i < 3; ++i) {
        statics[i].flags = kDynHeadSet;
        statics[i].status = kStatusActive;
        statics[i].health = 255;
        entries[i].static_object = &statics[i];
    }
    region& r = world.at(0);
    r.entries = entries;
    r.entry_count = 3;
    statics[1].status = kStatusGone;
    statics[2].health = 40;
    std::vector<uint8_t> bytes = world_save_bytes();
    const auto fresh = [&] {
        for (dynamic& s : statics) s.status = kStatusActive, s.health = 255;
    };
    fresh();
    ASSERT_EQ(world_load_bytes(bytes.data(), bytes.size()), "");
    EXPECT_EQ(statics[0].status, kStatusActive);
    EXPECT_EQ(statics[1].status, kStatusGone);
    EXPECT_EQ(statics[2].health, 40);

    // Entries are a 32-bit serial, status and health; the first names a
    // static the group does not have.
    const std::string marker = "\n==== REGIONS ====";
    const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    const size_t first = static_cast<size_t>(found - bytes.begin()) + marker.size() + 2;
    ASSERT_EQ(bytes[first], 2) << "the serial of the second static";
    bytes[first] = 9;
    fresh();
    ASSERT_EQ(world_load_bytes(bytes.data(), bytes.size()), "");
    EXPECT_EQ(statics[1].status, kStatusActive) << "the damaged entry is refused";
    EXPECT_EQ(statics[2].health, 40) << "the next entry still applies";
    r.entries = nullptr;
    r.entry_count = 0;
    r.group->objects = nullptr;
}


// Persons get a bare gear when they come into being, as the gear set-up
// would give them; the world frees it through the gear's own seam.
class PersonGearSave : public testing::Test {
protected:
    void SetUp() override {
        seam_fp_attach_gear = [](dynamic* d) {
            if (!d->item_mgr) d->item_mgr = new kvItemMgr;
        };
        seam_gear_delete = [](kvItemMgr* gear, kvModel*) { delete gear; };
        comms_delay_factor = 2;  // as the comms menu sets it; a load resets the start-up value
    }

    // Two reserves and a rifle being drawn.
    static std::vector<uint8_t> carried_state() {
        ByteWriter w;
        w.i16(2);
        w.i16(3), w.i16(0), w.i32(40);
        w.i16(24), w.i16(1), w.i32(5);
        w.i32(3);  // in hand
        for (float f : {0.5f, 1.0f, 0.75f, 0.0f}) w.f32(f);
        w.i32(kGaitWalk), w.i32(kPostureCrouch);
        for (uint8_t b : {0, 0, 0, 0, 0, 1}) w.u8(b);
        w.i32(-1), w.i32(kDrawDrawing);
        return w.data();
    }

    dynamic* person_with_gear(World& world) {
        dynamic* p = world.add(0, world_classes::kPerson, vec3d(1, 2, 3));
        p->person_bytes[0] = 0x11, p->person_bytes[1] = 0x22, p->person_bytes[2] = 0x33, p->person_bytes[3] = 0x44;
        seam_fp_attach_gear(p);
        const std::vector<uint8_t> state = carried_state();
        ByteReader in(state.data(), state.size());
        EXPECT_TRUE(p->item_mgr->LoadState(in));
        return p;
    }
};

TEST_F(PersonGearSave, APersonsGearComesBackAndSavesToTheSameBytes) {
    World world(2);
    world.populate(3);
    world.carrier(1);
    person_with_gear(world);
    world.add(1, world_classes::kPerson, vec3d(4, 5, 6));  // no gear yet

    const std::vector<uint8_t> first = world_save_bytes();
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    dynamic* p = nth(world.at(0), objects_in(world.at(0)) - 1);
    ASSERT_TRUE(p->is_person());
    ASSERT_NE(p->item_mgr, nullptr);
    EXPECT_EQ(p->item_mgr->Reserve(3, 0), 40);
    EXPECT_EQ(p->item_mgr->Reserve(24, 1), 5);
    EXPECT_EQ(p->item_mgr->DrawState(), kDrawDrawing);
    EXPECT_EQ(p->item_mgr->GetPosture(), kPostureCrouch);
    EXPECT_EQ(p->person_bytes[3], 0x44);
    // The person saved without gear has one now, which its switch byte says
    // (0x02); from then on save, load, save gives the same bytes.
    const std::vector<uint8_t> second = world_save_bytes();
    ASSERT_EQ(second.size(), first.size());
    int changed = 0;
    for (size_t i = 0; i < first.size(); ++i) changed += first[i] != second[i];
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(world_load_bytes(second.data(), second.size()), "");
    EXPECT_EQ(world_save_bytes(), second) << "save, load, save gives the same bytes";
}

TEST_F(PersonGearSave, TheGearStateSitsBetweenThePersonBytesAndThePostureBytes) {
    World world(1);
    dynamic* p = person_with_gear(world);
    std::vector<uint8_t> block = {0x11, 0x22};
    const std::vector<uint8_t> state = carried_state();
    block.insert(block.end(), state.begin(), state.end());
    block.push_back(0x33);
    block.push_back(0x44);
    save_writer w;
    dyn_save(w, p);
    const std::vector<uint8_t>& record = w.out.data();
    EXPECT_NE(std::search(record.begin(), record.end(), block.begin(), block.end()), record.end());

    // A person without gear writes an empty gear's state in the same place.
    seam_gear_delete(p->item_mgr, nullptr);
    p->item_mgr = nullptr;
    save_writer bare;
    dyn_save(bare, p);
    ByteWriter empty_state;
    kvItemMgr().SaveState(empty_state);
    std::vector<uint8_t> empty_block = {0x11, 0x22};
    empty_block.insert(empty_block.end(), empty_state.data().begin(), empty_state.data().end());
    empty_block.push_back(0x33);
    EXPECT_EQ(empty_state.data()[0] | empty_state.data()[1], 0) << "no reserves";
    EXPECT_NE(std::search(bare.out.data().begin(), bare.out.data().end(), empty_block.begin(), empty_block.end()),
              bare.out.data().end());
    EXPECT_EQ(record.size(), bare.out.data().size() + 16) << "two reserves of eight bytes";
}

TEST_F(PersonGearSave, ADamagedGearStateIsRefused) {
    World world(1);
    person_with_gear(world);
    const std::vector<uint8_t> good = world_save_bytes();
    const std::vector<uint8_t> state = carried_state();
    const auto at = std::search(good.begin(), good.end(), state.begin(), state.end());
    ASSERT_NE(at, good.end());
    const size_t count_at = static_cast<size_t>(at - good.begin());

    for (const std::vector<uint8_t>& count : {std::vector<uint8_t>{0xFF, 0x7F}, std::vector<uint8_t>{0xFF, 0xFF}}) {
        std::vector<uint8_t> bad = good;
        std::copy(count.begin(), count.end(), bad.begin() + static_cast<long>(count_at));
        EXPECT_EQ(world_load_bytes(bad.data(), bad.size()), "Save file Corrupt, invalid gear state");
    }
    // Cut inside the block: refused, never read past the end.
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(count_at + 12));
    EXPECT_NE(world_load_bytes(cut.data(), cut.size()), "");
    EXPECT_EQ(world_load_bytes(good.data(), good.size()), "");
}

}  // namespace

namespace {

// Without a flown craft the file names record 0; the next save must name the
// same record, whatever that record's own slot field says.
TEST(WorldSave, AWorldWithoutTheFlownCraftLoadsBackToTheSameBytes) {
    World world(2);
    world.populate(5);
    for (int i = 0; i < 2; ++i)
        for (dynamic* d = world.at(i).objects; d; d = d->next_dynamic()) d->shields = 0;
    player_craft = nullptr;
    player_ships[kSlotCarrier].craft_slot = -1;  // a record not in play
    comms_delay_factor = 2;
    const std::vector<uint8_t> first = world_save_bytes();
    ASSERT_EQ(world_load_bytes(first.data(), first.size()), "");
    EXPECT_EQ(world_save_bytes(), first);
    player_ships[kSlotCarrier].craft_slot = kSlotCarrier;
}

}  // namespace
