// What the model code needs of subsystems built later (particles, effects,
// anomaly visuals, model handles). Each hook is installed by its owner at
// start-up; an empty hook means the service is not there and nothing is done.
#pragma once

class kvModel;
class kvParticleSystem;
class kvFastEffects;
class AnomalyEffect;
class ModelHandle;

struct ModelSeams {
    // Particle manager: take a system bound to a tag out of the manager.
    void (*remove_particle_system)(kvParticleSystem* system) = nullptr;
    // Effects manager: take an effect out of the manager and delete it.
    void (*remove_fast_effect)(kvFastEffects* effect) = nullptr;
    // Anomaly visual of a black hole, flux field or wormhole copy (3D device only).
    AnomalyEffect* (*create_anomaly_visual)(int kind, kvModel* model) = nullptr;
    void (*delete_anomaly_visual)(AnomalyEffect* visual) = nullptr;
    // Jump-gate particle effect of a "jump" model copy (3D device only): made,
    // attached to the model and handed to the effects manager by the hook.
    void (*create_jump_gate_effect)(kvModel* model) = nullptr;
    // 3D device: mark a texture for loading and make it resident again.
    void (*make_texture_resident)(int texture_id) = nullptr;
    // Model handle of a tree: clear its model link and free it unless held.
    void (*release_model_handle)(ModelHandle* handle) = nullptr;
};

// The one set of hooks of the process.
ModelSeams& model_seams();

// Names of the hooks still empty, in declaration order.
const char* const* model_seams_missing(int* count);
