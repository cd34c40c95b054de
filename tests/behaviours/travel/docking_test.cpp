// Docking with a mothership, station or the player's craft, the dock stay
// and dock orders, the shuttle's refusal while towing, and the tow order.
#include <gtest/gtest.h>

#include <string>

#include "shell/game_clocks.h"
#include "tests/behaviours/travel/travel_fixture.h"
#include "behaviours/travel/docking.h"
#include "world/timed_events.h"

using namespace travel_test;

namespace {

// Docks objects through dynamic_dock_with and checks what is left behind in the object, its launch
// bay, the event queue and the seams. The fixture gives a station two bays and a fixed game
// minute, and returning_fighter links a craft to one of them, which docking then has to release.
// Later tests cover boarding, the shuttle's refusal and the conditions for delivering a tow, and
// the last one follows a tow order from pursuit to delivery. The clock, the event queue and the
// seams are shared state, so a test sets the seams it relies on before it docks anything.
struct Docking : testing::Test {
    scene s;
    dynamic* carrier = nullptr;
    launch_bay bays[2];

    void SetUp() override {
        // A start other than zero tells absolute minutes from spans: a repair of 100 minutes must
        // show as 1100.
        game_minute_count = 1000;
        carrier = s.add(&s.station, {0, 0, 0});
        carrier->bays = bays;
        carrier->bay_count = 2;
    }
    void TearDown() override {
        // bays is declared after the scene and so is destroyed before it; the carrier must not
        // keep a pointer into it. The event queue is global and would carry a queued resupply into
        // the next test.
        carrier->bays = nullptr;
        events_free(&event_queue);
        game_minute_count = 0;
    }
    // A craft of the carrier's, out of its bay and heading back to it.
    dynamic* returning_fighter(int bay) {
        dynamic* f = s.add(&s.craft, {500, 0, 0});
        refer(f, f->target, carrier);
        // The craft is tied to its bay by this link from the bay's side, the one docking is
        // expected to clear.
        refer(carrier, bays[bay].craft, f);
        bays[bay].state = 1;
        return f;
    }
};

TEST_F(Docking, AnObjectThatIsNotActiveIsOnlyRejected) {
    dynamic* f = returning_fighter(1);
    // Everything else is ready for docking, so the status alone must leave the bay's craft and
    // state as they were.
    f->status = kStatusHidden;
    dynamic_dock_with(f, carrier);
    EXPECT_EQ(f->status, kStatusHidden);
    EXPECT_EQ(bays[1].craft, f);
    EXPECT_EQ(bays[1].state, 1);
}

TEST_F(Docking, AReturningCraftFreesItsBayUntilRepairedByItsIntegrity) {
    struct Case {
        int16_t integrity;
        int32_t minutes;  // docking parameter 600,000 x (120 - integrity) / 120,000
    } cases[] = {{100, 100}, {60, 300}, {0, 600}};
    for (const Case& c : cases) {
        // Each pass needs a new craft because docking leaves the last one gone; the helper also
        // puts the same bay back into state 1.
        dynamic* f = returning_fighter(1);
        f->integrity = c.integrity;
        dynamic_dock_with(f, carrier);
        EXPECT_EQ(bays[1].craft, nullptr);
        EXPECT_EQ(bays[1].state, 3);
        // The minute is absolute: integrity 60 gives 600,000 x 60 / 120,000 = 300, so the bay is
        // ready at 1300. Even integrity 0 ends at a finite 600 minutes.
        EXPECT_EQ(bays[1].ready_minute, 1000 + c.minutes) << c.integrity;
        EXPECT_EQ(f->status, kStatusGone) << "no dock stay: it vanishes";
    }
}

// A stay of -1 has no end and becomes the largest 32-bit value in the respawn timer, while a
// positive stay is copied there as it is. Both leave the object hidden rather than gone.
TEST_F(Docking, TheDockStayHidesTheObjectForItsTimeOrForEver) {
    struct Case {
        int32_t stay;
        int32_t respawn;
    } cases[] = {{-1, 0x7fffffff}, {900000, 900000}};
    for (const Case& c : cases) {
        dynamic* f = returning_fighter(0);
        f->dock_stay = c.stay;
        dynamic_dock_with(f, carrier);
        EXPECT_EQ(f->status, kStatusHidden);
        EXPECT_EQ(f->respawn_timer, c.respawn);
        EXPECT_EQ(f->dock_stay, -1);
    }
    // One of the player's own records (here the on-foot slot's) stays in play.
    player_ship* own = s.player_craft_at(kSlotOnFoot, &s.person, {100, 0, 0});
    own->dock_stay = 900000;
    dynamic_dock_with(own, carrier);
    EXPECT_EQ(own->status, kStatusActive);
    // The stay is used up here too, but ends at 0, where the hidden craft above ended at -1.
    EXPECT_EQ(own->dock_stay, 0);
}

TEST_F(Docking, DockOrdersQueueAResupplyOrHandOverTheCargo) {
    // The seam lambda captures nothing, so it can write only to variables with static storage.
    // They keep their values between runs and are cleared first.
    static dynamic* cargo_from;
    static dynamic* cargo_to;
    cargo_from = cargo_to = nullptr;
    seam_hand_over_cargo = [](dynamic* from, dynamic* to) {
        cargo_from = from;
        cargo_to = to;
    };
    dynamic* trader = returning_fighter(0);
    trader->order_param = 0x10;  // cargo only
    dynamic_dock_with(trader, carrier);
    EXPECT_EQ(cargo_from, trader);
    EXPECT_EQ(cargo_to, carrier);
    EXPECT_EQ(event_queue, nullptr) << "no resupply asked for";
    // The order is cleared once carried out, so docking again would not hand over the cargo a
    // second time.
    EXPECT_EQ(trader->order_param, 0);
    EXPECT_EQ(trader->order_mode, 0);

    // Cleared so that the null checked below proves the resupply order handed over no cargo.
    cargo_from = nullptr;
    dynamic* supply = returning_fighter(1);
    supply->order_param = 0x01;
    supply->order_mode = 0x0002;  // the high half rides along in the flags
    // 1,200,000 / 120,000 is 10 game minutes, longer than the minimum of 5, which makes the event
    // due at 1000 + 10.
    supply->dock_stay = 1200000;
    dynamic_dock_with(supply, carrier);
    EXPECT_EQ(cargo_from, nullptr);
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->type, kEventResupply);
    EXPECT_EQ(event_queue->target, carrier);
    EXPECT_EQ(event_queue->due, 1010) << "the longer of 5 minutes and the stay";
    // order_mode fills the upper 16 bits and order_param the lower: 0x0002 and 0x0001 make
    // 0x00020001.
    EXPECT_EQ(event_queue->param, 0x00020001);
}

