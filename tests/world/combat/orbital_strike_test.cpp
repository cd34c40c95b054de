// Orbit-to-surface strikes through the programs' per-frame update: the
// lock-on above the strike point, the fall with the strike camera, the blast,
// the wipe of a planet-wide weapon; and the warnings of the local player's
// craft about weapons homing on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/game_clocks.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/combat/combat_seams.h"
#include "world/combat/shots.h"
#include "world/regions/region_pass.h"
#include "world/vec_math.h"

namespace {

using combat_test::CombatWorld;

// Class indices for the fixture's records; kStrike flies the full path from orbit, while the other
// three weapons only home on the player's craft.
enum : int { kStrike = 1, kCraft, kMissile, kPlanetWide, kTorpedo };

// Also the strike class's range_high, so the drop height, the camera ring and the victims'
// distances all follow from it.
constexpr float kBlast = 1000.0f;
constexpr float kPlanetRadius = 1000000.0f;
const vec3d kStrikePoint{5000, 7000, 0};
// Twice the blast radius plus 15240, here 17240 above the surface region's zero height.
constexpr float kDropHeight = 2 * kBlast + 15240.0f;

// The arguments of one call that opens the strike view.
struct strike_view_call {
    region* surface;
    vec3d point;
    float ring;
    bool planet_wide;
};

// These four logs are global because the seam lambdas capture nothing; SetUp empties them before
// each test.
std::vector<strike_view_call> strike_views;
std::vector<int> flashes;
std::vector<std::string> planets_destroyed;
std::vector<vec3d> craters;

// Replaces the global region table with two regions, an orbit and the surface below it, joined by
// one planet entry. Weapons and craft are placed with the helpers, the regions are stepped, and
// the seams log the view, flashes, craters and destroyed planets. The table, the player's ship
// records and the camera are shared with other tests, so TearDown has to give them back.
class OrbitalStrike : public CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        cls(kStrike).flags = 0x4000;
        cls(kStrike).category = 21;
        // Long enough to outlast the fall: 400 steps of 100 use only 40000.
        cls(kStrike).lifetime = 600000;
        cls(kStrike).top_speed = 20000;
        cls(kStrike).cruise_speed = 5000;
        cls(kStrike).range_high = kBlast;
        cls(kStrike).weapon_kind = 3;
        cls(kCraft).category = 22;
        for (int k : {kMissile, kPlanetWide, kTorpedo}) {
            cls(k).flags = 0x4000;
            cls(k).category = 21;
            cls(k).lifetime = 30000;
        }
        // The kinds differ so that the warning test can tell which weapons raise a flag.
        cls(kMissile).weapon_kind = 3;
        cls(kPlanetWide).weapon_kind = 10;
        cls(kTorpedo).weapon_kind = 7;

        // The globals are saved before they are overwritten below, and TearDown restores them from
        // these copies.
        saved_table_ = region_table;
        saved_count_ = region_count;
        saved_nulspace_ = nulspace_index;
        region_table = table_;
        region_count = 2;
        // No index in the table matches -1, so neither region is taken for nulspace.
        nulspace_index = -1;
        region& orbit = table_[0];
        region& surface = table_[1];
        orbit.index = 0;
        orbit.group = &groups_[0];
        // The same entry is the orbit's only one and the surface's link, which ties the planet
        // seen in orbit to the ground below it.
        orbit.entries = &planet_entry_;
        orbit.entry_count = 1;
        surface.index = 1;
        surface.surface = 1;
        // Mixed case on purpose: the planet's destruction is expected to report the name in
        // capitals.
        surface.name = "Tellus";
        surface.group = &groups_[1];
        surface.parent = &orbit;
        surface.link_entry = &planet_entry_;
        planet_.flags = kDynHeadSet;
        planet_.radius = kPlanetRadius;
        planet_.region = &orbit;
        planet_entry_.kind = 1;
        planet_entry_.static_object = &planet_;

