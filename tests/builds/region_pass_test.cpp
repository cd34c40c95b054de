/*
 * Builds two linked regions by hand, runs one world step through the installed seam table, and
 * reads the objects' countdowns to see which of them the step reached. The space region holds a
 * local and a remote object, the surface region a single one, and all three start with equal
 * timers, so any difference afterwards comes from the region or the remote flag.
 */
#include <gtest/gtest.h>

#include "builds/install_subsystems.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/region.h"
#include "world/seams.h"

namespace {

// The programs' own wiring hands every object of a live region to its
// per-frame update once per world step.
TEST(RegionPass, ProgramsUpdateEveryObjectOfTheLiveRegions) {
    // Copied before the wiring is installed, so the last line can put the table back for later
    // tests.
    const shell_seams_t saved = shell_seams;
    install_subsystems();
    local_player = true;

    dynamic_class cls;
    cls.category = 22;
    cls.flags = 0x8;
    region space{}, surface{};
    surface.surface = 1;
    space.next_loaded = &surface;
    loaded_regions = &space;

    dynamic local, remote, grounded;
    for (dynamic* d : {&local, &remote, &grounded}) {
        d->class_record = &cls;
        d->status = kStatusActive;
        d->flags = kDynHeadSet | kDynFull;
        d->lifetime = 5000;
        d->effect_timer = 1000;
    }
    remote.flags |= kDynRemote;
    space.objects = &local;
    local.next = &remote;
    local.region = remote.region = &space;
    surface.objects = &grounded;
    grounded.region = &surface;

    // One step of 100 takes the local object's lifetime from 5000 to 4900 and its effect timer
    // from 1000 to 900.
    shell_seams.world_regions_step(100);
    EXPECT_EQ(local.lifetime, 4900);
    EXPECT_EQ(local.effect_timer, 900);
    EXPECT_EQ(remote.lifetime, 5000) << "the owner counts a remote object's lifetime";
    EXPECT_EQ(remote.effect_timer, 900);
    EXPECT_EQ(grounded.effect_timer, 1000) << "a surface region without a player craft is not live";
    EXPECT_TRUE(space.flags & 0x02);

    // The regions and objects are locals of this test, so the global list must let go of them
    // before they go out of scope.
    loaded_regions = nullptr;
    seams_reset();
    run_mode_reset();
    shell_seams = saved;
}

}  // namespace
