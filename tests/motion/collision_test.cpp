#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "motion/motion_state.h"
#include "motion/transit/transit_state.h"
#include "tests/motion/collision_fixture.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/vec_math.h"

namespace {

// Swept segments: contact depends on the closest approach during the step,
// not on where the two objects start or end.
TEST(CollisionPairs, SweptSegmentsMeetWhereverTheyEnd) {
    struct case_t {
        const char* what;
        vec3d a0, a1, b0, b1;
        bool contact;
    } cases[] = {
        {"crossing at the middle of the step", {-100, 0, 0}, {100, 0, 0}, {0, -100, 0}, {0, 100, 0}, true},
        {"crossing paths, a step apart in time", {-100, 0, 0}, {-50, 0, 0}, {0, -100, 0}, {0, 100, 0}, false},
        {"parallel, 100 apart", {-100, 0, 0}, {100, 0, 0}, {-100, 0, 100}, {100, 0, 100}, false},
        {"head on through each other", {-100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {-100, 0, 0}, true},
        {"one still, swept through by the other", {0, 0, 0}, {0, 0, 0}, {0, -100, 0}, {0, 100, 0}, true},
    };
    for (const case_t& c : cases) {
        collision_scene s;
        dynamic* a = s.add(c.a0, c.a1, 5.0f);
        dynamic* b = s.add(c.b0, c.b1, 5.0f);
        EXPECT_EQ(crash_pair_test(a, b, 1, false, false), c.contact) << c.what;
        EXPECT_EQ(pair_contact, c.contact) << c.what;
    }
}

// Sphere mode leaves the model stage alone; mode 2 asks it, and a target
// under one metre in radius is hit on the spheres alone.
TEST(CollisionPairs, ModelStageByModeAndSize) {
    collision_scene s;
    dynamic* a = s.add({-100, 0, 0}, {100, 0, 0}, 5.0f);
    dynamic* b = s.add({0, -100, 0}, {0, 100, 0}, 5.0f);
    EXPECT_TRUE(crash_pair_test(a, b, 1, false, false));
    EXPECT_EQ(stand_in.calls, 0);
    EXPECT_TRUE(crash_pair_test(a, b, 2, false, false));
    EXPECT_EQ(stand_in.calls, 1);
    seam_crash_segment_mesh = [](kvModel*, float&, const kvVector&, const kvVector&, bool, float) { return false; };
    EXPECT_FALSE(crash_pair_test(a, b, 2, false, false)) << "the model decides";
    b->radius = 0.5f;
    a->radius = 0.5f;
    EXPECT_TRUE(crash_pair_test(a, b, 2, false, false)) << "a target under 1 m is hit at once";
}

double momentum(const dynamic& a, const dynamic& b, const vec3d& axis) {
    const double ma = std::pow(4.0 * a.radius, 3), mb = std::pow(4.0 * b.radius, 3);
    return ma * vec3d_dot(a.velocity, axis) + mb * vec3d_dot(b.velocity, axis);
}

// The impact conserves momentum along the line of impact and sends the two
// bodies apart; a slow contact gets the fixed kick apart.
TEST(CollisionResponse, ImpactConservesMomentumAndSeparates) {
    struct case_t {
        float ra, rb;
        double va, vb;  // along +x, a at the origin and b beyond it on +x
    } cases[] = {
        {10, 10, 1500, -1500},  // fast, equal masses
        {10, 10, 5, -5},        // slow, equal masses: the kick
        {10, 20, 2000, 0},      // fast, b heavier
        {30, 10, 0, -3000},     // fast, a heavier
        {10, 10, 0, 0},         // resting contact
    };
    for (const case_t& c : cases) {
        collision_scene s;
        dynamic* a = s.add({0, 0, 0}, {0, 0, 0}, c.ra);
        dynamic* b = s.add({50, 0, 0}, {50, 0, 0}, c.rb);
        a->velocity = {c.va, 3, 0};
        b->velocity = {c.vb, -4, 0};
        const double before = momentum(*a, *b, {1, 0, 0});
        crash_resolve_impact(a->position, b->position, a->velocity, b->velocity, a, b, a->radius, b->radius, 0.75f,
                             false, false, false);
        const double after = momentum(*a, *b, {1, 0, 0});
        EXPECT_NEAR(after, before, 1e-4 * (std::fabs(before) + std::pow(4.0 * 30, 3) * 10)) << c.ra << " " << c.va;
        EXPECT_GT(b->velocity.x - a->velocity.x, 0.0) << "they separate: " << c.va << " " << c.vb;
        EXPECT_NEAR(a->velocity.y, 3.0, 1e-4) << "the other components are kept";
        EXPECT_NEAR(b->velocity.y, -4.0, 1e-4);
        if (std::fabs(c.vb - c.va) >= 1000) {
            EXPECT_NEAR(b->velocity.x - a->velocity.x, 0.75 * (c.va - c.vb), 1e-2) << "restitution 0.75";
        }
    }
    collision_scene s;
    dynamic* a = s.add({0, 0, 0}, {0, 0, 0}, 10.0f);
    dynamic* b = s.add({50, 0, 0}, {50, 0, 0}, 10.0f);
    a->velocity = {5, 0, 0};
    b->velocity = {-5, 0, 0};
    crash_resolve_impact(a->position, b->position, a->velocity, b->velocity, a, b, 10, 10, 0.75f, false, false, false);
    EXPECT_NEAR(a->velocity.x, -15.0, 1e-3) << "a kick of 2 (ra + rb) x 0.75 apart, shared equally";
    EXPECT_NEAR(b->velocity.x, 15.0, 1e-3);
}

// Two craft that keep touching take damage once per contact period; the
// debris of a launcher never damages its own launcher.
TEST(CollisionResponse, TouchingCraftTakeDamageOncePerSecond) {
    collision_scene s;
    dynamic* a = s.add({0, 0, 0}, {0, 0, 0}, 1.0f);
    dynamic* b = s.add({1, 0, 0}, {1, 0, 0}, 1.0f);
    a->shields = b->shields = 0;
    a->velocity = {2000, 0, 0};
    collision_point = {0.5, 0, 0};
    crash_ship_ship(a, b, true, false, false);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].target, a);
    EXPECT_EQ(hits[0].reason, "ship/ship");
    EXPECT_EQ(hits[0].attacker, b) << "each is hit by the other";
    EXPECT_TRUE(hits[0].bypass_shields);
    EXPECT_EQ(hits[1].attacker, a);
    EXPECT_EQ(a->contact_timer, 1000);
    a->velocity = {2000, 0, 0};
    b->velocity = {};
    crash_ship_ship(a, b, true, false, false);
    EXPECT_EQ(hits.size(), 2u) << "still in contact: no new damage";
    a->contact_timer = b->contact_timer = 0;
    a->velocity = {2000, 0, 0};
    crash_ship_ship(a, b, true, false, false);
    EXPECT_EQ(hits.size(), 4u);
}

