// The one owner of the fast effects and the screen and ship effects: their
// shader programs, shared buffers, textures and render targets, the list of
// live fast effects it updates and draws each frame, the screen flashes and
// the hyperspace state.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"

class kvFastEffects;
class kvModel;
class ShaderProgram;

struct EffectBeam {
    kvVector start, end;
    float start_time = -1.0f;  // seconds; -1 until first drawn
    float size = 0.0f;
};

// A flash timer: remaining and total ms.
struct EffectFlash {
    float remaining = 0.0f, total = 0.0f;
    uint32_t last_update = 0;
};

class kvEffectsManager {
public:
    static kvEffectsManager& Instance();

    void Init();
    void ReleaseDeviceObjects();
    // Init ran to its end on this device (it stops early at a missing texture).
    bool DeviceObjectsMade() const { return flareProgram != nullptr; }
    void ReleaseAnomalies();
    void RestoreAnomalies();

    void AddFastEffect(kvFastEffects* effect);
    void RemoveFastEffect(kvFastEffects* effect);
    void QueueFastEffectDelete(kvFastEffects* effect);
    void UpdateFastEffects();
    void FlushDeletedFastEffects();
    void QueueModelDraw(kvModel* model, const kvMatrix& m);
    // For a frame that runs no screen effects: its queued models are not drawn.
    void DropQueuedModels() { queuedModels.clear(); }

    void DrawScreenEffects();
    void AddBeam(const kvVector& start, const kvVector& end, float size);
    // The view matrix the beams are laid out for, renewed by the weapon pass
    // each frame: DrawBeams runs later, under the screen effects' view matrix,
    // whose side axis points the other way. Until one is given DrawBeams
    // takes the device's.
    void SetBeamView(const kvMatrix& view) {
        beamView = view;
        beamViewSet = true;
    }
    void DrawBeams(bool skip);
    void ClearBeams() { beams.clear(); }
    void DrawHyperspaceTunnel();
    void DrawGlowBlur(float strength);
    void DrawDistortion();
    void DrawTransitBlur();
    void DrawSunFlare(const kvMatrix& view);
    void DrawStarStreaks(const kvVector& velocity, const kvVector* stars, int count);
    void SetModelJumpParams(const kvVector& box_min, const kvVector& box_max, float t);
    void SetModelCloakParams(const kvVector& box_min, const kvVector& box_max, float t);
    void RestoreFixedFunctionStages();
    // The cloak (kind 0) or hyper-jump (kind 1) pass round a mesh's draw: the
    // ship program of the kind set up for the mesh's box and level under the
    // current matrices and begun; the end closes it and restores the stages.
    // False when the program is missing (the mesh then draws plain).
    bool BeginShipPass(int kind, const kvVector& box_min, const kvVector& box_max, float t);
    void EndShipPass();
    // The hyper-jump glow runs backwards for a reappearing ship.
    void SetJumpDirection(bool reverse);

    void StartHyperspace(const kvMatrix& orientation) {
        hyperspaceActive = true;
        tunnelOrientation = orientation;
    }
    void StopHyperspace() { hyperspaceActive = false; }
    void SetHyperspaceFx(bool on) { hyperspaceFx = on; }
    void SetAutoClearHyperspace(bool on) { autoClearHyperspace = on; }
    void StartExplosionFlash(float ms);
    void StartHitFlash(float ms);
    void SetReflectionPass(ShaderProgram* marker) { reflection_pass = marker; }
    ShaderProgram* ReflectionPass() const { return reflection_pass; }
    int FastEffectCount() const { return int(liveEffects.size()); }
    int EffectsDrawnThisFrame() const { return effectsDrawnThisFrame; }
    // The projection of viewport 0 saved at the start of the frame (the tunnel's).
    void SaveFrameProjection(const kvMatrix& pm) { frame_projection = pm; }

    // Draws one quad of the particle pool n times over with the bound program
    // (first quad at 0, ascending or reversed index buffer).
    void DrawParticleQuads(int first, int count, bool reversed);
    // The full-screen quad with the current program.
    void DrawScreenQuad(ShaderProgram* program);

