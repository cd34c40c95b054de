// Gunfire of computer-run craft at their targets and their missile tubes:
// when they fire at all, which guns, when missiles are wanted and allowed,
// how tubes lock on and launch, and which missile fits which target.
#include "motion/craft_tactics.h"
#include "motion/motion_state.h"
#include "tests/behaviours/gunnery/gunnery_fixture.h"

namespace {

using namespace gunnery_test;

// The class numbers start at 1, which leaves 0 unused. They index the class and name tables that
// SetUp fills.
enum : int { kFighter = 1, kBolt, kMissile, kCarrier, kStation };
constexpr uint32_t kSpaceMissile = 0x1000;

// Counts the objects in the region that name this launcher, whatever their class. Gun shots do not
// show up here: a carrier that fires its gun but launches nothing is expected to give 0.
int missiles_in(const region& r, const dynamic* launcher) {
    int n = 0;
    for (const dynamic* q = r.objects; q; q = q->next_dynamic()) n += q->launcher == launcher;
    return n;
}

// Gives each test a shooter and a target, with guns, tubes and ordnance held in the fixture so
// that a test can set a lock or a count directly and read it after the call. The three firing
// classes share the same weapon figures and differ in category and in whether they fly.
class AiGunfire : public GunneryWorld {
protected:
    void SetUp() override {
        GunneryWorld::SetUp();
        for (int c : {kFighter, kCarrier, kStation}) {
            cls(c).weapon_range = 2000;
            cls(c).reload_ms = 500;
            cls(c).tube_reload_ms = 4000;
            cls(c).gun_count = 1;
            // The class records hold pointers to the fixture's members, so the points filled in
            // further down are seen through them.
            cls(c).guns = &gun_;
            cls(c).tube_count = 2;
            cls(c).tubes = tube_points_;
            cls(c).hull = 100;
        }
        cls(kFighter).category = 22;
        cls(kFighter).flags = 0x08;  // flies: aimed guns
        cls(kCarrier).category = 24;
        cls(kCarrier).flags = 0x08;
        cls(kStation).category = 3;  // does not fly: unaimed guns
        cls(kBolt).top_speed = 1000;
        cls(kBolt).lifetime = 3000;
        cls(kMissile).flags = 0x4000;
        cls(kMissile).category = 6;
        cls(kMissile).range_low = 100;
        cls(kMissile).range_high = 5000;
        // The tests place locks just at and just above this figure, with 500 and 501, to see which
        // side of it a launch needs.
        cls(kMissile).lock_time_ms = 500;
        cls(kMissile).hull = 10;
        name(kMissile).type_code = kSpaceMissile;
        gun_ = {{5, 0, 0}, {6, 0, 0}};
        tube_points_[0] = tube_points_[1] = {{0, 0, 0}, {1, 0, 0}};
        // Counts the calls in place of decloaking. The count lives in a static function because
        // the lambda captures nothing.
        seam_decloak_to_fire = [](dynamic*) { ++decloaks(); };
        // The counter outlives the test object, so it starts from zero here.
        decloaks() = 0;
    }
    void TearDown() override {
        GunneryWorld::TearDown();
        // These are globals shared with the steering code, and a target's position left in them
        // would steer the next test's craft.
        scratch_approach = scratch_destination = scratch_position = vec3d();
    }
    static int& decloaks() {
        static int n = 0;
        return n;
    }

