/*
 * Fills four hooks of the shared seams table with captureless functions; a visual made by the
 * create hook is heap-allocated and ends in the matching delete hook.
 */
#include "engine/model/draw/model_drawing.h"

#include "engine/model/draw/anomaly_effect.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "shell/game_clocks.h"

void install_model_drawing_steps() {
    ModelSeams& s = model_seams();
    s.create_anomaly_visual = [](int kind, kvModel* model) { return new AnomalyEffect(kind, model); };
    s.delete_anomaly_visual = [](AnomalyEffect* visual) { delete visual; };
    s.release_model_handle = ModelHandle::ReleaseByRoot;
    s.tenth_seconds = [] { return uint32_t(tenth_seconds); };
}
