// The lit render queue: static meshes recorded with their matrices during the
// objects pass and drawn afterwards sorted by mesh, so that each material's
// states, textures and effect parameters are set once for all its instances.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/d3d/gfx_d3d_texture.h"
#include "engine/gfx/gfx.h"
#include "scene/scene_seams.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/mesh.h"

using namespace model_draw;

namespace {

constexpr int kMaterialTwoSided = 1, kMaterialSpecular = 2, kMaterialIllum = 4, kMaterialFullbright = 0x10;
// Texture slots of a material.
constexpr int kSlotDiffuse = 0, kSlotSpecular = 1, kSlotIllum = 2, kSlotNormal = 3;
constexpr int kExposureStage = 4;  // the HDR adaptation, read by screens
constexpr int kTriangleStrip = 5;
constexpr int kZFunc = 23, kCmpLessEqual = 4, kShadeMode = 9, kShadeGouraud = 2;

// Written in place: the light block is made at every lit draw.
void transpose_into(kvMatrix& t, const kvMatrix& m) {
    // The two matrices must be different objects: t.m[1] is written from m.m[4] before m.m[1] is
    // read for t.m[4], so a transpose onto itself would lose half the elements.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
}

effect_interface* effect_of(ShaderProgram* p) { return p ? p->Effect() : nullptr; }

// Walks the light indices from 0 until the device layer answers with a negative id, and copies
// each light's state. Disabled lights are copied too; choose_point_lights drops them.
std::vector<SceneLight> device_lights() {
    std::vector<SceneLight> out;
    if (!g_gfx) return out;
    for (int n = 0;; ++n) {
        const int id = g_gfx->GetLightId(n);
        if (id < 0) break;
        SceneLight l;
        g_gfx->GetLightType(id, l.type);
        g_gfx->IsLightEnabled(id, l.enabled);
        kvVector p;
        g_gfx->GetLightPosition(id, p);
        l.position[0] = p.x, l.position[1] = p.y, l.position[2] = p.z;
        g_gfx->GetLightFalloff(id, l.falloff);
        out.push_back(l);
    }
    return out;
}

GfxTexture* texture_record(int id) { return id >= 0 && g_gfx ? g_gfx->GetTextureRecord(id) : nullptr; }

// Drawn only when there is no texture, it is missing or it is resident: a
// streamed texture still loading skips the material; a file that could not
// be loaded counts as missing.
bool texture_ready(int id) {
    // The answer is false in one case: a record exists, it is not resident and its flag bit 0x80
    // is set.
    const GfxTexture* t = texture_record(id);
    return id < 0 || !t || t->resident || !(t->flags & 0x80);
}

// The texture a material draws with: white while its own is missing.
int diffuse_or_white(int id, int white) {
    const GfxTexture* t = texture_record(id);
    // A negative id gives white, and so does a record without a usable resource. An id of 0 or
    // more that has no record is returned as it is.
    return id >= 0 && (!t || (t->resident && t->has_resource())) ? id : white;
}

void set_fog_parameters(effect_interface* e) {
    auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
    // These defaults stand when the device is not the Direct3D one: the fourth parameter stays 0,
    // which turns Fogged off.
    float params[4] = {0, 0, 0, 0}, colour[4] = {0, 0, 0, 1};
    if (d3d) d3d->FogParameters(params, colour);
    e->SetVector("fogParams", params);
    e->SetVector("fogColour", colour);
    e->SetBool("Fogged", params[3] != 0.0f);
    e->SetBool("depth01", d3d && d3d->DepthZeroToOne());
}

}  // namespace

bool kvShaderManager::IsScreenTexture(int id) const {
    return id >= 0 && std::find(screen_textures.begin(), screen_textures.end(), id) != screen_textures.end();
}

// Keeps the four enabled point lights nearest to the origin of the space their positions are given
// in. Lights at distances 10, 40, 20 and 30 fill the slots in that order; a fifth at 25 replaces
// the one at 40, and a sixth at 50 is dropped. The slots are therefore not sorted by distance.
PointLightSlots choose_point_lights(const std::vector<SceneLight>& lights) {
    PointLightSlots s;
    bool filled[4] = {};
    for (const SceneLight& l : lights) {
        if (!l.enabled || l.type != 1) continue;
        const float d = std::sqrt(l.position[0] * l.position[0] + l.position[1] * l.position[1] + l.position[2] * l.position[2]);
        int slot = -1;
        for (int k = 0; k < 4 && slot < 0; ++k)
            if (!filled[k]) slot = k;
        if (slot < 0) {
            // With the slots full, the farthest kept light gives way, and only to a light that is
            // strictly nearer. On a tie the light found first stays.
            int far = 0;
            for (int k = 1; k < 4; ++k)
                if (s.distance[k] > s.distance[far]) far = k;
            if (s.distance[far] > d) slot = far;
        }
        if (slot < 0) continue;
        filled[slot] = true;
        s.distance[slot] = d;
        s.position[slot][0] = l.position[0], s.position[slot][1] = l.position[1], s.position[slot][2] = l.position[2];
        s.position[slot][3] = 0.0f;
        s.falloff[slot] = l.falloff;
    }
    // Slots fill from the front and are not emptied again, so the lights in use are slots 0 to
    // count - 1.
    for (bool f : filled) s.count += f ? 1 : 0;
    return s;
}

