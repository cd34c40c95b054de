// The sound manager: slots, distances by loudness, the voice queue, follow-up
// files, loops, 3D placement relative to the camera and the effects switch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/audio/sound_fixture.h"

using namespace sound_test;

namespace {

// Stand-ins for world objects: the manager only keeps and hands back their addresses.
int object_a, object_b;
// kShip and kCraft are the same address under two types. They serve as identities to compare;
// nothing behind them may be read.
dynamic* const kShip = reinterpret_cast<dynamic*>(&object_a);
dynamic* const kOther = reinterpret_cast<dynamic*>(&object_b);
player_ship* const kCraft = reinterpret_cast<player_ship*>(&object_a);

// The seams are lambdas without captures, so what they answer has to live here. Tests change these
// values between calls to move the ship, the view or the craft.
kvVector ship_position(10.0f, 0.0f, 20.0f);
float ship_half_height = 4.0f;
int view = 0;
bool external = false;
sound_craft_info craft;

class SoundManager : public SoundFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, so the seams set below stay in place.
        SoundFixture::SetUp();
        view = 0;
        external = false;
        craft = sound_craft_info{};
        craft.object = kShip;
        audio_seams.has_model = [](dynamic* d) { return d == kShip || d == kOther; };
        audio_seams.camera_space_position = [](dynamic*) { return ship_position; };
        audio_seams.engine_velocity = [](dynamic*) { return kvVector(1.0f, 2.0f, 3.0f); };
        audio_seams.model_half_height = [](dynamic*) { return ship_half_height; };
        audio_seams.view_slot = [] { return view; };
        audio_seams.external_camera = [] { return external; };
        // Hands out a copy of the shared description; a test edits craft and the next
        // sound_craft_loops() sees the change.
        audio_seams.craft_info = [](player_ship*, sound_craft_info* info) {
            *info = craft;
            return true;
        };
    }
};

}  // namespace

TEST_F(SoundManager, LoudnessSetsHowFarASoundCarries) {
    // The maximum is ten times as far for every 10 of loudness above 60: 80 gives 10 * 10 = 100
    // and 100 gives 10000. A loudness of 0 stands apart, with 1000 and 10000.
    struct Case {
        float loudness;
        float min_distance;
        float max_distance;
    } cases[] = {{60, 1, 1}, {70, 1, 10}, {80, 1, 100}, {100, 1, 10000}, {0, 1000, 10000}};
    for (const Case& c : cases) wav("l" + std::to_string(int(c.loudness)) + ".wav", 1.0);
    start();
    sound_init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loudness);
        // One file for each loudness, because the distances are read from the buffer and the same
        // name would give the same buffer.
        std::string file = "l" + std::to_string(int(c.loudness)) + ".wav";
        sound_play(file.c_str(), nullptr, kShip, 0.0f, 1.0f, c.loudness);
        // sound_play() has loaded the file already, so this finds that buffer.
        sndBuffer* buffer = sound_manager->FindOrLoad(file.c_str(), true);
        ASSERT_TRUE(buffer);
        EXPECT_TRUE(sound_device->device().is_3d(buffer->sound));
        // The tolerance grows with the value, since the distances run from 1 to 10000.
        EXPECT_NEAR(c.min_distance, buffer->GetMinDistance(), c.min_distance * 1e-4);
        EXPECT_NEAR(c.max_distance, buffer->GetMaxDistance(), c.max_distance * 1e-4);
    }
}

