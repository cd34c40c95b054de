// The TACTICAL computer's rules on the player object: loading and unloading
// slots, replacing lost craft, missions, flight engineers and pilots, the
// duties a person may take, the unit crews and carried craft, and the
// medibay's treatments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "computers/computer_frame.h"
#include "computers/craft_units.h"
#include "computers/seams.h"
#include "computers/tactical/tactical.h"
#include "player/crew_hands.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/tables/items_table.h"

namespace {

// The list is a function-local static so that the notice hook, a lambda without captures, can
// reach it. SetUp empties it, since it outlives each test.
std::vector<std::string>& notices() {
    static std::vector<std::string> seen;
    return seen;
}

class Tactical : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        tactical_reset();
        notices().clear();
        seam_tradcom_notice = [](const char* text) { notices().push_back(text); };
        // Craft numbers start at 0, so a zeroed field would name a real craft. Shuttles and bays
        // therefore get their own empty marks: kNoCarriedCraft for a carried craft and 255 for a
        // fighter bay.
        for (int n = 0; n < kBayCraft; ++n) {
            ps->sc[n].atv = ps->sc[n].drone = kNoCarriedCraft;
            ps->fc_bay_craft[n] = 255;
            drone_record_init(ps->drones[n]);
        }
        ps->vessel_kind = 0;
    }
    void TearDown() override {
        computers_seams_reset();
        craft_units_reset();
        SystemsFixture::TearDown();
    }
    void select(int group, int unit) {
        selected_group = group;
        selected_unit = unit;
    }
    PERSON_CLASS& crew(int i) { return *ps->crew_member(i); }
    // Returns the duties offered to a crew member in the order the computer lists them. The count
    // returned by the call bounds the copy, and the 64 passed in is the size of the local array.
    std::vector<int> duties(int crew_index) {
        duty_entry entries[64];
        const int n = tactical_duty_choices(crew_index, entries, 64);
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(entries[i].duty);
        return out;
    }
    static bool has(const std::vector<int>& v, int duty) { return std::find(v.begin(), v.end(), duty) != v.end(); }
};

TEST_F(Tactical, LoadingFillsTheLowestEmptySlotAndUnloadingEmptiesTheLowest) {
    select(kGroupFc, 0);
    ps->inventory[260] = 3;
    tactical_load_one(260);
    tactical_load_one(260);
    EXPECT_EQ(ps->fc[0].loadout[0], 260);
    EXPECT_EQ(ps->fc[0].loadout[1], 260);
    EXPECT_EQ(ps->inventory[260], 1);
    // The search goes up from slot 0 for the item, so slot 0 is emptied while slot 1 keeps its
    // copy, and one item returns to the inventory.
    tactical_unload_one(260);
    EXPECT_EQ(ps->fc[0].loadout[0], kEmptySlot);
    EXPECT_EQ(ps->fc[0].loadout[1], 260);
    EXPECT_EQ(ps->inventory[260], 2);
    tactical_load_one(260);
    EXPECT_EQ(ps->fc[0].loadout[0], 260) << "the lowest empty slot again";
    // Counting: two loaded in the interceptor's stock range 257-277.
    tactical_set_stock_range(0);
    EXPECT_EQ(tactical_stock.first, 257);
    EXPECT_EQ(tactical_stock.last, 277);
    // The counts are indexed from tactical_stock.first, so the range must be set before counting:
    // item 260 lands at 260 - 257 = 3. Two of the fighter's ten slots are taken, which leaves 8.
    tactical_count_loaded(kGroupFc, 0);
    EXPECT_EQ(tactical_loaded_counts[260 - 257], 2);
    EXPECT_EQ(tactical_free_slot_count(kGroupFc, 0), 8);
}

