/*
 * Sets up the shader pass under which a skinned mesh issues its own indexed draws. Init loads the
 * program and textures; after that each draw goes through one Begin method, the mesh's draws and
 * End. A Begin method selects the technique, uploads the bones, then lets SetConstants send
 * matrices and sun and open the pass. The dissolve builds on the entropy setup and differs from it
 * in one texture. Without a program the effect steps are skipped, so callers need no check of
 * their own.
 */
#include "engine/model/draw/skinned_mesh_renderer.h"

#include <algorithm>
#include <cstdio>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/mesh.h"
#include "shell/files/vfs.h"

using namespace model_draw;

namespace {

// The 64-byte skinned vertex: position, normal, texture coordinates, four bone
// indices and four weights (as texture-coordinate sets 1 and 2).
constexpr int kFloat2 = 1, kFloat3 = 2, kFloat4 = 3;
constexpr int kPosition = 0, kNormal = 3, kTexcoord = 5;
// Offsets follow the sizes: 12 bytes of position, 12 of normal, 8 of texture coordinates, then two
// sets of 16, which makes 64. The 0xff entry ends the list and is counted in the size Init passes
// on.
const GfxVertexElement kSkinnedDeclaration[] = {
    {0, 0, kFloat3, 0, kPosition, 0}, {0, 12, kFloat3, 0, kNormal, 0},   {0, 24, kFloat2, 0, kTexcoord, 0},
    {0, 32, kFloat4, 0, kTexcoord, 1}, {0, 48, kFloat4, 0, kTexcoord, 2}, {0xff, 0, 17, 0, 0, 0}};

effect_interface* effect_of(ShaderProgram* p) { return p ? p->Effect() : nullptr; }

kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

// A dissolve texture from the data tree; -1 (and the log line) when missing.
int load_dissolve_texture(const char* file) {
    if (!fs_exists(file)) {
        g_kv_debug_log.Printf("Couldn't load %s!\n", file);
        return -1;
    }
    return g_gfx ? g_gfx->LoadTexture(file, 21, 0, 0, 0) : -1;
}

// The sun: the first directional light of the device, as the direction
// towards it with its diffuse and ambient colours.
struct Sun {
    kvVector towards{0.0f, 1.0f, 0.0f};
    GfxColourValue diffuse{1, 1, 1, 1}, ambient{0, 0, 0, 1};
};

// Unpacks alpha from the top byte, then red, green and blue: 0xff804020 gives about 0.50, 0.25,
// 0.13 and alpha 1.
GfxColourValue colour_of(uint32_t argb) {
    return {float(argb >> 16 & 0xff) / 255.0f, float(argb >> 8 & 0xff) / 255.0f, float(argb & 0xff) / 255.0f,
            float(argb >> 24) / 255.0f};
}

// Takes the first light that is both directional and switched on. With none, the defaults stand:
// white light from straight up the y axis and black ambient.
Sun current_sun() {
    Sun sun;
    if (!g_gfx) return sun;
    for (int n = 0; n < g_gfx->GetLightCount(); ++n) {
        const int id = g_gfx->GetLightId(n);
        int type = 0;
        g_gfx->GetLightType(id, type);
        bool on = false;
        g_gfx->IsLightEnabled(id, on);
        if (type != 3 || !on) continue;
        kvVector d;
        g_gfx->GetLightDirection(id, d);
        // The device stores the way the light travels; the shader constant wants the way back to
        // it.
        sun.towards = d.Negate();
        uint32_t diffuse = 0, ambient = 0;
        g_gfx->GetLightDiffuse(id, diffuse);
        g_gfx->GetLightAmbient(id, ambient);
        sun.diffuse = colour_of(diffuse);
        sun.ambient = colour_of(ambient);
        break;
    }
    return sun;
}

}  // namespace

SkinnedMeshRenderer& SkinnedMeshRenderer::Instance() {
    static SkinnedMeshRenderer renderer;
    return renderer;
}

void SkinnedMeshRenderer::Init() {
    // Frees what an earlier Init loaded and sets all ids to -1, so textures skipped by the early
    // returns below read as missing.
    Release();
    program_ = std::make_unique<ShaderProgram>("skelanim.fx");
    program_->CreateVertexDeclaration(kSkinnedDeclaration, int(std::size(kSkinnedDeclaration)));
    // Each texture only when the one before it was found.
    if ((decay_ = load_dissolve_texture("decay.png")) < 0) return;
    if ((death_ = load_dissolve_texture("deathfx.png")) < 0) return;
    transport_ = load_dissolve_texture("transportfx.png");
}

void SkinnedMeshRenderer::Release() {
    for (int* t : {&decay_, &death_, &transport_}) {
        // Ids are reset even without a device, so a second Release frees nothing twice.
        if (*t >= 0 && g_gfx) g_gfx->FreeTexture(*t);
        *t = -1;
    }
    program_.reset();
}

