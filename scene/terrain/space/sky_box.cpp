/*
 * Builds a cube of textured quads round the camera and draws it with the "Skybox" technique, or
 * with fixed texture stages when there is no program. kvSkyBox::Build computes four vertices for
 * each face and hands them to that face's set, which places its quads between them; a set without
 * a loaded image has no quads and draws nothing. LoadFaces replaces the quads and therefore builds
 * again. The program is shared by all boxes and made when first asked for. The face colours live
 * in the box, where the shader manager reads them through a pointer.
 */
#include "scene/terrain/space/sky_box.h"

#include <cmath>
#include <string>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "scene/shader_manager.h"
#include "engine/gfx/shader_program.h"

namespace {

// Device values of the states set here.
constexpr int kFillSolid = 3, kCmpAlways = 8, kCullNone = 1;
constexpr int kColourOp = 1, kColourArg1 = 2, kColourArg2 = 3, kAlphaOp = 4;
constexpr int kOpDisable = 1, kOpSelectArg1 = 2, kArgDiffuse = 0, kArgTexture = 2;
constexpr int kAddressU = 1, kAddressV = 2, kMagFilter = 5, kMinFilter = 6, kMipFilter = 7;
constexpr int kAddressWrap = 1, kAddressClamp = 3, kFilterNone = 0, kFilterLinear = 2;
constexpr int kTriangleList = 4;
// Texture coordinates kept just inside each image's edge.
constexpr float kE = 0.00001f, kF = 0.99999f;
const char* const kSuffixes[kSkyFaces] = {"_BK", "_FR", "_LF", "_RT", "_DN", "_UP"};
// The shader manager's face order (down, up, back, front, left, right) by our face.
constexpr int kEnvironmentSlot[kSkyFaces] = {2, 3, 4, 5, 0, 1};

// Kept for the program's life (released only on request): a program outliving
// the device must not reach it from a static destructor.
ShaderProgram* g_program = nullptr;
std::uint64_t g_program_device = 0;  // the identity of the device it was made on

kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

}  // namespace

// A program whose effect is null is kept but not returned, so later calls on the same device do
// not make another one; callers get null and must draw without it.
ShaderProgram* skybox_program() {
    // A program made on an earlier device means nothing to this one. Once
    // that device has given up the program's names (its release, before a
    // new device comes), nothing of it is left in any context and it goes;
    // one whose names live on in a device still open is left to that device,
    // since deleting them here would delete this context's.
    if (g_program && (!g_gfx || g_program_device != g_gfx->identity)) {
        if (!g_program->Effect()) delete g_program;
        g_program = nullptr;
    }
    if (!g_program && g_gfx && g_gfx->Is3D()) {
        g_program = new ShaderProgram("skybox.fx");
        g_program_device = g_gfx->identity;
    }
    return g_program && g_program->Effect() ? g_program : nullptr;
}

// The next skybox_program call makes a new program. The stored device identity may stay, as it is
// compared only while a program exists.
void skybox_program_release() {
    delete g_program;
    g_program = nullptr;
}

// Texture 0 is a valid handle and -1 means none. A face cannot be copied, so each handle is freed
// once.
kvSkyFace::~kvSkyFace() {
    if (texture >= 0 && g_gfx) g_gfx->FreeTexture(texture);
}

void kvSkyFaceSet::Load(const char* file, int code) {
    // Clearing first frees the old textures, so a failed load leaves the set empty instead of
    // showing the former sky.
    faces.clear();
    if (!g_gfx || !g_gfx->Is3D() || !file) return;
    const int id = g_gfx->LoadTexture(file, code, 0, 0, 0);
    if (id < 0) return;
    auto face = std::make_unique<kvSkyFace>();
    face->texture = id;
    faces.push_back(std::move(face));
}