// The pass: which pairs it leaves alone.
TEST(CollisionPass, LaunchersTowsAndHiddenObjectsAreNotHit) {
    struct case_t {
        const char* what;
        int setup;
        bool response;
    } cases[] = {
        {"two craft crossing", 0, true},
        {"a missile and its launcher", 1, false},
        {"a tow and the craft towing it", 2, false},
        {"a hidden craft", 3, false},
        {"a missile and another craft", 4, true},
    };
    for (const case_t& c : cases) {
        collision_scene s;
        dynamic* a = s.add({-100, 0, 0}, {100, 0, 0}, 5.0f);
        dynamic* b = s.add({0, -100, 0}, {0, 100, 0}, 5.0f);
        a->shields = b->shields = 0;
        if (c.setup == 1 || c.setup == 4) {
            a->class_record = &s.weapon_class;
            a->damage = 50;
            if (c.setup == 1) refer(a, a->launcher, b);
        }
        if (c.setup == 2) {
            refer(b, b->tow_partner, a);
            refer(a, a->held_by, b);
        }
        if (c.setup == 3) b->status = kStatusHidden;
        crash_update(&s.space);
        const bool responded = !hits.empty() || !destroyed.empty() || b->velocity.x != 0.0;
        EXPECT_EQ(responded, c.response) << c.what;
    }
}

