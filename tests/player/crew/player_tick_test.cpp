// The player tick: the minute clock, the phases and what suspends them, the
// systems' reports of phase 0 and the devices that run on every call.
#include <filesystem>

#include "player/base_dir.h"
#include "tests/player/crew/crew_life_fixture.h"
#include "tests/support/scratch_dir.h"

using PlayerTick = CrewLife;

// Steps the player tick through its five phases and checks what each does to the shared player
// state. tick_phase remembers the position between calls: phase 0 advances game_minute, and the
// fifth call brings the cycle back to 0. Tests drive it with ticks(n) for single calls or
// advance_minutes(n) for whole minutes, and call player_systems_update() directly where only
// reports, repairs and weapon slots matter. Because the phase outlives a call, a test that needs
// phase 0 has to start from a finished cycle or reset it.
TEST_F(PlayerTick, FiveCallsMakeOneGameMinute) {
    ps->game_minute = 100;
    ps->career_minutes = 7;
    ticks(1);
    EXPECT_EQ(ps->game_minute, 101u) << "phase 0 advances the clock";
    ticks(4);
    EXPECT_EQ(ps->game_minute, 101u);
    EXPECT_EQ(ps->career_minutes, 8u);
    EXPECT_EQ(tick_phase, 0);
    ticks(5);
    EXPECT_EQ(ps->game_minute, 102u);
}

TEST_F(PlayerTick, AdvancingMinutesFinishesTheCycleFirst) {
    ticks(2);
    const uint32_t minute = ps->game_minute;
    // Two calls have left the cycle part way. Advancing by zero runs its remaining phases and adds
    // no minute, since phase 0 had already counted this one.
    ps->advance_minutes(0);
    EXPECT_EQ(tick_phase, 0);
    EXPECT_EQ(ps->game_minute, minute);
    ps->advance_minutes(3);
    EXPECT_EQ(ps->game_minute, minute + 3);
    EXPECT_EQ(tick_phase, 0);
}

TEST_F(PlayerTick, TheDayHeaderFallsOnThePhaseThatEndsTheDay) {
    test_support::ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "save");
    base_dir_init();
    ps->game_minute = 1438;
    ps->day_minutes_left = 2;
    // These five calls make minute 1439 and leave one minute of the day. The sixth call is phase 0
    // of the next minute, where the count runs out, starts again at 1440 and the header is
    // written.
    ticks(5);
    EXPECT_FALSE(dir.exists("save/player.log"));
    EXPECT_EQ(ps->day_minutes_left, 1);
    ticks(1);
    EXPECT_EQ(ps->day_minutes_left, 1440);
    // The explicit length of 15 keeps the zero bytes in the expected text: 12 characters of date,
    // a zero, a space and a zero. Without it the string would end at the first zero.
    EXPECT_EQ(dir.read("save/player.log"), std::string("[01/02/3000]\0 \0", 15));
}

TEST_F(PlayerTick, AnInstantActionInASmallCraftSuspendsTheCrewPhases) {
    struct run {
        int16_t capital_ship;
        bool healed;
    };
    for (const run r : {run{1, true}, run{0, false}}) {
        ps->mode = 2;
        ps->instant_action = 1;
        ps->capital_ship = r.capital_ship;
        EXPECT_EQ(ps->crew_sim_suspended(), !r.healed);
        PERSON_CLASS& pilot = standing(9, 9);
        pilot.set_health(50);
        pilot.set_recovery(7);
        PERSON_CLASS& doctor = crew(kMedicalOfficer);
        doctor.kill();
        ps->power[19] = 20;  // the cloning module
        const uint32_t minute = ps->game_minute;
        ps->advance_minutes(1);
        EXPECT_EQ(ps->game_minute, minute + 1) << "phase 0 runs either way";
        EXPECT_EQ(pilot.get_health() > 50, r.healed) << "phase 1";
        EXPECT_EQ((doctor.flags() & kPersonCloning) != 0, r.healed) << "phase 3";
        // Sets the doctor up afresh so that the next run does not start with a cloning flag left
        // over from this one.
        doctor.setup(kMedicalOfficer, false);
    }
}

