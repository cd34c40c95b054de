// The smoke trail of an object's engines: made while the engines run and the
// object is near the player, shown or hidden by its condition (or by its
// owner's report when another machine drives it), checked every 3 s.
#include "motion/seams.h"
#include "platform/clock.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {
constexpr uint8_t kTrailShown = 0x80;  // state bit
constexpr uint32_t kCheckEveryMs = 3000;
constexpr int kTrailInSpace = 2;
constexpr int kTrailOnSurface = 4;

bool has_trail(int16_t category) {
    return category == 2 || category == 3 || (category >= 11 && category <= 15) || (category >= 17 && category <= 28) ||
           category == 32 || category == 33;
}

bool trail_hugs_ground(int16_t category) {
    switch (category) {
        case 2: case 3: case 14: case 17: case 18: case 25: case 27: case 28: case 32: case 33: return true;
        default: return false;
    }
}
}  // namespace

bool dynamic::engines_dead() const {
    if (status != kStatusActive) return true;
    const uint8_t mask = class_record->system_mask();
    if (mask & (0x08 | 0x10)) return system_condition[3] == 0;
    if (mask & 0x04) return system_condition[0] == 0;
    return hull <= 0;
}

void dynamic::engine_trail_step() {
    const int16_t category = class_record->category;
    const bool remote = flags & kDynRemote;
    bool remove = engines_dead() || !player_craft || player_craft->region != region || !has_trail(category);
    if (remote && !(state_bits & kTrailShown)) remove = true;  // the owner reports its trail off
    const bool shown = remote || integrity > 74;

    const uint32_t now = platform::now_ms();
    if (now - trail_check_time < kCheckEveryMs) return;
    trail_check_time = now;

    kvFastEffects* trail = model ? seam_model_trail(model) : nullptr;
    if (!trail) {
        if (!remove) {
            if (kvModel* m = seam_dynamic_get_model(this)) {
                const bool surface = region && region->surface;
                seam_trail_attach(m, surface ? kTrailOnSurface : kTrailInSpace, surface && trail_hugs_ground(category));
            }
        }
    } else if (remove) {
        seam_trail_detach(model);
    } else {
        seam_trail_show(trail, shown);
    }
    if (!remote) state_bits |= kTrailShown;
}
