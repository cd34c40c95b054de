// The carrier with its compartments and a crew (officers on station in their
// compartments, pilots, marines, guests, prisoners, system engineers) and the
// player tick back at phase 0. Tick and module power are set per test.
#pragma once
#include "player/crew/crew_life.h"
#include "player/systems/ship_systems.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/random.h"

class CrewLife : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        game::srand(7);
        tick_phase = 0;
        ps->day_minutes_left = 1440;
        constexpr int16_t kStations[9] = {3, 30, 3, 3, 3, 6, 17, 18, 3};
        for (int i = 1; i <= 8; ++i) place(i, kStations[i]);
        spoken();
    }
    void TearDown() override {
        tick_phase = 0;
        SystemsFixture::TearDown();
    }
    PERSON_CLASS& crew(int i) { return *ps->crew_member(i); }
    // A living person of crew_index i standing in compartment id, off duty.
    PERSON_CLASS& standing(int i, int16_t id) {
        crew(i).setup(static_cast<int16_t>(i), false);
        crew(i).duty = kDutyOffDuty;
        place(i, id);
        return crew(i);
    }
    // A new object in the slot of crew_index i; the old one leaves its compartment first.
    void replace(int i, PERSON_CLASS* p) {
        crew(i).init();
        put(i, p);
    }
    void ticks(int n) {
        for (int k = 0; k < n; ++k) player_tick();
    }
};
