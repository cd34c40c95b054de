// A new career and a new game: the start date, the crew the asset class
// brings and where each starts, the stores, power and craft, and what a new
// game keeps of the front end's choices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/texts/announcements.h"
#include "shell/session_loop.h"
#include "tests/player/career/career_fixture.h"

namespace {

using NewCareer = CareerTest;

// The person returned by crew_member is used without a null check, so the index must belong to a
// filled crew slot. A placeholder counts as filled and answers -1, meaning nowhere.
int compartment_of(player_state& ps, int crew_index) { return ps.crew_member(crew_index)->current_compartment(); }

TEST_F(NewCareer, StartsOnTheCareerDateWithThePartDayLeft) {
    start_career();
    // The two clocks have to agree. 18544140 modulo the 1440 minutes of a day is 1260, which is
    // 21:00, so 180 minutes are left until midnight. Changing the start minute means changing the
    // day's remainder with it.
    EXPECT_EQ(ps->game_minute, 18544140u);
    EXPECT_EQ(ps->day_minutes_left, 180);
    EXPECT_EQ(career_ready, 1);
    EXPECT_EQ(ps->profile_slot, 3);
    EXPECT_EQ(ps->carrier_state, kBayReady);
    EXPECT_EQ(screen_id, 11);
    EXPECT_EQ(next_screen_id, 2);
    // Announcements that a new career counts as made.
    for (int row : {164, 183, 200, 273, 310, 355, 444, 482}) EXPECT_TRUE(checklist_has(row)) << row;
    // Row 180 is the one that set_jump_target marks when it reports a jump target. A new career
    // has to leave it open, unlike the rows above.
    EXPECT_FALSE(checklist_has(180));
}

TEST_F(NewCareer, ScenarioFileCarriesTheCareersPrefix) {
    // The career number picks the prefix in front of the same _R0000 ending. Careers 3 and 8 share
    // one prefix, and 12 has none, so its name begins with the underscore.
    const std::pair<int16_t, const char*> cases[] = {
        {0, "cmdr_R0000"}, {1, "psp_R0000"}, {2, "efp_R0000"}, {3, "mrn_R0000"},
        {8, "mrn_R0000"},  {9, "sfm_R0000"}, {12, "_R0000"},
    };
    for (auto [career, file] : cases) {
        start_career(career);
        EXPECT_STREQ(ps->ScenarioFile, file) << career;
    }
}

TEST_F(NewCareer, CrewFollowsTheAssetClassAndStartsAtItsPlaces) {
    // An officer entry n fills crew slot n + 1, because slot 0 belongs to the commander. Entries
    // 0, 4 and 7 therefore land in slots 1, 5 and 8, and a slot between them such as 2 gets a
    // placeholder.
    carrier->officers = {0, 4, 7};
    start_career();
    // No slot may stay null, even where the asset class brings nobody. This is an ASSERT because
    // the lines below dereference the slots directly.
    for (PERSON_CLASS* p : ps->crew) ASSERT_NE(p, nullptr);
    EXPECT_NE(dynamic_cast<ALTER_EGO_CLASS*>(ps->crew[0]), nullptr);
    EXPECT_NE(dynamic_cast<CHIEF_ENGINEER_CLASS*>(ps->crew[1]), nullptr);
    EXPECT_NE(dynamic_cast<EMPTY_OFFICER_CLASS*>(ps->crew[2]), nullptr);
    EXPECT_NE(dynamic_cast<COMBAT_OFFICER_CLASS*>(ps->crew[5]), nullptr);
    EXPECT_NE(dynamic_cast<TACTICAL_OFFICER_CLASS*>(ps->crew[8]), nullptr);
    // Officers at home and on station; a placeholder is dead and nowhere.
    EXPECT_EQ(compartment_of(*ps, 0), 3);
    EXPECT_EQ(compartment_of(*ps, 1), 30);
    EXPECT_EQ(compartment_of(*ps, 5), 6);
    EXPECT_EQ(ps->crew_duty(8), kDutyOnStation);
    // The whole flag word is compared, so a placeholder carries the dead mark and no other bit.
    // Code that counts or seats people can then pass over it without a null test.
    EXPECT_EQ(ps->crew_flags(2), kPersonDead);
    EXPECT_EQ(compartment_of(*ps, 2), -1);

    // Pilots pair up in the fighters: pilot, then copilot.
    EXPECT_EQ(compartment_of(*ps, 9), 59);
    EXPECT_EQ(ps->crew_duty(9), 745);
    // Pilot slots start at 9. Slot 12 is three places on, and 3 / 2 gives the second fighter with
    // remainder 1 for the copilot. Its compartment is 59 + 1 = 60 and its duty 761 + 1 = 762,
    // while pilots count their duties from 745.
    EXPECT_EQ(compartment_of(*ps, 12), 60);
    EXPECT_EQ(ps->crew_duty(12), 762);
    EXPECT_FALSE(ps->crew_member(13)->is_real());

    // The first ten hands of a group on station, the rest off duty.
    EXPECT_EQ(ps->system_engineers_present(), 12);
    EXPECT_EQ(ps->crew_duty(17 + 9), kDutyOnStation);
    EXPECT_EQ(ps->crew_duty(17 + 10), kDutyOffDuty);
    EXPECT_FALSE(ps->crew_member(17 + 12)->is_real());
    EXPECT_EQ(ps->flight_engineers_present(), 4);
    EXPECT_EQ(ps->medics_present(), 3);

    // Marines corps after corps: two of corps order 1, three of order 3.
    EXPECT_NE(dynamic_cast<MARINE1_CLASS*>(ps->crew_member(77)), nullptr);
    EXPECT_NE(dynamic_cast<MARINE3_CLASS*>(ps->crew_member(79)), nullptr);
    EXPECT_NE(dynamic_cast<MARINE3_CLASS*>(ps->crew_member(81)), nullptr);
    EXPECT_NE(dynamic_cast<EMPTY_MARINE_CLASS*>(ps->crew_member(82)), nullptr);
    EXPECT_EQ(ps->marines_present(), 5);

    // Guests, prisoners and intruders start vacant.
    EXPECT_NE(dynamic_cast<GUEST_CLASS*>(ps->crew_member(117)), nullptr);
    EXPECT_EQ(ps->crew_flags(117), kPersonVacant);
    EXPECT_EQ(ps->crew_flags(157), kPersonVacant);
    // Only the active bit is tested here, whereas the guest and the prisoner above must have
    // exactly the vacant flag.
    EXPECT_EQ(ps->crew_flags(236) & kPersonActive, 0);
}

TEST_F(NewCareer, ExtraEngineersWaitPlanetsideEvenWithoutSystemEngineers) {
    // Emptying this group removes the engineers aboard. The ten extra ones are made apart from it
    // and must still appear.
    carrier->crew[2].count = 0;
    start_career();
    // The count stays at zero although ten active engineers exist in the slots below, so those
    // waiting planetside are not taken for crew who are present.
    EXPECT_EQ(ps->system_engineers_present(), 0);
    for (int slot = 37; slot < 47; ++slot) {
        // The slot is read straight from the array because its position and the person's own index
        // differ here.
        PERSON_CLASS* p = ps->crew[slot];
        EXPECT_NE(dynamic_cast<SYSTEM_ENGINEER_CLASS*>(p), nullptr);
        EXPECT_TRUE(p->is_active()) << slot;
        // Compartment 107 is PLANET, which has no links to the rest of the ship.
        EXPECT_EQ(p->current_compartment(), 107);
        EXPECT_EQ(p->get_duty(), kDutyOffDuty);
        // An extra engineer carries the index of a regular engineer's slot: slot 37 gives 17 and
        // slot 46 gives 26. Code that takes get_index for an array position would reach the wrong
        // person.
        EXPECT_EQ(p->get_index(), slot - 20);
    }
}

TEST_F(NewCareer, MarineCorpsBeyondFortyPlacesStopAtForty) {
    // The corps ask for 60 marines but there are 40 places, slots 77 to 116. The first corps takes
    // 77 to 106 and the second gets only the last ten, 107 to 116. Writing past 116 would run into
    // the guests, who start at 117.
    carrier->marines = {30, 30, 0, 0, 0, 0, 0};
    start_career();
    EXPECT_NE(dynamic_cast<MARINE2_CLASS*>(ps->crew_member(116)), nullptr);
    EXPECT_EQ(ps->marines_present(), 40);
}

TEST_F(NewCareer, UnarmedTransportCarriesOnlyProbes) {
    std::strcpy(carrier->text2, "Unarmed Transport");
    start_career();
    for (int16_t item : ps->weapon_slots) EXPECT_EQ(item, kEmptySlot);
    for (int16_t item : ps->mine_slots) EXPECT_EQ(item, kEmptySlot);
    // Three kinds of probe come in pairs and fill six of the ten slots. The last four hold 9999.
    // The item and state arrays run in parallel, so an empty slot must also have state 9 and a
    // loaded one state 6.
    const int16_t probes[10] = {196, 196, 197, 197, 198, 198, 9999, 9999, 9999, 9999};
    const int16_t states[10] = {6, 6, 6, 6, 6, 6, 9, 9, 9, 9};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ps->probe_slots[i], probes[i]) << i;
        EXPECT_EQ(ps->probe_state[i], states[i]) << i;
    }
}

