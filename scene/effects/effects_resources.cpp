// The effects manager's device objects: programs, shared geometry, textures
// and render targets, made once the 3D device exists and released around a
// device reset.
#include <cmath>
#include <cstring>
#include <vector>
#include <iterator>

#include "scene/effects/effects_manager.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "scene/shader_manager.h"
#include "engine/gfx/shader_program.h"
#include "shell/files/vfs.h"
#include "world/random.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Six quads 30 degrees apart cover the half turn. Each reaches out to both sides of the axis, so a
// seventh would lie on the first.
constexpr int kBeamQuads = 6;
// The pool has to stay within 16-bit vertex indices: 10000 quads of 4 vertices end at index 39999.
// The quad number is also stored in an int16_t, which stops at 32767.
constexpr int kParticleQuads = 10000;
// 45 steps need 46 points: the last column repeats the first at 360 degrees, and the last ring is
// the other pole.
constexpr int kSphereSide = 46;
// 45 bands of 45 index pairs: 45 * 45 * 2 = 4050.
constexpr int kSphereIndices = 4050;
constexpr int kVertexCustom = 11;
constexpr unsigned kWriteOnly = 8;
constexpr unsigned kRenderTarget = 2048;

// Declaration element types and usages as the device reads them.
enum : int { kFloat2 = 1, kFloat3 = 2, kColour = 4, kShort4 = 7 };
enum : int { kPosition = 0, kNormal = 3, kTexCoord = 5, kColourUsage = 10 };
constexpr GfxVertexElement kEnd{0xff, 0, 17, 0, 0, 0};

// The second number of a row is a byte offset, so the rows must match the vertex layout: 12 bytes
// of position, 12 of normal and two 8-byte coordinate pairs make a 40-byte vertex.
const GfxVertexElement kShipDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kFloat3, 0, kNormal, 0},
                                             {0, 24, kFloat2, 0, kTexCoord, 0}, {0, 32, kFloat2, 0, kTexCoord, 1},
                                             kEnd};
const GfxVertexElement kPositionDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0}, kEnd};
const GfxVertexElement kParticleDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kShort4, 0, kTexCoord, 0},
                                                 kEnd};
const GfxVertexElement kJumpDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kColour, 0, kColourUsage, 0},
                                             {0, 16, kFloat2, 0, kTexCoord, 0}, {0, 24, kFloat2, 0, kTexCoord, 1},
                                             kEnd};
// Matches the five floats, 20 bytes, that build_unit_sphere writes for a vertex.
const GfxVertexElement kShieldDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kFloat2, 0, kTexCoord, 0},
                                               kEnd};

// The array length is deduced and includes kEnd, so a declaration can grow with no count to keep
// in step. The caller owns the program; ReleaseDeviceObjects deletes it.
template <size_t N>
ShaderProgram* make_program(const char* file, const GfxVertexElement (&declaration)[N]) {
    auto* p = new ShaderProgram(file);
    p->CreateVertexDeclaration(declaration, int(N));
    // Parameters stay with the effect: the depth range and the sampler units
    // are set once for every pass.
    if (effect_interface* e = p->Effect()) {
        // With another backend the cast gives null and depth01 is set to false.
        const auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
        e->SetBool("depth01", d3d && d3d->DepthZeroToOne());
        // One table serves the different effect files, so names share units: tex1, quarterMap and
        // offsetMap are all on unit 1.
        const std::pair<const char*, int> units[] = {{"tex0", 0},      {"tex1", 1},     {"screenMap", 0},
                                                     {"quarterMap", 1}, {"glowMap", 2}, {"offsetMap", 1},
                                                     {"maskMap", 2}};
        for (const auto& [name, unit] : units) e->SetInt(name, unit);
    }
    return p;
}

// A texture that the effect needs whole from the file layer: false with the
// message when the file cannot be opened.
bool load_required(const char* name, const char* message, int& texture) {
    // The file is opened here only to find out whether it can be; LoadTexture then takes it by
    // name. On failure texture keeps its old value.
    vfs_file file(name);
    if (!file.IsOpen()) {
        g_kv_debug_log.Print(message);
        return false;
    }
    texture = g_gfx->LoadTexture(name, 21, 0, 0, 0);
    return true;
}

