/*
 * Connects contact reporting, turret targeting and script detection to the seams that call them;
 * one contact-report function serves both the general and the transit seam.
 */
#include "builds/arrivals_wiring.h"

#include "ai/contact_reports.h"
#include "ai/seams.h"
#include "mission/triggers.h"
#include "motion/seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "world/behaviours/gunnery/gunnery.h"

void install_arrivals() {
    seam_report_contacts = report_contacts;
    seam_transit_report_contacts = report_contacts;
    seam_assign_turret_targets = assign_turret_targets;
    seam_turret_can_engage = turret_can_engage;
    seam_script_detect_contacts = script_detect_contacts;
}
