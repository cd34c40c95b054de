// Compartments: the layout built for an asset class, links, installed
// systems, status bits, tree searches, stores and save records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "player/compartments.h"
#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/player_state.h"
#include "shell/byte_reader.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"
#include "world/tables/tables_seams.h"

namespace {

// A record whose asset class carries two fighters, one shuttle and one
// vehicle, and excludes the research lab (18).
class Compartments : public testing::Test {
protected:
    // Builds a bare record by hand in a fixed order: the location hook and the blank records
    // first, then the asset class, then the compartments made from it, and the systems last.
    void SetUp() override {
        saved_location_id_ = tables_seams::location_id;
        tables_seams::location_id = location_id_of;
        // Raw memory is zeroed and no constructor runs. Fields that need another starting value
        // must be set below, and TearDown frees the memory the same way, without a destructor.
        ps_ = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(ps_), 0, sizeof *ps_);
        for (::system_record& s : ps_->systems) s.init(static_cast<int16_t>(&s - ps_->systems), 0);
        for (int n = 0; n < kBayCraft; ++n) {
            fc_record_init(ps_->fc[n], static_cast<int16_t>(n));
            sc_record_init(ps_->sc[n], static_cast<int16_t>(n));
            oc_record_init(ps_->oc[n], static_cast<int16_t>(n));
        }
        auto* carrier = new AssetClass;
        std::strcpy(carrier->name, "CARRIER");
        // Only the lengths of these lists are set up, to say how many craft there are. The vehicle
        // entries are null pointers, so the layout may count them but not follow them.
        carrier->fighter_classes.resize(2);
        carrier->shuttle_classes.resize(1);
        carrier->vehicle_classes.resize(1);
        carrier->excluded_locations = {18};
        asset_manager.classes.push_back(carrier);
        // The model is in small letters while the class is named CARRIER, so the lookup has to
        // ignore case.
        std::strcpy(ps_->AssetModel, "carrier");
        ps_->ship_condition = 2;
        // The layout must exist before the systems are attached, because attaching puts each
        // system into a compartment of this list.
        compartments_build(*ps_);
        compartments_attach_systems(*ps_);
    }
    void TearDown() override {
        // The compartments hang from the record, so they are deleted while it is still there.
        ptr_list_delete(ps_->compartments);
        ::operator delete(ps_);
        asset_manager.Clear();
        tables_seams::location_id = saved_location_id_;
    }
    LOCATION* at(int id) { return compartment_by_id(*ps_, static_cast<int16_t>(id)); }
    // A set makes the comparison independent of the order of the links. It would also hide a link
    // that is listed twice.
    std::set<int> links_of(int id) {
        std::set<int> ids;
        for (auto* n = at(id)->links.first; n; n = n->next) ids.insert(n->item->get_id());
        return ids;
    }

    player_state* ps_ = nullptr;
    int16_t (*saved_location_id_)(const LOCATION*) = nullptr;
};

}  // namespace

TEST_F(Compartments, AllExistInIdOrderWithTheirClasses) {
    ASSERT_EQ(ptr_list_count(*ps_->compartments), kCompartmentCount);
    // The lookup by id goes through the whole list, so it also finds compartments that no link
    // leads to.
    for (int id = 0; id < kCompartmentCount; ++id) EXPECT_EQ(at(id)->get_id(), id);
    // The pairs mark the ends of the numbered runs. Fighter bay n has id 32 + n, so bay 16 is 48.
    // Shuttle n has 74 + n and vehicle n has 90 + n, which gives 90 and 106 for the sixteenth of
    // each.
    const std::pair<int, const char*> names[] = {{0, "CAPITAL SHIP"}, {33, "FC BAY 1"},  {48, "FC BAY 16"},
                                                 {59, "FC 1"},        {90, "SHUTTLE 16"}, {106, "OC 16"},
                                                 {107, "PLANET"},     {108, "SPACE"}};
    for (auto [id, name] : names) EXPECT_EQ(at(id)->get_name(), name);
    for (int id : {8, 17, 19}) EXPECT_NE(dynamic_cast<GALLEY_CLASS*>(at(id)), nullptr) << id;
    EXPECT_NE(dynamic_cast<TROOP_DEPLOYMENT_BAY_CLASS*>(at(54)), nullptr);
    EXPECT_EQ(at(3)->state_code(), 2);  // the carrier's condition
    EXPECT_EQ(at(59)->state_code(), 0);
    EXPECT_EQ(at(48)->get_main_system(), 49);
}