TEST_F(Docking, ATowedObjectDocksFirstAndATowLoopDocksEachOnce) {
    dynamic* tug = returning_fighter(0);
    dynamic* towed = s.add(&s.craft, {600, 0, 0});
    // A tow is a pair of links, tow_partner on the tower and held_by on the towed object, and both
    // have to be set for it to hold.
    refer(tug, tug->tow_partner, towed);
    refer(towed, towed->held_by, tug);
    // With a stay of its own the towed craft ends hidden while the tug ends gone, which shows that
    // it docked by its own settings and not by the tug's.
    towed->dock_stay = 900000;
    dynamic_dock_with(tug, carrier);
    EXPECT_EQ(towed->status, kStatusHidden);
    EXPECT_EQ(towed->respawn_timer, 900000);
    EXPECT_EQ(tug->tow_partner, nullptr);
    EXPECT_EQ(tug->status, kStatusGone);

    dynamic* a = s.add(&s.craft);
    dynamic* b = s.add(&s.craft);
    // Here a tows b and b tows a. Docking the partner first would go round for ever if the link
    // were still there when the partner's turn came.
    refer(a, a->tow_partner, b);
    refer(b, b->held_by, a);
    refer(b, b->tow_partner, a);
    refer(a, a->held_by, b);
    dynamic_dock_with(a, carrier);
    EXPECT_EQ(a->status, kStatusGone);
    EXPECT_EQ(b->status, kStatusGone);
}

