// Damage to the player's craft and persons: the armour share, the system
// records of the player object, losses, and the ship computer's alarms.
#include <gtest/gtest.h>

#include "shell/run_mode.h"
#include "tests/world/combat/damage_fixture.h"

using namespace combat_test;

namespace {

// The player object's system records of one craft, and the calls made.
struct fake_records {
    // Sized for the carrier, which has 65 systems; the other craft use only the first 16, 12 or
    // 14.
    int systems[65];
    int bay_state = 0;
    int crew_health = 50;
    std::vector<std::pair<int, int>> damaged;  // system, amount
    std::vector<std::string> radio;
};
// Gives the captureless seam lambdas access to the running test's records.
fake_records* records = nullptr;

// The player object is replaced by one set of fake records, whatever craft or index is asked for,
// so a test prepares the systems, hits a ship and reads the calls back. Sound is started as well,
// because the alarms are checked through the voice queue.
class PlayerCraftDamage : public testing::Test {
protected:
    void SetUp() override {
        records = &fake;
        // The array has no initial values of its own, so all 65 entries are filled before anything
        // reads them.
        for (int& s : fake.systems) s = 100;
        seam_craft_system_integrity = [](craft_kind, int, int s) { return records->systems[s]; };
        seam_damage_craft_system = [](craft_kind, int, int s, int amount) {
            // The log keeps the clamped amount: a request for 150 is recorded as 100 and a
            // negative one as 0.
            amount = std::clamp(amount, 0, 100);
            records->systems[s] = std::max(records->systems[s] - amount, 0);
            records->damaged.push_back({s, amount});
        };
        seam_craft_average_integrity = [](craft_kind k, int) {
            const int n = k == craft_kind::carrier ? 65 : k == craft_kind::fighter ? 16 : k == craft_kind::shuttle ? 12 : 14;
            int sum = 0;
            for (int i = 0; i < n; ++i) sum += records->systems[i];
            // Integer division drops the fraction, which the tests' figures count on: 557 over 16
            // gives 34.
            return sum / n;
        };
        seam_craft_bay_state = [](craft_kind, int) { return records->bay_state; };
        seam_crew_health = [](int) { return records->crew_health; };
        seam_crew_set_health = [](int, int h) { records->crew_health = h; };
        seam_pilot_radio_message = [](int, const char* key) {
            records->radio.push_back(key);
            // Reports the message as sent.
            return true;
        };
        saved_local_ = local_player;
        local_player = true;
        sound_init();
    }
    void TearDown() override {
        sound_shutdown();
        local_player = saved_local_;
        combat_override = false;
        records = nullptr;
    }
    fake_records fake;
    combat_rig rig;
    bool saved_local_ = false;
};

TEST_F(PlayerCraftDamage, CarrierSplitsThirtyPercentOntoItsArmour) {
    player_ship& carrier = rig.ship(kSlotCarrier, kFrigate);
    carrier.hull = carrier.hull_max = 1000;
    carrier.take_hit(100, nullptr, "test", true, false);
    // 30 percent of 100 is 30 points off an armour of 1000. That leaves 97 percent, so system 63
    // drops from 100 to 97, the amount of 3 checked below; the other 70 go to one system.
    EXPECT_EQ(carrier.hull, 970);
    EXPECT_EQ(carrier.shields, 100) << "bypassed";
    ASSERT_EQ(fake.damaged.size(), 2u);
    EXPECT_EQ(fake.damaged[0], std::make_pair(63, 3)) << "the hull system follows the armour percentage";
    EXPECT_EQ(fake.damaged[1].second, 70);
    EXPECT_EQ(carrier.last_hit_system, fake.damaged[1].first);
    // The hit also starts the marker for the system it struck, which was the second one damaged.
    EXPECT_EQ(carrier.last_hit_ms, 500);
}

TEST_F(PlayerCraftDamage, CombatOverrideKeepsArmourAndSystems) {
    combat_override = true;
    player_ship& carrier = rig.ship(kSlotCarrier, kFrigate);
    carrier.shields = 50;
    carrier.take_hit(80, nullptr, "test", false, false);
    // The override does not protect the shields: they take 50 of the 80, and the other 30 vanish.
    EXPECT_EQ(carrier.shields, 0);
    EXPECT_EQ(carrier.hull, 500);
    // A call with an amount of 0 is accepted too, since it changes nothing.
    EXPECT_TRUE(fake.damaged.empty() || (fake.damaged.size() == 1 && fake.damaged[0].second == 0));
}

TEST_F(PlayerCraftDamage, FighterCallsCriticalSystemsOnceWhenFallingBelow35) {
    player_ship& fighter = rig.ship(3, kFighter);
    fighter.shields = 0;
    for (int i = 0; i < 16; ++i) fake.systems[i] = 35;
    fighter.integrity = fighter.lowest_integrity() = 35;
    fake.systems[15] = 100;  // keep the hull system out of the average's way
    fighter.hull = fighter.hull_max = 100000;
    // All sixteen systems at 35 add up to 560; 3 points off leave 557, whose average comes out as
    // 34, just under the limit.
    fake.systems[15] = 35;
    fighter.take_hit(4, nullptr, "test", false, false);  // 1 to armour, 3 to a system: average 34
    EXPECT_EQ(fighter.lowest_integrity(), 34);
    EXPECT_EQ(std::count(fake.radio.begin(), fake.radio.end(), std::string("PILOT_CRITICAL_SYSTEMS")), 1);
    // The average falls much further here, but the recorded low is already under 35, so the pilot
    // does not call again.
    for (int i = 0; i < 16; ++i) fake.systems[i] = 20;
    fighter.take_hit(4, nullptr, "test", false, false);
    EXPECT_EQ(std::count(fake.radio.begin(), fake.radio.end(), std::string("PILOT_CRITICAL_SYSTEMS")), 1);
}

TEST_F(PlayerCraftDamage, LossRulesByKind) {
    struct {
        int slot;
        int16_t cls;
        int hull_system;
        // -1 marks a craft without a critical system.
        int critical;
        int hull_value, critical_value, bay_state;
        bool lost;
        int flight_state_after;
    } cases[] = {
        {0, kFrigate, 63, -1, 0, 100, 0, true, 1},     // carrier: hull system gone
        {0, kFrigate, 63, -1, 100, 100, 3, false, 1},  // the carrier has no bay record
        {2, kFighter, 15, 6, 100, 0, 0, true, 1},      // fighter: critical system gone
        {2, kFighter, 15, 6, 100, 100, 3, true, 1},    // fighter: bay lost
        {20, kCargo, 11, 3, 100, 100, 3, true, 0},     // shuttle: bay lost, stowed
        {20, kCargo, 11, 3, 100, 100, 0, false, 1},
        {40, kCargo, 13, 5, 100, 0, 0, true, 1},       // vehicle: critical system gone
    };
    for (const auto& c : cases) {
        // The records are shared by all the rows, so damage set up for one must not reach the
        // next.
        for (int& s : fake.systems) s = 100;
        fake.systems[c.hull_system] = c.hull_value;
        // The check keeps -1 from being used as an index.
        if (c.critical >= 0) fake.systems[c.critical] = c.critical_value;
        fake.bay_state = c.bay_state;
        player_ship& ship = rig.ship(c.slot, c.cls);
        ship.hull_max = 0;  // the hull system keeps its value
        ship.shields = 0;
        bool lost = false;
        // The slot gives the kind: 0 is the carrier, up to 16 fighters, up to 32 shuttles and
        // above that vehicles. Each is hit for 0 points, so only the prepared state decides the
        // loss.
        if (c.slot == 0) lost = ship.hit_player_carrier(0, false);
        else if (c.slot <= 16) lost = ship.hit_player_fighter(0, false);
        else if (c.slot <= 32) lost = ship.hit_player_shuttle(0, false);
        else lost = ship.hit_player_vehicle(0, false);
        EXPECT_EQ(lost, c.lost) << "slot " << c.slot;
        EXPECT_EQ(ship.flight_state, c.flight_state_after) << "slot " << c.slot;
    }
}

TEST_F(PlayerCraftDamage, PersonHitForMoreThanItsHealthDiesWithHealthUnchanged) {
    player_ship& person = rig.ship(kSlotOnFoot, kPerson);
    person.crew_index = 4;
    // Without shields or armour the whole hit goes against the crew member's health.
    person.shields = 0;
    person.hull = 0;
    fake.crew_health = 30;
    EXPECT_TRUE(person.hit_player_person(31, false));
    // 31 is more than the 30 left, so the person is lost and the health is not written; the 29
    // that follows is then taken from the full 30 and leaves 1.
    EXPECT_EQ(fake.crew_health, 30);
    EXPECT_FALSE(person.hit_player_person(29, false));
    EXPECT_EQ(fake.crew_health, 1);
    EXPECT_EQ(person.integrity, 1);
}

TEST_F(PlayerCraftDamage, AlarmsOfTheFlownCraftQueueOnceEach) {
    player_ship& carrier = rig.ship(kSlotCarrier, kFrigate);
    player_craft = &carrier;
    carrier.shields = 5;
    carrier.shields_max = 100;
    carrier.hull = carrier.hull_max = 100;
    fake.systems[63] = 100;
    // Shields gone and the hull system from 100 to 20: shield, hull and drop alarms.
    carrier.take_hit(5 + 266, nullptr, "test", false, false);
    // A copy, so that its size can be compared with the queue after the second hit.
    const std::vector<std::string> first = voices();
    EXPECT_NE(std::find(first.begin(), first.end(), "MOTHER18.WAV"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "MOTHER29.WAV"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "MOTHER20.WAV"), first.end());
    EXPECT_EQ(std::count(first.begin(), first.end(), std::string("MOTHER15.WAV")), 1) << "re-queued, not doubled";
    EXPECT_EQ(carrier.shield_gauge, 0);
    carrier.shields = 3;
    carrier.take_hit(5, nullptr, "test", true, false);
    EXPECT_EQ(voices().size(), first.size()) << "the same files get a new expiry";
    // The gauge follows the shields on each hit, even one that bypasses them: 0 of 100 gave 0, and
    // 3 of 100 gives 1500.
    EXPECT_EQ(carrier.shield_gauge, 1500);
}

TEST_F(PlayerCraftDamage, FighterDropAlarmComparesWithItsLowestIntegrity) {
    player_ship& fighter = rig.ship(5, kFighter);
    player_craft = &fighter;
    fighter.shields = 0;
    for (int i = 0; i < 16; ++i) fake.systems[i] = 60;
    fighter.integrity = 60;
    // The average slips from 60 to 59 at most (957 over 16), which is a drop but still well above
    // the earlier low of 50.
    fighter.lowest_integrity() = 50;  // a lower point was reached before
    // With this much armour a single point does not show in its percentage, so no hull alarm gets
    // in the way.
    fighter.hull = fighter.hull_max = 1000000;
    fighter.take_hit(4, nullptr, "test", false, false);  // average stays 59 or 60
    EXPECT_TRUE(voices().empty()) << "no new low";
}

}  // namespace
