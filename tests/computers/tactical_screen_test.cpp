// TACTICAL through the programs' own wiring: the dispatcher opens it as
// screen 19, and the player's clicks (injected SDL events) pick the loadout
// tab, the interceptors, the first fighter and load a weapon into it; the
// pilot list of the launch page seats a pilot.
#include <cstring>
#include <thread>

#include "computers/craft_units.h"
#include "computers/tactical/tactical.h"
#include "player/career/new_career.h"
#include "player/person.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/data_tables.h"

namespace {

using namespace test_support;

// A step that stays first in the script until the time has passed: the
// strip slides with the clock.
void wait_passes_for_ms(uint32_t ms) {
    struct waiter {
        uint32_t until;
        void operator()() const {
            if (SDL_GetTicks() < until) pass_script().push_front(*this);
            SDL_Delay(10);
        }
    };
    pass_script().push_back([ms] { pass_script().push_front(waiter{SDL_GetTicks() + ms}); });
}

class TacticalScreen : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        write_demo_front_end_pictures(dir.path());
        write_table_set(dir.path());
        remount();
        g_config.BuildDefaults("game_configMP.ini");
        ASSERT_EQ(assets_ini_load("assets.ini"), 0);
        g_player_state = player_state_create();
        player_state& ps = *g_player_state;
        std::strcpy(ps.AssetModel, "Battlecruiser");  // 4 fighters, 2 shuttles, 1 ATV
        career_setup(ps, 0);
        ps.capital_ship = 1;
        ps.vessel_kind = 0;
        ps.fc[0].state = kBayReady;
        for (int16_t& slot : ps.fc[0].loadout) slot = kEmptySlot;
        ps.inventory[260] = 3;
    }
    void TearDown() override {
        tactical_reset();
        craft_units_reset();
        player_state_delete();
        asset_manager.Clear();
        game_data_free();
        FrontEnd::TearDown();
    }
    // The click that leaves the screen: a zone of the test's own, id 99.
    static void script_leave() {
        pass_script().push_back([] { fe_add_zone(700, 900, 730, 1000, 1, 99, nullptr); });
        script_last_click(950, 715);
    }
    static constexpr int kStripMiddle = 23 + kDemoStripHeight / 2;
};

TEST_F(TacticalScreen, ClicksLoadAWeaponIntoTheFirstFighter) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    static uint32_t strip_pixel = 0;
    script_click(192, 444);  // the LOAD tab
    wait_passes_for_ms(800);
    pass_script().push_back([this] { strip_pixel = pixel(78 + 20, kStripMiddle); });
    // The interceptors: the third of the strip's five regions.
    script_click(78 + 2 * kDemoStripWidth / 5 + kDemoStripWidth / 10, kStripMiddle);
    wait_passes_for_ms(800);
    // The unit row: the back arrow (16 wide) and the 16 craft buttons centred in the strip.
    const int row_start = 78 + (kDemoStripWidth - 16 - 16 * kDemoCraftButtonWidth) / 2 + 16;
    script_click(row_start + kDemoCraftButtonWidth / 2, kStripMiddle);
    wait_passes_for_ms(800);
    // Item 260 is the fourth row of the interceptor's stock (257 up); its load button.
    script_click(343 + 8, 100 + 15 * 3 - 1 + 8);
    wait_passes_for_ms(200);
    // The dispatcher selects the player's craft again once the screen ends.
    static int group = -1, unit = -1;
    pass_script().push_back([] { group = selected_group, unit = selected_unit; });
    script_leave();

    screen_id = 19;
    EXPECT_EQ(RunFrontEnd(19), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_TRUE(near_rgb(strip_pixel, kDemoStripColour, 40)) << std::hex << strip_pixel;
    EXPECT_EQ(group, kGroupFc);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(g_player_state->fc[0].loadout[0], 260);
    EXPECT_EQ(g_player_state->fc[0].loadout[1], kEmptySlot);
    EXPECT_EQ(g_player_state->inventory[260], 2);
}