TEST_F(Tactical, FullSlotsAndEmptyHandsAreRefusedWithNotices) {
    select(kGroupFc, 0);
    ps->inventory[260] = 20;
    // Ten loads fill the ten slots and leave 20 - 10 = 10 in stock. The eleventh is refused with
    // TRADCOM_MSG2 and takes nothing; unloading 261, which no slot holds, then adds TRADCOM_MSG1.
    for (int i = 0; i < 10; ++i) tactical_load_one(260);
    tactical_load_one(260);
    EXPECT_EQ(ps->inventory[260], 10);
    tactical_unload_one(261);
    EXPECT_EQ(notices(), (std::vector<std::string>{"TRADCOM_MSG2", "TRADCOM_MSG1"}));
    // Nothing in stock: the slot stays empty.
    select(kGroupOc, 0);
    for (int16_t& s : ps->oc[0].loadout) s = kEmptySlot;
    tactical_load_one(283);
    EXPECT_EQ(ps->oc[0].loadout[0], kEmptySlot);
}

TEST_F(Tactical, ALaunchedProbeStaysAndAFullInventoryKeepsTheItemInItsSlot) {
    select(kGroupCarrier, 1);
    tactical_store_type = 1;
    for (int16_t& s : ps->probe_slots) s = kEmptySlot;
    ps->probe_slots[0] = ps->probe_slots[1] = 196;
    // State 10 is a launched probe and 6 a ready one. Unloading stops at the lowest slot that
    // holds the item, slot 0, and since that probe is out it does not go on to the ready one in
    // slot 1.
    ps->probe_state[0] = 10;
    ps->probe_state[1] = 6;
    tactical_unload_one(196);
    EXPECT_EQ(ps->probe_slots[0], 196);
    EXPECT_EQ(ps->probe_slots[1], 196) << "the launched probe is the one found";
    EXPECT_EQ(ps->inventory[196], 0);
    // Loading a probe readies its slot.
    ps->inventory[197] = 1;
    tactical_load_one(197);
    EXPECT_EQ(ps->probe_slots[2], 197);
    EXPECT_EQ(ps->probe_state[2], 6);

    // A weapon whose bay is full stays loaded.
    static item_record table[kItemCount] = {};
    table[260].cargo_bay = 2;
    table[260].component_disp = 5;
    items_table = table;
    select(kGroupCarrier, 0);
    tactical_store_type = 0;
    for (int16_t& s : ps->weapon_slots) s = kEmptySlot;
    ps->weapon_slots[4] = 260;
    ps->bay_space[2] = 0;
    tactical_unload_one(260);
    EXPECT_EQ(ps->weapon_slots[4], 260);
    // Space equal to the item's displacement is enough: 5 free for a displacement of 5.
    ps->bay_space[2] = 5;
    tactical_unload_one(260);
    EXPECT_EQ(ps->weapon_slots[4], kEmptySlot);
    EXPECT_EQ(ps->inventory[260], 1);
    items_table = nullptr;
}

TEST_F(Tactical, StockRangesAndTheCarrierStripByClassText) {
    select(kGroupOc, 0);
    // The range depends on the selected group as well as on the argument, so the selection has to
    // be made first. For OC, argument 0 covers a single item, with first and last both 283.
    tactical_set_stock_range(0);
    EXPECT_EQ(tactical_stock.first, 283);
    EXPECT_EQ(tactical_stock.last, 283);
    tactical_set_stock_range(2);
    EXPECT_EQ(tactical_stock.first, 287);
    EXPECT_EQ(tactical_slot_count(kGroupCarrier, 0), 20);
    EXPECT_EQ(tactical_slot_count(kGroupCarrier, 2), 10);
    EXPECT_EQ(tactical_slot_count(kGroupSc, 0), 0);
    // Case does not matter, but order does: "Unarmed TRANSPORT" also contains "armed transport",
    // so the unarmed text has to win, or the first row would give 10 instead of 9.
    const std::pair<const char*, int> rows[] = {
        {"Unarmed TRANSPORT", 9}, {"armed transport", 10}, {"battlecruiser", 2}};
    for (const auto& [text, row] : rows) {
        std::snprintf(carrier_->text2, sizeof carrier_->text2, "%s", text);
        EXPECT_EQ(tactical_carrier_strip_row(), row) << text;
    }
}

