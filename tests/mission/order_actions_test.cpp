/*
 * Feeds hand-assembled order records to script_action and checks what each leaves on the object:
 * its order, tactic, targets, path, patrol zones or region. A record is written with ScriptAsm as
 * an opcode byte followed by its arguments, and the fixture supplies the objects, regions and
 * classes it acts on. Two tests differ: the path test runs a whole trigger body through run(), and
 * the capture test calls script_order_capture directly. The wing tests also switch local_player, a
 * global, and put it back at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "shell/run_mode.h"
#include "tests/mission/action_fixture.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using test_support::ScriptAsm;

// The region argument region_count is one past the last region index and stands for the object's
// own region. The object sits in region 1, so each of the seven opcodes must turn it into
// destination 1.
TEST_F(ActionFixture, AreaOrdersTakeTheRegionCountForTheirOwnRegion) {
    const struct {
        uint8_t opcode;
        uint8_t order;
    } cases[] = {{74, kOrderPatrol}, {75, kOrderLay}, {76, kOrderSar}, {77, kOrderSweep},
                 {78, kOrderSad},    {79, kOrderSead}, {80, kOrderCap}};
    for (const auto& c : cases) {
        dynamic* self = object(1, 2100);
        // Starting from -1 makes sure that the 1 checked below was written by the action.
        self->destination_region = -1;
        script_action(self, ScriptAsm().u8(c.opcode).i16(region_count).u8(0).bytes().data(), nullptr);
        EXPECT_EQ(self->destination_region, 1) << int(c.opcode);
        EXPECT_EQ(self->ai_order, c.order) << int(c.opcode);
    }
}

// Only the first navigation action of a run clears the old path.
TEST_F(ActionFixture, NavigateNearBuildsOnePathPerRun) {
    // The distinct x values let the path points show which record made them.
    object(0, 2200)->position = vec3d(100, 0, 0);
    object(0, 2201)->position = vec3d(200, 0, 0);
    // Both records sit in one body so that they belong to the same run: the first clears the old
    // path and the second appends to it.
    dynamic* two = with_body(0, 2100, [](ScriptAsm& s) {
        s.u8(15).i16(kIdSelf).i16(2200).u8(1);
        s.u8(15).i16(kIdSelf).i16(2201).u8(0);
    });
    run();
    ASSERT_EQ(two->pp_count, 2);
    EXPECT_EQ(two->pp_list[0].position.x, 100.0);
    // A point takes the anchor's position and keeps its id as the value. The record's last byte
    // becomes the flag: 1 gives 1, and 0 gives 2.
    EXPECT_EQ(two->pp_list[0].value, 2200);
    EXPECT_EQ(two->pp_list[0].flag, 1);
    EXPECT_EQ(two->pp_list[1].flag, 2);
    EXPECT_EQ(two->ai_tactic, kTacticTargetSearch);
    EXPECT_EQ(two->ai_order, kOrderNavigate);
    run();  // a new run starts a new path
    // Had the second run appended to the old path, the count would be 4.
    EXPECT_EQ(two->pp_count, 2);
}

TEST_F(ActionFixture, TowTranslatesModeAndFollowUpBytes) {
    // Mode byte 169 becomes 2 and 170 becomes 1; follow-up byte 12 becomes 3, 17 becomes 2 and 84
    // becomes 1. The other bytes tried here (0 and 171 as mode, 5 as follow-up) give 0.
    const struct {
        uint8_t mode, follow_up;
        int16_t mode_value, follow_value;
    } cases[] = {{169, 12, 2, 3}, {170, 17, 1, 2}, {0, 84, 0, 1}, {171, 5, 0, 0}};
    dynamic* towed = object(0, 2200);
    for (const auto& c : cases) {
        dynamic* self = object(0, 2100);
        script_action(self, ScriptAsm().u8(73).i16(2200).u8(c.mode).i16(-1).u8(c.follow_up).bytes().data(), nullptr);
        // The names cross over: the record's mode lands in order_param and its follow-up in
        // order_mode.
        EXPECT_EQ(self->order_param, c.mode_value) << int(c.mode);
        EXPECT_EQ(self->order_mode, c.follow_value) << int(c.follow_up);
        EXPECT_EQ(self->order_target, towed);
    }
}

// All four references start on the same leader, so any one that the action fails to drop shows up
// as a non-null pointer.
TEST_F(ActionFixture, EscortOffLeavesSearchAndDestroyWithoutTargets) {
    dynamic* leader = object(0, 2200);
    dynamic* self = object(0, 2100);
    refer(self, self->target, leader);
    refer(self, self->leader, leader);
    refer(self, self->defended, leader);
    refer(self, self->order_target, leader);
    // The last byte, 0, is what makes this record end the escort.
    script_action(self, ScriptAsm().u8(12).i16(2200).u8(0).bytes().data(), nullptr);
    EXPECT_EQ(self->ai_order, kOrderSad);
    EXPECT_EQ(self->target, nullptr);
    EXPECT_EQ(self->leader, nullptr);
    EXPECT_EQ(self->defended, nullptr);
    EXPECT_EQ(self->order_target, nullptr);
}

// Capture needs both sides to fit: an own category of 23 or 24 and a target category of 26. Own 22
// against 26, or 23 against 22, falls back to a strike on the same target.
TEST_F(ActionFixture, CaptureOrderChoosesCaptureOnlyForCapitalShipsAgainstStations) {
    const struct {
        int16_t own, target;
        uint8_t order;
    } cases[] = {{23, 26, kOrderCapture}, {24, 26, kOrderCapture}, {22, 26, kOrderStrike}, {23, 22, kOrderStrike}};
    for (const auto& c : cases) {
        // The categories are rewritten for each row, so classes 1 and 2 serve every pairing; the
        // third argument of object() picks the class.
        classes.cls(1).category = c.own;
        classes.cls(2).category = c.target;
        dynamic* target = object(0, 2200, 2);
        dynamic* self = object(0, 2100, 1);
        script_order_capture(self, target);
        EXPECT_EQ(self->ai_order, c.order) << c.own << "," << c.target;
        EXPECT_EQ(self->target, target);
        EXPECT_EQ(self->ai_tactic, kTacticPursue);
        // Capture or strike, the order also leaves an alliances entry naming the target. The
        // ASSERT guards the dereference on the next check.
        ASSERT_NE(self->alliances, nullptr);
        EXPECT_EQ(self->alliances->other, target);
    }
    // An object ordered to capture itself must be left without a target.
    dynamic* self = object(0, 2100, 1);
    script_order_capture(self, self);
    EXPECT_EQ(self->target, nullptr);
}

TEST_F(ActionFixture, PatrolZonesReplaceTheList) {
    dynamic* self = object(0, 2100);
    // The record holds the object's id, a 32-bit value, a count and then that many zones: here 3,
    // followed by 4, 5 and 6, so pz_list[2] is 6.
    script_action(self, ScriptAsm().u8(64).i16(kIdSelf).i32(0).i16(3).i16(4).i16(5).i16(6).bytes().data(), nullptr);
    ASSERT_EQ(self->pz_count, 3);
    EXPECT_EQ(self->pz_list[2], 6);
    // A count of 0 still replaces the list: the three old zones go and the pointer becomes null.
    script_action(self, ScriptAsm().u8(64).i16(kIdSelf).i32(0).i16(0).bytes().data(), nullptr);
    EXPECT_EQ(self->pz_count, 0);
    EXPECT_EQ(self->pz_list, nullptr);
}

// The object lands just clear of the anchor (the two radii and 5%), in the
// anchor's region, level on a planet surface, and is no longer "collected".
TEST_F(ActionFixture, RelocateBesideAnAnchorPutsTheObjectClearOfIt) {
    for (bool surface : {false, true}) {
        regions[0].surface = surface ? 1 : 0;
        dynamic* anchor = object(0, 2200);
        anchor->position = vec3d(5000, 0, 0);
        anchor->radius = 100;
        // The object starts in region 1, away from the anchor in region 0, so the region check
        // proves that it was moved.
        dynamic* obj = object(1, 2300);
        obj->radius = 50;
        // Set beforehand so that the check at the end of the pass can see the action clear it.
        script_flag_set(kLatchCollected, 2300);
        const auto relocate = ScriptAsm().u8(126).i16(2300).u8(0).i16(2200).i16(0).f32(0).f32(0).i32(0).i16(0).bytes();
        script_action(obj, relocate.data(), nullptr);
        EXPECT_EQ(obj->region, &regions[0]);
        const vec3d offset = vec3d_sub(obj->position, anchor->position);
        // (100 + 50) * 1.05 = 157.5.
        EXPECT_NEAR(vec3d_length(offset), 157.5, 0.01) << surface;
        if (surface) {
            EXPECT_EQ(offset.z, 0.0);
        }
        EXPECT_EQ(script_flag_test(kLatchCollected, 2300), 0u);
        // The next pass makes new objects with ids 2200 and 2300. Emptying the lists keeps an id
        // lookup from answering with the ones of this pass.
        regions[0].objects = regions[0].objects_tail = nullptr;
        regions[1].objects = regions[1].objects_tail = nullptr;
    }
}

TEST_F(ActionFixture, CreateHostileWithoutThePlayersCraftMakesNothing) {
    player_craft = nullptr;
    dynamic* self = object(0, 2100);
    const int16_t before = regions[0].object_count;
    // The fourth argument asks for three craft and the last, -1, means near the player's craft.
    // With no such craft the object count must not move.
    script_action(self, ScriptAsm().u8(114).i16(1).i16(1).i16(1).i16(3).i16(-1).bytes().data(), nullptr);
    EXPECT_EQ(regions[0].object_count, before);
}

// A dedicated server has no player's craft of its own: a wing made near an
// object goes to that object's region, and "near the player's craft" means
// the players' craft nearest the script's object.
TEST_F(ActionFixture, CreateHostileOnAServerMakesTheWingWhereItsCraftIs) {
    // Both globals outlive the test, so their values are kept for the end.
    const bool was_local = local_player;
    dynamic* (*const saved_seam)(const dynamic*) = seam_mp_nearest_player_craft;
    local_player = false;
    player_craft = nullptr;
    dynamic* self = object(0, 2100);
    // The script's object is in region 0 and the anchor in region 1, so the two counts tell which
    // of them decided where the wing went.
    dynamic* near = object(1, 2200);
    const int16_t own_before = regions[0].object_count, near_before = regions[1].object_count;
    script_action(self, ScriptAsm().u8(114).i16(1).i16(1).i16(1).i16(2).i16(2200).bytes().data(), nullptr);
    EXPECT_EQ(regions[0].object_count, own_before);
    EXPECT_EQ(regions[1].object_count, near_before + 2);

    // The seam is a plain function pointer, which a capturing lambda cannot become, so the craft
    // it returns is kept in a static.
    static dynamic* nearest = nullptr;
    nearest = near;
    seam_mp_nearest_player_craft = [](const dynamic*) { return nearest; };
    script_action(self, ScriptAsm().u8(114).i16(1).i16(1).i16(1).i16(1).i16(-1).bytes().data(), nullptr);
    // Two craft from the first record and one from this one make 3.
    EXPECT_EQ(regions[1].object_count, near_before + 3);
    nearest = nullptr;
    script_action(self, ScriptAsm().u8(114).i16(1).i16(1).i16(1).i16(1).i16(-1).bytes().data(), nullptr);
    EXPECT_EQ(regions[1].object_count, near_before + 3) << "no player flies near: nothing";
    seam_mp_nearest_player_craft = saved_seam;
    local_player = was_local;
}

// Over a planet the wing comes in the sky round the craft it is made near,
// never in the ground under it (here on a dedicated server).
TEST_F(ActionFixture, CreateHostileOverAPlanetMakesTheWingAboveTheCraft) {
    const bool was_local = local_player;
    local_player = false;
    player_craft = nullptr;
    regions[0].surface = 1;
    classes.cls(1).flags |= 0x20;  // the wing's class flies: it is not set down on the ground
    dynamic* self = object(0, 2100);
    dynamic* near = object(0, 2200);
    // A radius of 20 lets the wing appear up to 500 * 20 = 10000 units away; the extra 1.0 in the
    // check below is slack for rounding.
    near->position = vec3d(-100000, 100000, 290);
    near->radius = 20;
    std::vector<dynamic*> before;
    // The objects already listed are noted first, so that the wing can be told apart from them
    // afterwards.
    for (dynamic* d = regions[0].objects; d; d = d->next_dynamic()) before.push_back(d);
    // Forty records of one craft each give the height and distance checks forty placements to look
    // at.
    for (int i = 0; i < 40; ++i)
        script_action(self, ScriptAsm().u8(114).i16(1).i16(1).i16(1).i16(1).i16(2200).bytes().data(), nullptr);
    std::vector<dynamic*> wing;
    for (dynamic* d = regions[0].objects; d; d = d->next_dynamic())
        if (std::find(before.begin(), before.end(), d) == before.end()) wing.push_back(d);
    ASSERT_EQ(wing.size(), 40u);
    for (const dynamic* d : wing) {
        EXPECT_GE(d->position.z, near->position.z);
        EXPECT_LE(vec3d_length(vec3d_sub(d->position, near->position)), 500.0 * near->radius + 1.0);
    }
    // The list is emptied before the craft are deleted, so the region keeps no pointers to freed
    // objects.
    regions[0].objects = regions[0].objects_tail = nullptr;
    for (dynamic* d : wing) delete d;
    regions[0].surface = 0;
    local_player = was_local;
}