        strike_views.clear();
        flashes.clear();
        planets_destroyed.clear();
        craters.clear();
        seam_strike_view = [](region* s, const vec3d& p, float ring, bool wide) {
            strike_views.push_back({s, p, ring, wide});
        };
        seam_screen_flash = [](int kind) { flashes.push_back(kind); };
        seam_destroy_planet = [](const char* name) { planets_destroyed.emplace_back(name); };
        seam_add_crater = [](region*, const vec3d& at, float) { craters.push_back(at); };
        // Flat ground 100 m up wherever the terrain is asked.
        seam_terrain_height = [](const region*, double, double) { return terrain_height_result{100.0f, true, true}; };
        // The camera's state outlives a test, so it starts cleared; otherwise the phases seen in a
        // fall could begin with an old one.
        strike_camera_mode = 0;
        strike_camera_region = nullptr;
        camera_distance = 0.0f;
    }

    // The order matters. The ship records are static, so they leave their region lists before the
    // regions free the objects they still hold; then the table goes back, and the base fixture is
    // taken down last.
    void TearDown() override {
        for (player_ship* s : ships_) {
            if (s->listed_in) region_remove_dynamic(s->listed_in, s, 0);
            s->flags = 0;
            s->status = 0;
            s->region = nullptr;
            // The class records belong to the fixture, so the lasting ship records must not go on
            // pointing at them.
            s->class_record = s->class_record_full = nullptr;
        }
        for (region& r : table_) region_free_objects(&r);
        region_table = saved_table_;
        region_count = saved_count_;
        nulspace_index = saved_nulspace_;
        strike_camera_mode = 0;
        strike_camera_region = nullptr;
        player_incoming = incoming_weapons{};
        CombatWorld::TearDown();
    }

    region& orbit() { return table_[0]; }
    region& surface() { return table_[1]; }

    // One of the player's ship records, active in the region.
    player_ship& ship(int slot, region& r, const vec3d& at) {
        player_ship& s = player_ships[slot];
        s.flags = kDynHeadSet | kDynFull;
        s.class_index = kCraft;
        s.class_record = s.class_record_full = &cls(kCraft);
        s.status = kStatusActive;
        // The slot is stored in the record too, so that code holding only the object can tell
        // which of the player's ships it is.
        s.craft_slot = static_cast<int16_t>(slot);
        // Position and the placement's origin are two copies of the same point and have to agree
        // from the start.
        s.position = s.placement.origin = at;
        in(r, &s);
        ships_.push_back(&s);
        return s;
    }

    // Lists the object in the region and hands it back, so a test can create, place and keep it in
    // one expression.
    dynamic* in(region& r, dynamic* d) {
        region_add_dynamic(&r, d, nullptr);
        return d;
    }

    // A strike weapon in orbit, nose toward the planet, the given distance
    // above its surface, on its way to the strike point.
    dynamic* strike_weapon(float above_surface) {
        // The planet's centre is the origin, so a height of 40000 gives z = 1040000.
        dynamic* w = in(orbit(), object(kStrike, {0, 0, kPlanetRadius + above_surface}));
        matrix3_rotate_y(&w->placement, 0xC0000000u);  // nose down, toward the planet
        w->lifetime = 600000;
        w->speed = 1000.0f;
        w->ai_order = kOrderEnterAtmosphere;
        // In orbit the weapon flies at the planet itself. The region to enter and the point to hit
        // there are carried separately, in the destination index and the second entry of
        // vectors_c.
        refer(w, w->target, &planet_);
        w->destination_region = 1;
        w->vectors_c[1] = kStrikePoint;
        return w;
    }

    // Steps the surface until the weapon is gone; the strike camera's phases
    // in the order they were seen.
    std::vector<int> fall(int steps = 400) {
        // A phase is added only when it differs from the last, so modes 1, 1, 2, 2, 3 come out as
        // 1, 2, 3.
        std::vector<int> phases;
        for (int i = 0; i < steps && surface().objects; ++i) {
            // Read it as "the weapon has left": true until an active strike weapon is found in the
            // list.
            bool weapon_left = true;
            for (dynamic* d = surface().objects; d; d = d->next_dynamic())
                if (d->class_index == kStrike && d->status == kStatusActive) weapon_left = false;
            if (weapon_left) break;
            region_update_dynamics(100, &surface(), true);
            if (phases.empty() || phases.back() != strike_camera_mode) phases.push_back(strike_camera_mode);
        }
        return phases;
    }

    dynamic planet_;

