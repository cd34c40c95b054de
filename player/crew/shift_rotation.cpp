/*
 * Sorts the members of one crew into classes by duty, stress and health, then hands out duties
 * until relief, work and watch are covered or nobody suitable is left. Each pass builds a
 * temporary rotation object; its class list is read from the persons once and then kept in step by
 * give, so later steps see the earlier choices. The order of steps matters: relief comes before
 * tired members are sent off, and the watch is topped up after work has drawn from it. The system
 * engineers' pass also picks one component to service and passes it to player_state.
 */
#include "player/crew/shift_rotation.h"

#include <cstring>
#include <vector>

#include "player/person.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/random.h"
#include "world/tables/asset_classes.h"

namespace {

constexpr int16_t kDutySearching = 858;
constexpr int16_t kDutyPreparing = 879, kDutyReadyToDeploy = 880;
constexpr int16_t kDutyReadyFighter = 793;  // + bay
constexpr int kWatchSize = 10;
constexpr int kSearchers = 5;
// The test is strictly below this value, so a component at 90 counts as sound.
constexpr int kSystemDamaged = 90;

// How each member stands, for the rotation.
enum member_class : int {
    // Members on duties the rotation does not manage. No step draws from this class, so they keep
    // what they are doing.
    kOther = 0,
    kTiredWorker = 1,
    kFitWorker = 2,
    kTiredWatch = 3,
    kFitWatch = 4,
    // Off duty but not yet fit to be called. Anyone sent off during a pass also lands here, so the
    // same pass cannot call them back.
    kResting = 5,
    kReady = 6,
};

// Describes one crew as a run of crew indexes, so first 77 with count 40 covers 77 to 116. The
// works test decides which duties count as the crew's labour; the other duties are either watch,
// off duty or left alone.
struct crew_def {
    int first, count;
    bool (*works)(int16_t duty);
    bool prep_counts_as_watch;  // marines preparing or ready to deploy stand watch
};

bool searching(int16_t duty) { return duty == kDutySearching; }
// A carrier system repair (the unset duty too) or a decontamination.
bool repairing(int16_t duty) { return duty < 65 || (duty >= 738 && duty <= 741); }
bool readying_fighter(int16_t duty) { return duty >= kDutyReadyFighter && duty < kDutyReadyFighter + kBayCraft; }

constexpr crew_def kMarines{77, 40, searching, true};
constexpr crew_def kMedics{57, 20, searching, false};
constexpr crew_def kSystemEngineers{17, 20, repairing, false};
constexpr crew_def kFlightEngineers{37, 20, readying_fighter, false};

// Keeps one class per member, indexed from 0 within the crew rather than by crew index. It holds
// the definition by reference, so the definition must outlive it; the constants above do.
class rotation {
public:
    rotation(player_state& ps, const crew_def& def) : ps_(ps), def_(def), cls_(size_t(def.count)) {
        for (int m = 0; m < def.count; ++m) cls_[size_t(m)] = classify(*member(m));
    }

    PERSON_CLASS* member(int m) const { return ps_.crew_member(def_.first + m); }
    int count(int c) const {
        int n = 0;
        for (int x : cls_) n += x == c;
        return n;
    }
    // A member of the class, drawn uniformly; -1 when there is none.
    int pick(int c) const {
        const int n = count(c);
        if (n == 0) return -1;
        // Draws a rank among the matching members and walks to it. With matches at 4, 9 and 12 and
        // k equal to 1, member 4 lowers k to 0 and member 9 is returned. The decrement happens
        // only on a match because the class is tested first.
        int k = game::rand() % n;
        for (int m = 0; m < def_.count; ++m)
            if (cls_[size_t(m)] == c && k-- == 0) return m;
        return -1;
    }
    // Changes the duty and the class together. A duty assigned by another route leaves the class
    // list stale, and the counts and draws after it would work from the old class.
    void give(int m, int16_t duty, int now) {
        member(m)->assign_duty(duty);
        cls_[size_t(m)] = now;
    }