// Both matrices are copied, so the caller may change its own afterwards. The mesh is held by
// pointer and has to stay alive until RenderQueue has drawn the record.
void kvShaderManager::Queue(kvMesh* mesh, const kvMatrix& view, const kvMatrix& world, bool opaque) {
    QueuedDraw d;
    d.mesh = mesh;
    d.view = view;
    d.world = world;
    d.opaque = opaque ? 1 : 0;
    queue.push_back(std::move(d));
}

// Builds the matrices and the sun direction for one draw from what the device holds now, so the
// caller has to set the world and view matrices first. Products are written with the projection on
// the left and the world on the right, then transposed for the effect parameters.
void kvShaderManager::ComputeLightBlock(LightBlock& b) {
    kvMatrix world, view, proj;
    if (g_gfx) {
        g_gfx->GetMWM(world);
        g_gfx->GetWVM(view);
        g_gfx->GetPM(proj);
    }
    kvMatrix wv = view.Multiply(world);
    transpose_into(b.wvp, proj.Multiply(wv));
    transpose_into(b.model_view, wv);
    transpose_into(b.view, view);
    transpose_into(b.world, world);
    transpose_into(b.vp, proj.Multiply(view));
    // Normals turn but do not move, so the translation is dropped. This has to come after the full
    // product has gone into model_view.
    wv.ClearTranslation();
    transpose_into(b.normal, wv);
    kvMatrix rotation = view;
    rotation.ClearTranslation();
    // The sun's direction is turned into view space, the same space the normal matrix leads to,
    // and brought to length 1 so that the two can be compared directly.
    kvVector l = kvVector(kvSunLight::Instance()).MulMatrix(rotation);
    l.Normalize();
    b.light[0] = l.x, b.light[1] = l.y, b.light[2] = l.z, b.light[3] = 1.0f;
}

void kvShaderManager::SetMatrices(ShaderProgram* program, const LightBlock& b) {
    effect_interface* e = effect_of(program);
    if (!e) return;
    // The model-view product: the programs place vertices in view space with it.
    e->SetMatrix("view_proj_matrix", b.wvp);
    e->SetMatrix("view_matrix", b.model_view);
    e->SetMatrix("normal_matrix", b.normal);
    // This is projection times view without the world matrix, so it applies to positions already
    // in world space.
    e->SetMatrix("proj_matrix", b.vp);
    e->SetMatrix("world_matrix", b.world);
    e->SetVector("dlightPos", b.light);
}

// Scales the sun's colour by its direct factor and passes the factor on as the fourth component.
// With a factor of 0.5, a colour of 0.8 becomes 0.4 and an ambient of 0.2 stays; without float_hdr
// they are raised to 0.6 and 0.5. The fourth components are raised along with the colours.
void kvShaderManager::LightColours(float direct[4], float ambient_out[4]) const {
    const kvSunLight& sun = kvSunLight::Instance();
    const float f = sun.DirectFactor();
    for (int i = 0; i < 3; ++i) {
        direct[i] = sun.colour[i] * f;
        ambient_out[i] = sun.ambient[i];
    }
    direct[3] = f;
    ambient_out[3] = 1.0f;
    if (!float_hdr) {
        for (int i = 0; i < 4; ++i) {
            direct[i] *= 1.5f;
            ambient_out[i] *= 2.5f;
        }
    }
}