    // Flash levels of this frame (the screen cover's alpha), for the frame
    // driver and tests: white explosion, red hit, grey transition.
    static int ExplosionFlashAlpha(float remaining, float total);

    // --- state ----------------------------------------------------------------
    bool hyperspaceActive = false;
    kvMatrix tunnelOrientation;
    std::list<kvFastEffects*> liveEffects;
    struct QueuedModel {
        kvModel* model;
        kvMatrix matrix;
    };
    std::vector<QueuedModel> queuedModels;
    std::list<EffectBeam> beams;
    kvMatrix beamView;
    bool beamViewSet = false;
    int beamVertexBuffer = -1, beamIndexBuffer = -1;
    int beamTexture = -1, beamDecayTexture = -1;
    int gunshotTexture = -1;
    int lightningTexture = -1, lightningPngTexture = -1, decayTexture = -1, lightFxTexture = -1, lightFx2Texture = -1;
    int beamQuadCount = 0;
    int transitBlurFrame = -1;
    ShaderProgram* laserProgram = nullptr;
    bool autoClearHyperspace = true;
    bool hyperspaceFx = true;
    int screenCopyTarget = -1, quarterTarget = -1, glowTarget = -1, transitBlurTarget = -1;
    ShaderProgram* hyperJumpProgram = nullptr;
    int hspaceTexture = -1, hjFlareTexture = -1, boltTexture = -1;
    ShaderProgram* cloakProgram = nullptr;
    ShaderProgram* hyperJumpShipProgram = nullptr;
    int effectsDrawnThisFrame = 0;
    int particleCapacity = 0;
    int particleVertexBuffer = -1, particleIndexBuffer = -1, particleIndexBufferReversed = -1;
    ShaderProgram* particleProgram = nullptr;
    ShaderProgram* flareProgram = nullptr;
    int sunFlareTexture = -1;
    int sphereVertexBuffer = -1, sphereIndexBuffer = -1;
    ShaderProgram* shieldProgram = nullptr;
    int sphereVertexCount = 0, sphereIndexCount = 0;
    int distortionMaskTarget = -1;
    int tcOffsetTexture = -1;
    int distortionRequests = 0;
    ShaderProgram* screenProgram = nullptr;
    std::list<kvFastEffects*> pendingDeletes;

    // Manager-wide values.
    ShaderProgram* reflection_pass = nullptr;
    EffectFlash explosion_flash, hit_flash;
    int transition_frames = 0;
    bool previous_hyperspace = false;
    uint32_t tunnel_now = 0, tunnel_previous = 0;
    double tunnel_scroll = 0.0;
    int64_t last_fast_update = -1;
    kvMatrix frame_projection;
    // The ship program begun by BeginShipPass, until EndShipPass.
    ShaderProgram* ship_pass = nullptr;
    // Set by the first fast effect's constructor once it has loaded the resources.
    bool fast_effects_ready = false;

private:
    kvEffectsManager() = default;
};

// The shared geometry Init builds, as plain arrays (tests check them).
// Beam quads: 24 positions (x, y, z) and 36 indices.
void build_beam_quads(float* positions, uint16_t* indices);
// Particle pool: quads x 4 vertices of 20 bytes; indices ascending and reversed.
// rand15 gives the per-quad random numbers.
struct ParticleVertex {
    float x, y, z;
    int16_t r1, r2, index, unused;
};
void build_particle_pool(ParticleVertex* vertices, uint16_t* ascending, uint16_t* reversed, int quads,
                         int (*rand15)());
// Unit sphere: 46 x 46 vertices of (x, y, z, u, v) and 4050 strip indices.
void build_unit_sphere(float* vertices, uint16_t* indices);

// Matrix as the effect files take it.
kvMatrix effect_transposed(const kvMatrix& m);

// The sun flare's alpha from the visible pixels of its sun quad.
float sun_flare_alpha(int visible_pixels, int width, int height);
// The streak velocity: half the viewer's, at most 1500 long.
kvVector streak_velocity(const kvVector& velocity);
