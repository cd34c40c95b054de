/*
 * Moves a crew slot between its states, applies injuries and stores the record. setup() makes the
 * slot active, init() vacant and kill() dead; each overwrites the whole flag word, so infection or
 * cloning bits do not carry over. A person and a LOCATION refer to each other, so these changes
 * also take the person off the occupant list.
 */
#include "player/person.h"

#include "player/location.h"
#include "shell/byte_reader.h"
#include "world/random.h"

namespace {

constexpr int16_t kRationRow = 25;
constexpr int16_t kWaterRow = 26;

}  // namespace

void PERSON_CLASS::leave_compartment() {
    if (location) location->remove_occupant(this);
    location = target_location = nullptr;
    compartment_id = target_compartment = -1;
}

void PERSON_CLASS::setup(int16_t index, bool keep_kit) {
    health = 100;
    stress = 0;
    skill = static_cast<uint8_t>(5 + rand_float(15));
    away_site = 0;
    stored_flags = kPersonActive;
    regen_points = strain_points = 0;
    hunger = 0;
    experience = 0;
    aux_byte = 0;
    team_craft = 0;
    // A slot made anew is nobody listed in a compartment any more.
    leave_compartment();
    queued_duty_1 = queued_duty_2 = duty = kDutyNone;
    crew_index = index;
    refill_level_1 = refill_level_2 = 100;
    recovery = 0;
    if (!keep_kit)
        for (int16_t& count : kit) count = 0;
    // Set even when the kit is kept, so a revived person has exactly 1 and 2 of these.
    kit[kRationRow] = 1;
    kit[kWaterRow] = 2;
}

void PERSON_CLASS::init() {
    health = stress = 0;
    skill = 0;
    stored_flags = kPersonVacant;
    queued_duty_1 = queued_duty_2 = kDutyNone;
    duty = kDutyOffDuty;
    // An emptied slot leaves no one behind in its compartment.
    leave_compartment();
}

void PERSON_CLASS::kill() {
    // Without this test an empty slot would turn into a dead person.
    if (stored_flags & kPersonVacant) return;
    health = 0;
    stress = 100;
    stored_flags = kPersonDead;
    queued_duty_1 = queued_duty_2 = kDutyNone;
    duty = kDutyOffDuty;
    if (location) location->remove_occupant(this);
}

// The compartment must not be null. Setting the target to the same place leaves no walk pending.
void PERSON_CLASS::enter(LOCATION* compartment) {
    compartment->add_occupant(this);
    target_location = compartment;
    target_compartment = compartment->get_id();
}

void PERSON_CLASS::set_recovery(int16_t points) { recovery = points; }

// Any index outside 0-3 gives the same -1 as the list's end, so a loop stops even after four real
// entries.
int16_t PERSON_CLASS::duty_compartment(int i) const {
    const person_places& p = places();
    return i >= 0 && i < 4 ? p.rest[i] : -1;
}

bool PERSON_CLASS::can_use(const LOCATION* compartment) const {
    if (!compartment) return false;
    const int integrity = compartment->main_system_integrity();
    // Off-duty people are pickier: at integrity 18 they are refused, while someone with a duty may
    // enter if there is room.
    if (duty == kDutyOffDuty && integrity < 25) return false;
    if (integrity < 10) return false;
    return compartment->has_room();
}

void PERSON_CLASS::injure(int amount) {
    // Only the low byte counts: 256 becomes 0 and -1 becomes 255.
    amount &= 0xff;
    if (health <= amount) {
        kill();
        return;
    }
    health = static_cast<int8_t>(health - amount);
    // Injuries add stress only once health is at 50 or below. From 60, a hit of 15 leaves 45 and
    // adds 15 stress; from 80 it leaves 65 and adds none.
    if (health <= 50) stress = static_cast<int8_t>(stress + amount > 100 ? 100 : stress + amount);
}

int16_t PERSON_CLASS::clear_flags(int16_t bits) {
    const int16_t old = stored_flags;
    stored_flags = static_cast<int16_t>(stored_flags & ~bits);
    return old;
}

// Field order is the file format, and load() must mirror it. The fields ahead of the kit take 28
// bytes and its 462 rows 924, giving kPersonRecordBytes.
void PERSON_CLASS::save(ByteWriter& out) const {
    out.u8(skill);
    out.u8(aux_byte);
    out.i16(compartment_id);
    out.i16(target_compartment);
    out.i16(queued_duty_2);
    out.i16(queued_duty_1);
    out.i16(duty);
    out.i16(stored_flags);
    out.i16(team_craft);
    out.i16(away_site);
    out.i8(health);
    out.i8(stress);
    out.u8(regen_points);
    out.u8(strain_points);
    out.u16(hunger);
    out.i16(experience);
    out.i16(crew_index);
    out.ints(kit, kKitRows);
}

void PERSON_CLASS::load(ByteReader& in) {
    // The owner places the person again by the compartment ids read here.
    leave_compartment();
    skill = in.u8();
    aux_byte = in.u8();
    compartment_id = in.i16();
    target_compartment = in.i16();
    queued_duty_2 = in.i16();
    queued_duty_1 = in.i16();
    duty = in.i16();
    stored_flags = in.i16();
    team_craft = in.i16();
    away_site = in.i16();
    health = in.i8();
    stress = in.i8();
    regen_points = in.u8();
    strain_points = in.u8();
    hunger = in.u16();
    experience = in.i16();
    crew_index = in.i16();
    in.ints(kit, kKitRows);
}

bool person_available(const PERSON_CLASS& p) {
    return p.is_active() && (p.get_duty() == kDutyOffDuty || p.get_duty() == kDutyOnStation);
}
