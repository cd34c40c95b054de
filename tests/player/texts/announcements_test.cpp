// The officers' announcements: the comms queue and its saved form, the
// checklist, the officers' report rules and the message log file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "player/base_dir.h"
#include "player/comms_records.h"
#include "player/texts/announcements.h"
#include "player/texts/officer_reports.h"
#include "player/texts/player_log.h"
#include "shell/byte_reader.h"
#include "tests/player/texts/crew_fixture.h"
#include "tests/support/scratch_dir.h"
#include "world/tables/asset_classes.h"

namespace {

// Everything starts in good order: each component at 100 and the listed items at 500. A test then
// spoils one value, so a line that appears in the queue can be traced to that change.
class Announcements : public CrewFixture {
protected:
    void SetUp() override {
        CrewFixture::SetUp();
        soundfx_rows();
        ps->asset_cache = &carrier_;
        for (int c = 0; c < kComponentCount; ++c) ps->system_record(c)->integrity = 100;
        for (int item : {6, 25, 26, 38, 58, 67, 71}) ps->inventory[item] = 500;  // stores full
    }
    // The rows queued since the last call, emptying the queue.
    static std::vector<int> spoken() {
        std::vector<int> rows;
        while (comms_count() > 0) {
            // The row is read before the pop, because the pop removes the entry that first points
            // to.
            rows.push_back(g_player_state->COMLST->first->item->row);
            comms_pop();
        }
        return rows;
    }
    AssetClass carrier_;
};

using rows = std::vector<int>;

}  // namespace

TEST_F(Announcements, ReportsAreQueuedUntilTheWorldStepSpeaksThem) {
    comms_add(kChiefEngineer, 407);
    // The first row is the text to insert and the second is the format. Row 201 has no %s, so its
    // text comes through unchanged as "ROW 201".
    comms_add_formatted(kFlightOfficer, 200, 201);
    ASSERT_EQ(comms_count(), 2);
    EXPECT_EQ(comms_kind(), kChiefEngineer);
    EXPECT_STREQ(comms_text(), "ROW 407");
    EXPECT_STREQ(comms_voice(), "V407");
    EXPECT_EQ(comms_extra(), nullptr);
    // Posting moves each report to the message queue numbered after its speaker, where the voice
    // name gains its .WAV ending.
    comms_post_all();
    EXPECT_EQ(comms_count(), 0) << "the queue is empty after each world step";
    ASSERT_EQ(message_queues[1].size(), 1u);
    EXPECT_EQ(message_queues[1].front().voice1, "V407.WAV");
    ASSERT_EQ(message_queues[2].size(), 1u);
    EXPECT_EQ(message_queues[2].front().text, "ROW 201");
    EXPECT_EQ(message_queues[2].front().voice2, "V201.WAV");
}

TEST_F(Announcements, AFormatFromTheTableOnlyTakesItsText) {
    // Only the first %s is replaced and %% becomes a single %. The %d, the %n and the second %s
    // stay as plain characters, since there are no arguments behind them.
    soundfx_table[300].text = "%s AT %d%% %n%s";
    soundfx_table[301].text = "BAY 4";
    comms_add_formatted(kFlightOfficer, 301, 300);
    EXPECT_STREQ(comms_text(), "BAY 4 AT %d% %n%s");
    // 300 letters are already over the limit before the insert, so the result must be exactly
    // kFormattedTextMax long.
    soundfx_table[300].text = std::string(300, 'A') + "%s";
    comms_pop();
    comms_add_formatted(kFlightOfficer, 301, 300);
    EXPECT_EQ(std::string(comms_text()).size(), size_t(kFormattedTextMax));
}

TEST_F(Announcements, ASavedEntryNeverOutgrowsItsLengthByte) {
    comms_entry e;
    e.row = 331;
    e.speaker = 6;
    // 127 is the largest length a signed byte can hold, so 200 characters must be cut when
    // written, or the length would read back as negative.
    e.text = std::string(200, 'T');
    e.voice = "KVV01";
    ByteWriter out;
    comms_entry_write(out, e);
    // Two bytes of row, one of speaker, then each string behind its own length byte: 128 for the
    // text, 6 for the voice and 1 for the empty second voice, 138 in all.
    EXPECT_EQ(out.size(), 2u + 1 + (1 + 127) + (1 + 5) + 1) << "the text is cut to 127 characters";
    ByteReader in(out.data().data(), out.size());
    comms_entry back;
    // The old value shows that reading an empty string overwrites the field instead of leaving it
    // alone.
    back.voice2 = "stale";
    comms_entry_read(in, back);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u) << "the next record starts where it should";
    EXPECT_EQ(back.row, 331);
    EXPECT_EQ(back.speaker, 6);
    EXPECT_EQ(back.text, std::string(127, 'T'));
    EXPECT_EQ(back.voice, "KVV01");
    EXPECT_EQ(back.voice2, "");

    // Two row bytes, speaker 3, a text length of 0x80, which is -128 as a signed byte, and two
    // zero lengths for the voices. No text bytes may be consumed for the negative length.
    const uint8_t negative[] = {1, 0, 3, 0x80, 0, 0};
    ByteReader odd(negative, sizeof negative);
    comms_entry_read(odd, back);
    EXPECT_TRUE(odd.ok());
    EXPECT_EQ(back.text, "") << "a negative length is an absent string";

    checklist_entry key{439, 440, 12};
    ByteWriter keys;
    checklist_entry_write(keys, key);
    ASSERT_EQ(keys.size(), 6u);
    ByteReader key_in(keys.data().data(), keys.size());
    checklist_entry key_back;
    checklist_entry_read(key_in, key_back);
    EXPECT_EQ(key_back.event, 440);
    EXPECT_EQ(key_back.instance, 12);
}