TEST_F(Compartments, LinksFollowTheAssetClass) {
    EXPECT_EQ(links_of(1), (std::set<int>{7, 16, 31, 52}));  // the turbo shaft joins the decks
    EXPECT_EQ(links_of(32), (std::set<int>{31, 33, 34}));    // two fighters
    EXPECT_EQ(links_of(33), (std::set<int>{32, 59}));
    // Bay 3 still exists as compartment 35 but is joined to nothing, since the class has two
    // fighters.
    EXPECT_TRUE(links_of(35).empty());
    // The one shuttle and the one vehicle, 75 and 91, hang from the same bay.
    EXPECT_EQ(links_of(53), (std::set<int>{52, 75, 91}));
    // The excluded research lab exists but nothing reaches it.
    EXPECT_TRUE(links_of(18).empty());
    EXPECT_EQ(links_of(16).count(18), 0u);
    // Unlike the lookup by id used in at(), this search walks the links, so an unlinked
    // compartment is out of its reach.
    EXPECT_EQ(at(3)->find_by_id(18), nullptr);
    for (int id : {0, 107, 108}) EXPECT_TRUE(links_of(id).empty()) << id;
    // Linking refuses an excluded compartment, so its return value tells whether the link was
    // made.
    EXPECT_FALSE(link_compartments(*ps_, 18, 17));
}

TEST_F(Compartments, SystemsAreInstalledWhereTheyBelong) {
    EXPECT_EQ(ps_->systems[1].compartment, at(3));
    // The system keeps both a pointer and an id for its compartment. Both must change together,
    // and detaching sets the id to -1.
    EXPECT_EQ(ps_->systems[1].compartment_id, 3);
    EXPECT_EQ(ps_->systems[34].compartment_id, 33);
    EXPECT_EQ(ps_->systems[49].compartment_id, 48);
    EXPECT_EQ(ps_->systems[64].compartment_id, 56);
    // The systems of the second fighter sit in its bay, 34, not in the craft's own compartment.
    EXPECT_EQ(ps_->fc[1].systems[15].compartment_id, 34);
    EXPECT_EQ(ps_->fc[2].systems[0].compartment, nullptr);  // no third fighter
    EXPECT_EQ(ps_->sc[0].systems[11].compartment_id, 53);
    EXPECT_EQ(ps_->oc[0].systems[13].compartment_id, 53);
    EXPECT_EQ(at(3)->find_system_holder(62), at(55));
    // The search includes the compartment it starts from.
    EXPECT_EQ(at(17)->find_system_holder(23), at(17));

    ps_->systems[1].integrity = 40;
    EXPECT_EQ(at(3)->main_system_integrity(), 40);
    EXPECT_EQ(at(2)->main_system_integrity(), 100);  // no main system
    at(3)->detach_system(&ps_->systems[1]);
    // Three cases must be kept apart: the integrity of a fitted system, 100 where no main system
    // belongs, and -1 where one belongs but is gone. The last one also bars entry.
    EXPECT_EQ(at(3)->main_system_integrity(), -1);
    EXPECT_EQ(ps_->systems[1].compartment_id, -1);
    MEDIC_CLASS medic;
    medic.recruit(57);
    EXPECT_FALSE(medic.can_use(at(3)));  // nobody enters where the main system is missing
    EXPECT_TRUE(medic.can_use(at(2)));
}

