// The billboards of a node's ANIMATE and SINGLEFRAME tags and the effect items
// of its CONTRAIL tags and trail. A billboard's texture comes, on first use,
// from a TGA atlas, an image sequence or a video of the tag's animation name.
#include <algorithm>
#include <string>

#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "shell/files/vfs.h"

namespace {

// Playback indices of a billboard tag.
enum { kSource = 0, kTexture = 1, kShownFrame = 2 };
enum Source { kUnresolved = -1, kNoSource = -2, kTga = 0, kVideo = 1, kSequence = 2 };

bool drawn_from_own_eye = false;

kvVector column(const kvMatrix& m, int c) { return {m.m[c], m.m[4 + c], m.m[8 + c]}; }

kvVector with_length(kvVector v, float length) {
    v.Normalize();
    return v.Scale(length);
}

void resolve_source(ModelNodeTag& tag) {
    ModelSeams& hooks = model_seams();
    const std::string name = tag.anim_name;
    const std::string tga = name + ".tga";
    if (fs_exists(tga.c_str())) {
        tag.play_index[kSource] = kTga;
        // Loaded once and kept in the tag: a load by name every frame would
        // add a texture reference every frame.
        tag.play_index[kTexture] = g_gfx->LoadTexture(tga.c_str(), 21, 1, 0, 0);
        return;
    }
    if (hooks.image_sequence_frame && hooks.image_sequence_frame(name.c_str(), 1) >= 0) {
        tag.play_index[kSource] = kSequence;
        return;
    }
    // The name comes from the model file: one that would lead out of the
    // video directory names no video there.
    const bool plain = name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
    // Looked up through the file layer, as the video texture opens it: the
    // players' trees come from Windows and may spell the name in any case.
    const std::string video = name + ".avi";
    if (plain && fs_exists(video.c_str())) {
        const int texture = hooks.video_texture_frame ? hooks.video_texture_frame(name.c_str(), -1, -1) : -1;
        if (texture < 0) {
            g_kv_debug_log.Print("Error creating AVI texture");
        } else {
            g_kv_debug_log.PrintPair("File opened", video.c_str());
            tag.play_index[kTexture] = texture;
            tag.play_index[kSource] = kVideo;
            return;
        }
    } else {
        g_kv_debug_log.PrintPair("Can't open file", name.c_str());
    }
    tag.play_index[kSource] = kNoSource;
}

int frame_texture(ModelNodeTag& tag) {
    ModelSeams& hooks = model_seams();
    switch (tag.play_index[kSource]) {
    case kTga: return tag.play_index[kTexture];
    case kSequence:
        return hooks.image_sequence_frame ? hooks.image_sequence_frame(tag.anim_name, tag.anim_fourth_copy + 1) : -1;
    case kVideo:
        if (tag.play_index[kTexture] < 0 || !hooks.video_texture_frame) return -1;
        tag.play_index[kShownFrame] = tag.anim_fourth_copy;
        return hooks.video_texture_frame(tag.anim_name, tag.anim_fourth_copy, tag.play_index[kTexture]);
    default: return -1;
    }
}

}  // namespace

void kvModel::SetDrawnFromOwnEye(bool on) { drawn_from_own_eye = on; }

void kvModel::DrawTags(int /*ignored*/) {
    if (!g_gfx) return;
    ModelSeams& hooks = model_seams();
    // The trail is neither sampled nor drawn while the eye sits in its model.
    kvFastEffects* trail = drawn_from_own_eye ? nullptr : trail_;
    // Most nodes' tags (mounts, hard points) draw nothing: spare them the state round trip.
    bool draws = false;
    for (const ModelNodeTag* t = tags_; t && !draws; t = t->next)
        draws = t->kind == ModelNodeTag::kAnimate || t->kind == ModelNodeTag::kSingleFrame ||
                t->kind == ModelNodeTag::kContrail;
    if (!draws) {
        if (trail && hooks.queue_effect) hooks.queue_effect(trail);
        return;
    }
    g_gfx->PushState(GfxState_Lighting, 0);
    g_gfx->PushState(GfxState_CullMode, 1);
    for (GfxState s : {GfxState_AlphaBlendEnable, GfxState_SrcBlend, GfxState_DestBlend, GfxState_ZWriteEnable})
        g_gfx->PushState(s, -1);
    kvMatrix mwm, wvm;
    g_gfx->GetMWM(mwm);
    g_gfx->GetWVM(wvm);
    const kvMatrix mv = wvm.Multiply(mwm);
    for (ModelNodeTag* t = tags_; t; t = t->next) {
        if (t->kind == ModelNodeTag::kAnimate || t->kind == ModelNodeTag::kSingleFrame) {
            // Free-running tags animate at 10 frames per second. A tag whose
            // first and last frames are equal stays on its first frame.
            if (t->anim_first == -1) {
                const uint32_t span = uint32_t(t->anim_fifth - t->anim_third);
                const uint32_t ticks = hooks.tenth_seconds ? hooks.tenth_seconds() : 0;
                t->anim_fourth_copy = span ? int32_t(ticks % span) + t->anim_third : t->anim_third;
            }
            DrawAnimatedTag(t, mv, 1);
        } else if (t->kind == ModelNodeTag::kContrail) {
            QueueTagItem(t, mv);
        }
    }
    if (trail && hooks.queue_effect) hooks.queue_effect(trail);
    for (GfxState s : {GfxState_ZWriteEnable, GfxState_DestBlend, GfxState_SrcBlend, GfxState_AlphaBlendEnable,
                       GfxState_CullMode, GfxState_Lighting})
        g_gfx->PopState(s);
}