// count is in vertices, stride in bytes. The negative id of a failed creation is handed on, and
// ReleaseDeviceObjects passes over such ids.
int make_vertex_buffer(int count, int stride, const void* data) {
    const int id = g_gfx->CreateVertexBuffer(count, kVertexCustom, kWriteOnly, stride);
    if (id < 0) return id;
    if (void* v = g_gfx->LockVertexBuffer(id, 0, count, 0, true)) {
        std::memcpy(v, data, size_t(count) * size_t(stride));
        g_gfx->UnlockVertexBuffer(id);
    }
    return id;
}

int make_index_buffer(int count, const uint16_t* data) {
    const int id = g_gfx->CreateIndexBuffer(count);
    if (id < 0) return id;
    if (uint16_t* v = g_gfx->LockIndexBuffer(id, 0, count)) {
        std::memcpy(v, data, size_t(count) * sizeof *data);
        g_gfx->UnlockIndexBuffer(id);
    }
    return id;
}

}  // namespace

// The quads share the z axis and run from z = 0 to 1 with half-width 1, to be stretched to a
// beam's length and size when drawn. For k = 3 the angle is 90 degrees, so the corners lie at y =
// 1 and y = -1.
void build_beam_quads(float* p, uint16_t* indices) {
    for (int k = 0; k < kBeamQuads; ++k) {
        const float a = float(k) * kPi / 6.0f, c = std::cos(a), s = std::sin(a);
        const float corners[4][3] = {{c, s, 0}, {-c, -s, 0}, {c, s, 1}, {-c, -s, 1}};
        std::memcpy(p + 12 * k, corners, sizeof corners);
        const uint16_t b = uint16_t(4 * k);
        // Two triangles, 0-1-2 and 1-3-2, which share the edge 1-2 and wind the same way.
        const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3),
                                  uint16_t(b + 2)};
        std::memcpy(indices + 6 * k, quad, sizeof quad);
    }
}

// The four vertices of a quad differ only in their corner; the random pair and the quad number are
// the same on all four, so a vertex program can move the quad as one.
void build_particle_pool(ParticleVertex* v, uint16_t* ascending, uint16_t* reversed, int quads, int (*rand15)()) {
    static const float corners[4][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}};
    for (int i = 0; i < quads; ++i) {
        const int16_t r1 = int16_t(rand15()), r2 = int16_t(rand15());
        for (int c = 0; c < 4; ++c) v[4 * i + c] = {corners[c][0], corners[c][1], corners[c][2], r1, r2, int16_t(i), 0};
        const uint16_t b = uint16_t(4 * i);
        const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3),
                                  uint16_t(b + 2)};
        std::memcpy(ascending + 6 * i, quad, sizeof quad);
        // Only the order of the quads is turned round, not the indices within one, so the winding
        // stays the same. With 10000 quads, quad 0 starts at index 59994 here.
        std::memcpy(reversed + 6 * (quads - 1 - i), quad, sizeof quad);
    }
}

// Rings are 4 degrees apart from pole to pole, points on a ring 8 degrees. In the first ring the
// radius is 0, so its 46 vertices all sit at (0, 1, 0).
void build_unit_sphere(float* v, uint16_t* indices) {
    for (int r = 0; r < kSphereSide; ++r) {
        const float polar = float(r) * kPi / 45.0f, y = std::cos(polar), radius = std::sin(polar);
        for (int s = 0; s < kSphereSide; ++s) {
            const float a = float(s) * 2.0f * kPi / 45.0f;
            const float x = std::cos(a) * radius, z = std::sin(a) * radius;
            float* o = v + 5 * (kSphereSide * r + s);
            const float len = std::sqrt(x * x + y * y + z * z);
            o[0] = x;
            o[1] = y;
            o[2] = z;
            // The position already has length 1 but for rounding, so u and v are in effect x and
            // z, from -1 to 1, and not an unwrapped map.
            o[3] = len > 0.0f ? x / len : 0.0f;
            o[4] = len > 0.0f ? z / len : 0.0f;
        }
    }
    // One strip winds through all bands, pairing a point with the one on the ring below. Column 45
    // is not indexed: the strip goes from column 44 of one band straight to column 0 of the next,
    // and the joining triangles close the seam.
    int n = 0;
    for (int q = 0; q < 45; ++q)
        for (int s = 0; s < 45; ++s) {
            indices[n++] = uint16_t(kSphereSide * q + s);
            indices[n++] = uint16_t(kSphereSide * q + s + kSphereSide);
        }
}

