/*
 * Handles in one step each waypoint already within arrival range, running its action and moving
 * on, then steers once towards the point left in scratch_destination. open_waypoint_follow has to
 * run first: it fetches the record, and it may switch the person to target search, which ends the
 * step here.
 */
#include "motion/tactics/person_waypoints.h"

#include "motion/motion_state.h"
#include "motion/tactics/craft_tactic_steps.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/tactics/waypoint_actions.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/vec_math.h"

void person_follow_waypoints(dynamic* person, int32_t step_ms) {
    dynamic& d = *person;
    bool searching;
    waypoint_record* rec = craft_tactics::open_waypoint_follow(d, step_ms, &searching);
    if (searching) return;
    const int start = rec ? seam_tac_waypoint_last_reached(rec) : -1;
    const float arrival = craft_tactics::arrival_range(d);
    while (rec) {
        scratch_destination = seam_tac_waypoint_position(rec, &d);
        scratch_destination_set = 1;
        d.dist_to_goal = vec3d_length(vec3d_sub(scratch_destination, scratch_position));
        if (d.dist_to_goal >= arrival) break;
        if (seam_tac_waypoint_wait_ms(rec) != 0) {
            d.landing_point = scratch_destination;
            d.landing_id = -1;
            d.ai_tactic = kTacticLand;
            break;
        }
        if (dyn_tac_waypoint_action(&d, rec) == kWaypointStay) break;
        // Passing the waypoint where the step began ends the loop when the route comes round, so a
        // circuit lying wholly within reach cannot spin forever.
        const int moved = dynamic_next_waypoint(&d, rec, start);
        if (moved == kRouteEnded) return;
        if (moved == kRouteAtStart) break;
        rec = seam_tac_waypoints(&d);
    }
    if (scratch_destination_set) {
        seam_tac_fp_steer(&d, step_ms);
        seam_tac_fp_turn_to_target(&d, step_ms * 0.001f);
    } else {
        // With no destination set the person coasts down, losing 2.5 percent of its velocity in a
        // 50 ms step.
        d.velocity = vec3d_sub(d.velocity, vec3d_scale(d.velocity, step_ms * 0.0005f));
    }
}
