/*
 * Creates and resets the carrier's officers, fighter pilots and commander, and supplies their
 * fixed data: names, work and rest compartments, starting kit. A factory returns a bare object;
 * recruit() then runs setup(), which wipes the slot, before handing out the kit. restore() raises
 * the current values, while the base_ fields keep what recruitment drew, so return_to_duty() can
 * bring those back. Saving writes a class's own fields ahead of its parent's, and loading reads
 * them in the same order.
 */
#include "player/officers.h"

#include "player/player_state.h"
#include "shell/byte_reader.h"
#include "world/random.h"

namespace {

constexpr int16_t kBridge = 3;
constexpr int16_t kOperations = 6;
constexpr int16_t kMedibay = 17;
constexpr int16_t kResearchLab = 18;
constexpr int16_t kEngineering = 30;
constexpr int16_t kFlightDeck = 32;

// Indexed by officer kind, so entry 4 is the one stationed at kOperations. The -1 closing each
// rest list is what duty_compartment() hands back to end a walk through it.
constexpr person_places kOfficerPlaces[8] = {
    {kEngineering, 15, {15, 57, 58, -1}}, {kBridge, 15, {15, 57, 58, -1}},  {kBridge, 15, {15, 57, 58, -1}},
    {kBridge, 15, {15, 57, 58, -1}},      {kOperations, 15, {15, 57, 58, -1}}, {kMedibay, 15, {15, 57, 58, -1}},
    {kResearchLab, 15, {15, 57, 58, -1}}, {kBridge, 15, {15, 57, 58, -1}},
};
constexpr person_places kEmptyOfficerPlaces = {-1, 15, {15, 57, 58, -1}};
constexpr person_places kPilotPlaces = {kFlightDeck, 9, {9, 57, 58, -1}};
// Mixes the two sets above: quarters 15 as for officers, but a rest list starting at 9 as for
// pilots.
constexpr person_places kCommanderPlaces = {kBridge, 15, {9, 57, 58, -1}};

// The officers' default names, by kind.
constexpr const char* kOfficerNames[8] = {
    "Tomas Reinholt", "Ayla Brenner", "Dario Fenwick", "Mirela Castell",
    "Jonah Okafor",   "Ilse Marchetti", "Pavel Lindqvist", "Nadia Serrano",
};
// The pilots' call signs, by kind (the pilot names of the asset classes).
constexpr const char* kCallSigns[8] = {"Scorpion", "Nightwing", "Hellraiser", "Roamer",
                                       "Lace",     "Rogue",     "Shadow",     "Starfire"};

constexpr kit_row kOfficerKit[] = {{25, 2},  {26, 2},  {96, 2},  {290, 1}, {295, 1}, {300, 1},
                                   {301, 1}, {303, 4}, {311, 4}, {316, 1}, {319, 1}, {344, 1}};
constexpr kit_row kPilotKit[] = {{25, 2}, {26, 2}, {295, 1}, {300, 1}, {310, 4}, {318, 1}};
constexpr kit_row kCommanderKit[] = {{25, 2},  {26, 2},  {96, 2},  {290, 1}, {295, 1}, {296, 1}, {300, 1},
                                     {301, 1}, {302, 4}, {303, 4}, {311, 4}, {313, 4}, {316, 1}, {319, 1},
                                     {328, 1}, {335, 2}, {336, 2}, {337, 2}, {338, 2}, {339, 2}, {344, 1}};

// The cast drops the fraction: a random part of 10.9 on base 15 gives 25.
uint8_t draw(float base, float range) { return static_cast<uint8_t>(base + rand_float(range)); }

}  // namespace

void OFFICER_CLASS::draw_base_skill() {
    officer_reserved = 0;
    skill = base_skill = draw(15, 11);
}

// setup() empties the kit and puts its own random value in skill, so the skill draw and the kit
// must follow it. Kit rows are set, not added to: row 25 goes from setup()'s 1 to 2.
void OFFICER_CLASS::recruit(int16_t index) {
    setup(index, false);
    draw_base_skill();
    give_kit(*this, kOfficerKit);
}

void OFFICER_CLASS::restore() {
    health = 100;
    stress = 0;
    skill = 100;
    // Only a dead person turns active again; a vacant slot keeps its vacant flag.
    if (stored_flags & kPersonDead) {
        stored_flags = static_cast<int16_t>((stored_flags & ~kPersonDead) | kPersonActive);
        duty = kDutyOffDuty;
    }
    stored_flags = static_cast<int16_t>(stored_flags & ~(kPersonInfected | kPersonCloning | kPersonCloningSuspended));
}

// The carried kit stays, though setup() still resets rows 25 and 26 to 1 and 2. setup() also
// redraws skill and clears duty, so both must be assigned after it.
void OFFICER_CLASS::return_to_duty() {
    setup(crew_index, true);
    skill = base_skill;
    duty = kDutyMedibay;
    queued_duty_1 = queued_duty_2 = kDutyNone;
}

// These two bytes precede the 952-byte person record, 954 in all.
void OFFICER_CLASS::save(ByteWriter& out) const {
    out.u8(base_skill);
    out.u8(officer_reserved);
    PERSON_CLASS::save(out);
}

void OFFICER_CLASS::load(ByteReader& in) {
    base_skill = in.u8();
    officer_reserved = in.u8();
    PERSON_CLASS::load(in);
}

const person_places& OFFICER_CLASS::places() const { return kEmptyOfficerPlaces; }

