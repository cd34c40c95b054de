// A person's gear as it comes into being: a peer's gear mask, the class's
// lists with one weapon set drawn, the armour rating, the best weapon and
// the player stepping out of a craft.
#include <string>

#include "tests/ai/on_foot/gear_fixture.h"
#include "tests/ai/on_foot/person_classes.h"

#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/on_foot_seams.h"
#include "shell/seams.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

std::string g_message;

// Holds a person on a surface region, with the body model borrowed from the base fixture. Gear
// made by fp_attach_gear belongs to the person, not to gear_, so each test's gear is freed through
// drop_gear.
class GearSetup : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        cls_.category = 5;
        surface_.surface = 1;
        person_.class_record = &cls_;
        person_.flags = kDynFull;
        person_.status = kStatusActive;
        person_.region = &surface_;
        person_.landed = 1;
        person_.model = body_.get();
        g_message.clear();
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { g_message = text; };
    }
    // The gear goes first because it refers to the body as its animation controller, and the base
    // class destroys the body.
    void TearDown() override {
        drop_gear(person_);
        on_foot_seams_reset();
        seams_reset();
        shell_seams.player_situation = nullptr;
        player_craft = nullptr;
        GearTest::TearDown();
    }
    // Clearing both pointers lets a test drop the gear inside a loop and TearDown drop it again,
    // as deleting null does nothing.
    static void drop_gear(dynamic& d) {
        delete d.item_mgr;
        d.item_mgr = nullptr;
        delete[] d.cargo_table;
        d.cargo_table = nullptr;
    }
    // A person without a cargo table counts as carrying none of any item.
    int count(int item) const { return person_.cargo_table ? person_.cargo_table[item] : 0; }
    // Gear rows standing for items: slot -> item, every slot loaded without ammunition.
    void rows(std::initializer_list<std::pair<int, int>> slots) {
        for (auto [slot, item] : slots) gear_row(slot, item);
    }

    person_classes classes_;
    region surface_{};
    region space_{};
    dynamic_class cls_{};
    dynamic person_;
};

// The trooper lists the weapons of sets 6 and 7 (321 and 322 with 311 and 302).
TEST_F(GearSetup, APeersMaskGivesItsItemsByBit) {
    // The two words form one 64-bit mask in which bit n stands for item 290 + n. Low bit 12 is
    // 302, low bit 31 is 321, and high bit 0 is bit 32, item 322. A weapon's bit gives one piece,
    // an ammunition bit gives 99.
    const struct {
        uint32_t low, high;
        int item, expected;
    } cases[] = {
        {0, 0, 322, 0},
        {0, 1u << 0, 322, 1},
        {1u << 31, 0, 321, 1},
        {1u << 12, 0, 302, 99},
        {1u << 21, 0, 311, 99},
    };
    for (const auto& c : cases) {
        person_.class_node = classes_.person({{321, 1}, {322, 1}});
        person_.fp_attach_gear(true, c.low, c.high);
        EXPECT_EQ(count(c.item), c.expected) << c.low << " " << c.high;
        ASSERT_NE(person_.item_mgr, nullptr);
        // Without this the next pass would find gear already present, and a second attach only
        // refreshes it.
        drop_gear(person_);
    }
}

TEST_F(GearSetup, APeersMaskIsCutToWhatTheClassMayCarry) {
    person_.class_node = classes_.person({{322, 1}});
    // 291 armour, 305 ammunition of another set, 344 a weapon the class does not list.
    person_.fp_attach_gear(true, (1u << 1) | (1u << 15) | (1u << 12), 1u << 22 | 1u << 0);
    EXPECT_EQ(count(291), 0);
    EXPECT_EQ(count(305), 0);
    EXPECT_EQ(count(344), 0);
    EXPECT_EQ(count(322), 1);
    EXPECT_EQ(count(302), 99);
}

TEST_F(GearSetup, AnEmptyMaskGivesNothingToHold) {
    person_.class_node = classes_.person({{322, 1}});
    // Slot 7 is tied to the weapon the class lists, so a wrongly granted 322 could be selected and
    // would show in the result.
    rows({{7, 322}});
    person_.fp_attach_gear(true, 0, 0);
    for (int item = 290; item <= 344; ++item) EXPECT_EQ(count(item), 0) << item;
    EXPECT_EQ(person_.select_best_weapon(), -1);
}

