// The hooks start empty; their owners install them.
#include "engine/model/seams.h"

// Holds the process-wide table of hooks, reports which are still empty, and supplies random
// numbers with a local fallback. The table is built on first use, so owners can install hooks
// during static initialisation.
ModelSeams& model_seams() {
    static ModelSeams seams;
    return seams;
}

const char* const* model_seams_missing(int* count) {
    // Sized by pointer count, so ModelSeams must hold nothing but pointers. The array is shared
    // and refilled by each call; entries from *count on are not meaningful.
    static const char* names[sizeof(ModelSeams) / sizeof(void*)];
    const ModelSeams& seams = model_seams();
    int n = 0;
// A new hook needs its own SEAM line below, or it goes unreported.
#define SEAM(name) \
    if (!seams.name) names[n++] = #name;
    SEAM(remove_particle_system)
    SEAM(remove_fast_effect)
    SEAM(create_anomaly_visual)
    SEAM(delete_anomaly_visual)
    SEAM(create_jump_gate_effect)
    SEAM(make_texture_resident)
    SEAM(release_model_handle)
    SEAM(game_rand)
    SEAM(tenth_seconds)
    SEAM(queue_lit_mesh)
    SEAM(mirroring_models)
    SEAM(add_to_scene)
    SEAM(override_pass_set)
    SEAM(special_pass_begin)
    SEAM(special_pass_end)
    SEAM(jump_direction)
    SEAM(effect_texture)
    SEAM(draw_lightning_bolts)
    SEAM(shader_manager_program)
    SEAM(effect_view_proj)
    SEAM(effect_render)
    SEAM(effect_step)
    SEAM(queue_effect)
    SEAM(make_fast_effect)
    SEAM(finish_fast_effect)
    SEAM(image_sequence_frame)
    SEAM(video_texture_frame)
#undef SEAM
    *count = n;
    return names;
}

int model_rand() {
    if (model_seams().game_rand) return model_seams().game_rand();
    static uint32_t state = 0;
    // Wraps modulo 2^32; bits 16 to 30 form the result, so the first local value is 38.
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}
