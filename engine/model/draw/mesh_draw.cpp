// The draw paths of a mesh: lit (through the shader manager's queue, or the
// skinned mesh renderer), plain, unlit, cloaked, hyper-jumping and the two
// skinned dissolves. Every device state a path changes is pushed and popped,
// or set back to a named value, before it returns.
#include <cmath>
#include <numbers>

#include "engine/gfx/gfx.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/draw/skinned_mesh_renderer.h"
#include "engine/model/mesh.h"
#include "engine/model/seams.h"

using namespace model_draw;

namespace {

enum SpecialPass { kCloakPass = 0, kJumpPass = 1 };

// Stage 0 takes colour and alpha from its texture; stage 1 is off.
void texture_only_stages() {
    g_gfx->SetTextureStageState(0, kColourOp, kOpSelectArg1);
    g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
    g_gfx->SetTextureStageState(0, kAlphaArg1, kArgTexture);
    g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
    g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
}

// The fall-back of the lit pass while no shader manager queues meshes: the
// device's lights on a white material that carries the mesh's opacity.
void draw_lit_fixed(kvMesh& mesh) {
    g_gfx->PushState(GfxState_Lighting, 1);
    float opacity = 1.0f;
    if (!mesh.materials.empty() && mesh.materials[0].opacity > 0.0f) opacity = mesh.materials[0].opacity;
    GfxMaterial material;
    material.diffuse = {1, 1, 1, opacity};
    material.ambient = {1, 1, 1, 1};
    g_gfx->SetMaterial(material);
    g_gfx->SetTextureStageState(0, kColourOp, kOpModulate);
    g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kColourArg2, kArgDiffuse);
    mesh.DrawPlain();
    g_gfx->PopState(GfxState_Lighting);
}

}  // namespace

// MultMWM leaves the device's world transform alone; the fixed-function paths
// draw at the stack's top, so they send it first.
static void send_world_transform() {
    kvMatrix top;
    g_gfx->SetMWM(g_gfx->GetMWM(top));
}

void kvMesh::Draw(int pass, bool defer) {
    if (!g_gfx || DrawsNothing()) return;
    if (skinned) {
        DrawSkinned();
        return;
    }
    ModelSeams& hooks = model_seams();
    if (!hooks.queue_lit_mesh) {
        draw_lit_fixed(*this);
        return;
    }
    kvMatrix view, model;
    g_gfx->GetWVM(view);
    g_gfx->GetMWM(model);
    hooks.queue_lit_mesh(this, view, model, pass, defer);
}

// Per material with faces: its slot 0 texture on stage 0, filtered, through
// coordinate set 0, and an indexed draw of its range.
static void draw_ranges(kvMesh& mesh, bool alpha_test_ref, float t_ref) {
    for (size_t m = 0; m < mesh.ranges.size(); ++m) {
        const kvRange& r = mesh.ranges[m];
        if (r.face_count <= 0) continue;
        g_gfx->SetTexture(m < mesh.materials.size() ? mesh.materials[m].texture[0] : -1, 0);
        apply_texture_filter(0);
        g_gfx->SetTextureStageState(0, kTexCoordIndex, 0);
        if (alpha_test_ref) {
            set_device_state(kAlphaTestEnable, 1);
            set_device_state(kAlphaFunc, kCmpGreater);
            const float ref = t_ref;
            set_device_state(kAlphaRef, ref >= 255.0f ? 255u : ref <= 0.0f ? 0u : uint32_t(ref));
        }
        g_gfx->DrawIndexed(mesh.vertex_buffer, r.lowest_vertex, r.vertex_span, mesh.index_buffer, r.first_index,
                           r.face_count, kTriangleList, 0);
    }
}

void kvMesh::DrawSkinned() {
    if (!g_gfx || DrawsNothing()) return;
    if (model_seams().override_pass_set && model_seams().override_pass_set()) return;
    SkinnedMeshRenderer& renderer = SkinnedMeshRenderer::Instance();
    renderer.BeginLit(this);
    texture_only_stages();
    draw_ranges(*this, false, 0.0f);
    renderer.End();
}

void kvMesh::DrawPlain() {
    if (!g_gfx || DrawsNothing()) return;
    send_world_transform();
    draw_ranges(*this, false, 0.0f);
}

void kvMesh::DrawUnlit() {
    if (!g_gfx || DrawsNothing() || indices.empty()) return;
    send_world_transform();
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_Lighting, 0);
    g_gfx->DrawIndexedFVF(vertex_buffer, 0, int(vertices.size()), index_buffer, 0, int(indices.size() / 3),
                          kTriangleList);
    g_gfx->PopState(GfxState_Lighting);
    g_gfx->PopState(GfxState_CullMode);
}

// The cloak and hyper-jump draws: the effects manager's pass around a
// blended plain draw.
static void draw_special(kvMesh& mesh, int kind, float t) {
    ModelSeams& hooks = model_seams();
    if (hooks.special_pass_begin) hooks.special_pass_begin(kind, &mesh, t);
    send_world_transform();
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendInvSrcAlpha);
    draw_ranges(mesh, false, 0.0f);
    if (hooks.special_pass_end) hooks.special_pass_end(kind);
    set_device_state(kAlphaTestEnable, 0);
    set_device_state(kAlphaRef, 0);
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
}

void kvMesh::DrawCloaked(float t) {
    if (!g_gfx || DrawsNothing() || skinned) return;
    draw_special(*this, kCloakPass, t);
}

void kvMesh::DrawJumping(float t) {
    if (!g_gfx || DrawsNothing() || skinned) return;
    if (g_gfx->GetPixelShaderVersion() < 1.1f) return;
    draw_special(*this, kJumpPass, std::sin(t * std::numbers::pi_v<float> / 2.0f));
    g_gfx->SetTextureStageState(1, kTexCoordIndex, 1);
}

// The skinned dissolves: the renderer's pass, then every range under the alpha
// test against the level (dissolve t x 255, entropy t x 2048, at most 255).
static void draw_skinned_burn(kvMesh& mesh, float t, bool entropy) {
    if (mesh.bones.size() <= 30) mesh.BlendSkinnedFrames(mesh.frame_a, mesh.frame_b, mesh.blend, true);
    SkinnedMeshRenderer& renderer = SkinnedMeshRenderer::Instance();
    if (entropy)
        renderer.BeginEntropy(&mesh, t);
    else
        renderer.BeginDissolve(&mesh, t);
    texture_only_stages();
    // Our program runs the alpha test itself, against the reference of the draw.
    const float ref = t * (entropy ? 2048.0f : 255.0f);
    if (ShaderProgram* p = renderer.Program())
        if (effect_interface* e = p->Effect()) e->SetFloat("alphaRef", ref >= 255.0f ? 255.0f : ref <= 0.0f ? 0.0f : std::floor(ref));
    draw_ranges(mesh, true, ref);
    // Both variants end the pass: a pass left open would draw every later
    // indexed draw of the frame through the skinning program.
    renderer.End();
    set_device_state(kAlphaTestEnable, 0);
    set_device_state(kAlphaRef, 0);
    g_gfx->SetTexture(-1, 0);  // unbinds every stage
    g_gfx->SetSamplerState(2, kAddressU, kWrap);
    g_gfx->SetSamplerState(2, kAddressV, kWrap);
}

void kvMesh::DrawSkinnedDissolve(float t) {
    if (!g_gfx || DrawsNothing() || !skinned) return;
    draw_skinned_burn(*this, t, false);
}

void kvMesh::DrawSkinnedEntropy(float t) {
    if (!g_gfx || DrawsNothing() || !skinned) return;
    draw_skinned_burn(*this, t, true);
}