private:
    std::vector<player_ship*> ships_;
    region table_[2];
    object_group groups_[2];
    region_entry planet_entry_;
    region* saved_table_ = nullptr;
    int16_t saved_count_ = 0;
    int16_t saved_nulspace_ = -1;
};

TEST_F(OrbitalStrike, NearItsPlanetTheWeaponDropsAboveItsStrikePoint) {
    dynamic* w = strike_weapon(40000.0f);
    dynamic* behind = in(orbit(), object(kCraft, {0, 50000, 0}));
    // Its 50 is less than the step of 100. A walk that followed the weapon's own link after the
    // move would carry on in the surface's list and miss this object.
    behind->lifetime = 50;  // runs out in this step when the walk reaches it
    region_update_dynamics(100, &orbit(), true);

    EXPECT_EQ(w->listed_in, &surface());
    EXPECT_EQ(w->region, &surface());
    EXPECT_EQ(w->ai_order, kOrderOtsTargetLock);
    // The planet is no longer the target; from here on the weapon falls toward a point.
    EXPECT_EQ(w->target, nullptr);
    EXPECT_DOUBLE_EQ(w->position.x, kStrikePoint.x);
    EXPECT_DOUBLE_EQ(w->position.y, kStrikePoint.y);
    EXPECT_LE(w->position.z, kDropHeight) << "falling from the drop height";
    // The weapon may already have fallen a little in the same step, so its height is bounded
    // between 16740 and 17240 rather than matched.
    EXPECT_GT(w->position.z, kDropHeight - 500.0f);
    EXPECT_LT(w->velocity.z, 0.0) << "it falls";
    // The orbital approach must not carry over as sideways motion, or the weapon would miss the
    // point below it.
    EXPECT_NEAR(w->velocity.x, 0.0, 1e-3);
    EXPECT_EQ(strike_camera_mode, 1);
    EXPECT_EQ(strike_camera_region, &surface());
    // Asserted, not expected, because the lines below index the first element.
    ASSERT_EQ(strike_views.size(), 1u);
    EXPECT_EQ(strike_views[0].surface, &surface());
    EXPECT_FLOAT_EQ(strike_views[0].ring, 2 * kBlast);
    EXPECT_FALSE(strike_views[0].planet_wide);
    ASSERT_EQ(endings().size(), 1u) << "the walk of the orbit went on past the weapon that left it";
    EXPECT_EQ(endings()[0].object, behind);
}

TEST_F(OrbitalStrike, FarFromItsPlanetItFliesOn) {
    // Five times the height of the near case, which is too far out for the drop.
    dynamic* w = strike_weapon(200000.0f);
    region_update_dynamics(100, &orbit(), true);
    EXPECT_EQ(w->listed_in, &orbit());
    EXPECT_EQ(w->ai_order, kOrderEnterAtmosphere);
    EXPECT_EQ(strike_camera_mode, 0);
    EXPECT_TRUE(strike_views.empty());
}

