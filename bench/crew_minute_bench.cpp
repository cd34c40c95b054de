// One game minute (five player ticks) of a carrier whose every crew slot is
// filled: 237 persons and the ten extra engineers living, walking and
// working through the 109 compartments; against it, in the same run, one
// walk over all persons that only reads their fields, the floor of any
// per-person pass.
#include <benchmark/benchmark.h>

#include <cstring>

#include "player/compartments.h"
#include "player/crew/crew_life.h"
#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/location.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int16_t kCarrierRooms = 59;

PERSON_CLASS* person_for(int i) {
    if (i == 0) return new ALTER_EGO_CLASS;
    if (i <= 8) return officer_make(i - 1);
    if (i <= 16) return pilot_make(i - 9);
    if (i <= 36) return new SYSTEM_ENGINEER_CLASS;
    if (i <= 56) return new FLIGHT_ENGINEER_CLASS;
    if (i <= 76) return new MEDIC_CLASS;
    if (i <= 116) return marine_make(1 + (i - 77) % 7);
    if (i <= 156) return new GUEST_CLASS;
    if (i <= 196) return new PRISONER_CLASS;
    return new INTRUDER_CLASS;
}

struct Carrier {
    Carrier() {
        game::srand(11);
        ps = static_cast<player_state*>(::operator new(sizeof(player_state)));
        std::memset(static_cast<void*>(ps), 0, sizeof *ps);
        for (int c = 0; c < kComponentCount; ++c) ps->system_record(c)->init(static_cast<int16_t>(c), 0);
        std::strcpy(carrier.name, "CARRIER");
        carrier.fighter_classes.resize(16);
        carrier.shuttle_classes.resize(16);
        carrier.vehicle_classes.resize(16);
        ps->asset_cache = &carrier;
        ps->reactor_rating = 100;
        ps->ship_condition = 1;
        ps->day_minutes_left = 1440;
        ps->inventory[26] = 30000;  // meals
        ps->power[19] = 20;         // the cloning module
        compartments_build(*ps);
        compartments_attach_systems(*ps);
        for (int i = 0; i < kCrewIndexCount; ++i) fill(i < 37 ? i : i + 10, i);
        for (int slot = 37; slot < 47; ++slot) fill(slot, 0);
        g_player_state = ps;
        tick_phase = 0;
    }
    ~Carrier() {
        g_player_state = nullptr;
        player_state_free(ps);
        ::operator delete(ps);
    }
    // A living person in the slot, in a carrier room, heading for another.
    void fill(int slot, int crew_index) {
        PERSON_CLASS* p = person_for(crew_index);
        p->init();
        p->setup(static_cast<int16_t>(crew_index), false);
        p->duty = kDutyOffDuty;
        ps->crew[slot] = p;
        p->enter(compartment_by_id(*ps, static_cast<int16_t>(2 + slot % (kCarrierRooms - 2))));
        p->head_to(static_cast<int16_t>(2 + (slot * 7) % (kCarrierRooms - 2)));
    }
    int living() const {
        int n = 0;
        for (PERSON_CLASS* p : ps->crew) n += p->is_active();
        return n;
    }
    AssetClass carrier;
    player_state* ps = nullptr;
};

void BM_CrewGameMinute(benchmark::State& state) {
    Carrier c;
    for (auto _ : state) {
        for (int call = 0; call < 5; ++call) benchmark::DoNotOptimize(player_tick());
        comms_discard_all();  // what the world step would speak
    }
    state.counters["persons"] = kCrewSlots;
    state.counters["living_at_end"] = c.living();
}

void BM_ReadEveryPersonOnce(benchmark::State& state) {
    Carrier c;
    for (auto _ : state) {
        int sum = 0;
        for (const PERSON_CLASS* p : c.ps->crew)
            sum += p->get_health() + p->get_stress() + p->get_duty() + p->current_compartment() + p->flags();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["persons"] = kCrewSlots;
}

BENCHMARK(BM_CrewGameMinute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEveryPersonOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
