#include "builds/break_up_bridge.h"

#include "engine/model/model.h"
#include "engine/model/model_prototypes.h"
#include "world/combat/combat_seams.h"

namespace {

// An object without a model keeps the clock on itself: the break-up ends at
// once and the status then counts up, as on the console server before models.
void start(dynamic* d, float gravity, float opacity) {
    kvModel* m = d->model;
    if (!m) {
        d->break_up = {-1, 0, 0};
        return;
    }
    m->SetFallFactorTree(gravity);
    if (opacity >= 0.0f) m->SetOpacity(opacity, true);
    m->StartBreakUp();
    // Held just below its end, so that the explosion step sees it finish.
    m->SetBreakUpClock(m->GetExplosionTime() - 1);
}

break_up_clock clock(dynamic* d) {
    if (!d->model) return d->break_up;
    return {d->model->GetBreakUpClock(), d->model->GetBreakUpStart(), d->model->GetExplosionTime()};
}

void advance(dynamic* d, int32_t ms, bool smoke) {
    if (d->model)
        d->model->AdvanceBreakUp(ms, smoke);
    else if (d->break_up.time != 0)
        d->break_up.time += ms;
}

void set_time(dynamic* d, int32_t time) {
    if (d->model)
        d->model->SetBreakUpClock(time);
    else
        d->break_up.time = time;
}

void reset_motion(dynamic* d) {
    if (d->model)
        d->model->ResetMotion();
    else
        d->break_up = {};
}

// A destroyed object's model stands as its class's prototype stands.
void reset_base(dynamic* d) {
    kvMatrix base;
    if (d->model && prototype_base_matrix(d->model->GetBaseName(), base)) d->model->SetBaseMatrix(base);
}

}  // namespace

void install_break_up_bridge() {
    seam_break_up_start = start;
    seam_break_up_clock = clock;
    seam_break_up_advance = advance;
    seam_break_up_set_time = set_time;
    seam_model_reset_motion = reset_motion;
    seam_model_reset_base = reset_base;
}
