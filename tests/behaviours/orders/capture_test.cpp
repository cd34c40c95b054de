// Capture: the captured object's carried craft, what every other object
// drops of it, the object's own new state and the messages.
#include <gtest/gtest.h>

#include "motion/seams.h"

#include <string>
#include <vector>

#include "shell/game_clocks.h"
#include "tests/behaviours/orders/orders_fixture.h"
#include "behaviours/orders/capture.h"

using namespace orders_test;

namespace {

// Captures an object with dynamic_capture and checks what changes around it: the craft in its
// launch entries, the references other objects hold to it, its own state and the messages sent.
// Whether the captor is hostile decides if the carried craft are turned out or stay aboard. Tests
// wire up the references first, make one capture and then read the objects. Message seams write
// into a record that the fixture owns, so the texts can be compared afterwards.
struct heard {
    std::vector<std::string> crew;
    std::vector<std::string> relayed;
};
// The seam lambdas capture nothing, so they reach the running test's record through this pointer,
// which is set in SetUp and null again after TearDown.
heard* messages = nullptr;

class Capture : public OrdersWorld {
protected:
    void SetUp() override {
        OrdersWorld::SetUp();
        messages = &heard_;
        seam_object_label = [](const dynamic* d) -> const char* {
            return d->class_record->category == 22 ? "RAIDER" : "STATION";
        };
        seam_race_name = [](int) -> const char* { return "HUMAN"; };
        seam_caste_name = [](int) -> const char* { return "PIRATE"; };
        seam_crew_message_post = [](int, const char* text, const char* voice, int delay, int colour, int) {
            messages->crew.push_back(std::string(text) + "|" + voice + "|" + std::to_string(delay) + "|" +
                                     std::to_string(colour));
        };
        seam_probe_relay_message = [](region*, const char* text) { messages->relayed.push_back(text); };
        // A fixed clock makes the ready minute of an emptied launch entry predictable.
        game_minute_count = 5000;
    }
    void TearDown() override {
        messages = nullptr;
        game_minute_count = 0;
        OrdersWorld::TearDown();
    }
    // A station of side A with two launch entries, one holding a fighter.
    dynamic* station_with(dynamic* carried, dynamic* escort) {
        dynamic* s = object(kStation, kSideA);
        // Entries 0 and 2 get a craft and entry 1 stays empty, so a test can see that a capture
        // passes over it.
        s->bay_count = 3;
        s->bays = new launch_bay[3];
        refer(s, s->bays[0].craft, carried);
        s->bays[0].state = 6;
        refer(s, s->bays[2].craft, escort);
        s->bays[2].state = 6;
        // The link runs both ways, entry to craft and craft to launcher; a hostile capture has to
        // cut both ends.
        refer(carried, carried->launcher, s);
        refer(escort, escort->launcher, s);
        return s;
    }
    heard heard_;
};

TEST_F(Capture, AHostileCaptureScattersTheCarriedCraftAndLeavesAGraceTime) {
    dynamic* carried = object(kFighter, kSideA);
    dynamic* escort = object(kFighter, kSideA);
    // This order is what spares the craft from being told to leave; its launcher is dropped all
    // the same.
    escort->ai_order = kOrderEscort;
    dynamic* station = station_with(carried, escort);
    dynamic* raider = object(kFighter, kSideB);
    seam_send_home = [](dynamic*) {};  // no other home to be found: the craft flees
    dynamic_capture(station, raider);

    for (int b : {0, 2}) {
        EXPECT_EQ(station->bays[b].state, 4) << b;
        // The emptied entries are ready again 1800 game minutes on, at minute 6800.
        EXPECT_EQ(station->bays[b].ready_minute, 5000 + 1800) << b;
        EXPECT_EQ(station->bays[b].craft, nullptr) << b;
    }
    EXPECT_EQ(station->bays[1].state, 0) << "an empty entry is left alone";
    EXPECT_EQ(carried->launcher, nullptr);
    EXPECT_EQ(escort->launcher, nullptr);
    EXPECT_EQ(carried->ai_order, kOrderLeave) << "without a home it flees";
    EXPECT_EQ(escort->ai_order, kOrderEscort) << "an escort stays with its charge";

    EXPECT_EQ(station->caste, kSideB);
    // 600000 ms is ten minutes of grace.
    EXPECT_EQ(station->capture_grace_ms(), 600000);
    EXPECT_EQ(station->lowest_integrity(), 100);
}

TEST_F(Capture, AFriendlyHandOverKeepsTheCraftAboard) {
    dynamic* carried = object(kFighter, kSideA);
    dynamic* escort = object(kFighter, kSideA);
    dynamic* station = station_with(carried, escort);
    dynamic* neutral = object(kFighter, kNeutral);
    // A neutral captor is not hostile to side A, so the entries keep their craft and state while
    // the station's caste still changes.
    dynamic_capture(station, neutral);
    EXPECT_EQ(station->bays[0].craft, carried);
    EXPECT_EQ(station->bays[0].state, 6);
    EXPECT_EQ(carried->launcher, station);
    EXPECT_EQ(station->caste, kNeutral);
}

TEST_F(Capture, EveryObjectDropsTheReferencesThatNoLongerFitTheSides) {
    dynamic* x = object(kFreighter, kSideA);
    dynamic* captor = object(kFighter, kSideB);
    dynamic* wingman = object(kFighter, kSideA);  // escorted x; now x's enemy's side owns it
    wingman->ai_order = kOrderEscort;
    refer(wingman, wingman->leader, x);
    refer(wingman, wingman->defended, x);
    refer(wingman, wingman->launcher, x);
    refer(wingman, wingman->tow_partner, x);
    dynamic* attacker = object(kFighter, kSideB, {}, 1);  // in another loaded region
    refer(attacker, attacker->order_target, x);
    refer(attacker, attacker->target, x);
    dynamic* watcher = object(kFighter, kNeutral);
    refer(watcher, watcher->target, x);
    refer(watcher, watcher->order_target, x);
    // Gives the watcher an alliance list whose single entry names x; once x is taken out, the list
    // itself must be gone.
    watcher->add_alliance(x, true);
    attacker->turret_slots = new turret_mount[1];
    refer(attacker, attacker->turret_slots[0].target, x);
    // The count belongs to the class and the slots to the object, so it goes up only after the
    // attacker has its slot; the capture then finds one turret to look through.
    cls(kFighter).turret_count = 1;

    dynamic_capture(x, captor);

    EXPECT_EQ(wingman->leader, nullptr);
    // Losing the leader also ends the escort order, since the wingman stays on side A while x goes
    // over to side B.
    EXPECT_EQ(wingman->ai_order, kOrderSad);
    EXPECT_EQ(wingman->defended, nullptr);
    EXPECT_EQ(wingman->launcher, nullptr);
    EXPECT_EQ(wingman->tow_partner, nullptr);
    EXPECT_EQ(attacker->order_target, nullptr) << "a turned attacker gives up its order";
    EXPECT_EQ(attacker->target, nullptr);
    EXPECT_EQ(attacker->turret_slots[0].target, nullptr);
    EXPECT_EQ(watcher->target, nullptr) << "any current target on x is dropped";
    EXPECT_EQ(watcher->order_target, x) << "a neutral keeps its order";
    EXPECT_EQ(watcher->alliances, nullptr) << "no list names x any more";
    EXPECT_EQ(x->alliances, nullptr) << "x keeps no grudges";
    cls(kFighter).turret_count = 0;
}

TEST_F(Capture, TheCapturedObjectsOwnState) {
    dynamic* x = object(kFreighter, kSideA);
    dynamic* captor = object(kFighter, kSideB);
    x->sos_mark() = 1;
    // Every low bit starts set, so the result shows exactly which ones survive: 0xFF cut down to
    // 0x03, with 0x40 added, is 0x43.
    x->state_bits = 0xFF;
    x->lowest_integrity() = 12;
    refer(x, x->tow_partner, captor);
    x->max_tracked = 2;
    x->tracked = new held_ref[2];
    refer(x, x->tracked[0], captor);
    // Both entries name the same object, so a sweep that stopped at the first match would leave
    // this one behind.
    refer(x, x->tracked[1], captor);
    dynamic_capture(x, captor);
    EXPECT_EQ(x->race, captor->race);
    EXPECT_EQ(x->caste, kSideB);
    EXPECT_EQ(x->sos_mark(), 0);
    EXPECT_EQ(x->state_bits, 0x43) << "0x01 and 0x02 kept, 0x40 set, the rest cleared";
    EXPECT_EQ(x->tow_partner, nullptr);
    EXPECT_EQ(x->tracked[0], nullptr);
    EXPECT_EQ(x->tracked[1], nullptr);
    EXPECT_EQ(x->status, kStatusActive) << "a capture neither repairs nor disables";
}

TEST_F(Capture, TheCrewHearsTheAlarmAndAProbeLearnsWhoTookIt) {
    dynamic* x = object(kStation, kSideA);
    dynamic* captor = object(kFighter, kSideB);
    dynamic_capture(x, captor);
    ASSERT_EQ(heard_.crew.size(), 1u);
    // The parts are text, voice, delay and colour, joined in that order by the seam in SetUp.
    EXPECT_EQ(heard_.crew[0], "STATION CAPTURED|alarm.wav|1500|15");
    ASSERT_EQ(heard_.relayed.size(), 1u);
    // The captured object's label comes first, then the captor's, with race before caste in the
    // brackets.
    EXPECT_EQ(heard_.relayed[0], "STATION CAPTURED_BY RAIDER (HUMAN/PIRATE)");
}

}  // namespace