TEST_F(OrbitalStrike, TheFallEndsInOneBlastAroundTheStrikePoint) {
    dynamic* w = strike_weapon(40000.0f);
    region_update_dynamics(100, &orbit(), true);
    ASSERT_EQ(w->listed_in, &surface());
    // With a blast radius of 1000, the craft at 600 is inside and the one at 1500 outside; both
    // stand on the ground at 100.
    dynamic* near = in(surface(), object(kCraft, {kStrikePoint.x + 600, kStrikePoint.y, 100}));
    dynamic* far = in(surface(), object(kCraft, {kStrikePoint.x + 1500, kStrikePoint.y, 100}));

    const std::vector<int> phases = fall();
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3})) << "following, below twice the blast radius, impact";
    EXPECT_EQ(flashes, (std::vector<int>{1})) << "one white flash";
    ASSERT_EQ(endings().size(), 1u);
    EXPECT_EQ(endings()[0].object, near);
    // The kill is credited to the carrier's record, although this test never places a carrier.
    EXPECT_EQ(endings()[0].killer, &player_ships[kSlotCarrier]);
    EXPECT_EQ(endings()[0].reason, "OTS Weapon");
    EXPECT_EQ(far->status, kStatusActive);
    ASSERT_EQ(craters.size(), 1u);
    EXPECT_DOUBLE_EQ(craters[0].x, kStrikePoint.x);
    EXPECT_FLOAT_EQ(strike_camera_ground, 100.0f);
    // An ordinary strike weapon leaves the planet standing, unlike the planet-wide kind.
    EXPECT_TRUE(planets_destroyed.empty());
}

TEST_F(OrbitalStrike, TheBlastIsDealtOnceWhenTheWeaponLingers) {
    dynamic* w = in(surface(), object(kStrike, {kStrikePoint.x, kStrikePoint.y, 110}));
    w->ai_order = kOrderOtsTargetLock;
    w->vectors_c[1] = kStrikePoint;
    w->velocity = {0, 0, -1};
    in(surface(), object(kCraft, {kStrikePoint.x, kStrikePoint.y, 100}));
    // ots_impact is called directly, without a region step before it, so the scratch position is
    // filled in by hand.
    scratch_position = w->position;
    ots_impact(w, 100);
    // Undoes the weapon's own end, so that a second blast has to be held back by something other
    // than its tactic or status.
    w->ai_tactic = 0;  // as if it were still about
    w->status = kStatusActive;
    ots_impact(w, 100);
    EXPECT_EQ(flashes.size(), 1u);
    EXPECT_EQ(endings().size(), 1u);
    EXPECT_EQ(craters.size(), 2u) << "the crater is not guarded";
}

// Without a terrain (a console server) the ground is the flat ground of every
// other ground query there.
TEST_F(OrbitalStrike, AConsoleServerStrikesTheFlatGround) {
    // A default result stands for terrain that gives no height.
    seam_terrain_height = [](const region*, double, double) { return terrain_height_result{}; };
    console_device = true;
    dynamic* w = strike_weapon(40000.0f);
    region_update_dynamics(100, &orbit(), true);
    ASSERT_EQ(w->listed_in, &surface());
    fall();
    EXPECT_EQ(flashes.size(), 1u);
    EXPECT_EQ(craters.size(), 1u);
}

