// A player object with a crew and the carrier's compartments, every system
// intact, and an asset class of four power consumers:
//   channel 0 main life support (10-40), 1 weapon systems (kind 7, 10-30),
//   2 launch control (kind 14, 20-20), 3 shield control (kind 8, 5-50).
// The 30 system engineers are present and on station (20-29 off duty).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "player/compartments.h"
#include "player/comms_records.h"
#include "player/crew_hands.h"
#include "player/location.h"
#include "player/texts/announcements.h"
#include "tests/player/texts/crew_fixture.h"
#include "world/tables/asset_classes.h"
#include "world/tables/tables_seams.h"

class SystemsFixture : public CrewFixture {
protected:
    void SetUp() override {
        CrewFixture::SetUp();
        soundfx_rows();
        saved_location_id_ = tables_seams::location_id;
        tables_seams::location_id = location_id_of;
        for (int c = 0; c < kComponentCount; ++c) ps->system_record(c)->init(static_cast<int16_t>(c), 0);
        for (int n = 0; n < kBayCraft; ++n) {
            fc_record_init(ps->fc[n], static_cast<int16_t>(n));
            sc_record_init(ps->sc[n], static_cast<int16_t>(n));
            oc_record_init(ps->oc[n], static_cast<int16_t>(n));
            ps->fc_bay_craft[n] = static_cast<uint8_t>(n);
        }
        for (int16_t& s : ps->weapon_slots) s = 100;
        for (int16_t& s : ps->mine_slots) s = 101;
        for (int16_t& s : ps->probe_slots) s = 102;
        carrier_ = new AssetClass;
        std::strcpy(carrier_->name, "CARRIER");
        carrier_->fighter_classes.resize(4);
        carrier_->shuttle_classes.resize(2);
        carrier_->vehicle_classes.resize(1);
        carrier_->power = {{"main life support", 10, 40},
                           {"weapon systems", 10, 30},
                           {"launch control", 20, 20},
                           {"shield control", 5, 50}};
        asset_manager.classes.push_back(carrier_);
        std::strcpy(ps->AssetModel, "carrier");
        ps->asset_cache = carrier_;
        ps->reactor_rating = 100;
        ps->ship_condition = 1;
        compartments_build(*ps);
        compartments_attach_systems(*ps);
        for (int e = 0; e < 30; ++e) {
            auto* engineer = new SYSTEM_ENGINEER_CLASS;
            engineer->init();
            engineer->setup(static_cast<int16_t>(e < 20 ? 17 + e : 0), false);
            engineer->duty = e < 20 ? kDutyOnStation : kDutyOffDuty;
            delete ps->crew[17 + e];
            ps->crew[17 + e] = engineer;
        }
    }
    void TearDown() override {
        CrewFixture::TearDown();
        asset_manager.Clear();
        tables_seams::location_id = saved_location_id_;
    }
    PERSON_CLASS* engineer(int e) { return ps->crew[17 + e]; }
    LOCATION* at(int id) { return compartment_by_id(*ps, static_cast<int16_t>(id)); }
    // The rows queued since the last call, emptying the queue.
    static std::vector<int> spoken() {
        std::vector<int> rows;
        while (comms_count() > 0) {
            rows.push_back(g_player_state->COMLST->first->item->row);
            comms_pop();
        }
        return rows;
    }
    // Places crew member i in compartment id, as the crew's moves do.
    void place(int i, int id) { ps->crew_member(i)->enter(at(id)); }

    AssetClass* carrier_ = nullptr;
    int16_t (*saved_location_id_)(const LOCATION*) = nullptr;
};

using rows = std::vector<int>;
