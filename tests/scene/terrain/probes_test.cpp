// The carrier's probes: the detection bonus of the working probes in a
// region, the relay from the probe's own region only, and the slots rebuilt
// from the inventory, which keep launched probes and drop destroyed ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scene/terrain/bridge/probes.h"
#include "player/player_state.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// The message hook set in SetUp captures nothing, so the list it fills has to live outside the
// fixture.
std::vector<std::string> posted;

class ProbesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is raw zeroed memory on which no constructor has run. It must therefore be
        // released with the matching operator delete and not with a delete expression.
        record = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(record), 0, sizeof *record);
        g_player_state = record;
        carrier().flight_state = 1;
        player_craft = &carrier();
        // The carrier is a global that outlives each test, so its slots are emptied before and
        // after; a slot left filled would point at a dynamic that is gone.
        for (probe_slot& s : carrier().probes) s = probe_slot{};
        posted.clear();
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { posted.push_back(text); };
        near.region = &here;
        far.region = &there;
    }
    void TearDown() override {
        seams_reset();
        for (probe_slot& s : carrier().probes) s = probe_slot{};
        carrier().flight_state = 0;
        player_craft = nullptr;
        g_player_state = nullptr;
        ::operator delete(record);
    }
    static player_ship& carrier() { return player_ships[kSlotCarrier]; }
    // Puts a slot into the launched state, 2, with its object in place. The region a probe serves
    // is read from that object, not from the slot.
    void launched(int slot, dynamic* probe, int16_t item) {
        probe_slot& s = carrier().probes[slot];
        s.object = probe;
        s.item_type = item;
        s.state = 2;
    }

    player_state* record = nullptr;
    region here, there;
    dynamic near, far;
};

TEST_F(ProbesTest, TwoWorkingProbesInARegionGiveTheSumOfTheirBonuses) {
    // Item 196 gives 100, 198 gives 50 and 197 gives 75, so this region has 100 + 50 and the other
    // 75.
    launched(0, &near, 196);
    launched(1, &near, 198);
    launched(2, &far, 197);
    EXPECT_EQ(probe_detection_bonus(&here), 150);
    EXPECT_EQ(probe_detection_bonus(&there), 75);
    // A detached probe works no more, once the region's list has changed.
    carrier().probes[1].detached = 1;
    // The bonus is counted afresh when list_changes has moved; without this step the call could
    // still answer 150.
    ++here.list_changes;
    EXPECT_EQ(probe_detection_bonus(&here), 100);
    carrier().flight_state = 0;
    ++here.list_changes;
    EXPECT_EQ(probe_detection_bonus(&here), 0) << "only while the carrier flies";
}

TEST_F(ProbesTest, ARelayComesOnlyFromAProbeInThatRegion) {
    launched(0, &far, 196);
    std::strcpy(probe_relay_text, "Raiders sighted");
    // The sole probe is in the other region, so nothing is posted. The text stays in its buffer,
    // and the second call below posts it without its being set again.
    probe_relay_message(0, &here);
    EXPECT_TRUE(posted.empty());
    launched(1, &near, 197);
    launched(2, &near, 198);
    probe_relay_message(0, &here);
    EXPECT_EQ(posted, std::vector<std::string>{"Raiders sighted"}) << "one post a call";
}

TEST_F(ProbesTest, AResetKeepsLaunchedSlotsAndRefillsTheOthersFromTheInventory) {
    // Every slot starts without an item, so that just the two filled in below count as stocked.
    for (int i = 0; i < kProbeSlots; ++i) {
        record->probe_slots[i] = kProbeNoItem;
        record->probe_state[i] = 9;
    }
    record->probe_slots[0] = 197;
    record->probe_state[0] = 10;
    // The record and the carrier must agree for a slot to be kept: slot 0 has its item and state
    // 10 in the record and a live object on the carrier.
    launched(0, &near, 197);
    carrier().probes[0].launch_clock = 1234;
    record->probe_slots[3] = 198;
    record->probe_state[3] = 6;
    // Reads the inventory in the player's record and writes the carrier's slots. Slot 3 has an
    // item but no object, so it is filled anew with state 1 and its own index.
    probe_slots_reset();
    const probe_slot& kept = carrier().probes[0];
    EXPECT_EQ(kept.object, &near);
    EXPECT_EQ(kept.state, 2);
    EXPECT_EQ(kept.launch_clock, 1234u);
    const probe_slot& stocked = carrier().probes[3];
    EXPECT_EQ(stocked.object, nullptr);
    EXPECT_EQ(stocked.item_type, 198);
    EXPECT_EQ(stocked.state, 1);
    EXPECT_EQ(stocked.slot_index, 3);
    EXPECT_EQ(carrier().probes[5].state, 0) << "no item: empty";
    EXPECT_EQ(carrier().probes[5].item_type, kProbeNoItem);
}

TEST_F(ProbesTest, ALaunchedSlotWhoseItemIsGoneKeepsNoDestroyedProbe) {
    for (int i = 0; i < kProbeSlots; ++i) record->probe_slots[i] = kProbeNoItem;
    record->probe_state[2] = 10;
    // The reset drops the slot's pointer but does not free the probe, which still belongs to this
    // test and is deleted at its end.
    auto* probe = new dynamic;
    probe->region = &here;
    launched(2, probe, 196);
    probe_slots_reset();
    EXPECT_EQ(carrier().probes[2].object, nullptr);
    EXPECT_EQ(probe_detection_bonus(&here), 0);
    delete probe;
}

TEST_F(ProbesTest, AProbeLeavingPlayIsForgottenByItsSlot) {
    launched(4, &near, 196);
    // The slot is found by the object's address. Once the pointer is cleared, probe_works answers
    // false for it.
    probe_forget(&near);
    EXPECT_EQ(carrier().probes[4].object, nullptr);
    EXPECT_FALSE(probe_works(carrier().probes[4]));
}

}  // namespace