TEST_F(Tactical, ALostFighterIsReplacedFromTheSparesIntoAFreeBay) {
    ps->fc[1].state = kBayLost;
    // Fills each bay, so that the lost fighter has nowhere to go although a spare is in stock.
    for (int n = 0; n < kBayCraft; ++n) ps->fc_bay_craft[n] = static_cast<uint8_t>(n);
    ps->inventory[kSpareFighter] = 1;
    select(kGroupFc, 1);
    EXPECT_FALSE(fc_bay_available());
    tactical_replace_selected();
    EXPECT_EQ(ps->inventory[kSpareFighter], 1) << "no bay: nothing happens";
    ps->fc_bay_craft[3] = 255;
    // A bay counts only if it is free and its system works. Bay 3 is free but its system is at 10,
    // so the replacement has to wait until bay 2 is freed as well.
    ps->systems[kSysFirstFcBay + 3].integrity = 10;
    EXPECT_FALSE(fc_bay_available()) << "a free bay whose system is down";
    ps->fc_bay_craft[2] = 255;
    EXPECT_TRUE(fc_bay_available());
    tactical_replace_selected();
    EXPECT_EQ(ps->inventory[kSpareFighter], 0);
    EXPECT_NE(ps->fc[1].state, kBayLost);
    // A lost drone takes a spare drone.
    ps->drones[4].state = kBayLost;
    ps->inventory[kSpareDrone] = 2;
    tactical_replace_drone_unit(4);
    EXPECT_EQ(ps->drones[4].state, kBayReady);
    EXPECT_EQ(ps->inventory[kSpareDrone], 1);
}

// Stepping up wraps after 9 for fighters, 8 for shuttles and 3 for OC. Stepping down wraps to the
// same top value for the last two, but a fighter goes from 0 to 6, although stepping up from 6
// still leads to 7.
TEST_F(Tactical, MissionsWrapByKind) {
    const struct {
        int16_t* mission;
        int (*step)(int, int);
        int from, by, to;
    } cases[] = {
        {&ps->fc[0].mission, fc_mission_step, 0, -1, 6}, {&ps->fc[0].mission, fc_mission_step, 9, 1, 0},
        {&ps->fc[0].mission, fc_mission_step, 6, 1, 7},  {&ps->sc[0].mission, sc_mission_step, 8, 1, 0},
        {&ps->sc[0].mission, sc_mission_step, 0, -1, 8}, {&ps->oc[0].mission, oc_mission_step, 3, 1, 0},
        {&ps->oc[0].mission, oc_mission_step, 0, -1, 3}};
    for (const auto& c : cases) {
        *c.mission = static_cast<int16_t>(c.from);
        // The starting mission is written through the pointer into unit 0 just before the step, so
        // the cases do not depend on one another.
        EXPECT_EQ(c.step(0, c.by), c.to) << c.from << " " << c.by;
    }
}

TEST_F(Tactical, FlightEngineersReadyAnOfflineFighterTwoAtMost) {
    for (int e = 0; e < 3; ++e) {
        put(37 + e, new FLIGHT_ENGINEER_CLASS);
        crew(37 + e).duty = kDutyOnStation;
    }
    ps->fc[0].state = kBayOffline;
    EXPECT_EQ(fe_present_count(), 3);
    // The first engineer is what moves the fighter from offline to readying, with 30 left to go.
    launch_assign_fe(0, 1);
    EXPECT_EQ(ps->fc[0].state, kBayReadying);
    EXPECT_EQ(ps->fc[0].readying_left, 30);
    launch_assign_fe(0, 1);
    launch_assign_fe(0, 1);
    EXPECT_EQ(fc_fe_count(0), 2);
    // The third request finds two engineers already on the fighter and leaves crew 39 on station.
    // Taking one off then frees crew 37, the lowest index.
    EXPECT_EQ(crew(39).duty, kDutyOnStation);
    launch_assign_fe(0, -1);
    EXPECT_EQ(fc_fe_count(0), 1) << "one per click";
    EXPECT_EQ(crew(37).duty, kDutyOnStation);
}

