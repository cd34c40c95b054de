// Life aboard as the programs install it: the game tick's hook runs the
// player tick, and combat reads and ends the crew's health.
#include "builds/install_subsystems.h"
#include "player/officers.h"
#include "player/seams.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/player/crew/crew_life_fixture.h"
#include "world/combat/combat_seams.h"
#include "ai/seams.h"
#include "audio/seams.h"
#include "enginemp/seams.h"
#include "frontend/seams.h"
#include "mission/seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/texts/texts_seams.h"
#include "world/seams.h"

namespace {

class CrewLifeWiring : public CrewLife {
protected:
    void SetUp() override {
        saved_shell_ = shell_seams;
        saved_audio_ = audio_seams;
        saved_mp_ = mp_seams;
        install_subsystems();
        CrewLife::SetUp();
    }
    void TearDown() override {
        CrewLife::TearDown();
        shell_seams = saved_shell_;
        audio_seams = saved_audio_;
        mp_seams = saved_mp_;
        seams_reset();
        player_seams_reset();
        combat_seams_reset();
        motion_seams_reset();
        controls_seams_reset();
        texts_seams_reset();
        transit_seams_reset();
        transit_moves_seams_reset();
        ai_seams_reset();
        mission_seams_reset();
        frontend_seams_reset();
        run_mode_reset();
    }
    shell_seams_t saved_shell_;
    audio_seams_t saved_audio_;
    mp_seams_t saved_mp_;
};

}  // namespace

TEST_F(CrewLifeWiring, TheGameTicksHookRunsTheCrewsMinutes) {
    ps->game_minute = 50;
    auto& pilot = static_cast<OFFICER_CLASS&>(crew(12));
    pilot.recruit(12);
    pilot.skill = 80;
    pilot.kill();
    pilot.on_event(2);  // cloning started from the ship's computer
    ps->power[19] = 20;
    for (int minute = 1; minute <= 13; ++minute)
        for (int call = 0; call < 5; ++call) seam_player_tick();
    EXPECT_EQ(ps->game_minute, 63u);
    EXPECT_TRUE(pilot.flags() & kPersonDead);
    for (int call = 0; call < 5; ++call) seam_player_tick();
    EXPECT_TRUE(pilot.is_active()) << "revived on the fourteenth cloning tick";
    EXPECT_EQ(pilot.skill, pilot.base_skill);
}

TEST_F(CrewLifeWiring, CombatReadsAndEndsTheCrewsHealth) {
    EXPECT_EQ(seam_crew_health(kCommsOfficer), 100);
    seam_crew_set_health(kCommsOfficer, 40);
    EXPECT_EQ(crew(kCommsOfficer).get_health(), 40);
    seam_kill_crew(kCommsOfficer);
    EXPECT_TRUE(crew(kCommsOfficer).flags() & kPersonDead);
    EXPECT_EQ(at(3)->occupant_count(), 3) << "the dead leave the bridge";
    EXPECT_EQ(seam_crew_health(300), -1);
    g_player_state = nullptr;
    EXPECT_EQ(seam_crew_health(kCommsOfficer), -1);
    EXPECT_EQ(seam_player_tick(), 0);
    g_player_state = ps;
}