// The player's craft on its dock approach flies into the target it docks
// with unstruck; every other pair still meets, and so do the two outside
// the approach.
TEST(CollisionPass, TheDockApproachLeavesOnlyTheCraftAndItsDockTargetApart) {
    enum pair_t { craft_and_target, craft_and_other, other_and_target };
    struct case_t {
        const char* what;
        int32_t sequence;
        pair_t pair;
        bool response;
    } cases[] = {
        {"the approaching craft and its dock target", kTransitDockApproach, craft_and_target, false},
        {"the craft and its target with no sequence", kTransitNone, craft_and_target, true},
        {"the approaching craft and another craft", kTransitDockApproach, craft_and_other, true},
        {"another craft and the dock target", kTransitDockApproach, other_and_target, true},
    };
    for (const case_t& c : cases) {
        collision_scene s;
        player_ship& ship = player_ships[1];
        player_ship_reset(&ship);
        player_craft = &ship;
        // The pair crosses at the origin; the third stands far off.
        const vec3d across[] = {{-100, 0, 0}, {100, 0, 0}}, up[] = {{0, -100, 0}, {0, 100, 0}},
                     away[] = {{50000, 0, 0}, {50000, 0, 0}};
        const auto path = [&](bool in_pair, bool first) { return !in_pair ? away : first ? across : up; };
        const bool craft_in = c.pair != other_and_target, target_in = c.pair != craft_and_other;
        const vec3d* p = path(craft_in, true);
        dynamic* craft = s.add(p[0], p[1], 5.0f, nullptr, &ship);
        p = path(target_in, !craft_in);
        dynamic* target = s.add(p[0], p[1], 5.0f);
        p = path(!(craft_in && target_in), false);
        dynamic* other = s.add(p[0], p[1], 5.0f);
        craft->shields = target->shields = other->shields = 0;
        ship.selected_target() = target;
        transit_mode = c.sequence;
        crash_update(&s.space);
        EXPECT_EQ(!hits.empty(), c.response) << c.what;
        transit_mode = kTransitNone;
        player_craft = nullptr;
        player_ship_reset(&ship);
    }
}

// A weapon that reaches another craft damages it and explodes there.
TEST(CollisionPass, AMissileStrikesAndExplodes) {
    collision_scene s;
    dynamic* craft = s.add({0, -1, 0}, {0, 1, 0}, 20.0f);
    dynamic* missile = s.add({-200, 0, 0}, {200, 0, 0}, 2.0f, &s.weapon_class);
    dynamic* launcher = s.add({0, 5000, 0}, {0, 5000, 0}, 20.0f);
    missile->damage = 75;
    refer(missile, missile->target, craft);
    refer(missile, missile->launcher, launcher);
    crash_update(&s.space);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, craft);
    EXPECT_EQ(hits[0].damage, 75);
    EXPECT_EQ(hits[0].reason, "weapon");
    EXPECT_EQ(hits[0].attacker, launcher) << "the launcher gets the credit";
    EXPECT_FALSE(hits[0].bypass_shields);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], missile);
    EXPECT_EQ(missile->velocity.x, 0.0);
}

// A beam through two craft stops at the nearer; a turret beam that cuts its
// own hull stands the turret down.
TEST(CollisionPass, BeamsStopAtTheNearestHit) {
    collision_scene s;
    dynamic_class beam_class;
    beam_class.damage = 1000;  // per second
    objdefs = &beam_class;
    objdefs_count = 1;
    s.craft_class.gun_count = 1;
    s.craft_class.turret_count = 1;
    s.craft_class.reload_ms = 3000;
    gun_mount gun;
    turret_mount turret;
    dynamic* shooter = s.add({-50, 0, 0}, {-50, 0, 0}, 5.0f);
    dynamic* far = s.add({1000, 0, 0}, {1000, 0, 0}, 20.0f);
    dynamic* near = s.add({500, 0, 0}, {500, 0, 0}, 20.0f);
    gun.firing = 200;
    gun.shot_class = 0;
    gun.beam_start = {10, 0, 0};
    gun.beam_end = {2000, 0, 0};
    shooter->gun_slots = &gun;
    turret.beam_time = 100;
    turret.shot_class = 0;
    refer(shooter, turret.target, far);
    turret.beam_start = {-48, 0, 0};  // from inside its own hull
    turret.beam_end = {-2000, 0, 0};
    shooter->turret_slots = &turret;
    crash_update(&s.space);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, near);
    EXPECT_EQ(hits[0].reason, "beam");
    EXPECT_EQ(hits[0].attacker, shooter);
    EXPECT_FALSE(hits[0].bypass_shields);
    EXPECT_EQ(hits[0].damage, 101) << "100 ms at 1000 a second, plus one";
    EXPECT_EQ(gun.impact_timer, 50);
    EXPECT_EQ(turret.beam_time, 0);
    EXPECT_EQ(turret.target, nullptr);
    EXPECT_EQ(turret.reload, 4000);
    shooter->gun_slots = nullptr;
    shooter->turret_slots = nullptr;
    objdefs = nullptr;
    objdefs_count = 0;
    (void)far;
}

