// Save slots and the full profile save as the programs install them: a
// career with its crew aboard and a world of several regions written to a
// slot, read back and written again to the same bytes; damaged, short and
// refused slots leave the running game and its files as they were; a save
// that fails part-way leaves the old slot loadable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/seams.h"
#include "mission/script_ids.h"
#include "motion/transit/transit_seams.h"
#include "platform/file_ops.h"
#include "platform/message_box.h"
#include "player/base_dir.h"
#include "player/comms_records.h"
#include "player/crew/crew_life.h"
#include "player/location.h"
#include "player/person.h"
#include "player/save/player_record_save.h"
#include "player/save/profile_save.h"
#include "player/save/save_commit.h"
#include "player/save/save_slot.h"
#include "player/texts/crew_speech.h"
#include "player/save/world_file.h"
#include "player/texts/announcements.h"
#include "player/texts/player_log.h"
#include "shell/byte_reader.h"
#include "shell/config/customized_config.h"
#include "shell/fatal_error.h"
#include "shell/seams.h"
#include "tests/player/career/career_fixture.h"
#include "tests/player/save_world_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"
#include "world/session/restart.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes read_bytes(const std::string& path) { return save_read_file(path).value_or(Bytes{}); }

std::string fatal_log() {
    const std::optional<Bytes> b = save_read_file(kFatalErrorLog);
    return b ? std::string(b->begin(), b->end()) : std::string();
}

class SlotTest : public CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        base_dir_init();
        std::filesystem::create_directories("save");
        ASSERT_TRUE(g_config.BuildDefaults("game_config.ini"));
        wiring_.emplace();
        start_career();
        g_config.SetInt("PlayerProfile", 3);
        save_slot_current = 3;
        world.emplace(3);
        populate();
    }
    void TearDown() override {
        world.reset();
        wiring_.reset();
        CareerTest::TearDown();
        save_slot_current = -1;
        std::remove(kFatalErrorLog);
    }

    // Objects in every region with links across them, a shot in flight, a
    // craft in tow, one docked at the carrier, pending events, an
    // announcement waiting and a log of two entries.
    void populate() {
        world->populate(9);
        // A load keeps shields within their class's maximum.
        for (int i = 0; i < 3; ++i)
            for (dynamic* d = world->at(i).objects; d; d = d->next_dynamic()) d->shields_max = 300;
        player_ship* carrier = world->carrier(1);
        dynamic* tug = world->at(0).objects;
        dynamic* towed = tug->next_dynamic();
        refer(tug, tug->tow_partner, towed);
        refer(towed, towed->tow_partner, tug);
        refer(tug, tug->tow_destination, world->at(2).objects);
        dynamic* docked = world->at(1).objects;
        refer(docked, docked->dock_target, carrier);
        docked->dock_stay = -1;
        carrier->target = world->at(2).objects;
        world->shot(1);
        event_add(kEventOneOff, nullptr, 90, &event_queue, 0, 12, 0);
        event_add(kEventCyclic, nullptr, 30, &event_queue, 7, 3, 0);
        ptr_list_push_back(*ps->COMLST, new comms_entry{200, 3, "Hull breach", "v1.wav", ""});
        ptr_list_push_back(*ps->COMLST, new comms_entry{201, 4, "Fighter away", "v2.wav", "v3.wav"});
        player_log_write("System", "first entry");
        ps->credits = 123456;
        comms_delay_factor = 2;  // as the comms menu sets it; a load resets the start-up value
    }

    std::string slot_path() const { return savegame_slot_path(3); }

    std::optional<test_support::installed_wiring> wiring_;
    std::optional<save_fixture::World> world;
};