// Sets the parameters and then begins the program, which stays begun: the caller has to end it.
// Without a block, one is computed from the current device matrices.
void kvShaderManager::SetMaterialParams(ShaderProgram* program, const LightBlock* block) {
    if (!program) return;
    LightBlock own;
    if (!block) {
        ComputeLightBlock(own);
        block = &own;
    }
    SetMatrices(program, *block);
    if (effect_interface* e = effect_of(program)) {
        float direct[4], ambient[4];
        LightColours(direct, ambient);
        e->SetVector("dlightColor", direct);
        e->SetVector("ambient", ambient);
        e->SetFloat("specularPower", 55.0f);
        // These numbers are the texture stages RenderQueue binds: diffuse on 0, specular on 1,
        // illumination on 2, normals on 3 and the exposure on its own stage. A change here needs
        // the same change there.
        e->SetInt("baseMap", 0);
        e->SetInt("specMap", 1);
        e->SetInt("illumMap", 2);
        e->SetInt("normalMap", 3);
        e->SetInt("exposureMap", kExposureStage);
        set_fog_parameters(e);
    }
    program->Begin(0);
}

// Draws the queue in one of two ways. Immediate mode draws just the record queued last and removes
// it, leaving earlier ones for a later call; otherwise the whole queue is sorted, drawn and
// emptied. States and matrices are pushed at the start and popped at the end, so an exit from the
// middle of the function would leave them unbalanced.
void kvShaderManager::RenderQueue(bool immediate) {
    if (queue.empty() || !g_gfx) return;
    // Materials without a loaded map draw on white, made once the device draws.
    if (white_texture < 0) {
        white_texture = g_gfx->CreateTexture(1, 1, "lit white", 21, 0);
        if (white_texture >= 0) g_gfx->FillTexture(white_texture, 0xffffffffu);
    }
    if (!immediate)
        std::stable_sort(queue.begin(), queue.end(), [](const QueuedDraw& a, const QueuedDraw& b) {
            // The batch loop below relies on this order: records of one mesh lie side by side,
            // with the opaque ones first. std::less gives a proper order even for pointers to
            // unrelated objects. Immediate mode must not sort, because its record is the last one
            // queued.
            if (a.mesh != b.mesh) return std::less<kvMesh*>()(a.mesh, b.mesh);
            return a.opaque > b.opaque;
        });
    g_gfx->PushWVM();
    g_gfx->PushMWM();
    g_gfx->SetSamplerState(0, kAddressU, kWrap);
    g_gfx->SetSamplerState(0, kAddressV, kWrap);
    ApplySamplerFiltering(0);
    ShaderProgram* lit = dlight_effect && dlight_effect->Effect() ? dlight_effect.get() : nullptr;
    if (lit) lit->SetTechnique("DirectLight");

    // The lights are read once, before the loop, and serve every record of this call.
    const PointLightSlots lights = choose_point_lights(device_lights());
    if (effect_interface* e = effect_of(lit)) {
        char name[32];
        for (int k = 0; k < 4; ++k) {
            std::snprintf(name, sizeof name, "pLight[%d]", k);
            e->SetVector(name, lights.position[k]);
            std::snprintf(name, sizeof name, "lAttn[%d]", k);
            e->SetFloat(name, lights.falloff[k]);
        }
        e->SetInt("npLights", lights.count);
    }
    if (!immediate) last_point_lights = lights.count;

    g_gfx->PushState(GfxState_CullMode, -1);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendInvSrcAlpha);
    const int exposure = AdaptedExposureTexture();
    if (exposure >= 0) g_gfx->SetTexture(exposure, kExposureStage);  // one texel: any filter reads it
    ShaderProgram* active = nullptr;
    const bool override_pass = scene_seams().override_shader_set && scene_seams().override_shader_set();
    int batches = 0;

    // The queue is known not to be empty here, so the subtraction cannot wrap around.
    const size_t first = immediate ? queue.size() - 1 : 0;
    for (size_t i = first; i < queue.size(); ++i) {
        QueuedDraw& rec = queue[i];
        g_gfx->SetMWM(rec.world);
        g_gfx->SetWVM(rec.view);
        // In the water's reflection only the override program draws: it
        // mirrors the meshes in the water plane.
        if (reflection_pass && !override_pass) continue;
        kvMesh* mesh = rec.mesh;
        if (!mesh) continue;
        if (mesh->skinned) {
            // A skinned mesh draws itself with its own setup, so the pass in progress is ended
            // first. Clearing active makes the next static mesh begin its program afresh with full
            // parameters.
            if (active) active->End();
            active = nullptr;
            mesh->DrawSkinned();
            continue;
        }
        if (mesh->flags & (kMeshNoMaterials | kMeshNoMaterials2)) continue;
        // Records drawn as part of an earlier record's batch are passed over.
        if (!rec.done) {
            // Mirroring reverses the winding of the triangles, so the override program needs the
            // opposite cull mode.
            if (!(mesh->flags & kMeshNoCull)) g_gfx->SetState(GfxState_CullMode, override_pass ? kCullCCW : kCullCW);
            g_gfx->SetState(GfxState_AlphaBlendEnable, rec.opaque ? 0 : 1);
            g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
            g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
            set_device_state(kAlphaTestEnable, rec.opaque ? 0 : 1);
            if (!rec.opaque) {
                set_device_state(kAlphaRef, 0);
                set_device_state(kAlphaFunc, kCmpGreater);
            }
            // Records that are not opaque use the position program, as does everything while
            // queue_lighting is 0. Where the chosen program has not loaded, the pointer is null
            // and the mesh is drawn without one. An override program takes the place of either.
            ShaderProgram* program = !queue_lighting || !rec.opaque ? (pos_program && pos_program->Effect() ? pos_program.get() : nullptr) : lit;
            if (override_pass && scene_seams().override_shader) program = scene_seams().override_shader();
            ++batches;
            for (size_t m = 0; m < mesh->ranges.size() && !rec.done; ++m) {
                const kvRange& range = mesh->ranges[m];
                if (range.face_count <= 0) continue;
                // A mesh may have more ranges than materials. Such a range gets a null material,
                // and with it no diffuse texture, so it is drawn in white.
                const kvMaterial* mat = m < mesh->materials.size() ? &mesh->materials[m] : nullptr;
                g_gfx->PushState(GfxState_CullMode, -1);
                g_gfx->SetState(GfxState_AlphaBlendEnable, 0);
                if (mat && (mat->flags & kMaterialTwoSided) && !override_pass) g_gfx->SetState(GfxState_CullMode, kCullNone);
                const int diffuse = mat ? mat->texture[kSlotDiffuse] : -1;
                bool alpha_test = !rec.opaque;
                if (const GfxTexture* t = texture_record(diffuse)) {
                    // The texture's properties decide the alpha test. With prop[0] the reference
                    // is 0 and only texels of alpha 0 are dropped; with prop[1] it is 143, so
                    // alpha 143 is dropped and 144 is kept, and blending is turned on as well.
                    // When both are set, prop[0] wins.
                    if (t->prop[0]) {
                        alpha_test = true;
                        set_device_state(kAlphaRef, 0);
                    } else if (t->prop[1]) {
                        alpha_test = true;
                        set_device_state(kAlphaRef, 143);
                        g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
                    }
                    if (t->prop[0] || t->prop[1]) set_device_state(kAlphaFunc, kCmpGreater);
                }
                set_device_state(kAlphaTestEnable, alpha_test ? 1 : 0);
                bool spec = false, illum = false;
                // The second test matters when the lit effect is missing: program and lit may then
                // both be null and would compare equal.
                const bool lit_program = program == lit && lit;
                // A specular slot that repeats the diffuse texture does not count as a specular
                // map.
                if (lit_program && mat && (mat->flags & kMaterialSpecular) && mat->texture[kSlotSpecular] >= 0 &&
                    mat->texture[kSlotSpecular] != diffuse) {
                    g_gfx->SetTexture(mat->texture[kSlotSpecular], 1);
                    spec = true;
                }
                if (diffuse >= 0) g_gfx->SetTexture(diffuse, 0);  // loads it when it is not yet resident
                // White only while the map is missing: a loaded map is bound already.
                const int shown = diffuse_or_white(diffuse, white_texture);
                if (shown != diffuse) g_gfx->SetTexture(shown, 0);
                if (lit_program && !override_pass && rec.opaque && mat && (mat->flags & kMaterialIllum) &&
                    mat->texture[kSlotIllum] >= 0) {
                    g_gfx->SetTexture(mat->texture[kSlotIllum], 2);
                    set_device_state(kShadeMode, kShadeGouraud);
                    set_device_state(kZFunc, kCmpLessEqual);
                    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
                    illum = true;
                }
                g_gfx->SetTextureStageState(0, kTexCoordIndex, 0);
                g_gfx->SetTextureStageState(1, kTexCoordIndex, 1);
                if (!texture_ready(diffuse)) {
                    // This early way out has to undo the cull push made for the range. The range
                    // stays undrawn in this call, as its record is still marked done with the
                    // batch.
                    g_gfx->PopState(GfxState_CullMode);
                    continue;
                }
                const bool normal_map = mat && mat->texture[kSlotNormal] >= 0;
                if (normal_map) g_gfx->SetTexture(mat->texture[kSlotNormal], 3);
                if (effect_interface* e = effect_of(program); e && program->IsEffect()) {
                    e->SetBool("Fullbright", mat && (mat->flags & kMaterialFullbright));
                    e->SetBool("NormalMap", normal_map);
                    e->SetBool("SpecMap", spec);
                    e->SetBool("IllumMap", illum);
                    e->SetBool("EnvMap", false);
                    // The exposure is of use only to textures registered as screens, and only once
                    // an adapted exposure texture exists.
                    e->SetBool("Screen", exposure >= 0 && IsScreenTexture(diffuse));
                }
                // The batch: this record and every later one of the same mesh and kind.
                for (size_t j = i; j < queue.size(); ++j) {
                    QueuedDraw& r = queue[j];
                    // Thanks to the sort, the first record of another mesh ends the batch. A
                    // record of the same mesh but the other kind is just skipped; it is drawn when
                    // the outer loop comes to it.
                    if (j != i && (r.mesh != mesh || r.opaque != rec.opaque || r.done)) {
                        if (r.mesh != mesh) break;
                        continue;
                    }
                    if (immediate && j != i) break;
                    // The device holds the record's matrices from here on, so
                    // the light block is computed from them where it is used.
                    g_gfx->SetMWM(r.world);
                    g_gfx->SetWVM(r.view);
                    LightBlock block;
                    ComputeLightBlock(block);
                    // While the program is already running, only the matrices differ between
                    // instances. Otherwise the old pass is ended before the new program gets its
                    // full parameters and begins.
                    if (program && program == active) {
                        SetMatrices(program, block);  // the draw commits them to the pass in progress
                    } else {
                        if (active) active->End();
                        active = nullptr;
                        if (program) {
                            SetMaterialParams(program, &block);
                            active = program;
                        }
                    }
                    const int type = range.flag_a ? kTriangleStrip : kTriangleList;
                    g_gfx->DrawIndexed(mesh->vertex_buffer, range.lowest_vertex, range.vertex_span, mesh->index_buffer,
                                       range.first_index, range.face_count, type, 0);
                    // The same triangles are drawn a second time with the PointLight technique,
                    // and the result is added to the picture. The technique is changed only
                    // between End and the next begin, and the blend states are pushed so that the
                    // direct light's own come back afterwards.
                    if (lit_program && lights.count > 0 && active == lit) {
                        // The point lights add to what the direct light drew.
                        lit->End();
                        lit->SetTechnique("PointLight");
                        g_gfx->SetTexture(diffuse_or_white(diffuse, white_texture), 0);
                        g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
                        g_gfx->PushState(GfxState_SrcBlend, kBlendOne);
                        g_gfx->PushState(GfxState_DestBlend, kBlendOne);
                        // The second draw lands at the same depth as the first, so equal depth has
                        // to pass the test.
                        set_device_state(kZFunc, kCmpLessEqual);
                        SetMaterialParams(lit, &block);
                        g_gfx->DrawIndexed(mesh->vertex_buffer, range.lowest_vertex, range.vertex_span,
                                           mesh->index_buffer, range.first_index, range.face_count, type, 0);
                        lit->End();
                        g_gfx->PopState(GfxState_DestBlend);
                        g_gfx->PopState(GfxState_SrcBlend);
                        g_gfx->PopState(GfxState_AlphaBlendEnable);
                        lit->SetTechnique("DirectLight");
                        // The direct pass is begun again because active still names this program:
                        // the next instance will set nothing but its matrices and expects a
                        // running pass.
                        SetMaterialParams(lit, &block);
                    }
                }
                g_gfx->PopState(GfxState_CullMode);
            }
            if (override_pass) {
                g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
                g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
                g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
            }
            // After opaque meshes the texture stages go back to a plain setup, texture times the
            // other argument on stage 0 and nothing on stage 1, for drawing that uses no program.
            if (rec.opaque) {
                g_gfx->SetTextureStageState(0, kColourOp, kOpModulate);
                g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
                g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg1);
                g_gfx->SetTextureStageState(0, kAlphaArg1, kArgTexture);
                g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
                g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
            }
        }
        // Every record of the batch is done now.
        for (size_t j = i; j < queue.size() && queue[j].mesh == mesh; ++j)
            if (queue[j].opaque == rec.opaque && (j == i || !immediate)) queue[j].done = 1;
    }
    // The last pass is ended before the states are restored, so that it is not left open for
    // whoever draws next.
    if (active) active->End();
    set_device_state(kAlphaTestEnable, 0);
    set_device_state(kZFunc, kCmpLessEqual);
    g_gfx->SetTexture(-1, 0);
    if (exposure >= 0) g_gfx->SetTexture(-1, kExposureStage);
    g_gfx->FlushStates();
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopWVM();
    g_gfx->PopMWM();
    if (immediate) {
        // Only the record just drawn goes. Those queued before it have not been drawn and wait for
        // a full call.
        queue.pop_back();
    } else {
        last_batches = batches;
        queue.clear();
    }
}
