// The weapon selection of the display on the player record's loadouts, as
// the programs install it: a fighter's cycle key steps through the types of
// its bay record's slots, and a ground vehicle with every pod fired loads
// pods from its own hold.
#include <optional>

#include "display/targeting/weapon_selection.h"
#include "player/bay_records.h"
#include "player/craft_ops/craft_checks.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

class WeaponSelectionWiring : public CraftFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        CraftFixture::SetUp();
    }
    void TearDown() override {
        player_craft = nullptr;
        CraftFixture::TearDown();
        wiring_.reset();
    }
    int selected() const { return launch_record_mount(player_craft->launch_records); }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(WeaponSelectionWiring, AFightersCycleRunsFromNoneThroughItsThreeTypesBackToNone) {
    fighter(0).flight_state = 1;
    player_craft = &fighter(0);
    const int16_t loadout[10] = {300, 300, 301, 302, 301, kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot};
    std::copy(std::begin(loadout), std::end(loadout), ps->fc[0].loadout);
    const int steps[] = {0, 2, 3, -1};
    for (int slot : steps) {
        EXPECT_EQ(weapon_select_cycle(false), 1);
        EXPECT_EQ(selected(), slot);
    }
    exclude(craft_classes_[0], {kFcWeapons});
    EXPECT_EQ(weapon_select_cycle(false), 0) << "a fighter without its weapons system cycles nothing";
}

TEST_F(WeaponSelectionWiring, AGroundVehicleWithEveryPodFiredLoadsFourFromItsHold) {
    vehicle(0).flight_state = 1;
    player_craft = &vehicle(0);
    oc_record& record = ps->oc[0];
    std::fill(std::begin(record.loadout), std::end(record.loadout), int16_t(kEmptySlot));
    record.cargo[kWeaponPodItem] = 4;
    weapon_select_cycle(false);
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(record.loadout[slot], slot < 4 ? kWeaponPodItem : kEmptySlot) << slot;
    EXPECT_EQ(record.cargo[kWeaponPodItem], 0);
    EXPECT_EQ(selected(), 0) << "and the pods are selected";
}

}  // namespace
