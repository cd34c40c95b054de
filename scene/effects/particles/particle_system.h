// The CPU particle systems: the base every kind derives from, its particle and
// quad records, the emitter anchor that places it in the scene, the two blend
// modes, the table of kind names used by the parameter tree, and the small
// numeric helpers the kinds share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"
#include "world/random.h"  // rand_float

class kvModel;
class ModelHandle;
using ModelRef = ModelHandle;

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    void Set(float x_, float y_, float z_, float w_) { x = x_, y = y_, z = z_, w = w_; }
    Vec4& operator+=(const Vec4& b) {
        x += b.x, y += b.y, z += b.z, w += b.w;
        return *this;
    }
};

enum ParticleBlendMode : int32_t { kBlendAddAlpha = 0, kBlendAlphaBlend = 1 };

inline constexpr uint32_t kParticleAlive = 1;

struct ParticleRecord {
    uint32_t flags = 0;
    kvVector origin{0, 0, 0}, position{0, 0, 0}, velocity{0, 0, 0};
    uint32_t colour = 0;
    float alpha = 0, energy = 0, size = 0, initialSize = 0, birthTime = 0;
    bool alive() const { return (flags & kParticleAlive) != 0; }
};

struct ParticleQuad {
    kvVector corners[4];
    uint32_t colour = 0;
};

// The 24-byte vertex of the shared quad buffer: position, ARGB, (u, v).
struct ParticleVertex24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(ParticleVertex24) == 24);

class EmitterAnchor {
public:
    EmitterAnchor() = default;
    ~EmitterAnchor();
    EmitterAnchor(const EmitterAnchor&) = delete;
    EmitterAnchor& operator=(const EmitterAnchor&) = delete;

    void Update();
    void AttachToModel(kvModel* m);
    // Takes one hold on the reference and lets go of the one held before.
    void AttachToNode(ModelRef* ref);
    void AttachToMatrix(const kvMatrix* m);
    void GetPosition(kvVector& out) const { out = position; }
    void GetOffset(kvVector& out) const { out = offset; }
    void SetOffset(const kvVector& v) { offset = v; }

    kvVector position{0, 0, 0};
    kvVector offset{0, 0, 0};
    kvModel* model = nullptr;
    ModelRef* modelRef = nullptr;
    const kvMatrix* matrixRef = nullptr;
    kvMatrix frame;
};

inline constexpr int kParticleKindCount = 21;
extern const char* const kParticleKindNames[kParticleKindCount];
// The kind's name for the parameter tree ("Manual" for an index outside the table).
const char* particle_kind_name(int kind);

class kvParticleSystem {
public:
    kvParticleSystem(int particleCount, kvVector offset, int blendMode, const char* textureName, int kind);
    virtual ~kvParticleSystem();
    kvParticleSystem(const kvParticleSystem&) = delete;
    kvParticleSystem& operator=(const kvParticleSystem&) = delete;

    virtual int Create();
    virtual int Clear();
    virtual void InitParticle(ParticleRecord& p);
    virtual void PreUpdate() {}
    virtual void ResetEmitter() { anchor.Update(); }
    virtual bool Update();
    virtual void RenderBatched();
    virtual void Render();
    virtual int Reset();
    virtual void Draw() {}
    virtual void ReleaseDeviceBuffers() {}
    virtual int LoadParams(const char* model, const char* mod);
    virtual int SaveParams(const char* model, const char* mod);

    bool SetTextureFile(const char* name);
    int ParticleCount() const { return int(particles.size()); }
    void Resize(int n);

    EmitterAnchor anchor;
    int32_t textureId = -1;
    std::string textureName;
    int32_t blendMode = 0;
    int32_t kind = 0;
    std::vector<ParticleRecord> particles;
    std::vector<ParticleQuad> quads;
    int32_t liveCount = 0;

protected:
    // Loads textureName (format 21, flags 1), letting go of a texture an
    // earlier Create loaded; -1 when empty or missing.
    void LoadParticleTexture();
    // Draws this system's own quads through the manager's ring (quads of
    // colour 0 skipped), with its texture and blend mode, under the current matrices.
    void DrawQuadsDirect();
    // Camera-facing corner offsets in the space whose view transform is T.
    static void billboard_corners(const kvMatrix& T, kvVector out[4], kvVector* camera = nullptr);
};

// Applies a blend mode to the device (states go out with the next FlushStates).
void SetParticleBlendMode(int mode);

// Shared helpers.
kvVector RandomDirection(float length);
int RoundToInt(float x);
uint32_t particle_colour(float alpha, uint32_t rgb);
// Seconds on the millisecond clock.
float particle_now();
