/*
 * Sets up engineers and medics as they join and tells which places belong to each trade. A recruit
 * call runs setup with the crew index, then give_kit with the trade's table; system engineers also
 * draw random tools. The EMPTY variants go through the same recruit and are then killed, so their
 * slots hold someone dead.
 */
#include "player/crew_hands.h"

#include "world/random.h"

namespace {

constexpr person_places kSystemEngineerPlaces = {30, 11, {11, 57, 58, -1}};
constexpr person_places kFlightEngineerPlaces = {32, 11, {11, 57, 58, -1}};
constexpr person_places kMedicPlaces = {17, 9, {9, 57, 58, -1}};

constexpr kit_row kSystemEngineerKit[] = {{25, 1}, {26, 2}, {96, 1}, {116, 1}, {128, 1}, {236, 1}};
constexpr kit_row kFlightEngineerKit[] = {{25, 1}, {26, 2}, {128, 1}, {236, 1}};
constexpr kit_row kMedicKit[] = {{25, 10}, {26, 10}, {38, 10}};

constexpr int16_t kFirstTool = 83;  // tool kits are rows 83-94
constexpr int kRandomTools = 5;
// Duties below this are repairs and decontamination.
constexpr int16_t kFirstNonRepairDuty = 743;

}  // namespace

const person_places& SYSTEM_ENGINEER_CLASS::places() const { return kSystemEngineerPlaces; }

void SYSTEM_ENGINEER_CLASS::set_flags(int16_t bits) {
    // Only a call with kPersonRadiated alone is dropped; combined with another bit it passes. Duty
    // 742 is shielded, duty 743 is not.
    if (bits == kPersonRadiated && duty < kFirstNonRepairDuty) return;
    PERSON_CLASS::set_flags(bits);
}

void SYSTEM_ENGINEER_CLASS::recruit(int16_t index) {
    setup(index, false);
    give_kit(*this, kSystemEngineerKit);
    // The draws can repeat, so one tool may be counted twice. A draw of 16384 gives 5 and row 88;
    // only 32767 reaches row 94.
    for (int i = 0; i < kRandomTools; ++i) ++kit[kFirstTool + static_cast<int>(game::rand() / 32767.0 * 11)];
}

void EMPTY_SYSTEM_ENGINEER_CLASS::recruit(int16_t index) {
    SYSTEM_ENGINEER_CLASS::recruit(index);
    kill();
}

const person_places& FLIGHT_ENGINEER_CLASS::places() const { return kFlightEngineerPlaces; }

void FLIGHT_ENGINEER_CLASS::recruit(int16_t index) {
    setup(index, false);
    give_kit(*this, kFlightEngineerKit);
}

void EMPTY_FLIGHT_ENGINEER_CLASS::recruit(int16_t index) {
    FLIGHT_ENGINEER_CLASS::recruit(index);
    kill();
}

const person_places& MEDIC_CLASS::places() const { return kMedicPlaces; }

void MEDIC_CLASS::recruit(int16_t index) {
    setup(index, false);
    give_kit(*this, kMedicKit);
}

void EMPTY_MEDIC_CLASS::recruit(int16_t index) {
    MEDIC_CLASS::recruit(index);
    kill();
}