TEST_F(SlotTest, SaveLoadSaveGivesTheSameBytesForTheSlotAndTheWorldFile) {
    ASSERT_EQ(savegame_write(3), 0);
    const Bytes first = read_bytes(slot_path());
    const Bytes first_world = read_bytes(save_file_path(kWorldSaveFile));
    ASSERT_GT(first.size(), 33u + 36u + 75636u);
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(std::isxdigit(first[i])) << i;
    EXPECT_EQ(first[32], '\n');
    EXPECT_EQ(Bytes(first.begin() + 33, first.begin() + 45), (Bytes{0x74, 0xA0, 0x05, 0x00, 'A', 'U', 'T', 'O', 'S', 'A', 'V', 'E'}));
    EXPECT_EQ(first[45], 0);
    const std::string text(first.begin(), first.end());
    EXPECT_NE(text.find(std::string(kEndOfLog) + '\0' + "Save Game version: "), std::string::npos)
        << "the world file follows the end of the log";

    ps->credits = 1;
    ASSERT_EQ(savegame_read(3), 0);
    EXPECT_EQ(ps->credits, 123456);
    ASSERT_EQ(ptr_list_count(*ps->COMLST), 2);
    EXPECT_EQ(ps->COMLST->first->item->text, "Hull breach") << "queued announcements keep their order";
    EXPECT_EQ(ps->COMLST->first->next->item->voice2, "v3.wav");
    PERSON_CLASS* commander = ps->crew_member(0);
    ASSERT_NE(commander->get_location(), nullptr) << "persons are placed in their compartments again";
    EXPECT_EQ(commander->get_location()->get_id(), commander->current_compartment());
    EXPECT_EQ(ps->systems[5].scale, &ps->power[ps->power_channel_of(2)]);
    EXPECT_EQ(read_bytes(save_file_path(kWorldSaveFile)), first_world);

    ASSERT_EQ(world_load_file(), 1);
    dynamic* tug = world->at(0).objects;
    EXPECT_EQ(tug->tow_partner, tug->next_dynamic()) << "the tow comes back";
    EXPECT_EQ(tug->tow_destination, world->at(2).objects);
    ASSERT_EQ(savegame_write(3), 0);
    EXPECT_EQ(read_bytes(save_file_path(kWorldSaveFile)), first_world) << "the world file";
    EXPECT_EQ(read_bytes(slot_path()), first) << "the slot file";
}

