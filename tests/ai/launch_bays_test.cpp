#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ai/launch_bays.h"
#include "ai/seams.h"
#include "motion/seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "tests/ai/bays_fixture.h"
#include "world/combat/combat_seams.h"
#include "world/random.h"
#include "world/seams.h"

using namespace bays_test;

namespace {

// Both recorders live at file level because the seam lambdas capture nothing and so cannot reach a
// member of the scene.
std::vector<std::string> relayed;
std::vector<std::pair<dynamic*, dynamic*>> escorts;

// The bay scene with the launch line, the labels and the escort order recorded.
struct launch_scene : scene {
    dynamic* station;
    dynamic* cruiser;

    // The recorders outlive a scene, so they are emptied here. Otherwise a loop that builds one
    // scene per row would find the lines of the row before.
    launch_scene() {
        relayed.clear();
        escorts.clear();
        // The label is the class node's name, which is why the expected launch and log lines begin
        // with STATION and name CRUISER as the target.
        seam_object_label = [](const dynamic* d) { return d->class_node ? d->class_node->name : ""; };
        seam_probe_relay_message = [](region*, const char* text) { relayed.push_back(text); };
        seam_set_escort = [](dynamic* d, dynamic* leader) {
            escorts.push_back({d, leader});
            d->ai_order = kOrderEscort;
            refer(d, d->leader, leader);
        };
        station = spawn(kStation, true, {0, 0, 0});
        cruiser = spawn(kCruiser, false, {8000, 0, 0});
    }
    ~launch_scene() {
        // The minute is a global that the ready-minute test sets to 100. Left there, it would
        // decide in later scenes which bays count as ready.
        game_minute_count = 0;
        seams_reset();
        combat_seams_reset();
        motion_seams_reset();
        ai_seams_reset();
    }
    std::vector<int16_t> launched_classes() const {
        std::vector<int16_t> out;
        for (dynamic* c : launched(station)) out.push_back(c->class_index);
        return out;
    }
};

TEST(LaunchOnDemand, LaunchesFromFreeBaysOfTheClassOrCategoryAndLeadsTheLaunch) {
    struct row {
        int category, class_index, count;
        // A zero category or class leaves that choice open, and the count is only an upper limit:
        // category 22 with a count of 5 yields the two fighters the station has. The last row
        // launches nothing although its class is carried, since category 23 does not fit kFighter.
        std::vector<int16_t> launched;
    } rows[] = {
        {22, 0, 5, {kFighter, kFighter}},
        {0, kCruiser, 3, {kCruiser}},
        {20, 0, 1, {kShuttle}},
        {7, 0, 2, {kMarine}},
        {0, 0, 2, {kFighter, kFighter}},
        {23, kFighter, 1, {}},
    };
    for (const row& r : rows) {
        launch_scene s;
        dynamic* leader = dynamic_launch_craft(s.station, nullptr, r.category, r.class_index, r.count);
        EXPECT_EQ(s.launched_classes(), r.launched) << r.category << " " << r.class_index;
        const std::vector<dynamic*> out = scene::launched(s.station);
        if (out.empty()) {
            EXPECT_EQ(leader, nullptr);
            EXPECT_TRUE(relayed.empty()) << "no launch line without a launch";
            continue;
        }
        EXPECT_EQ(leader, out[0]);
        EXPECT_EQ(out[0]->ai_order, kOrderSad) << "without a target the leader searches";
        for (size_t i = 1; i < out.size(); ++i) {
            EXPECT_EQ(out[i]->ai_order, kOrderEscort);
            EXPECT_EQ(out[i]->leader, out[0]);
        }
        for (dynamic* c : out) {
            EXPECT_EQ(c->region, &s.space);
            EXPECT_EQ(c->order_target, nullptr);
        }
        // One line is relayed per launch call, not per craft: the rows that send out two fighters
        // also expect a single entry.
        EXPECT_EQ(relayed, std::vector<std::string>{"STATION DYN_AI_LAUNCH"});
    }
}

TEST(LaunchOnDemand, AgainstATargetTheLeaderStrikesTheWingmanEscortsAndTheLogNamesTheBays) {
    launch_scene s;
    // The log goes to a temporary file that is rewound and read back after both launches.
    debug_log = std::tmpfile();
    dynamic* leader = dynamic_launch_craft(s.station, s.cruiser, 22, 0, 2);
    dynamic_launch_craft(s.station, nullptr, 7, 0, 1);
    std::rewind(debug_log);
    char text[2048] = {};
    // Reading one byte less than the buffer holds leaves room for the terminator written at the
    // returned length.
    text[std::fread(text, 1, sizeof text - 1, debug_log)] = 0;
    std::fclose(debug_log);
    // The pointer is cleared after closing so that later launches do not write to a closed file.
    debug_log = nullptr;

    const std::vector<dynamic*> out = scene::launched(s.station);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(leader, out[0]);
    EXPECT_EQ(out[0]->ai_order, kOrderStrike);
    EXPECT_TRUE(out[0]->is_hostile_to(s.cruiser, false));
    EXPECT_NE(out[0]->alliances, nullptr) << "the leader holds a grudge against the target";
    EXPECT_EQ(out[1]->ai_order, kOrderEscort);
    EXPECT_EQ(out[1]->leader, out[0]);
    // The wingman is given the target as well, though its order is to escort. State 1 marks a bay
    // whose craft is out.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out[i]->order_target, s.cruiser);
        EXPECT_EQ(out[i]->target, s.cruiser);
        EXPECT_EQ(s.station->bays[i].state, 1);
    }
    EXPECT_EQ(relayed[0], "STATION DYN_AI_LAUNCH AT CRUISER");
    const std::string log = text;
    // The number in each log line is the bay's index: 0 and 1 are the fighter bays checked above,
    // and the marine came from bay 4.
    EXPECT_NE(log.find("STATION craft 0 launched\n"), std::string::npos) << log;
    EXPECT_NE(log.find("STATION craft 1 launched\n"), std::string::npos) << log;
    EXPECT_NE(log.find("STATION marine 4 launched\n"), std::string::npos) << log;
}

