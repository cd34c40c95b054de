// Phase 3 of the player tick: the cloning module regrows a dead medical
// officer first, then every officer or pilot being cloned, and the medical
// officer treats the patients of the medibay.
#include "player/compartments.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"

namespace {

// Events sent to a person's on_event. Only the tick's result is read: 1 means the clone is
// finished.
enum : int { kCloneStart = 2, kCloneSuspend = 3, kCloneResume = 4, kCloneTick = 5 };
constexpr int kCloningModuleKind = 18;
constexpr int kSysMainComputer = 3;
constexpr int16_t kMedibay = 17;
constexpr int kCloningStopped = 335;
constexpr int kCloneRevived = 334;
constexpr int kLastPatient = 196;
constexpr int kMedKit = 25;
constexpr int kDecontaminant = 38;
constexpr int16_t kRecoveryPerTreatment = 25;

bool down(const player_state& ps, int system) { return ps.systems[system].integrity < kSystemDownBelow; }

bool medical_officer_on_station(const player_state& ps) { return ps.crew_duty(kMedicalOfficer) == kDutyOnStation; }

// These messages are spoken by the medical officer, so nothing is said while he is off station.
void say_if_on_station(const player_state& ps, int row) {
    if (medical_officer_on_station(ps)) comms_add(kMedicalOfficer, row);
}

int module_minimum(player_state& ps, int channel) {
    const AssetClass* asset = ps.asset_class();
    if (!asset || channel < 0 || channel >= static_cast<int>(asset->power.size())) return 0;
    return asset->power[static_cast<size_t>(channel)].minimum;
}

// A dead medical officer is cloned first: no one else could start it.
void start_cloning_medical_officer(player_state& ps) {
    PERSON_CLASS* medic = ps.crew_member(kMedicalOfficer);
    const int16_t f = medic->flags();
    // The two cloning flags keep a cloning already running or suspended from being started again
    // on each tick.
    if (!medic->is_real() || !(f & kPersonDead) || (f & (kPersonCloning | kPersonCloningSuspended))) return;
    if (down(ps, kSysMainComputer) || down(ps, kSysCloningModule)) return;
    const int channel = ps.power_channel_of(kCloningModuleKind);
    // An unpowered module needs its minimum from free power. When there is too little, the cloning
    // is started and suspended at once, leaving it for cloning_update to resume when the module
    // has power.
    if (ps.system_level(kCloningModuleKind) == 0 && ps.free_power() < module_minimum(ps, channel)) {
        medic->on_event(kCloneStart);
        medic->on_event(kCloneSuspend);
        return;
    }
    if (ps.system_level(kCloningModuleKind) == 0) ps.adjust_power(channel, 1);  // up to its minimum
    medic->on_event(kCloneStart);
}

// Accepts a patient only if treat could act on him: a kit for wounds or infection, or two
// decontaminants for radiation. The two functions must keep the same conditions, or a chosen
// patient could go untreated.
bool treatable(const player_state& ps, const PERSON_CLASS& p) {
    const int16_t f = p.flags();
    if (!p.is_real() || p.get_duty() != kDutyMedibay || p.current_compartment() != kMedibay) return false;
    if (f & (kPersonCloning | kPersonCloningSuspended)) return false;
    const bool kits = ps.item_count(kMedKit) > 0;
    return ((p.get_health() < 100 || (f & kPersonInfected)) && kits) ||
           ((f & kPersonRadiated) && ps.item_count(kDecontaminant) >= 2);
}

void treat(player_state& ps, PERSON_CLASS& p) {
    const int16_t f = p.flags();
    const bool kits = ps.item_count(kMedKit) > 0;
    // One treatment per call, with wounds first, then infection, then radiation. A wounded,
    // irradiated patient still gets decontaminated when the kits have run out. Only the last two
    // treatments release the patient from the medibay.
    if (p.get_health() < 100 && kits) {
        p.set_recovery(kRecoveryPerTreatment);
        ps.add_item(kMedKit, -1);
    } else if ((f & kPersonInfected) && kits) {
        p.cure_infection();
        ps.add_item(kMedKit, -1);
        p.assign_duty(kDutyOffDuty);
    } else if ((f & kPersonRadiated) && ps.item_count(kDecontaminant) >= 2) {
        p.clear_flags(kPersonRadiated);
        ps.add_item(kDecontaminant, -2);
        p.assign_duty(kDutyOffDuty);
    }
}

void treat_a_patient(player_state& ps) {
    if (!medical_officer_on_station(ps)) return;
    // Skill works as a percentage: with skill 70, rolls 0 to 69 go on and 70 to 99 end the
    // attempt.
    if (game::rand() % 100 >= ps.crew_member(kMedicalOfficer)->skill) return;
    const int n = ps.treatable_patients();
    if (n < 1) return;
    // Every treatable patient has the same chance.
    int k = game::rand() % n;
    for (int i = 0; i <= kLastPatient; ++i) {
        PERSON_CLASS* p = ps.crew_member(i);
        if (!treatable(ps, *p)) continue;
        // k falls only on treatable people, so k = 2 picks the third. Nothing changes between the
        // count and this walk, so the pick is always found.
        if (k-- == 0) {
            treat(ps, *p);
            return;
        }
    }
}

}  // namespace

int player_state::treatable_patients() const {
    int n = 0;
    for (int i = 0; i <= kLastPatient; ++i) n += treatable(*this, *crew_member(i));
    return n;
}

void player_state::cloning_update() {
    start_cloning_medical_officer(*this);

    const bool medic_here = medical_officer_on_station(*this);
    // Cloning needs a module level of at least 10. A main computer that is down stops it too,
    // unless the medical officer is on station to stand in.
    if (system_level(kCloningModuleKind) < 10 || (down(*this, kSysMainComputer) && !medic_here)) {
        bool any = false;
        for (int i = 0; i < kCrewIndexCount; ++i) {
            PERSON_CLASS* p = crew_member(i);
            if (!(p->flags() & kPersonCloning)) continue;
            p->on_event(kCloneSuspend);
            any = true;
        }
        // Said once however many were suspended, and not repeated later, as the suspended no
        // longer carry the cloning flag.
        if (any) say_if_on_station(*this, kCloningStopped);
    } else {
        bool any = false;
        // Resuming has its own pass before the ticks, so people resumed here can advance in the
        // same update.
        for (int i = 0; i < kCrewIndexCount; ++i) {
            PERSON_CLASS* p = crew_member(i);
            if (p->flags() & kPersonCloningSuspended) p->on_event(kCloneResume);
        }
        for (int i = 0; i < kCrewIndexCount; ++i) {
            PERSON_CLASS* p = crew_member(i);
            if (!(p->flags() & kPersonCloning) || p->on_event(kCloneTick) != 1) continue;
            // Without a medibay compartment the revived person is not moved, but the revival is
            // still announced.
            if (LOCATION* medibay = compartment_by_id(*this, kMedibay)) p->enter(medibay);
            any = true;
        }
        if (any) say_if_on_station(*this, kCloneRevived);
    }

    // Runs whether cloning advanced or was suspended, since treatment does not depend on the
    // module.
    treat_a_patient(*this);
}