TEST_F(SlotTest, TheTickRunsBackToItsFirstPhaseBeforeTheRecordIsWritten) {
    static int calls;
    calls = 0;
    tick_phase = 3;
    seam_player_tick = [] { return ++calls, tick_phase = (tick_phase + 1) % 5, 0; };
    ASSERT_EQ(savegame_write(3), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(tick_phase, 0);
    EXPECT_EQ(savegame_write(kNoSaveSlot), 1);
    EXPECT_FALSE(std::filesystem::exists(savegame_slot_path(kNoSaveSlot)));
}

// A slot that is refused leaves the record, the markets, the log and the
// world file as they were.
// Mission flags and what happened to scripted objects come back with a slot.
TEST_F(SlotTest, ScriptLatchesComeBackWithTheSlot) {
    script_latches_clear();
    script_flag_set(kLatchFlag1 << 4, 2100);
    script_flag_set(kLatchDestroyed, 4000);
    ASSERT_EQ(savegame_write(3), 0);
    script_latches_clear();
    script_flag_set(kLatchPresent, 3000);  // a later session's, not the slot's
    ASSERT_EQ(savegame_read(3), 0);
    ASSERT_EQ(seam_world_load(), 1);
    EXPECT_EQ(script_flag_test(kLatchFlag1 << 4, 2100), kLatchFlag1 << 4);
    EXPECT_EQ(script_flag_test(kLatchDestroyed, 4000), kLatchDestroyed);
    EXPECT_EQ(script_flag_test(kLatchPresent, 3000), 0u) << "a load starts from clear latches";
    script_latches_clear();
}

TEST_F(SlotTest, DamagedShortAndRefusedSlotsChangeNothing) {
    ASSERT_EQ(savegame_write(3), 0);
    const Bytes good = read_bytes(slot_path());
    const Bytes content(good.begin() + 33, good.end());
    // Past the stamp, the label, the record and the two list sections: the
    // first compartment id.
    ByteWriter lists;
    for (const ptr_list_node<comms_entry>* n = ps->COMLST->first; n; n = n->next) {
        lists.u8('~');
        comms_entry_write(lists, *n->item);
    }
    lists.u8('#');
    for (const ptr_list_node<checklist_entry>* n = ps->CHKLST->first; n; n = n->next) {
        lists.u8('~');
        checklist_entry_write(lists, *n->item);
    }
    lists.u8('#');
    const size_t first_compartment = 36 + 75636 + lists.size();
    ASSERT_EQ(content[first_compartment], 0);

    player_log_write("System", "after the save");
    const Bytes log_before = read_bytes(player_log_path());
    ps->credits = 77;
    world_save();
    const Bytes world_before = read_bytes(save_file_path(kWorldSaveFile));

    struct Case {
        const char* what;
        Bytes file;
        const char* message;  // in the fatal-error log, or null
    };
    auto signed_file = [](Bytes c) {
        slot_commit("scratch.sgd", c);
        return read_bytes("scratch.sgd");
    };
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x01;
    Bytes other_stamp = content;
    other_stamp[0] = 0x75;
    Bytes bad_compartment = content;
    bad_compartment[first_compartment] = 5;  // out of order
    // Links 0 -> 107 -> 108 -> 0: a loop, whatever the tree's own links.
    Bytes looped_links = content;
    {
        const uint8_t link_mark[] = {0x0e, 0x27};  // 9998, little-endian
        const auto links = std::search(looped_links.begin() + static_cast<long>(first_compartment),
                                       looped_links.end(), std::begin(link_mark), std::end(link_mark));
        ASSERT_NE(links, looped_links.end());
        const Bytes extra = {0x0e, 0x27, 0, 0, 107, 0, 0x0e, 0x27, 107, 0, 108, 0, 0x0e, 0x27, 108, 0, 0, 0};
        looped_links.insert(links, extra.begin(), extra.end());
    }
    Bytes no_end_of_log(content.begin(), content.begin() + static_cast<long>(first_compartment) + 4000);
    const std::string content_text(content.begin(), content.end());
    const size_t world_at = content_text.find(std::string(kEndOfLog) + '\0') + std::strlen(kEndOfLog) + 1;
    ASSERT_LT(world_at, content.size());
    Bytes world_cut(content.begin(), content.begin() + static_cast<long>(world_at + (content.size() - world_at) / 2));
    std::vector<Case> cases = {
        {"one byte flipped", flipped, "Savegame authenticity verification failed"},
        {"cut short", Bytes(good.begin(), good.begin() + static_cast<long>(good.size()) - 10),
         "Savegame authenticity verification failed"},
        {"another stamp", signed_file(other_stamp), nullptr},
        {"compartment out of order", signed_file(bad_compartment), "Savegame Corrupt, invalid compartment"},
        {"compartment links that close a loop", signed_file(looped_links), "Savegame Corrupt, invalid compartment"},
        {"signed but cut inside the persons", signed_file(no_end_of_log), "Savegame Corrupt"},
        {"signed with its world part cut", signed_file(world_cut), "Save file Corrupt"},
        {"empty file", {}, "Savegame authenticity verification failed"},
    };
    const auto nothing_changed = [&] {
        EXPECT_EQ(ps->credits, 77);
        EXPECT_EQ(ptr_list_count(*ps->COMLST), 2);
        EXPECT_EQ(read_bytes(player_log_path()), log_before);
        EXPECT_EQ(read_bytes(save_file_path(kWorldSaveFile)), world_before);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(kFatalErrorLog);
        platform::file_replace_atomic(slot_path(), std::string_view(reinterpret_cast<const char*>(c.file.data()), c.file.size()));
        EXPECT_EQ(savegame_read(3), 1);
        if (c.message) EXPECT_NE(fatal_log().find(c.message), std::string::npos) << fatal_log();
        else EXPECT_EQ(fatal_log(), "");
        nothing_changed();
        // The check alone refuses it in the same words.
        const std::string read_log = fatal_log();
        std::remove(kFatalErrorLog);
        EXPECT_EQ(savegame_check_bytes(c.file.data(), c.file.size()), 1);
        EXPECT_EQ(fatal_log(), read_log);
        nothing_changed();
    }
    // The check takes the whole slot and restores nothing from it.
    EXPECT_EQ(savegame_check_bytes(good.data(), good.size()), 0);
    nothing_changed();
    std::remove(savegame_slot_path(4).c_str());
    EXPECT_EQ(savegame_read(4), 1) << "a missing slot";
    EXPECT_EQ(ps->credits, 77);
}

// Stray bytes in the comms queue's section are skipped, as the reader always
// has; a damaged file's thousands of them cost the fatal-error log two lines
// a reading (the first, then their count), not a line each. A restore reads
// the record twice.
TEST_F(SlotTest, StrayBytesInAListSectionCostTheLogTwoLines) {
    ASSERT_EQ(savegame_write(3), 0);
    const Bytes good = read_bytes(slot_path());
    Bytes content(good.begin() + 33, good.end());
    const size_t lists_at = 36 + 75636;  // past the stamp, the label and the record
    ASSERT_EQ(content[lists_at], '~');
    content.insert(content.begin() + static_cast<long>(lists_at), 5000, 0x55);
    slot_commit("scratch.sgd", content);
    const Bytes damaged = read_bytes("scratch.sgd");
    platform::file_replace_atomic(slot_path(), std::string_view(reinterpret_cast<const char*>(damaged.data()), damaged.size()));
    std::remove(kFatalErrorLog);
    EXPECT_EQ(savegame_read(3), 0);
    EXPECT_EQ(ptr_list_count(*ps->COMLST), 2);
    const std::string log = fatal_log();
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 4) << log.substr(0, 400);
    EXPECT_NE(log.find("error loading COMLST: 5000 stray bytes"), std::string::npos) << log.substr(0, 400);
}

