// The hooks start empty; their owners install them.
#include "engine/model/seams.h"

ModelSeams& model_seams() {
    static ModelSeams seams;
    return seams;
}

const char* const* model_seams_missing(int* count) {
    static const char* names[sizeof(ModelSeams) / sizeof(void*)];
    const ModelSeams& seams = model_seams();
    int n = 0;
#define SEAM(name) \
    if (!seams.name) names[n++] = #name;
    SEAM(remove_particle_system)
    SEAM(remove_fast_effect)
    SEAM(create_anomaly_visual)
    SEAM(delete_anomaly_visual)
    SEAM(create_jump_gate_effect)
    SEAM(make_texture_resident)
    SEAM(release_model_handle)
#undef SEAM
    *count = n;
    return names;
}