// Landing on a face of another object's model: craft need a face at least
// 0.9 upright, persons 0.81.
TEST(CollisionPass, LandingNeedsAnUprightFace) {
    struct case_t {
        float up;
        bool person;
        bool lands;
    } cases[] = {{0.9f, false, true}, {0.89f, false, false}, {0.89f, true, true}, {0.8f, true, false}};
    for (const case_t& c : cases) {
        collision_scene s;
        region surface{};
        surface.surface = 1;
        dynamic_class pad_class;
        pad_class.category = 25;
        pad_class.flags = 0x10000;  // special: others land on it
        dynamic_class person_class;
        person_class.category = 5;
        dynamic* pad = s.add({0, 0, 0}, {0, 0, 0}, 50.0f, &pad_class);
        dynamic* lander = s.add({0, 0, 20}, {0, 0, 5}, 2.0f, c.person ? &person_class : nullptr);
        pad->region = lander->region = &surface;
        static char model_tag;
        pad->model = reinterpret_cast<kvModel*>(&model_tag);  // only the stand-in reads it
        stand_in.normal = kvVector(std::sqrt(1.0f - c.up * c.up), c.up, 0.0f);
        crash_update(&s.space);
        EXPECT_EQ(lander->landed != 0, c.lands) << c.up << (c.person ? " person" : " craft");
        EXPECT_EQ(lander->carrier == pad, c.lands);
        pad->clear_contacts();
        lander->carrier = nullptr;
    }
}

// The grid of candidates tests the same pairs in the same order as the walk
// over every pair: random scenes end the same, hit for hit.
TEST(CollisionPass, GridAndPlainWalkGiveTheSameResults) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::vector<hit_record> by_mode[2];
        std::vector<vec3d> ends[2];
        for (int mode = 0; mode < 2; ++mode) {
            collision_scene s;
            std::mt19937 rng(seed);
            std::uniform_real_distribution<double> at(-3000.0, 3000.0), step(-150.0, 150.0);
            std::uniform_real_distribution<float> size(0.5f, 60.0f);
            std::uniform_int_distribution<int> kind(0, 9);
            for (int i = 0; i < 300; ++i) {
                const vec3d from(at(rng), at(rng), at(rng) * 0.1);
                const vec3d to = vec3d_add(from, vec3d(step(rng), step(rng), step(rng)));
                const int k = kind(rng);
                dynamic* d = s.add(from, to, size(rng), k == 0 ? &s.weapon_class : nullptr);
                d->shields = k < 3 ? 0 : 100;
                d->damage = 10;
                if (k == 9 && i > 0) refer(d, d->target, s.objects[static_cast<size_t>(i - 1)].get());
                if (i == 7) d->old_position.x = NAN;  // not a number: a partner of everyone
            }
            crash_use_grid = mode == 1;
            game::srand(seed);  // coincident centres draw a random line of impact
            crash_update(&s.space);
            by_mode[mode] = hits;
            for (auto& o : s.objects) {
                ends[mode].push_back(o->position);
                ends[mode].push_back(o->velocity);
            }
        }
        ASSERT_EQ(by_mode[0].size(), by_mode[1].size()) << "seed " << seed;
        EXPECT_GT(by_mode[0].size(), 0u) << "the scene has contacts";
        for (size_t i = 0; i < by_mode[0].size(); ++i) {
            EXPECT_EQ(by_mode[0][i].damage, by_mode[1][i].damage);
            EXPECT_EQ(by_mode[0][i].reason, by_mode[1][i].reason);
        }
        ASSERT_EQ(ends[0].size(), ends[1].size());
        for (size_t i = 0; i < ends[0].size(); ++i) {
            const vec3d &p = ends[0][i], &q = ends[1][i];
            const bool same = (p.x == q.x || (std::isnan(p.x) && std::isnan(q.x))) && p.y == q.y && p.z == q.z;
            EXPECT_TRUE(same) << "seed " << seed << " value " << i;
        }
    }
}