TEST_F(SoundManager, ABufferKeepsTheModeOfItsFirstLoad) {
    wav("click.wav", 1.0);
    start();
    sound_init();
    // Set after sound_init() and still in force below, so the volume is read when a sound starts.
    settings["SoundFXVolume"] = 8;
    // Without a source object the file is loaded as a 2D sound.
    sound_play("click.wav", nullptr, nullptr, 0.0f, 1.0f, 70.0f);
    ASSERT_EQ("click.wav", slot_sound(7));
    EXPECT_FALSE(sound_device->device().is_3d(slot(7).sound->sound));
    EXPECT_FLOAT_EQ(0.8f, slot(7).sound->GetChannelVolume());  // "SoundFXVolume" 8 at level 1.0
    sound_play("CLICK.WAV", nullptr, kShip, 0.0f, 0.5f, 70.0f);
    EXPECT_EQ(slot_buffer(7), slot_buffer(8));  // the name matches in any case
    // This time a source is given, but the buffer was loaded as 2D and is shared, so it stays 2D.
    // The volume belongs to the channel: 0.5 * 0.8 = 0.4 here, while slot 7 has 0.8.
    EXPECT_FALSE(sound_device->device().is_3d(slot(8).sound->sound));
    EXPECT_FLOAT_EQ(0.4f, slot(8).sound->GetChannelVolume());
}

TEST_F(SoundManager, EffectsTakeTheFirstFreeSlotOrNone) {
    // Effects use slots 7 to 99, which is 93 of them; the 94th file is the one too many.
    for (int i = 0; i <= 93; ++i) wav("e" + std::to_string(i) + ".wav", 1.0);
    start();
    sound_init();
    for (int i = 0; i < 93; ++i) sound_play(("e" + std::to_string(i) + ".wav").c_str(), nullptr, nullptr, 0, 1, 0);
    for (int i = 7; i < 100; ++i) ASSERT_EQ("e" + std::to_string(i - 7) + ".wav", slot_sound(i));

    sound_play("e93.wav", nullptr, nullptr, 0, 1, 0);  // every effect slot busy: nothing plays
    // A refused effect is not even loaded.
    for (sndBuffer* buffer : sound_manager->buffers) EXPECT_STRNE("e93.wav", buffer->name);

    // Frees a slot in the middle, to show that the search takes it and does not go on from the
    // last one used.
    slot(40).Stop();
    sound_play("e93.wav", nullptr, nullptr, 0, 1, 0);
    EXPECT_EQ("e93.wav", slot_sound(40));
    // The first seven slots are kept for fixed uses, even when the effects run out: voice 0,
    // chatter 1, comms 2, the craft's loops 3 and 4, wind 5, rain 6.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(nullptr, slot_buffer(i));
}

TEST_F(SoundManager, VoiceQueuePlaysInCallOrderOncePerCallSite) {
    wav("v_long.wav", 1.0);
    wav("v_late.wav", 1.0);
    wav("v_next.wav", 1.0);
    start();
    sound_init();
    // The queue knows an entry by the address of its name, not by its text. Arrays have distinct
    // addresses even with equal text, which literals need not have, and being static they outlive
    // the queue that points at them.
    static const char call_site_a[] = "v_long.wav";
    static const char call_site_b[] = "v_next.wav";
    static const char call_site_c[] = "v_next.wav";  // same text, another call site
    static const char call_site_d[] = "v_late.wav";
    voice_queue(call_site_a, 500);
    voice_queue(call_site_d, 5);
    voice_queue(call_site_b, 500);
    // A repeat from the same address must not add a second entry, or a message asked for on every
    // frame would fill the queue.
    voice_queue(call_site_b, 800);  // same call site: the entry stays, its expiry moves
    voice_queue(call_site_c, 500);
    int entries = 0;
    for (voice_entry* e = voice_queue_head; e; e = e->next) ++entries;
    EXPECT_EQ(4, entries);
    // The order is a, d, b, c, so the third entry is b, with its expiry moved from 500 to 800.
    EXPECT_EQ(800, voice_queue_head->next->next->expiry);

    // A free slot 0 takes the head of the queue, which leaves d in front.
    sound_listener_update();
    EXPECT_EQ("v_long.wav", slot_sound(0));
    EXPECT_EQ(call_site_d, voice_queue_head->name);
    // d expires at minute 5, so by 50 it must be dropped without being heard; b and c still have
    // time.
    minute = 50;  // "v_late.wav" lapses while slot 0 is busy
    sound_listener_update();
    EXPECT_EQ("v_long.wav", slot_sound(0));

    // Longer than the one-second file, so slot 0 comes free for the next voice.
    run_ms(1100);
    sound_listener_update();
    EXPECT_EQ("v_next.wav", slot_sound(0));
    EXPECT_EQ(call_site_c, voice_queue_head->name);
    // Voices play at a level of 0.955, scaled by the effects volume of 0.8.
    EXPECT_FLOAT_EQ(0.955f * 0.8f, slot(0).sound->GetChannelVolume());
    run_ms(1100);
    sound_listener_update();
    EXPECT_EQ(nullptr, voice_queue_head);  // the same text from two call sites plays twice
}

