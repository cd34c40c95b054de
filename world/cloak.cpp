// Starting and dropping a cloak: the model dissolves out of sight and, when
// the cloak was started here, reappears through the reverse effect.
#include "world/dynamic.h"
#include "world/seams.h"

namespace {
constexpr uint8_t kCloakStartedHere = 0x20;  // mode bit: a decloak plays the reappear effect
constexpr float kDissolveSeconds = 3.0f;
constexpr float kRecloakSeconds = 0.1f;
constexpr float kReappearSeconds = 1.5f;
constexpr int kEffectDissolve = 2;
constexpr int kEffectReappear = 3;
constexpr uint8_t kDissolveRunning = 0x20;  // frame flag

void start_effect(dynamic* d, int mode, float seconds) {
    if (kvModel* m = seam_dynamic_get_model(d)) seam_model_entropy_effect(m, mode, seconds);
}
}  // namespace

void dynamic::cloak() {
    seam_contrails_off(this);
    if (cloak_state == 1 || cloak_state == 2) return;
    start_effect(this, kEffectDissolve, cloak_state == 4 ? kRecloakSeconds : kDissolveSeconds);
    mode_bits |= kCloakStartedHere;
    cloak_state = 1;
}

bool dynamic::decloak() {
    if (hyperspace) {
        cloak_state = 0;
        return true;
    }
    if (cloak_state == 0 || cloak_state == 3) return true;
    if (mode_bits & kCloakStartedHere) {
        cloak_state = 3;
        start_effect(this, kEffectReappear, kReappearSeconds);
        return false;
    }
    cloak_state = 0;
    return false;
}

// Cloaked without the dissolve: the model is drawn as at the end of one.
void dynamic::cloak_now() {
    cloak_state = 2;
    frame_flags |= kDissolveRunning;
    start_effect(this, kEffectDissolve, 0.0f);
}

void dynamic::cloak_clear() { cloak_state = 0; }

void dynamic::cloak_after_load() {
    if (cloak_state == 1 || cloak_state == 2) cloak_state = 4;
    else if (cloak_state == 3) cloak_state = 0;
}
