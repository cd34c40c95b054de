// A small world for the order tests: three regions (two space regions joined
// by a connection, a planet surface below the first), a class table in
// memory, two hostile sides, and the programs' own wiring installed;
// everything is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_seams.h"
#include "shell/seams.h"
#include "tests/support/writers/class_tables.h"
#include "tests/support/installed_wiring.h"
#include "world/alliance.h"
#include "behaviours/orders/orders_seams.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/regions/routes.h"
#include "world/seams.h"

namespace orders_test {

// Classes by index.
enum : int16_t { kNone, kFighter, kStation, kPerson, kMine, kCargo, kProbe, kFreighter, kMineCrab, kClassCount };
// Castes: the two sides are hostile to each other; kNeutral to nobody.
enum : uint8_t { kSideA = 1, kSideB = 2, kNeutral = 3 };
inline constexpr uint8_t kRace = 2;

class OrdersWorld : public ::testing::Test {
protected:
    void SetUp() override {
        wiring_.emplace();
        sin_table_init();
        player_ships_set_roles();
        std::memcpy(saved_castes_, caste_relation, sizeof caste_relation);
        std::memset(caste_relation, 0, sizeof caste_relation);
        caste_relation[kSideA][kSideB] = caste_relation[kSideB][kSideA] = 5;

        tables_.emplace(kClassCount);
        const int16_t categories[kClassCount] = {0, 22, 26, 5, 10, 4, 12, 19, 10};
        for (int i = 0; i < kClassCount; ++i) {
            tables_->cls(i).category = categories[i];
            tables_->cls(i).cruise_speed = 400;
        }
        tables_->cls(kFighter).flags = 0x20;  // moves under its own power
        // The two mines are found by their model files.
        tables_->name(kMine).model_file = const_cast<char*>("MINE_LEECH.3D");
        tables_->name(kMineCrab).model_file = const_cast<char*>("MINE_CRAB.3D");
        seam_group_find_or_load = [](const char*) -> object_group* { return nullptr; };

        saved_table_ = region_table;
        saved_region_count_ = region_count;
        saved_loaded_ = loaded_regions;
        for (int i = 0; i < 3; ++i) {
            regions_[i].index = static_cast<int16_t>(i);
            regions_[i].group = &group_;
        }
        regions_[0].name = "ALPHA";
        regions_[1].name = "BETA";
        regions_[2].name = "ALPHA_SURFACE";
        regions_[2].surface = 7;
        regions_[2].parent = &regions_[0];
        region_table = regions_;
        region_count = 3;
        regions_[0].next_loaded = &regions_[1];
        loaded_regions = &regions_[0];

        // ALPHA: a gate to BETA (kind 4), a beacon (kind 5), the planet (kind 1)
        // with its surface; BETA: the gate back.
        links_[0] = &regions_[1];
        links_[1] = &regions_[2];
        links_[2] = &regions_[0];
        alpha_entries_[0] = entry(4, &links_[0], gate_ab = fixed_object(0));
        alpha_entries_[1] = entry(5, &links_[0], beacon = fixed_object(0));
        alpha_entries_[2] = entry(1, &links_[1], planet = fixed_object(0));
        beta_entries_[0] = entry(4, &links_[2], gate_ba = fixed_object(1));
        regions_[0].entries = alpha_entries_;
        regions_[0].entry_count = 3;
        regions_[1].entries = beta_entries_;
        regions_[1].entry_count = 1;
        regions_[1].first_entry = 3;
        regions_[2].link_entry = &alpha_entries_[2];
        for (int i = 0; i < 3; ++i) alpha_entries_[i].number = static_cast<int16_t>(i);
        beta_entries_[0].number = 3;
    }

    void TearDown() override {
        for (region& r : regions_) region_free_objects(&r);
        route_cache_clear();
        region_table = saved_table_;
        region_count = saved_region_count_;
        loaded_regions = saved_loaded_;
        tables_.reset();
        std::memcpy(caste_relation, saved_castes_, sizeof caste_relation);
        wiring_.reset();
        player_craft = nullptr;
        viewed_region = nullptr;
    }

    dynamic_class& cls(int i) { return tables_->cls(i); }

    // A full, active object of class i and caste side at the end of region
    // r's list; the region owns it.
    dynamic* object(int i, uint8_t side, const vec3d& at = {}, int r = 0) {
        dynamic* d = new dynamic;
        d->flags = kDynHeadSet | kDynFull;
        d->class_index = static_cast<int16_t>(i);
        d->class_record = d->class_record_full = &tables_->cls(i);
        d->status = kStatusActive;
        d->race = kRace;
        d->caste = side;
        d->destination_region = -1;
        d->radius = 10.0f;
        d->integrity = d->integrity_max = 100;
        d->position = d->placement.origin = d->new_position = d->old_position = at;
        region_add_dynamic(&regions_[r], d, regions_[r].objects_tail);
        return d;
    }

    region& alpha() { return regions_[0]; }
    region& beta() { return regions_[1]; }
    region& surface() { return regions_[2]; }

    dynamic* gate_ab = nullptr;
    dynamic* gate_ba = nullptr;
    dynamic* beacon = nullptr;
    dynamic* planet = nullptr;

private:
    // An object of the region's group that an entry stands for (never in an object list).
    dynamic* fixed_object(int r) {
        fixed_.push_back(std::make_unique<dynamic>());
        dynamic* d = fixed_.back().get();
        d->region = &regions_[r];
        d->flags = kDynHeadSet | kDynFull;
        d->class_record = d->class_record_full = &tables_->cls(kStation);
        d->status = kStatusActive;
        d->radius = 100.0f;
        return d;
    }
    static region_entry entry(int16_t kind, region** links, dynamic* object) {
        region_entry e;
        e.kind = kind;
        e.links = links;
        e.link_count = 1;
        e.static_object = object;
        return e;
    }

    std::optional<test_support::installed_wiring> wiring_;
    uint8_t saved_castes_[kCasteCount][kCasteCount];
    std::optional<test_support::scoped_class_tables> tables_;
    object_group group_;
    region regions_[3];
    region* links_[3] = {};
    region_entry alpha_entries_[3];
    region_entry beta_entries_[1];
    std::vector<std::unique_ptr<dynamic>> fixed_;
    region* saved_table_ = nullptr;
    int16_t saved_region_count_ = 0;
    region* saved_loaded_ = nullptr;
};

}  // namespace orders_test