TEST_F(SlotTest, ASaveThatFailsPartWayLeavesTheOldSlotLoadable) {
    ASSERT_EQ(savegame_write(3), 0);
    const Bytes old = read_bytes(slot_path());
    ps->credits = 5;
    const auto saved_writer = save_write_durable;
    save_write_durable = [](const std::string& path, std::string_view bytes) {
        // A full disk: the slot's copy gets half its bytes.
        if (path.find(".sgd") == std::string::npos) return platform::file_replace_atomic(path, bytes);
        platform::file_replace_atomic(path, bytes.substr(0, bytes.size() / 2));
        return true;
    };
    EXPECT_EQ(savegame_write(3), 1);
    save_write_durable = saved_writer;
    EXPECT_EQ(read_bytes(slot_path()), old);
    EXPECT_FALSE(std::filesystem::exists(slot_path() + ".new"));
    ASSERT_EQ(savegame_read(3), 0);
    EXPECT_EQ(ps->credits, 123456);
}

// The slot carries the world file from disk: when the new one cannot be
// written, neither save may pair the new record with the old world.
TEST_F(SlotTest, AWorldFileThatCannotBeWrittenFailsTheSaveAndKeepsTheOldSlot) {
    ASSERT_EQ(savegame_write(3), 0);
    const Bytes old = read_bytes(slot_path());
    ps->credits = 5;
    // A folder where the world file's new copy goes: the disk refuses it.
    const std::string blocked = save_file_path(kWorldSaveFile) + ".new";
    std::filesystem::create_directories(blocked + "/x");
    std::remove(kFatalErrorLog);
    std::vector<std::string> boxes;
    platform::set_message_box_handler([&](const std::string& title, const std::string& text) {
        boxes.push_back(title + ": " + text);
    });
    EXPECT_EQ(savegame_write(3), 1);
    platform::set_message_box_handler({});
    EXPECT_EQ(read_bytes(slot_path()), old);
    EXPECT_NE(fatal_log().find("Error saving game"), std::string::npos) << fatal_log();
    // The player is told, with the file that could not be written.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error saving game: "), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(kWorldSaveFile), std::string::npos) << boxes[0];
    char label[] = "BLOCKED";
    profile_full_save(7, label);
    EXPECT_NE(fatal_log().find("Error saving profile"), std::string::npos) << fatal_log();
    EXPECT_FALSE(std::filesystem::exists(save_file_path("player3.sg7")));

    std::filesystem::remove_all(blocked);
    ASSERT_EQ(savegame_read(3), 0);
    EXPECT_EQ(ps->credits, 123456) << "the old slot loads";
}