TEST_F(NewCareer, ArmedCarrierLoadsTheDefaultStoresItsClassAllows) {
    // Item 277 is the default for the second group of five weapon slots, so excluding it leaves
    // slots 5 to 9 empty. Nothing replaces it and the later groups do not move up.
    carrier->excluded_items = {277};
    start_career();
    const int16_t expected[4] = {269, kEmptySlot, 275, 272};
    // Each group of five slots shares one item: slot 7 gives 7 / 5 = 1, the empty group, and slot
    // 19 gives 3, item 272.
    for (int slot = 0; slot < 20; ++slot) EXPECT_EQ(ps->weapon_slots[slot], expected[slot / 5]) << slot;
    EXPECT_EQ(ps->mine_slots[4], 287);
    EXPECT_EQ(ps->mine_slots[5], 288);
}

TEST_F(NewCareer, PowerChannelsStartAtTheConsumersMaximum) {
    start_career();
    EXPECT_EQ(ps->power[0], 50);  // solar reactor, halved
    EXPECT_EQ(ps->power[1], 40);  // engine 81, halved toward zero
    EXPECT_EQ(ps->power[2], 40);
    EXPECT_EQ(ps->power[3], 0);   // cloning module
    EXPECT_EQ(ps->power[4], 20);
    // Life support follows its channel.
    EXPECT_EQ(ps->systems[14].scale, &ps->power[2]);
    EXPECT_EQ(ps->systems[5].scale, &ps->power[4]);
    EXPECT_EQ(ps->systems[40].systems_row, 40);
    EXPECT_EQ(ps->reactor_rating, 100);
}

