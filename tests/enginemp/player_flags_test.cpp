// The player flags word applied to another machine's object, and the texts
// that name players: labels, the chat log's cells and the player table.
#include <gtest/gtest.h>

#include <cstring>

#include "enginemp/mp_player_flags.h"
#include "enginemp/mp_player_labels.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "world/class_db.h"
#include "world/player_ship.h"

namespace {

// Calls mp_announce_docking directly with a flags word, an object and a player's table entry, and
// checks what it changes: status, state bits and wreck timer on the object, controlled and vessel
// on the entry, and lines in the chat log. The remaining tests read the texts built from that same
// entry. The tests share client_table[1], mp_object_table[12] and the seam_object_label hook,
// which are globals, so SetUp fills them and TearDown puts the hook and the object table back.
constexpr uint8_t kWaiting = 0x20;
constexpr uint8_t kTrailShown = 0x80;

class PlayerFlags : public mp_test::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // The wreck test expects this value times 60000 in the timer.
        craft_class_.respawn_time = 3;
        person_class_.category = 5;
        ana_.session_id = 4;
        ana_.player_number = 1;
        std::strcpy(ana_.player_name, "Ana");
        std::strcpy(ana_.ship_name, "Skiff");
        std::strcpy(ana_.image_file, "ana.tga");
        for (dynamic* d : std::initializer_list<dynamic*>{&craft_, &station_, &person_}) {
            // kDynRemote marks the object as driven by another machine; without it
            // mp_announce_docking leaves the object alone.
            d->flags = kDynFull | kDynRemote;
            d->status = kStatusActive;
            d->class_record = &craft_class_;
            d->mp_id = 8449;
        }
        // Has to follow the loop, which gives all three objects the craft class and the same id.
        person_.class_record = &person_class_;
        station_.mp_id = 12;
        mp_object_table[12] = &station_;
        saved_label_ = seam_object_label;
        // Fixes the station name that ends both chat lines, so the test can compare whole texts.
        seam_object_label = [](const dynamic*) { return "Base"; };
    }
    void TearDown() override {
        seam_object_label = saved_label_;
        // station_ is a member of the fixture, so an entry left in the global table would point at
        // a destroyed object.
        mp_object_table[12] = nullptr;
        TableFixture::TearDown();
    }
    dynamic_class craft_class_, person_class_;
    dynamic craft_, station_, person_;
    client_slot& ana_ = client_table[1];
    decltype(seam_object_label) saved_label_ = nullptr;
};

TEST_F(PlayerFlags, ADockingAndALaunchAreAnnouncedOnlyWithADockedStation) {
    // The docked flag alone is not enough: docked_station must also lead to an object in the
    // table.
    mp_announce_docking(kPlayerFlagDocked, &craft_, &ana_);
    EXPECT_FALSE(craft_.state_bits & kWaiting) << "no docked station: nothing changes";
    EXPECT_TRUE(mp_test::chat_lines().empty());

    ana_.docked_station = 12;
    mp_announce_docking(kPlayerFlagDocked, &craft_, &ana_);
    EXPECT_TRUE(craft_.state_bits & kWaiting);
    mp_announce_docking(kPlayerFlagDocked, &craft_, &ana_);  // still docked: said once
    mp_announce_docking(0, &craft_, &ana_);
    EXPECT_FALSE(craft_.state_bits & kWaiting);
    // Three calls with a station gave two lines, because a line is written when the docked state
    // changes and not for each flags word.
    ASSERT_EQ(mp_test::chat_lines().size(), 2u);
    EXPECT_EQ(mp_test::chat_lines()[0].text, "Ana (Skiff) has logged on at Base");
    EXPECT_EQ(mp_test::chat_lines()[0].recipients, -1);
    EXPECT_EQ(mp_test::chat_lines()[1].text, "Ana (Skiff) has deployed from Base");
}

TEST_F(PlayerFlags, InHyperspaceOnlyTheVisibleStatesWait) {
    const uint16_t flags = kPlayerFlagHidden | kPlayerFlagTrail | kPlayerFlagOwnCraft | kPlayerFlagVessel;
    hyperspace_node* transit = reinterpret_cast<hyperspace_node*>(&station_);
    // A non-null pointer is all that puts the craft in hyperspace for this test.
    craft_.hyperspace = transit;
    mp_announce_docking(flags, &craft_, &ana_);
    EXPECT_EQ(craft_.status, kStatusActive);
    EXPECT_FALSE(craft_.state_bits & kTrailShown);
    // Who controls the craft is recorded at once, while hiding it and showing the trail are held
    // back.
    EXPECT_EQ(ana_.controlled, &craft_);
    EXPECT_EQ(ana_.vessel, &craft_);

    craft_.hyperspace = nullptr;
    // The same word again, now outside hyperspace, applies the two states that were held back.
    mp_announce_docking(flags, &craft_, &ana_);
    EXPECT_EQ(craft_.status, kStatusHidden);
    EXPECT_TRUE(craft_.state_bits & kTrailShown);
    // The word gives the whole state, not additions to it: a missing hidden flag shows the craft
    // again and a missing vessel flag clears the entry's vessel.
    mp_announce_docking(kPlayerFlagOwnCraft, &craft_, &ana_);
    EXPECT_EQ(craft_.status, kStatusActive) << "shown again";
    EXPECT_EQ(ana_.vessel, nullptr) << "no longer the vessel";
}