TEST_F(Compartments, StatusBitsFromGateAndOccupants) {
    LOCATION* ops = at(6);
    ps_->systems[5].integrity = 100;
    EXPECT_EQ(ops->status_flags(), kLocSupply | kLocLivable);
    // Living conditions here depend on system 5, which is in another compartment. Dropping it from
    // 100 to 10 is enough to lose the livable bit.
    ps_->systems[5].integrity = 10;  // AUX. LIFE SUPPORT down
    EXPECT_EQ(ops->status_flags() & kLocLivable, 0);
    ps_->systems[5].integrity = 100;

    MEDIC_CLASS hurt, well;
    hurt.recruit(57);
    well.recruit(58);
    hurt.set_health(80);
    PRISONER_CLASS escaped;
    escaped.setup(160, false);
    escaped.assign_duty(kDutyEscaped);
    INTRUDER_CLASS detained;
    detained.setup(200, false);
    detained.assign_duty(kDutyDetention);
    detained.set_health(10);

    well.enter(ops);
    detained.enter(ops);
    EXPECT_EQ(ops->status_flags(), kLocSupply | kLocLivable | kLocOccupied);  // a detained hostile is not hurt crew
    escaped.enter(ops);
    hurt.enter(ops);  // listed after the free hostile: never looked at
    EXPECT_EQ(ops->status_flags(), kLocSupply | kLocLivable | kLocOccupied | kLocHostile);
    // The scan of occupants ends at the first free hostile. With it gone, the scan gets as far as
    // the medic at 80 health, and the hurt bit appears in place of the hostile one.
    ops->remove_occupant(&escaped);
    EXPECT_EQ(ops->status_flags(), kLocSupply | kLocLivable | kLocOccupied | kLocHurt);
}

TEST_F(Compartments, FindByStatusPrefersALinkAndFallsBackToTheStart) {
    // Quarters 9 matches 0x8 and is linked to corridor 7; 10, 11 and 12 too.
    EXPECT_EQ(at(7)->find_by_status(kLocQuarters), at(9));
    // From quarters 9 its only link (7) does not match; 7's links do, 9 first.
    EXPECT_EQ(at(9)->find_by_status(kLocQuarters), at(9));
    // Across the turbo shaft from deck 1: medibay 17 is the only sick bay.
    EXPECT_EQ(at(3)->find_by_status(kLocSickBay), at(17));
    // Both bits are asked for at once and must be met by one compartment. 54 has the first and 17
    // has the second, so neither will do.
    EXPECT_EQ(at(54)->find_by_status(kLocTroopBay | kLocSickBay), nullptr);
}

TEST_F(Compartments, PathsAcrossTheTree) {
    // The answer is the next neighbour on the way, not the whole path, so a walker asks again from
    // each compartment it reaches. Here the way leads through 2 and 4, later from 7 to the turbo
    // shaft 1, then 16 and 17.
    EXPECT_EQ(at(3)->next_hop(17), at(2));
    EXPECT_EQ(at(2)->next_hop(17), at(4));
    EXPECT_EQ(at(7)->next_hop(17), at(1));
    EXPECT_EQ(at(1)->next_hop(17), at(16));
    EXPECT_EQ(at(16)->next_hop(17), at(17));
    EXPECT_EQ(at(3)->next_hop(35), nullptr);  // a fighter bay the class does not have
    EXPECT_EQ(at(3)->find_by_id(59), at(59));
    EXPECT_EQ(at(3)->find_by_id(3), at(3));

    MEDIC_CLASS medic;
    medic.recruit(66);
    medic.enter(at(29));
    EXPECT_EQ(at(3)->find_person_holder(66), at(29));
    EXPECT_EQ(at(3)->find_person_holder(67), nullptr);
}

