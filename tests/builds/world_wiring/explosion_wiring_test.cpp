// A destroyed craft explodes on screen as the programs wire it: a windowed
// local game on the demo tree flies in Earth's region; a raider put ahead of
// the cockpit's eye is destroyed, and the frames read
// back from the device show the orange flares of its explosion from the
// demo's "specialfx.ini".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "scene/effects/complex_explosion.h"
#include "scene/effects/contrails.h"
#include "scene/effects/effects_manager.h"
#include "scene/effects/particle_bursts.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "motion/seams.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "scene/world_pass.h"
#include "scene/scene_seams.h"
#include "display/camera.h"
#include "scene/view_state.h"
#include "world/seams.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

int frames_left = 0;
dynamic* raider = nullptr;

// The flares' orange (strong red, little blue) on the back buffer, one flag a pixel.
std::vector<bool> orange_mask() {
    auto* d3d = static_cast<GfxD3D*>(g_gfx);
    const std::vector<uint8_t> px = d3d->ReadPixels(0, 0, g_gfx->width, g_gfx->height);
    std::vector<bool> mask(px.size() / 4);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = px[4 * i] > 150 && px[4 * i] > px[4 * i + 2] + 80;
    return mask;
}

std::vector<bool> orange_before;
int most_added = 0;

// The orange that a frame adds to the one before the explosion round the
// raider's place on screen, ahead of the eye: the middle of the view above
// the cockpit's panels (the sun and the planet lie outside it).
int orange_added(const std::vector<bool>& now) {
    const int w = g_gfx->width, h = g_gfx->height;
    int n = 0;
    for (int y = h / 4; y < h * 3 / 5; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            n += i < now.size() && i < orange_before.size() && now[i] && !orange_before[i];
        }
    return n;
}

TEST(ExplosionWiring, ADestroyedRaiderExplodesInOrangeFlaresOnScreen) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open("explosion", 800, 600));
    // The key step follows the frame's drawing: the frames are read back
    // there. After ten frames of flight a raider is put ahead of the eye and
    // destroyed.
    const int result = session.fly([](int call) {
        frames_left = 90 - call;
        if (frames_left == 80) {
            orange_before = orange_mask();
            for (dynamic* d = player_craft->region->objects; d && !raider; d = d->next_dynamic())
                if (d != player_craft && (d->flags & kDynFull) && d->status == kStatusActive && d->class_record &&
                    d->class_record->category == 22 && d->model)
                    raider = d;
            if (!raider) {
                return false;
            }
            // In the cockpit's view: ahead of the eye along the craft's heading.
            raider->position = vec3d_add(eye_position, vec3d_scale(player_craft->placement.axes.column(0), 600.0f));
            raider->velocity = {};
            raider->destroy(nullptr, 0, "test");
        } else if (frames_left < 80) {
            most_added = std::max(most_added, orange_added(orange_mask()));
        }
        return frames_left > 0;
    });
    ASSERT_EQ(result, 1);
    ASSERT_NE(raider, nullptr) << "no raider in the region";
    EXPECT_FALSE(orange_before.empty()) << "no frame before the explosion";
    // The flares' sprites fade their colour with their alpha, so under the
    // additive blend their strong orange is a round core well inside each
    // quad (about 550 pixels here; some 1,250 while the sprites kept their
    // full colour out to the quads' corners).
    EXPECT_GT(most_added, 300) << "no explosion flare on screen";
    EXPECT_GT(kvEffectsManager::Instance().particleCapacity, 0) << "the first effect brought the resources up";
}

// A model that goes away takes its effects out of the manager and deletes
// them while it walks its own list of them.
TEST(ExplosionWiring, AModelDeletesItsAttachedEffectsOnce) {
    test_support::installed_wiring wiring;
    kvEffectsManager& fx = kvEffectsManager::Instance();
    const int before = fx.FastEffectCount();
    auto* model = new kvModel();
    for (kvFastEffects* e : {static_cast<kvFastEffects*>(new kvFastComplexExplosion(false, model, "none")),
                             static_cast<kvFastEffects*>(new kvFastShield(model)),
                             static_cast<kvFastEffects*>(new kvFastArmorImpactFX(model, kvVector(0, 0, 0)))}) {
        model->AttachFastEffect(e);
        fx.AddFastEffect(e);
    }
    ASSERT_EQ(model->GetAttachedEffects().size(), 3u);
    EXPECT_EQ(fx.FastEffectCount(), before + 3);
    delete model;
    EXPECT_EQ(fx.FastEffectCount(), before);
}

}  // namespace