// Start-up takes the game folder whole, however long its path, and clears
// what a save killed part-way left in its save folder.
TEST_F(SlotTest, AGameFolderWithALongPathKeepsItsSavesInsideIt) {
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::path deep = home;
    while (deep.string().size() <= 200) deep /= std::string(40, 'd');
    const std::filesystem::path saves = deep / "save";
    std::filesystem::create_directories(saves);
    const std::vector<std::string> stale = {"player3.sgd.new", "PLAYER.SAV.new", "player3.sg4.new.tmp"};
    for (const std::string& name : stale) platform::file_replace_atomic((saves / name).string(), "half a save");
    const std::string older = "an older slot";
    platform::file_replace_atomic((saves / "player3.sgd").string(), older);
    platform::file_replace_atomic((saves / "notes.new").string(), "the player's own");

    std::filesystem::current_path(deep);
    ASSERT_NE(shell_seams.base_dir_init, nullptr);
    shell_seams.base_dir_init();
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(saves / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(saves / "notes.new"));
    EXPECT_EQ(read_bytes((saves / "player3.sgd").string()), Bytes(older.begin(), older.end()));

    EXPECT_EQ(savegame_write(3), 0);
    std::filesystem::current_path(home);
    base_dir_init();
    EXPECT_GT(read_bytes((saves / "player3.sgd").string()).size(), 75636u) << "the slot is written inside the folder";
    EXPECT_TRUE(std::filesystem::exists(saves / kWorldSaveFile));
}

TEST_F(SlotTest, RestoringTheFilesFailsWholeWhenTheDiskIsFull) {
    ASSERT_EQ(savegame_write(3), 0);
    player_log_write("System", "later");
    const Bytes log_before = read_bytes(player_log_path());
    ps->credits = 9;
    const auto saved_writer = save_write_durable;
    save_write_durable = [](const std::string& path, std::string_view bytes) {
        if (path.find("player.log") == std::string::npos) return platform::file_replace_atomic(path, bytes);
        return false;
    };
    const Bytes world_before = read_bytes(save_file_path(kWorldSaveFile));
    EXPECT_EQ(savegame_read(3), 1);
    save_write_durable = saved_writer;
    EXPECT_EQ(ps->credits, 9);
    EXPECT_EQ(read_bytes(player_log_path()), log_before);
    EXPECT_EQ(read_bytes(save_file_path(kWorldSaveFile)), world_before);
    EXPECT_FALSE(std::filesystem::exists(save_file_path(kWorldSaveFile) + ".new"));
}

