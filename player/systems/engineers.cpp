// The system engineers at work: the 20 engineers of the crew (0-19) and the
// 10 extra ones (20-29) given to a component's repair or to a zone's
// decontamination, and when their repairs end.
#include "player/person.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"

namespace {

constexpr int kFirstEngineerSlot = 17;  // engineer e sits in crew slot 17 + e
constexpr int kCrewEngineers = 20;
constexpr int kExtraEngineers = 10;

// One of the two teams: its engineers and the duty they return to.
struct team {
    // `end` is exclusive: the crew team is 0-19 in crew slots 17-36, the extra team 20-29 in slots
    // 37-46.
    int first, end;
    int16_t idle_duty;     // where a released engineer goes, and whom the first pass takes
};
constexpr team kCrewTeam{0, kCrewEngineers, kDutyOnStation};
constexpr team kExtraTeam{kCrewEngineers, kCrewEngineers + kExtraEngineers, kDutyOffDuty};

// Callers use the result without a null check, so crew slots 17-46 must be filled.
PERSON_CLASS* engineer(const player_state& ps, int e) { return ps.crew[kFirstEngineerSlot + e]; }

int16_t count_on(const player_state& ps, const team& t, int component) {
    int n = 0;
    // An engineer's duty is the number of the component being worked on, so the duties are the
    // only record of who is where. Decontamination works the same way with its own duty numbers.
    for (int e = t.first; e < t.end; ++e) n += engineer(ps, e)->get_duty() == component;
    return static_cast<int16_t>(n);
}

int16_t count_available(const player_state& ps, const team& t) {
    int n = 0;
    for (int e = t.first; e < t.end; ++e) n += person_available(*engineer(ps, e));
    return static_cast<int16_t>(n);
}

// Brings the team's count on a component to `n`, or as near as the free engineers allow. With 3 on
// it and `n` 5, two more are taken; with `n` 1, two are released. An unchanged count returns at
// once and leaves the assignment minute as it was.
void assign(player_state& ps, const team& t, int component, int n) {
    int on = count_on(ps, t, component);
    if (on == n) return;
    if (on < n) {
        // The idle engineers first, then anyone free; never the absent, dead or busy.
        for (int e = t.first; e < t.end && on < n; ++e) {
            PERSON_CLASS* p = engineer(ps, e);
            if (p->is_active() && p->get_duty() == t.idle_duty) {
                p->assign_duty(static_cast<int16_t>(component));
                ++on;
            }
        }
        // Reached with work to do only if the idle engineers were too few.
        for (int e = t.first; e < t.end && on < n; ++e) {
            PERSON_CLASS* p = engineer(ps, e);
            if (person_available(*p)) {
                p->assign_duty(static_cast<int16_t>(component));
                ++on;
            }
        }
    } else {
        // Released from the highest number down, the reverse of the order they are taken in, so
        // the low numbers stay at work.
        for (int e = t.end - 1; e >= t.first && on > n; --e) {
            PERSON_CLASS* p = engineer(ps, e);
            if (p->get_duty() == component) {
                p->assign_duty(t.idle_duty);
                --on;
            }
        }
    }
    // Decontamination passes a duty instead of a component; a number outside the component range
    // has no system record to stamp.
    if (component >= 0 && component < kComponentCount) ps.system_record(component)->assigned_minute = ps.game_minute;
}

void set_team(player_state& ps, const team& t, int component, int delta) {
    // `delta` is a change to the team's present count. With 2 at work, -5 stops at 0 and the
    // repair is suspended.
    int total = count_on(ps, t, component) + delta;
    if (total < 0) total = 0;
    assign(ps, t, component, total);
    if (component >= 0 && component < kComponentCount)
        ps.system_record(component)->status = total == 0 ? kSystemSuspended : kSystemUnderRepair;
}

}  // namespace

int16_t player_state::engineers_on(int component) const { return count_on(*this, kCrewTeam, component); }
int16_t player_state::engineers_available() const { return count_available(*this, kCrewTeam); }
// Sets an absolute number and leaves the repair status alone, whereas `set_engineers` takes a
// change and updates the status too.
void player_state::assign_engineers(int component, int n) { assign(*this, kCrewTeam, component, n); }
void player_state::set_engineers(int component, int delta) { set_team(*this, kCrewTeam, component, delta); }

int16_t player_state::extra_engineers_on(int component) const { return count_on(*this, kExtraTeam, component); }
int16_t player_state::extra_engineers_available() const { return count_available(*this, kExtraTeam); }
void player_state::assign_extra_engineers(int component, int n) { assign(*this, kExtraTeam, component, n); }
void player_state::set_extra_engineers(int component, int delta) { set_team(*this, kExtraTeam, component, delta); }

// Both teams count alike and share the remaining ticks: 602 ticks with 4 workers end 150 minutes
// from now, the fraction dropped. The result 0 means nobody is at work, and the early return also
// avoids dividing by zero.
uint32_t player_state::repair_done_time(int component) {
    const int workers = extra_engineers_on(component) + engineers_on(component);
    if (workers == 0) return 0;
    return game_minute + static_cast<uint32_t>(system_record(component)->repair_ticks() / workers);
}

void player_state::release_decon_teams() {
    for (int zone = 0; zone < 4; ++zone) {
        // Zones without a team are skipped before the radiation search is made. A zone still
        // contaminated keeps its team.
        if (decon_team[zone] <= 0 || zone_contaminated(zone)) continue;
        // A count of 0 sends the crew engineers back on station and the extra ones off duty. A
        // team with nobody there is left unchanged.
        assign_engineers(kDutyDecontaminate + zone, 0);
        assign_extra_engineers(kDutyDecontaminate + zone, 0);
        // Marks the zone as having no team, so later calls pass over it.
        decon_team[zone] = 0;
    }
}
