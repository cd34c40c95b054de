/*
 * Steps small hand-built regions through the programs' world_regions_step and reads the results
 * straight from the objects: their timers, the list order kept during a step, a rider's place on a
 * moving deck and the position lines in the log. Each test installs the wiring, hooks its regions
 * in through loaded_regions and then steps. Seams that a test replaces are set after the wiring is
 * installed, so that the test's versions are the ones the step calls. The regions are locals, so
 * loaded_regions is set back to null at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"
#include "tests/builds/world_wiring/deck_rider.h"
#include "world/vec_math.h"

namespace {

// The programs' own wiring hands every object of a live region to its
// per-frame update once per world step.
TEST(RegionPass, ProgramsUpdateEveryObjectOfTheLiveRegions) {
    test_support::installed_wiring wiring;
    local_player = true;

    dynamic_class cls;
    cls.category = 22;
    cls.flags = 0x8;
    region space{}, surface{};
    surface.surface = 1;
    // Both regions are on the loaded list, so the surface's object is passed over because its
    // region is not live and not because the region is missing from the list.
    space.next_loaded = &surface;
    loaded_regions = &space;

    dynamic local, remote, grounded;
    for (dynamic* d : std::initializer_list<dynamic*>{&local, &remote, &grounded}) {
        d->class_record = &cls;
        d->status = kStatusActive;
        d->flags = kDynHeadSet | kDynFull;
        d->lifetime = 5000;
        d->effect_timer = 1000;
    }
    remote.flags |= kDynRemote;
    // The lists are linked by hand, as the objects are locals that no region may free. A lifetime
    // of 5000 keeps them well clear of the purge.
    space.objects = &local;
    local.next = &remote;
    local.region = remote.region = &space;
    surface.objects = &grounded;
    grounded.region = &surface;

    shell_seams.world_regions_step(100);
    EXPECT_EQ(local.lifetime, 4900);
    EXPECT_EQ(local.effect_timer, 900);
    EXPECT_EQ(remote.lifetime, 5000) << "the owner counts a remote object's lifetime";
    EXPECT_EQ(remote.effect_timer, 900);
    EXPECT_EQ(grounded.effect_timer, 1000) << "a surface region without a player craft is not live";
    EXPECT_TRUE(space.flags & 0x02);

    loaded_regions = nullptr;
}

// The step's walks after the first read the list order that walk kept only
// while it still is the list's order: an object joining, leaving or moved
// along the list in an update leaves the later walks to follow the links.
// The purge keeps the order without what it removed.
TEST(RegionPass, TheStepsKeptOrderIsTheListsOrderOrNone) {
    enum change { none, joins, leaves, moves, leaves_and_joins, spent };
    // The two flags tell whether a kept order is expected at the collision pass and after the
    // purge. Only an untouched list and a spent object keep it, since a spent object stays linked
    // until the purge takes it out of list and order together.
    const struct {
        change what;
        bool kept, kept_after_purge;
    } cases[] = {{none, true, true},   {joins, false, false},           {leaves, false, false},
                 {moves, false, false}, {leaves_and_joins, false, false}, {spent, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        test_support::installed_wiring wiring;
        local_player = true;
        dynamic_class cls;
        cls.category = 22;
        region space{};
        loaded_regions = &space;
        std::vector<dynamic*> listed;
        for (int i = 0; i < 6; ++i) {
            // Objects are on the heap because the region frees them: the purge takes the spent one
            // and region_free_objects the rest.
            auto* d = new dynamic;
            d->class_record = &cls;
            d->status = kStatusActive;
            d->flags = kDynHeadSet | kDynFull;
            d->lifetime = 5000;
            region_add_dynamic(&space, d, nullptr);
            listed.push_back(d);
        }
        auto* newcomer = new dynamic;
        newcomer->class_record = &cls;
        newcomer->flags = kDynHeadSet | kDynFull;
        newcomer->lifetime = 5000;

        // The replacement seams are lambdas without captures, so they reach the case's data
        // through statics, which are set anew for each case.
        static change what;
        static std::vector<dynamic*>* objects;
        static dynamic* joining;
        what = c.what;
        objects = &listed;
        joining = newcomer;
        // The third object's update changes the list as the case says.
        seam_object_update = [](dynamic* d, int32_t, bool) {
            if (d != (*objects)[2]) return;
            region* r = d->region;
            // With one leaving and one joining the list has six objects again, so a check on its
            // length alone would miss the change.
            if (what == leaves || what == leaves_and_joins) region_remove_dynamic(r, (*objects)[4], 0);
            if (what == joins || what == leaves_and_joins) region_add_dynamic(r, joining, nullptr);
            if (what == moves) region_move_behind(r, (*objects)[0], (*objects)[3]);
            if (what == spent) (*objects)[4]->lifetime = -1;  // the purge removes it
        };
        // Before the collision pass and after the purge.
        static bool seen_kept[2], same_as_links[2];
        static int listed_after_purge;
        // same_as_links starts true so that a case with no kept order passes its check, and only
        // an order that is present and differs from the links fails it.
        for (int at = 0; at < 2; ++at) seen_kept[at] = false, same_as_links[at] = true;
        static const auto compare = [](region* r, int at) {
            const std::vector<dynamic*>* order = region_step_order(r);
            if (!order) return;
            seen_kept[at] = true;
            std::vector<dynamic*> walked;
            for (dynamic* d = r->objects; d; d = d->next_dynamic()) walked.push_back(d);
            same_as_links[at] = *order == walked;
            if (at == 1) listed_after_purge = static_cast<int>(walked.size());
        };
        seam_crash_update = [](region* r) { compare(r, 0); };
        seam_strike_camera_step = [](region* r, int32_t) { compare(r, 1); };
        shell_seams.world_regions_step(100);
        EXPECT_EQ(seen_kept[0], c.kept);
        EXPECT_TRUE(same_as_links[0]);
        EXPECT_EQ(seen_kept[1], c.kept_after_purge);
        EXPECT_TRUE(same_as_links[1]);
        if (c.what == spent) {
            EXPECT_EQ(listed_after_purge, 5) << "the spent object left the list and the order";
        }
        EXPECT_EQ(region_step_order(&space), nullptr) << "the kept order ends with the step";

        // An object taken off the list belongs to the test again, and so does the newcomer unless
        // it joined the region; what is still listed goes with region_free_objects.
        if (c.what == leaves || c.what == leaves_and_joins) delete listed[4];
        if (newcomer->listed_in != &space) delete newcomer;
        region_free_objects(&space);
        loaded_regions = nullptr;
    }
}

// A craft resting on a moving carrier's deck is carried along with it and
// stays on the deck.
TEST(RegionPass, ARiderEndsWhereItsCarrierTookIt) {
    test_support::installed_wiring wiring;
    local_player = true;
    install_flat_deck(20.0f);

    dynamic_class cls;
    cls.category = 22;
    cls.flags = 0x28;
    cls.cruise_speed = cls.top_speed = 400;
    cls.base_height = 0.0f;
    region space{};
    loaded_regions = &space;

    dynamic rider, carrier;
    add_rider_and_deck_carrier(space, rider, cls, carrier, cls);
    carrier.velocity = vec3d(200, 0, 0);
    carrier.speed = 200.0f;
    rider.position = rider.placement.origin = vec3d(1010, 30, 22);
    rider.old_position = rider.new_position = rider.position;
    collision_normal = kvVector(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(rider.dyn_objects_touch(&carrier, false));
    ASSERT_EQ(space.objects, &carrier);
    // The contact point is held in the carrier's own axes. Turned by the carrier's final axes and
    // added to its final position, it gives where the rider must end; the height is checked
    // against the deck's 20, from a start at 22.
    const vec3d offset = carrier.contacts->point;

    for (int step = 0; step < 3; ++step) shell_seams.world_regions_step(100);
    EXPECT_GT(carrier.position.x, 1000.0) << "the carrier moved";
    vec3d held;
    vec3d_rotate(&held, offset, carrier.placement.axes);
    const vec3d expected = vec3d_add(carrier.position, held);
    EXPECT_NEAR(rider.position.x, expected.x, 1e-3);
    EXPECT_NEAR(rider.position.y, expected.y, 1e-3);
    EXPECT_NEAR(rider.position.z, 20.0, 1e-3) << "on the deck";
    EXPECT_EQ(rider.carrier, &carrier);
    EXPECT_NE(rider.landed, 0);

    carrier.clear_contacts();
    loaded_regions = nullptr;
}

// At log level 5 the pass writes where each object went, so an operator can
// watch a server's world move.
TEST(RegionPass, TheMostDetailedLogShowsObjectsMoving) {
    test_support::installed_wiring wiring;
    local_player = true;
    FILE* const saved_log = debug_log;
    const int saved_level = debug_level;
    debug_log = std::tmpfile();
    ASSERT_NE(debug_log, nullptr);

    dynamic_class cls;
    cls.category = 22;
    cls.flags = 0x28;
    cls.cruise_speed = cls.top_speed = 400;
    region space{};
    loaded_regions = &space;
    dynamic craft;
    craft.class_record = &cls;
    craft.class_index = 7;
    craft.status = kStatusActive;
    craft.flags = kDynHeadSet | kDynFull;
    craft.region = &space;
    craft.destination_region = -1;
    craft.integrity = craft.hull = 100;
    for (uint8_t& c : craft.system_condition) c = 100;
    craft.position = craft.placement.origin = vec3d(1000, 0, 0);
    craft.velocity = vec3d(200, 0, 0);
    craft.speed = 200.0f;
    space.objects = &craft;

    // Reads the whole log from its start. Running on to the end of the file also lets the next
    // step write to the same stream, since C allows output straight after input without a
    // reposition only once the end was met.
    auto log_text = [] {
        std::fflush(debug_log);
        std::rewind(debug_log);
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, debug_log)) text += buffer;
        return text;
    };
    debug_level = 4;
    shell_seams.world_regions_step(100);
    EXPECT_EQ(log_text().find(" at "), std::string::npos) << "below level 5 nothing is written";
    debug_level = 5;
    shell_seams.world_regions_step(100);
    shell_seams.world_regions_step(100);
    double xs[2] = {};
    int lines = 0;
    std::istringstream in(log_text());
    for (std::string line; std::getline(in, line);) {
        // The 7 is the craft's class_index. The searched text is seven characters long, so at + 7
        // is where the x coordinate begins, and stod stops at the first character after the
        // number.
        const size_t at = line.find("(7) at ");
        if (at == std::string::npos) continue;
        ASSERT_LT(lines, 2);
        xs[lines++] = std::stod(line.substr(at + 7));
    }
    ASSERT_EQ(lines, 2);
    EXPECT_GT(xs[1], xs[0]) << "the craft moved between the two steps";
    EXPECT_NEAR(xs[1], craft.position.x, 0.1);

    std::fclose(debug_log);
    debug_log = saved_log;
    debug_level = saved_level;
    loaded_regions = nullptr;
}

}  // namespace