    // a, b: a fit watch, then a ready member, takes over a tired worker's duty.
    void relieve_from(int fresh) {
        // Each turn lowers both counts by one, so the loop ends when either class runs out.
        while (count(kTiredWorker) > 0 && count(fresh) > 0) {
            const int tired = pick(kTiredWorker);
            const int relief = pick(fresh);
            // The relief must copy the duty before the tired member goes off, otherwise there
            // would be nothing left to take over.
            give(relief, member(tired)->get_duty(), kFitWorker);
            give(tired, kDutyOffDuty, kResting);
        }
    }
    void all_off_duty(int c) {
        for (int m = 0; m < def_.count; ++m)
            if (cls_[size_t(m)] == c) give(m, kDutyOffDuty, kResting);
    }
    // d: the work target is filled from the watch, then from the rested.
    void fill_work(int16_t work_duty, int target) {
        // Taking people off the watch here is why the callers fill the watch afterwards. It gives
        // up short of the target when neither class has anyone left.
        while (count(kFitWorker) < target) {
            int m = pick(kFitWatch);
            if (m < 0) m = pick(kReady);
            if (m < 0) return;
            give(m, work_duty, kFitWorker);
        }
    }
    // f: ready members go on station while the counted total is short.
    template <typename Total>
    void fill_watch(Total total, bool real_only = false) {
        // The total is computed again on each turn and has to include the fit watch; otherwise it
        // would not rise and every ready member would be called up.
        while (total() < kWatchSize) {
            int m = -1;
            // Restricts the draw to members for whom is_real holds, again with equal chances. If
            // none is ready the watch stays short.
            if (real_only) {
                std::vector<int> real;
                for (int i = 0; i < def_.count; ++i)
                    if (cls_[size_t(i)] == kReady && member(i)->is_real()) real.push_back(i);
                if (!real.empty()) m = real[size_t(game::rand() % int(real.size()))];
            } else {
                m = pick(kReady);
            }
            if (m < 0) return;
            give(m, kDutyOnStation, kFitWatch);
        }
    }
    // Reads the duties from the persons themselves, so it also sees changes that did not go
    // through give.
    int with_duty(int16_t duty) const {
        int n = 0;
        for (int m = 0; m < def_.count; ++m) n += member(m)->get_duty() == duty;
        return n;
    }

private:
    int classify(const PERSON_CLASS& p) const {
        const int16_t duty = p.get_duty();
        const int health = p.get_health(), stress = p.get_stress();
        // Stress 26 or health 74 makes a member tired; stress 25 with health 75 does not.
        const bool tired = stress > 25 || health <= 74;
        if (def_.works(duty)) return tired ? kTiredWorker : kFitWorker;
        const bool watch = duty == kDutyOnStation ||
                           (def_.prep_counts_as_watch && (duty == kDutyPreparing || duty == kDutyReadyToDeploy));
        if (watch) return tired ? kTiredWatch : kFitWatch;
        // Coming back takes more than staying on: stress must be 15 or lower and health at least
        // 85. Someone relieved at stress 26 thus rests through 11 points before being called,
        // which keeps people from swapping back and forth at a single limit.
        if (duty == kDutyOffDuty) return stress > 15 || health <= 84 ? kResting : kReady;
        return kOther;
    }