TEST_F(OrbitalStrike, APlanetWideWeaponWipesTheSurfaceAndItsPlanet) {
    // Only the kind changes; the path down to the surface is the same as for the ordinary weapon.
    cls(kStrike).weapon_kind = 10;
    dynamic* w = strike_weapon(40000.0f);
    region_update_dynamics(100, &orbit(), true);
    ASSERT_EQ(w->listed_in, &surface());
    EXPECT_TRUE(strike_views.at(0).planet_wide);

    // This craft and the three below stand tens of thousands of units from the strike point, far
    // outside the blast of 1000, so whatever happens to them comes from the wipe.
    player_ship& fighter = ship(3, surface(), {90000, 0, 100});
    dynamic* crewman = in(surface(), object(kCraft, {80000, 0, 100}));
    crewman->crew_index = 12;
    dynamic* local = in(surface(), object(kCraft, {70000, 0, 100}));
    dynamic* placed = in(surface(), object(kCraft, {60000, 0, 100}));
    // The record and the object point at each other and the region's list holds the record. The
    // wipe frees it, so the object's pointer must be cleared with it.
    auto* entry = new placed_object;
    entry->object = placed;
    entry->flags = kPlacedPresent;
    placed->group_entry = entry;
    surface().placed_objects = entry;
    // Listed in the other region, so it shows that the wipe stops at the surface.
    dynamic* in_orbit = in(orbit(), object(kCraft, {0, 0, kPlanetRadius + 60000}));

    // The wipe clears the freed records from the loaded regions' objects, as
    // the stepped surface is in the game.
    loaded_regions = &surface();
    fall();
    // Cleared at once, because the region belongs to the fixture and the global would outlive it.
    loaded_regions = nullptr;
    EXPECT_TRUE(surface().flags & 0x20) << "the region is destroyed";
    EXPECT_EQ(planets_destroyed, (std::vector<std::string>{"TELLUS"}));
    std::vector<std::string> wiped;
    for (const auto& e : endings()) {
        EXPECT_EQ(e.reason, "RANDOM Weapon");
        wiped.push_back(e.object == &fighter ? "fighter" : e.object == crewman ? "crewman" : "other");
    }
    // Order counts in this comparison: the fighter ends before the crewman, and the ordinary craft
    // are removed without an ending.
    EXPECT_EQ(wiped, (std::vector<std::string>{"fighter", "crewman"})) << "the player's craft and crew die";
    EXPECT_EQ(surface().placed_objects, nullptr);
    EXPECT_EQ(in_orbit->status, kStatusActive);
    bool local_listed = false;
    for (dynamic* d = surface().objects; d; d = d->next_dynamic()) {
        EXPECT_EQ(d->group_entry, nullptr) << "no object keeps a freed record";
        // Only the addresses are compared; the object may already be freed, so it is not read
        // through.
        local_listed |= d == local;
    }
    EXPECT_FALSE(local_listed) << "vanished, and the purge took it";
}

// Weapons homing on the local player's craft tell it the nearest of them and
// their kinds; the world step starts the nearest distance afresh.
TEST_F(OrbitalStrike, WeaponsHomingOnThePlayersCraftRaiseItsWarnings) {
    local_player = true;
    player_ship& carrier = ship(kSlotCarrier, orbit(), {5000, 0, 0});
    player_craft = &carrier;
    const struct {
        int weapon_class;
        float x;
    } weapons[] = {{kMissile, 0}, {kPlanetWide, 1000}, {kTorpedo, 2000}};
    // The carrier is at x = 5000, so the weapons start 5000, 4000 and 3000 away and the last one
    // is the nearest.
    for (const auto& k : weapons) {
        dynamic* m = in(orbit(), object(k.weapon_class, {k.x, 0, 0}));
        m->lifetime = 30000;
        m->speed = 100.0f;
        refer(m, m->target, &carrier);
    }
    loaded_regions = &orbit();
    // Smaller than any real range here, so it would win as the minimum if the step did not start
    // afresh.
    player_incoming.distance = 1.0f;  // left from an earlier step
    shell_seams.world_regions_step(100);
    loaded_regions = nullptr;
    // The nearest weapon starts 3000 away and moves during the step, hence a band instead of an
    // exact figure.
    EXPECT_GT(player_incoming.distance, 2000.0f) << "started afresh, then the nearest weapon's range";
    EXPECT_LT(player_incoming.distance, 3100.0f);
    // All three weapons are counted, even the planet-wide one that raises no warning.
    EXPECT_EQ(player_incoming.counts[0], 3);
    EXPECT_EQ(player_incoming.counts[1], 3);
    EXPECT_EQ(player_incoming.warnings, kIncomingMissile | kIncomingOther) << "none for the planet-wide weapon";
}

}  // namespace