namespace {

// An object's engine trail as the motion code drives it through the
// programs' seams: made once for the model, shown and hidden, dropped from
// the effects manager when detached or when its model goes.
TEST(ExplosionWiring, AnEngineTrailLivesWithItsModel) {
    test_support::installed_wiring wiring;
    kvEffectsManager& fx = kvEffectsManager::Instance();
    const int before = fx.FastEffectCount();
    auto* model = new kvModel();
    seam_trail_attach(model, 4, true);
    auto* trail = dynamic_cast<kvFastSmokeContrail*>(seam_model_trail(model));
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->kind, 4);
    EXPECT_TRUE(trail->planetary) << "the ground flag";
    seam_trail_attach(model, 2, false);
    EXPECT_EQ(seam_model_trail(model), trail) << "one trail per model";
    EXPECT_EQ(fx.FastEffectCount(), before + 1);
    seam_trail_show(trail, false);
    EXPECT_TRUE(trail->hidden);
    seam_trail_show(trail, true);
    EXPECT_FALSE(trail->hidden);
    seam_trail_detach(model);
    EXPECT_EQ(seam_model_trail(model), nullptr);
    EXPECT_EQ(fx.FastEffectCount(), before);
    seam_trail_attach(model, 2, false);
    EXPECT_EQ(fx.FastEffectCount(), before + 1);
    delete model;
    EXPECT_EQ(fx.FastEffectCount(), before) << "a destroyed object's model takes its trail along";
}

// A drawn node with its lightning on comes back to the effects manager after
// the scene; the queue empties each frame.
TEST(ExplosionWiring, ALightningNodeIsQueuedForTheEffectsPass) {
    test_support::installed_wiring wiring;
    kvEffectsManager& fx = kvEffectsManager::Instance();
    kvModel node;
    kvMatrix mv;
    model_seams().add_to_scene(&node, mv);
    ASSERT_EQ(fx.queuedModels.size(), 1u);
    EXPECT_EQ(fx.queuedModels[0].model, &node);
    fx.UpdateFastEffects();
    EXPECT_TRUE(fx.queuedModels.empty());
}

}  // namespace

namespace {

int own_trail_calls = 0;
kvFastMotionContrails* own_trail = nullptr;
int emitted_at[3] = {-1, -1, -1};  // points the trail made by calls 90, 120 and 160
bool eye_view = false;             // calls 90 to 120 in the craft's own view
int cockpit_orange = -1;

// The player's craft's engine trail through the programs' own steps: the
// cockpit views leave the craft's model out for its own eye, and with it the
// trail, whose newest points lie at the eye (drawn there, its fire and glow
// sprites covered the view); seen from outside the trail follows the craft.
TEST(ExplosionWiring, ThePlayersOwnTrailShowsOnlyFromOutside) {
    test_support::demo_session session;
    // The capital ship: of a category that has an engine trail.
    test_support::demo_session::options o = test_support::demo_session::on_the_bridge("own trail");
    o.width = 800;
    o.height = 600;
    ASSERT_TRUE(session.open(o));
    const int result = session.fly([](int call) {
        own_trail_calls = call;
        kvModel* m = player_craft ? seam_dynamic_get_model(player_craft) : nullptr;
        own_trail = dynamic_cast<kvFastMotionContrails*>(m ? seam_model_trail(m) : nullptr);
        if (call >= 90 && call <= 120) eye_view = (call == 90 || eye_view) && scene_seams().own_view(player_craft) == 0;
        if (call == 90 && own_trail) emitted_at[0] = own_trail->pointsEmitted;
        if (call == 120) {
            // Six seconds of flight: the trail check has made the trail.
            if (!own_trail) return false;
            emitted_at[1] = own_trail->pointsEmitted;
            const int w = g_gfx->width, h = g_gfx->height;
            auto* d3d = static_cast<GfxD3D*>(g_gfx);
            const std::vector<uint8_t> px = d3d->ReadPixels(w / 4, h / 4, w / 2, h / 4);
            cockpit_orange = 0;
            for (size_t i = 0; i + 3 < px.size(); i += 4) cockpit_orange += px[i] > 150 && px[i] > px[i + 2] + 80;
            camera_set_view(0, kCameraLocked, 2.0f);  // the outside camera behind the craft
        }
        if (call == 160) {
            if (own_trail) emitted_at[2] = own_trail->pointsEmitted;
            return false;
        }
        return true;
    });
    EXPECT_EQ(result, 1);
    ASSERT_GE(own_trail_calls, 120);
    ASSERT_NE(own_trail, nullptr) << "the player's craft has no engine trail";
    ASSERT_TRUE(eye_view) << "not in the craft's own view";
    EXPECT_GE(emitted_at[0], 0) << "no trail after 4.5 s";
    EXPECT_EQ(emitted_at[1], emitted_at[0]) << "the trail was sampled at the eye";
    EXPECT_EQ(cockpit_orange, 0) << "the trail's fire covers the view";
    EXPECT_GT(emitted_at[2], emitted_at[1]) << "seen from outside, the craft leaves no trail";
}

}  // namespace
