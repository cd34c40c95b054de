// Skipped time as the programs install it: every full object of every loaded
// region ages, its wreck timer running down to 1 and never to 0.
#include <gtest/gtest.h>

#include <climits>

#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

TEST(ObjectAgeingWiring, SkippedTimeAgesTheObjectsOfEveryLoadedRegion) {
    test_support::installed_wiring wiring;
    region first{}, second{};
    // Only the first region is the list head, so the second region's objects age only if the walk
    // follows this link.
    first.next_loaded = &second;
    loaded_regions = &first;
    dynamic wreck, nearly_gone, idle, unset, elsewhere;
    struct case_t {
        dynamic* d;
        region* r;
        int32_t timer;
        int32_t after;
    };
    // With 60000 skipped below, 100000 leaves 40000 and 90000 leaves 30000, while 30000 would pass
    // zero and stops at 1. Timers of 0 and INT32_MIN must come back unchanged, neither raised to 1
    // nor wrapped round.
    const case_t cases[] = {
        {&wreck, &first, 100000, 40000},     {&nearly_gone, &first, 30000, 1},
        {&idle, &first, 0, 0},               {&unset, &second, INT32_MIN, INT32_MIN},
        {&elsewhere, &second, 90000, 30000},
    };
    for (const case_t& c : cases) {
        c.d->flags = kDynHeadSet | kDynFull;
        c.d->region = c.r;
        c.d->wreck_timer() = c.timer;
        region_add_dynamic(c.r, c.d, nullptr);
    }
    ASSERT_NE(shell_seams.objects_age, nullptr);
    shell_seams.objects_age(60000);
    for (const case_t& c : cases) EXPECT_EQ(c.d->wreck_timer(), c.after) << "from " << c.timer;
    // Each removal has to move the list head on, or this loop would not end.
    for (region* r : {&first, &second})
        while (dynamic* d = r->objects) region_remove_dynamic(r, d, 0);
    // The global must not keep pointing at a region local to this test.
    loaded_regions = nullptr;
}

}  // namespace