TEST_F(NewCareer, CraftAndInventoryStartFromTheirTables) {
    items_table[25].default_inventory = 40;
    // This gives item 25 a size of 5 in the bay. The 40 pieces of default stock then take 40 * 5 =
    // 200 out of the 1000 units of bay space, while the hold keeps its 1500.
    set_item(25, 5, 0);
    carrier->loadout = {283, 284, 285, 286, 283, 284, 285, 286, 283, 284};
    start_career();
    EXPECT_EQ(ps->inventory[25], 40);
    EXPECT_EQ(ps->bay_space[0], 1000 - 200);
    EXPECT_EQ(ps->hold_space, 1500);
    for (int i = 0; i < kBayCraft; ++i) {
        EXPECT_EQ(ps->fc[i].mission, 1);
        // Craft, bay and drone are matched by the same number at the start, so fighter 3 stands in
        // bay 3 and shuttle 3 has drone 3.
        EXPECT_EQ(ps->fc_bay_craft[i], i);
        EXPECT_EQ(ps->sc[i].drone, i);
        EXPECT_EQ(ps->drones[i].state, kBayReady);
    }
    EXPECT_EQ(ps->sc[0].atv, 0);
    // Only the first shuttle is seen to carry a vehicle. The second must hold the explicit none
    // value, since 0 would name vehicle 0.
    EXPECT_EQ(ps->sc[1].atv, kNoCarriedCraft);
    EXPECT_EQ(ps->fc[0].loadout[1], 284);
    EXPECT_EQ(ps->oc[0].loadout[3], 286);
    // The loadout has 284 at this place, yet the second fighter's slot is empty, so the class's
    // loadout is not simply copied to every fighter.
    EXPECT_EQ(ps->fc[1].loadout[1], kEmptySlot);
    EXPECT_EQ(ptr_list_count(*ps->compartments), kCompartmentCount);
}

TEST_F(NewCareer, CommandersVehiclesWithoutTheUpgradeStartUnarmed) {
    AssetClass vehicle;
    // Excluding system 4 is what disarms the first vehicle, the commander's. The loadout offers
    // 283 everywhere, so empty slots cannot come from a lack of items, and the second vehicle
    // still gets its 283.
    vehicle.excluded_systems = {4};
    carrier->vehicle_classes = {&vehicle};
    carrier->loadout = {283, 283, 283, 283, 283, 283, 283, 283, 283, 283};
    start_career(0);
    for (int16_t item : ps->oc[0].loadout) EXPECT_EQ(item, kEmptySlot);
    EXPECT_EQ(ps->oc[1].loadout[0], 283);
    // The vehicle is a local that dies with this body, while the carrier lives on into TearDown.
    // Taking the pointer out first keeps the carrier from holding a dangling one.
    carrier->vehicle_classes.clear();
}

