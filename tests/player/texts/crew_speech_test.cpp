// Crew speech: which queue a line waits in, what it carries, how long it
// shows, questions, the recent texts and the crews' radio lines.
#include <gtest/gtest.h>

#include <string>

#include "player/seams.h"
#include "player/texts/crew_radio.h"
#include "player/texts/crew_speech.h"
#include "shell/game_clocks.h"
#include "shell/redraw.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/player/texts/crew_fixture.h"
#include "world/combat/combat_seams.h"
#include "world/tables/asset_classes.h"

namespace {

// A carrier class with four fighter bays; pilot 1 (crew_index 10) flies fighter 3.
class CrewSpeech : public CrewFixture {
protected:
    void SetUp() override {
        CrewFixture::SetUp();
        carrier_.fighter_classes.assign(4, nullptr);
        ps->asset_cache = &carrier_;
        // Only bay 3 has a pilot aboard, pilot 1; 255 stands for nobody.
        seam_fc_pilot_aboard = [](int bay) { return bay == 3 ? 1 : 255; };
        // A fixed 100 ms a frame makes the countdowns, and so the frame counts below, exact.
        frame_ms = 100;
    }
    void TearDown() override {
        player_seams_reset();
        combat_seams_reset();
        CrewFixture::TearDown();
    }
    static const crew_message& front(int q) { return message_queues[q].front(); }
    // Frames (each with the session loop's call, and a HUD's when asked)
    // until every queue is empty; -1 when that takes too long.
    static int frames_until_spoken(bool hud) {
        // The call with an empty rectangle stands for the session loop and is the one that steps
        // the queues. The limit of 1000 frames keeps a line that never leaves from hanging the
        // test.
        for (int frame = 1; frame <= 1000; ++frame) {
            crew_messages_draw(0, 0, 0, 0);
            if (hud) crew_messages_draw(0, 640, 0, 12);
            if (crew_messages_queued() == 0) return frame;
        }
        return -1;
    }
    AssetClass carrier_;
};

}  // namespace

TEST_F(CrewSpeech, EachSpeakerWaitsInItsOwnQueue) {
    const char* voices[2] = {"X.OGG", nullptr};
    // Crew index 10 is pilot 1, whom the seam puts in bay 3. Index 11 is aboard nothing and falls
    // back to queue 0.
    crew_message_post(10, "Bandits", voices, 500, 15, 0);
    ASSERT_EQ(message_queues[12].size(), 1u) << "the pilot of fighter 3 talks on queue 12";
    EXPECT_EQ(front(12).queue_flags, 4);
    EXPECT_EQ(front(12).voice1, "X.WAV");
    EXPECT_EQ(front(12).speaker_name, "Nightwing");

    crew_message_post(11, "Nobody's wingman", nullptr, 500, 15, 0);
    EXPECT_EQ(message_queues[0].size(), 1u) << "a pilot aboard no fighter talks on the general queue";

    crew_message_post(2, "Flight deck clear", nullptr, 1000, 15, 0);
    crew_message_post(2, "Second line", nullptr, 1000, 15, 0);
    crew_message_post(5, "Weapons hot", nullptr, 1000, 15, 0);
    ASSERT_EQ(message_queues[2].size(), 2u) << "an officer's second line waits for the first";
    EXPECT_EQ(front(2).queue_flags, 2);
    EXPECT_EQ(message_queues[5].size(), 1u) << "another officer speaks at the same time";
    EXPECT_EQ(front(2).countdown, 1125) << "delay 1000 + 125 at factor 0";
}

TEST_F(CrewSpeech, VoiceNamesAndTextsAreCleanedUp) {
    struct voice_case {
        const char* given;
        const char* queued;  // "" ignored
    };
    // The cases below hold bare pointers, so these strings need names that live through the whole
    // loop.
    const std::string long_name(40, 'V');
    const std::string longest(39, 'V');
    const std::string longest_wav = longest + ".WAV";
    // The name is cut at its first dot and given .WAV, so "A.B.C" becomes "A.WAV". A name of 39
    // characters is still accepted, while one of 40 is ignored and the line is queued without a
    // voice.
    for (const voice_case& c : {voice_case{"KVV12A.OGG", "KVV12A.WAV"}, {"NOEXT", "NOEXT.WAV"}, {"A.B.C", "A.WAV"},
                                {long_name.c_str(), ""}, {longest.c_str(), longest_wav.c_str()}}) {
        const char* voices[2] = {c.given, c.given};
        crew_message_post(40, "line", voices, 0, 15, 0);
        EXPECT_EQ(message_queues[0].back().voice1, c.queued) << c.given;
        EXPECT_EQ(message_queues[0].back().voice2, c.queued) << c.given;
    }
    // Control characters are removed and not replaced by a space, which is why "breach" and "on"
    // run together.
    crew_message_post(40, "Hull breach\r\non deck 3\t!", nullptr, 500, 15, 0);
    EXPECT_EQ(message_queues[0].back().text, "Hull breachon deck 3!");
}