TEST_F(Announcements, AConditionIsAnnouncedOnceUntilItIsCleared) {
    announce_once(kChiefEngineer, 407);
    announce_once(kChiefEngineer, 407);
    // The checklist key is row, event and instance together. Instances 3 and 4 of the same row
    // therefore both speak, while the repeated 407 is held back.
    announce_once(kChiefEngineer, 439, 440, 3);
    announce_once(kChiefEngineer, 439, 440, 4);
    EXPECT_EQ(spoken(), (rows{407, 439, 439}));
    announce_clear(407);
    announce_once(kChiefEngineer, 407);
    EXPECT_EQ(spoken(), rows{407});
    EXPECT_TRUE(checklist_has(439, 440, 4));
    checklist_remove(439, 440, 4);
    EXPECT_FALSE(checklist_has(439, 440, 4));
    EXPECT_TRUE(checklist_has(439, 440, 3));
}

TEST_F(Announcements, OfficersReportComingOnAndGoingOffStation) {
    // Marking the officers first records who is already present; the reports then compare against
    // those marks.
    officer_reports_mark_on_station();
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{}) << "the officers present at the start say nothing";
    ps->crew_member(kFlightOfficer)->duty = kDutyOffDuty;
    // Two runs in a row give one line, because the first leaves row 163 on the checklist.
    officer_reports(*ps);
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{163});
    ps->crew_member(kFlightOfficer)->duty = kDutyOnStation;
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{164});
    EXPECT_TRUE(checklist_has(163));
    officer_reports(*ps);
    EXPECT_FALSE(checklist_has(163)) << "OFF is withdrawn on the run after";
    EXPECT_EQ(spoken(), rows{});

    ps->crew_member(kNavigationsOfficer)->kill();
    // With the mark gone, the silence that follows cannot be put down to row 183 having been
    // announced already.
    checklist_remove(183);
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{}) << "a dead officer announces and clears nothing";
}

TEST_F(Announcements, MedicalStocksAreReportedByLevel) {
    officer_reports_mark_on_station();
    ps->crew_member(kMedicalOfficer)->skill = 30;
    ps->inventory[26] = 0;
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{324});
    // A stock of 30 is a different level from 0: row 322 is spoken and the mark of 324 is
    // withdrawn, which is why 324 can be spoken again when the stock returns to 0.
    ps->inventory[26] = 30;
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{322}) << "raising item 26 from 0 to 30";
    EXPECT_FALSE(checklist_has(324));
    EXPECT_FALSE(checklist_has(323));
    ps->inventory[26] = 0;
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{324});
    EXPECT_TRUE(checklist_has(322)) << "322 stays marked until the stock passes 99";
}

TEST_F(Announcements, EachCraftOutOfContactIsReportedOnce) {
    officer_reports_mark_on_station();
    carrier_.fighter_classes.assign(2, nullptr);
    ps->fc[0].state = kBayOut;
    ps->fc[1].state = kBayOut;
    // Fighter systems start at record 65 with 16 records to a craft, and the comms are the fifth:
    // 69 for fighter 0 and 85 for fighter 1.
    ps->system_record(65 + 4)->integrity = 5;  // fighter 0's comms down
    for (int run = 0; run < 3; ++run) officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{196}) << "a craft in contact behind it does not repeat the report";
    ps->system_record(65 + 16 + 4)->integrity = 5;
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{196}) << "the second craft's own report";
    // Each craft holds its own mark, with its number as the instance, so restoring fighter 0
    // clears only the first mark.
    ps->system_record(65 + 4)->integrity = 100;
    officer_reports(*ps);
    EXPECT_FALSE(checklist_has(196, 0, 0));
    EXPECT_TRUE(checklist_has(196, 0, 1));
}

TEST_F(Announcements, AResearchDeviceComesOnlineOnce) {
    officer_reports_mark_on_station();
    ps->crew_member(kResearchEngineer)->skill = 70;
    // Owning item 436 moves device 1 to state 1 on the next run.
    ps->inventory[436] = 1;
    officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{463});
    EXPECT_EQ(ps->device_state[1], 1u);
    // 200 runs are more than the device needs to reach state 2, so the single 473 also shows that
    // the finished device is not announced again.
    for (int run = 0; run < 200; ++run) officer_reports(*ps);
    EXPECT_EQ(spoken(), rows{473});
    EXPECT_EQ(ps->device_state[1], 2u);
}

TEST_F(Announcements, TheMessageLogSplitsAtNulBytes) {
    test_support::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "save");
    base_dir_init();
    // Day 35, counted from 0 at 1 January, is 5 February, and 9 * 60 + 5 gives 09:05.
    ps->game_minute = 35 * 24 * 60 + 9 * 60 + 5;
    player_log_day_header();
    player_log_write("INFO_CE", "Reactor\nstable");
    const std::string log = dir.read("save/player.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 0);
    // The length of 55 is passed because the text holds NUL bytes; without it the string would end
    // after the date. The newline inside the message is dropped, which joins "Reactor" and
    // "stable".
    EXPECT_EQ(log, std::string("[02/05/3000]\0 \0    09:05 - INFO_CE\0    Reactorstable\0 \0", 55));
}
