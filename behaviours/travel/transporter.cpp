/*
 * Places an object just short of a point, then gives each active follower in its region a target
 * position and a beam timer, staggered by two seconds.
 */
#include "behaviours/travel/transporter.h"

#include "audio/game_sound.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {
constexpr double kShortOfPoint = 3.0;          // metres
constexpr int32_t kPlayerBeamWait = 300000;    // ms before the player may beam again
constexpr int32_t kFollowerSpacing = 2000;     // ms between followers
}  // namespace

void dynamic_beam_to(dynamic* o, dynamic* t, const vec3d& point) {
    if (!o) return;
    o->beam_timer = 0;
    // Column 0 is the facing: a point at x = 10, faced along +x, puts the object at x = 7.
    const vec3d q = vec3d_sub(point, vec3d_scale(o->placement.axes.column(0), kShortOfPoint));
    o->new_position = q;
    scratch_position = q;
    o->move_to(q);
    o->detach_contact();
    sound_play("transporter.wav", nullptr, o, 0.0f, 1.0f, 0.0f);
    if (o == player_craft && !debug_log && !debug_keys) o->beam_timer = kPlayerBeamWait;
    // Without a destination object the followers have nowhere to go.
    if (!t || !o->region) return;
    // Three followers get 2000, 4000 and 6000 ms, in the order of the region's object list.
    int32_t wait = kFollowerSpacing;
    for (dynamic* follower = o->region->objects; follower; follower = follower->next_dynamic()) {
        if (follower == player_craft || follower->status != kStatusActive || follower->disabled || follower->leader != o) continue;
        follower->break_point = t->position;
        follower->beam_timer = wait;
        wait += kFollowerSpacing;
    }
}
