// The per-minute life of a crew person: recovery, exposure, hunger and strain,
// skill growth, sickness, and the needs that interrupt a duty to eat, rest,
// heal or flee an unlivable compartment.
#include <algorithm>

#include "player/location.h"
#include "player/person.h"
#include "world/random.h"

namespace {

// Ages a crew person by one minute per update and lets his needs change his duty. Counters for
// regeneration, strain, hunger and experience grow by small random amounts and are spent in steps
// on health, stress, meals and skill. Where he is sets the price of those steps in
// update_in_compartment, which ends by asking decide_need whether to interrupt or resume a duty.
// Health is capped and death is checked last, after all gains and losses.
constexpr int16_t kPlanet = 107;
constexpr int kMealDue = 480;
constexpr int kExperiencePerSkill = 120;
constexpr int kRecoveryPerUpdate = 5;
constexpr int kTooWeak = 15;
constexpr int kTooStressed = 85;
// Codes below this are the repair and decontamination duties, whose engineers may work in
// unlivable compartments unharmed.
constexpr int16_t kDutyNeedsFromHere = 743;  // duties from here on suffer in an unlivable compartment
// The marines' preparing duty has this code; their own update resumes the queue once the kit is
// drawn.
constexpr int16_t kDutyHeldInPlace = 879;     // never resumes a queued duty by itself

int rand_int(float n) { return static_cast<int>(rand_float(n)); }

int16_t bits_of(const LOCATION* l) { return l ? l->status_flags() : 0; }

bool sick(int16_t flags) { return flags & (kPersonInfected | kPersonRadiated); }

}  // namespace

void PERSON_CLASS::update() {
    if (stored_flags & (kPersonVacant | kPersonDead)) return;

    if (recovery > 0) {
        recovery = static_cast<int16_t>(recovery - kRecoveryPerUpdate);
        // The last step pays out just what is left: a recovery of 7 gives 5 and then 2 health, not
        // 10.
        const int gain = recovery > 0 ? kRecoveryPerUpdate : recovery + kRecoveryPerUpdate;
        const int healed = health + gain;
        if (healed > 100) {
            health = 100;
            // Reaching past full health uses up the rest of the treatment.
            recovery = 0;
        } else {
            health = static_cast<int8_t>(healed);
        }
        if (recovery < 0) recovery = 0;
    }

    if (compartment_id == kPlanet) {
        if (game::rand() % 100 < 2) set_flags(kPersonRadiated);
        // Drawn after the radiation, so someone radiated in this same update already runs the
        // doubled risk.
        if (game::rand() % 100 < ((flags() & kPersonRadiated) ? 4 : 2)) set_flags(kPersonInfected);
    }

    // Each counter gains about one point per update on average, so a threshold of 20 points takes
    // some twenty updates.
    regen_points = static_cast<uint8_t>(regen_points + rand_int(3));
    strain_points = static_cast<uint8_t>(strain_points + rand_int(3));
    hunger = static_cast<uint16_t>(hunger + rand_float(3));

    if (duty != kDutyOffDuty && duty != kDutyMedibay && skill < 100) {
        experience = static_cast<int16_t>(experience + rand_float(3));
        if (experience >= kExperiencePerSkill) {
            ++skill;
            experience = static_cast<int16_t>(experience - kExperiencePerSkill);
        }
    }

    if (sick(flags())) {
        if (rand_int(15) == 0) --health;
        if (rand_int(15) == 0) ++stress;
    }

    if (hunger >= kMealDue) {
        // One draw serves both: 0 costs health and adds stress, 1 and 2 add stress alone.
        const int g = rand_int(30);
        if (g == 0) --health;
        if (g < 3) ++stress;
    }

    if (!location) {
        // The more stressed he is, the fewer strain points the next stress point costs: 20 to 30
        // at no stress, 0 to 10 at 80.
        const int d = static_cast<int>(rand_float(10) + 20 - stress / 4);
        if (strain_points >= d) {
            ++stress;
            strain_points = static_cast<uint8_t>(strain_points - d);
        }
    } else {
        update_in_compartment();
    }

    if (stress >= 100) {
        stress = 100;
        // At full stress, regeneration works against him: ten points cost one health, and they are
        // taken before the gain below can use them.
        if (regen_points >= 10) {
            --health;
            regen_points = static_cast<uint8_t>(regen_points - 10);
        }
    }

    // The general price of a health point is 10 to 20 regen points; the sick bay and the quarters
    // sell it cheaper in update_in_compartment.
    const int m = static_cast<int>(rand_float(10) + 10);
    if (regen_points >= m) {
        ++health;
        regen_points = static_cast<uint8_t>(regen_points - m);
    }

    if (health > 100) health = 100;
    // Tested once at the end, so a loss can still be made good by a gain in the same update.
    if (health <= 0) kill();
}