// Needs a 3D device and handles already released: apart from the two ship programs, what is made
// here overwrites its member unchecked. The constructor of kvFastEffects therefore calls
// ReleaseDeviceObjects first.
void kvEffectsManager::Init() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    if (!cloakProgram) {
        cloakProgram = make_program("shipEffects.fx", kShipDeclaration);
        cloakProgram->SetTechnique("Cloak");
    }
    // A second program from the same file, so that cloak and jump each keep their own technique
    // and parameters.
    if (!hyperJumpShipProgram) {
        hyperJumpShipProgram = make_program("shipEffects.fx", kShipDeclaration);
        hyperJumpShipProgram->SetTechnique("HJump");
    }
    // An early return here leaves the two ship programs made and flareProgram null, which is what
    // DeviceObjectsMade reports.
    if (!load_required("hspace.png", "Couldn't load hspace.png!\n", hspaceTexture)) return;
    if (!load_required("hjFlare.dds", "Couldn't load hjFlare.dds!\n", hjFlareTexture)) return;
    if (!load_required("bolt.png", "Couldn't load bolt.png!\n", boltTexture)) return;

    beamQuadCount = kBeamQuads;
    float beam_positions[3 * 4 * kBeamQuads];
    uint16_t beam_indices[6 * kBeamQuads];
    build_beam_quads(beam_positions, beam_indices);
    beamVertexBuffer = make_vertex_buffer(4 * kBeamQuads, 12, beam_positions);
    beamIndexBuffer = make_index_buffer(6 * kBeamQuads, beam_indices);
    laserProgram = make_program("laser.fx", kPositionDeclaration);

    beamTexture = g_gfx->LoadTexture("turretshot01.tga", 0, 1, 0, 0);
    // decay.png is requested twice, with flags 1 here and 0 for decayTexture; each handle is
    // released on its own.
    beamDecayTexture = g_gfx->LoadTexture("decay.png", 0, 1, 0, 0);
    gunshotTexture = g_gfx->LoadTexture("gunshot01.tga", 0, 1, 0, 0);
    lightningTexture = g_gfx->LoadTexture("lightning.dds", 0, 0, 0, 0);
    lightningPngTexture = g_gfx->LoadTexture("lightning.png", 0, 0, 0, 0);
    decayTexture = g_gfx->LoadTexture("decay.png", 0, 0, 0, 0);
    lightFxTexture = g_gfx->LoadTexture("LightFX.png", 0, 0, 0, 0);
    lightFx2Texture = g_gfx->LoadTexture("LightFX2.png", 0, 0, 0, 0);
    tcOffsetTexture = g_gfx->LoadTexture("TCOffset.dds", 0, 0, 0, 0);

    particleCapacity = kParticleQuads;
    {
        // The block frees these staging arrays as soon as they are uploaded: 800,000 bytes of
        // vertices and 120,000 for each index order.
        std::vector<ParticleVertex> vertices(4 * kParticleQuads);
        std::vector<uint16_t> up(6 * kParticleQuads), down(6 * kParticleQuads);
        // Takes 20,000 numbers from game::rand, two per quad, so every rebuild of the pool moves
        // that sequence on.
        build_particle_pool(vertices.data(), up.data(), down.data(), kParticleQuads, [] { return game::rand(); });
        particleVertexBuffer = make_vertex_buffer(4 * kParticleQuads, int(sizeof(ParticleVertex)), vertices.data());
        particleIndexBuffer = make_index_buffer(6 * kParticleQuads, up.data());
        particleIndexBufferReversed = make_index_buffer(6 * kParticleQuads, down.data());
    }
    particleProgram = make_program("psys.fx", kParticleDeclaration);

    // The copy and quarter targets use sizes rounded up to powers of two: a 1280 x 720 screen
    // gives 2048 x 1024 and 512 x 256. The transit blur target keeps the exact screen size.
    const int w = int(NextPowerOfTwo(unsigned(g_gfx->width))), h = int(NextPowerOfTwo(unsigned(g_gfx->height)));
    // The copy keeps a half-float scene's range where the device has the format.
    screenCopyTarget = g_gfx->CreateTexture(w, h, nullptr, kFormatHalfFloatRgba, kRenderTarget);
    if (screenCopyTarget < 0) screenCopyTarget = g_gfx->CreateTexture(w, h, nullptr, 0, kRenderTarget);
    transitBlurTarget = g_gfx->CreateTexture(g_gfx->width, g_gfx->height, nullptr, 0, kRenderTarget);
    quarterTarget = g_gfx->CreateTexture(w / 4, h / 4, nullptr, 0, kRenderTarget);
    glowTarget = g_gfx->CreateTexture(256, 256, nullptr, 0, kRenderTarget);
    distortionMaskTarget = g_gfx->CreateTexture(256, 256, nullptr, 0, kRenderTarget);
    // The blur target is new, so the frame number goes back to its initial -1.
    transitBlurFrame = -1;

    screenProgram = make_program("screen.fx", kPositionDeclaration);
    hyperJumpProgram = make_program("hj.fx", kJumpDeclaration);

    {
        std::vector<float> sphere(5 * kSphereSide * kSphereSide);
        std::vector<uint16_t> strip(kSphereIndices);
        build_unit_sphere(sphere.data(), strip.data());
        sphereVertexBuffer = make_vertex_buffer(kSphereSide * kSphereSide, 20, sphere.data());
        sphereIndexBuffer = make_index_buffer(kSphereIndices, strip.data());
        sphereVertexCount = kSphereSide * kSphereSide;
        sphereIndexCount = kSphereIndices;
    }
    shieldProgram = make_program("shield.fx", kShieldDeclaration);
    // Uses the particle declaration because flares and streaks are drawn with a quad of the
    // particle pool.
    flareProgram = make_program("flare.fx", kParticleDeclaration);
    sunFlareTexture = g_gfx->LoadTexture("SunFlare.dds", 0, 0, 0, 0);
}

