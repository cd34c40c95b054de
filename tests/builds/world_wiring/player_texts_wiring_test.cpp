// The player's texts and voices as the programs install them: the world's
// labels and crew lines, a fighter pilot's radio heard on the sound
// manager, the world step speaking the officers' reports, the chat log of
// the multiplayer core and the name tables the restart reloads.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "audio/game_sound.h"
#include "audio/seams.h"
#include "audio/snd_device.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/seams.h"
#include "mission/actions/script_actions.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "platform/audio_device.h"
#include "player/seams.h"
#include "player/texts/announcements.h"
#include "player/texts/chat_log.h"
#include "player/texts/crew_speech.h"
#include "player/texts/info_texts.h"
#include "player/texts/texts_seams.h"
#include "shell/files/vfs.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "tests/player/texts/crew_fixture.h"
#include "tests/support/writers/audio_files.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/language_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/seams.h"
#include "world/tables/asset_classes.h"

namespace {

// Gives each test a language table and one voice file in a scratch directory, with the programs'
// wiring installed over them. The files are written first, then the file system, the message tree
// and the wiring come up in that order, and the crew fixture's own set-up runs last.
class PlayerTextsWiring : public CrewFixture {
protected:
    void SetUp() override {
        // The radio test follows these entries: PILOT_KILL with "5,1" leads to the text of
        // PILOT_MSG05A and to the voice KVV05ANW.WAV, so the three have to be changed together.
        test_support::LanguageWriter()
            .entry("PILOT_KILL", "5,1")
            .entry("PILOT_MSG05A", "Splash one!")
            .entry("INFO_R_TER", "Terran")
            .entry("INFO_MARINE", "Marine")
            .entry("SCRIPT_AWARD", "Awarded the %s")
            .write(dir_.path() / "LANGUAGE.LNG");
        dir_.write("KVV05ANW.WAV", test_support::wav_tone(0.5));
        fs_init();
        msgtree_load("LANGUAGE.LNG");
        wiring_.emplace();
        CrewFixture::SetUp();
    }
    void TearDown() override {
        CrewFixture::TearDown();
        // Both calls go through shell_seams, so they run before the wiring is dropped. The radio
        // test allocates the sound device and leaves its release to them.
        if (shell_seams.sound_shutdown) shell_seams.sound_shutdown();
        if (shell_seams.sound_device_delete) shell_seams.sound_device_delete();
        msgtree_reset();
        fs_shutdown();
        wiring_.reset();
    }
    test_support::ScratchDir dir_;
    std::optional<test_support::installed_wiring> wiring_;
};

}  // namespace

TEST_F(PlayerTextsWiring, AFighterPilotsRadioIsHeardAtItsQueuesVolume) {
    sound_device = new sndDevice(platform::AudioDevice::open_loopback(8000));
    shell_seams.sound_init();
    ASSERT_NE(sound_manager, nullptr);
    AssetClass carrier;
    // Four entries make 3 the highest valid index, the bay that the fake below gives a pilot; none
    // has a class behind it.
    carrier.fighter_classes.assign(4, nullptr);
    ps->asset_cache = &carrier;
    seam_fc_pilot_aboard = [](int bay) { return bay == 3 ? 1 : 255; };
    player_ships[4].flight_state = 1;
    EXPECT_TRUE(seam_pilot_radio_message(4, "PILOT_KILL"));
    // Put back before the ASSERT, which on failure leaves the test at once and would keep the
    // shared ship entry in flight.
    player_ships[4].flight_state = 0;
    ASSERT_EQ(message_queues[12].size(), 1u);
    EXPECT_EQ(message_queues[12].front().text, "Splash one!");

    shell_seams.crew_messages_draw();
    const sound_slot* voice = nullptr;
    // A slot may hold no sound, so the pointer is tested before the name is read. The search comes
    // after the draw, because that is the call which brings the line up and starts its voice.
    for (const sound_slot& slot : sound_manager->slots)
        if (slot.sound && std::string(slot.sound->name) == "KVV05ANW.WAV") voice = &slot;
    ASSERT_NE(voice, nullptr) << "the voice starts as the line comes up";
    EXPECT_FLOAT_EQ(voice->volume, 0.925f);
    EXPECT_TRUE(seam_question_pending() == false);
}

TEST_F(PlayerTextsWiring, TheWorldStepSpeaksTheOfficersReports) {
    soundfx_rows();
    announce_once(kMedicalOfficer, 322);
    player_ship& flown = player_ships[kSlotCarrier];
    flown.flight_state = 1;
    flown.fuel = 10000;
    shell_seams.local_step_end(100);
    flown.flight_state = 0;
    // After the step nothing waits in the comms list, and the report stands in the officer's queue
    // exactly once.
    EXPECT_EQ(comms_count(), 0);
    ASSERT_EQ(message_queues[kMedicalOfficer].size(), 1u);
    EXPECT_EQ(message_queues[kMedicalOfficer].front().text, "ROW 322");
    EXPECT_EQ(message_queues[kMedicalOfficer].front().voice1, "V322.WAV");

    seam_crew_messages_clear();
    EXPECT_EQ(crew_messages_queued(), 0);
}

// A mission's medal is announced with the award's own name.
TEST_F(PlayerTextsWiring, AMedalsMessageNamesTheAward) {
    const uint8_t medal[] = {111, 1, 1};  // one STAR OF MERIT
    script_action(nullptr, medal, nullptr);
    EXPECT_EQ(ps->awards[1], 1);
    // All queues are gathered, so the test does not depend on which officer speaks, and a second
    // message in any queue would fail the comparison.
    std::vector<std::string> texts;
    for (const auto& q : message_queues)
        for (const crew_message& m : q) texts.push_back(m.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Awarded the STAR OF MERIT"});
}

TEST_F(PlayerTextsWiring, LabelsChatAndNameTablesReachTheOtherSubsystems) {
    dynamic marine;
    marine.flags = kDynFull;
    marine.crew_index = 80;
    marine.scan_progress = kScanFullyKnown;
    EXPECT_STREQ(seam_object_label(&marine), "Marine #4");
    EXPECT_STREQ(seam_object_label_plain(&marine), "Marine #4");

    shell_seams.alliance_init();
    EXPECT_STREQ(race_name(1), "Terran");
    EXPECT_STREQ(mp_seams.caste_code_text(3), "SCI");
    EXPECT_STREQ(mp_seams.rank_short_title(0, 1), "FLT. CMDR");

    client_table[0].session_id = 0;  // the server's entry in use
    mp_chat_log_add(1000, 0, "Welcome aboard");
    EXPECT_EQ(chat_log_count(), 1);
    EXPECT_STREQ(chat_log_scroll_to(0, 2), "SERVER") << "the sender's name from the player table";
    // The client table is global, so the entry goes back to its default state. The chat log keeps
    // its line until messages_init empties it.
    client_table[0] = client_slot();
    shell_seams.messages_init();
    EXPECT_EQ(chat_log_count(), 0);

    seam_crew_message_post(2, "Deck clear", "KVV01.OGG", 1000, 15, 0);
    // The voice was posted as an .OGG name and is kept in the queue with the extension .WAV.
    ASSERT_EQ(message_queues[2].size(), 1u);
    EXPECT_EQ(message_queues[2].front().voice1, "KVV01.WAV");
}