TEST_F(SoundManager, FollowUpStartsWhenTheSlotNextServes) {
    wav("first.wav", 1.0);
    wav("then.wav", 1.0);
    start();
    sound_init();
    sound_play("first.wav", "then.wav", nullptr, 0.0f, 1.0f, 0.0f);
    ASSERT_EQ("first.wav", slot_sound(7));
    // Stopping does not start the follow-up. The slot is idle until Service() runs, and that call
    // loads and plays the second file.
    slot(7).Stop();
    EXPECT_EQ(0, slot_state(7));
    EXPECT_TRUE(slot(7).Service());  // busy again: the follow-up started
    EXPECT_EQ("then.wav", slot_sound(7));
    // The name is used up as it starts, so the second file does not follow itself.
    EXPECT_EQ('\0', slot(7).follow_up[0]);
    EXPECT_TRUE(slot(7).sound->IsPlaying());
    run_ms(1100);
    // The second file has ended and nothing waits behind it, so the slot reports itself free.
    EXPECT_FALSE(slot(7).Service());
    EXPECT_EQ(0, slot_state(7));
}

TEST_F(SoundManager, WindStopsAtZeroAndComesBack) {
    wav("wind_heavy.wav", 0.5);
    wav("rain.wav", 0.5);
    start();
    sound_init();
    sound_wind(0.5f);
    sound_rain(0.25f);
    ASSERT_EQ("wind_heavy.wav", slot_sound(5));
    // Wind and rain are loops in slots of their own, 5 and 6, and each call sets the volume of its
    // own slot.
    EXPECT_EQ(1, slot(5).loop);
    EXPECT_FLOAT_EQ(0.25f * 0.8f, slot(6).sound->GetChannelVolume());
    run_ms(1200);  // loops outlast their file
    EXPECT_TRUE(slot(5).Service());
    // Zero volume stops the wind outright and leaves the rain running. A later call above zero has
    // to start the loop again, not just raise its volume.
    sound_wind(0.0f);
    EXPECT_FALSE(slot(5).Service());
    EXPECT_TRUE(slot(6).Service());
    sound_wind(0.3f);
    EXPECT_TRUE(slot(5).Service());
    EXPECT_FLOAT_EQ(0.3f * 0.8f, slot(5).sound->GetChannelVolume());
}

TEST_F(SoundManager, SoundsFollowTheirObjectInCameraSpace) {
    wav("hit.wav", 1.0);
    wav("comms.wav", 1.0);
    start();
    sound_init();
    // The player's own object is kOther, so kShip counts as something outside and gets a position.
    audio_seams.player_craft = [] { return kCraft; };
    audio_seams.craft_object = [](player_ship*) { return kOther; };
    sound_play("hit.wav", nullptr, kShip, 0.0f, 1.0f, 80.0f);
    // Comms have a source too, but are placed at the listener and not at the speaker's ship.
    sound_play_comms(kShip, "comms.wav");
    sound_listener_update();
    kvVector position = slot(7).sound->GetPosition();
    EXPECT_FLOAT_EQ(10.0f, position.x);
    EXPECT_FLOAT_EQ(20.0f, position.z);
    EXPECT_FLOAT_EQ(0.0f, slot(7).sound->GetVelocity().x);  // its velocity less the listener's, alike here
    EXPECT_FLOAT_EQ(0.0f, slot(2).sound->GetPosition().x);  // comms are heard at the listener

    // The position is read again on each update, so a playing sound follows its object.
    ship_position = kvVector(-5.0f, 1.0f, 2.0f);
    sound_listener_update();
    EXPECT_FLOAT_EQ(-5.0f, slot(7).sound->GetPosition().x);

    // The sound itself goes on: with its source gone it moves to the listener's position.
    sound_forget_source(kShip);
    sound_listener_update();
    EXPECT_EQ(nullptr, slot_source(7));
    EXPECT_FLOAT_EQ(0.0f, slot(7).sound->GetPosition().x);
    EXPECT_FLOAT_EQ(0.0f, slot(7).sound->GetPosition().z);
    // SetUp does not restore this value, so the test puts it back for those after it.
    ship_position = kvVector(10.0f, 0.0f, 20.0f);
}