TEST_F(CrewSpeech, OfficersSpeakOnlyOnStationToTheirCommander) {
    // Each step breaks one condition for an officer's line: on duty, alive, not reserved, the
    // player aboard the carrier, and the player being its commander.
    ps->crew_member(4)->duty = kDutyOffDuty;
    crew_message_post(4, "off duty", nullptr, 1000, 15, 0);
    ps->crew_member(6)->kill();
    crew_message_post(6, "dead", nullptr, 1000, 15, 0);
    static_cast<OFFICER_CLASS*>(ps->crew_member(7))->officer_reserved = 1;
    crew_message_post(7, "gagged: logged instead", nullptr, 1000, 15, 0);
    EXPECT_EQ(crew_messages_queued(), 0);
    player_craft = &player_ships[3];
    crew_message_post(1, "away from the carrier: logged", nullptr, 1000, 15, 0);
    player_craft = &player_ships[kSlotCarrier];
    ps->career = 1;
    crew_message_post(1, "not the commander", nullptr, 1000, 15, 0);
    EXPECT_EQ(crew_messages_queued(), 0);
    // Speaker 0 is not an officer, so the line is queued even though the career is still 1.
    crew_message_post(0, "the commander's own line", nullptr, 1000, 15, 0);
    EXPECT_EQ(crew_messages_queued(), 1);
}

TEST_F(CrewSpeech, ALineLastsAsLongWithOrWithoutAHud) {
    // Four steps coming up, 1125 ms showing at 100 ms a frame, then leaving.
    crew_message_post(2, "Launch complete", nullptr, 1000, 15, 0);
    const int without_hud = frames_until_spoken(false);
    crew_message_post(2, "Launch complete", nullptr, 1000, 15, 0);
    const int with_hud = frames_until_spoken(true);
    // The showing takes 12 frames because 1125 ms at 100 ms each still has 25 left after 11. With
    // 4 frames to come up and 1 + 6 to leave, that makes 23.
    EXPECT_EQ(without_hud, 4 + 12 + 1 + 6);
    EXPECT_EQ(with_hud, without_hud) << "a HUD that shows the strip does not step the queues again";
    EXPECT_STREQ(recent_message(1), "Launch complete");
}

TEST_F(CrewSpeech, GeneralTrafficWaitsForTheNextFlight) {
    crew_message_post(40, "general", nullptr, 500, 15, 0);
    crew_message_post(1, "officer", nullptr, 500, 15, 0);
    // Away from the flight screen the officer's line runs its full course in 100 frames, while the
    // general line comes up to phase 4 and is held there.
    screen_id = 11;
    for (int i = 0; i < 100; ++i) crew_messages_draw(0, 0, 0, 0);
    EXPECT_EQ(message_queues[1].size(), 0u);
    EXPECT_EQ(message_queues[0].size(), 1u);
    EXPECT_EQ(front(0).phase, 4);
}

TEST_F(CrewSpeech, AQuestionComesRightBehindTheCurrentLineAndWaitsForItsAnswer) {
    for (int speaker : {40, 41, 41, 42, 43}) crew_message_post(speaker, "chatter", nullptr, 500, 15, 0);
    // The head is speaker 40 and the next two lines are 41's own, so the question lands at index
    // 3, ahead of 42 and 43.
    crew_message_post(41, "Launch the fighters?", nullptr, 0, 15, 7);
    auto it = message_queues[0].begin();
    std::advance(it, 3);
    EXPECT_EQ(it->question, 7) << "behind the head and the same speaker's run";
    message_queues[0].clear();

    crew_message_post(40, "Abandon ship?", nullptr, 0, 15, 9);
    // Ten frames are more than the four needed to come up. The question has a delay of 0 and still
    // stays, because only an answer releases it.
    for (int i = 0; i < 10; ++i) crew_messages_draw(0, 0, 0, 0);
    EXPECT_EQ(pending_question, 9);
    ASSERT_EQ(message_queues[0].size(), 1u) << "the question waits for the player";
    // A negative countdown together with a cleared pending_question is what an answer leaves
    // behind. Only the leaving is then left, 1 + 6 = 7 frames.
    message_queues[0].front().countdown = -1;  // answered
    pending_question = 0;
    EXPECT_EQ(frames_until_spoken(false), 7);
}