template <int Kind>
const char* officer_of_kind<Kind>::name() const {
    return kOfficerNames[Kind];
}

template <int Kind>
const person_places& officer_of_kind<Kind>::places() const {
    return kOfficerPlaces[Kind];
}

// The member bodies live in this source file, so other files can link only to kinds instantiated
// here. A new kind also needs entries in kOfficerPlaces and kOfficerNames and a case in
// officer_make().
template class officer_of_kind<0>;
template class officer_of_kind<1>;
template class officer_of_kind<2>;
template class officer_of_kind<3>;
template class officer_of_kind<4>;
template class officer_of_kind<5>;
template class officer_of_kind<6>;
template class officer_of_kind<7>;

// kill() must come last: recruit() leaves the slot active, and kill() replaces that flag with
// dead, so the placeholder is not counted among the active crew.
void EMPTY_OFFICER_CLASS::recruit(int16_t index) {
    OFFICER_CLASS::recruit(index);
    kill();
}

const person_places& EMPTY_OFFICER_CLASS::places() const { return kEmptyOfficerPlaces; }

// setup() leaves ratings, kills and sorties alone, so values set before it survive. Reordering the
// draws would give each field a different number from the random sequence.
void PILOT_CLASS::draw_pilot(int16_t index) {
    rating_1 = base_rating_1 = draw(5, 11);
    rating_2 = base_rating_2 = draw(5, 11);
    kills = sorties = 0;
    setup(index, false);
    draw_base_skill();
}

// Skips OFFICER_CLASS::recruit() because give_kit() writes only the rows it lists: officer items
// such as row 96 would stay in the pilot's kit.
void PILOT_CLASS::recruit(int16_t index) {
    draw_pilot(index);
    give_kit(*this, kPilotKit);
}

void PILOT_CLASS::restore() {
    rating_1 = rating_2 = 100;
    OFFICER_CLASS::restore();
}

// Sorties and kills outlive cloning, since neither this path nor setup() resets them.
void PILOT_CLASS::return_to_duty() {
    rating_1 = base_rating_1;
    rating_2 = base_rating_2;
    OFFICER_CLASS::return_to_duty();
}

void PILOT_CLASS::save(ByteWriter& out) const {
    out.u8(rating_1);
    out.u8(rating_2);
    out.i16(sorties);
    out.i16(kills);
    out.u8(base_rating_1);
    out.u8(base_rating_2);
    out.u8(pilot_reserved);
    OFFICER_CLASS::save(out);
}

void PILOT_CLASS::load(ByteReader& in) {
    rating_1 = in.u8();
    rating_2 = in.u8();
    sorties = in.i16();
    kills = in.i16();
    base_rating_1 = in.u8();
    base_rating_2 = in.u8();
    pilot_reserved = in.u8();
    OFFICER_CLASS::load(in);
}

const person_places& PILOT_CLASS::places() const { return kPilotPlaces; }

const char* pilot_call_sign(int pilot) { return pilot >= 0 && pilot < 8 ? kCallSigns[pilot] : ""; }

template <int Kind>
const char* call_sign_pilot<Kind>::name() const {
    return kCallSigns[Kind];
}

template class call_sign_pilot<0>;
template class call_sign_pilot<1>;
template class call_sign_pilot<2>;
template class call_sign_pilot<3>;
template class call_sign_pilot<4>;
template class call_sign_pilot<5>;
template class call_sign_pilot<6>;
template class call_sign_pilot<7>;

void EMPTY_PILOT_CLASS::recruit(int16_t index) {
    PILOT_CLASS::recruit(index);
    kill();
}

// Uses draw_pilot() for the same reason: PILOT_CLASS::recruit() would leave rows 310 and 318,
// which the commander's kit does not list.
void ALTER_EGO_CLASS::recruit(int16_t index) {
    draw_pilot(index);
    give_kit(*this, kCommanderKit);
}

// Points into the player object itself, so the pointer must not be kept past
// player_state_delete().
const char* ALTER_EGO_CLASS::name() const { return g_player_state ? g_player_state->name : nullptr; }

const person_places& ALTER_EGO_CLASS::places() const { return kCommanderPlaces; }

// The caller owns the object, which has no flags and no health until recruit() runs. Kinds count
// from 0 while officers' crew indexes start at 1, so kind 4 belongs at index 5.
OFFICER_CLASS* officer_make(int kind) {
    switch (kind) {
    case 0: return new CHIEF_ENGINEER_CLASS;
    case 1: return new FLIGHT_OFFICER_CLASS;
    case 2: return new COMMS_OFFICER_CLASS;
    case 3: return new NAVIGATIONS_OFFICER_CLASS;
    case 4: return new COMBAT_OFFICER_CLASS;
    case 5: return new MEDICAL_OFFICER_CLASS;
    case 6: return new RESEARCH_ENGINEER_CLASS;
    case 7: return new TACTICAL_OFFICER_CLASS;
    default: return nullptr;
    }
}

PILOT_CLASS* pilot_make(int kind) {
    switch (kind) {
    case 0: return new SCORPION_CLASS;
    case 1: return new NIGHTWING_CLASS;
    case 2: return new HELLRAISER_CLASS;
    case 3: return new ROAMER_CLASS;
    case 4: return new LACE_CLASS;
    case 5: return new ROGUE_CLASS;
    case 6: return new SHADOW_CLASS;
    case 7: return new STARFIRE_CLASS;
    default: return nullptr;
    }
}