TEST_F(Compartments, BestAndRandomLinks) {
    for (::system_record& s : ps_->systems) s.integrity = 100;
    ps_->systems[17].integrity = 50;  // MEDIBAY
    // 16 is chosen because it rates above the 50 of the compartment asked. A neighbour has to be
    // strictly better, so where everything stands at 100 the answer is null.
    EXPECT_EQ(at(17)->best_link(), at(16));
    EXPECT_EQ(at(16)->best_link(), nullptr);  // no neighbour beats 100
    // Compartment 0 has no links, so there is nothing to draw from. Compartment 3 has just one,
    // which makes its random answer certain.
    EXPECT_EQ(at(0)->random_link(), nullptr);
    EXPECT_EQ(at(3)->random_link(), at(2));
}

TEST_F(Compartments, KillingOccupantsOfOneOrTheWholeTree) {
    MEDIC_CLASS a, b, c;
    a.recruit(57);
    b.recruit(58);
    c.recruit(59);
    a.enter(at(3));
    b.enter(at(3));
    c.enter(at(30));
    // With -1 the deaths stay in this compartment. The later call with 3 spreads through the links
    // and reaches the medic in 30.
    at(3)->kill_occupants(-1);
    EXPECT_EQ(a.flags(), kPersonDead);
    EXPECT_EQ(b.flags(), kPersonDead);
    // The dead are also taken off the occupant list, so the list shrinks while it is being worked
    // through.
    EXPECT_EQ(at(3)->occupant_count(), 0);
    EXPECT_EQ(c.flags(), kPersonActive);
    at(3)->kill_occupants(3);
    EXPECT_EQ(c.flags(), kPersonDead);
}

TEST_F(Compartments, InjuriesHitOneOccupantInThree) {
    MEDIC_CLASS medics[12];
    for (int i = 0; i < 12; ++i) {
        medics[i].recruit(static_cast<int16_t>(57 + i));
        medics[i].enter(at(14));
    }
    game::srand(5);
    bool hit[12];
    // Replays the draws that the injuries will make. A draw from 0 up to 3 is cut to a whole
    // number and 0 means a hit, so 0.9 hits and 1.4 spares.
    for (bool& h : hit) h = static_cast<int>(rand_float(3)) == 0;
    // The same seed again, so the real call sees the same numbers. The match holds only while the
    // call makes one draw for each occupant, in the order they entered, and no other draws between
    // them.
    game::srand(5);
    at(14)->injure_occupants(255);  // a hit kills
    int dead = 0;
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ((medics[i].flags() & kPersonDead) != 0, hit[i]) << i;
        dead += hit[i];
    }
    EXPECT_EQ(at(14)->occupant_count(), 12 - dead);
    // These two bounds guard the seed. If it hit nobody or everybody, the comparison above would
    // prove little.
    EXPECT_GT(dead, 0);
    EXPECT_LT(dead, 12);
}

TEST_F(Compartments, RepairTicksReachOnlyInstalledSystems) {
    ps_->systems[31].integrity = 50;
    ps_->systems[31].add_repair_time(2);
    ps_->systems[31].repair_target = 100;
    // False is returned here with repair time still left, and below for a system that is not in
    // this compartment, so the result alone does not tell the two apart. Of the 2 ticks added,
    // only this call uses one.
    EXPECT_FALSE(at(30)->repair_tick(31));
    EXPECT_FALSE(at(30)->repair_tick(30));  // not installed here
    EXPECT_EQ(ps_->systems[31].repair_ticks(), 1);
}

TEST_F(Compartments, GalleysAndTheTroopBayUseTheStores) {
    ps_->inventory[26] = 1;
    ps_->inventory[6] = 0;
    LOCATION* galley = at(8);
    LOCATION* troop_bay = at(54);
    // One meal is the reserve that keeps the meals bit set, so a galley must leave the stock at 1
    // and not at 0.
    galley->use(1);  // a last meal is never served
    EXPECT_EQ(ps_->inventory[26], 1);
    EXPECT_NE(galley->status_flags() & kLocMeals, 0);
    EXPECT_EQ(troop_bay->status_flags() & kLocTroopBay, kLocTroopBay);  // always a troop bay
    // The meals bit is worked out from the stock when the status is asked for. It is not stored
    // among the compartment's own bits.
    EXPECT_EQ(at(8)->kind_bits(), 0);
}