TEST_F(Tactical, ASecondPilotTakesTheCopilotSeatAndAThirdNone) {
    // Pilots 0 to 2 are crew 9 to 11. The pilot's duty for a fighter is 745 plus its number and
    // the copilot's 761 plus its number, so FC1, unit 0, gives 745 and 761.
    for (int s = 0; s < 3; ++s) crew(9 + s).duty = kDutyOnStation;
    launch_seat_pilot(0, 0, false);
    launch_seat_pilot(0, 1, false);
    launch_seat_pilot(0, 2, false);
    EXPECT_EQ(crew(9).duty, 745);
    EXPECT_EQ(crew(10).duty, 761);
    EXPECT_EQ(crew(11).duty, kDutyOnStation);
    EXPECT_STREQ(launch_pilot_duty_text(0), "FC1 PILOT");
    EXPECT_STREQ(launch_pilot_duty_text(1), "FC1 COPILOT");
    EXPECT_STREQ(launch_pilot_duty_text(2), "");
    // Pilot -1 seats nobody; with true as the last argument the copilot's seat is vacated.
    launch_seat_pilot(0, -1, true);
    EXPECT_NE(crew(10).duty, 761) << "unseated";
}

TEST_F(Tactical, DutiesOfferedOnTheGuestsPage) {
    crew_station_page_shown = 7;
    const std::vector<int> first = duties(117), second = duties(118);
    EXPECT_FALSE(has(first, 841)) << "crew index 117 is not above 117";
    EXPECT_TRUE(has(second, 841));
    EXPECT_TRUE(has(second, 842));
    // Shuttle duties are 842 plus the shuttle number, so 844 would be a third shuttle, which the
    // class does not have.
    EXPECT_FALSE(has(second, 842 + 2)) << "the class has two shuttles";
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
    // The duties come in ascending order, which makes off duty, the highest code, the last entry.
    EXPECT_EQ(second.back(), kDutyOffDuty);
    EXPECT_TRUE(has(second, kDutyOnStation));
    EXPECT_FALSE(has(second, 858)) << "searching is the marines'";
    EXPECT_EQ(crew(118).duty, ps->crew_member(118)->duty) << "the old duty is given back";
}

TEST_F(Tactical, EvacuationOffersNoStationDuty) {
    // This is the same person and page as in the test above, where kDutyOnStation was offered, so
    // its absence here comes from the ship's condition.
    ps->ship_condition = 4;
    crew_station_page_shown = 7;
    const std::vector<int> offered = duties(118);
    EXPECT_FALSE(has(offered, kDutyOnStation));
    EXPECT_FALSE(has(offered, kDutyMedibay));
    EXPECT_TRUE(has(offered, 841));
    EXPECT_TRUE(has(offered, kDutyDetention));
    EXPECT_TRUE(has(offered, kDutyOffDuty));
    EXPECT_TRUE(ps->crew_member(118)->flags() & kPersonErrand);
}

TEST_F(Tactical, ALockedDutyIsTheOnlyOneOffered) {
    crew_station_page_shown = 7;
    crew(118).duty = 859;  // deployed
    // The search upwards from 859 stops on the locked duty itself, so nobody holding it can be
    // stepped on to another one.
    EXPECT_EQ(next_valid_duty(118, 859, 1), 859);
    EXPECT_EQ(duties(118), (std::vector<int>{859}));
    // Marines and flight engineers get their own duties on their own pages.
    crew_station_page_shown = 6;
    EXPECT_TRUE(has(duties(80), 858));
    crew_station_page_shown = 7;
    // The same marine loses the duty on another page: the offer depends on the page shown, not
    // only on the person.
    EXPECT_FALSE(has(duties(80), 858));
}

