// Taking objects out of play and back, losing a cloaked object, disabling.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

// The recording lambdas capture nothing, so they write to these namespace-scope lists. The lists
// outlive each fixture, which is why SetUp clears them.
std::vector<dynamic*> vanished, forgotten;
std::vector<int> postures;

// A world of one region, with three class records that the tests' objects point at. The craft
// class declares one turret and one tube, so a test that adds those arrays must give them one
// element each.
class Activation : public testing::Test {
protected:
    void SetUp() override {
        seams_reset();
        vanished.clear();
        forgotten.clear();
        postures.clear();
        seam_vanish = [](dynamic* d) { vanished.push_back(d); };
        seam_deactivate_forget = [](dynamic* d) { forgotten.push_back(d); };
        seam_set_posture = [](dynamic*, int p) { postures.push_back(p); };
        area.name = "ALPHA";
        loaded_regions = &area;
        craft_class.category = 22;
        craft_class.turret_count = 1;
        craft_class.tube_count = 1;
        missile_class.category = 15;
        missile_class.flags = 0x4000;
        person_class.category = 5;
    }
    // Runs after the test body's locals are gone, so contacts is nulled first: it may still point
    // at a contact node from the test's stack. The turret and tube arrays belong to the test
    // objects and are freed while those can still be reached through the region's list.
    void TearDown() override {
        for (player_ship& ship : player_ships) {
            // The player ships are globals and would carry a pointer to a freed object into the
            // next test. The launcher is cleared through refer, which also updates the index of
            // references; the drone slots are plain pointers.
            refer(&ship, ship.launcher, nullptr);
            for (dynamic*& drone : ship.drone_slots) drone = nullptr;
        }
        for (dynamic* d = area.objects; d; d = d->next_dynamic()) {
            d->contacts = nullptr;
            delete[] d->turret_slots;
            d->turret_slots = nullptr;
            delete[] d->tubes;
            d->tubes = nullptr;
        }
        region_free_objects(&area);
        loaded_regions = nullptr;
        seams_reset();
    }
    dynamic* object(dynamic_class* c) {
        auto* d = new dynamic;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->class_record = c;
        // With a null third argument the object joins the end of the list, so the first one made
        // stays at area.objects. The region then owns it, and region_free_objects disposes of it.
        region_add_dynamic(&area, d, nullptr);
        return d;
    }
    region area;
    dynamic_class craft_class, missile_class, person_class;
};

// One holder names the same object through many kinds of reference, so a kind that deactivate
// overlooks shows up as a pointer that is not null. The respawn timer is still 0 here, which
// selects hiding over vanishing.
TEST_F(Activation, DeactivatingHidesTheObjectAndNothingKeepsIt) {
    dynamic* gone = object(&craft_class);
    dynamic* other = object(&craft_class);
    other->turret_slots = new turret_mount[1];
    other->tubes = new missile_tube[1];
    refer(other, other->target, gone);
    refer(other, other->leader, gone);
    refer(other, other->defended, gone);
    refer(other, other->order_target, gone);
    refer(other, other->tow_partner, gone);
    refer(other, other->held_by, gone);
    refer(other, other->next_hop(), gone);
    refer(other, other->turret_slots[0].target, gone);
    other->tubes[0].target = gone;
    contact_node rider;
    refer(other, rider.object, gone);
    other->contacts = &rider;
    other->add_alliance(gone, true);
    // The player ships are not in the region's list, so a walk of area.objects alone would leave
    // this slot and the launcher below pointing at the hidden object.
    player_ships[kSlotCarrier].drone_slots[3] = gone;
    refer(&player_ships[5], player_ships[5].launcher, gone);

    gone->deactivate();
    EXPECT_EQ(gone->status, kStatusHidden);
    // The largest timer value marks an object as hidden with no respawn due; activate looks for
    // this state and turns it into 1.
    EXPECT_EQ(gone->respawn_timer, INT32_MAX);
    EXPECT_TRUE(vanished.empty());
    EXPECT_EQ(forgotten, std::vector<dynamic*>{gone});
    for (dynamic* held : std::initializer_list<dynamic*>{other->target, other->leader, other->defended, other->order_target, other->tow_partner,
                          other->held_by, other->next_hop(), other->turret_slots[0].target, other->tubes[0].target,
                          rider.object.get(), player_ships[kSlotCarrier].drone_slots[3], player_ships[5].launcher.get()})
        EXPECT_EQ(held, nullptr);
    EXPECT_EQ(other->alliances, nullptr);
    EXPECT_EQ(area.objects, gone) << "a hidden object stays in its region";
}

TEST_F(Activation, AnObjectWaitingToRespawnVanishesForGoodAndActivationRevivesTheHidden) {
    dynamic* waiting = object(&craft_class);
    dynamic* other = object(&craft_class);
    // A countdown already running sends deactivate down the other branch: the object goes to the
    // vanish seam. The stub only records the call, so the target stays set.
    waiting->respawn_timer = 60000;
    refer(other, other->target, waiting);
    waiting->deactivate();
    EXPECT_EQ(vanished, std::vector<dynamic*>{waiting});
    EXPECT_EQ(other->target, waiting) << "a vanishing object's references are the vanish's business";

    dynamic* hidden = object(&craft_class);
    hidden->deactivate();
    hidden->activate();
    EXPECT_EQ(hidden->respawn_timer, 1) << "the next update brings it back at full strength";
    dynamic* active = object(&craft_class);
    // An object that was never hidden has timer 0 and must keep it, or activating it would start a
    // respawn.
    active->activate();
    EXPECT_EQ(active->respawn_timer, 0);
}

