/*
 * Decides when a person aboard counts as hostile, lets hostiles damage systems, and keeps a
 * guest's name through recruiting, clearing, saving and loading. Guests and prisoners share one
 * rule that works out hostility from the current duty at each flags call, so a change of duty is
 * enough to turn them.
 */
#include "player/hostiles.h"

#include <algorithm>
#include <cstring>

#include "player/location.h"
#include "shell/byte_reader.h"
#include "world/random.h"
#include "world/tables/system_record.h"

namespace {

constexpr person_places kNoPlaces = {-1, -1, {-1, -1, -1, -1}};
constexpr person_places kGuestPlaces = {12, 12, {12, 57, 58, -1}};
constexpr person_places kPrisonerPlaces = {19, 19, {19, -1, -1, -1}};

int16_t hostile_when_escaped(int16_t flags, int16_t duty) {
    return duty == kDutyEscaped ? static_cast<int16_t>(flags | kPersonHostile) : flags;
}

}  // namespace

const person_places& HOSTILE_CLASS::places() const { return kNoPlaces; }

int HOSTILE_CLASS::sabotage() {
    // This draw comes before the check for systems, so a compartment without any uses up a random
    // number too.
    if (static_cast<int>(rand_float(10)) != 0) return 0;
    const int count = location ? location->systems.count : 0;
    if (count == 0) return 0;
    const int damage = static_cast<int>(10 + rand_float(41));
    // The draw reaches the count itself at its top: that still names the last system.
    const int pick = std::min(static_cast<int>(rand_float(static_cast<float>(count))), count - 1);
    ptr_list_at(location->systems, static_cast<int16_t>(pick))->damage(damage);
    return 1;
}

void GUEST_CLASS::recruit(int16_t index, const char* guest_name) {
    // strncpy writes no terminator when the name fills the 19 bytes it may copy, so the last byte
    // is set by hand. A null name becomes an empty one.
    std::strncpy(name, guest_name ? guest_name : "", sizeof name - 1);
    name[sizeof name - 1] = '\0';
    setup(index, false);
    skill = static_cast<uint8_t>(35 + rand_float(46));
}

void GUEST_CLASS::clear() {
    std::strcpy(name, "- - -");
    init();
}

int16_t GUEST_CLASS::flags() const { return hostile_when_escaped(stored_flags, duty); }

const person_places& GUEST_CLASS::places() const { return kGuestPlaces; }

void GUEST_CLASS::save(ByteWriter& out) const {
    // The name goes before the common record as a fixed 20 bytes, and load has to read in the same
    // order.
    out.bytes(name, sizeof name);
    PERSON_CLASS::save(out);
}

void GUEST_CLASS::load(ByteReader& in) {
    in.bytes(name, sizeof name);
    name[sizeof name - 1] = '\0';  // a damaged record still ends its name
    PERSON_CLASS::load(in);
}

void EMPTY_GUEST_CLASS::recruit(int16_t index, const char*) {
    GUEST_CLASS::recruit(index, "Empty Guest");
    kill();
}

int16_t PRISONER_CLASS::flags() const { return hostile_when_escaped(stored_flags, duty); }

const person_places& PRISONER_CLASS::places() const { return kPrisonerPlaces; }

void EMPTY_PRISONER_CLASS::recruit(int16_t index) {
    setup(index, false);
    kill();
}