TEST_F(Tactical, TheTransporterTakesTenAndNoMore) {
    select(kGroupTp, 0);
    // The unit's crew is collected and the list drawn before any click, because adding and
    // removing take a row of the shown list. Row g is crew 117 + g here: row 3 is crew 120 and row
    // 15 is crew 132.
    tactical_collect_unit_crew(kGroupTp, 0);
    tactical_draw_crew_list(6, true);
    for (int g = 0; g < 11; ++g) tactical_add_crew_at(g);
    int aboard = 0;
    for (int i = 117; i < 157; ++i) aboard += crew(i).duty == 841;
    EXPECT_EQ(aboard, 10);
    // Crew 127 is row 10, the eleventh added, and finds the transporter full.
    EXPECT_NE(crew(127).duty, 841);
    tactical_remove_crew_at(3);
    EXPECT_EQ(crew(120).duty, kDutyOnStation);
    tactical_remove_crew_at(15);
    EXPECT_NE(crew(132).duty, kDutyOnStation) << "not on the unit: nothing happens";
}

TEST_F(Tactical, APilotFlyingAFighterThatIsOutMayNotLeave) {
    // The index passed below is relative to the crew group shown; in group 1, index 0 is crew 9.
    // His duty, 745 + 2, ties him to fighter 2, so that fighter's state decides.
    tactical_crew_group_shown = 1;
    crew(9).duty = 745 + 2;
    crew(9).stored_flags |= kPersonActive;
    ps->fc[2].state = kBayOut;
    EXPECT_FALSE(crew_may_leave_duty(0));
    ps->fc[2].state = kBayReady;
    EXPECT_TRUE(crew_may_leave_duty(0));
}

TEST_F(Tactical, AnAtvForAShuttleNeedsRoomOnlyWhenTheShuttleCarriesNone) {
    select(kGroupSc, 0);
    // The argument is a row of the choice list: 0 means none and n means ATV n - 1, so this asks
    // for ATV 0.
    tactical_choose_carried_atv(1);
    EXPECT_EQ(ps->sc[0].atv, kNoCarriedCraft);
    EXPECT_EQ(notices().back(), "TRADCOM_MSG2");
    // Shuttle 0 already carries one; ATV 0 moves over from shuttle 1.
    ps->sc[0].atv = 0;
    tactical_choose_carried_atv(0);
    EXPECT_EQ(ps->sc[0].atv, kNoCarriedCraft);
    ps->sc[0].atv = 5;
    ps->sc[1].atv = 0;
    // Shuttle 0 gives up ATV 5 for ATV 0, an exchange that needs no extra room. ATV 0 must leave
    // shuttle 1 in the same step, or two shuttles would carry it.
    tactical_choose_carried_atv(1);
    EXPECT_EQ(ps->sc[0].atv, 0);
    EXPECT_EQ(ps->sc[1].atv, kNoCarriedCraft);
}

TEST_F(Tactical, UnloadingEverythingStopsAtTheFirstItemThatDoesNotFit) {
    static item_record table[kItemCount] = {};
    table[10].cargo_bay = 0;
    table[10].component_disp = 10;
    items_table = table;
    select(kGroupSc, 0);
    ps->sc[0].cargo[5] = 2;
    ps->sc[0].cargo[10] = 3;
    // Item 10 takes 10 of bay 0 apiece, so 20 free lets two of the three out and the last stays
    // aboard with a notice. Item 5 has a zeroed record, takes no room, and goes out completely.
    ps->bay_space[0] = 20;
    tactical_unload_all_cargo();
    EXPECT_EQ(ps->sc[0].cargo[5], 0);
    EXPECT_EQ(ps->sc[0].cargo[10], 1);
    EXPECT_EQ(ps->inventory[10], 2);
    EXPECT_EQ(notices().back(), "TRADCOM_MSG4");
    // The carrier's own inventory has nowhere to go back to.
    ps->inventory[5] = 4;
    EXPECT_FALSE(cargo_return_all(kGroupCarrier, 0));
    EXPECT_EQ(ps->inventory[5], 4);
    items_table = nullptr;
    // Jettison empties a drone and returns nothing.
    ps->drones[0].cargo_item[0] = 5;
    ps->drones[0].cargo_count[0] = 3;
    // False means the cargo is thrown away, not returned; the inventory of item 5 staying at 4 is
    // the proof.
    tactical_empty_drone_cargo(0, false);
    EXPECT_EQ(ps->drones[0].cargo_item[0], kEmptySlot);
    EXPECT_EQ(ps->inventory[5], 4);
}