TEST_F(Compartments, ContaminationMarkClearsTheOccupantsRadiation) {
    MEDIC_CLASS medic;
    medic.recruit(57);
    medic.enter(at(20));
    medic.set_flags(kPersonRadiated);
    at(20)->set_flags(kLocContaminated);
    EXPECT_TRUE(at(20)->is_contaminated());
    // Clearing this mark reaches beyond the compartment: everyone in it loses the radiated flag as
    // well.
    at(20)->clear_flags(kLocContaminated);
    EXPECT_FALSE(at(20)->is_contaminated());
    EXPECT_EQ(medic.flags() & kPersonRadiated, 0);
}

TEST_F(Compartments, SaveRecordsOfACompartmentAndItsLinks) {
    at(20)->set_flags(kLocContaminated);
    ByteWriter out;
    compartment_record_write(*at(20), out);
    compartment_links_write(*at(20), out);
    // The name takes 12 bytes, 11 letters and the terminator. Then come four 16-bit values, 8
    // bytes, and the links record of three more, 6 bytes. Changing any field shifts everything
    // after it.
    EXPECT_EQ(out.size(), 12u + 8u + 6u);
    ByteReader in(out.data().data(), out.size());
    compartment_record r;
    ASSERT_TRUE(compartment_record_read(in, r));
    EXPECT_EQ(r.name, "CARGO BAY 1");
    EXPECT_EQ(r.id, 20);
    EXPECT_EQ(r.capacity, 200);
    EXPECT_EQ(r.kind, kLocContaminated);
    EXPECT_EQ(r.main_system, 21);
    // The links record holds 9998, then the compartment's own id 20, then its single link, 16.
    EXPECT_EQ(in.i16(), 9998);
    EXPECT_EQ(in.i16(), 20);
    EXPECT_EQ(in.i16(), 16);

    // 14 bytes cover the name and just one of the four numbers, so the reader has to report
    // failure instead of handing back a half-filled record.
    ByteReader cut(out.data().data(), 14);
    EXPECT_FALSE(compartment_record_read(cut, r));
}

TEST(CompartmentStores, GalleyAndTroopBayArithmetic) {
    int16_t stock = 2, space = 0;
    GALLEY_CLASS galley(8, 100, 0, "GALLEY", -1, nullptr, nullptr);
    galley.set_stores(&stock, &space);
    // Serving moves one unit from the stock to the free space: 2 and 0 become 1 and 1. The next
    // call finds a single meal left and changes nothing.
    galley.use(1);
    EXPECT_EQ(stock, 1);
    EXPECT_EQ(space, 1);
    galley.use(1);
    EXPECT_EQ(stock, 1);

    int16_t kits = 1, bay = 2;
    TROOP_DEPLOYMENT_BAY_CLASS troop_bay(54, 200, 0x40, "TROOP DEPLOYMENT BAY", 60, nullptr, nullptr);
    troop_bay.set_stores(&kits, &bay);
    troop_bay.use(2);  // no room to take one back with 2 free
    EXPECT_EQ(kits, 1);
    // Deploying a kit frees 2 units of bay space, so 2 becomes 4. Unlike the galley, the troop bay
    // may give out its last one.
    troop_bay.use(1);
    EXPECT_EQ(kits, 0);
    EXPECT_EQ(bay, 4);
    EXPECT_EQ(troop_bay.status_flags() & kLocTroopBay, kLocTroopBay);
    // Taking the kit back needs more than 2 units free. It was refused at 2 and now goes through
    // at 4, which leaves 2.
    troop_bay.use(2);
    EXPECT_EQ(kits, 1);
    EXPECT_EQ(bay, 2);
}