TEST_F(TacticalScreen, TheTransporterTakesAnOfficerAddedWithItsButton) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    script_click(192, 444);
    wait_passes_for_ms(800);
    script_click(78 + kDemoStripWidth / 10, kStripMiddle);  // TP
    wait_passes_for_ms(800);
    // The transporter's row: the back arrow, CREW and CARGO centred in the strip.
    const int crew_x = 78 + (kDemoStripWidth - 16 - 2 * kDemoStripButtonWidth) / 2 + 16;
    script_click(crew_x + kDemoStripButtonWidth / 2, kStripMiddle);
    wait_passes_for_ms(300);
    script_click(405 + 8, 100 + 15 * 1 - 1 + 8);  // the add button of the officers' second row
    wait_passes_for_ms(100);
    script_leave();
    screen_id = 19;
    EXPECT_EQ(RunFrontEnd(19), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(g_player_state->crew_duty(1), 841);
    EXPECT_EQ(tactical_unit_crew.entries[0], 1);
}

TEST_F(TacticalScreen, TheLaunchPageStepsTheFirstFightersMission) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    g_player_state->fc[0].mission = 3;
    // The launch tab is there for a class that carries pilots.
    const_cast<AssetClass*>(g_player_state->asset_class())->crew[1].count = 8;
    script_click(136, 444);  // LAUNCH
    wait_passes_for_ms(300);
    script_click(245 + 8, 78 + 8);  // the mission's "+"
    wait_passes_for_ms(100);
    script_leave();
    screen_id = 19;
    EXPECT_EQ(RunFrontEnd(19), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(g_player_state->fc[0].mission, 4);
}

TEST_F(TacticalScreen, TheCrewPagesModeButtonShowsWhereEverybodyIs) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    script_click(80, 444);  // CREW
    wait_passes_for_ms(300);
    // Page 1's columns are 545 wide, centred on x 310; the button follows the last.
    script_click(310 - 545 / 2 + 545 + 5 + 8, 90 + 14 + 8);
    wait_passes_for_ms(100);
    static int mode = -1;
    pass_script().push_back([] { mode = crew_column_mode; });
    script_leave();
    screen_id = 19;
    EXPECT_EQ(RunFrontEnd(19), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_EQ(mode, 1);
}

TEST_F(TacticalScreen, TheMedibayCuresTheSelectedPatientsInfection) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    player_state& ps = *g_player_state;
    PERSON_CLASS& medic = *ps.crew_member(6);
    medic.duty = kDutyOnStation;
    PERSON_CLASS& patient = *ps.crew_member(1);
    patient.duty = kDutyMedibay;
    patient.compartment_id = 17;
    patient.stored_flags |= kPersonInfected;
    ps.inventory[kMedipak] = 2;
    script_click(247, 444);  // MEDIBAY
    wait_passes_for_ms(300);
    script_click(200, 106);  // the first patient
    wait_passes_for_ms(100);
    script_click(500 + 45, 150 + 3 * (24 + 10) + 12);  // CURE
    wait_passes_for_ms(100);
    script_leave();
    screen_id = 19;
    EXPECT_EQ(RunFrontEnd(19), 99);
    EXPECT_TRUE(pass_script().empty());
    EXPECT_FALSE(patient.flags() & kPersonInfected);
    EXPECT_EQ(ps.inventory[kMedipak], 1);
}

TEST_F(TacticalScreen, ADestroyedComputerInSpaceRefusesAndPassesTheNextEventOn) {
    installed_wiring wiring;
    seam_ui_refresh_tick = run_pass_script_step;
    g_player_state->DockLocation[0] = '\0';
    g_player_state->systems[12].integrity = 14;
    script_leave();
    screen_id = 19;
    EXPECT_EQ(RunFrontEnd(19), 99);
    EXPECT_EQ(g_player_state->fc[0].loadout[0], kEmptySlot);
}

}  // namespace
