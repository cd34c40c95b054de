/*
 * Gives the AI a set of replaceable function pointers, each starting at a default that does
 * nothing or answers no. Decision code can thus call a hook without a null test, whether or not
 * its owner has installed one. The table pairs each hook with its default, and a default must
 * match its hook's signature exactly. A new hook needs a default, a row in the table and an extern
 * declaration in the header.
 */
#include "ai/seams.h"

#include "shell/seam_table.h"

namespace {
void no_report(dynamic*) {}
void no_rescue(dynamic*) {}
void no_charge(dynamic*, int, int) {}
bool not_state2(const dynamic*) { return false; }
// Empty rather than null, so a caller may read the first character at once.
const char* no_text(int) { return ""; }
// visitor_add takes 255 as no free place and then records no visitor.
int no_guest_place(const char*, int16_t) { return 255; }
int no_place(int16_t) { return 255; }
int no_place_b(int16_t) { return 255; }
void no_release(int) {}
void no_clear_a(int) {}
void no_clear_b(int) {}
const char* no_name(int) { return ""; }
bool cannot_engage(dynamic*, dynamic*, int) { return false; }
dynamic* no_launch(dynamic*, dynamic*, int, int, int) { return nullptr; }
void no_response(dynamic*, dynamic*, int, int, int, int, int, int, int, int) {}
void no_detection(dynamic*) {}
void no_tow(dynamic*, dynamic*, int, dynamic*, int) {}
int no_hold_space(int) { return 0; }
int16_t* no_store_slot(const dynamic*, int) { return nullptr; }
int no_carrier_count(int) { return 0; }
void no_carrier_add(int, int) {}
}  // namespace

// Every hook and its default: the definitions, the reset and the listing come
// from this one table.
#define AI_SEAMS(X) \
    X(seam_report_contacts, no_report) \
    X(seam_launch_rescue, no_rescue) \
    X(seam_set_charge_rate, no_charge) \
    X(seam_client_gear_state2, not_state2) \
    X(seam_waypoint_order_text, no_text) \
    X(seam_add_guest, no_guest_place) \
    X(seam_add_prisoner, no_place) \
    X(seam_add_intruder, no_place_b) \
    X(seam_release_guest, no_release) \
    X(seam_clear_person_a, no_clear_a) \
    X(seam_clear_person_b, no_clear_b) \
    X(seam_guest_name, no_name) \
    X(seam_turret_can_engage, cannot_engage) \
    X(seam_bays_launch, no_launch) \
    X(seam_bays_response_force, no_response) \
    X(seam_bays_order_tow, no_tow) \
    X(seam_script_detect_contacts, no_detection) \
    X(seam_cargo_store_slot, no_store_slot) \
    X(seam_cargo_carrier_count, no_carrier_count) \
    X(seam_cargo_carrier_add, no_carrier_add) \
    X(seam_hold_free_capacity, no_hold_space)

// Expands the table into the hooks and the two functions named here. A hook declared in the header
// but lacking a row would have no definition, and linking its users would fail.
SEAM_TABLE(AI_SEAMS, ai_seams_reset, ai_seams_missing)