TEST_F(PlayerTick, ALostReactorCoreEndsTheGameOnlyWhileTheReactorDelivers) {
    struct run {
        int16_t rating;
        int16_t result;
    };
    for (const run r : {run{100, 5}, run{0, 0}}) {
        // Each run makes a single call, and it must be the phase 0 call; the run before has moved
        // the phase on.
        tick_phase = 0;
        ps->reactor_rating = r.rating;
        ps->systems[kSysReactorCore].integrity = 10;
        EXPECT_EQ(player_tick(), r.result);
    }
}

TEST_F(PlayerTick, TheChiefEngineerReportsDamageDestructionAndRepairsOnce) {
    ps->systems[12].integrity = 60;
    ps->systems[40].integrity = 5;  // FC bay 7
    ps->systems[40].status = kSystemUnderRepair;
    // An engineer has to be on the job, or the update would suspend the repair, as
    // RepairsWithoutEngineersAreSuspended shows.
    ps->assign_engineers(40, 1);
    player_systems_update(*ps);
    EXPECT_TRUE(checklist_has(368, 439, 0));
    // The last argument is the bay counted from zero, so FC bay 7 appears as 6.
    EXPECT_TRUE(checklist_has(389, 440, 6));
    EXPECT_TRUE(checklist_has(389, 441, 6));
    // Reading the spoken rows also empties them, so the next check sees only what the second
    // update says.
    EXPECT_EQ(spoken().size(), 3u);
    player_systems_update(*ps);
    EXPECT_TRUE(spoken().empty()) << "each report once";

    ps->systems[12].integrity = 95;
    ps->systems[40].integrity = 100;
    ps->systems[40].status = kSystemOperational;
    player_systems_update(*ps);
    EXPECT_FALSE(checklist_has(368, 439, 0));
    EXPECT_FALSE(checklist_has(389, 440, 6));
    EXPECT_TRUE(checklist_has(389, 442, 6)) << "the end of the repair";
}

TEST_F(PlayerTick, RepairsWithoutEngineersAreSuspended) {
    ps->systems[20].status = kSystemUnderRepair;
    ps->systems[20].integrity = 50;
    player_systems_update(*ps);
    EXPECT_EQ(ps->systems[20].status, kSystemSuspended);
}

TEST_F(PlayerTick, TheRecoveryDeviceWorksOnEveryCallOfEveryFifthMinute) {
    ps->inventory[442] = 1;
    ps->device_state[7] = 2;
    ps->mode = 2;
    ps->instant_action = 1;  // no crew minute: only the device changes stress
    PERSON_CLASS& pilot = standing(9, 9);
    pilot.set_stress(20);
    // Phase 0 turns minute 4 into 5, a multiple of five, and each of the five calls then takes off
    // one point of stress: 20 becomes 15. The next cycle is minute 6 and changes nothing.
    ps->game_minute = 4;
    ticks(5);
    EXPECT_EQ(pilot.get_stress(), 15);
    EXPECT_EQ(pilot.recovery, 1);
    ticks(5);
    EXPECT_EQ(pilot.get_stress(), 15) << "minute 6";
}

TEST_F(PlayerTick, TheRepairDeviceRestoresADamagedSystem) {
    ps->inventory[443] = 1;
    ps->device_state[8] = 2;
    ps->systems[33].integrity = 40;
    ps->systems[33].status = kSystemDamaged;
    ps->systems[33].worn_parts[0] = 3;
    for (int minute = 0; minute < 200 && ps->systems[33].integrity < 100; ++minute) ps->advance_minutes(1);
    EXPECT_EQ(ps->systems[33].integrity, 100);
    EXPECT_EQ(ps->systems[33].status, kSystemOperational);
    EXPECT_EQ(ps->systems[33].worn_parts[0], 0);
}

TEST_F(PlayerTick, TheTacticalOfficerRefillsEmptyWeaponSlots) {
    ps->weapon_slots[0] = kEmptySlot;
    ps->inventory[269] = 2;
    player_systems_update(*ps);
    EXPECT_EQ(ps->weapon_slots[0], 269);
    EXPECT_EQ(ps->inventory[269], 1);
    crew(kTacticalOfficer).duty = kDutyOffDuty;
    // One 269 is still in stock, so only the officer's being off duty can keep this slot empty.
    ps->weapon_slots[1] = kEmptySlot;
    player_systems_update(*ps);
    EXPECT_EQ(ps->weapon_slots[1], kEmptySlot) << "only while on station";
}
