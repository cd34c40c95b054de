/*
 * Decides whether the player may give fleet orders and collects the reasons when not. Each update
 * empties the shared refusal list, and the checks then add texts to it through one helper. An
 * empty list afterwards turns the state to 1, while debug keys set it to 2 without any checks. The
 * previous state is carried into the checks, because losing rank or standing while command was on
 * sends the launched ships home. A change of state found by the normal path rebuilds the radar
 * marks and posts a crew message.
 */
#include "player/craft_ops/fleet_cc.h"

#include "motion/seams.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"
#include "player/texts/crew_speech.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

int32_t fleet_cc_state = 0;
uint8_t fleet_cc_enabled = 0;
const char* fleet_cc_refusals[kFleetRefusalsMax];
int32_t fleet_cc_refusal_count = 0;

namespace {

constexpr int kMainComputer = 3, kCommlinkComputer = 4, kTacticalComputer = 12, kNavitronComputer = 2;
constexpr int kPowerTactical = 4, kPowerNavigation = 6;
// Ships the player launched through the order menus answer to fleet command.
constexpr uint8_t kFleetCommandMark = 0x08;

void refuse(const char* key) {
    // The bound keeps the index inside the array and drops further reasons; one full run of check
    // adds at most eleven.
    if (fleet_cc_refusal_count < kFleetRefusalsMax) fleet_cc_refusals[fleet_cc_refusal_count++] = msgtree_lookup(key);
}

void send_fleet_home() {
    for (region* r = loaded_regions; r; r = r->next_loaded)
        for (dynamic* d = r->objects; d; d = d->next_dynamic())
            if (d->menu_launch_flags & kFleetCommandMark) seam_send_home(d);
}

// Having no player craft counts as flying the carrier.
bool flying_carrier() { return !player_craft || player_craft->craft_slot == kSlotCarrier; }

bool caste_needs_no_tactical_officer() {
    if (!player_craft) return false;
    switch (player_craft->caste) {
    case 1: case 3: case 5: case 9: case 11: case 13: case 15: return true;
    default: return false;
    }
}

// Without a crew (no career yet) nobody is at work.
bool active(const player_state& ps, int i) {
    const PERSON_CLASS* p = ps.crew_member(i);
    return p && p->is_active();
}

bool on_station(const player_state& ps, int i) {
    const PERSON_CLASS* p = ps.crew_member(i);
    return p && p->get_duty() == kDutyOnStation;
}

// Gives at most one reason per officer: absence hides the off-station reason.
void officer_checks(player_state& ps, int officer, const char* absent, const char* off_station) {
    if (!active(ps, officer)) refuse(absent);
    else if (!on_station(ps, officer)) refuse(off_station);
}

// Every reason against fleet command; false when the checks stop early
// (a pilot or marine career away from the carrier) and nothing may follow.
bool check(player_state& ps, int32_t old_state) {
    if (!flying_carrier() && ps.career != 0) {
        refuse("SYS_FLEETC&C_NEED_RANK");
        return false;
    }
    if (ps.rank < 2) refuse("SYS_FLEETC&C_NEED_RANK");
    if (ps.status == 1) refuse("SYS_FLEETC&C_CMA");
    // The position matters: the list holds only the rank and status reasons here, so a missing
    // officer or a damaged computer below does not send ships home. The old state limits this to
    // the update in which command is lost.
    if (fleet_cc_refusal_count > 0 && old_state != 0) send_fleet_home();
    if (!on_station(ps, 0)) refuse("SYS_FLEETC&C_AE_OFFSTATION");
    officer_checks(ps, kCommsOfficer, "SYS_FLEETC&C_NEED_CMO", "SYS_FLEETC&C_CMO_OFFSTATION");
    if (!caste_needs_no_tactical_officer())
        officer_checks(ps, kTacticalOfficer, "SYS_FLEETC&C_NEED_TO", "SYS_FLEETC&C_TO_OFFSTATION");
    const struct {
        int system;
        const char* key;
    } computers[] = {{kMainComputer, "SYS_FLEETC&C_NEED_COMPUTER"},
                     {kCommlinkComputer, "SYS_FLEETC&C_NEED_COMMLINK"},
                     {kTacticalComputer, "SYS_FLEETC&C_NEED_TACTICAL"},
                     {kNavitronComputer, "SYS_FLEETC&C_NEED_NAVITRON"}};
    for (const auto& c : computers)
        if (ps.systems[c.system].integrity <= 89) refuse(c.key);
    if (ps.system_level(kPowerTactical) == 0) refuse("SYS_FLEETC&C_TACT_NEED_POWER");
    if (ps.system_level(kPowerNavigation) == 0) refuse("SYS_FLEETC&C_NAV_NEED_POWER");
    return true;
}

}  // namespace

void fleet_cc_update() {
    fleet_cc_refusal_count = 0;
    if (debug_keys) {
        fleet_cc_state = 2;
        return;
    }
    player_state* ps = g_player_state;
    if (!ps) return;
    // Saved before the reset, since both check and the comparison below need it. The early return
    // that follows leaves the state at 0 without a message.
    const int32_t old_state = fleet_cc_state;
    fleet_cc_state = 0;
    // While the script flag is set, check is not called at all, so the list stays empty and the
    // state becomes 1.
    if (!fleet_cc_enabled && !check(*ps, old_state)) return;
    if (fleet_cc_refusal_count == 0) fleet_cc_state = 1;
    if (fleet_cc_state == old_state) return;
    seam_radar_mark_rebuild();
    static const char* const voices[2] = {"alarm.wav", nullptr};
    crew_message_post(0, msgtree_lookup(fleet_cc_state ? "SYS_FLEETC&C_ON" : "SYS_FLEETC&C_OFF"), voices, 1000, 15, 0);
}