// --- a new game -----------------------------------------------------------

class NewGame : public CareerTest {
protected:
    // Fills the record the way the front end leaves it, after the base fixture has set it up. Each
    // test may change a choice before calling player_create, then reads the outcome through
    // g_player_state.
    void SetUp() override {
        CareerTest::SetUp();
        std::strcpy(ps->name, "Kara Voss");
        std::strcpy(ps->AssetName, "Resolute");
        std::strcpy(ps->ScenarioFile, "cmdr_R0004");
        ps->career = 0;
        ps->rank = 2;
        ps->sex = 1;
        ps->profile_slot = 5;
        ps->mode = 1;
        // The list is static so that the launch hook can reach it without a capture. It therefore
        // outlives each test and must be emptied here, or launches from an earlier test would be
        // counted.
        launched_fighters.clear();
        seam_launch_fc = [](int bay) { launched_fighters.push_back(bay); };
    }
    static inline std::vector<int> launched_fighters;
};

TEST_F(NewGame, KeepsTheIdentityAndStartsTheCareer) {
    player_create();
    ASSERT_NE(g_player_state, nullptr);
    player_state& p = *g_player_state;
    EXPECT_STREQ(p.name, "Kara Voss");
    EXPECT_STREQ(p.AssetName, "Resolute");
    // A fresh career of this kind would be given cmdr_R0000. Finding R0004 shows that the chosen
    // scenario is put back or kept when the career starts.
    EXPECT_STREQ(p.ScenarioFile, "cmdr_R0004");
    EXPECT_EQ(p.profile_slot, 5);
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.rank, 2);
    EXPECT_EQ(p.game_minute, 18544140u);
    EXPECT_EQ(p.capital_ship, 1);
    EXPECT_EQ(p.vessel_kind, 0u);
    EXPECT_EQ(p.instant_action, 0u);
    EXPECT_TRUE(p.rank_changed && p.career_changed && p.asset_changed);
}

TEST_F(NewGame, InstantActionUsesItsOwnSlotAndForgetsTheOldGame) {
    ps->mode = 2;
    std::strcpy(ps->ScenarioFile, "IA_R0001");
    // Both files are created first so that their absence at the end proves they were removed.
    dir_.write("save/player.sav", "old world");
    dir_.write("save/player.log", "old log");
    player_create();
    player_state& p = *g_player_state;
    // The front end's slot 5 is set aside, so an instant action game does not take over the slot
    // of a regular profile.
    EXPECT_EQ(p.profile_slot, kInstantActionSlot);
    EXPECT_EQ(p.mode, 2);
    EXPECT_EQ(p.instant_action, 1u);
    EXPECT_STREQ(p.AssetName, "");
    // The new name is not fixed by the test. It only has to differ from the old one and not be
    // empty.
    EXPECT_STRNE(p.name, "Kara Voss");
    EXPECT_GT(std::strlen(p.name), 0u);
    EXPECT_FALSE(dir_.exists("save/player.sav"));
    EXPECT_FALSE(dir_.exists("save/player.log"));
}

TEST_F(NewGame, AFighterAssetPutsTheCommanderInTheCockpitAndLaunches) {
    std::strcpy(carrier->kind, "Fighter");
    player_create();
    player_state& p = *g_player_state;
    EXPECT_EQ(p.vessel_kind, 1u);
    EXPECT_EQ(p.capital_ship, 0);
    // The commander takes over the first pilot's seat, compartment 59 with duty 745. Pilot slot 9
    // would normally sit there, so it has to be moved out to compartment 9.
    EXPECT_EQ(compartment_of(p, 0), 59);
    EXPECT_EQ(p.crew_duty(0), 745);
    EXPECT_EQ(compartment_of(p, 9), 9);
    EXPECT_EQ(p.crew_duty(10), kDutyOffDuty);
    // Comparing the whole list checks both the bay and the number of launches: one launch, from
    // bay 0.
    EXPECT_EQ(launched_fighters, std::vector<int>{0});
    // Nobody is listed twice: the cockpit holds the commander once.
    EXPECT_EQ(compartment_by_id(p, 59)->find_person_holder(0), compartment_by_id(p, 59));
}

}  // namespace
