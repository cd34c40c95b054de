/*
 * Runs the live effects and paints the full-screen layers. DrawScreenEffects is the frame's entry
 * point: it first updates, renders and clears out the effects, then adds beams, the hyperspace
 * tunnel, tints, flashes, distortion and blur on top. The effect lists hold plain pointers. An
 * effect that ends during the walk must be queued for deletion, not deleted, because the loop is
 * still using the list.
 */
#include "scene/effects/effects_manager.h"

#include <algorithm>

#include "scene/effects/fast_effects.h"
#include "engine/gfx/gfx.h"
#include "scene/shader_manager.h"
#include "engine/gfx/shader_program.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/model/draw/anomaly_effect.h"
#include "engine/model/model.h"
#include "platform/clock.h"

kvEffectsManager& kvEffectsManager::Instance() {
    static kvEffectsManager manager;
    return manager;
}

kvMatrix effect_transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

void kvEffectsManager::AddFastEffect(kvFastEffects* effect) {
    if (effect) liveEffects.push_back(effect);
}

// Clears the pointer from both lists without deleting the effect, so that neither the next walk
// nor the next flush reaches it.
void kvEffectsManager::RemoveFastEffect(kvFastEffects* effect) {
    pendingDeletes.remove(effect);
    liveEffects.remove(effect);
}

// The search keeps an effect from being queued twice, which would delete it twice in the flush.
void kvEffectsManager::QueueFastEffectDelete(kvFastEffects* effect) {
    if (std::find(pendingDeletes.begin(), pendingDeletes.end(), effect) == pendingDeletes.end())
        pendingDeletes.push_back(effect);
}

void kvEffectsManager::FlushDeletedFastEffects() {
    // An effect's destructor may remove others (its children are not listed),
    // so the pending list is taken whole first.
    std::list<kvFastEffects*> doomed;
    doomed.swap(pendingDeletes);
    for (kvFastEffects* e : doomed) {
        liveEffects.remove(e);
        delete e;
    }
}

// The model is only pointed to, so it must live until the next UpdateFastEffects, which draws and
// empties the queue.
void kvEffectsManager::QueueModelDraw(kvModel* model, const kvMatrix& m) { queuedModels.push_back({model, m}); }

void kvEffectsManager::UpdateFastEffects() {
    effectsDrawnThisFrame = 0;
    if (g_gfx) {
        for (const QueuedModel& q : queuedModels) {
            g_gfx->PushWVM();
            g_gfx->IdentityWVM();
            g_gfx->PushMWM();
            g_gfx->SetMWM(q.matrix);
            if (q.model) q.model->DrawLightning();  // the node's bolts; its mesh drew in the scene
            g_gfx->PopMWM();
            g_gfx->PopWVM();
        }
    }
    // Emptied even when there is no graphics device, so the queue cannot grow from frame to frame.
    queuedModels.clear();
    const uint32_t now = platform::now_ms();
    // A negative value marks the first call, which then runs with an elapsed time of 0 instead of
    // the whole time on the clock.
    if (last_fast_update < 0) last_fast_update = now;
    const float elapsed = float(int64_t(now) - last_fast_update) / 1000.0f;
    // Effects may queue themselves for deletion while the list is walked; none
    // leaves the list before the flush below.
    for (kvFastEffects* e : liveEffects) {
        e->Update(elapsed);
        e->Render();
    }
    FlushDeletedFastEffects();
    last_fast_update = now;
}

void kvEffectsManager::StartExplosionFlash(float ms) {
    explosion_flash.remaining = explosion_flash.total = ms;
    explosion_flash.last_update = platform::now_ms();
}

void kvEffectsManager::StartHitFlash(float ms) {
    hit_flash.remaining = hit_flash.total = ms;
    hit_flash.last_update = platform::now_ms();
}

// Full white for the first half of the flash, then a linear fade: a remaining share of 0.25 gives
// alpha 128.
int kvEffectsManager::ExplosionFlashAlpha(float remaining, float total) {
    if (total <= 0.0f) return 0;
    const float r = remaining / total;
    return r > 0.5f ? 255 : std::min(255, int(r * 512.0f));  // the cover caps alpha at 255
}

namespace {
// Advances a flash to now; returns its remaining share, or -1 when it is over.
float advance_flash(EffectFlash& f, uint32_t now) {
    if (f.remaining <= 0.0f) return -1.0f;
    // Taking the difference as a signed 32-bit number keeps the step right when the millisecond
    // counter wraps. The step that reaches 0 still returns 0; only the next call returns -1.
    f.remaining = std::max(0.0f, f.remaining - float(int32_t(now - f.last_update)));
    f.last_update = now;
    return f.total > 0.0f ? f.remaining / f.total : 0.0f;
}
}  // namespace

void kvEffectsManager::DrawScreenEffects() {
    UpdateFastEffects();
    DrawBeams(false);
    const uint32_t now = platform::now_ms();
    // Zero means no frame has run yet; the tunnel then sees no time step on its first frame.
    if (tunnel_previous == 0) tunnel_previous = now;
    tunnel_now = now;
    if (screenProgram && screenProgram->Effect() && g_gfx) {
        // Half a texel of a texture with sides rounded up to a power of two: a width of 1280
        // counts as 2048.
        const float off[4] = {-0.5f / float(NextPowerOfTwo(unsigned(g_gfx->width))),
                              -0.5f / float(NextPowerOfTwo(unsigned(g_gfx->height))), 0.0f, 0.0f};
        screenProgram->Effect()->SetVector("ScOff", off);
    }
    if (hyperspaceActive) {
        DrawHyperspaceTunnel();
        DrawGlowBlur(1.0f);
    }
    tunnel_previous = tunnel_now;
    // Fires on entering and on leaving hyperspace. The tint starts at 8 * 32 = 256 and drops by 8
    // each frame, so its length depends on the frame rate.
    if (hyperspaceActive != previous_hyperspace && hyperspaceFx) transition_frames = 32;
    previous_hyperspace = hyperspaceActive;
    if (transition_frames > 0) {
        if (g_gfx) g2d_screen_tint(8 * transition_frames);
        --transition_frames;
    }
    // Cleared only after previous_hyperspace has been stored, so unless the flag is set again, the
    // next frame sees the change and starts the transition.
    if (autoClearHyperspace) hyperspaceActive = false;
    const float white = advance_flash(explosion_flash, now);
    // advance_flash already returns a share of the total, hence the total of 1.0 here.
    if (white >= 0.0f && g_gfx) g2d_screen_flash_white(ExplosionFlashAlpha(white, 1.0f));
    const float red = advance_flash(hit_flash, now);
    if (red >= 0.0f && g_gfx) g2d_screen_flash_red(int(red * 255.0f));
    if (distortionRequests > 0) DrawDistortion();
    // Requests hold for one frame; whoever wants the distortion must ask again.
    distortionRequests = 0;
    // A negative frame number means that no blur is running; otherwise it counts the frames drawn.
    if (transitBlurFrame >= 0) {
        DrawTransitBlur();
        transitBlurFrame += 1;
    }
}

// The anomaly visuals keep their own list, which they join and leave themselves.
void kvEffectsManager::ReleaseAnomalies() { AnomalyEffect::ReleaseAll(); }

void kvEffectsManager::RestoreAnomalies() { AnomalyEffect::RestoreAll(); }