// Can be called repeatedly, since pointers go back to null and handles to -1. Anything new that
// Init makes has to be listed here too. fast_effects_ready is left alone, so once it is set a new
// effect does not rebuild the objects; Init must be called.
void kvEffectsManager::ReleaseDeviceObjects() {
    for (ShaderProgram** p : {&cloakProgram, &hyperJumpShipProgram, &laserProgram, &particleProgram, &screenProgram,
                              &hyperJumpProgram, &shieldProgram, &flareProgram}) {
        delete *p;
        *p = nullptr;
    }
    if (!g_gfx) return;
    for (int* t : {&hspaceTexture, &hjFlareTexture, &boltTexture, &beamTexture, &beamDecayTexture, &gunshotTexture,
                   &lightningTexture, &lightningPngTexture, &decayTexture, &lightFxTexture, &lightFx2Texture,
                   &tcOffsetTexture, &screenCopyTarget, &transitBlurTarget, &quarterTarget, &glowTarget,
                   &distortionMaskTarget, &sunFlareTexture}) {
        if (*t >= 0) g_gfx->FreeTexture(*t);
        *t = -1;
    }
    for (int* b : {&beamVertexBuffer, &particleVertexBuffer, &sphereVertexBuffer}) {
        if (*b >= 0) g_gfx->FreeVertexBuffer(*b);
        *b = -1;
    }
    for (int* b : {&beamIndexBuffer, &particleIndexBuffer, &particleIndexBufferReversed, &sphereIndexBuffer}) {
        if (*b >= 0) g_gfx->FreeIndexBuffer(*b);
        *b = -1;
    }
}