TEST(LaunchOnDemand, NeverAThirdAttackerPerTargetButAnIdleBayCraftIsPointedAtIt) {
    launch_scene s;
    dynamic* first = dynamic_launch_craft(s.station, s.cruiser, 22, 0, 1);
    // Launched without a target, the cruiser is out but idle, which makes it a candidate for the
    // next targeted call.
    dynamic* idle = dynamic_launch_craft(s.station, nullptr, 0, kCruiser, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(idle, nullptr);
    relayed.clear();

    // The call answers null because nothing leaves a bay: the idle cruiser fills the second
    // attacker's place instead.
    EXPECT_EQ(dynamic_launch_craft(s.station, s.cruiser, 22, 0, 1), nullptr);
    EXPECT_EQ(idle->order_target, s.cruiser) << "the idle cruiser takes the target";
    EXPECT_EQ(idle->ai_order, kOrderSad) << "its order stands";
    EXPECT_EQ(s.station->bays[scene::bay_of(s.station, kFighter, 1)].state, 0) << "the second fighter stays in";

    // Two bay craft attack the cruiser now: nothing more goes out against it.
    EXPECT_EQ(dynamic_launch_craft(s.station, s.cruiser, 0, 0, 4), nullptr);
    EXPECT_EQ(scene::launched(s.station).size(), 2u);
    EXPECT_TRUE(relayed.empty());
    // Another target is another matter.
    dynamic* other = s.spawn(kFighter, false, {-8000, 0, 0});
    // The limit of two is counted per target, so the second fighter, still in its bay, can go out
    // against this one.
    EXPECT_NE(dynamic_launch_craft(s.station, other, 22, 0, 1), nullptr);
}

TEST(LaunchOnDemand, ABrokenLaunchSystemOrAWeaponAsTargetLaunchesNothing) {
    // Each pass changes one thing only: pass 0 breaks the system and keeps the cruiser as target,
    // pass 1 leaves the station whole and aims at a missile. Category and class are both open, so
    // the filter cannot be what stops the launch.
    for (int which = 0; which < 2; ++which) {
        launch_scene s;
        dynamic* target = s.cruiser;
        if (which == 0) s.station->system_condition[2] = 9;
        else target = s.spawn(kMissile, false, {100, 0, 0});
        EXPECT_EQ(dynamic_launch_craft(s.station, target, 0, 0, 3), nullptr);
        EXPECT_TRUE(scene::launched(s.station).empty()) << which;
    }
}

TEST(LaunchOnDemand, ATargetedLaunchFreesBaysWhoseReadyMinuteHasPassed) {
    launch_scene s;
    // A bay comes back only when the minute is greater than its ready minute: at 100, a bay ready
    // at 99 is freed and one ready at 100 is not.
    game_minute_count = 100;
    launch_bay* bays = s.station->bays;
    bays[0].state = 4;  // lost, ready since minute 99
    bays[0].ready_minute = 99;
    bays[1].state = 3;  // being repaired, ready only from minute 100 on
    bays[1].ready_minute = 100;
    EXPECT_EQ(dynamic_launch_craft(s.station, nullptr, 22, 0, 2), nullptr) << "no target: no bay comes back";
    EXPECT_EQ(bays[0].state, 4);

    dynamic* leader = dynamic_launch_craft(s.station, s.cruiser, 22, 0, 2);
    ASSERT_NE(leader, nullptr);
    // The bay is freed and used again within the same call, so it goes from state 4 straight to
    // holding the leader.
    EXPECT_EQ(bays[0].craft, leader);
    EXPECT_EQ(bays[0].state, 1);
    EXPECT_EQ(bays[1].state, 3);
    EXPECT_EQ(bays[1].ready_minute, 100);
    EXPECT_EQ(bays[1].craft, nullptr);
}

TEST(ResponseForce, ACruiserAttackingAStationMeetsTwoFightersAndNoThirdAttacker) {
    launch_scene s;
    // The sixth argument asks for two fighters and the seventh for one cruiser. The fighters use
    // up both attackers' places.
    dynamic_launch_response_force(s.station, s.cruiser, 0, 0, 0, 2, 1, 0, 0, 0);
    EXPECT_EQ(s.launched_classes(), (std::vector<int16_t>{kFighter, kFighter}));
    EXPECT_EQ(s.station->bays[scene::bay_of(s.station, kCruiser)].state, 0) << "a cruiser would be the third";
    const std::vector<dynamic*> out = scene::launched(s.station);
    for (dynamic* f : out) EXPECT_EQ(f->order_target, s.cruiser);
    // Each launch call answers with the leader, which escorts the station and strikes.
    EXPECT_EQ(escorts, (std::vector<std::pair<dynamic*, dynamic*>>{{out[0], s.station}, {out[0], s.station}}));
    // The strike order has to be given after the escort order, since the escort seam overwrites
    // ai_order.
    EXPECT_EQ(out[0]->ai_order, kOrderStrike);
    EXPECT_EQ(out[1]->ai_order, kOrderEscort);
}

TEST(ResponseForce, CountsTheKindsAlreadyThereAndRetasksOnlyTheKindsAskedFor) {
    {
        launch_scene s;
        dynamic_launch_craft(s.station, s.cruiser, 22, 0, 2);
        dynamic_launch_response_force(s.station, s.cruiser, 0, 0, 0, 2, 0, 0, 0, 0);
        EXPECT_EQ(scene::launched(s.station).size(), 2u) << "two fighters already attack";
    }
    {
        launch_scene s;
        dynamic* idle = dynamic_launch_craft(s.station, nullptr, 22, 0, 1);
        dynamic_launch_response_force(s.station, s.cruiser, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(idle->order_target, nullptr) << "none asked for: the idle fighter stays idle";
        EXPECT_EQ(idle->ai_order, kOrderSad);

        // Unlike a launch on demand, which leaves an idle craft's order as it was, a response
        // force also gives the craft it retasks a new order.
        dynamic_launch_response_force(s.station, s.cruiser, 0, 0, 0, 1, 0, 0, 0, 0);
        EXPECT_EQ(idle->ai_order, kOrderStrike) << "one fighter asked for: the idle one strikes";
        EXPECT_EQ(idle->order_target, s.cruiser);
        EXPECT_EQ(scene::launched(s.station).size(), 1u) << "and none launches";
    }
}

TEST(ResponseForce, ACloakingMothershipSendsNoneUnlessItCloaksByItself) {
    // The two values differ only in bit 0x04, and with that bit set the fighter is sent.
    for (uint8_t cloak : {uint8_t{0x01}, uint8_t{0x05}}) {
        launch_scene s;
        s.station->auto_cloak = cloak;
        dynamic_launch_response_force(s.station, s.cruiser, 0, 0, 0, 1, 0, 0, 0, 0);
        EXPECT_EQ(scene::launched(s.station).size(), cloak == 0x05 ? 1u : 0u) << int(cloak);
    }
}

TEST(ResponseForce, PersonsSuitTheTargetsRegionAndEachKindGetsItsOrders) {
    // One kind at a time: the orders go to the leader the launch answers with.
    struct row {
        int persons, carriers, transports;
        int16_t cls;
        uint8_t order;
    } rows[] = {
        {1, 0, 0, kMarine, kOrderStrike},        // escort, search, strike
        {0, 1, 0, kCarrier, kOrderSad},          // escort, search
        {0, 0, 1, kTransport, kOrderEscort},     // escort only
    };
    for (const row& r : rows) {
        launch_scene s;
        dynamic_launch_response_force(s.station, s.cruiser, r.persons, 0, 0, 0, 0, r.carriers, r.transports, 0);
        ASSERT_EQ(s.launched_classes(), std::vector<int16_t>{r.cls});
        dynamic* craft = scene::launched(s.station)[0];
        EXPECT_EQ(craft->ai_order, r.order) << r.cls;
        EXPECT_EQ(escorts, (std::vector<std::pair<dynamic*, dynamic*>>{{craft, s.station}}));
    }
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        launch_scene s;
        dynamic* trooper_target = s.spawn(kFighter, false, {0, 0, 0}, &s.surface);
        // Seeding, drawing once and seeding again shows the test the number that the call itself
        // will draw first. An odd number leads to the category the station does not carry.
        game::srand(seed);
        const bool odd = game::rand() & 1;
        game::srand(seed);
        dynamic_launch_response_force(s.station, trooper_target, 1, 0, 0, 0, 0, 0, 0, 0);
        // A surface target gets category 8 or 9; the station carries only 8.
        EXPECT_EQ(s.launched_classes(), odd ? std::vector<int16_t>{} : std::vector<int16_t>{kSurfaceMarine}) << seed;
    }
}

TEST(LostBays, ComeBackFreeAtOnce) {
    launch_scene s;
    launch_bay* bays = s.station->bays;
    // One bay stands in each state, all with the same ready minute, so whatever changes depends on
    // the state alone. Only state 4 is freed, and nothing here advances the game minute to 50.
    const int16_t states[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        bays[i].state = states[i];
        bays[i].ready_minute = 50;
    }
    dynamic_reset_lost_bays(s.station);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bays[i].state, states[i]);
    EXPECT_EQ(bays[4].state, 0);
    EXPECT_EQ(bays[4].ready_minute, 0);
    EXPECT_EQ(bays[3].ready_minute, 50);
}

}  // namespace