TEST_F(SoundManager, CockpitLoopsComeFromTheHullSideInView) {
    wav("fc_engine1.wav", 1.0);
    wav("cc_engine_on.wav", 1.0);
    start();
    sound_init();
    audio_seams.player_craft = [] { return kCraft; };
    // The offset is the model's half height of 4, towards the side the view number selects: 1 and
    // 25 give -z, 2 gives -x, 27 gives +x and 5 none. On a carrier the offset is halved to 2.
    struct Case {
        int view;
        bool carrier;
        float x;
        float z;
    } cases[] = {{1, false, 0, -4}, {25, false, 0, -4}, {2, false, -4, 0}, {27, false, 4, 0},
                 {5, false, 0, 0},  {1, true, 0, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        view = c.view;
        // Static so that the lambda can read it, and assigned separately because an initializer
        // would run in the first pass alone.
        static bool carrier;
        carrier = c.carrier;
        audio_seams.craft_is_carrier = [](player_ship*) { return carrier; };
        craft.engine_running = true;
        craft.carrier = c.carrier;
        // The index tells one craft from another. It changes for the carrier, where the first of
        // the two calls stops the fighter's loop and the second starts the new one.
        craft.craft_index = c.carrier ? 0 : 1;
        sound_craft_loops(kCraft);
        sound_craft_loops(kCraft);  // a running loop of the other craft stops first
        sound_listener_update();
        ASSERT_TRUE(slot(3).Service());
        kvVector position = slot(3).sound->GetPosition();
        EXPECT_FLOAT_EQ(c.x, position.x);
        EXPECT_FLOAT_EQ(c.z, position.z);
    }
    external = true;  // outside, the craft is placed like any object
    sound_listener_update();
    EXPECT_FLOAT_EQ(10.0f, slot(3).sound->GetPosition().x);
}

TEST_F(SoundManager, CraftLoopChangesStopOnOneFrameAndStartOnALater) {
    for (const char* f : {"fc_engine1.wav", "fc_engine2.wav", "cc_engine_on1.wav", "cc_turret1.wav"}) wav(f, 1.0);
    start();
    sound_init();
    craft.craft_index = 3;
    craft.engine_running = true;
    craft.forward_thrust = true;
    sound_craft_loops(kCraft);
    // Slot 3 carries the engine and slot 4 the second loop, which is thrust or guns.
    EXPECT_EQ("fc_engine1.wav", slot_sound(3));
    EXPECT_EQ("cc_engine_on1.wav", slot_sound(4));
    EXPECT_EQ(kShip, slot_source(4));
    EXPECT_FLOAT_EQ(0.8f * 0.8f, slot(3).sound->GetChannelVolume());

    // Thrust is still on, so the guns win over it. The change takes two calls: one stops the old
    // loop, which the Service() check sees, and the next starts the new one.
    craft.has_gun_emitters = true;  // guns firing: the gun loop replaces thrust
    craft.first_beam_ms = 120;
    sound_craft_loops(kCraft);
    EXPECT_FALSE(slot(4).Service());
    sound_craft_loops(kCraft);
    EXPECT_EQ("cc_turret1.wav", slot_sound(4));
    EXPECT_TRUE(slot(4).Service());

    craft.surface = true;  // landed: the engine changes over two frames
    sound_craft_loops(kCraft);
    EXPECT_FALSE(slot(3).Service());
    // Set between the two calls: the first has stopped the old engine loop, and the file is chosen
    // when the second starts one.
    craft.category = 22;
    sound_craft_loops(kCraft);
    EXPECT_EQ("fc_engine2.wav", slot_sound(3));
    EXPECT_TRUE(slot(3).Service());

    // Sets the volumes to zero and also forgets which loops were chosen. Without that the next
    // calls would see no change and leave the loops silent.
    sound_mute_all();
    EXPECT_FLOAT_EQ(0.0f, slot(3).sound->GetChannelVolume());
    sound_craft_loops(kCraft);  // the forgotten choice brings the loops back at their volumes
    sound_craft_loops(kCraft);
    sound_craft_loops(kCraft);
    EXPECT_FLOAT_EQ(1.0f * 0.8f, slot(4).sound->GetChannelVolume());
    EXPECT_FLOAT_EQ(0.8f * 0.8f, slot(3).sound->GetChannelVolume());
}

TEST_F(SoundManager, EngineFilesByKindOfCraft) {
    // The info holds just the fields that matter to the choice; the others keep their defaults.
    // Two cases share category 17 and differ by class name, and two on foot differ by in_water
    // alone.
    struct Case {
        const char* what;
        sound_craft_info info;
        const char* file;
    } cases[] = {
        {"carrier", {.carrier = true, .engine_running = true}, "cc_engine_on.wav"},
        {"on foot", {.on_foot = true, .suit_air = true}, "player_o2_rebreather.wav"},
        {"on foot in water", {.on_foot = true, .suit_air = true, .in_water = true}, "player_o2_rebreather2.wav"},
        {"landing craft", {.ground_vehicle = true, .engine_running = true, .category = 17, .class_name = "naval_lcraft2"},
         "oc_engine_on3.wav"},
        {"other naval", {.ground_vehicle = true, .engine_running = true, .category = 17, .class_name = "NAVAL_X"},
         "cc_engine_on.wav"},
        {"tank", {.ground_vehicle = true, .engine_running = true, .category = 5}, "oc_engine_on1.wav"},
        {"shuttle landed", {.engine_running = true, .category = 23, .surface = true}, "cc_engine_on.wav"},
        {"fighter in space", {.engine_running = true, .category = 22}, "fc_engine1.wav"},
    };
    for (const Case& c : cases) wav(c.file, 1.0);
    start();
    sound_init();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        craft = c.info;
        craft.object = kShip;
        // A new index for every case, so no case is taken for the craft before it.
        craft.craft_index = ++index;
        sound_craft_loops(kCraft);
        EXPECT_EQ(c.file, slot_sound(3));
        // Leaves the slot free, so the next case starts its loop with a single call.
        slot(3).Stop();
    }
}

