#include "ai/seams.h"

#include "shell/seam_table.h"

namespace {
void no_report(dynamic*) {}
void no_rescue(dynamic*) {}
void no_charge(dynamic*, int, int) {}
bool not_state2(const dynamic*) { return false; }
}  // namespace

// Every hook and its default: the definitions, the reset and the listing come
// from this one table.
#define AI_SEAMS(X) \
    X(seam_report_contacts, no_report) \
    X(seam_launch_rescue, no_rescue) \
    X(seam_set_charge_rate, no_charge) \
    X(seam_client_gear_state2, not_state2)

SEAM_TABLE(AI_SEAMS, ai_seams_reset, ai_seams_missing)
