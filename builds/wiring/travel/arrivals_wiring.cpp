/*
 * Connects contact reporting, turret targeting and the travel actions to the hooks their callers
 * use. Most hooks take the function directly; two need a small adapter. The same contact report
 * serves both the AI and the transit code.
 */
#include "builds/wiring/travel/arrivals_wiring.h"

#include "ai/ai.h"
#include "ai/contact_reports.h"
#include "ai/seams.h"
#include "mission/triggers.h"
#include "motion/seams.h"
#include "motion/tactics/tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "player/seams.h"
#include "behaviours/gunnery/gunnery.h"
#include "behaviours/travel/docking.h"
#include "world/combat/kill_scoring.h"

void install_arrivals() {
    seam_report_contacts = report_contacts;
    seam_transit_report_contacts = report_contacts;
    seam_assign_turret_targets = assign_turret_targets;
    seam_turret_can_engage = turret_can_engage;
    seam_script_detect_contacts = script_detect_contacts;

    seam_tac_arrive = dyn_tac_arrive;
    seam_tac_enter_planet = dyn_tac_enter_planet;
    seam_tac_dock_with = dynamic_dock_with;
    seam_tac_tow_dock_check = dynamic_shuttle_may_dock;
    seam_tac_flee = dynamic_flee;
    // The hook passes only the craft, so the two flags of pick_exit_body are fixed here for every
    // tactic.
    seam_tac_pick_exit_body = [](dynamic* d) { return pick_exit_body(d, true, false); };
    seam_tac_script_fire_collected = script_fire_collected;
    seam_tac_score_tow_delivery = score_tow_delivery;
    // Forwards to another hook at call time, so that one may be filled later.
    seam_tac_cancel_charge = [](dynamic* d) { seam_cancel_charge(d); };
}
