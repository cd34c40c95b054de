// A zeroed player object with a crew: officers 1-8, pilots 9-16, marines of
// corps 1-7, guests and prisoners, everyone else a vacant medic. Officers
// stand on station in their compartments; the commander commands the
// carrier, which the player flies.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "world/player_ship.h"
#include "world/tables/soundfx_table.h"

class CrewFixture : public testing::Test {
protected:
    void SetUp() override {
        ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(ps), 0, sizeof *ps);
        for (int slot = 0; slot < kCrewSlots; ++slot) ps->crew[slot] = vacant();
        put(0, new MEDIC_CLASS);
        for (int kind = 0; kind < 8; ++kind) put(1 + kind, officer_make(kind));
        for (int kind = 0; kind < 8; ++kind) put(9 + kind, pilot_make(kind));
        for (int i = 77; i <= 116; ++i) put(i, marine_make(1 + (i - 77) % 7));
        for (int i = 117; i <= 156; ++i) put(i, new GUEST_CLASS);
        for (int i = 157; i <= 196; ++i) put(i, new PRISONER_CLASS);
        constexpr int16_t kStations[9] = {0, 30, 3, 3, 3, 6, 17, 18, 3};
        for (int i = 1; i <= 8; ++i) on_station(i, kStations[i]);
        std::snprintf(ps->name, sizeof ps->name, "Vance");
        ps->career = 0;
        g_player_state = ps;
        local_player = true;
        console_device = false;
        player_craft = &player_ships[kSlotCarrier];
        screen_id = kScreenInFlight;
        crew_messages_clear();
        comms_delay_factor = 0;
    }
    void TearDown() override {
        crew_messages_clear();
        comms_delay_factor = 20;
        player_craft = nullptr;
        g_player_state = nullptr;
        player_state_free(ps);
        ::operator delete(ps);
        local_player = false;
        screen_id = 0;
        soundfx_table.clear();
    }
    static PERSON_CLASS* vacant() {
        auto* medic = new MEDIC_CLASS;
        medic->init();
        return medic;
    }
    // The slot of crew_index i (37 and above sit 10 further on).
    void put(int i, PERSON_CLASS* p) {
        PERSON_CLASS*& slot = ps->crew[i < 37 ? i : i + 10];
        delete slot;
        slot = person(p, i);
    }
    static PERSON_CLASS* person(PERSON_CLASS* p, int i) {
        p->init();
        p->setup(static_cast<int16_t>(i), false);
        return p;
    }
    void on_station(int i, int16_t compartment) {
        PERSON_CLASS* p = ps->crew_member(i);
        p->duty = kDutyOnStation;
        p->compartment_id = compartment;
    }
    // A sound-effects table whose row r reads "ROW r" with voice "Vr".
    static void soundfx_rows() {
        soundfx_table.assign(kSoundFxCount, soundfx_entry{});
        for (int r = 0; r < kSoundFxCount; ++r)
            soundfx_table[size_t(r)] = {"ROW " + std::to_string(r), "V" + std::to_string(r)};
    }

    player_state* ps = nullptr;
};