    player_state& ps_;
    const crew_def& def_;
    std::vector<int> cls_;
};

bool on_station(const player_state& ps, int officer) {
    const PERSON_CLASS* p = ps.crew_member(officer);
    return p->is_active() && p->get_duty() == kDutyOnStation;
}

// Both ends of the range are included. Without escaped_only any active person in it counts,
// whatever their duty.
bool any_present(const player_state& ps, int first, int last, bool escaped_only) {
    for (int i = first; i <= last; ++i) {
        const PERSON_CLASS* p = ps.crew_member(i);
        if (p->is_active() && (!escaped_only || p->get_duty() == kDutyEscaped)) return true;
    }
    return false;
}

void announce_while(bool condition, int speaker, int row) {
    if (condition) announce_once(speaker, row);
    else announce_clear(row);
}

void rotate_marines(player_state& ps) {
    rotation r(ps, kMarines);
    const bool escaped = any_present(ps, 117, 196, true);
    const bool intruders = any_present(ps, 197, 236, false);
    const int target = escaped || intruders ? kSearchers : 0;
    // Must be read before the rotation changes any duty, since the message below depends on
    // whether a search has just begun.
    const bool searched_before = r.with_duty(kDutySearching) > 0;
    r.relieve_from(kFitWatch);
    r.relieve_from(kReady);
    // Searchers still tired after both relief steps go off even without a replacement; the next
    // step then fills the gaps up to the target.
    r.all_off_duty(kTiredWorker);
    r.fill_work(kDutySearching, target);
    r.all_off_duty(kTiredWatch);
    // Searchers are not counted, so a full turnout is five searching and ten more on watch.
    r.fill_watch([&] { return r.count(kFitWatch); });

    const bool searching_now = r.with_duty(kDutySearching) > 0;
    announce_while(escaped, kCombatOfficer, 299);
    announce_while(intruders, kCombatOfficer, 300);
    if (!searched_before && searching_now) announce_once(kCombatOfficer, 301);
    if (!searching_now) announce_clear(301);
    // Speaks when a search is wanted but nobody could be found for it. The row is cleared as soon
    // as someone searches, so a later shortage can be announced again.
    if (target == kSearchers && !searching_now) announce_once(kCombatOfficer, 302);
    if (searching_now) announce_clear(302);
}

void rotate_medics(player_state& ps) {
    rotation r(ps, kMedics);
    r.relieve_from(kFitWatch);
    r.relieve_from(kReady);
    r.all_off_duty(kTiredWorker);
    r.fill_work(kDutySearching, kSearchers);
    r.all_off_duty(kTiredWatch);
    // Medics on their rounds count towards the ten, so five on rounds leave five to stand on
    // station.
    r.fill_watch([&] { return r.count(kFitWatch) + r.count(kFitWorker); });
    if (r.with_duty(kDutySearching) == 0 && on_station(ps, kMedicalOfficer)) announce_once(kMedicalOfficer, 343);
}

// Takes the count as a pointer to an AssetClass method, so one helper serves each kind of bay. No
// asset class gives zero bays, and the cap keeps the loops within the craft arrays.
int bays(player_state& ps, int (AssetClass::*count)() const) {
    const AssetClass* c = ps.asset_class();
    const int n = c ? (c->*count)() : 0;
    return n < kBayCraft ? n : kBayCraft;
}

// The entry of upgrade list k at the carrier's module level; -1 past its end.
int module_entry(player_state& ps, int k) {
    const AssetClass* c = ps.asset_class();
    if (!c) return -1;
    const std::vector<int32_t>& list = c->upgrades[k];
    const size_t at = ps.module_level[k];
    return at < list.size() ? list[at] : -1;
}

bool damaged(player_state& ps, int component) { return ps.system_record(component)->integrity < kSystemDamaged; }

struct repair_choice {
    int component = -1;
    int16_t service_kind = 0;
};

// Returns the lowest damaged component number of the range, not the worst damaged one, or -1 when
// all are sound.
int first_damaged(player_state& ps, int first, int count) {
    for (int s = 0; s < count; ++s)
        if (damaged(ps, first + s)) return first + s;
    return -1;
}

// The most urgent work for the system engineers: the reactor core, reactor,
// life support, engine and shield, any carrier system, the craft being
// readied, then a module upgrade the stores hold.
repair_choice choose_repair(player_state& ps) {
    constexpr int kCore = 54, kReactor = 51, kMainLife = 14, kAuxLife = 5, kEngine = 52, kShield = 64;
    const bool reactor_module = module_entry(ps, 0) == 440;
    const bool shield_module = module_entry(ps, 3) == 436;
    // The list is in order of urgency, and -1 drops an entry: the reactor when module entry 440 is
    // fitted, the shield when 436 is. The sign is tested before the lookup, so -1 never reaches
    // it.
    const int urgent[] = {kCore, reactor_module ? -1 : kReactor, kMainLife, kAuxLife, kEngine,
                          shield_module ? -1 : kShield};
    for (int c : urgent)
        if (c >= 0 && damaged(ps, c)) return {c, kServiceRepair};
    // Goes through components 0 to 63 in number order. A reactor dropped from the urgent list can
    // still turn up here, but without its priority.
    if (int c = first_damaged(ps, 0, 64); c >= 0) return {c, kServiceRepair};
    for (int b = 0; b < bays(ps, &AssetClass::GetShuttleCount); ++b) {
        if (ps.sc[b].state != kBayReadying) continue;
        if (int c = first_damaged(ps, 321 + b * kShuttleSystems, kShuttleSystems); c >= 0) return {c, kServiceRepair};
        // The shuttle's vehicle is looked at only once the shuttle itself is sound. An index of
        // kBayCraft or more, or a vehicle that is out, is passed over.
        const int v = ps.sc[b].atv;
        if (v < kBayCraft && ps.oc[v].state != kBayOut)
            if (int c = first_damaged(ps, 513 + v * kVehicleSystems, kVehicleSystems); c >= 0)
                return {c, kServiceRepair};
    }
    for (int b = 0; b < bays(ps, &AssetClass::GetFighterCount); ++b) {
        if (ps.fc[b].state != kBayReadying) continue;
        if (int c = first_damaged(ps, 65 + b * kFighterSystems, kFighterSystems); c >= 0) return {c, kServiceRepair};
    }
    const AssetClass* carrier = ps.asset_class();
    // Maps each of the four upgrade lists to the component that receives the new module.
    constexpr int kUpgraded[4] = {51, 52, 63, 64};
    for (int k = 0; carrier && k < 4; ++k) {
        const std::vector<int32_t>& list = carrier->upgrades[k];
        // The search starts at the carrier's current level, so earlier entries are ignored. The
        // item number is checked against its range before it indexes the inventory.
        for (size_t e = ps.module_level[k]; e < list.size(); ++e)
            if (list[e] >= 0 && list[e] < kItemTypes && ps.inventory[list[e]] > 0) return {kUpgraded[k], kServiceInstall};
    }
    // The default component of -1 tells the caller there is nothing to service.
    return {};
}

void rotate_system_engineers(player_state& ps) {
    rotation r(ps, kSystemEngineers);
    r.relieve_from(kFitWatch);
    r.relieve_from(kReady);
    // Only the tired watch is sent off. A tired repairer whom nobody could relieve keeps working,
    // unlike the marines and medics.
    r.all_off_duty(kTiredWatch);
    // Tired repairers count in this test but not in the filling. With 3 on watch, 4 fit and 3
    // tired repairers the total is 10 and nobody is called; with only 2 tired it is 9, and up to
    // three go on station to bring the fit ones to 10.
    if (r.count(kFitWatch) + r.count(kFitWorker) + r.count(kTiredWorker) < kWatchSize)
        r.fill_watch([&] { return r.count(kFitWatch) + r.count(kFitWorker); }, true);

    const PERSON_CLASS* chief = ps.crew_member(kChiefEngineer);
    const int fit_watch = r.count(kFitWatch);
    // The chief needs a skill above 34 and at least one fit engineer on watch before any work is
    // handed out. The chief's own duty is not tested here.
    if (chief->skill > 34 && fit_watch > 0) {
        const repair_choice choice = choose_repair(ps);
        if (choice.component >= 0) {
            ::system_record& s = *ps.system_record(choice.component);
            const bool at_dock = ps.DockLocation[0] != '\0';
            // Work already under way or suspended keeps its service kind and is not started again;
            // it only gets engineers assigned.
            if (s.status != kSystemUnderRepair && s.status != kSystemSuspended) {
                s.service_kind = choice.service_kind;
                ps.service_system(choice.component, at_dock);
            }
            if (at_dock) ps.assign_extra_engineers(choice.component, fit_watch);
            else ps.assign_engineers(choice.component, fit_watch);
        }
    }
    // The assignments above did not go through give, so these counts still describe the crew as it
    // stood before them.
    if (r.count(kFitWatch) + r.count(kFitWorker) + r.count(kTiredWorker) < kWatchSize &&
        on_station(ps, kChiefEngineer))
        announce_once(kChiefEngineer, 438);
}

int engineers_on_fighter(rotation& r, int bay) {
    return r.with_duty(static_cast<int16_t>(kDutyReadyFighter + bay));
}

void rotate_flight_engineers(player_state& ps) {
    rotation r(ps, kFlightEngineers);
    if (r.count(kResting) + r.count(kReady) == 0 && on_station(ps, kCombatOfficer)) announce_once(kCombatOfficer, 293);
    for (int a = 0; a < bays(ps, &AssetClass::GetFighterCount); ++a) {
        const int16_t readying = static_cast<int16_t>(kDutyReadyFighter + a);
        const int16_t state = ps.fc[a].state;
        if (state == kBayReadying) {
            // Counts by duty, so tired engineers already on this fighter fill one of the two
            // places. Each turn adds one, and the loop stops early when nobody fit is left.
            while (engineers_on_fighter(r, a) < 2) {
                int m = r.pick(kFitWatch);
                if (m < 0) m = r.pick(kReady);
                if (m < 0) break;
                r.give(m, readying, kFitWorker);
            }
        } else if (state == kBayReady || state == kBayEngineering || state == kBayOffline) {
            // The bay no longer needs readying, so its engineers are released: the worn ones to
            // rest, the others to the watch, where the next bays in this loop can draw on them.
            // The limits match those classify uses for a tired member.
            for (int m = 0; m < kFlightEngineers.count; ++m) {
                PERSON_CLASS* p = r.member(m);
                if (p->get_duty() != readying) continue;
                const bool worn = p->get_stress() > 25 || p->get_health() < 75;
                r.give(m, worn ? kDutyOffDuty : kDutyOnStation, worn ? kResting : kFitWatch);
            }
        }
    }
    r.relieve_from(kFitWatch);
    r.relieve_from(kReady);
    r.all_off_duty(kTiredWatch);
    // Tired workers count here because this pass does not send them off; they are still at work on
    // a fighter.
    r.fill_watch([&] { return r.count(kFitWatch) + r.count(kFitWorker) + r.count(kTiredWorker); });
}

}  // namespace

void crew_rotation(player_state& ps, rotation_crew crew) {
    switch (crew) {
    case rotation_crew::marines: rotate_marines(ps); break;
    case rotation_crew::medics: rotate_medics(ps); break;
    case rotation_crew::system_engineers: rotate_system_engineers(ps); break;
    case rotation_crew::flight_engineers: rotate_flight_engineers(ps); break;
    }
}