TEST_F(SoundManager, EffectsOffIsSilentWhileMusicPlays) {
    wav("boom.wav", 1.0);
    ASSERT_TRUE(test_support::write_ogg_tone(dir.path() / "audio" / "music" / "one.ogg", 1.0));
    // Set before sound_init(), which reads the switch into sound_effects_on.
    settings["SoundFX"] = 0;
    start();
    sound_init();
    // The manager exists even with effects off, since the music needs it.
    ASSERT_TRUE(sound_manager);
    EXPECT_EQ(0, sound_effects_on);
    sound_play("boom.wav", nullptr, nullptr, 0, 1, 0);
    sound_wind(1.0f);
    static const char voice[] = "boom.wav";
    // A voice queued while effects are off has to be dropped, or it would be heard late once they
    // are on again.
    voice_queue(voice, 500);
    sound_listener_update();
    for (int i = 0; i < SoundMgr::kSlots; ++i) EXPECT_EQ(nullptr, slot_buffer(i));
    EXPECT_EQ(nullptr, voice_queue_head);
    ASSERT_TRUE(music_stream);
    EXPECT_TRUE(music_stream->IsPlaying());

    // A manager kept across a restart of the layer keeps its playlist.
    SoundMgr* kept = sound_manager;
    sound_init();
    EXPECT_EQ(kept, sound_manager);
    EXPECT_EQ(nullptr, music_stream);

    // The switch takes effect at the next sound_init().
    settings["SoundFX"] = 1;
    sound_init();
    sound_play("boom.wav", nullptr, nullptr, 0, 1, 0);
    EXPECT_EQ("boom.wav", slot_sound(7));
    // Suspending stops what plays, and effects asked for meanwhile are dropped, not kept. After
    // sound_resume() a sound has to be asked for again.
    sound_suspend();
    EXPECT_FALSE(slot(7).Service());
    sound_play("boom.wav", nullptr, nullptr, 0, 1, 0);
    EXPECT_FALSE(slot(7).Service());
    sound_resume();
    sound_play("boom.wav", nullptr, nullptr, 0, 1, 0);
    EXPECT_TRUE(slot(7).Service());
}

