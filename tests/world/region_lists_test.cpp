/*
 * Checks the linked lists a region keeps: the statics of its group, the dynamic objects and the
 * shots. The tests cover joining and leaving, the purge of the dead, the dropping of references to
 * what left, the draw order of statics and the search for cycles. Loaded regions, events and seams
 * are global, so the fixture sets them up and clears them around each test. Where order is hard to
 * see, a seeded generator drives many operations and the lists are compared with a plain model.
 * Cases that end the program run in a child process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

#include "platform/message_box.h"
#include "shell/debug_log.h"
#include "tests/support/scratch_dir.h"

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/timed_events.h"
#include "world/vec_math.h"
#include "shell/game_clocks.h"

namespace {

// One loaded space region with a group holding one static, and helpers to
// make objects and shots of a class.
class RegionFixture : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        area.name = "ALPHA";
        area.group = &group;
        group.objects = &station;
        // The count starts at 1 for the station; objects and shots that join or leave the region
        // move it from there.
        group.object_count = 1;
        loaded_regions = &area;
    }
    void TearDown() override {
        // Frees the objects and shots still listed, so a test deletes only what it took out
        // itself.
        region_free_objects(&area);
        events_free(&event_queue);
        loaded_regions = nullptr;
        seams_reset();
    }
    // Makes a full, active object, which a purge leaves alone. The caller owns it until it joins a
    // region.
    dynamic* object(dynamic_class* c = nullptr) {
        auto* d = new dynamic;
        d->flags = kDynHeadSet | kDynFull;
        d->class_record = c;
        d->status = kStatusActive;
        return d;
    }
    // A shot carries kDynProjectile instead of kDynFull, which is how the last test tells the two
    // kinds apart when it deletes them.
    projectile* shot(int16_t class_index) {
        auto* p = new projectile;
        p->flags = kDynHeadSet | kDynProjectile;
        p->class_index = class_index;
        return p;
    }
    std::vector<object_head*> walk() {
        std::vector<object_head*> seen;
        // The next call gets only the region and not the current object, so the position is kept
        // outside the caller and two walks of one region cannot be nested.
        for (object_head* o = region_first_object(&area); o; o = region_next_object(&area)) seen.push_back(o);
        return seen;
    }
    region area;
    object_group group;
    dynamic station;
};

}  // namespace

TEST_F(RegionFixture, ObjectsJoinInOrderAndTheWalkCoversAllThreeLists) {
    dynamic* a = object();
    dynamic* b = object();
    dynamic* c = object();
    dynamic* d = object();
    projectile* s = shot(3);
    region_add_dynamic(&area, a, nullptr);
    region_add_dynamic(&area, b, nullptr);
    region_add_dynamic(&area, c, a);  // right behind a
    region_add_sorted(&area, s);
    region_add_dynamic(&area, d, s);  // a shot is no anchor: appended
    EXPECT_EQ(area.object_count, 4);
    EXPECT_EQ(group.object_count, 6);  // the static, four objects and the shot
    EXPECT_EQ(a->creation_region, &area);
    EXPECT_EQ(a->radar_contact, -1);
    // Statics come first, then objects, then shots. c stands behind a although it joined after b,
    // and d closes the object list because its anchor belongs to another list.
    EXPECT_EQ(walk(), (std::vector<object_head*>{&station, a, c, b, d, s}));

    region_remove_dynamic(&area, c, 0);
    region_remove_dynamic(&area, c, 0);  // not in the list any more: nothing happens
    // The counts drop by one, not two: the second removal must not take an object off the totals
    // again.
    EXPECT_EQ(area.object_count, 3);
    EXPECT_EQ(group.object_count, 5);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(walk(), (std::vector<object_head*>{&station, a, b, d, s}));
    delete c;

    // The walk skips empty lists.
    group.objects = nullptr;
    EXPECT_EQ(region_first_object(&area), a);
}

TEST_F(RegionFixture, NullSpaceAndSurfacesAreNeverCreationRegions) {
    region nulspace;
    nulspace.name = "nulspace";
    region surface;
    surface.name = "TARSISZ";
    surface.surface = 5;
    for (region* r : {&nulspace, &surface}) {
        dynamic* o = object();
        // The value set here must survive the join: region changes to the new one while
        // creation_region keeps pointing at the fixture's region.
        o->creation_region = &area;
        region_add_dynamic(r, o, nullptr);
        EXPECT_EQ(o->region, r);
        EXPECT_EQ(o->creation_region, &area) << r->name;
        region_free_objects(r);
    }
}

TEST_F(RegionFixture, ShotsAreKeptGroupedByClass) {
    projectile* a = shot(5);
    projectile* b = shot(6);
    projectile* c = shot(5);
    region_add_sorted(&area, a);
    region_add_sorted(&area, b);
    region_add_sorted(&area, c);
    EXPECT_EQ(area.projectiles, a);
    // The second shot of class 5 goes right behind the first of its class and not to the end,
    // which gives 5, 5, 6.
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->next, b);

    region bare;  // no group: the shot is ignored and gets no region
    projectile* lost = shot(5);
    region_add_sorted(&bare, lost);
    EXPECT_EQ(bare.projectiles, nullptr);
    EXPECT_EQ(lost->region, nullptr);
    // A shot the region did not take still belongs to the caller.
    delete lost;
}

TEST_F(RegionFixture, PurgeTurnsDeadObjectsIntoWrecksOrRemovesThem) {
    struct Case {
        const char* what;
        // Below 90 the value counts minutes, 89 * 60000 = 5340000 ms. From 90 on it counts tenths
        // of a minute, 90 * 6000 = 540000 ms, so the larger number gives the shorter wait.
        int32_t wreck_time;
        uint32_t class_flags;
        uint32_t object_flags;
        uint32_t placed_flags;  // 0: no placed record
        bool stays;
        int32_t respawn_ms;
        int8_t status;
    };
    const Case cases[] = {
        {"89 means minutes", 89, 0, 0, 0, true, 5340000, kStatusGone},
        {"90 means tenths of a minute", 90, 0, 0, 0, true, 540000, kStatusGone},
        {"hidden while it waits", 5, kClassHiddenWreck, 0, 0, true, 300000, kStatusHidden},
        {"driven by another machine", 5, 0, kDynRemote, 0, true, 0, kStatusGone},
        {"no wreck time", 0, 0, 0, 0, false, 0, 0},
        {"placed and present", 5, 0, 0, kPlacedPresent, false, 0, 0},
    };
    // Static, so that the seam's lambda can reach the counter without a capture.
    static int decals;
    seam_damage_decal = [](dynamic*) { ++decals; };
    for (const Case& k : cases) {
        decals = 0;
        dynamic_class c;
        c.respawn_time = k.wreck_time;
        c.flags = k.class_flags;
        dynamic* o = object(&c);
        o->status = kStatusGone;
        o->flags |= k.object_flags;
        placed_object* placed = nullptr;
        if (k.placed_flags) {
            // Object and placed record point at each other, which lets the purge reach the record
            // from the dead object and mark it gone.
            placed = region_add_mp_entry(&area, new placed_object{});
            placed->flags = k.placed_flags;
            placed->object = o;
            o->group_entry = placed;
        }
        region_add_dynamic(&area, o, nullptr);
        region_purge(&area, 1);
        if (!k.stays) {
            EXPECT_EQ(area.objects, nullptr) << k.what;
            if (placed) {
                EXPECT_EQ(placed->flags, (k.placed_flags | kPlacedGone) & ~kPlacedPresent) << k.what;
            }
            // The region is emptied after each case, because the next one expects its own object
            // at the head of the list.
            region_free_objects(&area);
            continue;
        }
        ASSERT_EQ(area.objects, o) << k.what;
        EXPECT_EQ(o->respawn_timer, k.respawn_ms) << k.what;
        EXPECT_EQ(o->status, k.status) << k.what;
        // A remotely driven wreck stays listed, but gets neither a timer nor the disabled mark.
        EXPECT_EQ(o->disabled, k.respawn_ms ? 1 : 0) << k.what;
        // A decal is left only where a wreck timer starts and the wreck stays visible; the hidden
        // one leaves none.
        EXPECT_EQ(decals, k.respawn_ms && k.status == kStatusGone ? 1 : 0) << k.what;
        // While the respawn timer runs the wreck is left alone.
        region_purge(&area, 1);
        EXPECT_EQ(o->respawn_timer, k.respawn_ms) << k.what;
        region_free_objects(&area);
    }
}

TEST_F(RegionFixture, PurgeKeepsPlayerRecordsAndSpentShots) {
    // The counter is reset apart from its declaration because a static is initialised only once,
    // even if the test runs again in the same process.
    static int models_deleted;
    models_deleted = 0;
    seam_model_delete = [](kvModel*) { ++models_deleted; };
    player_ships_set_roles();
    player_ship& craft = player_ships[1];
    ASSERT_EQ(craft.craft_slot, 1);
    dynamic* ship = &craft;
    ship->flags |= kDynFull;
    ship->lifetime = -1;
    // The pointer is only handed to the seam above, which counts the call and does not look at the
    // model.
    ship->model = reinterpret_cast<kvModel*>(&craft);  // a stand-in instance
    dynamic* locked = object();
    locked->lifetime = -1;
    // A lifetime of -1 would take the object out; the lock keeps it listed.
    locked->purge_lock = 1;
    region_add_dynamic(&area, ship, nullptr);
    region_add_dynamic(&area, locked, nullptr);
    projectile* spent = shot(1);
    // -2 marks a spent shot that has to stay, while -1 or the gone status removes a shot.
    spent->lifetime = -2;
    projectile* expired = shot(1);
    expired->lifetime = -1;
    projectile* gone = shot(1);
    gone->status = kStatusGone;
    for (projectile* s : {spent, expired, gone}) region_add_sorted(&area, s);

    region_purge(&area, 1);
    EXPECT_EQ(area.objects, locked);
    // The record is off the list, yet its region pointer still names the region, so that pointer
    // alone does not prove membership.
    EXPECT_EQ(ship->region, &area);  // detached but never freed
    EXPECT_EQ(ship->model, nullptr);
    EXPECT_EQ(models_deleted, 1);
    EXPECT_EQ(area.projectiles, spent);
    EXPECT_EQ(spent->next, nullptr);
    EXPECT_EQ(group.object_count, 1 + 1 + 1);  // station, locked, spent
    // The craft is a global record; what the test changed is put back here, and its region pointer
    // must not outlive the fixture's region.
    ship->lifetime = 0;
    ship->flags &= ~kDynFull;
    ship->region = nullptr;
}

TEST_F(RegionFixture, DetachMakesTheWorldForgetTheObject) {
    dynamic* gone = object();
    dynamic* hunter = object();
    region_add_dynamic(&area, gone, nullptr);
    region_add_dynamic(&area, hunter, nullptr);
    // The hunter refers to the leaving object in each of these ways, so that a forgetting detach
    // has to find them all: targets, leader, next hop, alliance, launch bay, player target and
    // events.
    hunter->set_target(gone);
    refer(hunter, hunter->order_target, gone);
    refer(hunter, hunter->leader, gone);
    refer(hunter, hunter->next_hop(), gone);
    hunter->add_alliance(gone, true);
    hunter->bay_count = 1;
    hunter->bays = new launch_bay[1];
    refer(hunter, hunter->bays[0].craft, gone);
    player_ships[0].target = gone;
    // Of the four events the two aimed at the leaving object go. The hunter's event and the one
    // without a target stay, in their order of time, 5 before 8.
    event_add(kEventResupply, hunter, 5, &event_queue, 0, 0, kResupplyRepair);
    event_add(kEventRstDetect, gone, 6, &event_queue, 9, 0, 0);
    event_add(kEventResupply, gone, 7, &event_queue, 0, 0, kResupplyRepair);
    event_add(kEventOneOff, nullptr, 8, &event_queue, 0, 4, 0);

    region_remove_dynamic(&area, gone, 1);
    EXPECT_EQ(hunter->target, nullptr);
    EXPECT_EQ(hunter->order_target, nullptr);
    EXPECT_EQ(hunter->leader, nullptr);
    EXPECT_EQ(hunter->next_hop(), nullptr);
    EXPECT_EQ(hunter->alliances, nullptr);
    EXPECT_EQ(hunter->bays[0].craft, nullptr);
    // The bay is not merely emptied: it changes to state 4 and gets a minute at which it is ready
    // again.
    EXPECT_EQ(hunter->bays[0].state, 4);
    EXPECT_EQ(hunter->bays[0].ready_minute, 1800);
    EXPECT_EQ(gone->alliances->other, hunter);  // its own list goes with it
    EXPECT_EQ(player_ships[0].target, nullptr);
    ASSERT_NE(event_queue, nullptr);
    EXPECT_EQ(event_queue->target, hunter);
    ASSERT_NE(event_queue->next, nullptr);
    EXPECT_EQ(event_queue->next->type, kEventOneOff);
    EXPECT_EQ(event_queue->next->next, nullptr);
    // The object has left the region, so its own lists, such as the alliance that still names the
    // hunter, are freed here before the object itself.
    gone->free_members(false);
    delete gone;
}

TEST_F(RegionFixture, HazardIsTheFirstFieldWhoseRingHoldsThePosition) {
    object_group rocks;
    dynamic field;
    field.group = &rocks;
    field.radius = 1000.0f;
    region_entry entries[2];
    entries[0].static_object = &station;  // no model group: never a hazard
    entries[0].outer_percent = 200;
    entries[1].static_object = &field;
    // The ring is given in percent of the field's radius: 120 and 180 percent of 1000 put it
    // between 1200 and 1800, and both edges count as inside.
    entries[1].inner_percent = 120;
    entries[1].outer_percent = 180;
    area.entries = entries;
    area.entry_count = 2;
    const std::pair<double, bool> cases[] = {{1500, true}, {1200, true}, {1800, true}, {1100, false}, {1900, false}};
    for (const auto& [x, inside] : cases)
        EXPECT_EQ(region_find_hazard(&area, vec3d(x, 0, 0)), inside ? &entries[1] : nullptr) << x;
    // The entries live on the stack, so the region lets go of them before the fixture takes it
    // down.
    area.entries = nullptr;
    area.entry_count = 0;
}

TEST_F(RegionFixture, DeadStaticsCountUpAndLeavePlayOnceAt30) {
    static int detached_statics;
    detached_statics = 0;
    seam_forget_object = [](dynamic*, bool) { ++detached_statics; };
    station.flags = kDynHeadSet;
    station.status = 28;
    dynamic* hunter = object();
    region_add_dynamic(&area, hunter, nullptr);
    hunter->set_target(&station);
    // Only calls from here on are counted, whatever the setup above may have added.
    const int forgotten_before = detached_statics;
    // One refresh adds one to the status. The static is detached on the step that reaches 30 and
    // not on later ones, or it would be forgotten again on each refresh.
    region_refresh_objects(&area, 40);  // 29
    EXPECT_EQ(hunter->target, &station);
    region_refresh_objects(&area, 40);  // 30: detached
    EXPECT_EQ(station.status, 30);
    EXPECT_EQ(hunter->target, nullptr);
    EXPECT_EQ(detached_statics - forgotten_before, 1);
    region_refresh_objects(&area, 40);  // counts on, detached no more
    EXPECT_EQ(station.status, 31);
    EXPECT_EQ(detached_statics - forgotten_before, 1);

    // These three statuses have meanings of their own and must not be counted up.
    for (int8_t status : {kStatusActive, kStatusGone, kStatusHidden}) {
        station.status = status;
        region_refresh_objects(&area, 40);
        EXPECT_EQ(station.status, status);
    }
    game_paused = true;
    station.status = 3;
    // While the game is paused the count stands still, so 3 does not become 4.
    region_refresh_objects(&area, 40);
    EXPECT_EQ(station.status, 3);
}

TEST_F(RegionFixture, StaticsSortFarthestFirstAndRelinkInEntryOrder) {
    dynamic near_one, far_one, level;
    near_one.position = vec3d(10, 0, 0);
    far_one.position = vec3d(50, 5, 0);
    level.position = vec3d(10, -3, 0);  // as deep as near_one: keeps its place after it
    station.position = vec3d(-20, 0, 0);
    near_one.next = &far_one;
    far_one.next = &level;
    level.next = nullptr;
    station.next = &near_one;
    placement view;  // at the origin, looking along +x
    // Depth is the distance along the view direction, here plain x: 50, 10, 10 and -20. The
    // sideways offsets in y do not count, and the station behind the viewer comes last.
    region_sort_statics(&area, view);
    std::vector<object_head*> order;
    for (object_head* o = group.objects; o; o = o->next) order.push_back(o);
    EXPECT_EQ(order, (std::vector<object_head*>{&far_one, &near_one, &level, &station}));

    region_entry entries[3];
    entries[0].static_object = &level;
    entries[2].static_object = &station;  // entry 1 has none and is skipped
    area.entries = entries;
    area.entry_count = 3;
    // The list is built anew from the entries alone, so near_one and far_one, which no entry
    // names, drop out of it.
    region_relink_statics(&area);
    EXPECT_EQ(group.objects, &level);
    EXPECT_EQ(level.next, &station);
    EXPECT_EQ(station.next, nullptr);
    area.entries = nullptr;
    area.entry_count = 0;
}

namespace {

// Comparisons with a NaN such as < and >= are false; the expected orders below depend on that.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The draw order by plain insertion: each static goes in front of the first
// one that is not at least as deep.
void insertion_sort_statics(object_group* g, const placement& view) {
    const vec3d forward = view.axes.column(0);
    auto depth = [&](const object_head* o) {
        return vec3d_dot(vec3d(o->position.x - view.origin.x, o->position.y - view.origin.y,
                               o->position.z - view.origin.z),
                         forward);
    };
    object_head* sorted = nullptr;
    for (object_head* o = g->objects; o;) {
        // The successor is saved first, because inserting o overwrites its next link.
        object_head* next = o->next;
        const float d = depth(o);
        // Walking the links instead of the objects makes an insert at the head no special case.
        // Equal depths are passed, which keeps ties in their order. A NaN on either side makes the
        // test false and stops the search at once.
        object_head** link = &sorted;
        while (*link && depth(*link) >= d) link = &(*link)->next;
        o->next = *link;
        *link = o;
        o = next;
    }
    g->objects = sorted;
}

// Statics along the x axis, listed in the given order; the order after a
// sort as indices into the given ones.
struct StaticRow {
    // The vector gets its full size here and must not grow afterwards, since the list links point
    // into it. A copied row would have links into the first row's objects.
    explicit StaticRow(const std::vector<vec3d>& at) : objects(at.size()) {
        for (size_t i = 0; i < at.size(); ++i) objects[i].position = at[i];
        relink();
    }
    void relink() {
        group.objects = nullptr;
        // Building from the back leaves object 0 at the head, so list order equals index order.
        for (size_t i = objects.size(); i-- > 0;) {
            objects[i].next = group.objects;
            group.objects = &objects[i];
        }
    }
    std::vector<int> order() const {
        std::vector<int> seen;
        // A damaged list that runs in a circle ends after one entry too many, and the comparison
        // then fails instead of the loop never ending.
        for (const object_head* o = group.objects; o && seen.size() <= objects.size(); o = o->next)
            seen.push_back(static_cast<int>(static_cast<const dynamic*>(o) - objects.data()));
        return seen;
    }
    std::vector<dynamic> objects;
    object_group group;
};

std::vector<vec3d> along_x(std::initializer_list<float> xs) {
    std::vector<vec3d> at;
    for (float x : xs) at.emplace_back(x, 0.0, 0.0);
    return at;
}

}  // namespace

TEST(StaticDrawOrder, FarthestFirstWithTiesInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<vec3d> at;
        std::vector<int> order;
    };
    // The order fields give indices into the positions. For 1, NaN, 3, 2, 4: NaN goes in front of
    // 1, then 3 stops in front of NaN, 2 passes 3 and stops there too, and 4 goes to the head,
    // which gives 4, 3, 2, NaN, 1.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one", along_x({3}), {0}},
        {"already in order", along_x({5, 3, 1}), {0, 1, 2}},
        {"reversed", along_x({1, 3, 5}), {2, 1, 0}},
        {"ties keep their order", along_x({2, 5, 2, 5, 2}), {1, 3, 0, 2, 4}},
        {"all at one depth", along_x({7, 7, 7}), {0, 1, 2}},
        {"beside the axis: depth only counts", {{4, 9, 0}, {4, -9, 3}, {6, 0, 0}}, {2, 0, 1}},
        {"infinite depths", along_x({-kInf, kInf, 0}), {1, 2, 0}},
        // A depth that is not a number goes to the head; the objects after it
        // stop in front of it, so each run is sorted on its own, last run first.
        {"no depth in the middle", along_x({1, kNaN, 3, 2, 4}), {4, 2, 3, 1, 0}},
        {"no depth at the head", along_x({kNaN, 5, 1}), {1, 2, 0}},
        {"no depth at the end", along_x({1, 5, kNaN}), {2, 1, 0}},
        {"two without depth", along_x({2, kNaN, 1, kNaN, 3}), {4, 3, 2, 1, 0}},
    };
    for (const Case& k : cases) {
        StaticRow row(k.at);
        region r;
        r.group = &row.group;
        // A default placement sits at the origin and looks along +x, so x is the depth.
        region_sort_statics(&r, placement{});
        EXPECT_EQ(row.order(), k.order) << k.what;
    }
}

TEST(StaticDrawOrder, MatchesInsertionFrameAfterFrameOnRandomScenes) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    for (int round = 0; round < 300; ++round) {
        // Few distinct positions, so that equal depths are common; some
        // positions give no depth.
        std::vector<vec3d> spots(1 + rng() % 8);
        for (vec3d& p : spots) p = vec3d(coordinate(rng), coordinate(rng), coordinate(rng));
        if (round % 3 == 0) spots[0].x = kNaN;
        std::vector<vec3d> at(rng() % 40);
        for (vec3d& p : at) p = spots[rng() % spots.size()];
        placement view;
        view.origin = vec3d(coordinate(rng), coordinate(rng), coordinate(rng));
        const double yaw = coordinate(rng) / 10.0;
        // Elements 0, 3 and 6 form column 0, the view direction. With 0.25 in z its length is a
        // little over one, which scales all depths alike and leaves their order as it is.
        view.axes.m[0] = static_cast<float>(std::cos(yaw));
        view.axes.m[3] = static_cast<float>(std::sin(yaw));
        view.axes.m[6] = round % 2 ? 0.25f : 0.0f;

        // Both rows start from the same positions, one sorted by the plain insertion and one by
        // the region's sort.
        StaticRow reference(at);
        StaticRow sorted(at);
        region r;
        r.group = &sorted.group;
        // Each frame sorts the list as the last one left it. With a NaN even an unchanged scene
        // changes order: 4, 3, 2, NaN, 1 becomes 1, NaN, 4, 3, 2. A sort that returns early on an
        // unchanged scene would therefore differ in the second frame.
        for (int frame = 0; frame < 3; ++frame) {
            insertion_sort_statics(&reference.group, view);
            region_sort_statics(&r, view);
            ASSERT_EQ(sorted.order(), reference.order()) << "round " << round << " frame " << frame;
            // Nothing moves between the first two frames; some objects move before the third.
            for (size_t i = 0; frame == 1 && i < at.size(); i += 5) {
                // The objects are chosen by index and not by list place, so the same ones move in
                // both rows.
                reference.objects[i].position.y += 3.0;
                sorted.objects[i].position.y += 3.0;
            }
        }
    }
}

TEST_F(RegionFixture, CyclicListEndsTheProgramWhileTheDebugLogIsOpen) {
    test_support::ScratchDir dir;
    dynamic* a = object();
    dynamic* b = object();
    dynamic* c = object();
    for (dynamic* d : std::initializer_list<dynamic*>{a, b, c}) region_add_dynamic(&area, d, nullptr);
    // Without the debug log nothing checks, and a second add of a listed
    // object leaves the list as it was instead of closing a cycle.
    region_add_dynamic(&area, b, nullptr);
    region_add_dynamic(&area, c, nullptr);
    EXPECT_EQ(walk(), (std::vector<object_head*>{&station, a, b, c}));
    EXPECT_EQ(area.object_count, 3);

    struct Case {
        const char* what;
        // A plain function pointer, so each case receives the region and the objects as arguments
        // instead of capturing them.
        void (*act)(region*, dynamic*, dynamic*, dynamic*);
    };
    const Case cases[] = {
        {"an object added twice", [](region* r, dynamic*, dynamic* b, dynamic*) { region_add_dynamic(r, b, nullptr); }},
        {"the head its own successor",
         [](region* r, dynamic* a, dynamic*, dynamic*) {
             a->next = a;
             region_check_cycle(r);
         }},
        {"the last its own successor",
         [](region* r, dynamic*, dynamic*, dynamic* c) {
             c->next = c;
             region_check_cycle(r);
         }},
        {"a successor before the element",
         [](region* r, dynamic*, dynamic* b, dynamic* c) {
             c->next = b;
             region_check_cycle(r);
         }},
        {"a static removed while the list is cyclic",
         [](region* r, dynamic* a, dynamic*, dynamic* c) {
             c->next = a;
             region_remove_static(r, r->group->objects);
         }},
        {"a purge over a list whose last leads back to the head",
         [](region* r, dynamic* a, dynamic*, dynamic* c) {
             c->next = a;
             region_purge(r, 1);
         }},
        {"a purge over a list whose head is its own successor",
         [](region* r, dynamic* a, dynamic*, dynamic*) {
             a->next = a;
             region_purge(r, 1);
         }},
        {"a purge that removes objects before a cycle",
         [](region* r, dynamic* a, dynamic* b, dynamic* c) {
             // The first object is due for removal and the cycle b, c, b lies behind it, so
             // removing the dead one must not keep the purge from noticing the cycle.
             a->lifetime = -1;
             c->next = b;
             region_purge(r, 1);
         }},
    };
    for (const Case& k : cases) {
        // The action runs in a child process, so the damaged links never reach this one and each
        // case starts from the intact list. The child replaces the message box handler first, so
        // that no box waits for an answer, and opens the debug log, without which nothing is
        // checked.
        EXPECT_EXIT(
            {
                platform::set_message_box_handler([](const std::string&, const std::string&) {});
                debug_log_open();
                k.act(&area, a, b, c);
            },
            testing::ExitedWithCode(1), "")
            << k.what;
        // The child left this file behind, and it carries the message that names the cause of the
        // exit.
        EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nCyclic Dynamic List suspected\n\n")
            << k.what;
        // Removed, so that a case which writes no log cannot pass on the file of the one before.
        std::filesystem::remove(dir.path() / "FatalError.log");
    }
}

// A join leaves the walk of the list to the world step's check, once per
// step for each list joined, which ends the program as the join's own check
// did.
TEST_F(RegionFixture, AJoinedListIsCheckedOnceAtTheStepNotAtTheJoin) {
    test_support::ScratchDir dir;
    dynamic* a = object();
    dynamic* b = object();
    for (dynamic* d : std::initializer_list<dynamic*>{a, b}) region_add_dynamic(&area, d, nullptr);
    dynamic* joining = object();
    // The text "joined" on stderr proves that the join returned although the list was already
    // cyclic. Exit code 1 then comes from the check that follows; had it found nothing, the child
    // would have ended with 0.
    EXPECT_EXIT(
        {
            platform::set_message_box_handler([](const std::string&, const std::string&) {});
            debug_log_open();
            a->next = a;
            region_add_dynamic(&area, joining, nullptr);
            std::fprintf(stderr, "joined\n");
            regions_check_joined_cycles();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "joined");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nCyclic Dynamic List suspected\n\n");
    // The child's join and its damaged link did not touch this process, so the object joins an
    // intact list here.
    region_add_dynamic(&area, joining, nullptr);
    EXPECT_TRUE(area.cycle_check_due);
    regions_check_joined_cycles();
    EXPECT_FALSE(area.cycle_check_due) << "checked, and not again until the next join";
}

TEST_F(RegionFixture, AcyclicListsOfEveryLengthPassTheCheck) {
    // The adds run in a child process, where a false alarm shows up as exit code 1 and a wrong
    // count as 2. The station is removed before the count, so the walk must give exactly the 5000
    // objects.
    test_support::ScratchDir dir;
    // A check after every add checks every length up to the last, the
    // lengths where the check's stride doubles among them.
    EXPECT_EXIT(
        {
            debug_log_open();
            std::vector<dynamic*> added;
            for (int i = 0; i < 5000; ++i) {
                added.push_back(object());
                // Every seventh add goes behind an earlier object instead of the tail: number 10
                // lands behind number 5. The list thus also grows in the middle between two
                // checks.
                region_add_dynamic(&area, added.back(), i % 7 == 3 ? added[i / 2] : nullptr);
                regions_check_joined_cycles();
            }
            region_remove_static(&area, &station);
            region_purge(&area, 1);
            std::exit(area.object_count == 5000 && walk().size() == 5000 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// New shots find their place through the index of the first shot of each
// class and the last: the same places as the walk of the list that looks for
// the first shot of the class, through purges, emptied lists and lists
// relinked by hand.
TEST_F(RegionFixture, ShotsJoinWhereTheWalkOfTheListPutsThem) {
    std::vector<projectile*> model;
    const auto add_by_walk = [&](projectile* s) {
        // The model puts a shot right behind the first one of its class, or at the end if the
        // class is new.
        auto at = std::find_if(model.begin(), model.end(), [&](projectile* p) { return p->class_index == s->class_index; });
        model.insert(at == model.end() ? model.end() : at + 1, s);
    };
    const auto listed = [&] {
        std::vector<projectile*> seen;
        for (object_head* p = area.projectiles; p; p = p->next) seen.push_back(static_cast<projectile*>(p));
        return seen;
    };
    std::mt19937 rng(11);
    for (int step = 0; step < 4000; ++step) {
        // Of the twenty values fifteen add a shot, three purge and two unlink one by hand, so the
        // list tends to grow between purges. With an empty list the last two do nothing.
        const int op = static_cast<int>(rng() % 20);
        if (op < 15) {
            projectile* s = shot(static_cast<int16_t>(rng() % 4));
            region_add_sorted(&area, s);
            add_by_walk(s);
        } else if (op < 18) {  // the purge takes the spent shots, often the first of a class or the last
            std::vector<projectile*> spent;
            // The last shot is always among the spent, so each purge of a list that has shots
            // moves its end.
            for (projectile* p : model)
                if (rng() % 3 == 0 || p == model.back()) p->lifetime = -1, spent.push_back(p);
            region_purge(&area, 1);
            // The purge freed them: they are known by address, never read again.
            std::erase_if(model, [&](projectile* p) { return std::find(spent.begin(), spent.end(), p) != spent.end(); });
        } else if (op == 18 && !model.empty()) {  // the first shot unlinked by hand
            projectile* first = model.front();
            area.projectiles = static_cast<projectile*>(first->next);
            first->next = nullptr;
            // The index may still name the shot just unlinked. The region must be told before that
            // shot is deleted and before the next add looks its class up.
            region_shots_changed(&area);
            model.erase(model.begin());
            delete first;
        } else if (!model.empty()) {  // the last shot unlinked by hand, the head unchanged
            projectile* last = model.back();
            if (model.size() == 1) area.projectiles = nullptr;
            else model[model.size() - 2]->next = nullptr;
            // The head is the same as before, so the region could not notice this change from its
            // head pointer.
            region_shots_changed(&area);
            model.pop_back();
            delete last;
        }
        ASSERT_EQ(listed(), model) << "step " << step << " op " << op;
    }
}

// Random adds (at the tail, behind an object, behind one that left),
// removals, moves from another region and purges, checked after every step
// against the order the operations give on a plain sequence.
TEST_F(RegionFixture, ListsKeepTheirOrderThroughRandomAddsRemovalsAndPurges) {
    region other;
    other.name = "BETA";
    std::vector<dynamic*> model;
    std::vector<dynamic*> other_model;
    std::vector<dynamic*> outside;  // removed, still alive
    std::mt19937 rng(7);
    // Both picks and operations draw from the one seeded generator, so a failing step can be
    // repeated exactly.
    auto pick = [&](std::vector<dynamic*>& from) { return from[rng() % from.size()]; };
    auto erase = [](std::vector<dynamic*>& from, dynamic* d) { from.erase(std::find(from.begin(), from.end(), d)); };
    for (int step = 0; step < 3000; ++step) {
        const int op = static_cast<int>(rng() % 8);
        if (op <= 1 || model.empty()) {
            // Operation 0 always makes a new object, while 1 brings back one that was removed
            // earlier, if there is one. Rejoining shows whether a removal left old links behind.
            dynamic* d = outside.empty() || op == 0 ? object() : pick(outside);
            if (!outside.empty() && d == outside.back()) outside.pop_back();
            else if (std::find(outside.begin(), outside.end(), d) != outside.end()) erase(outside, d);
            region_add_dynamic(&area, d, nullptr);
            model.push_back(d);
        } else if (op == 2) {
            dynamic* anchor = pick(model);
            dynamic* d = object();
            region_add_dynamic(&area, d, anchor);
            // The same rule on the plain sequence: right behind the anchor.
            model.insert(std::find(model.begin(), model.end(), anchor) + 1, d);
        } else if (op == 3 && !outside.empty()) {
            dynamic* d = object();
            region_add_dynamic(&area, d, pick(outside));  // the anchor is in no list: appended
            model.push_back(d);
        } else if (op == 4) {
            dynamic* d = pick(model);
            region_remove_dynamic(&area, d, 0);
            region_remove_dynamic(&area, d, 0);  // a second time: nothing
            erase(model, d);
            outside.push_back(d);
        } else if (op == 5) {
            dynamic* d = pick(model);
            // The object is not removed first. The join itself has to take it out of the list it
            // is in and lower that region's count.
            region_add_dynamic(&other, d, nullptr);  // still listed here: leaves this list first
            erase(model, d);
            other_model.push_back(d);
        } else if (op == 6 && !other_model.empty()) {
            dynamic* d = pick(other_model);
            region_add_dynamic(&area, d, nullptr);
            erase(other_model, d);
            model.push_back(d);
        } else {
            // Also reached when operation 3 or 6 finds nothing to work with. Up to three objects
            // are marked dead, and they leave the model before the purge frees them.
            for (int i = 0; i < 3 && !model.empty(); ++i) {
                dynamic* dead = pick(model);
                dead->lifetime = -1;
                erase(model, dead);
            }
            region_purge(&area, 1);
        }

        std::vector<dynamic*> listed;
        for (dynamic* d = area.objects; d; d = d->next_dynamic()) listed.push_back(d);
        ASSERT_EQ(listed, model) << "step " << step << " op " << op;
        std::vector<dynamic*> backwards;
        // The list is linked both ways, so the walk from the tail must give the exact reverse; a
        // wrong back link would not show in the forward walk.
        for (dynamic* d = area.objects_tail; d; d = d->list_prev) backwards.push_back(d);
        ASSERT_EQ(backwards, std::vector<dynamic*>(model.rbegin(), model.rend())) << "step " << step;
        ASSERT_EQ(area.object_count, static_cast<int>(model.size()));
        std::vector<dynamic*> other_listed;
        for (dynamic* d = other.objects; d; d = d->next_dynamic()) other_listed.push_back(d);
        ASSERT_EQ(other_listed, other_model) << "step " << step;
        ASSERT_EQ(other.object_count, static_cast<int>(other_model.size()));
    }
    // The fixture frees only its own region. The objects in the other one go here, and those in no
    // list are deleted one by one.
    region_free_objects(&other);
    for (dynamic* d : outside) delete d;
}

TEST_F(RegionFixture, SwappedObjectsKeepTheirPlacesInTheList) {
    dynamic* a = object();
    dynamic* b = object();
    dynamic* c = object();
    for (dynamic* d : std::initializer_list<dynamic*>{a, b, c}) region_add_dynamic(&area, d, nullptr);
    a->hull = 1;
    dynamic::swap_contents(a, c);
    // The contents change places but the list links do not: the hull value moves to c, while the
    // walk still gives a, b, c.
    EXPECT_EQ(c->hull, 1);
    EXPECT_EQ(walk(), (std::vector<object_head*>{&station, a, b, c}));
    // Removing and adding again uses the links in both directions. Without c and a only b is left;
    // a is appended, then c goes behind b, which gives b, c, a.
    region_remove_dynamic(&area, c, 0);
    region_remove_dynamic(&area, a, 0);
    region_add_dynamic(&area, a, nullptr);
    region_add_dynamic(&area, c, b);
    EXPECT_EQ(walk(), (std::vector<object_head*>{&station, b, c, a}));
}

TEST_F(RegionFixture, FlushForgetsTheViewedRegionAndPurgeDropsShotEffects) {
    static std::vector<projectile*> effects_removed;
    effects_removed.clear();
    seam_shot_particles_remove = [](projectile* s) { effects_removed.push_back(s); };
    projectile* gone = shot(3);
    gone->status = kStatusGone;
    region_add_sorted(&area, gone);
    region_purge(&area, 1);
    // The shot has been freed by the purge, so its address is compared but not followed.
    EXPECT_EQ(effects_removed, std::vector<projectile*>{gone});

    // The region table is global; it is replaced by a table of this one region and put back at the
    // end.
    region* saved_table = region_table;
    const int16_t saved_count = region_count;
    region_table = &area;
    region_count = 1;
    viewed_region = &area;
    area.flags = kRegionWatched;
    // The flush also has to clear the viewed region, which would otherwise go on pointing at a
    // region that is no longer loaded.
    regions_flush();
    EXPECT_EQ(viewed_region, nullptr);
    EXPECT_EQ(loaded_regions, nullptr);
    EXPECT_EQ(area.flags, 0);
    region_table = saved_table;
    region_count = saved_count;
}

TEST_F(RegionFixture, DetachClearsThePlayersTargetWhenTheCraftHuntedTheObject) {
    player_ships_set_roles();
    player_ship* saved = player_craft;
    player_ship& craft = player_ships[2];
    player_craft = &craft;
    craft.flags = kDynHeadSet | kDynFull;
    dynamic* prey = object();
    region_add_dynamic(&area, prey, nullptr);
    region_add_dynamic(&area, &craft, nullptr);
    // A player ship has two targets: the one of its dynamic part, set here, and its own field of
    // the same name, which hides the first and has to be reached without the prefix.
    craft.dynamic::set_target(prey);
    dynamic decoy;
    craft.target = &decoy;  // the player-ship target, named by the player's view

    // The player's own target named the decoy and not the prey, yet it is cleared along with the
    // other one, and that without a forgetting detach.
    region_remove_dynamic(&area, prey, 0);
    EXPECT_EQ(craft.dynamic::target, nullptr);
    EXPECT_EQ(craft.target, nullptr);
    // The craft leaves the list before the teardown, and its global record is put back into the
    // state of one that is in no region.
    region_remove_dynamic(&area, &craft, 0);
    craft.flags = 0;
    craft.region = nullptr;
    player_craft = saved;
    delete prey;
}

TEST_F(RegionFixture, PlayerSideReachesEveryPlayerShipAndCrewedObject) {
    static int state_calls;
    state_calls = 0;
    seam_player_state_side = [](uint8_t race, uint8_t caste) {
        EXPECT_EQ(race, 4);
        EXPECT_EQ(caste, 2);
        ++state_calls;
    };
    dynamic* crewed = object();
    // A crew index of 0 already counts as crewed; the other object keeps its default index and so
    // its race of 9.
    crewed->crew_index = 0;
    crewed->race = 9;
    dynamic* uncrewed = object();
    uncrewed->race = 9;
    region_add_dynamic(&area, crewed, nullptr);
    region_add_dynamic(&area, uncrewed, nullptr);
    player_race = 4;
    player_caste = 2;
    apply_player_side();
    for (int slot : {0, 33, kSlotOnFoot}) {
        EXPECT_EQ(player_ships[slot].race, 4) << slot;
        EXPECT_EQ(player_ships[slot].caste, 2) << slot;
    }
    EXPECT_EQ(crewed->race, 4);
    EXPECT_EQ(crewed->caste, 2);
    EXPECT_EQ(uncrewed->race, 9);
    // The seam is told once for the whole change, not once for each ship or object.
    EXPECT_EQ(state_calls, 1);
    // The seam goes first, since it expects race 4 and the second call brings all player ships
    // back to 0.
    seams_reset();
    player_race = player_caste = 0;
    apply_player_side();
}

TEST(ObjectEnable, ClearsTheDisabledByteAndStandsFullPersonsUp) {
    seams_reset();
    static int postures;
    postures = 0;
    seam_set_posture = [](dynamic*, int posture) {
        EXPECT_EQ(posture, 0);
        ++postures;
    };
    dynamic_class person_class;
    person_class.category = 5;
    dynamic full;
    full.class_record = &person_class;
    full.flags = kDynHeadSet | kDynFull;
    full.disabled = 1;
    // The same class and the same disabled byte; only kDynFull is missing. Both objects are
    // enabled, but the posture seam is called for the full one alone.
    dynamic simple;
    simple.class_record = &person_class;
    simple.flags = kDynHeadSet;
    simple.disabled = 1;
    full.enable();
    simple.enable();
    EXPECT_EQ(full.disabled, 0);
    EXPECT_EQ(simple.disabled, 0);
    EXPECT_EQ(postures, 1);
    seams_reset();
}

// Objects leaving together are forgotten in one walk of the lists: random
// webs of references (targets, orders, leaders, homes, links, contact lists,
// alliances, contacts, bays and the shots' launchers) to leaving craft and
// shots end as they end when each leaves with a walk of its own.
TEST_F(RegionFixture, ObjectsLeavingTogetherAreForgottenAsOneByOne) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::vector<std::vector<int>> ends[2];
        // Both modes use the same seed and draw in the same order, so they build the same web of
        // references. Mode 0 detaches one object after the other, mode 1 all of them in one call.
        for (int mode = 0; mode < 2; ++mode) {
            std::mt19937 rng(seed);
            std::vector<dynamic*> listed, leaving, everyone;
            std::vector<projectile*> shots;
            // Indices 0 to 59 of everyone are the listed objects that stay. The eight objects and
            // six shots that leave follow from 60 on, and the count at the end relies on that.
            for (int i = 0; i < 60; ++i) {
                listed.push_back(object());
                region_add_dynamic(&area, listed.back(), nullptr);
            }
            for (int i = 0; i < 8; ++i) leaving.push_back(object());
            for (int i = 0; i < 12; ++i) {
                shots.push_back(shot(1));
                region_add_sorted(&area, shots.back());
                if (i % 2) leaving.push_back(static_cast<dynamic*>(static_cast<object_head*>(shots.back())));
            }
            everyone = listed;
            everyone.insert(everyone.end(), leaving.begin(), leaving.end());
            std::uniform_int_distribution<size_t> any(0, everyone.size() - 1);
            std::uniform_int_distribution<int> coin(0, 2);
            // One draw in three gives no reference; the others name some object, staying or
            // leaving.
            const auto some = [&]() -> dynamic* { return coin(rng) == 0 ? nullptr : everyone[any(rng)]; };
            for (dynamic* d : listed) {
                refer(d, d->target, some());
                refer(d, d->order_target, some());
                refer(d, d->leader, some());
                refer(d, d->launcher, some());
                refer(d, d->links[coin(rng)], some());
                d->tracked = new held_ref[4];
                d->max_tracked = 4;
                for (int k = 0; k < 4; ++k) refer(d, d->tracked[k], some());
                for (int k = coin(rng); k > 0; --k)
                    if (dynamic* other = some()) d->add_alliance(other, k == 1);
                for (int k = coin(rng); k > 0; --k) {
                    auto* c = new contact_node;
                    refer(d, c->object, some());
                    c->next = d->contacts;
                    d->contacts = c;
                }
                d->bays = new launch_bay[2];
                d->bay_count = 2;
                for (int b = 0; b < 2; ++b) refer(d, d->bays[b].craft, some());
            }
            for (projectile* s : shots) refer(s, s->launcher, some());

            // The shots leave the list as the purge takes them out.
            for (dynamic* o : leaving) {
                // The leaving objects were never added to the region, so this search finds only
                // the shots among them.
                for (object_head** link = reinterpret_cast<object_head**>(&area.projectiles); *link; link = &(*link)->next)
                    if (*link == o) {
                        *link = o->next;
                        o->next = nullptr;
                        break;
                    }
            }
            // The shots were unlinked by hand, so the region's index of them has to be renewed
            // before it is used again.
            region_shots_changed(&area);
            if (mode == 0) {
                for (dynamic* o : leaving) dyn_detach_region(o, 1);
            } else {
                dyn_detach_all(leaving, 1);
            }
            // Addresses differ between the two modes, so references are compared by position in
            // everyone: -1 stands for null, and -2 for a pointer to something that is not in the
            // web.
            const auto id = [&](const void* p) {
                for (size_t k = 0; k < everyone.size(); ++k)
                    if (everyone[k] == p) return static_cast<int>(k);
                return p ? -2 : -1;
            };
            for (dynamic* d : listed) {
                std::vector<int> e = {id(d->target), id(d->order_target), id(d->leader), id(d->launcher)};
                for (dynamic* l : d->links) e.push_back(id(l));
                for (int k = 0; k < 4; ++k) e.push_back(id(d->tracked[k]));
                for (alliance_node* a = d->alliances; a; a = a->next) e.push_back(id(a->other));
                for (contact_node* c = d->contacts; c; c = c->next) e.push_back(id(c->object));
                // The bay state goes into the same row as the indices, so the final count holds
                // only while states stay below 60.
                for (int b = 0; b < 2; ++b) e.insert(e.end(), {id(d->bays[b].craft), d->bays[b].state});
                ends[mode].push_back(e);
            }
            std::vector<int> launchers;
            for (object_head* s = area.projectiles; s; s = s->next) launchers.push_back(id(static_cast<projectile*>(s)->launcher));
            ends[mode].push_back(launchers);
            // What left is in no list of the region, so the region's free would not reach it. Each
            // kind is deleted as the type it was made with.
            for (dynamic* o : leaving) {
                if (o->flags & kDynFull) {
                    o->free_members(false);  // its alliances, contacts, tracks and bays, as the region's free does
                    delete o;
                } else {
                    delete static_cast<projectile*>(o);
                }
            }
            region_free_objects(&area);
        }
        EXPECT_EQ(ends[0], ends[1]) << "seed " << seed;
        size_t kept = 0;
        // An index of 60 or more would be a reference to something that left. One mode is enough
        // here, as the line above has already compared both.
        for (const auto& e : ends[0]) kept += std::count_if(e.begin(), e.end(), [](int v) { return v >= 60; });
        EXPECT_EQ(kept, 0u) << "no reference to a leaving object stays";
    }
}