TEST_F(CrewSpeech, AQuestionBlinksOnTheFastBlinkInTheHudsStrip) {
    crew_message_post_voice(0, "Leave the game? (Y/N)", nullptr, 0, 271, 1);
    // The session loop's frames put it up and leave it waiting for its answer.
    for (int frame = 0; frame < 10 && !pending_question; ++frame) crew_messages_draw(0, 0, 0, 0);
    ASSERT_EQ(pending_question, 1);
    // The recorder is local to this test, so the real device is kept and put back before the
    // recorder goes out of scope.
    Gfx* device = g_gfx;
    RecordingGfx gfx;
    g_gfx = &gfx;
    // The slow blink is off, or on, for most of a second at a time; a
    // question drawn by it went unseen for many frames together.
    const auto shown = [&](int fast, int slow) {
        hud_blink = fast;
        blink_on = slow;
        // Earlier texts are cleared so that the result speaks for this one frame and this pair of
        // blink states alone.
        gfx.texts.clear();
        crew_messages_draw(0, 639, 0, 12);
        for (const RecordedText& t : gfx.texts)
            if (t.text == "Leave the game? (Y/N)") return true;
        return false;
    };
    // The two blinks are set against each other, so the text can only be following the fast one.
    EXPECT_TRUE(shown(1, 0));
    EXPECT_FALSE(shown(0, 1));
    g_gfx = device;
    hud_blink = blink_on = 0;
}

TEST_F(CrewSpeech, RecentMessagesKeepTheLastFifteen) {
    for (int i = 1; i <= 16; ++i) recent_messages_add("line " + std::to_string(i));
    EXPECT_STREQ(recent_message(0), "line 2");
    EXPECT_STREQ(recent_message(14), "line 16");
    EXPECT_EQ(recent_message(15), nullptr);
}

TEST_F(CrewSpeech, ADedicatedServerQueuesNothing) {
    local_player = false;
    // Lines must be refused when they are posted. A queue that nothing steps would grow with each
    // one.
    for (int i = 0; i < 1000; ++i) crew_message_post(0, "Server is Now FULL", nullptr, 250, 4, 4);
    EXPECT_EQ(crew_messages_queued(), 0) << "no pass would ever advance them";
    console_device = true;
    crew_message_post(0, "to the console", nullptr, 250, 4, 4);
    EXPECT_EQ(crew_messages_queued(), 0);
    console_device = false;
}

TEST_F(CrewSpeech, CrewsRadioTheirVariants) {
    player_ships[4].flight_state = 1;
    // The request is a message number and a count of variants: message 5 with 2 variants gives
    // "05" followed by A or B, and the voice must carry the same letter as the text.
    EXPECT_EQ(pilot_radio_message(4, "5,2"), 1);
    ASSERT_EQ(message_queues[12].size(), 1u);
    const std::string text = front(12).text, voice = front(12).voice1;
    EXPECT_TRUE(text == "PILOT_MSG05A" || text == "PILOT_MSG05B") << text;
    EXPECT_EQ(voice, "KVV05" + text.substr(11) + "NW.WAV");
    // Craft 17 is a shuttle, so the pilots' call returns 0. The grounded fighter and message 0
    // both return 1 yet queue nothing, which leaves the queue at one line.
    EXPECT_EQ(pilot_radio_message(17, "5,2"), 0);
    EXPECT_EQ(pilot_radio_message(5, "5,2"), 1) << "a fighter not flying says nothing";
    EXPECT_EQ(pilot_radio_message(4, "0,2"), 1);
    EXPECT_EQ(message_queues[12].size(), 1u);
    player_ships[4].flight_state = 0;

    player_ships[17].flight_state = 1;
    // The speaker is found by where the marines are: member 79 is in shuttle 0's compartment, so
    // craft 17 has a team to speak for it.
    ps->crew_member(79)->compartment_id = 75;  // inside shuttle 0
    // The variant is picked anew on each call, so 20 calls give the three letters a fair chance to
    // appear. Marine numbers have three digits, "012", where the pilots' have two.
    for (int i = 0; i < 20; ++i) marine_radio_message(17, "12,3");
    player_ships[17].flight_state = 0;
    ASSERT_EQ(message_queues[0].size(), 20u);
    for (const crew_message& line : message_queues[0]) {
        EXPECT_TRUE(line.text == "MARINE_MSG012A" || line.text == "MARINE_MSG012B" || line.text == "MARINE_MSG012C")
            << line.text;
        EXPECT_EQ(line.voice1, "KVV012" + line.text.substr(13) + "MM.WAV");
        EXPECT_EQ(line.speaker, 79);
    }
    // No marine was placed in the second shuttle, and -1 says that it has no speaker.
    EXPECT_EQ(craft_team_speaker(18), -1);
}