void SkinnedMeshRenderer::set_bones(kvMesh* mesh) {
    // Zeroed first, so a pass without an effect or mesh reports no bones instead of the previous
    // mesh's count.
    bones_set_ = 0;
    effect_interface* e = effect_of(program_.get());
    if (!e || !mesh) return;
    // At most 30 matrices are sent; a mesh with 45 bones gets its first 30 uploaded.
    const int count = std::min<int>(int(mesh->bones.size()), 30);
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "boneMats[%d]", i);
        e->SetMatrix(name, mesh->bones[size_t(i)].skinning);
    }
    bones_set_ = count;
}

// Reads the matrix stacks as they stand, so the caller must have placed the model first. It ends
// by opening the pass, which is why technique and bones are set before it.
void SkinnedMeshRenderer::SetConstants() {
    if (!g_gfx || !program_) return;
    if (effect_interface* e = effect_of(program_.get())) {
        kvMatrix mwm, wvm, pm;
        g_gfx->GetMWM(mwm);
        g_gfx->GetWVM(wvm);
        g_gfx->GetPM(pm);
        const kvMatrix model_view = wvm.Multiply(mwm);
        kvMatrix normal = model_view;
        // Normals are directions: they take the model-view rotation but must not be shifted by its
        // translation.
        normal.ClearTranslation();
        e->SetMatrix("view_proj_matrix", transposed(pm.Multiply(model_view)));
        e->SetMatrix("view_matrix", transposed(model_view));
        e->SetMatrix("normal_matrix", transposed(normal));

        const Sun sun = current_sun();
        // Carries the sun's direction from world into model space by undoing the model's rotation.
        // Normalizing afterwards removes any scale the model matrix brought in.
        kvMatrix rotation = mwm, inverse;
        rotation.ClearTranslation();
        inverse.Inverse(rotation);
        kvVector towards = sun.towards.MulMatrix(inverse);
        towards.Normalize();
        const float light[4] = {towards.x, towards.y, towards.z, 1.0f};
        const float colour[4] = {sun.diffuse.r, sun.diffuse.g, sun.diffuse.b, 1.0f};
        // Ambient is lifted by 0.1 per channel and capped at 1, so black becomes 0.1 and 0.95
        // becomes 1.
        const float ambient[4] = {std::min(1.0f, sun.ambient.r + 0.1f), std::min(1.0f, sun.ambient.g + 0.1f),
                                  std::min(1.0f, sun.ambient.b + 0.1f), 10.0f};
        e->SetVector("dlightPos", light);
        e->SetVector("dlightColor", colour);
        e->SetVector("ambient", ambient);
        e->SetFloat("specularPower", 55.0f);
        e->SetInt("baseMap", 0);
        e->SetInt("decayMap", 1);
        e->SetInt("deathMap", 2);
        // On a device that is not GfxD3D the cast gives null and the flag is sent as false.
        auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
        e->SetBool("depth01", d3d && d3d->DepthZeroToOne());
    }
    program_->Begin(0);
}

void SkinnedMeshRenderer::BeginLit(kvMesh* mesh) {
    if (program_) program_->SetTechnique("Lit2_0");
    set_bones(mesh);
    SetConstants();
}

// For t = 0.5 the entropy constant is 4 and the alpha reference 127 (127.5 truncated). The skinned
// burn in mesh_draw.cpp then puts its own reference in the effect and the device before drawing,
// while alpha_ref_ keeps the value computed here.
void SkinnedMeshRenderer::BeginEntropy(kvMesh* mesh, float t) {
    if (program_) program_->SetTechnique("Entropy2_0");
    set_bones(mesh);
    entropy_ = t * 8.0f;
    // Truncated and at most 255; a negative level also gives 255.
    const float ref = t * 255.0f;
    alpha_ref_ = ref < 0.0f || ref >= 255.0f ? 255 : int(ref);
    if (effect_interface* e = effect_of(program_.get())) {
        e->SetFloat("entropy", entropy_);
        e->SetFloat("alphaRef", float(alpha_ref_));
    }
    SetConstants();
    if (g_gfx) {
        // A missing texture leaves its stage unbound (id -1 would clear every stage).
        if (decay_ >= 0) g_gfx->SetTexture(decay_, 1);
        if (death_ >= 0) g_gfx->SetTexture(death_, 2);
        g_gfx->SetSamplerState(2, kAddressU, kClamp);
        g_gfx->SetSamplerState(2, kAddressV, kClamp);
    }
    set_device_state(kAlphaTestEnable, 1);
    set_device_state(kAlphaFunc, kCmpGreater);
    set_device_state(kAlphaRef, uint32_t(alpha_ref_));
}

// Runs under the entropy technique. The transport texture replaces the death texture on stage 2,
// so it has to be bound after BeginEntropy; if it is missing, the stage keeps what BeginEntropy
// left.
void SkinnedMeshRenderer::BeginDissolve(kvMesh* mesh, float t) {
    BeginEntropy(mesh, t);
    if (g_gfx && transport_ >= 0) g_gfx->SetTexture(transport_, 2);
}

// Closes the pass only. The alpha test, the bound textures and the clamped sampler of stage 2 stay
// as BeginEntropy set them, and the caller puts them back.
void SkinnedMeshRenderer::End() {
    if (program_) program_->End();
}
