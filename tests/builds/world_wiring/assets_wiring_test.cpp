// "assets.ini" read through the programs' wiring: a class's exclusion lists
// name compartments and systems, and the ship of that class lacks them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "player/compartments.h"
#include "player/craft_ops/craft_checks.h"
#include "player/location.h"
#include "player/player_state.h"
#include "shell/files/vfs.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"

namespace {

TEST(AssetsWiring, AClasssExclusionListsTakeCompartmentsAndSystemsOffItsShip) {
    test_support::ScratchDir dir;
    test_support::write_table_set(dir.path());  // the player object's tables
    test_support::write_table(dir.path(), "assets.ini",
                              test_support::assets_class_block(
                                  "carrier", "t", "C", "Carrier",
                                  {"LEXCLUDE {LOC_BRIDGE, medibay, NOWHERE}", "SEXCLUDE {CLOAKING SYSTEM, GUN}"}));
    fs_init();
    test_support::installed_wiring wiring;
    ASSERT_EQ(assets_ini_load("assets.ini"), 0);
    const AssetClass* c = asset_manager.GetClass(0);
    ASSERT_NE(c, nullptr);
    // The listed ones come first; the bays the class lacks follow them.
    using list = std::vector<int32_t>;
    ASSERT_GE(c->excluded_locations.size(), 2u);
    EXPECT_EQ(list(c->excluded_locations.begin(), c->excluded_locations.begin() + 2), (list{3, 17}))
        << "the bridge and the medibay";
    // A system is named within the first list that has it: the gun of a ground vehicle.
    ASSERT_GE(c->excluded_systems.size(), 2u);
    EXPECT_EQ(list(c->excluded_systems.begin(), c->excluded_systems.begin() + 2), (list{kSysCloak, 8}));
    EXPECT_FALSE(class_has_system(c, kSysCloak));
    EXPECT_TRUE(class_has_system(c, kSysNavitron));

    shell_seams.player_state_reset();
    std::strcpy(g_player_state->AssetModel, "Carrier");
    compartments_build(*g_player_state);
    EXPECT_EQ(ptr_list_count(compartment_by_id(*g_player_state, 3)->links), 0) << "the bridge cannot be reached";
    EXPECT_GT(ptr_list_count(compartment_by_id(*g_player_state, 4)->links), 0);

    shell_seams.player_object_delete();
    asset_manager.Clear();
    fs_shutdown();
}

}  // namespace
