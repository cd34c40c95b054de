/*
 * Checks when a craft's engine trail is attached, shown, hidden or detached, and when its engines
 * count as dead. The rig replaces the model and trail calls with hooks that act on one pretend
 * trail, held, and log what was asked of them. A test runs a first check to attach the trail,
 * changes the craft, advances the manual clock by the three-second interval and checks again. The
 * logs are global, so constructing a rig clears them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physics_fixture.h"
#include "platform/clock.h"

namespace {

// Made-up addresses that serve purely as identities. They must not be dereferenced, which is why
// the calls that take them are replaced by hooks.
kvModel* const kModel = reinterpret_cast<kvModel*>(0x2000);
kvFastEffects* const kTrail = reinterpret_cast<kvFastEffects*>(0x3000);

// Stands for the trail on the model: attaching sets it, detaching clears it, and the lookup hook
// returns it, so the code under test sees the effect of its earlier calls.
kvFastEffects* held;
struct attach_call {
    int kind;
    bool ground;
};
std::vector<attach_call> attached;
int detached;
std::vector<bool> shown;

struct trail_rig : physics_rig {
    player_ship& local = player_ships[1];
    platform::ManualClock clock{10000};

    explicit trail_rig(int16_t category = 22) : physics_rig(kFlies | kMobile, category) {
        cls.category = category;
        obj.model = kModel;
        held = nullptr;
        attached.clear();
        detached = 0;
        shown.clear();
        seam_dynamic_get_model = [](dynamic* d) { return d->model; };
        seam_model_trail = [](kvModel*) { return held; };
        seam_trail_attach = [](kvModel*, int kind, bool ground) {
            attached.push_back({kind, ground});
            held = kTrail;
        };
        seam_trail_detach = [](kvModel*) {
            ++detached;
            held = nullptr;
        };
        seam_trail_show = [](kvFastEffects*, bool on) { shown.push_back(on); };
        // The local craft shares the object's region, since a trail is kept only while the two are
        // in the same one.
        local.region = &space;
        player_craft = &local;
    }
    void check() {
        // Clears bit 0x80 first so that finding it set afterwards proves a check ran in this step.
        // The cast narrows the int that ~ yields back to the field's width.
        obj.state_bits &= static_cast<uint8_t>(~0x80);
        obj.engine_trail_step();
    }
};

TEST(EngineTrail, MadeOnceKindByRegionAndChecksEveryThreeSeconds) {
    struct Case {
        int16_t category;
        bool surface;
        bool made;
        int kind;
        bool ground;
    };
    const Case cases[] = {
        {22, false, true, 2, false}, {22, true, true, 4, false}, {17, true, true, 4, true},
        {2, false, true, 2, false},  {1, false, false, 0, false}, {16, false, false, 0, false},
    };
    for (const Case& c : cases) {
        trail_rig rig(c.category);
        // Both craft move to the surface together; moving one alone would remove the trail instead
        // of changing its kind.
        if (c.surface) rig.obj.region = rig.local.region = &rig.surface;
        rig.check();
        ASSERT_EQ(attached.size(), c.made ? 1u : 0u) << c.category;
        if (c.made) {
            EXPECT_EQ(attached[0].kind, c.kind) << c.category;
            EXPECT_EQ(attached[0].ground, c.ground) << c.category;
        }
        // The bit is set for categories 1 and 16 as well, which get no trail, so for a local
        // object it reports the check and not the trail.
        EXPECT_TRUE(rig.obj.state_bits & 0x80);
    }
    trail_rig rig;
    rig.check();
    // One millisecond short of the interval. The next advance brings it to exactly 3000, which is
    // enough, and the trail already there is shown rather than attached again.
    rig.clock.advance(2999);
    rig.check();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(rig.obj.state_bits & 0x80);  // no check ran this step
    rig.clock.advance(1);
    rig.check();
    EXPECT_EQ(shown, std::vector<bool>{true});
    EXPECT_EQ(attached.size(), 1u);
}

TEST(EngineTrail, LocalObjectsHideItBelowIntegrity75) {
    trail_rig rig;
    rig.check();
    rig.obj.integrity = 74;
    rig.clock.advance(3000);
    rig.check();
    rig.obj.integrity = 75;
    rig.clock.advance(3000);
    rig.check();
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(detached, 0);  // hidden, not destroyed
}

TEST(EngineTrail, RemoteObjectsFollowTheirOwnersReport) {
    trail_rig rig;
    rig.obj.flags |= kDynRemote;
    rig.obj.integrity = 10;
    rig.obj.state_bits = 0x80;  // the owner reports its trail on
    // Steps the object directly, because check() would wipe the bit, which is input for a remote
    // object. Set, it brings the trail up even at integrity 10; cleared, it detaches it.
    rig.obj.engine_trail_step();
    ASSERT_EQ(attached.size(), 1u);
    rig.clock.advance(3000);
    rig.obj.engine_trail_step();
    EXPECT_EQ(shown, std::vector<bool>{true});  // shown whatever the integrity
    rig.obj.state_bits = 0;
    rig.clock.advance(3000);
    rig.obj.engine_trail_step();
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(rig.obj.state_bits, 0);  // a remote object's bit stays the owner's
}

TEST(EngineTrail, DestroyedWhenTheObjectLeavesOrItsEnginesDie) {
    enum Why { kLeaves, kInactive, kNoLocalCraft };
    for (Why why : {kLeaves, kInactive, kNoLocalCraft}) {
        trail_rig rig;
        rig.check();
        switch (why) {
            case kLeaves: rig.obj.region = &rig.surface; break;
            case kInactive: rig.obj.status = kStatusHidden; break;
            case kNoLocalCraft: player_craft = nullptr; break;
        }
        rig.clock.advance(3000);
        rig.check();
        EXPECT_EQ(detached, 1) << why;
    }
}

// In these cases condition 3 at zero kills the engines for categories 22, 2 and 20, while
// condition 0 at zero does not for 22 or 12. Categories 1 and 0 ignore both conditions and go by
// the hull, which is dead at zero or below.
TEST(EngineTrail, EnginesDeadByTheSystemsTheClassHas) {
    struct Case {
        int16_t category;  // system mask: 22 0x0E, 2 0x10, 20 0x0D, 12 0x0C, 1 0x02, 0 none
        uint8_t condition0, condition3;
        int32_t hull;
        bool dead;
    };
    const Case cases[] = {
        {22, 100, 0, 100, true},  {22, 0, 100, 100, false}, {2, 100, 0, 100, true},
        {20, 100, 0, 100, true},  {12, 0, 100, 100, false}, {1, 0, 0, 1, false},
        {1, 100, 100, 0, true},   {0, 100, 100, -5, true},  {0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        trail_rig rig(c.category);
        rig.obj.system_condition[0] = c.condition0;
        rig.obj.system_condition[3] = c.condition3;
        rig.obj.hull = c.hull;
        EXPECT_EQ(rig.obj.engines_dead(), c.dead) << c.category << " " << int(c.condition0) << " " << c.hull;
    }
    trail_rig rig;
    // An inactive status is enough by itself, with the systems left as the rig made them.
    rig.obj.status = kStatusHidden;
    EXPECT_TRUE(rig.obj.engines_dead());
}

}  // namespace