TEST_F(SlotTest, AnEmptyLogAndNoWorldFileAreDeletedOnReading) {
    std::remove(player_log_path());
    save_slot_current = -1;  // no world to write: the slot carries none
    std::remove(save_file_path(kWorldSaveFile).c_str());
    ASSERT_EQ(savegame_write(3), 0);
    const Bytes slot = read_bytes(slot_path());
    const std::string tail(slot.end() - 13, slot.end());
    EXPECT_EQ(tail, std::string(kEndOfLog) + '\0');
    player_log_write("System", "x");
    platform::file_replace_atomic(save_file_path(kWorldSaveFile), "Save Game version: x\n\x1A\x03\x00\x00\x00");
    ASSERT_EQ(savegame_read(3), 0);
    EXPECT_FALSE(std::filesystem::exists(player_log_path()));
    EXPECT_FALSE(std::filesystem::exists(save_file_path(kWorldSaveFile)));
}

TEST_F(SlotTest, TheOuterLoopLoadsTheProfilesSlotAndAFailureAsksForExit) {
    ASSERT_EQ(savegame_write(3), 0);
    ps->credits = 2;
    ASSERT_NE(shell_seams.savegame_load_current, nullptr);
    EXPECT_EQ(shell_seams.savegame_load_current(), 0);
    EXPECT_EQ(ps->credits, 123456);

    g_config.SetInt("PlayerProfile", 12);
    g_config.SetExitOption(0);
    std::remove(savegame_slot_path(0).c_str());
    EXPECT_EQ(shell_seams.savegame_load_current(), 1);
    EXPECT_EQ(g_config.GetPlayerProfile(), 0);
    EXPECT_EQ(g_config.GetExitOption(), 0x4000);

    // The front end's save of the current slot and the outer loop's save
    // after a session: the world file and the profile's slot.
    g_config.SetInt("PlayerProfile", 5);
    seam_savegame_save_current();
    EXPECT_TRUE(std::filesystem::exists(savegame_slot_path(5)));
    std::remove(savegame_slot_path(5).c_str());
    std::remove(save_file_path(kWorldSaveFile).c_str());
    shell_seams.world_save_and_profile();
    EXPECT_TRUE(std::filesystem::exists(savegame_slot_path(5)));
    EXPECT_TRUE(std::filesystem::exists(save_file_path(kWorldSaveFile)));
    EXPECT_EQ(seam_save_slot(), 3);
    seam_save_slot_clear();
    EXPECT_EQ(seam_save_slot(), -1);
}

TEST_F(SlotTest, TheFullProfileSaveWritesTheProfilesNumberedSave) {
    char label[64] = "MY SAVE   ";
    profile_full_save(9, label);
    EXPECT_STREQ(label, "MY SAVE") << "blanks up to position 25 are cut";
    const std::string path = save_file_path("player3.sg9");
    EXPECT_EQ(path.substr(path.size() - 16), "save/player3.sg9");
    const Bytes slot = read_bytes(path);
    ASSERT_GT(slot.size(), 33u + 36u);
    EXPECT_EQ(Bytes(slot.begin() + 33, slot.begin() + 37), (Bytes{0x74, 0xA0, 0x05, 0x00}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot.data()) + 37), "MY SAVE");
    const std::string text(slot.begin(), slot.end());
    const size_t end = text.find(std::string(kEndOfLog) + '\0');
    ASSERT_NE(end, std::string::npos);
    const std::string log_part = text.substr(0, end);
    EXPECT_NE(log_part.rfind(std::string("    Full Save Profile... 3") + '\0' + " " + '\0'), std::string::npos)
        << "the save's own log entry is the last in the slot";

    // The save reads back through the slot reader like any slot.
    platform::file_replace_atomic(slot_path(), text);
    ps->credits = 3;
    EXPECT_EQ(savegame_read(3), 0);
    EXPECT_EQ(ps->credits, 123456);

    // A slot that cannot be written is reported and the game goes on.
    std::filesystem::create_directories(save_file_path("player3.sg8") + ".new");
    char other[] = "X";
    profile_full_save(8, other);
    EXPECT_NE(fatal_log().find("Error saving profile"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(save_file_path("player3.sg8")));
}

}  // namespace