// The face count must be a perfect square, since i * n + j runs up to n * n - 1. Load leaves one
// face, which gives n = 1 and a single quad over the whole side.
void kvSkyFaceSet::Build(const kvSkyVertex c[4]) {
    if (faces.empty()) return;
    const int n = int(std::lround(std::sqrt(double(faces.size()))));
    // The corners must go round the side in order: du is one column's step from corner 0 towards
    // 1, dv one row's step from corner 1 towards 2.
    const float du[3] = {(c[1].x - c[0].x) / n, (c[1].y - c[0].y) / n, (c[1].z - c[0].z) / n};
    const float dv[3] = {(c[2].x - c[1].x) / n, (c[2].y - c[1].y) / n, (c[2].z - c[1].z) / n};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            kvSkyFace& f = *faces[size_t(i * n + j)];
            const float o[3] = {c[0].x + j * du[0] + i * dv[0], c[0].y + j * du[1] + i * dv[1], c[0].z + j * du[2] + i * dv[2]};
            const float steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                kvSkyVertex& v = f.corners[k];
                v.x = o[0] + steps[k][0] * du[0] + steps[k][1] * dv[0];
                v.y = o[1] + steps[k][0] * du[1] + steps[k][1] * dv[1];
                v.z = o[2] + steps[k][0] * du[2] + steps[k][1] * dv[2];
                v.colour = c[k].colour | 0xff000000u;
                // Every quad takes the full texture range of the side's corners, because each one
                // has an image of its own.
                v.u = c[k].u;
                v.v = c[k].v;
            }
        }
}

kvSkyBox::kvSkyBox(float box_size, uint32_t box_colour) {
    // The manager gets the address of a member, so later SetFaceColour calls show through it
    // without another hand-over. It must be withdrawn before the box dies.
    kvShaderManager::Instance().environment = environment_;
    Build(box_size, box_colour);
}

kvSkyBox::~kvSkyBox() {
    kvShaderManager& shaders = kvShaderManager::Instance();
    // Only this box's own pointer is withdrawn; if a newer box has already put its colours there,
    // they stay.
    if (shaders.environment == environment_) shaders.environment = nullptr;
}

// s is half the edge, as the corners lie at plus and minus s. In the constructor the face sets are
// still empty, so that call only fills build_vertices and stores the size and colour that
// LoadFaces uses later.
void kvSkyBox::Build(float s, uint32_t c) {
    const struct {
        float x, y, z;
    } corners[kSkyFaces][4] = {
        {{s, s, s}, {-s, s, s}, {-s, -s, s}, {s, -s, s}},          // back
        {{-s, s, -s}, {s, s, -s}, {s, -s, -s}, {-s, -s, -s}},      // front
        {{s, s, -s}, {s, s, s}, {s, -s, s}, {s, -s, -s}},          // left
        {{-s, s, s}, {-s, s, -s}, {-s, -s, -s}, {-s, -s, s}},      // right
        {{-s, -s, -s}, {s, -s, -s}, {s, -s, s}, {-s, -s, s}},      // down
        {{s, s, -s}, {-s, s, -s}, {-s, s, s}, {s, s, s}},          // up
    };
    const float uv[4][2] = {{kE, kE}, {kF, kE}, {kF, kF}, {kE, kF}};
    for (int f = 0; f < kSkyFaces; ++f) {
        for (int k = 0; k < 4; ++k)
            build_vertices[4 * f + k] = {corners[f][k].x, corners[f][k].y, corners[f][k].z, c, uv[k][0], uv[k][1]};
        face_sets[f].Build(&build_vertices[4 * f]);
    }
    size = s;
    colour = c;
}

void kvSkyBox::SetView(const kvMatrix& m) {
    view = m;
    // Only the rotation is kept, so the camera stays at the cube's centre wherever it moves.
    view.ClearTranslation();
}

void kvSkyBox::LoadFaces(const char* base, const char* extension, int code) {
    for (int f = 0; f < kSkyFaces; ++f) {
        const std::string file = std::string(base ? base : "") + kSuffixes[f] + (extension ? extension : "");
        face_sets[f].Load(file.c_str(), code);
    }
    // Freshly loaded faces have all-zero corners and would cover no area until they are built.
    Build(size, colour);
}

