/*
 * Drives the timed camera sequences of a transit through a test rig and checks their lengths, what
 * they chain to and the state they leave behind. A start function sets transit_mode and a
 * countdown in transit_timer, each transit_update takes one frame of 100 ms off it, and at the end
 * the mode either moves to the next in its chain or returns to 0. The mode, the timer, the view
 * and the player's craft are globals that the tests set and read directly.
 */
#include <gtest/gtest.h>

#include "motion/transit/transit_sequences.h"
#include "tests/motion/transit_fixture.h"

namespace {

class TransitSequences : public ::testing::Test {
protected:
    transit_rig rig;
};

// Each sequence runs for its length, then chains the next or ends.
TEST_F(TransitSequences, EachSequenceRunsForItsLength) {
    // run_until_mode_changes returns the milliseconds that passed before transit_mode took another
    // value, so every length is measured from the start of its own mode.
    transit_start_orbit_climb();
    ASSERT_EQ(transit_mode, 1);
    EXPECT_EQ(rig.run_until_mode_changes(), 7000);
    EXPECT_EQ(transit_mode, 0);

    // Mode 2 is set directly here, without a start function to choose a camera subject. With a
    // null subject the first update would end the sequence at once.
    view().camera_subject = &rig.fighter;  // the restart's launch view
    transit_mode_set(2, 5500);
    EXPECT_EQ(rig.run_until_mode_changes(), 5500);

    transit_start_loss_camera();
    ASSERT_EQ(transit_mode, 3);
    EXPECT_EQ(rig.run_until_mode_changes(), 8000);

    // The loss camera leaves the craft stowed with flight_state 0, so it is put back in flight
    // before the next sequence starts.
    rig.fighter.flight_state = 1;
    transit_start_death_camera();
    ASSERT_EQ(transit_mode, 4);
    EXPECT_EQ(rig.run_until_mode_changes(), 8000);

    rig.set_up(rig.fighter, 1, &rig.space);
    rig.fighter.is_fighter = 1;
    rig.fighter.flight_state = 1;
    rig.fighter.position = vec3d(0, 0, 1200000);
    player_craft = &rig.fighter;
    const struct {
        int32_t mode;
        int32_t length;
    } entry_chain[] = {{5, 6000}, {6, 15000}, {7, 1500}};
    transit_start_atmosphere_entry(vec3d(0, 0, 0));
    // The entry is three modes in a row, 5 to 6 to 7, lasting 6000 + 15000 + 1500 = 22500 ms. The
    // helper stops at each change of mode, so one pass checks one link, and only the last returns
    // to 0.
    for (const auto& step : entry_chain) {
        ASSERT_EQ(transit_mode, step.mode);
        EXPECT_EQ(rig.run_until_mode_changes(), step.length) << step.mode;
    }
    EXPECT_EQ(transit_mode, 0);

    dynamic station;
    station.position = vec3d(50000, 0, 0);
    station.radius = 500.0f;
    rig.fighter.selected_target() = &station;
    transit_start_dock_approach();
    ASSERT_EQ(transit_mode, 12);
    EXPECT_EQ(rig.run_until_mode_changes(), 6000);
}

TEST_F(TransitSequences, DescentAtTenSecondsLeftChangesNoCameraValue) {
    // Mode 6 runs for 15000 ms, and exactly 10000 left is the edge between two stages of its
    // camera: neither stage may write to the view in that frame.
    transit_mode_set(6, 10000);
    view_globals& v = view();
    v.camera_subject = &rig.fighter;
    v.camera_mode = 1;
    // Arbitrary values that the sequence would not produce itself, so any write to the camera
    // shows up in the comparison.
    v.camera_yaw = 0x12345678u;
    v.camera_pitch = 0x0badf00du;
    v.camera_distance = 7.0f;
    v.camera_external = false;
    const view_globals before = v;
    transit_update();
    EXPECT_EQ(v.camera_mode, before.camera_mode);
    EXPECT_EQ(v.camera_yaw, before.camera_yaw);
    EXPECT_EQ(v.camera_pitch, before.camera_pitch);
    EXPECT_EQ(v.camera_distance, before.camera_distance);
    EXPECT_EQ(v.camera_external, before.camera_external);
    EXPECT_EQ(transit_timer, 9900);

    // A frame later the orbiting camera swings round and down.
    transit_update();
    EXPECT_EQ(v.camera_mode, 1);
    // The stage sets its own starting values and takes one step in the same frame, ignoring the
    // yaw and the distance of 7 set above. The yaw step is 0x10000000 / 80 = 3355443 in whole
    // numbers, and the distance goes from 3 to 2.96.
    EXPECT_EQ(v.camera_yaw, 0x81000000u - 0x10000000u / 80u);
    EXPECT_FLOAT_EQ(v.camera_distance, 3.0f - 0.04f);
}

TEST_F(TransitSequences, EntryRaisesTheCeilingOfItsOwnCraftOnly) {
    player_ship& other = player_ships[2];
    rig.set_up(other, 2, &rig.space);
    transit_start_atmosphere_entry(vec3d(0, 0, 0));
    rig.run_until_mode_changes();  // the entry ends: into the atmosphere
    ASSERT_EQ(transit_mode, 6);
    EXPECT_FLOAT_EQ(rig.fighter.ceiling(), 3000.0f);
    // The raise from 2000 to 3000 belongs to the one craft. The class record has to keep 2000, or
    // the raise would spread to every craft that reads its ceiling from there.
    EXPECT_FLOAT_EQ(other.ceiling(), 2000.0f);
    EXPECT_FLOAT_EQ(rig.craft_class.ceiling, 2000.0f);
    // A second entry before touchdown does not compound the raise.
    transit_enter_atmosphere();
    EXPECT_FLOAT_EQ(rig.fighter.ceiling(), 3000.0f);
    // Two runs are needed to reach the ground, one out of mode 6 and one out of mode 7. Only then
    // does the craft get its class ceiling of 2000 back.
    rig.run_until_mode_changes();
    rig.run_until_mode_changes();
    EXPECT_EQ(transit_mode, 0);
    EXPECT_FLOAT_EQ(rig.fighter.ceiling(), 2000.0f);
    EXPECT_FLOAT_EQ(rig.fighter.hold_altitude, -1.0f);
    EXPECT_EQ(view().view_slot, 6);
}

TEST_F(TransitSequences, ClimbAndEntryWithoutAPlanetRecordStartNothing) {
    // Stands in for a craft with no planet to climb from or enter. Both starts must then give up
    // before they set a mode or mark the craft as in transit.
    seam_planet_record = [](dynamic*) -> region_entry* { return nullptr; };
    transit_start_orbit_climb();
    EXPECT_EQ(transit_mode, 0);
    transit_start_atmosphere_entry(vec3d(0, 0, 0));
    EXPECT_EQ(transit_mode, 0);
    EXPECT_EQ(rig.fighter.transit_active, 0);
    // An entry whose planet record went away meanwhile still ends in one piece.
    transit_mode_set(5, 100);
    view().camera_subject = &rig.fighter;
    // With 100 ms on the timer this single update ends mode 5, which must still chain to mode 6
    // without a planet record to read.
    transit_update();
    EXPECT_EQ(transit_mode, 6);
}

TEST_F(TransitSequences, ACraftLostDuringTheClimbEndsStowedWithTheCameraKept) {
    transit_start_orbit_climb();
    // The loss camera takes over from a running climb: mode 1 is replaced without being finished
    // first.
    transit_start_loss_camera();
    ASSERT_EQ(transit_mode, 3);
    EXPECT_FLOAT_EQ(view().camera_distance, 1.0f);
    EXPECT_FLOAT_EQ(transit_camera_step, 0.25f);
    rig.run_until_mode_changes();
    EXPECT_EQ(transit_mode, 0);
    EXPECT_EQ(rig.fighter.flight_state, 0);
    // The list holds slot 1 exactly once, so a craft is not written off twice on its way out.
    EXPECT_EQ(rig.written_off, std::vector<int>{1});
    EXPECT_EQ(rig.messages_cleared, 1);
    EXPECT_TRUE(view().camera_external);
    EXPECT_EQ(view().camera_subject, &rig.fighter);
}

TEST_F(TransitSequences, ABailedOutCraftStaysBailedOutAndIsNotWrittenOff) {
    transit_start_loss_camera();
    // The state changes while the camera is running, so the end of the sequence has to look at
    // flight_state afresh: 2 is kept and skips the write-off, but the messages are cleared all the
    // same.
    rig.fighter.flight_state = 2;
    transit_end_sequence();
    EXPECT_EQ(rig.fighter.flight_state, 2);
    EXPECT_TRUE(rig.written_off.empty());
    EXPECT_EQ(rig.messages_cleared, 1);
}

TEST_F(TransitSequences, ALossCameraForALostCraftChangesNothing) {
    rig.fighter.flight_state = 3;
    // A loss camera that does start sets the distance to 1, so an untouched 5 shows that both
    // calls returned early.
    view().camera_distance = 5.0f;
    transit_start_loss_camera();
    transit_start_loss_camera2();
    EXPECT_EQ(transit_mode, 0);
    EXPECT_FLOAT_EQ(view().camera_distance, 5.0f);
}

TEST_F(TransitSequences, TheViewSlotFollowsTheKindOfCraft) {
    struct {
        // A pointer to member lets each row name the flag to set, so one loop covers all five
        // kinds.
        uint8_t player_ship::*kind;
        int slot;
    } const cases[] = {{&player_ship::is_carrier, 0}, {&player_ship::is_fighter, 6}, {&player_ship::is_shuttle, 12},
                       {&player_ship::is_vehicle, 18}, {&player_ship::is_on_foot, 24}};
    for (const auto& c : cases) {
        player_ship& s = player_ships[5];
        rig.set_up(s, 5, &rig.space);
        s.*c.kind = 1;
        player_craft = &s;
        // Both arguments stay the same in every round while the expected slot changes, so the kind
        // is read from player_craft and not from the craft passed in.
        transit_set_view_slot(&rig.fighter, 6);
        EXPECT_EQ(view().view_slot, c.slot);
    }
    // The common end of a sequence never gives the on-foot view.
    view().camera_subject = &player_ships[5];
    // The player is still on foot from the last round, which gave slot 24, yet the end of the
    // sequence gives 6.
    transit_mode_set(2, 100);
    transit_update();
    EXPECT_EQ(view().view_slot, 6);
}

TEST_F(TransitSequences, ANullCameraSubjectEndsTheSequenceAtOnce) {
    transit_mode_set(2, 5500);
    rig.fighter.transit_active = 1;
    // One update is enough although 5500 ms remain. The timer and the craft's transit mark are
    // cleared along with the mode, so nothing is left half running.
    transit_update();
    EXPECT_EQ(transit_mode, 0);
    EXPECT_EQ(transit_timer, 0);
    EXPECT_EQ(rig.fighter.transit_active, 0);
}

}  // namespace
