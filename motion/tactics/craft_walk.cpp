// The walking cycle of creatures and idle objects: pace ahead, pause, turn
// a little each step and back off.
#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/craft_tactics_more.h"

namespace {

constexpr float kWalkTop = 12800.0f;
constexpr float kWalkBackTop = -6400.0f;
constexpr uint32_t kWalkTurn = 0x00C80000;  // about 1.1 degrees a step

// Walk speed counts thousandths of the body's radius, so larger creatures cover more ground: a
// radius of 2 at 12800 gives a velocity of 25.6 along the nose.
void walk_along_nose(dynamic& d) {
    d.velocity = vec3d_scale(d.placement.axes.column(0), d.radius * d.walk_speed * 0.001f);
}

// Gains backward speed at 0.8 a millisecond, twice the rate of walking ahead. A forward walk first
// slows through zero, so going from 12800 to -6400 takes 24 seconds.
void back_off(dynamic& d, int32_t step_ms) {
    d.speed = 0.0f;
    if (d.walk_speed > kWalkBackTop) d.walk_speed -= step_ms * 0.8f;
    if (d.walk_speed < kWalkBackTop) d.walk_speed = kWalkBackTop;
    walk_along_nose(d);
}

void turn(dynamic& d, uint32_t angle) { matrix3_rotate_z(&d.placement, angle); }

}  // namespace

void walk_tactic_step(dynamic* walker, int tactic, int32_t step_ms) {
    dynamic& d = *walker;
    switch (tactic) {
        case kTacticWalkAhead:
            d.speed = 0.0f;
            if (d.walk_speed < kWalkTop) d.walk_speed += step_ms * 0.4f;
            if (d.walk_speed > kWalkTop) d.walk_speed = kWalkTop;
            walk_along_nose(d);
            break;
        case kTacticWalkPause: {
            d.speed = 0.0f;
            float& w = d.walk_speed;
            // Both branches end at exactly zero instead of crossing it, which the test below
            // relies on: in a 50 ms step a forward speed of 15 is less than the 20 to take off and
            // becomes 0.
            if (w > 0.0f) w = w > step_ms * 0.4f ? w - step_ms * 0.4f : 0.0f;
            else if (w < 0.0f) w = -w > step_ms * 0.8f ? w + step_ms * 0.8f : 0.0f;
            if (w == 0.0f) {
                d.velocity = vec3d();
            } else {
                vec3d unit;
                vec3d_normalize(&unit, d.velocity);
                d.velocity = vec3d_scale(unit, d.radius * w * 0.001f);
            }
            break;
        }
        case kTacticWalkTurnLeft: turn(d, kWalkTurn); break;
        // Unsigned wrap-around makes this the same angle the other way.
        case kTacticWalkTurnRight: turn(d, 0u - kWalkTurn); break;
        case kTacticWalkRevBack: back_off(d, step_ms); break;
        case kTacticWalkRevLeft:
            back_off(d, step_ms);
            // The turn comes after the velocity is set, so the path bends one step later than the
            // body.
            turn(d, kWalkTurn);
            break;
        case kTacticWalkRevRight:
            back_off(d, step_ms);
            turn(d, 0u - kWalkTurn);
            break;
        default: break;
    }
}