void kvSkyBox::SetFaceColour(int face, uint32_t argb) {
    if (face < 0 || face >= kSkyFaces) return;
    face_colours[face] = argb;
    // Four floats per slot: face 0 (back) has slot 2 and starts at index 8, face 4 (down) has slot
    // 0 and starts at index 0.
    float* out = environment_ + 4 * kEnvironmentSlot[face];
    out[0] = float(argb >> 16 & 0xff) / 255.0f;
    out[1] = float(argb >> 8 & 0xff) / 255.0f;
    out[2] = float(argb & 0xff) / 255.0f;
    out[3] = float(argb >> 24 & 0xff) / 255.0f;
}

// The caller must have selected the viewport and called SetView, since the projection is read from
// the device and the rotation from view. Every push here needs its pop at the end.
void kvSkyBox::Render() {
    if (!g_gfx) return;
    g_gfx->PushMWM();
    g_gfx->PushWVM();
    kvMatrix identity;
    g_gfx->SetWVM(identity);
    g_gfx->SetMWM(view);
    g_gfx->PushState(GfxState_FillMode, kFillSolid);
    g_gfx->PushState(GfxState_ZFunc, kCmpAlways);
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 0);
    g_gfx->PushState(GfxState_Lighting, 0);
    // Clamping keeps filtering at an image's border from blending in its opposite edge, which
    // would show as seams along the cube.
    g_gfx->SetSamplerState(0, kAddressU, kAddressClamp);
    g_gfx->SetSamplerState(0, kAddressV, kAddressClamp);
    g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kColourArg2, kArgDiffuse);
    // Without a program these stages take the texture alone, so the vertex colour has no effect on
    // that path.
    g_gfx->SetTextureStageState(0, kColourOp, kOpSelectArg1);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpDisable);
    g_gfx->FlushStates();

    ShaderProgram* program = skybox_program();
    if (program) {
        kvMatrix projection;
        g_gfx->GetPM(projection);
        if (effect_interface* e = program->Effect()) {
            e->SetMatrix("view_proj_matrix", transposed(projection.Multiply(view)));
            // Any other kind of device makes the cast null and the flag false.
            auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
            e->SetBool("depth01", d3d && d3d->DepthZeroToOne());
        }
        program->SetTechnique("Skybox");
        program->Begin(0);
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (const kvSkyFaceSet& set : face_sets)
        for (const std::unique_ptr<kvSkyFace>& face : set.faces) {
            g_gfx->SetTexture(face->texture, 0);
            g_gfx->SetSamplerState(0, kAddressU, kAddressClamp);
            g_gfx->SetSamplerState(0, kAddressV, kAddressClamp);
            g_gfx->SetSamplerState(0, kMagFilter, kFilterLinear);
            g_gfx->SetSamplerState(0, kMinFilter, kFilterLinear);
            // The textures have one level, so there are no mip levels to filter between.
            g_gfx->SetSamplerState(0, kMipFilter, kFilterNone);
            g_gfx->SetTextureStageState(0, kColourOp, kOpSelectArg1);
            g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
            g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
            g_gfx->DrawIndexedUserPrimitive(face->corners, GfxVertex_1, 4, kIndices, 2, kTriangleList, program != nullptr);
        }
    if (program) program->End();
    g_gfx->PopState(GfxState_FillMode);
    g_gfx->PopState(GfxState_ZFunc);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_Lighting);
    // The sampler states were set without a push, so the address modes are put back to wrap by
    // hand.
    g_gfx->SetSamplerState(0, kAddressU, kAddressWrap);
    g_gfx->SetSamplerState(0, kAddressV, kAddressWrap);
    g_gfx->PopWVM();
    g_gfx->PopMWM();
}