// A slot stopped while effects are suspended may still start its follow-up
// later, so an object leaving play meanwhile must not stay its source.
TEST_F(SoundManager, ForgetsSourcesWhileSuspended) {
    wav("a.wav", 1.0);
    wav("b.wav", 1.0);
    start();
    sound_init();
    // The follow-up gives the stopped slot something left to play, with kShip as its source.
    sound_play("a.wav", "b.wav", kShip, 0.0f, 1.0f, 70.0f);
    sound_suspend();
    sound_forget_source(kShip);
    EXPECT_EQ(nullptr, slot_source(7));
    sound_resume();
}

TEST_F(SoundManager, DedicatedServerMakesNoManager) {
    start();
    local_player = false;
    sound_init();
    EXPECT_EQ(nullptr, sound_manager);
    // Without a manager these calls have to return quietly, as the game makes them on a server
    // too.
    sound_play("boom.wav", nullptr, nullptr, 0, 1, 0);
    sound_listener_update();
}

TEST_F(SoundManager, ChatterRunsInCarrierAndFighterOnly) {
    for (int i = 0; i < 10; ++i) wav("comms_chatter" + std::to_string(i) + ".wav", 0.3);
    start();
    sound_init();
    static bool fighter;
    fighter = true;
    audio_seams.player_craft = [] { return kCraft; };
    audio_seams.craft_is_fighter = [](player_ship*) { return fighter; };
    sound_listener_update();
    // The update starts the chatter by itself; no test code asks for a clip.
    ASSERT_TRUE(slot(1).Service());
    // Compares the 13 letters of the common part, as the clip number is not fixed.
    EXPECT_EQ(0, std::strncmp(slot(1).sound->name, "comms_chatter", 13));
    // The next clip is chosen as this one starts, which lets the chatter go on without a gap.
    EXPECT_NE('\0', slot(1).follow_up[0]);
    EXPECT_FLOAT_EQ(0.755f * 0.8f, slot(1).sound->GetChannelVolume());
    // Longer than the 0.3 s clip, so what plays next must be the follow-up.
    run_ms(400);
    sound_listener_update();  // the next clip follows
    EXPECT_TRUE(slot(1).sound->IsPlaying());

    // The clip is muted and loses its follow-up but is not stopped; it runs out by itself, and the
    // slot is free 400 ms later.
    fighter = false;  // off the flight deck the clip fades out alone
    sound_listener_update();
    EXPECT_EQ('\0', slot(1).follow_up[0]);
    EXPECT_FLOAT_EQ(0.0f, slot(1).sound->GetChannelVolume());
    run_ms(400);
    sound_listener_update();
    EXPECT_FALSE(slot(1).Service());

    fighter = true;
    // The setting is read on each update, so it keeps the chatter off even in a fighter.
    settings["CommsChatter"] = 0;
    sound_listener_update();
    EXPECT_FALSE(slot(1).Service());
}