TEST_F(PlayerFlags, AWreckIsArmedOnceAndAnObjectDrivenHereIsLeftAlone) {
    mp_announce_docking(kPlayerFlagWrecked, &craft_, &ana_);
    EXPECT_EQ(craft_.status, kStatusGone);
    // respawn_time is 3 in the craft's class, so the timer gets 180000.
    EXPECT_EQ(craft_.wreck_timer(), 3 * 60000);
    EXPECT_TRUE(craft_.disabled);
    // Zeroed by hand while the status stays kStatusGone; a second arming would show as 180000
    // again.
    craft_.wreck_timer() = 0;
    mp_announce_docking(kPlayerFlagWrecked, &craft_, &ana_);
    EXPECT_EQ(craft_.wreck_timer(), 0) << "already a wreck: not re-armed";

    dynamic& local = station_;
    // Now an object driven here: the three flags in the next call must change neither its status
    // nor the player's entry.
    local.flags &= ~kDynRemote;
    mp_announce_docking(kPlayerFlagHidden | kPlayerFlagOwnCraft | kPlayerFlagWrecked, &local, &ana_);
    EXPECT_EQ(local.status, kStatusActive);
    EXPECT_EQ(ana_.controlled, nullptr);
    mp_announce_docking(kPlayerFlagOwnCraft, &craft_, nullptr);
    EXPECT_EQ(ana_.controlled, nullptr) << "no entry: nothing";
}

TEST_F(PlayerFlags, ChangedUpgradesAreAskedOfTheOwner) {
    const int32_t before = ana_.total_sent;
    mp_announce_docking(kPlayerFlagUpgraded, &craft_, &ana_);
    // total_sent going up by one shows that one message went out for the upgrade flag.
    EXPECT_EQ(ana_.total_sent, before + 1);
}

TEST_F(PlayerFlags, LabelsNameThePlayerAndWhatTheyHold) {
    dynamic other;
    EXPECT_EQ(mp_craft_owner_label(&craft_), nullptr);
    // With avatar and vessel on the same craft, the label is the player name with the ship name in
    // brackets.
    client_slot_set_avatar(ana_, &craft_);
    client_slot_set_vessel(ana_, &craft_);
    EXPECT_STREQ(mp_craft_owner_label(&craft_), "Ana (Skiff)");
    // Whatever its name suggests, this returns the image file. For an object nobody holds it gives
    // an empty text, where mp_craft_owner_label gives null.
    EXPECT_STREQ(mp_craft_player_name(&craft_), "ana.tga");
    EXPECT_STREQ(mp_craft_player_name(&other), "");

    // person_ has the class with category 5, which drops the ship name from the label. The vessel
    // still points at craft_, so that one now shows the ship name alone.
    client_slot_set_avatar(ana_, &person_);
    EXPECT_STREQ(mp_craft_owner_label(&person_), "Ana") << "on foot: the name alone";
    EXPECT_STREQ(mp_craft_owner_label(&craft_), "Skiff") << "the vessel left behind";

    // The station is neither a person nor the player's vessel, so the brackets hold the craft's
    // callsign, or "deployed" when there is none.
    client_slot_set_avatar(ana_, &station_);
    EXPECT_STREQ(mp_craft_owner_label(&station_), "Ana (deployed)");
    const auto saved = mp_seams.craft_callsign;
    mp_seams.craft_callsign = [](const dynamic*) { return "Red 2"; };
    EXPECT_STREQ(mp_craft_owner_label(&station_), "Ana (Red 2)");
    // mp_seams is global, so the callsign hook is put back before the test ends.
    mp_seams.craft_callsign = saved;
}

TEST_F(PlayerFlags, TheChatCellsAndTheTableLineOfServerAndPlayer) {
    client_table[0].session_id = 0;
    // Without an address the line shows an unknown socket and port 0.
    client_table[0].peer_address = mp_peer_address{};  // a reset leaves addresses alone
    char text[512];
    mp_player_name_text(0, text, sizeof text);
    EXPECT_STREQ(text, "SERVER");
    mp_player_name_text(1, text, sizeof text);
    EXPECT_STREQ(text, "Ana");
    mp_player_name_text(2, text, sizeof text);
    EXPECT_STREQ(text, "") << "not in use";
    mp_player_race_caste_text(0, text, sizeof text);
    EXPECT_STREQ(text, "") << "the server has no race";

    mp_player_table_line(0, text, sizeof text);
    EXPECT_STREQ(text, "0\t 0, 0\t\tSERVER\t\t\t\t\t\t\t[unkown socket : 0]\t00000 00000 00000 00000");
    // In memory on a little-endian machine these bytes are 7f 00 00 01, printed as 127.0.0.1.
    ana_.peer_address.ipv4 = 0x0100007f;
    ana_.peer_address.port = 0x3612;  // 4662 in network order
    ana_.experience = 77;
    ana_.received_meter = 3;
    // Shown as 00010 in the third meter column: 1280 / 128 = 10. The plain message meter of 3
    // appears undivided in the first.
    ana_.received_byte_meter = 1280;
    mp_player_table_line(1, text, sizeof text);
    // Parts of the line are searched for, which leaves the fields between them unchecked.
    EXPECT_NE(std::strstr(text, "1\t 4, 1\t"), nullptr) << text;
    EXPECT_NE(std::strstr(text, "\tAna\tSkiff\t"), nullptr) << text;
    EXPECT_NE(std::strstr(text, "\tEP 77\tUndefined\t[127.0.0.1 : 4662]\t00003 00000 00010 00000"), nullptr) << text;
}

}  // namespace
