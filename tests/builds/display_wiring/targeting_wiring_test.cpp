// The radar contacts and target picks as the programs wire them: a windowed
// local game on the demo tree restarts into flight in Earth's region, and
// the session loop's frames build the contact table from the region's
// objects, which the target keys then step through. The key commands are
// not built yet: a stand-in counts the frames and presses the target key.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_selection.h"
#include "shell/run_mode.h"
#include "world/seams.h"
#include "motion/collision.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"

namespace {

struct Seen {
    region* region_shown = nullptr;
    std::vector<std::string> contacts;      // display names, in table order
    std::set<std::string> region_objects;   // the region's listed objects of a known class
    std::vector<const object_head*> table;
    std::vector<dynamic*> picks;
    uint16_t raider_colour = 0;
};
Seen* seen = nullptr;

const char* name_of(const object_head* o) {
    if (o->class_index < 0 || o->class_index >= objdefs_count) return "";
    return objdef_names[o->class_index].display_name;
}

// The frame the test looks at: the table as the frames left it, then the
// target key pressed twice, as its key command will.
void look_and_cycle() {
    seen->region_shown = radar_region;
    for (int i = 0; i < radar_contact_count; ++i) {
        seen->table.push_back(radar_contacts[i].object);
        seen->contacts.push_back(name_of(radar_contacts[i].object));
        if (std::strcmp(name_of(radar_contacts[i].object), "Raider") == 0) seen->raider_colour = radar_contacts[i].colour;
    }
    if (player_craft && player_craft->region)
        for (dynamic* d = player_craft->region->objects; d; d = d->next_dynamic())
            if (d->status == kStatusActive && d->class_index > 0) seen->region_objects.insert(name_of(d));
    for (int press = 0; press < 2; ++press) {
        radar_cycle_target(kCycleNext);
        seen->picks.push_back(player_craft ? player_craft->target : nullptr);
    }
}

TEST(TargetingWiring, InTheDemoSessionTheRadarHoldsTheRegionsObjectsAndTheTargetKeyStepsThroughThem) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open("targeting", 800, 600));
    Seen s;
    seen = &s;
    const int result = session.fly([](int call) {
        if (call < 20) return true;
        look_and_cycle();
        return false;
    });
    EXPECT_EQ(result, 1);
    ASSERT_NE(player_craft, nullptr) << "the restart put the player's carrier into flight";

    ASSERT_EQ(s.region_shown, player_craft->region);
    EXPECT_GT(s.contacts.size(), 1u);
    std::set<std::string> shown(s.contacts.begin(), s.contacts.end());
    for (const std::string& name : s.region_objects) EXPECT_TRUE(shown.count(name)) << name << " is not on the radar";
    EXPECT_TRUE(shown.count("Station")) << "Red's base beside Earth's gate";
    EXPECT_TRUE(shown.count("Raider")) << "Blue's wing";
    EXPECT_EQ(s.raider_colour, kColourUnknown) << "the raiders have not been scanned";

    // The target key steps through the contacts in table order; the
    // centre display's focus leaves the navigation objects (the gate) out.
    std::vector<const object_head*> offered;
    std::string listed;
    for (size_t i = 0; i < s.table.size(); ++i) {
        const bool navigation = dyn_type_code(static_cast<const dynamic*>(s.table[i])) & kCodeNavigation;
        if (!navigation) offered.push_back(s.table[i]);
        listed += " " + s.contacts[i] + (navigation ? "(navigation)" : "");
    }
    ASSERT_GE(offered.size(), 2u) << listed;
    ASSERT_EQ(s.picks.size(), 2u);
    EXPECT_EQ(s.picks[0], offered[0]) << listed;
    EXPECT_EQ(s.picks[1], offered[1]) << listed;
    EXPECT_EQ(std::string(name_of(s.picks[0])), "Station") << listed;
    seen = nullptr;
}

// The world's hooks reach the table: a region change marks it stale, a
// move marks an entry, a hit recolours it; and a refused object is
// reported as refused.
TEST(TargetingWiring, TheWorldsHooksKeepTheTableAndARefusedContactIsReportedAsRefused) {
    test_support::installed_wiring wiring;
    object_def_name defs[3];
    defs[1].type_code = 0x1000 | 0x20;  // a craft in space
    defs[2].type_code = 0;              // nothing the radar knows
    objdef_names = defs;
    objdefs_count = 3;
    player_ships_start_up();
    region space;
    player_ship& carrier = player_ships[kSlotCarrier];
    carrier.region = &space;
    carrier.view_mode_bits = 0x63fd | 0x1000;
    player_craft = &carrier;
    local_player = true;
    dynamic craft, unknown;
    for (dynamic* d : std::initializer_list<dynamic*>{&craft, &unknown}) {
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->scan_progress = kScanFullyKnown;
    }
    craft.class_index = 1;
    unknown.class_index = 2;
    space.objects = &craft;
    craft.next = &unknown;
    loaded_regions = &space;

    EXPECT_TRUE(radar_build_contacts(&space));
    ASSERT_EQ(radar_contact_count, 1);
    EXPECT_EQ(unknown.radar_contact, -1);
    EXPECT_FALSE(radar_add_contact_checked(&unknown, false)) << "the filters refused it";
    EXPECT_EQ(unknown.radar_contact, -1);
    EXPECT_EQ(radar_contact_count, 1);

    craft.move_to(vec3d(5000, 0, 0));
    EXPECT_EQ(view_anchor_position(craft.radar_contact).x, 5000.0) << "the move marked the entry";
    seam_radar_mark_rebuild();
    EXPECT_EQ(radar_contact_count, -1);

    player_craft = nullptr;
    player_ship_reset(&carrier);
    player_ships_free_launch_records();
    loaded_regions = nullptr;
    objdef_names = nullptr;
    objdefs_count = 0;
    radar_region = nullptr;
    local_player = false;
}

}  // namespace
