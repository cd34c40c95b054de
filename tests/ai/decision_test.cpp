#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/ai/ai_fixture.h"

namespace {

// On a surface, objects that are not persons cannot engage closer than 500
// nor beyond 250,000; in space range never matters.
TEST(AttackRange, BySurfaceDistanceAndKind) {
    ai_scene s;
    dynamic_class carrier;
    carrier.category = 24;
    dynamic_class flying_carrier = carrier;
    flying_carrier.flags = 0x08;
    struct case_t {
        const char* what;
        dynamic_class* attacker;
        bool on_surface;
        bool target_person;
        double distance;
        bool can;
    } cases[] = {
        {"fighter in space, close", &s.fighter, false, false, 10, true},
        {"fighter on a surface, 499 away", &s.fighter, true, false, 499, false},
        {"fighter on a surface, 500 away", &s.fighter, true, false, 500, true},
        {"fighter on a surface, person 100 away", &s.fighter, true, true, 100, true},
        {"fighter on a surface, 250,001 away", &s.fighter, true, false, 250001, false},
        {"sea carrier on a surface", &carrier, true, false, 1000, false},
        {"flying carrier on a surface", &flying_carrier, true, false, 1000, true},
        {"civil craft in space", nullptr, false, false, 10, true},
    };
    dynamic_class civil;
    civil.category = 2;
    for (const case_t& c : cases) {
        region* r = c.on_surface ? &s.surface : &s.space;
        dynamic* a = s.add(true, {0, 0, 0}, c.attacker ? c.attacker : &civil, r);
        dynamic* b = s.add(false, {c.distance, 0, 0}, c.target_person ? &s.person : nullptr, r);
        EXPECT_EQ(can_attack(a, b, c.distance), c.can) << c.what;
    }
}

// An installation with a flight band engages flying targets inside it only,
// and ground targets within its low range.
TEST(AttackRange, InstallationBand) {
    ai_scene s;
    dynamic_class site;
    site.category = 11;
    site.floor = 100.0f;
    site.ceiling = 1000.0f;
    site.range_low = 2000.0f;
    site.range_high = 4000.0f;
    site.base_height = 0.0f;
    dynamic_class tank;
    tank.category = 18;
    dynamic* gun = s.add(true, {0, 0, 0}, &site, &s.surface);
    struct case_t {
        double height, distance;
        bool flies, can;
    } cases[] = {{50, 1000, true, false},   {1100, 1000, true, false}, {550, 2999, true, true},
                 {550, 3001, true, false},  {0, 1999, false, true},    {0, 2001, false, false}};
    for (const case_t& c : cases) {
        dynamic* t = s.add(false, {c.distance, 0, c.height}, c.flies ? &s.fighter : &tank, &s.surface);
        EXPECT_EQ(can_attack(gun, t, c.distance), c.can) << c.height << " " << c.distance;
    }
}

// A decision without any hostile keeps the order; a hostile that comes into
// the region is picked and pursued; the one attacking us comes first.
TEST(CraftDecision, PicksAHostileWhenOneIsThere) {
    ai_scene s;
    dynamic* me = s.add(true, {0, 0, 0});
    me->ai_order = kOrderPatrol;
    s.add(true, {100, 0, 0});  // a friend
    craft_ai(me);
    EXPECT_EQ(me->ai_order, kOrderPatrol);
    EXPECT_EQ(me->target, nullptr);
    EXPECT_EQ(me->ai_tactic, kTacticTargetSearch);

    dynamic* near = s.add(false, {1000, 0, 0});
    dynamic* attacker = s.add(false, {5000, 0, 0});
    refer(attacker, attacker->target, me);
    craft_ai(me);
    EXPECT_EQ(me->target, attacker) << "whoever targets us first, though farther";
    EXPECT_EQ(me->ai_tactic, kTacticPursue);
    EXPECT_EQ(me->ai_order, kOrderPatrol);
    refer(attacker, attacker->target, nullptr);
    me->set_target(nullptr);
    craft_ai(me);
    EXPECT_EQ(me->target, near) << "then the nearest";
}

// A homeless craft with nothing to hunt leaves the region; one with a home
// under a search order breaks off to it.
TEST(CraftDecision, IdleCraftLeaveOrGoHome) {
    ai_scene s;
    int home_calls = 0;
    static int* calls = nullptr;
    calls = &home_calls;
    seam_send_home = [](dynamic*) { ++*calls; };
    dynamic* stray = s.add(true, {0, 0, 0});
    craft_ai(stray);
    EXPECT_EQ(stray->ai_order, kOrderLeave);
    EXPECT_EQ(stray->ai_tactic, kTacticCollide);
    dynamic* mother = s.add(true, {500, 0, 0});
    dynamic* pilot = s.add(true, {0, 100, 0});
    refer(pilot, pilot->launcher, mother);
    const int before = home_calls;
    craft_ai(pilot);
    EXPECT_EQ(pilot->ai_order, kOrderSad) << "the home takes care of the order";
    EXPECT_EQ(home_calls, before + 1);
}

// A target that somebody else took in tow is given up.
TEST(CraftDecision, GivesUpACapturedOrderTarget) {
    struct case_t {
        uint8_t order, order_after, tactic_after;
        bool keeps_target;
    } cases[] = {{kOrderStrike, kOrderSad, kTacticPursue, true}, {kOrderTow, kOrderNone, kTacticWayfollow, false}};
    for (const case_t& c : cases) {
        ai_scene s;
        dynamic* me = s.add(true, {0, 0, 0});
        dynamic* prize = s.add(false, {1000, 0, 0});
        dynamic* tower = s.add(true, {1000, 50, 0});
        refer(prize, prize->held_by, tower);
        refer(me, me->launcher, tower);  // a home: an idle craft does not leave
        me->ai_order = c.order;
        refer(me, me->order_target, prize);
        refer(me, me->target, prize);
        me->ai_tactic = kTacticPursue;
        craft_ai(me);
        EXPECT_EQ(me->order_target, nullptr);
        EXPECT_EQ(me->ai_order, c.order_after);
        if (!c.keeps_target) {
            EXPECT_EQ(me->target, nullptr);
            EXPECT_EQ(me->ai_tactic, c.tactic_after);
        }
    }
}

// An escort engages what threatens its charge, and drops the hunt when the
// charge is far away.
TEST(CraftDecision, GuardsItsCharge) {
    ai_scene s;
    dynamic* me = s.add(true, {0, 0, 0});
    dynamic* charge = s.add(true, {100, 0, 0});
    dynamic* raider = s.add(false, {50000, 0, 0});
    refer(raider, raider->target, charge);
    refer(me, me->defended, charge);
    me->ai_order = kOrderEscort;
    refer(me, me->leader, charge);
    craft_ai(me);
    EXPECT_EQ(me->target, raider);
    EXPECT_EQ(me->order_target, raider);
    EXPECT_EQ(me->ai_tactic, kTacticPursue);
}

// The idle walk cycle, one step per decision, and the bump into a reverse.
TEST(PersonDecision, WalkCycleAndBump) {
    ai_scene s;
    dynamic* p = s.add(true, {0, 0, 0}, &s.person);
    p->ai_tactic = kTacticWalkAhead;
    fp_ai(p);
    EXPECT_EQ(p->ai_tactic, kTacticWalkPause);
    fp_ai(p);
    EXPECT_TRUE(p->ai_tactic == kTacticWalkTurnLeft || p->ai_tactic == kTacticWalkTurnRight);
    fp_ai(p);
    EXPECT_EQ(p->ai_tactic, kTacticWalkAhead);
    p->walk_speed = 2.0f;
    ai_walk_step(p);
    EXPECT_TRUE(p->ai_tactic >= kTacticWalkRevBack && p->ai_tactic <= kTacticWalkRevRight);
    EXPECT_EQ(p->walk_speed, 0.0f);
    EXPECT_EQ(p->ai_countdown, 2500);
    ai_walk_step(p);
    EXPECT_EQ(p->ai_tactic, kTacticWalkPause);
}

// Objects listed through the region's own joins, as the world lists them,
// and taken out again at the end.
struct listed_scene : ai_scene {
    ~listed_scene() {
        for (auto& o : objects)
            if (o->listed_in) region_remove_dynamic(o->listed_in, o.get(), 0);
    }
};

// A leaving leader hands its wing to a follower in its region.
TEST(WingLead, PassesToAFollower) {
    listed_scene s;
    dynamic* lead = s.join(true, {0, 0, 0});
    dynamic* enemy = s.join(false, {9000, 0, 0});
    dynamic* first = s.join(true, {100, 0, 0});
    dynamic* second = s.join(true, {200, 0, 0});
    refer(first, first->leader, lead);
    refer(second, second->leader, lead);
    first->integrity = 80;
    second->integrity = 60;
    refer(lead, lead->target, enemy);
    lead->ai_order = kOrderStrike;
    pass_wing_lead(lead);
    EXPECT_EQ(second->target, enemy) << "the later, at most as whole, takes over";
    EXPECT_EQ(second->ai_order, kOrderStrike);
    EXPECT_EQ(first->leader, second);
    EXPECT_EQ(second->leader, nullptr);
}

// The hand-over asks the index of references for the wing: it picks the same
// new leader and rewrites the same leaders and order targets as the walk of
// the region's list, with the wing listed out of the order it was made in,
// followers in another region, players' craft, scripted ones and objects
// sent after the leader without following it.
TEST(WingLead, TheIndexHandsOverAsTheWalkDoes) {
    struct outcome {
        std::vector<int> leaders, order_targets, targets;
        std::vector<int> orders;
        bool operator==(const outcome&) const = default;
    };
    const auto hand_over = [](unsigned seed, bool walking) {
        // Made before the scene: the scene's teardown still reads the classes.
        dynamic_class heavy;
        listed_scene s;
        std::mt19937 rng(seed);
        heavy = s.fighter;
        heavy.category = 23;
        dynamic* lead = s.join(true, {0, 0, 0});
        dynamic* enemy = s.join(false, {9000, 0, 0});
        refer(lead, lead->target, enemy);
        refer(lead, lead->order_target, enemy);
        lead->ai_order = kOrderStrike;
        std::uniform_int_distribution<int> pick(0, 9);
        for (int i = 0; i < 40; ++i) {
            dynamic* q = s.join(true, {100.0 * i, 0, 0});
            // Some join behind an early object: list order is not the order made.
            if (i > 0 && pick(rng) < 3) {
                dynamic* anchor = s.objects[2 + static_cast<size_t>(pick(rng)) % static_cast<size_t>(i)].get();
                region_remove_dynamic(&s.space, q, 0);
                region_add_dynamic(&s.space, q, anchor);
            }
            const int kind = pick(rng);
            if (kind < 6) refer(q, q->leader, lead);
            if (kind == 6 || kind == 7) refer(q, q->order_target, lead);
            if (kind == 8) {
                refer(q, q->leader, lead);
                q->region = &s.surface;  // follows from another region's list
                region_remove_dynamic(&s.space, q, 0);
                region_add_dynamic(&s.surface, q, nullptr);
            }
            if (kind == 9) {
                refer(q, q->leader, lead);
                q->script_id = 5;
            }
            if (pick(rng) < 4) q->class_record = &heavy;
            q->integrity = static_cast<int16_t>(50 + 10 * pick(rng));
        }
        wing_lead_by_walking = walking;
        pass_wing_lead(lead);
        wing_lead_by_walking = false;
        const auto at = [&](const dynamic* p) {
            for (size_t k = 0; k < s.objects.size(); ++k)
                if (s.objects[k].get() == p) return static_cast<int>(k);
            return -1;
        };
        outcome out;
        for (auto& o : s.objects) {
            out.leaders.push_back(at(o->leader));
            out.order_targets.push_back(at(o->order_target));
            out.targets.push_back(at(o->target));
            out.orders.push_back(o->ai_order);
        }
        return out;
    };
    int handed = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const outcome walked = hand_over(seed, true);
        EXPECT_TRUE(hand_over(seed, false) == walked) << "seed " << seed;
        for (size_t k = 2; k < walked.leaders.size(); ++k) handed += walked.leaders[k] > 1;
    }
    EXPECT_GT(handed, 8 * 10) << "most followers get the new leader";
}

}  // namespace
