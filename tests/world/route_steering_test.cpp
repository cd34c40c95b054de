/*
 * Checks the search for a way through a small graph of regions, the hop an object takes from it,
 * and the course and home searches built on it. The fixture writes a connect.dat, loads it into
 * the region table and gives each entry a static object, so a gate can be recognised by its
 * pointer. Tests place objects by setting their region or by joining them to region lists. The
 * last test compares the home search with a plain walk over the lists while those lists change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/files/vfs.h"
#include "tests/support/writers/connect_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/routes.h"
#include "world/seams.h"

using namespace test_support;

namespace {

// Links and parents are indices into the list handed to the writer, so the order of the regions
// there fixes which region a number means.
ConnectRegion space(const std::string& name, int16_t first_entry, std::vector<ConnectEntry> entries = {}) {
    ConnectRegion r;
    r.name = name;
    r.first_entry = first_entry;
    r.entries = std::move(entries);
    return r;
}

// Lives outside the fixture so that the capture-free lambda in SetUp can reach it.
std::vector<std::string> crew_keys;

// Regions: 0 NULSPACE, 1 A (gates 10 to B and 11 to C, planet 12 over E),
// 2 B (gate 20 to D), 3 C (gate 30 to D), 4 DZ, 5 E a surface. Every entry
// has a static object of its own.
class RouteFixture : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        crew_keys.clear();
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { crew_keys.push_back(text); };
        ConnectEntry planet;
        planet.number = 12;
        planet.kind = 1;
        // Index 5 is E in the list below, and E names its parent A as 1, so the two ends must be
        // changed together.
        planet.links = {5};
        ConnectRegion surface = space("E", 50);
        surface.surface = 1;
        surface.parent = 1;
        dir.write("connect.dat",
                  connect_dat_bytes({space("NULSPACE", 0), space("A", 10, {connect_jump(10, 2), connect_jump(11, 3), planet}),
                                     space("B", 20, {connect_jump(20, 4)}), space("C", 30, {connect_jump(30, 4)}),
                                     space("DZ", 40), surface}));
        fs_init();
        connect_load("connect.dat");
        // One object for each entry: 10, 11, 12, 20 and 30. An entry added to the data needs a
        // larger count here, or the loop below runs past the array.
        statics = std::make_unique<dynamic[]>(5);
        int next = 0;
        for (int i = 0; i < region_count; ++i)
            for (int k = 0; k < region_table[i].entry_count; ++k) region_table[i].entries[k].static_object = &statics[next++];
    }
    void TearDown() override {
        // The route cache goes before the regions are freed. The list head is emptied as well,
        // because some tests hang table regions on it and it would otherwise point at freed ones.
        route_cache_clear();
        connect_free();
        fs_shutdown();
        loaded_regions = nullptr;
        seams_reset();
    }
    region* at(int i) { return &region_table[i]; }
    // The entry is used without a check, so the number must exist in that region.
    dynamic* gate(int region_index, int number) { return at(region_index)->entry_by_number(number)->static_object; }

    ScratchDir dir;
    std::unique_ptr<dynamic[]> statics;
};

}  // namespace

TEST_F(RouteFixture, FirstHopIsTheGateOfTheFirstShortestRoute) {
    dynamic craft;
    craft.region = at(1);
    // Gates 10 then 20, and 11 then 30, both reach region 4 in two hops, so the tie falls to the
    // entry listed first.
    EXPECT_EQ(craft.route_first_hop(at(1), at(4)), gate(1, 10));  // via B: first in entry order
    EXPECT_EQ(craft.route_region, 1);
    EXPECT_EQ(craft.route_step, 0);
    EXPECT_EQ(route_cache, nullptr);  // released after use
    // Region 4 has no entries and the jumps run one way, so there is no route back.
    EXPECT_EQ(craft.route_first_hop(at(4), at(1)), nullptr);
}

TEST_F(RouteFixture, NextHopTowardTheDestination) {
    dynamic craft;
    craft.flags = kDynHeadSet | kDynFull;
    craft.region = at(1);
    craft.destination_region = 4;
    EXPECT_EQ(craft.route_next_hop(), gate(1, 10));
    // The hop is not only returned but also kept on the object.
    EXPECT_EQ(craft.next_hop(), gate(1, 10));

    // A planet surface below the object's region: the planet body is the hop.
    refer(&craft, craft.next_hop(), nullptr);
    craft.destination_region = 5;
    // Entry 12 is the one whose link names region 5. The call also leaves that region in
    // creation_region.
    EXPECT_EQ(craft.route_next_hop(), gate(1, 12));
    EXPECT_EQ(craft.creation_region, at(5));

    // A person cannot travel between regions.
    static int halts;
    // Static so that the capture-free lambda can count in it, and set to zero here so that a
    // repeated run in the same process starts afresh.
    halts = 0;
    seam_halt = [](dynamic*) { ++halts; };
    dynamic person;
    person.region = at(1);
    person.crew_index = 3;
    // The craft above found a way from the same region to the same destination, so the refusal is
    // not for want of a route.
    person.destination_region = 4;
    EXPECT_EQ(person.route_next_hop(), nullptr);
    EXPECT_EQ(halts, 1);
    EXPECT_TRUE(person.flags & kDynNoRoute);

    // No destination and no target: the object itself.
    dynamic idle;
    idle.region = at(1);
    idle.destination_region = 1;
    EXPECT_EQ(idle.route_next_hop(), &idle);
}

TEST_F(RouteFixture, SetTargetForgetsTheWayThere) {
    dynamic craft;
    // Each thing that a new target must clear is filled first; otherwise the checks for empty
    // values would prove nothing.
    craft.target_offset = vec3d(1, 2, 3);
    refer(&craft, craft.next_hop(), gate(1, 10));
    craft.add_pa_point(vec3d(), 0);
    craft.add_pp_point(vec3d(), 0, 0);
    craft.set_target(nullptr);  // no target keeps the lists
    EXPECT_EQ(craft.pa_count, 1);
    // The call returns the target it was given, and only now, with a real target, are the hop, the
    // offset and both point lists dropped.
    EXPECT_EQ(craft.set_target(gate(2, 20)), gate(2, 20));
    EXPECT_EQ(craft.target, gate(2, 20));
    EXPECT_EQ(craft.next_hop(), nullptr);
    EXPECT_DOUBLE_EQ(craft.target_offset.x, 0.0);
    EXPECT_EQ(craft.pa_count, 0);
    EXPECT_EQ(craft.pp_list, nullptr);
}

// Taking a new target lights the object's activity blip; keeping the same
// one or dropping it does not.
TEST_F(RouteFixture, ANewTargetLightsTheActivityBlip) {
    dynamic craft;
    craft.set_target(nullptr);
    EXPECT_EQ(craft.activity_blip, 0);
    craft.set_target(gate(2, 20));
    EXPECT_EQ(craft.activity_blip, 1);
    // 40 differs from the 1 that a new target writes, so a restart by the same target would show.
    craft.activity_blip = 40;
    craft.set_target(gate(2, 20));
    EXPECT_EQ(craft.activity_blip, 40) << "the same target again";
    craft.set_target(nullptr);
    EXPECT_EQ(craft.activity_blip, 40);
    // The blip goes from 40 back to 1: a new target restarts it and does not add to it.
    craft.set_target(gate(3, 30));
    EXPECT_EQ(craft.activity_blip, 1);
}

TEST_F(RouteFixture, PlayerCourseToANamedRegion) {
    player_ships_set_roles();
    // The player's craft is a global, so the old pointer is kept and put back at the end.
    player_ship* saved = player_craft;
    player_craft = &player_ships[0];
    player_craft->region = at(1);
    route_player_to_region(at(1), "dz");  // looks for "DZZ"
    EXPECT_EQ(crew_keys, std::vector<std::string>{"KVV82BNO"});
    EXPECT_EQ(player_craft->course_set, 0);  // a refusal changes nothing
    // Set beforehand so that the accepted course below can be seen to clear it.
    player_craft->arrival_announced = 1;

    crew_keys.clear();
    // The name is put in capitals and a Z is added, so "d" becomes "DZ", which is region 4, while
    // "dz" above matched nothing.
    route_player_to_region(at(1), "d");
    EXPECT_EQ(crew_keys, std::vector<std::string>{"KVV82ANO"});
    // The player's ship has a target of its own that hides the one of its base type, and a course
    // must set both.
    EXPECT_EQ(player_craft->dynamic::target, gate(1, 10));
    EXPECT_EQ(player_craft->target, gate(1, 10));
    EXPECT_EQ(player_craft->destination_region, 4);
    EXPECT_EQ(player_craft->ai_order, 13);
    EXPECT_EQ(player_craft->ai_tactic, 2);
    EXPECT_EQ(player_craft->autopilot & 1, 1);
    EXPECT_EQ(player_craft->course_set, 1);
    EXPECT_EQ(player_craft->arrival_announced, 0);
    EXPECT_EQ(player_craft->engage, 1);
    EXPECT_EQ(route_cache, nullptr);
    // The ship outlives this test but the regions and gates do not, so its region and both targets
    // are cleared before the fixture frees them.
    player_ship_reset(player_craft);
    player_craft->region = nullptr;
    refer(player_craft, player_craft->dynamic::target, nullptr);
    player_craft->target = nullptr;
    player_craft = saved;
}

TEST_F(RouteFixture, NearestFriendlyByRouteLength) {
    game::srand(0);
    alliance_init();
    dynamic_class depot;
    depot.category = 26;
    dynamic_class fighter;
    fighter.category = 22;
    // Fills in the fields the search reads but joins no list; the test hangs the objects on their
    // regions by hand.
    auto make = [](dynamic& d, dynamic_class* c, region* r, uint8_t caste) {
        d.flags = kDynHeadSet | kDynFull;
        d.class_record = c;
        d.status = kStatusActive;
        d.region = r;
        d.race = 1;
        d.caste = caste;
    };
    dynamic far_depot;
    make(far_depot, &depot, at(4), 1);   // two hops
    dynamic near_depot;
    make(near_depot, &depot, at(2), 1);  // one hop
    dynamic enemy;
    make(enemy, &depot, at(3), 6);       // caste 6 is hostile to caste 1
    dynamic other;
    make(other, &fighter, at(3), 1);     // wrong category
    // Each region is pushed to the front, so the list runs 4, 3, 2 and the two-hop depot is met
    // before the one-hop one. A search that kept its first find would fail.
    for (region* r : {at(2), at(3), at(4)}) {  // the farther depot comes first
        r->next_loaded = loaded_regions;
        loaded_regions = r;
    }
    at(4)->objects = &far_depot;
    // Region 3 is one hop away, just like region 2, and comes before it in the list, so its two
    // objects lose by side and category and not by distance.
    at(3)->objects = &enemy;
    enemy.next = &other;
    at(2)->objects = &near_depot;

    dynamic seeker;

    make(seeker, &fighter, at(1), 1);
    EXPECT_EQ(route_nearest_friendly(&seeker, 26, 27, 28), &near_depot);
    seeker.region = at(2);
    EXPECT_EQ(route_nearest_friendly(&seeker, 26, 27, 28), &near_depot);  // same region: at once
    // The listed objects are locals of this test, so the regions must let go of them before they
    // end.
    for (region* r : {at(2), at(3), at(4)}) {
        r->objects = nullptr;
        r->next_loaded = nullptr;
    }
}

namespace {

// The home search as a walk of every loaded region's whole list.
dynamic* walked_nearest_friendly(dynamic* o, int a, int b, int c) {
    // Starts at the no-route value, so the first route found sets the bound for the searches after
    // it.
    int best = kNoRoute;
    dynamic* result = nullptr;
    region* start = o->region;
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        if (r->surface) continue;
        for (dynamic* q = r->objects; q; q = q->next_dynamic()) {
            // An object without a class gets -1, which none of the wanted categories equals.
            const int category = q->class_record ? q->class_record->category : -1;
            if (category != a && category != b && category != c) continue;
            if (q->status != kStatusActive || q->disabled || q == &player_ships[kSlotCarrier]) continue;
            // Asked in both directions, since hostility may be held by one side only, as with a
            // grudge.
            if (o->is_hostile_to(q, false) || q->is_hostile_to(o, false)) continue;
            // A home in the starting region wins at once, even over one already found in a region
            // earlier in the list.
            if (q->region == start) return q;
            // Marks left by the previous search would disturb the next one, so they are cleared
            // before each.
            region_clear_search_marks();
            if (route_find(start, q->region, "", best)) {
                // The result changes whenever a route is found within the bound, while the bound
                // itself can only fall.
                if (route_hops < best) best = route_hops;
                result = q;
                // One match settles the region, because its other objects are reached by the same
                // route.
                break;
            }
        }
    }
    return result;
}

}  // namespace

// The home search looks only at the objects of the wanted categories, which
// each region keeps apart: through random joins, leaves, moves between
// regions, side and status changes it finds what the walk of every list finds.
TEST_F(RouteFixture, NearestFriendlyFindsWhatTheWalkFindsThroughListChanges) {
    game::srand(0);
    alliance_init();
    dynamic_class kinds[3];
    kinds[0].category = 26;
    kinds[1].category = 27;
    kinds[2].category = 22;
    // Pushed in reverse so that the loaded list runs 1, 2, 3, 4. The surface, region 5, stays out.
    for (int i : {4, 3, 2, 1}) {
        at(i)->next_loaded = loaded_regions;
        loaded_regions = at(i);
    }
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> kind(0, 2), place(1, 4), pick(0, 9);
    std::vector<std::unique_ptr<dynamic>> objects;
    const auto join = [&] {
        auto d = std::make_unique<dynamic>();
        d->flags = kDynHeadSet | kDynFull;
        d->class_record = &kinds[kind(rng)];
        d->status = kStatusActive;
        d->race = 1;
        d->caste = pick(rng) < 6 ? 1 : 6;  // caste 6 is hostile to caste 1
        // The list holds the bare pointer while the vector owns the object. Growth of the vector
        // moves only the owners, so listed objects keep their addresses.
        region_add_dynamic(at(place(rng)), d.get(), nullptr);
        objects.push_back(std::move(d));
    };
    for (int i = 0; i < 40; ++i) join();
    // The seekers join no list. They stand on opposite sides, and the second starts in region 3,
    // from where only region 4 can be reached.
    dynamic seekers[2];
    for (int s = 0; s < 2; ++s) {
        seekers[s].flags = kDynHeadSet | kDynFull;
        seekers[s].class_record = &kinds[2];
        seekers[s].race = 1;
        seekers[s].caste = s == 0 ? 1 : 6;
        seekers[s].region = at(s == 0 ? 1 : 3);
    }
    // Each asks for three categories, some of them the same.
    const int kWanted[3][3] = {{26, 27, 27}, {22, 26, 43}, {27, 27, 27}};
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        dynamic* d = objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)].get();
        switch (pick(rng)) {
            case 0: case 1: join(); break;
            // The object may have left in an earlier round and still be in the pool, so it is
            // removed only when listed.
            case 2: if (d->listed_in) region_remove_dynamic(d->listed_in, d, 0); break;
            // An object still listed is added elsewhere without being removed first, and one that
            // had left comes back this way. The draw may also name the region it is already in.
            case 3: case 4: region_add_dynamic(at(place(rng)), d, nullptr); break;  // to another region
            // Side, status and the disabled mark change while the object stays listed, with no
            // call to tell the region. The search must therefore read them at the time it runs.
            case 5: d->caste = d->caste == 1 ? 6 : 1; break;
            case 6: d->status = d->status == kStatusActive ? kStatusHidden : kStatusActive; break;
            case 7: d->disabled = !d->disabled; break;
            default: break;
        }
        for (dynamic& seeker : seekers)
            for (const auto& wanted : kWanted) {
                dynamic* walked = walked_nearest_friendly(&seeker, wanted[0], wanted[1], wanted[2]);
                EXPECT_EQ(route_nearest_friendly(&seeker, wanted[0], wanted[1], wanted[2]), walked)
                    << "round " << round << " categories " << wanted[0] << " " << wanted[1] << " " << wanted[2];
                found += walked != nullptr;
            }
    }
    // Guards against both searches agreeing on nothing: 300 rounds with two seekers and three
    // requests make 1800 searches, of which more than 1000 must succeed.
    EXPECT_GT(found, 1000) << "most searches find a home";
    // Objects leave their lists while the vector still owns them; it is destroyed before the
    // fixture frees the regions.
    for (auto& o : objects)
        if (o->listed_in) region_remove_dynamic(o->listed_in, o.get(), 0);
    for (int i = 1; i <= 4; ++i) at(i)->next_loaded = nullptr;
}
