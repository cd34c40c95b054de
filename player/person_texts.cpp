// What the displays show of a person: condition text and colours (ARGB).
#include "player/person.h"

#include <initializer_list>

namespace {

// Also means "nothing to report": person_colour() skips a result equal to this value, so a healthy
// state must return exactly kGreen.
constexpr uint32_t kGreen = 0xff55ff55;
constexpr uint32_t kYellow = 0xffffff00;
constexpr uint32_t kRed = 0xffff0000;

}  // namespace

const char* person_condition_text(const PERSON_CLASS& p) {
    const int16_t f = p.flags();
    const bool infected = f & kPersonInfected, radiated = f & kPersonRadiated, ready = f & kPersonReady;
    // Combinations come before single conditions, or "RADIATED" would hide the ready mark.
    // Radiated and infected without ready shows only "RADIATED".
    if (infected && radiated && ready) return "RA/IN/RD";
    if (radiated && ready) return "RAD/RDY";
    if (radiated) return "RADIATED";
    if (infected && ready) return "INF/RDY";
    if (infected) return "INFECTED";
    if (ready) return "READY";
    if (f & (kPersonCloning | kPersonCloningSuspended)) return "CLONING";
    if (f & kPersonActive) return "ACTIVE";
    if (f & kPersonDead) return "DEAD";
    return "VACANT";
}

uint32_t person_condition_colour(const PERSON_CLASS& p) {
    const int16_t f = p.flags();
    // An exact comparison: a vacant slot with any further bit falls through to the tests below.
    if (f == kPersonVacant) return 0xffaaaaaa;
    if (f & (kPersonCloning | kPersonCloningSuspended)) return 0xffffd2b9;
    if (f & kPersonDead) return 0xff555555;
    if (f & (kPersonInfected | kPersonRadiated)) return 0xffff7300;
    return kGreen;
}

uint32_t person_health_colour(const PERSON_CLASS& p) {
    const int h = p.get_health();
    // Red is 0-14, yellow 15-89, green from 90.
    return h < 15 ? kRed : h > 89 ? kGreen : kYellow;
}

uint32_t person_stress_colour(const PERSON_CLASS& p) {
    const int s = p.get_stress();
    return s > 85 ? kRed : s < 11 ? kGreen : kYellow;
}

uint32_t person_duty_colour(const PERSON_CLASS& p) {
    if (p.get_duty() == kDutyOffDuty) return kGreen;
    return p.get_duty() == kDutyMedibay ? kYellow : 0xff55ffff;
}

// The first colour that is not green wins, in the order condition, health, stress. An active
// person with health 95 and stress 40 shows yellow from stress; duty decides only when all three
// are green.
uint32_t person_colour(const PERSON_CLASS& p) {
    for (uint32_t c : {person_condition_colour(p), person_health_colour(p), person_stress_colour(p)})
        if (c != kGreen) return c;
    return person_duty_colour(p);
}