// Fighter and missile hold the same kind of reference and differ only in class record, so the
// class alone decides who keeps the target. A player ship's launcher is dropped as well.
TEST_F(Activation, AMissileKeepsChasingACloakedTargetAndAFighterLosesIt) {
    dynamic* cloaked = object(&craft_class);
    dynamic* fighter = object(&craft_class);
    dynamic* missile = object(&missile_class);
    refer(fighter, fighter->target, cloaked);
    refer(missile, missile->target, cloaked);
    refer(&player_ships[2], player_ships[2].launcher, cloaked);
    cloaked->lose_contact();
    EXPECT_EQ(fighter->target, nullptr);
    EXPECT_EQ(missile->target, cloaked);
    EXPECT_EQ(player_ships[2].launcher, nullptr);
}

// Losing a cloaked object asks the index of references who tracks or targets
// it: the same holders lose it as in the walk of its region's list, with
// holders listed out of the order they were made in, missiles that keep it,
// a holder that names it twice, and one of another region's list.
TEST_F(Activation, TheIndexLosesACloakedObjectAsTheWalkDoes) {
    // Never linked into loaded_regions, so its object is out of reach for a walk of the cloaked
    // object's region.
    region elsewhere;
    std::vector<dynamic*> made;
    // Builds the same 25 objects on each call and returns who still names the cloaked one as a
    // flat list of flags. As nothing in it is random, the two results can be compared entry by
    // entry.
    const auto scene = [&](bool walking) {
        made.clear();
        dynamic* cloaked = object(&craft_class);
        made.push_back(cloaked);
        for (int i = 0; i < 24; ++i) {
            dynamic* q = object(i % 5 == 4 ? &missile_class : &craft_class);
            made.push_back(q);
            if (i % 3 == 1) {  // listed behind an earlier one
                region_remove_dynamic(&area, q, 0);
                // For i = 7 the holder moves to just behind made[3], so list order and creation
                // order differ. An index that depended on either would give itself away.
                region_add_dynamic(&area, q, made[static_cast<size_t>(i / 2)]);
            }
            q->tracked = new held_ref[3];
            q->max_tracked = 3;
            // Holder 0 names the cloaked object three times: as target, in tracked[0] and in
            // tracked[1]. Holder 3 does not name it at all, and missile 14 also names it three
            // times.
            if (i % 2 == 0) refer(q, q->target, cloaked);
            if (i % 4 != 3) refer(q, q->tracked[i % 3], cloaked);
            if (i % 7 == 0) refer(q, q->tracked[(i + 1) % 3], cloaked);
        }
        // made[0] is the cloaked object, so made[3] is holder 2, which has it both as target and
        // in tracked[2].
        dynamic* away = made[3];
        region_remove_dynamic(&area, away, 0);
        region_add_dynamic(&elsewhere, away, nullptr);
        forget_by_walking = walking;
        cloaked->lose_contact();
        forget_by_walking = false;
        std::vector<int> kept;  // per holder: its target, then its tracked entries, each 1 when the cloaked one
        for (dynamic* q : made) {
            kept.push_back(q->target == cloaked);
            for (int n = 0; q->tracked && n < q->max_tracked; ++n) kept.push_back(q->tracked[n] == cloaked);
        }
        // The holder returns to area so that region_free_objects disposes of it with the rest;
        // elsewhere is left empty.
        region_remove_dynamic(&elsewhere, away, 0);
        region_add_dynamic(&area, away, nullptr);
        for (dynamic* q : made) {
            // Entries are cleared through refer before the array is deleted, so the index keeps no
            // record of them.
            for (int n = 0; q->tracked && n < q->max_tracked; ++n) refer(q, q->tracked[n], nullptr);
            delete[] q->tracked;
            q->tracked = nullptr;
            q->max_tracked = 0;
        }
        region_free_objects(&area);
        return kept;
    };
    const std::vector<int> walked = scene(true);
    EXPECT_EQ(scene(false), walked);
    // The cloaked object's own entry, then four for each holder.
    EXPECT_EQ(walked[1 + 2 * 4], 1) << "another region's object keeps its target";
    // The scene sets 34 references: 12 targets and 22 tracked entries. The two bounds rule out
    // both losing nearly everything and keeping nearly everything.
    EXPECT_GT(std::count(walked.begin(), walked.end(), 1), 2) << "missiles keep chasing";
    EXPECT_LT(std::count(walked.begin(), walked.end(), 1), 12) << "most lose it";
}

TEST_F(Activation, DisablingDropsTargetsAndGrudgesAndLaysAPersonDown) {
    dynamic* person = object(&person_class);
    dynamic* enemy = object(&craft_class);
    refer(person, person->target, enemy);
    refer(person, person->tow_partner, enemy);
    person->sos = 1;
    person->state_bits = 0x0f;
    person->add_alliance(enemy, true);
    person->set_disabled(true);
    EXPECT_EQ(person->disabled, 1);
    EXPECT_EQ(person->target, nullptr);
    EXPECT_EQ(person->tow_partner, nullptr);
    EXPECT_EQ(person->alliances, nullptr);
    EXPECT_EQ(person->sos, 0);
    // Of 0x0f the two low bits survive and 0x0c is cleared, so disabling does not wipe the whole
    // state.
    EXPECT_EQ(person->state_bits, 0x03);
    person->set_disabled(false);
    EXPECT_EQ(person->disabled, 0);
    // One posture call for each change, in order: 2 when disabled, 0 when enabled again.
    EXPECT_EQ(postures, (std::vector<int>{2, 0}));
    EXPECT_EQ(person->target, nullptr) << "enabling restores nothing by itself";
}

}  // namespace