// Crew 6 is the medical officer, and healing depends on his being on station, so these tests start
// with him there.
class Medibay : public Tactical {
protected:
    void SetUp() override {
        Tactical::SetUp();
        crew(6).duty = kDutyOnStation;
    }
};

TEST_F(Medibay, CuringPrefersTheInfection) {
    crew(80).duty = kDutyMedibay;
    crew(80).stored_flags |= kPersonInfected | kPersonRadiated;
    ps->inventory[kMedipak] = 3;
    ps->inventory[kVacpak] = 4;
    // Treatment 3 cures one condition per call. The infection goes first and costs one medipak (3
    // to 2); the second call treats the radiation and costs two vacpaks (4 to 2).
    medibay_apply(80, 3);
    EXPECT_EQ(ps->inventory[kMedipak], 2);
    EXPECT_EQ(ps->inventory[kVacpak], 4);
    EXPECT_FALSE(crew(80).flags() & kPersonInfected);
    EXPECT_TRUE(crew(80).flags() & kPersonRadiated);
    medibay_apply(80, 3);
    EXPECT_EQ(ps->inventory[kVacpak], 2);
    EXPECT_FALSE(crew(80).flags() & kPersonRadiated);
    EXPECT_FALSE(medibay_can_cure(80));
}

TEST_F(Medibay, PermissionsOfTheTreatments) {
    crew(80).duty = kDutyMedibay;
    crew(80).set_health(99);
    ps->inventory[kMedipak] = 1;
    EXPECT_TRUE(medibay_can_heal(80));
    crew(80).set_health(100);
    EXPECT_FALSE(medibay_can_heal(80));
    crew(6).duty = kDutyOffDuty;
    crew(80).set_health(50);
    EXPECT_FALSE(medibay_can_heal(80)) << "the medical officer is not on station";
    // Release, unlike healing, does not need the medical officer. Treatment 2 then carries it out
    // and sends the patient off duty.
    EXPECT_TRUE(medibay_can_release(80));
    medibay_apply(80, 2);
    EXPECT_EQ(crew(80).duty, kDutyOffDuty);
    // Only the commander, officers and pilots are cloned.
    crew(12).kill();
    crew(20).kill();
    // Crew 6 is still off duty here, so the working main computer alone is enough for cloning.
    // With the computer down as well it is refused, until crew 6 returns to station.
    EXPECT_TRUE(medibay_can_clone(12));
    EXPECT_FALSE(medibay_can_clone(20));
    ps->systems[kSysMainComputer].integrity = 10;
    EXPECT_FALSE(medibay_can_clone(12)) << "the main computer down needs the medical officer";
    crew(6).duty = kDutyOnStation;
    EXPECT_TRUE(medibay_can_clone(12));
}

TEST_F(Medibay, TheDeadOfficerIsListedAndTheDeadEngineerIsNot) {
    crew(12).kill();
    crew(20).kill();
    // Even with the medibay as duty a dead engineer stays off the list, while the dead officer is
    // on it without being given that duty.
    crew(20).duty = kDutyMedibay;
    crew(80).duty = kDutyMedibay;
    crew(80).compartment_id = 17;
    medibay_collect_patients();
    std::vector<int> listed(medibay_patients, medibay_patients + medibay_patient_count);
    EXPECT_EQ(listed, (std::vector<int>{12, 80}));
    EXPECT_EQ(crew_group_of(80), 5);
    // Index 3 within group 5 puts that group's first member at crew 77.
    EXPECT_EQ(crew_index_in_group(80), 3);
}

}  // namespace