// Craft sharing a target meet at eight radii, weapons closing on a small
// target at six, idle mines at their proximity reach, and a hit that changes
// a target makes new partners during the pass: the grid visits the same pairs
// as the walk over every pair (the same model tests, the same shifts of the
// shared target's attackers, the same hits and ends).
TEST(CollisionPass, GridKeepsSharedTargetWeaponAndMinePairs) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        struct outcome {
            std::vector<std::string> hits;
            std::vector<vec3d> ends;
            std::vector<int> targets;
            int model_tests = 0;
        } by_mode[2];
        for (int mode = 0; mode < 2; ++mode) {
            collision_scene s;
            dynamic_class mine_class = s.weapon_class;
            mine_class.category = 10;
            std::mt19937 rng(seed);
            std::uniform_real_distribution<double> at(-2500.0, 2500.0), step(-150.0, 150.0);
            std::uniform_real_distribution<float> size(0.5f, 60.0f);
            std::uniform_int_distribution<int> kind(0, 9), leader(1, 10);
            for (int i = 0; i < 300; ++i) {
                const vec3d from(at(rng), at(rng), at(rng) * 0.1);
                const vec3d to = vec3d_add(from, vec3d(step(rng), step(rng), step(rng)));
                const int k = kind(rng);
                dynamic* d = s.add(from, to, size(rng), k == 0 ? &s.weapon_class : k == 1 ? &mine_class : nullptr);
                d->shields = k < 3 ? 0 : 100;
                d->damage = 10;
                if (k == 1) d->flags |= 0x20000000u;  // an idle mine
                // Most craft attack one of the first eleven: groups of about
                // fifteen sharing a target, and one of about thirty.
                if (k >= 4 && i > 11) refer(d, d->target, s.objects[k == 9 ? 0 : static_cast<size_t>(leader(rng))].get());
                // Weapons close on the craft before them, often one under 50 m.
                if (k == 0 && i > 0) refer(d, d->target, s.objects[static_cast<size_t>(i - 1)].get());
                if (i == 11) d->old_position.y = NAN;
            }
            // A craft hit turns on its attacker's target: new groups mid-pass.
            seam_take_hit = [](dynamic* d, int damage, dynamic* attacker, const char* reason, bool bypass, bool body) {
                hits.push_back({d, damage, reason, attacker, bypass, body});
                if (attacker && attacker->target && attacker->target != d) refer(d, d->target, attacker->target);
            };
            crash_use_grid = mode == 1;
            game::srand(seed);
            crash_update(&s.space);
            outcome& out = by_mode[mode];
            const auto index_of = [&](const dynamic* p) {
                for (size_t j = 0; j < s.objects.size(); ++j)
                    if (s.objects[j].get() == p) return static_cast<int>(j);
                return -1;
            };
            for (const hit_record& h : hits)
                out.hits.push_back(std::to_string(index_of(h.target)) + h.reason + std::to_string(h.damage));
            for (auto& o : s.objects) {
                out.ends.insert(out.ends.end(), {o->position, o->velocity, o->target_offset});
                out.targets.push_back(index_of(o->target));
            }
            out.model_tests = stand_in.calls;
        }
        SCOPED_TRACE(seed);
        EXPECT_GT(by_mode[0].hits.size(), 0u) << "the scene has contacts";
        EXPECT_EQ(by_mode[0].hits, by_mode[1].hits);
        EXPECT_EQ(by_mode[0].targets, by_mode[1].targets);
        EXPECT_EQ(by_mode[0].model_tests, by_mode[1].model_tests);
        ASSERT_EQ(by_mode[0].ends.size(), by_mode[1].ends.size());
        int shifted = 0;
        for (size_t i = 0; i < by_mode[0].ends.size(); ++i) {
            const vec3d &p = by_mode[0].ends[i], &q = by_mode[1].ends[i];
            const auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
            EXPECT_TRUE(same(p.x, q.x) && same(p.y, q.y) && same(p.z, q.z)) << "value " << i;
            if (i % 3 == 2 && (p.x != 0.0 || p.y != 0.0 || p.z != 0.0)) ++shifted;
        }
        EXPECT_GT(shifted, 0) << "attackers of a shared target made room";
    }
}

