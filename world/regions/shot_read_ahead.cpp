#include "world/regions/shot_read_ahead.h"

#include <array>
#include <cstdint>

// The order the last walk of one region's shots found.
struct shot_read_ahead::kept_order {
    const region* r = nullptr;
    uint64_t used = 0;
    bool walking = false;
    std::vector<const projectile*> last, now;
};

namespace {

// The regions whose shots were walked most recently keep their orders.
constexpr std::size_t kRegionsKept = 4;

}  // namespace

shot_read_ahead::shot_read_ahead(const region* r) {
    static thread_local std::array<kept_order, kRegionsKept> kept;
    static thread_local uint64_t clock = 0;
    kept_order* slot = &kept[0];
    for (kept_order& k : kept) {
        if (k.r == r) {
            slot = &k;
            break;
        }
        if (k.used < slot->used) slot = &k;
    }
    if (slot->walking) return;  // a walk within a walk of the same shots: no hints
    if (slot->r != r) {
        slot->r = r;
        slot->last.clear();
    }
    slot->used = ++clock;
    slot->walking = true;
    slot->now.clear();
    kept_ = slot;
    ahead_ = &slot->last;
    found_ = &slot->now;
}

shot_read_ahead::~shot_read_ahead() {
    if (!kept_) return;
    kept_->last.swap(kept_->now);
    kept_->walking = false;
}
