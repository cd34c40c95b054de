// A player object with its crew, intact systems and compartments (the
// systems fixture), a carrier class with one fighter, shuttle and ground
// vehicle class each, and the player's carrier flying with a gun, turrets
// and pods. Every player ship touched here is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include "tests/player/systems/systems_fixture.h"
#include "world/class_db.h"
#include "world/player_ship.h"

class CraftFixture : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        player_ships_start_up();
        carrier_->power = {{"weapon systems", 0, 30},
                           {"primary turret array", 0, 10},
                           {"secondary turret array", 0, 10},
                           {"auxiliary turret array", 0, 10}};
        for (AssetClass*& c : craft_classes_) {
            c = new AssetClass;
            asset_manager.classes.push_back(c);
        }
        std::snprintf(craft_classes_[0]->text3, sizeof craft_classes_[0]->text3, "ZIDOZEDUR");
        carrier_->fighter_classes = {craft_classes_[0]};
        carrier_->shuttle_classes = {craft_classes_[1]};
        carrier_->vehicle_classes = {craft_classes_[2]};
        armed_.gun_count = armed_.turret_count = armed_.pod_count = 1;
        armed_.category = 24;
        for (player_ship* s : touched()) {
            s->class_record = &armed_;
            s->flight_state = 0;
        }
        carrier().flight_state = 1;
        carrier().power_distribution = 1;
        carrier().gun_rating = 5;
        carrier().gun_charge = 0;
    }
    void TearDown() override {
        for (player_ship* s : touched()) {
            s->class_record = nullptr;
            s->flight_state = 0;
            s->own_asset_class = nullptr;
            s->gun_rating = 5;
            s->power_distribution = 1;
            s->gun_charge = 0;
            s->reactor_on = 0;
            s->weapon_view.reset();
            s->weapon_view_count = 0;
        }
        player_ships_free_launch_records();
        SystemsFixture::TearDown();  // frees the classes with the asset manager
    }
    static player_ship& carrier() { return player_ships[kSlotCarrier]; }
    static player_ship& fighter(int bay) { return player_ships[1 + bay]; }
    static player_ship& shuttle(int bay) { return player_ships[17 + bay]; }
    static player_ship& vehicle(int bay) { return player_ships[33 + bay]; }
    static std::vector<player_ship*> touched() {
        std::vector<player_ship*> ships;
        for (int slot = 0; slot <= 48; ++slot) ships.push_back(&player_ships[slot]);
        ships.push_back(&player_ships[kSlotOnFoot]);
        return ships;
    }
    static void exclude(AssetClass* c, std::vector<int32_t> systems) { c->excluded_systems = std::move(systems); }

    AssetClass* craft_classes_[3] = {};  // fighter, shuttle, ground vehicle
    dynamic_class armed_;
};
