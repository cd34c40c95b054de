// The sensor scan: a target's condition is revealed bit by bit, faster for
// big, loud and close targets, eight times slower for friendly ones.
#include <cmath>

#include "motion/collision.h"
#include "motion/transit/power_budget.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/seams.h"

namespace {
constexpr int32_t kScanLimit = 0x7fffff;
constexpr uint8_t kStateHidden = 0x20;
constexpr uint32_t kCodeMissileMine = 0x200;  // radar-masked: known without a scan
}  // namespace

int dyn_scan_percent(dynamic* d) {
    if (!d) return 0;
    if (!(d->flags & kDynFull)) return 100;
    if ((dyn_type_code(d) & kCodeMissileMine) || d->scan_progress > kScanLimit - 1) {
        d->scan_progress = kScanFullyKnown;
        return 100;
    }
    return mul_div(d->scan_progress, 100, kScanLimit);
}

void dynamic_scan_step(dynamic* target, const dynamic* scanner, int32_t strength, bool see_cloaked) {
    if (!target || !scanner || target->scan_progress == kScanFullyKnown) return;
    // A debug session learns everything at once.
    if (debug_log) target->scan_progress = kScanLimit + 1;
    if (target->is_cloaked() && !see_cloaked) return;
    if (target->state_bits & kStateHidden) return;
    const double x = target->position.x - scanner->position.x, y = target->position.y - scanner->position.y,
                 z = target->position.z - scanner->position.z;
    const int32_t d = static_cast<int32_t>(std::sqrt(x * x + y * y + z * z) + 31.0);
    const int32_t k = target->is_friendly_to(scanner) ? 8 : 1;
    // Plain arithmetic here: mul_div saturates every division by 1, which
    // would finish any hostile scan in one step.
    const int32_t loudness = (target->emission + 1) * frame_ms / k;
    const int32_t inc = mul_div(strength, mul_div(static_cast<int32_t>(target->radius), loudness, 1000), d);
    if (static_cast<int64_t>(target->scan_progress) + inc <= kScanLimit) {
        target->scan_progress += inc;
    } else {
        target->scan_progress = kScanFullyKnown;
        seam_radar_mark_rebuild();
    }
}
