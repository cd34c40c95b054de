// A person's transporter effects and burning end: its model dissolves in one
// of the particle modes, and while beaming its tactic waits for the effect
// to run its course.
#include "world/dynamic.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

constexpr int kEffectBeamOut = 4;
constexpr int kEffectBeamIn = 5;
constexpr int kEffectBurnOut = 6;
constexpr float kKeepDuration = 0.0f;
constexpr float kBurnOutSeconds = 30.0f;

void start_effect(dynamic* d, int mode, float seconds) {
    if (kvModel* m = seam_dynamic_get_model(d)) seam_model_entropy_effect(m, mode, seconds);
}

}  // namespace

void dynamic::beam_out_effect() {
    start_effect(this, kEffectBeamOut, kKeepDuration);
    ai_tactic = kTacticBeamDown;
}

void dynamic::beam_in_effect() {
    start_effect(this, kEffectBeamIn, kKeepDuration);
    ai_tactic = kTacticBeamUp;
}

void dynamic::burn_out_effect() { start_effect(this, kEffectBurnOut, kBurnOutSeconds); }