TEST_F(Docking, CrewBoardTheShuttleOrVehicleOnlyWithASeatFree) {
    static int entered[3];
    static int halted;
    entered[0] = -1;
    halted = 0;
    seam_crew_enter = [](int crew, int compartment, int duty) {
        entered[0] = crew, entered[1] = compartment, entered[2] = duty;
        return true;
    };
    seam_halt = [](dynamic*) { ++halted; };
    static int taken_seats;
    // Answers 7 for a taken seat and 255 for an empty one. Seats count from 0, so with 20 taken
    // the seat numbered 19 is occupied, and with 19 taken it is free.
    seam_nth_aboard = [](int, int n) { return n < taken_seats ? 7 : 255; };

    player_ship* shuttle = s.player_craft_at(18, &s.craft, {0, 100, 0});
    dynamic* person = s.add(&s.person, {0, 110, 0});
    person->crew_index = 5;
    taken_seats = 20;
    dynamic_dock_with(person, shuttle);
    EXPECT_EQ(halted, 1);
    // Still the starting -1, so the crew seam was not called at all.
    EXPECT_EQ(entered[0], -1);
    EXPECT_EQ(person->status, kStatusActive) << "it waits outside";

    taken_seats = 19;
    // The refusal left the person active, so the same one can try again once a seat is free. Slot
    // 18 leads to compartment 76 and duty 843; slot 34 below leads to 92 and 884.
    dynamic_dock_with(person, shuttle);
    EXPECT_EQ(entered[0], 5);
    EXPECT_EQ(entered[1], 76);
    EXPECT_EQ(entered[2], 843);

    player_ship* vehicle = s.player_craft_at(34, &s.craft, {0, 200, 0});
    dynamic* marine = s.add(&s.person, {0, 210, 0});
    marine->crew_index = 6;
    taken_seats = 4;
    dynamic_dock_with(marine, vehicle);
    EXPECT_EQ(halted, 2) << "a vehicle takes four";
    taken_seats = 3;
    dynamic_dock_with(marine, vehicle);
    EXPECT_EQ(entered[0], 6);
    EXPECT_EQ(entered[1], 92);
    EXPECT_EQ(entered[2], 884);
}

TEST_F(Docking, AShuttleTowingAnythingButThePlayersCraftMayNotDockWithTheCarrier) {
    static std::string said, first_voice, second_voice;
    static dynamic* escorted;
    static int halted;
    said.clear();
    escorted = nullptr;
    halted = 0;
    seam_object_label_plain = [](const dynamic*) { return "Wreck"; };
    seam_crew_message_two_voices = [](int, const char* text, const char* v1, const char* v2, int, int, int) {
        said = text, first_voice = v1, second_voice = v2;
    };
    seam_set_escort = [](dynamic*, dynamic* leader) { escorted = leader; };
    seam_halt = [](dynamic*) { ++halted; };

    player_ship* home = s.player_craft_at(kSlotCarrier, &s.station);
    player_ship* shuttle = s.player_craft_at(19, &s.craft, {0, 100, 0});
    dynamic* wreck = s.add(&s.craft, {0, 120, 0});
    refer(shuttle, shuttle->tow_partner, wreck);
    refer(wreck, wreck->held_by, shuttle);

    // The refusal has three visible effects: a message naming the shuttle and its load, an escort
    // order on the carrier, and a tow that stays intact.
    dynamic_dock_with(shuttle, home);
    EXPECT_EQ(said, "SC-3 Cannot dock while towing Wreck");
    EXPECT_EQ(first_voice, "beep01.wav");
    EXPECT_EQ(second_voice, "beep02.wav");
    EXPECT_EQ(escorted, home);
    EXPECT_EQ(shuttle->tow_partner, wreck) << "nothing was stowed";

    dynamic* station = s.add(&s.station, {0, 500, 0});
    EXPECT_TRUE(dynamic_shuttle_may_dock(shuttle, station)) << "only the carrier refuses";

    // Towing the carrier itself toward the carrier: the shuttle stops.
    refer(shuttle, shuttle->tow_partner, home);
    refer(home, home->held_by, shuttle);
    EXPECT_FALSE(dynamic_shuttle_may_dock(shuttle, home));
    // The count covers the refusal with the wreck as well, so only one of the two refusals halts
    // the shuttle.
    EXPECT_EQ(halted, 1);
    refer(home, home->held_by, nullptr);

    player_ship* fighter = s.player_craft_at(4, &s.craft, {0, 130, 0});
    refer(shuttle, shuttle->tow_partner, fighter);
    refer(fighter, fighter->held_by, shuttle);
    // The shuttle now tows the fighter, so the wreck's side of the old tow is taken down as well.
    refer(wreck, wreck->held_by, nullptr);
    EXPECT_TRUE(dynamic_shuttle_may_dock(shuttle, home)) << "one of the player's craft may be brought in";
}