// Shots look only at the objects near their path: random scenes of craft
// and shots strike the same objects in the same order as the walk over every
// object, ties included (a later object in the list at the same distance
// wins), and a struck object's new motion is the same.
TEST(CollisionPass, ShotsFindTheSameTargetsThroughTheGrid) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::vector<std::pair<int, std::string>> by_mode[2];
        std::vector<vec3d> velocities[2];
        for (int mode = 0; mode < 2; ++mode) {
            collision_scene s;
            std::mt19937 rng(seed);
            std::uniform_int_distribution<int> lattice(-20, 20), pick(0, 9);
            std::uniform_real_distribution<double> step(-60.0, 60.0), reach(-400.0, 400.0);
            std::uniform_real_distribution<float> size(1.0f, 40.0f);
            for (int i = 0; i < 300; ++i) {
                // On a lattice, so that several objects lie at the same distance.
                const vec3d to(lattice(rng) * 50.0, lattice(rng) * 50.0, lattice(rng) * 10.0);
                const vec3d from = vec3d_add(to, vec3d(step(rng), step(rng), 0.0));
                dynamic* d = s.add(i % 11 == 3 ? to : from, to, size(rng), pick(rng) == 0 ? &s.weapon_class : nullptr);
                if (i == 5) d->position.y = NAN;
                if (i == 9) d->radius = NAN;  // its box meets every shot
            }
            std::vector<std::unique_ptr<projectile>> shots;
            for (int k = 0; k < 200; ++k) {
                auto p = std::make_unique<projectile>();
                p->old_position = vec3d(lattice(rng) * 50.0, lattice(rng) * 50.0, lattice(rng) * 10.0);
                const double length = k % 17 == 0 ? 40.0 : 1.0;  // a few very long ones
                p->new_position = vec3d_add(p->old_position, vec3d(reach(rng) * length, reach(rng), reach(rng) * 0.2));
                p->radius = k % 5 == 0 ? 0.0f : 2.0f;
                p->damage = static_cast<int16_t>(50 + k);
                if (k % 7 == 0) refer(p.get(), p->launcher, s.objects[static_cast<size_t>(pick(rng))].get());
                if (k == 13) p->new_position.x = NAN;
                p->next = shots.empty() ? nullptr : shots.back().get();
                shots.push_back(std::move(p));
            }
            s.space.projectiles = shots.back().get();
            crash_shots_use_grid = mode == 1;
            game::srand(seed);
            crash_update(&s.space);
            for (const hit_record& h : hits) {
                int index = -1;
                for (size_t i = 0; i < s.objects.size(); ++i)
                    if (s.objects[i].get() == h.target) index = static_cast<int>(i);
                by_mode[mode].push_back({index, h.reason + std::to_string(h.damage)});
            }
            for (auto& o : s.objects) velocities[mode].push_back(o->velocity);
            s.space.projectiles = nullptr;
            crash_shots_use_grid = true;
        }
        EXPECT_GT(std::count_if(by_mode[0].begin(), by_mode[0].end(),
                                [](const auto& h) { return h.second.rfind("laser", 0) == 0; }),
                  20)
            << "seed " << seed << ": shots strike";
        EXPECT_EQ(by_mode[0], by_mode[1]) << "seed " << seed;
        ASSERT_EQ(velocities[0].size(), velocities[1].size());
        for (size_t i = 0; i < velocities[0].size(); ++i) {
            const vec3d &p = velocities[0][i], &q = velocities[1][i];
            EXPECT_TRUE(std::memcmp(&p, &q, sizeof p) == 0) << "seed " << seed << " object " << i;
        }
    }
}

}  // namespace
