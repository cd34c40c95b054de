// The music playlist: the fixed first track, a random order without repeats,
// advancing at a track's end, next and previous, mute, and a bad music folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "tests/audio/sound_fixture.h"

using namespace sound_test;

namespace {

// Lets a test write tones into the scratch music folder, start the sound layer over that folder
// and read back which file is due or open. Tracks go in before start() mounts the tree. A test
// then calls music_start to draw an order, or sound_init followed by music_update to have the
// first track open. The helpers read the playlist's globals directly: music_order holds indexes
// into music_files, and music_stream is the open track.
class Music : public SoundFixture {
protected:
    // A failed ASSERT_TRUE returns from this helper only, and the test carries on. The default
    // length matters to the tests that render past a track's end.
    void track(const std::string& name, double seconds = 0.3) {
        ASSERT_TRUE(test_support::write_ogg_tone(dir.path() / "audio" / "music" / name, seconds));
    }
    std::string file_of(int position) {
        // Two lookups: the position picks an entry of music_order, and that entry indexes
        // music_files. Neither is range-checked, so the playlist must be longer than the position.
        return std::filesystem::path(music_files[size_t(music_order[size_t(position)])]).filename().string();
    }
    // Names the open stream even when it is silent or stopped, so tests check IsPlaying
    // separately. No stream gives an empty name.
    std::string playing() { return std::filesystem::path(music_stream ? music_stream->name : "").filename().string(); }
};

}  // namespace

TEST_F(Music, TrialByFireFirstThenTheRestInRandomOrder) {
    track("alpha.ogg");
    track("TRIAL BY FIRE.OGG");
    track("beta.ogg");
    track("gamma.OGG");
    dir.write("audio/music/notes.txt", "not music");
    start();
    std::set<std::string> seconds;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded before each music_start because every draw advances rand_state. Seeds 1, 2 and 3
        // give 41, 45 and 48 as their first draws.
        rand_state = seed;
        music_start();
        // Four, not five: notes.txt is left out. The count also holds on later passes, so
        // music_start rebuilds the list instead of adding to it.
        ASSERT_EQ(4u, music_order.size());
        EXPECT_EQ("TRIAL BY FIRE.OGG", file_of(0));
        std::set<int32_t> distinct(music_order.begin(), music_order.end());
        EXPECT_EQ(4u, distinct.size());
        seconds.insert(file_of(1));
    }
    EXPECT_GT(seconds.size(), 1u);  // the rest really is shuffled
}

TEST_F(Music, TheFirstTrackTestMindsLetterCase) {
    track("trial by fire.ogg");
    track("other.ogg");
    start();
    std::set<std::string> firsts;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        rand_state = seed;
        music_start();
        firsts.insert(file_of(0));
    }
    // Both files get to lead over twelve seeds, so the lower-case name is not pinned to the front.
    // A match that ignored case would leave one name in the set.
    EXPECT_EQ(2u, firsts.size());
}

TEST_F(Music, PlaysTracksInOrderAndSkipsBothWays) {
    track("TRIAL BY FIRE.OGG");
    track("two.ogg");
    track("three.ogg");
    start();
    // Ten is full volume, which makes the expected channel volume 1.0; left unset, the music
    // default of 2 would give 0.2.
    settings["MusicVolume"] = 10;
    sound_init();
    EXPECT_EQ(0, music_update());
    EXPECT_EQ("TRIAL BY FIRE.OGG", playing());
    EXPECT_TRUE(music_stream->IsPlaying());
    EXPECT_FLOAT_EQ(1.0f, music_stream->GetChannelVolume());

    // At 8000 Hz this renders 4800 frames, twice the 2400 of a 0.3 second track. Loopback time
    // moves only when frames are rendered, so no real waiting is involved.
    run_ms(600);  // the track ends; the next frame moves on
    music_update();
    EXPECT_EQ(file_of(1), playing());
    EXPECT_EQ(1, music_position);

    // The new track is open as soon as music_next returns, with no music_update in between.
    music_next();
    EXPECT_EQ(file_of(2), playing());
    music_next();  // wraps after the last
    EXPECT_EQ("TRIAL BY FIRE.OGG", playing());

    // Going back takes two steps: music_previous leaves the stream stopped, and the following
    // music_update opens the track. From position 0 it wraps to the last one, position 2.
    music_previous();
    music_update();
    EXPECT_EQ(file_of(2), playing());
    music_previous();
    music_update();
    EXPECT_EQ(file_of(1), playing());

    EXPECT_EQ(0, music_mute());
    EXPECT_FLOAT_EQ(0.0f, music_stream->GetChannelVolume());
    EXPECT_EQ(0, music_restore_volume());
    EXPECT_FLOAT_EQ(1.0f, music_stream->GetChannelVolume());
    // Stopping keeps the stream object, so music_play can start the same one again.
    music_stop();
    EXPECT_FALSE(music_stream->IsPlaying());
    music_play();
    EXPECT_TRUE(music_stream->IsPlaying());
}

TEST_F(Music, OneTrackPreviousReplaysIt) {
    track("only.ogg");
    start();
    sound_init();
    music_update();
    ASSERT_EQ("only.ogg", playing());
    music_previous();
    EXPECT_FALSE(music_stream->IsPlaying());
    music_update();
    EXPECT_EQ("only.ogg", playing());
    EXPECT_TRUE(music_stream->IsPlaying());
}

TEST_F(Music, MusicOffOpensNothing) {
    track("TRIAL BY FIRE.OGG");
    settings["Music"] = 0;
    start();
    sound_init();
    // Still 0 with music off, unlike the 1 that an empty playlist returns. Mute and restore report
    // 1 because there is no stream to act on.
    EXPECT_EQ(0, music_update());
    EXPECT_EQ(nullptr, music_stream);
    EXPECT_EQ(1, music_mute());
    EXPECT_EQ(1, music_restore_volume());
    music_play();
    EXPECT_EQ(nullptr, music_stream);
}

TEST_F(Music, ATrackThatCannotBeOpenedIsSkipped) {
    track("TRIAL BY FIRE.OGG");
    // With the other track pinned first, this file is second whatever the seed, so the test needs
    // no particular order.
    dir.write("audio/music/broken.ogg", "OggS but not really");
    start();
    sound_init();
    music_update();
    ASSERT_EQ("TRIAL BY FIRE.OGG", playing());
    run_ms(400);
    music_update();
    EXPECT_EQ("broken.ogg", playing());  // a silent stream that never plays
    EXPECT_FALSE(music_stream->IsPlaying());
    // A stream that is not playing counts as finished, so a bad file costs one update before the
    // list moves on, here wrapping to the first track.
    music_update();
    EXPECT_EQ("TRIAL BY FIRE.OGG", playing());
    EXPECT_TRUE(music_stream->IsPlaying());
}

TEST_F(Music, EmptyMissingOrUnreadableFolderGivesAnEmptyPlaylist) {
    start();
    sound_init();
    EXPECT_TRUE(music_files.empty());
    EXPECT_EQ(1, music_update());

    std::filesystem::create_directories(dir.path() / "audio" / "music");
    track("a.ogg");
    std::filesystem::permissions(dir.path() / "audio" / "music", std::filesystem::perms::none);
    // Lists the folder again now that its permissions are gone; the track was written while it was
    // still accessible.
    music_start();
    if (::getuid() != 0) {
        EXPECT_TRUE(music_files.empty());  // root reads it anyway
    }
    // Gives the owner access again so that the folder can be listed and emptied afterwards.
    std::filesystem::permissions(dir.path() / "audio" / "music", std::filesystem::perms::owner_all);
}
