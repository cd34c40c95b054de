// The carrier of the systems tests (4 FC bays, launch control on channel 2)
// with its craft out, every FC bay free, launch control powered and no
// flight engineers until a test hires them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "player/craft_ops/bay_common.h"
#include "tests/player/systems/systems_fixture.h"

class BayFixture : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        ps->power[2] = 20;
        carrier_->cargo_capacity = 100;
        for (int n = 0; n < kBayCraft; ++n) {
            ps->fc_bay_craft[n] = 255;
            ps->fc[n].state = kBayOut;
            drone_record_init(ps->drones[n]);
        }
        spoken();
    }
    PERSON_CLASS& crew(int i) { return *ps->crew_member(i); }
    // Crew member i takes the duty and stands in compartment room.
    void seat(int i, int16_t duty, int room) {
        crew(i).duty = duty;
        place(i, room);
    }
    // Flight engineers 0, 1, ... hired and servicing the fighter.
    void service(int fighter, int engineers) {
        for (int e = 0; e < engineers; ++e) {
            put(37 + e, new FLIGHT_ENGINEER_CLASS);
            crew(37 + e).duty = static_cast<int16_t>(793 + fighter);
        }
    }
    bool linked(int a, int b) {
        for (const ptr_list_node<LOCATION>* n = at(a)->links.first; n; n = n->next)
            if (n->item->get_id() == b) return true;
        return false;
    }
    static std::string text(const char* refusal) { return refusal ? refusal : "(none)"; }
};
