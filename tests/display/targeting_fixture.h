// A small region for the radar and target tests: the player's carrier at the
// origin facing +x, and objects made on demand with a class of the small
// object definition table below. Fakes stand in for the player record's
// scan and loadout services.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "motion/transit/transit_view.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace targeting_test {

// Object definitions: 1 a space craft, 2 a missile, 3 a navigation object,
// 4 a ground craft, 5 a weapon reaching space, 6 a weapon reaching ground and air.
enum : int16_t { kCraft = 1, kMissile = 2, kNavigation = 3, kGroundCraft = 4, kSpaceWeapon = 5, kSurfaceWeapon = 6 };
inline constexpr uint32_t kSpace = 0x1000;

// Races and castes as the alliance tables have them: the player (1, 0) is
// hostile to (1, 6) and friendly to its own.
inline constexpr uint8_t kHostileCaste = 6;

struct Fakes {
    std::map<int, int> loadout;  // slot -> item of the player's craft
    std::map<int, int> cargo;    // item -> count
    bool pods = true;
};
inline Fakes* fakes = nullptr;

class TargetingFixture : public testing::Test {
protected:
    void SetUp() override {
        game::srand(0);
        alliance_init();
        defs_[kCraft].type_code = kSpace | 0x20;
        defs_[kMissile].type_code = kSpace | 0x200 | 0x100;
        defs_[kNavigation].type_code = 0x2 | 0x80;  // a navigation aid, as region content entries are
        defs_[kGroundCraft].type_code = 0x400 | 0x20;
        defs_[kSpaceWeapon].type_code = kSpace;
        defs_[kSurfaceWeapon].type_code = 0x400 | 0x800;
        objdef_names = defs_;
        objdefs_count = 7;
        player_ships_start_up();
        carrier().region = &region_;
        carrier().flags = kDynHeadSet | kDynFull;
        carrier().status = kStatusActive;
        carrier().race = 1;
        carrier().flight_state = 1;
        carrier().view_mode_bits = 0x63fd | kSpace;
        player_craft = &carrier();
        local_player = true;
        view().view_slot = 0;
        radar_contact_count = -1;
        radar_region = nullptr;
        loaded_regions = &region_;
        seam_radar_anchor = radar_anchor;
        fakes = &fakes_;
        DisplaySeams& s = display_seams();
        s.scan_percent = [](dynamic* d) { return d->scan_progress; };
        s.loadout_item = [](const player_ship*, int slot) {
            auto it = fakes->loadout.find(slot);
            return it == fakes->loadout.end() ? 9999 : it->second;
        };
        s.loadout_set = [](player_ship*, int slot, int item) { fakes->loadout[slot] = item; };
        s.cargo_count = [](const player_ship*, int item) { return fakes->cargo[item]; };
        s.cargo_add = [](player_ship*, int item, int delta) { fakes->cargo[item] += delta; };
        s.has_weapon_pods = [](const player_ship*) { return fakes->pods; };
    }
    void TearDown() override {
        display_seams() = DisplaySeams{};
        seams_reset();
        player_craft = nullptr;
        player_ship_reset(&carrier());
        carrier().region = nullptr;
        player_ships_free_launch_records();
        loaded_regions = nullptr;
        objdef_names = nullptr;
        objdefs_count = 0;
        radar_contact_count = -1;
        radar_region = nullptr;
        view() = view_globals{};
        local_player = false;
        fakes = nullptr;
    }

    static player_ship& carrier() { return player_ships[kSlotCarrier]; }

    // A scanned, active object at the position, appended to the region's list.
    dynamic& add(int16_t cls, vec3d at, uint8_t caste = 0) {
        objects_.push_back(std::make_unique<dynamic>());
        dynamic& d = *objects_.back();
        d.flags = kDynHeadSet | kDynFull;
        d.class_index = cls;
        d.status = kStatusActive;
        d.region = &region_;
        d.race = 1;
        d.caste = caste;
        d.scan_progress = 100;
        d.position = at;
        d.placement.origin = at;
        if (objects_.size() == 1)
            region_.objects = &d;
        else
            objects_[objects_.size() - 2]->next = &d;
        return d;
    }

    object_def_name defs_[7];
    region region_;
    std::vector<std::unique_ptr<dynamic>> objects_;
    Fakes fakes_;
};

}  // namespace targeting_test
