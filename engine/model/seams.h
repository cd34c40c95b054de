// What the model code needs of subsystems built later (particles, effects,
// anomaly visuals, model handles). Each hook is installed by its owner at
// start-up; an empty hook means the service is not there and nothing is done.
#pragma once

#include <cstdint>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"

class kvModel;
class kvMesh;
class ShaderProgram;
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

    // --- Model drawing: the shader manager and the effects manager ----------
    // The game's random generator (0-32767); unset, a local one of the same kind.
    int (*game_rand)() = nullptr;
    // The game's 100 ms tick counter (free-running tag billboards); unset: 0.
    uint32_t (*tenth_seconds)() = nullptr;
    // Shader manager: queue a mesh for the lit pass with the view and model
    // matrices; the queue is drawn at once unless deferred. Unset, the mesh
    // draws plain under the device's fixed-function lights.
    void (*queue_lit_mesh)(kvMesh* mesh, const kvMatrix& view, const kvMatrix& model, int pass, bool defer) = nullptr;
    // Shader manager: true while the objects are drawn into the water's
    // reflection; a model then gives only its meshes (no effects or tags).
    bool (*mirroring_models)() = nullptr;
    // Shader manager: an entropy-active node and its model-view matrix for
    // the effects manager's lightning queue (which calls DrawLightning).
    void (*add_to_scene)(kvModel* node, const kvMatrix& model_view) = nullptr;
    // Effects manager: true while its override pass is set (skinned meshes draw nothing).
    bool (*override_pass_set)() = nullptr;
    // Effects manager: the cloak (kind 0) or hyper-jump (kind 1) pass around a
    // mesh draw, with its level; and the hyper-jump effect's direction.
    void (*special_pass_begin)(int kind, kvMesh* mesh, float t) = nullptr;
    void (*special_pass_end)(int kind) = nullptr;
    void (*jump_direction)(bool reverse) = nullptr;
    // Effects manager textures: 0 hyper-jump glow, 1 lightning bolt,
    // 2-4 lightning surface stages 0-2. Unset: none.
    int (*effect_texture)(int which) = nullptr;
    // Effects manager: the lightning bolts of a node ("MotionPos" vectors,
    // three per bolt, and the bolt width) drawn with its program and shared
    // bolt buffers under the current matrices.
    void (*draw_lightning_bolts)(const float* motion_pos, int bolts, float width) = nullptr;
    // Shader manager: its effect program (technique "Lightning" for the
    // lightning-surface pass).
    ShaderProgram* (*shader_manager_program)() = nullptr;
    // Fast effects: view-projection update, render at once (its flag byte
    // next to the active flag held at 0), and a step of the given length.
    void (*effect_view_proj)(kvFastEffects* effect) = nullptr;
    void (*effect_render)(kvFastEffects* effect) = nullptr;
    void (*effect_step)(kvFastEffects* effect, float step) = nullptr;
    // Queues an effect item (a contrail of a tag, a node's trail) in the
    // current viewport with the current view and world matrices.
    void (*queue_effect)(kvFastEffects* effect) = nullptr;
    // Makes an effect and adds it to the effects manager's live list: kinds
    // in FastEffectKind; point and direction for the spark burst. Null: none.
    kvFastEffects* (*make_fast_effect)(int kind, kvModel* node, const kvVector& point, const kvVector& direction) = nullptr;
    // Sets an effect's finished flag; the effects manager ends it.
    void (*finish_fast_effect)(kvFastEffects* effect) = nullptr;
    // Tag billboards: texture of frame of an image sequence by animation name
    // (at most 30 images; -1 when none); a video's frame copied into a texture
    // made for it (-1 when the video cannot be opened).
    int (*image_sequence_frame)(const char* name, int frame) = nullptr;
    int (*video_texture_frame)(const char* name, int frame, int texture) = nullptr;
};

// Effects made through make_fast_effect.
enum FastEffectKind : int {
    kFastSparkBurst = 0,       // a spark burst at a point of a model
    kFastEntropyParticles,     // the particle burst of the entropy particle modes
    kFastDebrisSmoke,          // smoke contrail kind 2 of a breaking piece
    kFastCockpitSmoke,         // smoke contrail kind 5 at the cockpit
    kFastBlackHoleSpew1,       // particle stream of a black hole
    kFastBlackHoleSpew2,       // particle stream of a flux field (500, 0)
};

// The one set of hooks of the process.
ModelSeams& model_seams();

// Names of the hooks still empty, in declaration order.
const char* const* model_seams_missing(int* count);

// The game's random generator through the hook, or a local one of its kind.
int model_rand();
