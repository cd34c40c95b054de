/*
 * Checks how one dynamic carries others, which shows in three places at once: the contact records
 * chained on the carrier, the carrier pointer held by the rider, and the order of the region's
 * object list. The first rig sets up riders by hand and calls the contact methods one at a time.
 * The second starts from a mover just above a deck and lets dyn_objects_touch decide from height,
 * class, region and face normal whether to make the same links. Both rigs clear contacts and reset
 * the seams at teardown, since the hooks are shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "tests/support/flat_deck.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Compares each axis by itself; a NaN in either vector makes the result false, so a broken offset
// cannot pass.
bool near(const vec3d& a, const vec3d& b, double tol = 1e-4) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Counts records, not riders: a record whose object has been nulled is still in the chain and
// still counts.
int length(const contact_node* n) {
    int count = 0;
    for (; n; n = n->next) ++count;
    return count;
}

std::vector<dynamic*> list_of(const region& r) {
    std::vector<dynamic*> out;
    for (dynamic* d = r.objects; d; d = d->next_dynamic()) out.push_back(d);
    return out;
}

// A carrier turned a quarter left (its nose along world y) with riders.
struct rider_rig : ::testing::Test {
    region space{};
    dynamic carrier, a, b, c;
    rider_rig() {
        for (dynamic* d : std::initializer_list<dynamic*>{&carrier, &a, &b, &c}) d->flags = kDynFull;
        carrier.position = vec3d(100, 0, 0);
        // Column 0 is the nose and column 1 the left side, so a world offset (dx, dy) reads as
        // (dy, -dx) in these axes. Rider a at (0, 5) becomes (5, 0), and b at (-3, 0) becomes (0,
        // 3).
        matrix3_set_column(&carrier.placement.axes, 0, 0, 1, 0);
        matrix3_set_column(&carrier.placement.axes, 1, -1, 0, 0);
        a.position = vec3d(100, 5, 2);
        b.position = vec3d(97, 0, 2);
    }
    // The four members point at one another through records and carrier links, so all are cleared
    // before any is destroyed.
    ~rider_rig() override {
        for (dynamic* d : std::initializer_list<dynamic*>{&carrier, &a, &b, &c}) d->clear_contacts();
        motion_seams_reset();
    }
};

TEST_F(rider_rig, RecordsHoldOffsetsInTheCarriersAxesAndAreReused) {
    contact_node* ra = carrier.add_contact(&a);
    contact_node* rb = carrier.add_contact(&b);
    EXPECT_TRUE(near(ra->point, vec3d(5, 0, 2)));
    EXPECT_TRUE(near(rb->point, vec3d(0, 3, 2)));
    // Adding a again must refresh the stored point, from 5 to 8 along the nose, in the record it
    // already has.
    a.position = vec3d(100, 8, 2);
    EXPECT_EQ(carrier.add_contact(&a), ra) << "a rider has one record";
    EXPECT_TRUE(near(ra->point, vec3d(8, 0, 2)));

    a.carrier = &carrier;
    refer(&carrier, ra->object, nullptr);  // left without freeing its record
    // The emptied record is still chained, so c takes its place and the length stays 2 instead of
    // growing to 3.
    EXPECT_EQ(carrier.add_contact(&c), ra) << "a free record is reused";
    EXPECT_EQ(length(carrier.contacts), 2);

    carrier.remove_contact(&c);
    EXPECT_EQ(length(carrier.contacts), 1);
    // With c gone only b's record remains, so it must be the head wherever the removed one stood.
    EXPECT_EQ(carrier.contacts, rb);
    carrier.remove_contact(&c);  // not there: nothing happens
    EXPECT_EQ(length(carrier.contacts), 1);
}

TEST_F(rider_rig, LeavingAndClearingFreeRecordsAndCarrierLinks) {
    for (dynamic* d : std::initializer_list<dynamic*>{&a, &b}) {
        carrier.add_contact(d);
        d->carrier = &carrier;
    }
    a.detach_contact();
    EXPECT_EQ(a.carrier, nullptr);
    EXPECT_EQ(length(carrier.contacts), 1);
    a.detach_contact();  // twice is harmless

    // A carrier that is no full object keeps no records to free.
    dynamic shot;
    c.carrier = &shot;
    c.detach_contact();
    EXPECT_EQ(c.carrier, nullptr);

    // The call works from the carrier's side, yet must also null the pointer in b, the rider still
    // recorded.
    carrier.clear_contacts();
    EXPECT_EQ(carrier.contacts, nullptr);
    EXPECT_EQ(b.carrier, nullptr);
}

// Links the objects into the region's list in order, as the world does.
void link_in_order(region& r, const std::vector<dynamic*>& order) {
    r.objects = r.objects_tail = nullptr;
    // The objects keep their links from the previous case, so these are wiped before anything is
    // added again.
    for (dynamic* d : order) d->next = d->list_prev = nullptr, d->listed_in = nullptr;
    for (dynamic* d : order) region_add_dynamic(&r, d, nullptr);
}

// The list read backwards from its tail, turned round: equal to the forward
// walk only while every back link and the tail are right.
std::vector<dynamic*> backwards_of(const region& r) {
    std::vector<dynamic*> out;
    for (dynamic* d = r.objects_tail; d; d = d->list_prev) out.insert(out.begin(), d);
    return out;
}

TEST_F(rider_rig, ARiderRejoinsTheListBehindItsCarrier) {
    struct Case {
        const char* name;
        std::vector<dynamic*> before, after;
    };
    // The second case makes the rider the new tail. In the third it already stands somewhere
    // behind its carrier, and it stays put although b is between them: the rule is order, not
    // adjacency.
    const Case cases[] = {
        {"rider first", {&a, &b, &carrier, &c}, {&b, &carrier, &a, &c}},
        {"rider in the middle, carrier last", {&b, &a, &c, &carrier}, {&b, &c, &carrier, &a}},
        {"carrier already first", {&carrier, &b, &a}, {&carrier, &b, &a}},
    };
    for (const Case& k : cases) {
        link_in_order(space, k.before);
        a.carrier = &carrier;
        a.rejoin_holder();
        EXPECT_EQ(list_of(space), k.after) << k.name;
        EXPECT_EQ(backwards_of(space), k.after) << k.name << ": back links and tail follow the move";
        // An object that joins afterwards goes to the end without dropping the rider.
        dynamic late;
        late.flags = kDynFull;
        region_add_dynamic(&space, &late, nullptr);
        std::vector<dynamic*> with_late = k.after;
        with_late.push_back(&late);
        EXPECT_EQ(list_of(space), with_late) << k.name;
        // The late object lives only for this pass, so it must leave the list before it goes out
        // of scope.
        region_remove_dynamic(&space, &late, 0);
    }

    // A carrier in another region leaves the list alone.
    region other{};
    carrier.region = &other;
    const std::vector<dynamic*> kept = list_of(space);
    a.rejoin_holder();
    EXPECT_EQ(list_of(space), kept);
}

TEST_F(rider_rig, ANewObjectTakesOverARidersPlaceAndAnotherCarriersRiders) {
    link_in_order(space, {&a, &carrier, &b, &c});

    carrier.add_contact(&a);
    a.carrier = &carrier;
    // The record is handed over in place: its object changes from a to c, the count stays 1, and
    // the carrier pointer moves with it.
    c.take_over_contact(&a);
    EXPECT_EQ(c.carrier, &carrier);
    EXPECT_EQ(a.carrier, nullptr);
    EXPECT_EQ(carrier.contacts->object, &c);
    EXPECT_EQ(length(carrier.contacts), 1);

    // b adopts the carrier's riders: c now rides b and follows it in the list.
    b.add_contact(&a);
    a.carrier = &b;
    b.adopt_contacts(&carrier);
    EXPECT_EQ(c.carrier, &b);
    EXPECT_EQ(carrier.contacts, nullptr);
    EXPECT_EQ(length(b.contacts), 2);
    // Rider a has gone from the head to just behind b, while c was already behind b and keeps its
    // place.
    EXPECT_EQ(list_of(space), (std::vector<dynamic*>{&carrier, &b, &a, &c}));

    // An object adopting its own riders, or those of its own carrier-to-be, makes no loop.
    b.adopt_contacts(&b);
    EXPECT_EQ(length(b.contacts), 2);
    carrier.add_contact(&b);
    b.carrier = &carrier;
    b.adopt_contacts(&carrier);
    // The carrier's one record names b itself. It joins b's chain, making three, but b's pointer
    // becomes null rather than b, so a walk up the carriers ends.
    EXPECT_EQ(b.carrier, nullptr) << "no object rides on itself";
    EXPECT_EQ(length(b.contacts), 3);
}

// The landing test on a deck at model height 5 of a carrier at z 50.
struct landing_rig : ::testing::Test {
    region ground{};
    dynamic_class craft_class{}, person_class{};
    dynamic deck, mover;
    landing_rig() {
        ground.surface = 1;
        craft_class.category = 22;
        person_class.category = 5;
        install_flat_deck(5.0f);
        deck.flags = mover.flags = kDynFull;
        deck.model = flat_deck_model();
        deck.position = vec3d(0, 0, 50);
        deck.class_index = 1;
        mover.class_record = &craft_class;
        mover.class_index = 2;
        mover.radius = 2.0f;
        // The deck's top lies at world z 50 + 5 = 55, so a centre at 56 with radius 2 reaches it.
        // The offset from the deck's origin is (3, 4, 6), the point a landing records.
        mover.position = mover.old_position = mover.new_position = vec3d(3, 4, 56);
        mover.velocity = vec3d(1, 2, -3);
        mover.craft_slot = -1;
        space_order();
        face_up(0.9f);
    }
    ~landing_rig() override {
        deck.clear_contacts();
        motion_seams_reset();
        seams_reset();
    }
    // Mover before deck in the list.
    void space_order() { link_in_order(ground, {&mover, &deck}); }
    // The face the collision pass found, with up component z (engine y).
    static void face_up(float z) { collision_normal = kvVector(0.0f, z, std::sqrt(1.0f - z * z)); }
};

TEST_F(landing_rig, AMoverLandsAndBecomesARider) {
    player_ships[5].liftoff_timer = 900;
    // The slot indexes player_ships, which is how the landing finds the liftoff timer it has to
    // zero.
    mover.craft_slot = 5;
    EXPECT_TRUE(mover.dyn_objects_touch(&deck, true));
    EXPECT_EQ(mover.carrier, &deck);
    EXPECT_EQ(mover.landed_on, &deck);
    EXPECT_NE(mover.landed, 0);
    EXPECT_TRUE(near(mover.velocity, vec3d()));
    EXPECT_EQ(player_ships[5].liftoff_timer, 0);
    ASSERT_EQ(length(deck.contacts), 1);
    EXPECT_TRUE(near(deck.contacts->point, vec3d(3, 4, 6)));
    EXPECT_EQ(list_of(ground), (std::vector<dynamic*>{&deck, &mover}));

    // Landing again keeps the one record.
    EXPECT_TRUE(mover.dyn_objects_touch(&deck, true));
    EXPECT_EQ(length(deck.contacts), 1);
}

TEST_F(landing_rig, ALandingOnAnotherDeckLeavesTheFirst) {
    dynamic first;
    first.flags = kDynFull;
    // Sets up both halves of an earlier landing. The new one must free this record too, or two
    // carriers would list the same rider.
    first.add_contact(&mover);
    mover.carrier = &first;
    EXPECT_TRUE(mover.dyn_objects_touch(&deck, false));
    EXPECT_EQ(first.contacts, nullptr);
    EXPECT_EQ(mover.carrier, &deck);
}

TEST_F(landing_rig, NothingUnderTheMoverDropsTheContact) {
    // The mover is now 25 above the deck's top, far beyond its radius. The call still returns
    // true, so true alone does not mean that a carrier was set.
    mover.position = vec3d(3, 4, 80);
    EXPECT_TRUE(mover.dyn_objects_touch(&deck, true));
    EXPECT_EQ(mover.carrier, nullptr);
    EXPECT_EQ(mover.landed, 0);
    EXPECT_FALSE(mover.dyn_objects_touch(nullptr, true));
}

TEST_F(landing_rig, SteepFacesRefuseALandingOnPlanetSurfaces) {
    struct Case {
        const char* name;
        float up;  // of the face's unit normal
        bool person;
        bool check;
        bool surface;
        int posture, gait;
        bool lands;
    };
    // A craft passes at exactly 0.9 and fails at 0.89; a person passes at 0.89 and fails at 0.8.
    // The limit counts only with the check on and a nonzero surface, and posture 2 with gait 1 is
    // let through even on a vertical face.
    const Case cases[] = {
        {"craft on a face at the limit", 0.9f, false, true, true, 0, 0, true},
        {"craft on a steeper face", 0.89f, false, true, true, 0, 0, false},
        {"person on that face", 0.89f, true, true, true, 0, 0, true},
        {"person on a face past its limit", 0.8f, true, true, true, 0, 0, false},
        {"vertical face", 0.0f, false, true, true, 0, 0, false},
        {"slope not checked", 0.0f, false, false, true, 0, 0, true},
        {"in space", 0.0f, false, true, false, 0, 0, true},
        {"prone person walking", 0.0f, true, true, true, 2, 1, true},
        {"flying person running", 0.0f, true, true, true, 7, 5, false},
        {"crouching person idle", 0.0f, true, true, true, 1, 0, false},
    };
    // Static, so that the lambdas can read them without captures while the loop changes them for
    // each case.
    static int posture, gait;
    seam_person_posture = [](const dynamic*) { return posture; };
    seam_person_gait = [](const dynamic*) { return gait; };
    for (const Case& c : cases) {
        // Undoes the previous case; a carrier left over from a landing would spoil the check in a
        // case that must refuse.
        deck.clear_contacts();
        mover.carrier = nullptr;
        mover.landed = 0;
        mover.class_record = c.person ? &person_class : &craft_class;
        ground.surface = c.surface ? 1 : 0;
        posture = c.posture;
        gait = c.gait;
        face_up(c.up);
        EXPECT_EQ(mover.dyn_objects_touch(&deck, c.check), c.lands) << c.name;
        EXPECT_EQ(mover.carrier == &deck, c.lands) << c.name;
    }
    // A collision normal that is no number is no walkable face.
    deck.clear_contacts();
    mover.carrier = nullptr;
    mover.class_record = &craft_class;
    // Comparisons with NaN are false, so the slope check has to accept on "at least the limit"
    // rather than refuse on "below the limit".
    collision_normal = kvVector(0.0f, std::nanf(""), 0.0f);
    EXPECT_FALSE(mover.dyn_objects_touch(&deck, true));
}

TEST_F(landing_rig, APersonFlyingOntoADeckStands) {
    static int posture = 7;
    // Starts at -1 so that a 0 can only have come from the hook.
    static int set_to = -1;
    seam_person_posture = [](const dynamic*) { return posture; };
    seam_set_posture = [](dynamic*, int p) { set_to = p; };
    mover.class_record = &person_class;
    EXPECT_TRUE(mover.dyn_objects_touch(&deck, true));
    EXPECT_EQ(set_to, 0);
}

}  // namespace