TEST_F(GearSetup, ATrooperKeepsOneWeaponSetWithSideArmAmmunitionAndGrenades) {
    // Three sets are listed, each a weapon with its ammunition: 324 with 306, 325 with 307, 326
    // with 308. The last three items belong to no drawn set and must always remain.
    const std::vector<std::pair<int, int>> items = {{324, 1}, {325, 1}, {326, 1}, {306, 4}, {307, 4},
                                                    {308, 4}, {317, 1}, {309, 3}, {335, 2}};
    int kept[3] = {};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // A fixed seed for each pass makes the drawn set repeatable from run to run.
        game::srand(seed);
        person_.class_node = classes_.person(items);
        person_.fp_attach_gear(false, 0, 0);
        int weapons = 0;
        for (int k = 0; k < 3; ++k) {
            const bool held = count(324 + k) == 1;
            weapons += held;
            kept[k] += held;
            EXPECT_EQ(count(306 + k), held ? 4 : 0);
        }
        EXPECT_EQ(weapons, 1);
        EXPECT_EQ(count(317), 1);
        EXPECT_EQ(count(309), 3);
        EXPECT_EQ(count(335), 2);
        drop_gear(person_);
    }
    // Over the 30 seeds every set must come up at least once, which a draw stuck on one set would
    // fail.
    for (int k = 0; k < 3; ++k) EXPECT_GT(kept[k], 0) << "set " << k << " never drawn";
}

TEST_F(GearSetup, TheClassListsCountOnceAndByPairs) {
    // The first list gives an item with its count, so 302 comes to 5. The second gives one piece
    // per mention, so naming 96 twice comes to 2.
    person_.class_node = classes_.person({{302, 5}, {290, 1}}, {96, 96});
    person_.fp_attach_gear(false, 0, 0);
    EXPECT_EQ(count(302), 5);
    EXPECT_EQ(count(96), 2);
}

// The best item decides, not the sum or the first listed: 290 with 291 rates 100, not 125. The
// hull is only ever lowered to the rating, so 90 stays 90 under a rating of 100 and falls to 75
// under 75.
TEST_F(GearSetup, ArmourRatesByTheBestItemAndCutsTheArmour) {
    const struct {
        std::vector<int> items;
        int rating;
    } cases[] = {{{290, 291}, 100}, {{292, 290}, 75}, {{293}, 50}, {{290}, 25}, {{}, 0}};
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> items;
        for (int i : c.items) items.push_back({i, 1});
        person_.class_node = classes_.person(items);
        person_.hull = 90;
        person_.fp_attach_gear(false, 0, 0);
        EXPECT_EQ(person_.fp_max_armor(), c.rating);
        EXPECT_EQ(person_.hull, std::min(90, c.rating));
        drop_gear(person_);
    }
}

TEST_F(GearSetup, ACrewMemberDrawsOnItsRecordsKit) {
    // The kit is static so that the lambda, which captures nothing, can name it and the pointer it
    // hands out stays valid after the call.
    static int16_t kit[kInventoryItems];
    kit[291] = 1;
    person_.crew_index = 3;
    seam_fp_crew = [](const dynamic*, fp_crew_view* out) {
        out->kit = kit;
        return true;
    };
    person_.hull = 100;
    person_.fp_attach_gear(false, 0, 0);
    // The crew record supplies the counts, so the person gets no cargo table of its own.
    EXPECT_EQ(person_.cargo_table, nullptr);
    EXPECT_EQ(person_.fp_max_armor(), 100);
    EXPECT_EQ(person_.item_mgr->GetAnimController(), body_.get());
    // A second call keeps the gear and only refreshes it.
    kvItemMgr* gear = person_.item_mgr;
    kit[291] = 0;
    kit[293] = 1;
    // The refresh reads the kit again: with 293 in place of 291 the rating falls from 100 to 50
    // and the hull is cut with it.
    person_.fp_attach_gear(false, 0, 0);
    EXPECT_EQ(person_.item_mgr, gear);
    EXPECT_EQ(person_.hull, 50);
}