    // A craft of class c at the origin facing +x, armed, with missiles of
    // which `reserve` are kept back; its target ahead at x, moving.
    dynamic* shooter(int c, int missiles = 6, int reserve = 3) {
        dynamic* d = object(c);
        // Mounts and tubes are made new each time, so a reload or a lock from the row before does
        // not carry over. There is one set of them, and a second shooter would share it with the
        // first.
        guns_[0] = gun_mount{};
        guns_[0].shot_class = kBolt;
        d->gun_slots = guns_;
        tubes_[0] = tubes_[1] = missile_tube{};
        d->tubes = tubes_;
        ordnance_[0] = {static_cast<int16_t>(missiles), kMissile};
        d->ordnance = ordnance_;
        // This is the number of loadout entries and not of missiles: the six missiles are the
        // count of the single entry in ordnance_.
        d->n_missiles = 1;
        d->missile_reserve = static_cast<int16_t>(reserve);
        return d;
    }
    dynamic* target_for(dynamic* d, double x, int c = kFighter) {
        dynamic* t = object(c, {x, 0, 0}, 1);
        // Moving at 50 across the line of fire. The speed matters to missiles, which are not
        // launched in space at a target doing only 10.
        t->velocity = {0, 50, 0};
        make_hostile(d, t);
        refer(d, d->target, t);
        // The steering point is the target itself, so the craft counts as heading straight for it
        // until a test moves the destination.
        scratch_approach = scratch_destination = t->position;
        scratch_position = d->position;
        return t;
    }
    // Tubes that the object update has held on a lock longer than the missile's lock time.
    void locked() { tubes_[0].lock_time = tubes_[1].lock_time = 501; }

