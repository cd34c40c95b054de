// A craft standing still, and the dust-off countdown of one stopped on the
// ground: announced in whole minutes from two minutes up, in tens of seconds
// from 60, and every second over the last five; at 0 it goes on to its next
// waypoint without a word.
#include <cstdio>

#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/craft_tactics_more.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"
#include "world/seams.h"

namespace craft_tactics {
namespace {

constexpr int kCountdownDelayMs = 500;
constexpr int kAnnounceDelayMs = 150;
constexpr int kReportColour = 15;

// Ground and naval units that turn on the spot to fire.
bool turns_to_fire(int16_t category) {
    switch (category) {
        case 14: case 17: case 18: case 27: case 28: case 32: case 33: return true;
        default: return false;
    }
}

void dust_off_step(dynamic& d, int32_t step_ms) {
    int32_t& t = d.dust_off_timer;
    const int32_t old = t;
    const char* format = nullptr;
    int32_t shown = 0;
    int delay_ms = kAnnounceDelayMs;
    int32_t mark = t / 1000 * 1000;
    if (mark <= 5000) {
        t -= step_ms;
        format = kDustOffCount;
        shown = mark / 1000;
        delay_ms = kCountdownDelayMs;
    } else if (mark = t / 10000 * 10000; mark <= 60000) {
        t -= step_ms;
        format = kDustOffSeconds;
        shown = mark / 1000;
    } else {
        mark = t / 60000 * 60000;
        t -= step_ms;
        format = kDustOffMinutes;
        shown = mark / 60000;
    }
    const bool crossed = old > mark && t <= mark;
    if (t <= 0) {
        t = 0;
        waypoint_record* rec = seam_tac_waypoints(&d);
        if (rec && dynamic_next_waypoint(&d, rec, -1) != kRouteEnded && d.ai_order != kOrderDock)
            seam_tac_follow_waypoints(&d);
        return;
    }
    if (!crossed) return;
    const char* label = seam_object_label(&d);
    char text[160];
    std::snprintf(text, sizeof text, format, label ? label : "", shown);
    seam_crew_message_post(0, text, "beep01.wav", delay_ms, kReportColour, 0);
}

}  // namespace

void halt(dynamic& d, int32_t step_ms) {
    d.dist_to_goal = 0.0f;
    brake(d, step_ms, 0.001 * 0.9);
    if (d.movement_state == kMoveFixedOrbit) {
        d.flight_step(step_ms * 0.001f);
    } else if (turns_to_fire(d.class_record->category)) {
        d.flight_step(step_ms * 0.001f);
        if (d.target) scratch_fire_request = 1;
    }
    if (d.dust_off_timer != 0) dust_off_step(d, step_ms);
}

}  // namespace craft_tactics
