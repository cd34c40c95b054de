// Going home: who may go, the homes found on a planet surface and in space,
// the order it gives, and the default orders by caste.
#include <gtest/gtest.h>

#include <string>

#include "tests/behaviours/travel/travel_fixture.h"
#include "behaviours/travel/going_home.h"

using namespace travel_test;

namespace {

// Sends objects home with dynamic_go_home and checks either the complete docking order or that the
// old order survived. The launcher link supplies the home to try first; where it is missing or
// unusable, the outcome depends on the region, the object's category and the candidates around it.
// The scene's space, surface and elsewhere regions provide those cases, and a shared counter
// records halts. The last test goes through the castes, some of which get an order by default.
struct GoingHome : testing::Test {
    scene s;
    static int halted;
    void SetUp() override {
        halted = 0;
        seam_halt = [](dynamic*) { ++halted; };
    }
    // A complete order has the home, dock_target, order_target and target all on the same object;
    // a mismatch among them would leave the craft steering for one place and docking at another.
    static void expect_heading_home(const dynamic* o, const dynamic* home, uint8_t tactic = kTacticCollide) {
        EXPECT_EQ(o->home(), home);
        EXPECT_EQ(o->ai_order, kOrderDock);
        EXPECT_EQ(o->dock_target, home);
        EXPECT_EQ(o->order_target, home);
        EXPECT_EQ(o->target, home);
        EXPECT_EQ(o->ai_tactic, tactic);
    }
};
// Static because the lambda set in SetUp captures nothing, and reset there because it outlives
// each fixture object.
int GoingHome::halted = 0;

TEST_F(GoingHome, AnActiveHomeTakesTheObjectBack) {
    dynamic* home = s.add(&s.station, {1000, 0, 0});
    dynamic* f = s.add(&s.craft);
    dynamic* leader = s.add(&s.craft);
    refer(f, f->launcher, home);
    // The craft starts out following a leader, so the test also shows that going home takes it out
    // of the formation and drops its next hop.
    refer(f, f->leader, leader);
    refer(f, f->next_hop(), leader);
    // An order other than docking serves as a marker here and below: if it is still set
    // afterwards, no order was given.
    f->ai_order = kOrderSad;
    dynamic_go_home(f);
    expect_heading_home(f, home);
    EXPECT_EQ(f->leader, nullptr);
    EXPECT_EQ(f->next_hop(), nullptr);
}

TEST_F(GoingHome, ACrewPersonWithoutAHomeHereIsHaltedAndMarkedWithoutRoute) {
    // The home is active but lies in another region, so the person cannot go to it.
    dynamic* home = s.add(&s.station, {}, &s.elsewhere);
    dynamic* p = s.add(&s.person);
    p->crew_index = 12;
    refer(p, p->launcher, home);
    p->ai_order = kOrderSad;
    dynamic_go_home(p);
    EXPECT_EQ(halted, 1);
    EXPECT_TRUE(p->flags & kDynNoRoute);
    EXPECT_EQ(p->ai_order, kOrderSad);
}

TEST_F(GoingHome, ObjectsThatStayPutAreLeftAlone) {
    dynamic* home = s.add(&s.station, {1000, 0, 0});
    dynamic_class* carrier_on_ground = s.make_class(24);  // no flag 0x8: cannot leave
    dynamic* c = s.add(carrier_on_ground);
    refer(c, c->launcher, home);
    c->ai_order = kOrderSad;
    dynamic_go_home(c);
    EXPECT_EQ(c->ai_order, kOrderSad);

    dynamic* placed = s.add(&s.craft);
    refer(placed, placed->launcher, home);
    placed->ai_order = kOrderSad;
    // The address points to no real placed_object. It is non-null and aligned, must not be
    // followed, and is cleared again below.
    placed->group_entry = reinterpret_cast<placed_object*>(alignof(std::max_align_t));
    dynamic_go_home(placed);
    EXPECT_EQ(placed->ai_order, kOrderSad);
    placed->group_entry = nullptr;

    // A player's craft in its bay (flight state 0) is not touched; one in flight without a home halts.
    player_ship* stowed = s.player_craft_at(5, &s.craft);
    stowed->flight_state = 0;
    stowed->ai_order = kOrderSad;
    dynamic_go_home(stowed);
    EXPECT_EQ(stowed->ai_order, kOrderSad);
    EXPECT_EQ(halted, 0);
    // Same craft, still without a home: in flight it is halted once, and after it gets a launcher
    // the next call sends it there without a second halt.
    stowed->flight_state = 1;
    dynamic_go_home(stowed);
    EXPECT_EQ(halted, 1);
    refer(stowed, stowed->launcher, home);
    dynamic_go_home(stowed);
    expect_heading_home(stowed, home);
}

TEST_F(GoingHome, AnInactiveHomeIsDroppedUnlessAPersonsHomeRespawns) {
    dynamic_class* respawning = s.make_class(25);
    // The respawn time is what lets a person wait for a base that is gone.
    respawning->respawn_time = 30;
    dynamic* base = s.add(respawning, {500, 0, 0}, &s.surface);
    base->status = kStatusGone;
    dynamic* p = s.add(&s.person, {}, &s.surface);
    refer(p, p->launcher, base);
    dynamic_go_home(p);
    expect_heading_home(p, base);

    dynamic* f = s.add(&s.craft, {}, &s.surface);  // category 22 looks for a new one
    refer(f, f->launcher, base);
    // The gone base is nearer, at 500 against 800, yet the craft drops it for this active one of
    // category 11.
    dynamic* nearby = s.add(s.make_class(11), {800, 0, 0}, &s.surface);
    dynamic_go_home(f);
    expect_heading_home(f, nearby);
}

TEST_F(GoingHome, OnASurfaceTheNearestFittingCandidateBecomesHomeFirstInListOnATie) {
    dynamic_class* base = s.make_class(25);
    dynamic* far = s.add(base, {900, 0, 0}, &s.surface);
    dynamic* first_near = s.add(base, {0, 300, 0}, &s.surface);
    dynamic* second_near = s.add(base, {300, 0, 0}, &s.surface);
    // The hostile base at 10 and the disabled one at 20 are both nearer than the winner, so
    // distance counts only among fitting candidates. Two of those tie at 300, and the one added
    // first is taken.
    dynamic* hostile = s.add(base, {10, 0, 0}, &s.surface);
    hostile->race = 1;  // race 1 of caste 0 against caste 7
    hostile->caste = 0;
    dynamic* beaten = s.add(base, {20, 0, 0}, &s.surface);
    beaten->disabled = 1;
    dynamic* p = s.add(&s.person, {}, &s.surface);
    p->caste = 7;
    for (dynamic* b : std::initializer_list<dynamic*>{far, first_near, second_near, beaten}) b->caste = 7;
    dynamic_go_home(p);
    expect_heading_home(p, first_near);
}

TEST_F(GoingHome, AHomelessPersonOnASurfaceDiesOfLackOfMedkits) {
    log_capture log;
    seam_object_label = [](const dynamic*) { return "Trooper"; };
    dynamic* p = s.add(&s.person, {}, &s.surface);
    s.add(s.make_class(22), {100, 0, 0}, &s.surface);  // nothing a person may call home
    dynamic_go_home(p);
    // The death is recognised by its log line, built from the label that the seam returns.
    EXPECT_NE(log.text().find("Trooper destroyed by Lack of medkits"), std::string::npos) << log.text();
    EXPECT_EQ(p->home(), nullptr);

    // A candidate of category 28 is enough to save the next person, although the one of category
    // 22 is still there.
    dynamic* medic = s.add(s.make_class(28), {400, 0, 0}, &s.surface);
    dynamic* q = s.add(&s.person, {}, &s.surface);
    dynamic_go_home(q);
    expect_heading_home(q, medic);
}

TEST_F(GoingHome, ASmallCraftOnASurfaceTakesACarrierOnlyWhenItCannotFlyOff) {
    // The two classes share category 19 and differ only in kFlies, so the flag alone decides
    // whether the carrier at 700 will do.
    dynamic_class* grounded = s.make_class(19);
    dynamic_class* flier = s.make_class(19, kFlies);
    dynamic* carrier = s.add(s.make_class(24), {700, 0, 0}, &s.surface);
    dynamic* a = s.add(grounded, {}, &s.surface);
    dynamic_go_home(a);
    expect_heading_home(a, carrier);
    dynamic* b = s.add(flier, {}, &s.surface);
    dynamic_go_home(b);
    EXPECT_EQ(b->status, kStatusGone) << "nothing else on the list: it vanishes";
}

TEST_F(GoingHome, AHomeOffTheSurfaceIsReachedOnlyByCraftThatFlyAndThenByLeavingThePlanet) {
    dynamic* home = s.add(&s.station, {}, &s.space);
    // Without kFlies the walker cannot reach a home in space and keeps its order. The flier
    // accepts the same home, but with the tactic for leaving the planet in place of the collision
    // course.
    dynamic* walker = s.add(s.make_class(20), {}, &s.surface);
    refer(walker, walker->launcher, home);
    walker->ai_order = kOrderSad;
    dynamic_go_home(walker);
    EXPECT_EQ(walker->ai_order, kOrderSad);
    dynamic* flier = s.add(s.make_class(20, kFlies), {}, &s.surface);
    refer(flier, flier->launcher, home);
    dynamic_go_home(flier);
    expect_heading_home(flier, home, kTacticLeavePlanet);
}

TEST(CasteDefaultOrder, EachCasteGetsItsOrder) {
    scene s;
    static int towed;
    towed = 0;
    seam_tow_disabled_to_station = [](dynamic*) { ++towed; };
    dynamic* home = s.add(&s.station, {1000, 0, 0});
    dynamic* o = s.add(&s.craft);
    refer(o, o->launcher, home);

    // One object passes through all castes and keeps its home, which caste 3 needs for its docking
    // order. The return value tells the caller whether the caste had an order to give.
    o->caste = 3;
    EXPECT_TRUE(dynamic_caste_default_order(o));
    EXPECT_EQ(o->ai_order, kOrderDock);
    o->caste = 13;
    EXPECT_TRUE(dynamic_caste_default_order(o));
    EXPECT_EQ(o->ai_order, kOrderSweep);
    EXPECT_EQ(o->order_param, 4);
    o->caste = 18;
    EXPECT_TRUE(dynamic_caste_default_order(o));
    EXPECT_EQ(o->ai_order, kOrderPatrol);
    o->caste = 11;
    EXPECT_TRUE(dynamic_caste_default_order(o));
    // Caste 11 passes the object to the tow seam, so the call is counted instead of an order being
    // checked.
    EXPECT_EQ(towed, 1);
    for (uint8_t none : {0, 4, 7, 10, 14}) {
        o->caste = none;
        EXPECT_FALSE(dynamic_caste_default_order(o)) << int(none);
    }
}

}  // namespace
