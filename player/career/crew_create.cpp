// The crew objects of a new career or a loaded game: every slot of the crew
// table gets an object, a real person where the asset class has one and a
// placeholder of the group's empty class elsewhere.
#include "player/career/new_career.h"

#include <algorithm>

#include "player/crew_hands.h"
#include "player/hostiles.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "world/tables/asset_classes.h"

namespace {

// Slots of each group (the ten extra system engineers follow the twenty).
constexpr int kOfficerSlot = 1;
constexpr int kPilotSlot = 9;
constexpr int kSystemEngineerSlot = 17;
constexpr int kSystemEngineers = 30;
constexpr int kAlwaysRealEngineers = 20;
constexpr int kFlightEngineerSlot = 47;
constexpr int kMedicSlot = 67;
constexpr int kMarineSlot = 87;
constexpr int kMarines = 40;
constexpr int kGuestSlot = 127;
constexpr int kPrisonerSlot = 167;
constexpr int kIntruderSlot = 207;
constexpr int kGroupOf20 = 20;
constexpr int kGroupOf40 = 40;

// Asset class crew groups.
enum { kCrewSysEng = 2, kCrewFltEng = 3, kCrewMedic = 4, kCrewMarine = 5, kCrewGuest = 6, kCrewPrisoner = 7 };

void place(player_state& ps, int slot, PERSON_CLASS* person) {
    // A replaced person leaves its compartment first, so no list keeps it.
    if (ps.crew[slot]) ps.crew[slot]->init();
    delete ps.crew[slot];
    ps.crew[slot] = person;
}

int group_count(const AssetClass* asset, int group) { return asset ? asset->crew[group].count : 0; }

template <class Real, class Empty>
void fill_group(player_state& ps, int first_slot, int size, int real_count) {
    for (int k = 0; k < size; ++k)
        place(ps, first_slot + k, k < real_count ? static_cast<PERSON_CLASS*>(new Real) : new Empty);
}

}  // namespace

void crew_create(player_state& ps) {
    const AssetClass* asset = ps.asset_class();
    place(ps, 0, new ALTER_EGO_CLASS);

    PERSON_CLASS* officers[8] = {};
    PERSON_CLASS* pilots[8] = {};
    if (asset) {
        for (int32_t kind : asset->officers)
            if (kind >= 0 && kind < 8 && !officers[kind]) officers[kind] = officer_make(kind);
        for (int32_t kind : asset->pilots)
            if (kind >= 0 && kind < 8 && !pilots[kind]) pilots[kind] = pilot_make(kind);
    }
    for (int kind = 0; kind < 8; ++kind) {
        place(ps, kOfficerSlot + kind, officers[kind] ? officers[kind] : new EMPTY_OFFICER_CLASS);
        place(ps, kPilotSlot + kind, pilots[kind] ? pilots[kind] : new EMPTY_PILOT_CLASS);
    }

    const int engineers = group_count(asset, kCrewSysEng);
    for (int k = 0; k < kSystemEngineers; ++k) {
        const bool real = k < engineers || k >= kAlwaysRealEngineers;
        place(ps, kSystemEngineerSlot + k,
              real ? static_cast<PERSON_CLASS*>(new SYSTEM_ENGINEER_CLASS) : new EMPTY_SYSTEM_ENGINEER_CLASS);
    }
    fill_group<FLIGHT_ENGINEER_CLASS, EMPTY_FLIGHT_ENGINEER_CLASS>(ps, kFlightEngineerSlot, kGroupOf20,
                                                                   group_count(asset, kCrewFltEng));
    fill_group<MEDIC_CLASS, EMPTY_MEDIC_CLASS>(ps, kMedicSlot, kGroupOf20, group_count(asset, kCrewMedic));

    // Marines corps after corps; the data may not ask for more than the 40 places.
    int marine = 0;
    if (asset && group_count(asset, kCrewMarine) != 0) {
        for (int corps = 1; corps <= 7 && corps <= static_cast<int>(asset->marines.size()); ++corps)
            for (int n = 0; n < asset->marines[corps - 1] && marine < kMarines; ++n)
                place(ps, kMarineSlot + marine++, marine_make(corps));
    }
    for (; marine < kMarines; ++marine) place(ps, kMarineSlot + marine, new EMPTY_MARINE_CLASS);

    fill_group<GUEST_CLASS, EMPTY_GUEST_CLASS>(ps, kGuestSlot, kGroupOf40, group_count(asset, kCrewGuest));
    fill_group<PRISONER_CLASS, EMPTY_PRISONER_CLASS>(ps, kPrisonerSlot, kGroupOf40, group_count(asset, kCrewPrisoner));
    for (int k = 0; k < kGroupOf40; ++k) place(ps, kIntruderSlot + k, new INTRUDER_CLASS);
}
