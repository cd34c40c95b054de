// The suit's air: spent by the world step at a rate, and suffocation once
// it is gone.
#include "audio/game_sound.h"
#include "motion/persons/person_steps.h"
#include "motion/persons/persons_seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"

using namespace person_steps;

namespace {
constexpr int32_t kChokeStepMs = 300;
}

void dynamic::o2_supply(int32_t dt, int32_t percent) {
    if (this == player_craft) set_breathing(this, false);
    if (air_supply > 0) {
        // Air is charged by the world step, not by dt: a step of 200 ms at 49 percent costs 98.
        air_supply -= mul_div(step_ms, percent, 100);
        if (air_supply < 0) air_supply = 0;
        if (is_player_on_foot() && air_supply > 0 && seam_commander_career() != 0) set_breathing(this, true);
        // Returns even when the supply has just reached zero, so choking starts with the next
        // call.
        return;
    }
    choke_timer -= dt;
    // Each pass costs one health point. A timer of 500 less a dt of 700 is -200, so two passes
    // bring it to 400 and take 2 points.
    while (choke_timer < kChokeStepMs) {
        choke_timer += kChokeStepMs;
        int health = seam_person_crew_health(this);
        if (health > 0) {
            --health;
            seam_person_crew_health_set(this, health);
            if (is_player_on_foot() && health % 10 == 0)
                sound_play("player_choke.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
        }
        // A person without a crew record reports -1 and so dies on the first pass.
        if (health <= 0 && !(debug_log && debug_keys)) {
            seam_person_explode(this, nullptr, 0, "Insufficient Air");
            return;
        }
    }
}