    // The points belong to the classes, while the mounts, tubes and ordnance below belong to the
    // one craft that shooter() arms.
    hardpoint gun_, tube_points_[2];
    gun_mount guns_[1];
    missile_tube tubes_[2];
    missile_loadout ordnance_[1];
};

// The same craft and target are tried three times: with its weapons held, then cloaked, then with
// neither. Only the last request fires.
TEST_F(AiGunfire, AimedGunsFireDecloakedAtATargetAheadAndNotWhenHeld) {
    dynamic* d = shooter(kFighter);
    target_for(d, 1000);
    d->weapons_hold() = 1;
    seam_fire_requested(d);
    EXPECT_EQ(shots(), 0);
    d->weapons_hold() = 0;
    d->cloak_tactics = 0x01;  // cloaked for other reasons than fighting from it
    seam_fire_requested(d);
    EXPECT_EQ(shots(), 0);
    d->cloak_tactics = 0;
    seam_fire_requested(d);
    EXPECT_EQ(shots(), 1);
    // One decloaking for three requests: the two refused ones did not uncover the craft.
    EXPECT_EQ(decloaks(), 1);
    EXPECT_GT(d->reload, 0);
}

TEST_F(AiGunfire, GunsFireOnlyAtHostileTargetsInRangeAndSight) {
    // The class weapon range is 2000, so 1500 is inside and 2100 outside. Steering to y = -5000 at
    // x = 1500 points the craft about 73 degrees away from its target, which stops an aimed gun
    // although the range is good.
    struct row {
        const char* what;
        int shooter_class;
        double x, steer_y;  // target ahead at x; steering point off to the side
        bool hostile;
        int shots;
    } rows[] = {
        {"aimed, in range", kFighter, 1500, 0, true, 1},
        {"aimed, beyond the range", kFighter, 2100, 0, true, 0},
        {"aimed, steering away", kFighter, 1500, -5000, true, 0},
        {"not hostile", kFighter, 1500, 0, false, 0},
        {"unaimed, in range", kStation, 1500, 0, true, 1},
        {"unaimed, beyond the range", kStation, 2100, 0, true, 0},
    };
    for (const row& r : rows) {
        // Objects of the row before would otherwise stay in the region and be counted with this
        // row's.
        clear_region();
        // With no missiles aboard, only the guns can answer the request.
        dynamic* d = shooter(r.shooter_class, 0, 0);
        dynamic* t = target_for(d, r.x);
        scratch_destination.y = r.steer_y;
        // Clears the grudge on both sides and the target's race, so nothing marks it as an enemy
        // although it is still the chosen target.
        if (!r.hostile) d->alliances->grudge = t->alliances->grudge = 0, t->race = 0;
        seam_fire_requested(d);
        EXPECT_EQ(shots(), r.shots) << r.what;
    }
}

TEST_F(AiGunfire, MissilesWhenWantedAndTheRegionAllowsLaunches) {
    // Six missiles with three kept back leave some to spend; three with three kept back do not,
    // unless the craft is hurt, here 74 of a hull of 100. The region flags bar launches by kind of
    // craft: 0x400 stops the carrier but not the fighter, and 0x100 the fighter but not the
    // carrier.
    struct row {
        const char* what;
        int shooter_class;
        int missiles, reserve, integrity;
        int16_t region_flags;
        double target_speed;
        int launched;
    } rows[] = {
        {"more than the reserve", kFighter, 6, 3, 100, 0, 50, 1},
        {"down to the reserve", kFighter, 3, 3, 100, 0, 50, 0},
        {"down to the reserve, hurt", kFighter, 3, 3, 74, 0, 50, 1},
        {"a slow target in space", kFighter, 6, 3, 100, 0, 10, 0},
        {"a fighter where carriers may not launch", kFighter, 6, 3, 100, 0x400, 50, 1},
        {"a fighter where nobody may launch", kFighter, 6, 3, 100, 0x100, 50, 0},
        {"a carrier where carriers may not launch", kCarrier, 6, 3, 100, 0x400, 50, 0},
        {"a carrier elsewhere", kCarrier, 6, 3, 100, 0x100, 50, 1},
    };
    for (const row& r : rows) {
        clear_region();
        space.flags = r.region_flags;
        dynamic* d = shooter(r.shooter_class, r.missiles, r.reserve);
        d->integrity = static_cast<int16_t>(r.integrity);
        dynamic* t = target_for(d, 1500);
        t->velocity = {0, r.target_speed, 0};
        // The tubes are given a full lock beforehand. Without it the first request could only
        // start one, and no row would launch.
        locked();
        seam_fire_requested(d);
        EXPECT_EQ(missiles_in(space, d), r.launched) << r.what;
        // A carrier that may not launch falls back on its gun, so the refusal of missiles does not
        // end the attack.
        if (r.launched == 0 && r.shooter_class == kCarrier) {
            EXPECT_EQ(shots(), 1) << r.what << ": guns all the same";
        }
    }
}

TEST_F(AiGunfire, ALaunchLocksOnFirstAndWaitsForTheMissileInFlight) {
    dynamic* d = shooter(kStation);
    dynamic* t = target_for(d, 1500);
    // A tube without a lock does not launch. The first call starts the lock at 1, and from there
    // the object update makes it grow.
    ai_launch_missiles(d, t, 1500, false, 0.0f);
    EXPECT_EQ(tubes_[0].lock_time, 1) << "the lock starts";
    tubes_[0].lock_time = tubes_[1].lock_time = 500;
    ai_launch_missiles(d, t, 1500, false, 0.0f);
    EXPECT_EQ(missiles_in(space, d), 0) << "a lock of exactly the lock time is not enough here";
    // Tube 0 is now just past the lock time and tube 1 still short of it, so one call shows both
    // results: tube 0 launches and returns to 0, and tube 1 drops from 400 to 200.
    tubes_[0].lock_time = 501;
    tubes_[1].lock_time = 400;
    ai_launch_missiles(d, t, 1500, false, 0.0f);
    EXPECT_EQ(missiles_in(space, d), 1);
    EXPECT_EQ(tubes_[0].lock_time, 0);
    EXPECT_EQ(tubes_[0].reload, 4000);
    EXPECT_EQ(tubes_[1].lock_time, 200) << "the other tube's lock is halved";
    // One of the six missiles is spent. The craft's own reload becomes 3000, apart from the tube's
    // 4000 and unlike the class's 500 for guns.
    EXPECT_EQ(ordnance_[0].count, 5);
    EXPECT_EQ(d->reload, 3000);

    // The other tube now has a lock long enough, yet there is still only one missile, because the
    // first is in flight at the same target.
    tubes_[1].lock_time = 600;
    ai_launch_missiles(d, t, 1500, false, 0.0f);
    EXPECT_EQ(missiles_in(space, d), 1) << "one missile at a time at one target";
}

TEST_F(AiGunfire, TubesAcquireContactsWithinNinetyDegreesAndLaunchAtTheLockTime) {
    dynamic* d = shooter(kStation);
    held_ref contacts[2];
    // The contacts are a local array lent to the craft, so the pointer is taken back at the end of
    // the test, before the array goes.
    d->tracked = contacts;
    d->max_tracked = 2;
    // With a single tube, what happens to the contact can be read from tubes_[0] alone.
    cls(kStation).tube_count = 1;
    struct row {
        double x, y;
        bool acquired;
    } rows[] = {{69.8, 3999.4, true}, {0, 4000, false}};  // 89 and 90 degrees off the axis
    // Both rows lie about 4000 away, inside the missile's range of 100 to 5000, so the angle alone
    // decides. The first row's object stays in the region during the second, and the empty result
    // shows that a tube takes its target from the tracked contacts.
    for (const row& r : rows) {
        dynamic* q = object(kFighter, {r.x, r.y, 0}, 1);
        make_hostile(d, q);
        refer(d, contacts[0], q);
        tubes_[0] = missile_tube{};
        ordnance_[0].count = 6;
        seam_fire_launchers(d);
        EXPECT_EQ(tubes_[0].target, r.acquired ? q : nullptr) << r.x;
    }
    cls(kMissile).range_high = 20000;
    dynamic* q = object(kFighter, {1000, 0, 0}, 1);
    make_hostile(d, q);
    refer(d, contacts[0], q);
    tubes_[0] = missile_tube{};
    seam_fire_launchers(d);
    // A tube needs three steps, one per call: it takes the contact as its target, starts the lock
    // at 1, and launches when the lock is long enough.
    ASSERT_EQ(tubes_[0].target, q);
    seam_fire_launchers(d);
    EXPECT_EQ(tubes_[0].lock_time, 1);
    // Exactly the lock time is enough on this path, while ai_launch_missiles needs more than that.
    tubes_[0].lock_time = 500;  // grown by the object update
    seam_fire_launchers(d);
    EXPECT_EQ(missiles_in(space, d), 1) << "launches at the lock time itself";
    // The launch frees the tube, which has to take a target again and reload for 4000 before it
    // can fire.
    EXPECT_EQ(tubes_[0].target, nullptr);
    EXPECT_EQ(tubes_[0].reload, 4000);
    d->tracked = nullptr;
}

TEST_F(AiGunfire, WhichMissileFitsWhichTarget) {
    region surface{};
    surface.surface = 1;
    // On a surface the missile and the target need a bit in common: 0x0c00 fits 0x400, while
    // 0x0800 does not. In space the target's code plays no part in these rows, and the missile
    // needs 0x1000 without a surface bit.
    struct row {
        uint32_t missile, target;
        bool on_surface, fits_target, fits_object;
    } rows[] = {
        {0x1000, 0x0, false, true, true},      // space missile, anything in space
        {0x1400, 0x0, false, false, false},    // a surface bit keeps it out of space
        {0x0000, 0x0, false, false, false},
        {0x0c00, 0x400, true, true, true},
        {0x0c00, 0x800, true, true, false},    // both bits: the object test takes 0x400 only
        {0x0800, 0x800, true, true, true},
        {0x0800, 0x400, true, false, false},
        {0x1000, 0x400, true, false, false},
    };
    for (const row& r : rows) {
        clear_region();
        name(kMissile).type_code = r.missile;
        cls(kFighter).category = 22;
        name(kFighter).type_code = r.target;
        dynamic* t = object(kFighter);
        // Only the object's region pointer is changed; the object stays in the list in space. The
        // pointer is put back at the end of the row, so that both agree again before the region is
        // cleared.
        if (r.on_surface) t->region = &surface;
        // The first test is given the region and the target's code, while the second finds both
        // through the object. They part on one row, 0x0c00 against 0x800.
        EXPECT_EQ(missile_fits_target(r.on_surface ? &surface : &space, kMissile, r.target), r.fits_target)
            << std::hex << r.missile << " " << r.target;
        EXPECT_EQ(missile_fits_object(kMissile, t), r.fits_object) << std::hex << r.missile << " " << r.target;
        t->region = &space;
    }
}

}  // namespace
