/*
 * Runs assign_turret_targets and report_contacts on small scenes and checks what they leave
 * behind: contact lists, turret targets, shields and recorded calls. Each test builds a
 * contact_scene, whose constructor empties the file-level recordings and points the seam hooks at
 * them. It then gives an object a contact list, places other objects around it, makes the call and
 * reads the results. Lists and hooks last as long as the scene, and its destructor also cleans the
 * global player records, so that one test leaves no pointers to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ai/contact_reports.h"
#include "ai/on_foot/item_mgr.h"
#include "motion/controls/controls_seams.h"
#include "shell/run_mode.h"
#include "tests/ai/ai_fixture.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "world/regions/object_grid.h"
#include "world/regions/region_lists.h"
#include "world/regions/region_pass.h"

namespace {

struct launch_call {
    dynamic* target;
    int category, count;
};
struct response_call {
    dynamic* target;
    int persons, drones, close_air, fighters, cruisers, carriers, transports, shuttles;
};
// The hooks are lambdas without captures, so what they record has to live at file level. The
// contact_scene constructor clears it, and a loop that builds a scene per case therefore starts
// each case with empty recordings.
std::vector<launch_call> launches;
std::vector<response_call> responses;
std::vector<std::string> radio;
int announced = 0;
// What the tactical officer hook returns. The tests use -1 for no officer on station, and a test
// that wants one sets a skill after building the scene.
int officer_skill = -1;
std::vector<int> postures;

// A scene whose objects keep contact lists, with the launch, radio and
// posture hooks recorded.
struct contact_scene : ai_scene {
    // Owns the arrays that the objects' tracked pointers refer to. Growth of the vector moves the
    // owning pointers but not the arrays, and a list replaced by a second give_list stays
    // allocated until the scene ends.
    std::vector<std::unique_ptr<held_ref[]>> lists;
    dynamic_class station{}, cruiser{}, carrier{}, marine{};

    contact_scene() {
        launches.clear();
        responses.clear();
        radio.clear();
        postures.clear();
        announced = 0;
        officer_skill = -1;
        station.category = 26;
        station.bay_count = 4;
        station.range_high = 50000.0f;
        cruiser.category = 23;
        cruiser.flags = 0x28;
        carrier.category = 24;
        carrier.flags = 0x28;
        carrier.bay_count = 2;
        carrier.range_high = 50000.0f;
        marine.category = 5;
        // Only the request is recorded: the null result hands the caller no craft, so no test
        // depends on a launched object appearing in the scene.
        seam_bays_launch = [](dynamic*, dynamic* t, int category, int, int count) -> dynamic* {
            launches.push_back({t, category, count});
            return nullptr;
        };
        // The values are stored by position, so the parameters must stay in the order of the
        // response_call fields: persons, drones, close air, fighters, cruisers, carriers,
        // transports, shuttles.
        seam_bays_response_force = [](dynamic*, dynamic* t, int p, int dr, int ca, int f, int cr, int c, int tr,
                                        int sh) { responses.push_back({t, p, dr, ca, f, cr, c, tr, sh}); };
        seam_pilot_radio_message = [](int, const char* key) {
            radio.push_back(key);
            return true;
        };
        seam_announce_once = [](dynamic*) { ++announced; };
        seam_tactical_officer_skill = [] { return officer_skill; };
        seam_set_posture = [](dynamic*, int p) { postures.push_back(p); };
        lists.reserve(64);
    }
    // The player records are global and outlive the scene, while their lists and region belong to
    // it. Every slot is cleared, whichever one the test used, before those pointers go stale. The
    // client flag is also global and is put back here for the test that sets it.
    ~contact_scene() {
        for (int s = 0; s < kPlayerShipCount; ++s) {
            player_ships[s].tracked = nullptr;
            player_ships[s].max_tracked = 0;
            player_ships[s].region = nullptr;
        }
        controls_seams_reset();
        mp_client = false;
    }
    // The length is stored in eight signed bits, so it must not exceed 127.
    void give_list(dynamic* d, int length) {
        lists.emplace_back(std::make_unique<held_ref[]>(static_cast<size_t>(length)));
        d->tracked = lists.back().get();
        d->max_tracked = static_cast<int8_t>(length);
    }
    // The bays stay the caller's: the object keeps a raw pointer to the vector's data, so the
    // vector must not be resized or destroyed while the object is in use. Every system starts at
    // condition 100, and a test breaks one by lowering its entry.
    dynamic* launcher(dynamic_class* cls, std::vector<launch_bay>& bays) {
        dynamic* s = add(true, {0, 0, 0}, cls);
        s->radius = 100.0f;
        give_list(s, 8);
        s->bays = bays.data();
        s->bay_count = static_cast<int16_t>(bays.size());
        for (uint8_t& c : s->system_condition) c = 100;
        return s;
    }
    // One of the player's craft records put into the scene's region.
    player_ship& wing_record(int slot) {
        // The record keeps its values from earlier tests, so the shields, tow partner and contact
        // list are set afresh here. Order, countdown and interval are not, and a test that depends
        // on them sets them itself.
        player_ship& p = player_ships[slot];
        p.class_record = &fighter;
        p.craft_slot = static_cast<int16_t>(slot);
        p.is_carrier = slot == kSlotCarrier;
        p.is_fighter = slot >= 1 && slot <= 16;
        p.flags = kDynHeadSet | kDynFull;
        p.status = kStatusActive;
        p.region = &space;
        p.race = 0;
        p.caste = 7;
        p.shields_max = 900;
        p.shield_setting = 0;
        refer(&p, p.tow_partner, nullptr);
        give_list(&p, 4);
        return p;
    }
};

TEST(ContactList, HoldsTheNearestByGapInRegionOrderForTies) {
    contact_scene s;
    dynamic* d = s.add(true, {0, 0, 0});
    s.give_list(d, 3);
    dynamic* far = s.add(false, {900, 0, 0});
    dynamic* tie_first = s.add(false, {0, 500, 0});
    dynamic* nearest = s.add(false, {100, 0, 0});
    // Mirrored on the y axis, this lies exactly as far away as tie_first, so only the order in the
    // region's list can decide between them.
    dynamic* tie_second = s.add(false, {0, -500, 0});
    assign_turret_targets(d);
    EXPECT_EQ(d->tracked[0], nearest);
    EXPECT_EQ(d->tracked[1], tie_first) << "of equal gaps the one earlier in the region's list stays ahead";
    EXPECT_EQ(d->tracked[2], tie_second);
    (void)far;  // a full list of nearer objects leaves it out
}

// In the object step of a crowded region the list is built from the grid of
// the region's objects, ring by ring: random scenes on a lattice (many equal
// gaps) of mixed radii give every craft the same list as the walk of the
// region's list, as built, after moves, joins and a leave, with objects whose
// place or radius is not a number among them.
TEST(ContactList, TheGridBuildsTheListsTheWalkBuilds) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        contact_scene s;
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> step(-25, 25), coin(0, 3);
        std::uniform_real_distribution<float> size(1.0f, 400.0f);
        // Coordinates are multiples of 300 across and 60 in height, within 7500 and 1500 of the
        // origin, so equal distances are frequent and the rule for ties is exercised.
        const auto lattice = [&] { return vec3d(step(rng) * 300.0, step(rng) * 300.0, step(rng) * 60.0); };
        // A draw of 0 to 3 puts about three quarters of the objects on side A, and a second draw
        // gives about a quarter a random radius.
        const auto join = [&] {
            dynamic* d = s.join(coin(rng) != 0, lattice());
            if (coin(rng) == 0) d->radius = size(rng);
            return d;
        };
        for (int i = 0; i < 400; ++i) join();
        s.objects[3]->position.y = NAN;
        s.objects[8]->radius = NAN;
        s.objects[5]->position = vec3d(5e9, 0, 0);
        // One array serves every object in turn. Objects with an even index use two entries of it
        // and those with an odd index all six.
        held_ref list[6];
        int entries = 0;
        const auto compare_all = [&](const char* when) {
            for (size_t i = 0; i < s.objects.size(); i += 3) {
                dynamic* d = s.objects[i].get();
                if (!d->listed_in) continue;
                d->tracked = list;
                d->max_tracked = static_cast<int8_t>(i % 2 ? 6 : 2);
                object_grid_enabled = false;
                assign_turret_targets(d);
                // The walk's result is copied out as plain pointers because the grid pass writes
                // into the same array. All six entries are compared, so with a length of two the
                // unused four must agree as well.
                const std::vector<dynamic*> walked(list, list + 6);
                object_grid_enabled = true;
                assign_turret_targets(d);
                EXPECT_EQ(std::vector<dynamic*>(list, list + 6), walked) << when << ": seed " << seed << " object " << i;
                for (dynamic* e : walked) entries += e != nullptr;
                // The references were made in the name of d, so they are released under d before
                // the next object borrows the array.
                for (held_ref& r : list) refer(d, r, nullptr);
                d->tracked = nullptr;
                d->max_tracked = 0;
            }
        };
        object_grid_begin(&s.space);
        compare_all("as built");
        std::uniform_int_distribution<size_t> any(0, s.objects.size() - 1);
        // Even steps jump to a new lattice point and odd ones shift the object slightly off the
        // lattice. Each change of position is followed by object_grid_moved, without which the
        // grid would still have the object filed under its old place.
        for (int k = 0; k < 150; ++k) {
            dynamic* d = s.objects[any(rng)].get();
            d->position = k % 2 == 0 ? lattice() : vec3d_add(d->position, vec3d(90.0, -40.0, 10.0));
            // Here the position stops being a number while the grid is in use, unlike the objects
            // spoiled before the grid was built.
            if (k == 7) d->position.x = NAN;
            object_grid_moved(d);
        }
        for (int k = 0; k < 20; ++k) join();
        // Object 10 is not among the every third object that gets a list, so its leaving shows in
        // the lists of the others, where neither method may still find it.
        region_remove_dynamic(&s.space, s.objects[10].get(), 0);
        compare_all("after moves, joins and a leave");
        object_grid_end();
        // Two empty lists would also compare equal, so this makes sure that the comparisons were
        // made on real contacts.
        EXPECT_GT(entries, 1000) << "the lists fill";
        for (auto& o : s.objects)
            if (o->listed_in) region_remove_dynamic(&s.space, o.get(), 0);
    }
}

TEST(ContactList, LeavesOutWhatCannotBeEngagedAndKeepsFriendsAndHostilesAlike) {
    contact_scene s;
    dynamic* d = s.add(true, {0, 0, 0});
    s.give_list(d, 8);
    // The objects stand at growing distances from 10 to 60, so each unsuitable one would come
    // ahead of the friend if it were let in. The friend in the first entry, with nothing after it,
    // shows that all five were left out.
    dynamic* hidden = s.add(false, {10, 0, 0});
    hidden->state_bits = 0x20;
    dynamic* held = s.add(false, {20, 0, 0});
    refer(held, held->held_by, d);
    dynamic* cloaked = s.add(false, {30, 0, 0});
    cloaked->cloak_state = 2;
    dynamic* inactive = s.add(false, {40, 0, 0});
    inactive->status = 0;
    dynamic_class scenery{};
    scenery.category = 2;
    s.add(false, {50, 0, 0}, &scenery);
    dynamic* friend_craft = s.add(true, {60, 0, 0});
    assign_turret_targets(d);
    EXPECT_EQ(d->tracked[0], friend_craft) << "hostility is not tested here";
    EXPECT_EQ(d->tracked[1], nullptr);

    seam_carrier_device_437_ready = [](const dynamic*) { return true; };
    assign_turret_targets(d);
    EXPECT_EQ(d->tracked[0], cloaked) << "a ready detector sees cloaked objects";
}

TEST(ContactList, ALengthOfZeroLeavesTheTurretsAlone) {
    contact_scene s;
    dynamic_class gunship = s.fighter;
    gunship.turret_count = 1;
    // No give_list follows, so this craft has no contact list. The hostile at 100 is near and the
    // hook lets the turret engage anything, yet the old target at 5000 must stay.
    dynamic* d = s.add(true, {0, 0, 0}, &gunship);
    turret_mount slot;
    dynamic* kept = s.add(false, {5000, 0, 0});
    refer(d, slot.target, kept);
    d->turret_slots = &slot;
    s.add(false, {100, 0, 0});
    seam_turret_can_engage = [](dynamic*, dynamic*, int) { return true; };
    assign_turret_targets(d);
    EXPECT_EQ(slot.target, kept);
}

// Each turret takes the nearest entry it can engage and writes it into its
// own slot and every later one; a turret that finds nothing keeps what an
// earlier turret wrote in this pass, or its old target.
TEST(TurretTargets, EachTurretWritesItsChoiceOnwardAndLaterOnesOverwrite) {
    contact_scene s;
    dynamic_class gunship = s.fighter;
    gunship.turret_count = 4;
    dynamic* d = s.add(true, {0, 0, 0}, &gunship);
    s.give_list(d, 4);
    dynamic* near = s.add(false, {100, 0, 0});
    dynamic* far = s.add(false, {900, 0, 0});
    dynamic* old = s.add(false, {90000, 0, 0});  // beyond the list's reach: stays an old target
    // Replaces the list of four with one of two, which near and far fill, so old cannot be chosen
    // again as a contact.
    s.give_list(d, 2);
    turret_mount slots[4];
    for (turret_mount& t : slots) refer(d, t.target, old);
    d->turret_slots = slots;
    // Turret 0 engages nothing, 1 only the far one, 2 nothing, 3 anything.
    seam_turret_can_engage = [](dynamic*, dynamic* e, int turret) {
        if (turret == 3) return true;
        return turret == 1 && e->position.x > 500.0;
    };
    // Turret 1 writes far into slots 1, 2 and 3, and turret 3 then overwrites its own slot with
    // near. The slots end as old, far, far, near.
    assign_turret_targets(d);
    EXPECT_EQ(slots[0].target, old) << "no turret before it found anything";
    EXPECT_EQ(slots[1].target, far);
    EXPECT_EQ(slots[2].target, far) << "kept from turret 1 of this pass";
    EXPECT_EQ(slots[3].target, near);
}

// What a station or carrier sends against each hostile in range, by whether
// it attacks and what it is.
TEST(ContactResponse, StationsAndCarriersAnswerByTheAttackersKind) {
    struct row {
        const char* what;
        bool station;
        int16_t attacker_category;
        bool attacks;
        int fighters, cruisers, carriers;
    };
    // A station answers only those that target it. A carrier also answers a cruiser or a station
    // that is merely near, but leaves a fighter alone even when it attacks.
    const row rows[] = {
        {"fighter attacking a station", true, 22, true, 2, 0, 0},
        {"cruiser attacking a station", true, 23, true, 2, 1, 0},
        {"carrier attacking a station", true, 24, true, 0, 0, 1},
        {"carrier attacking a carrier", false, 24, true, 2, 0, 0},
        {"cruiser near a carrier", false, 23, false, 2, 0, 0},
        {"station near a carrier", false, 26, false, 2, 0, 0},
        {"fighter near a station", true, 22, false, 0, 0, 0},
        {"fighter attacking a carrier", false, 22, true, 0, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        contact_scene s;
        std::vector<launch_bay> bays(4);
        dynamic* base = s.launcher(r.station ? &s.station : &s.carrier, bays);
        dynamic_class attacker_class = s.fighter;
        attacker_class.category = r.attacker_category;
        dynamic* e = s.add(false, {3000, 0, 0}, &attacker_class);
        if (r.attacks) refer(e, e->target, base);
        report_contacts(base);
        // A row of zeros expects no call at all, not a call with zero counts, so there is no
        // response to look at and the loop moves on.
        const bool answered = r.fighters || r.cruisers || r.carriers;
        ASSERT_EQ(responses.size(), answered ? 1u : 0u);
        if (!answered) continue;
        const response_call& c = responses[0];
        EXPECT_EQ(c.target, e);
        EXPECT_EQ(c.fighters, r.fighters);
        EXPECT_EQ(c.cruisers, r.cruisers);
        EXPECT_EQ(c.carriers, r.carriers);
        EXPECT_EQ(c.persons + c.drones + c.close_air + c.transports + c.shuttles, 0);
    }
}

TEST(ContactResponse, AStationTopsUpItsFightersToTwoAndOnlyAgainstHostilesInRange) {
    contact_scene s;
    std::vector<launch_bay> bays(4);
    dynamic* station = s.launcher(&s.station, bays);
    dynamic* out = s.add(true, {100, 100, 0});
    // A bay in state 1 that refers to a craft counts as having it out. The top-up to two fighters
    // therefore asks for 2 - 1 = 1.
    bays[0].state = 1;
    refer(station, bays[0].craft, out);
    dynamic* cruiser = s.add(false, {60000, 0, 0}, &s.cruiser);
    cruiser->placement.origin = cruiser->position;  // the range is measured between placement origins
    refer(cruiser, cruiser->target, station);
    report_contacts(station);
    EXPECT_TRUE(launches.empty()) << "beyond the contact range";
    EXPECT_TRUE(responses.empty());

    // Both values have to move together: with the position alone changed, the range would still be
    // measured to the origin at 60000, beyond the station's 50000.
    cruiser->position = cruiser->placement.origin = {20000, 0, 0};
    report_contacts(station);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].category, 22);
    EXPECT_EQ(launches[0].count, 1) << "one fighter is already out";
    // The top-up launch names no target. The cruiser appears only in the separate response force
    // call.
    EXPECT_EQ(launches[0].target, nullptr);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].target, cruiser);
}

TEST(ContactResponse, NothingLaunchesWithABrokenLaunchSystemOrOnAClient) {
    for (int c = 1; c < 3; ++c) {
        SCOPED_TRACE(c);
        contact_scene s;
        std::vector<launch_bay> bays(2);
        dynamic* station = s.launcher(&s.station, bays);
        refer(s.add(false, {3000, 0, 0}, &s.cruiser), s.add(false, {3000, 0, 0}, &s.cruiser)->target, station);
        // Case 1 wears down a single system and leaves the others at 100. Case 2 keeps all systems
        // whole and only makes this machine a client. Either one must be enough to stop both kinds
        // of launch.
        if (c == 1) station->system_condition[2] = 9;
        if (c == 2) mp_client = true;
        report_contacts(station);
        EXPECT_TRUE(launches.empty());
        EXPECT_TRUE(responses.empty());
    }
}

TEST(ContactResponse, MarinesGoOutTwoAtATimeAndNoneIntoACrowdedRegion) {
    contact_scene s;
    std::vector<launch_bay> bays(4);
    dynamic* station = s.launcher(&s.station, bays);
    dynamic* boarder = s.add(false, {200, 0, 0}, &s.person);
    s.add(true, {200, 0, 0}, &s.person);
    // The friendly person added just above becomes the craft of bay 1, so one of the two marines
    // is already out and a single one is requested.
    bays[1].state = 1;
    refer(station, bays[1].craft, s.objects.back().get());  // one marine already out
    (void)boarder;
    report_contacts(station);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].category, 7);
    EXPECT_EQ(launches[0].count, 1);

    // Nothing but the region's flags differs from the report that launched a marine, so each flag
    // has to hold the launch back by itself.
    for (int16_t crowd : {kRegionLoosePersons, kRegionStationPersons}) {
        launches.clear();
        s.space.flags = crowd;
        report_contacts(station);
        EXPECT_TRUE(launches.empty()) << crowd;
    }
}

TEST(ContactResponse, APersonTakesCoverProneWithHeavyGearOrDisabledElseCrouchesArmed) {
    contact_scene s;
    // Sets the person's reach to 5000, so that the hostile at 300 counts as a contact.
    s.person.range_high = 5000.0f;
    dynamic* p = s.add(true, {0, 0, 0}, &s.person);
    s.give_list(p, 4);
    s.add(false, {300, 0, 0});
    int drawn = 0;
    static int* drawn_ptr = &drawn;
    seam_select_best_weapon = [](dynamic*) { ++*drawn_ptr; };
    report_contacts(p);
    EXPECT_EQ(postures, std::vector<int>{kPostureCrouch});
    EXPECT_EQ(drawn, 1) << "an empty hand draws the best weapon";

    // Cleared before each report, so the vector holds only the postures that this one report asked
    // for.
    postures.clear();
    p->disabled = 1;
    report_contacts(p);
    EXPECT_EQ(postures, std::vector<int>{kPostureProne});

    postures.clear();
    p->disabled = 0;
    p->movement_state = kMoveOnSeabed;
    report_contacts(p);
    EXPECT_TRUE(postures.empty());
}

TEST(WingReport, AQuietSkySlowsTheDecisionsAndASearchingInterceptorSaysSo) {
    contact_scene s;
    player_ship& p = s.wing_record(3);
    p.ai_order = kOrderPatrol;
    p.ai_countdown = 1000;
    p.ai_interval = 500;
    report_contacts(&p);
    EXPECT_EQ(radio, std::vector<std::string>{"PILOT_SEARCHING"});
    // Each report without contacts triples the countdown, from 1000 to 3000 and then to 9000.
    EXPECT_EQ(p.ai_countdown, 3000);
    EXPECT_EQ(p.ai_interval, 2500);
    report_contacts(&p);
    EXPECT_EQ(radio.size(), 2u) << "every time it repeats";
    EXPECT_EQ(p.ai_countdown, 9000);
}

TEST(WingReport, AnInterceptorRaisesShieldsAndReportsOnFirstContactOnly) {
    contact_scene s;
    player_ship& p = s.wing_record(4);
    p.ai_order = kOrderHold;
    s.add(false, {2000, 0, 0});
    report_contacts(&p);
    EXPECT_EQ(p.shield_setting, 900);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(radio, std::vector<std::string>{"PILOT_ONE_HOSTILE"});
    report_contacts(&p);
    EXPECT_EQ(radio.size(), 1u) << "the hostile stays: no new report";

    s.add(false, {2500, 0, 0});
    // A report counts as first contact when the list held no hostile before it. Emptying the
    // entries by hand makes the next report treat both hostiles in the scene as new, hence the
    // message for several.
    refer(&p, p.tracked[0], nullptr);
    refer(&p, p.tracked[1], nullptr);  // the hostiles left and came back
    report_contacts(&p);
    EXPECT_EQ(radio.back(), "PILOT_MULTIPLE_HOSTILES");
}

TEST(WingReport, TheCarrierRaisesShieldsOnlyWithItsTacticalOfficerOnStationAndNotWhileTowing) {
    contact_scene s;
    player_ship& c = s.wing_record(kSlotCarrier);
    dynamic* hostile = s.add(false, {2000, 0, 0});
    report_contacts(&c);
    EXPECT_EQ(c.shield_setting, 0) << "no officer on station";
    EXPECT_EQ(announced, 0);

    // With an officer present the contact is announced, but the tow still keeps the shields down.
    // The entry is emptied first because a hostile already on the list would not count as new.
    officer_skill = 50;
    refer(&c, c.tracked[0], nullptr);
    dynamic towed;
    refer(&c, c.tow_partner, &towed);
    report_contacts(&c);
    EXPECT_EQ(c.shield_setting, 0);
    EXPECT_EQ(announced, 1);

    refer(&c, c.tracked[0], nullptr);
    // Ends the tow, which was the last thing holding the shields down. It also drops the link to
    // towed, a local object, from a record that is global and outlives it.
    refer(&c, c.tow_partner, nullptr);
    report_contacts(&c);
    EXPECT_EQ(c.shield_setting, 900);
    (void)hostile;
}

}  // namespace
