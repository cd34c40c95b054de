#include "ai/seams.h"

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

#define DEFINE_SEAM(name, fallback) decltype(name) name = fallback;
AI_SEAMS(DEFINE_SEAM)
#undef DEFINE_SEAM

void ai_seams_reset() {
#define RESET_SEAM(name, fallback) name = fallback;
    AI_SEAMS(RESET_SEAM)
#undef RESET_SEAM
}

const char* const* ai_seams_missing(int* count) {
#define COUNT_SEAM(name, fallback) +1
    static const char* names[0 AI_SEAMS(COUNT_SEAM)];
#undef COUNT_SEAM
    int n = 0;
#define MISSING_SEAM(name, fallback) \
    if (name == fallback) names[n++] = #name;
    AI_SEAMS(MISSING_SEAM)
#undef MISSING_SEAM
    *count = n;
    return names;
}