void kvModel::QueueTagItem(ModelNodeTag* tag, const kvMatrix& /*model_view*/) {
    if (drawn_from_own_eye) return;
    if (tag && tag->effect && model_seams().queue_effect) model_seams().queue_effect(tag->effect);
}

void kvModel::DrawAnimatedTag(ModelNodeTag* tag, const kvMatrix& mv, int queue_flag) {
    if (!tag || !g_gfx) return;
    ModelSeams& hooks = model_seams();
    if (tag->effect) {
        if (g_gfx->current_viewport == 1) {
            if (hooks.effect_render) hooks.effect_render(tag->effect);
            return;
        }
        g_gfx->PushMWM();
        g_gfx->PushWVM();
        g_gfx->SetMWM(mv);
        g_gfx->IdentityWVM();
        if (hooks.effect_view_proj) hooks.effect_view_proj(tag->effect);
        g_gfx->PopWVM();
        g_gfx->PopMWM();
        return;
    }

    if (tag->play_index[kSource] == kUnresolved) resolve_source(*tag);
    const int texture = tag->play_index[kSource] < 0 ? -1 : frame_texture(*tag);
    if (texture < 0) {
        // A sequence learns its real length at its first missing frame.
        if (tag->anim_fourth_copy != 0) {
            tag->anim_fifth = std::max(tag->anim_fourth_copy - 1, tag->anim_third + 1);
            tag->anim_fourth_copy = 0;
        }
        return;
    }

    const kvVector* p = tag->points;
    kvVector corners[4];
    if (tag->visibility == 1) {
        const kvVector c = p[0].Add(p[2]).Scale(0.5f);
        const float s = p[0].Sub(c).Length() / 1.14142f;
        const kvVector r = with_length(column(mv, 0), s), u = with_length(column(mv, 1), s);
        corners[0] = c.Add(u).Add(r), corners[1] = c.Add(u).Sub(r);
        corners[2] = c.Sub(u).Sub(r), corners[3] = c.Sub(u).Add(r);
    } else if (tag->visibility == 2) {
        const kvVector c = p[0].Add(p[2]).Scale(0.5f);
        kvMatrix inverse;
        inverse.Inverse(mv);
        const kvVector eye = kvVector(0, 0, 0).MulMatrix(inverse);
        const kvVector side = p[3].Sub(p[0]), along = p[1].Sub(p[0]);
        const kvVector n = with_length(along.Cross(side), side.Length() / 2.0f);
        const kvVector w = with_length(n.Cross(c.Sub(eye)), along.Length() / 2.0f);
        corners[0] = c.Sub(n).Sub(w), corners[1] = c.Sub(n).Add(w);
        corners[2] = c.Add(n).Add(w), corners[3] = c.Add(n).Sub(w);
    } else {
        corners[0] = p[2], corners[1] = p[3], corners[2] = p[0], corners[3] = p[1];
    }

    float u = 0.0f, v = 0.0f, w = 1.0f;
    if (tag->play_index[kSource] == kTga && tag->kind == ModelNodeTag::kAnimate) {
        const int frame = tag->anim_fourth_copy;
        w = 0.25f;
        u = float(frame % 4) * 0.25f;
        v = float((frame / 4) % 4) * 0.25f;
    }
    const float uv[8] = {u, v, u + w, v, u + w, v + w, u, v + w};
    g_gfx->SetTexture(texture, 0);
    const bool additive = tag->dollar == 0;
    kvMatrix world;
    g_gfx->GetMWM(world);
    if (queue_flag) {
        g_gfx->QueueQuad(world, texture, additive, !additive, corners, uv);
        return;
    }
    g_gfx->PushState(GfxState_AlphaBlendEnable, additive ? 1 : 0);
    g_gfx->PushState(GfxState_SrcBlend, model_draw::kBlendOne);
    g_gfx->PushState(GfxState_DestBlend, model_draw::kBlendOne);
    g_gfx->PushState(GfxState_ZWriteEnable, additive ? 0 : 1);
    g_gfx->PushState(GfxState_CullMode, model_draw::kCullNone);
    g_gfx->PushState(GfxState_SpecularEnable, 0);
    g_gfx->PushState(GfxState_Lighting, 0);
    const float* q[4] = {&corners[0].x, &corners[1].x, &corners[2].x, &corners[3].x};
    const float c0[3] = {q[0][0], q[0][1], q[0][2]}, c1[3] = {q[1][0], q[1][1], q[1][2]};
    const float c2[3] = {q[2][0], q[2][1], q[2][2]}, c3[3] = {q[3][0], q[3][1], q[3][2]};
    g_gfx->DrawTriangle(c0, c1, c2, uv, uv + 2, uv + 4);
    g_gfx->DrawTriangle(c0, c2, c3, uv, uv + 4, uv + 6);
    for (GfxState s : {GfxState_Lighting, GfxState_SpecularEnable, GfxState_CullMode, GfxState_ZWriteEnable,
                       GfxState_DestBlend, GfxState_SrcBlend, GfxState_AlphaBlendEnable})
        g_gfx->PopState(s);
}