TEST(TowDelivery, OnlyAHeldFullActiveObjectGoesToAFriendlyDock) {
    scene s;
    dynamic* tug = s.add(&s.craft);
    dynamic* towed = s.add(&s.craft);
    dynamic* dock = s.add(&s.station);
    dynamic* enemy_dock = s.add(&s.station);
    enemy_dock->race = 1;  // race 1 of caste 0 is hostile to caste 7
    enemy_dock->caste = 0;
    tug->caste = dock->caste = 7;
    // A copy, so that changing the category leaves the class shared by the other craft as it was.
    dynamic_class cargo = s.craft;
    cargo.category = 4;
    // Sets both sides of the tow; called again after the test has broken one of them.
    auto hold = [&] {
        refer(tug, tug->tow_partner, towed);
        refer(towed, towed->held_by, tug);
    };
    hold();
    EXPECT_TRUE(dynamic_can_deliver_tow(tug, towed, dock));
    EXPECT_FALSE(dynamic_can_deliver_tow(tug, towed, enemy_dock));
    // The towed object cannot be its own dock.
    EXPECT_FALSE(dynamic_can_deliver_tow(tug, towed, towed));
    EXPECT_FALSE(dynamic_can_deliver_tow(tug, towed, nullptr));
    refer(towed, towed->held_by, nullptr);
    EXPECT_FALSE(dynamic_can_deliver_tow(tug, towed, dock)) << "not held";
    hold();
    towed->class_record = &cargo;
    EXPECT_FALSE(dynamic_can_deliver_tow(tug, towed, dock)) << "cargo";
    // Each spoiled property is put back before the next one is tried, so that a refusal has a
    // single cause.
    towed->class_record = &s.craft;
    towed->status = kStatusHidden;
    EXPECT_FALSE(dynamic_can_deliver_tow(tug, towed, dock)) << "not active";
    towed->status = kStatusActive;
    towed->craft_slot = 3;
    EXPECT_FALSE(dynamic_can_deliver_tow(tug, towed, dock)) << "one of the player's craft";
}

TEST(TowOrder, FirstPursuesThePartnerThenCollidesWithTheDestinationOnceHeld) {
    scene s;
    dynamic* tug = s.add(&s.craft);
    dynamic* wreck = s.add(&s.craft, {1000, 0, 0});
    dynamic* station = s.add(&s.station, {5000, 0, 0});

    // While the partner is not yet held, the order's parameter and mode are the two numbers passed
    // in, and the destination is only remembered.
    dynamic_order_tow(tug, wreck, 0x11, station, 0x22);
    EXPECT_EQ(tug->ai_order, kOrderTow);
    EXPECT_EQ(tug->ai_tactic, kTacticPursue);
    EXPECT_EQ(tug->target, wreck);
    EXPECT_EQ(tug->order_target, wreck);
    EXPECT_EQ(tug->tow_partner, wreck);
    EXPECT_EQ(tug->tow_destination, station);
    EXPECT_EQ(tug->order_param, 0x11);
    EXPECT_EQ(tug->order_mode, 0x22);

    refer(wreck, wreck->held_by, tug);  // the tractor beam took it
    // The same call now finds the partner held and moves to the second phase: the station becomes
    // the target, order_target is emptied, and the passed 0x11 and 0x22 give way to 0 and 1.
    dynamic_order_tow(tug, wreck, 0x11, station, 0x22);
    EXPECT_EQ(tug->ai_tactic, kTacticCollide);
    EXPECT_EQ(tug->target, station);
    EXPECT_EQ(tug->order_target, nullptr);
    EXPECT_EQ(tug->order_param, 0);
    EXPECT_EQ(tug->order_mode, 1);

    // A new partner lets the old one go; towing an object to itself has no destination.
    dynamic* pod = s.add(&s.craft, {2000, 0, 0});
    dynamic_order_tow(tug, pod, 0, pod, 0);
    EXPECT_EQ(wreck->held_by, nullptr);
    EXPECT_EQ(tug->tow_destination, nullptr);
    EXPECT_EQ(tug->order_param, 2);
    EXPECT_EQ(tug->order_mode, 1);

    // Nothing: the tow ends and the old partner is no longer aimed at.
    dynamic_order_tow(tug, nullptr, 0, nullptr, 0);
    EXPECT_EQ(tug->tow_partner, nullptr);
    EXPECT_EQ(tug->target, nullptr);
    EXPECT_EQ(tug->order_target, nullptr);

    // A partner held by another tower is not taken from it.
    dynamic* other = s.add(&s.craft);
    refer(tug, tug->tow_partner, pod);
    refer(pod, pod->held_by, other);
    // Changing partner clears held_by only where it names this tug; the pod names the other craft
    // and keeps its link.
    dynamic_order_tow(tug, wreck, 0, station, 0);
    EXPECT_EQ(pod->held_by, other);
}

}  // namespace
