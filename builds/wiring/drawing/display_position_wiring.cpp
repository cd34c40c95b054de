#include "builds/wiring/drawing/display_position_wiring.h"

#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/seams.h"

void install_display_position() {
    // Positions are committed during the world step at the session clock;
    // the extrapolation and the once-a-step snapshot measure from it.
    seam_frame_counter = [] { return sim_clock; };
    // The display record is a cache of the query: asking moves it (and a
    // copy of another machine's object with it), whatever the caller's const.
    seam_display_position = [](const dynamic* d, vec3d* out) {
        const_cast<dynamic*>(d)->display_position(*out, sim_target);
        return true;
    };
    seam_predict_position = [](const object_head* o, int32_t time, vec3d* out) {
        if (o->flags & kDynFull) {
            const_cast<dynamic*>(static_cast<const dynamic*>(o))->display_position(*out, time);
            return true;
        }
        if (!(o->flags & kDynProjectile)) return false;
        static_cast<const projectile*>(o)->extrapolate_position(*out, time);
        return true;
    };
}