TEST_F(GearSetup, TheBestWeaponFollowsTheOrderAndInSpaceOnlySlot23) {
    // The fixture ties slot s to item 300 + s, so these two items fill slots 5 and 1. Slot 5 comes
    // first in the order of choice.
    inventory_[305] = 1;
    inventory_[301] = 1;
    person_.item_mgr = &load();
    // Ownership passes to the person, whose gear drop_gear deletes. If gear_ kept it, the same
    // object would be deleted twice.
    gear_.release();
    person_.item_mgr->SetPosture(kPostureStand);
    EXPECT_EQ(person_.select_best_weapon(), -1);  // the draw takes its time
    // The choice shows in equipped_item at once, while the returned item in hand is still -1 until
    // the draw is over.
    EXPECT_EQ(person_.equipped_item, 5);
    person_.in_space = 1;
    person_.equipped_item = -1;
    EXPECT_EQ(person_.select_best_weapon(), -1);  // slot 23 empty: keeps what it holds
    EXPECT_EQ(person_.equipped_item, -1);
    inventory_[323] = 1;
    person_.select_best_weapon();
    EXPECT_EQ(person_.equipped_item, 23);
}

TEST_F(GearSetup, EquippingTheItemInHandChangesNothing) {
    inventory_[305] = 1;
    person_.item_mgr = &load();
    gear_.release();
    person_.item_mgr->SetPosture(kPostureStand);
    // The draw is run to its end first, because the rule under test concerns an item already in
    // the hand.
    person_.equip_item(5, 0);
    while (person_.item_mgr->GetItemInHand() != 5) person_.item_mgr->UpdateWeaponInHand(0.05f);
    person_.fp_walk(nullptr);
    const int gait = person_.item_mgr->GetGait();
    // Set by hand as a marker: equipping the item afresh would be expected to disturb it or the
    // walking gait.
    person_.weapon_attached = 1;
    EXPECT_EQ(person_.equip_item(5, 0), 5);
    EXPECT_EQ(person_.item_mgr->GetGait(), gait);
    EXPECT_EQ(person_.weapon_attached, 1);
}

class ExitCraft : public GearSetup {
protected:
    void SetUp() override {
        GearSetup::SetUp();
        craft_.craft_slot = 17;
        craft_.region = &surface_;
        player_craft = &craft_;
    }
    // The craft's gear is dropped here because the base TearDown frees only the gear of person_.
    void TearDown() override {
        drop_gear(craft_);
        GearSetup::TearDown();
    }
    player_ship craft_;
};

TEST_F(ExitCraft, ASuitedPersonAwayMayNotStepOntoAPlanet) {
    shell_seams.player_situation = [] { return 9; };
    // Allocated with new because the craft owns its gear and drop_gear deletes it.
    craft_.item_mgr = new kvItemMgr;
    craft_.item_mgr->LoadGear(inventory_, false, 2, &craft_);
    fp_exit_craft(&surface_, false);
    EXPECT_EQ(g_message, "SYS_CANNOT_EXIT_CRAFT");
    EXPECT_NE(craft_.item_mgr, nullptr);
}

TEST_F(ExitCraft, GearForTheOtherKindOfRegionIsDroppedBeforeLeaving) {
    shell_seams.player_situation = [] { return 3; };  // may not step out into space
    craft_.item_mgr = new kvItemMgr;
    craft_.item_mgr->LoadGear(inventory_, false, 0, &craft_);
    fp_exit_craft(&space_, false);
    // The gear is gone even though the exit itself does not go ahead, so the drop comes before the
    // check of the situation.
    EXPECT_EQ(craft_.item_mgr, nullptr);
    EXPECT_EQ(g_message, "");
}

TEST_F(ExitCraft, NothingHappensOnFoot) {
    // All else matches the refused exit onto a planet, so the missing message shows that the
    // on-foot check comes before the refusal.
    craft_.is_on_foot = 1;
    shell_seams.player_situation = [] { return 9; };
    craft_.item_mgr = new kvItemMgr;
    craft_.item_mgr->LoadGear(inventory_, false, 2, &craft_);
    fp_exit_craft(&surface_, false);
    EXPECT_EQ(g_message, "");
}

}  // namespace
