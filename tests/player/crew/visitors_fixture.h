// The carrier with its compartments and crew (see SystemsFixture), and empty
// guest, prisoner and intruder slots.
#pragma once
#include "player/hostiles.h"
#include "player/location.h"
#include "tests/player/systems/systems_fixture.h"

class VisitorsFixture : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        for (int i = 117; i <= 156; ++i) ps->crew_member(i)->init();
        for (int i = 157; i <= 196; ++i) ps->crew_member(i)->init();
        for (int i = 197; i <= 236; ++i) {
            put(i, new INTRUDER_CLASS);
            ps->crew_member(i)->init();
        }
    }
    // Whether crew member i is listed among compartment id's occupants.
    bool listed(int id, int i) {
        for (auto* n = at(id)->occupants.first; n; n = n->next)
            if (n->item == ps->crew_member(i)) return true;
        return false;
    }
    int listed_anywhere(int i) {
        int n = 0;
        for (int id = 0; id < kCompartmentCount; ++id) n += listed(id, i);
        return n;
    }
};