void PERSON_CLASS::update_in_compartment() {
    LOCATION* here = location;
    const int16_t here_bits = here->status_flags();
    const int16_t target_bits = bits_of(target_location);
    const bool off_duty = duty == kDutyOffDuty;

    if ((here_bits & kLocContaminated) && rand_int(5) == 0) set_flags(kPersonRadiated);

    // Either level below 75 refills both.
    if ((refill_level_1 < 75 || refill_level_2 < 75) && (here_bits & kLocSupply)) refill_level_1 = refill_level_2 = 100;

    if (!(here_bits & kLocLivable) && duty >= kDutyNeedsFromHere) {
        health = static_cast<int8_t>(health - (rand_int(3) + 1));
        stress = static_cast<int8_t>(stress + (rand_int(3) + 1));
        // Those at work stay until health drops below 25. The refuge is pushed as off duty, so the
        // interrupted duty is kept in the queue.
        if (off_duty || health < 25)
            if (LOCATION* refuge = find_compartment(kLocLivable)) push_duty(kDutyOffDuty, refuge->get_id());
    }

    if ((here_bits & kLocSickBay) && duty == kDutyMedibay) {
        // A fixed 5 points per health here, for patients on medibay duty alone; strain is turned
        // into relief at the same price.
        if (health < 100 && regen_points >= 5) {
            ++health;
            regen_points = static_cast<uint8_t>(regen_points - 5);
        }
        if (strain_points >= 5) {
            strain_points = static_cast<uint8_t>(strain_points - 5);
            if (stress > 0) --stress;
        }
    }

    if ((here_bits & kLocQuarters) && duty == kDutyOffDuty) {
        // Rest is the cheapest cure: three points of strain take off one stress, and three of
        // regeneration add one health.
        if (strain_points >= 3) {
            strain_points = static_cast<uint8_t>(strain_points - 3);
            if (stress > 0) --stress;
        }
        if (regen_points >= 3) {
            ++health;
            regen_points = static_cast<uint8_t>(regen_points - 3);
        }
    } else {
        // Like the rule for people without a location, but stress weighs less: at 80 the price is
        // 4 to 14 points instead of 0 to 10.
        const int d = static_cast<int>(rand_float(10) + 20 - stress / 5);
        if (strain_points >= d) {
            ++stress;
            strain_points = static_cast<uint8_t>(strain_points - d);
        }
    }

    // The meal is eaten even when the galley's stock was too low to serve it.
    if (hunger >= kMealDue && (duty == kDutyOffDuty || duty == kDutyMedibay) && (here_bits & kLocMeals) &&
        rand_int(5) == 0) {
        here->use(1);
        // Subtracting keeps the excess: a hunger of 500 leaves 20 towards the next meal.
        hunger = static_cast<uint16_t>(hunger - kMealDue);
    }

    // Comes last, so that the decision rests on the health, stress and hunger just updated.
    decide_need(here_bits, target_bits);
}

// Needs are ranked as sickness, hunger, weakness and stress, and the first that applies ends the
// decision even when it changes nothing. Resuming a queued duty is considered when none of them
// applies.
void PERSON_CLASS::decide_need(int16_t here_bits, int16_t target_bits) {
    const bool off_duty = duty == kDutyOffDuty;
    if (sick(flags())) {
        if (here_bits & kLocSickBay) {
            if (rand_int(5) == 0) clear_flags(kPersonInfected | kPersonRadiated);
        } else if (!((target_bits & kLocSickBay) && duty == kDutyMedibay)) {
            if (LOCATION* bay = find_compartment(kLocSickBay)) push_duty(kDutyMedibay, bay->get_id());
        }
        return;
    }
    if (hunger >= kMealDue && !(here_bits & kLocMeals)) {
        // A hungry person who is well and at work carries on; hunger alone does not interrupt a
        // duty.
        const bool unwell = health < 50 || stress > 50 || off_duty;
        const bool already_going = ((target_bits & kLocMeals) && off_duty) || duty == kDutyMedibay;
        if (unwell && !already_going)
            if (LOCATION* galley = find_compartment(kLocMeals)) push_duty(kDutyOffDuty, galley->get_id());
        return;
    }
    if (health < kTooWeak && duty != kDutyMedibay) {
        // With the sick bay already the target, or none to be found, he rests instead. A bay that
        // is found but unlivable leads to neither.
        LOCATION* bay = (target_bits & kLocSickBay) ? nullptr : find_compartment(kLocSickBay);
        if (!bay) {
            rest(target_bits);
        } else if (bay->status_flags() & kLocLivable) {
            push_duty(kDutyMedibay, bay->get_id());
        }
        return;
    }
    if (stress > kTooStressed) {
        rest(target_bits);
        return;
    }
    // Resuming waits until he has arrived and has no errand. Health of 90 and stress of 10 are far
    // from the limits that sent him away, so he does not swing back and forth.
    if (compartment_id == target_compartment && queued_duty_1 != kDutyNone && !(flags() & kPersonErrand) &&
        duty != kDutyHeldInPlace) {
        if (health >= 90 && stress <= 10)
            resume_duty();
        else if (off_duty && !(target_bits & kLocQuarters))
            assign_duty(kDutyOffDuty);
    }
}

void PERSON_CLASS::rest(int16_t target_bits) {
    // Already on his way to quarters: another push would fill the queue with off-duty entries.
    if ((target_bits & kLocQuarters) && duty == kDutyOffDuty) return;
    LOCATION* quarters = find_compartment(kLocQuarters);
    // Without livable quarters he keeps his duty, and the next update tries again.
    if (quarters && (quarters->status_flags() & kLocLivable)) push_duty(kDutyOffDuty, quarters->get_id());
}
