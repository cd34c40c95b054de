// A destroyed craft explodes on screen as the programs wire it: a windowed
// local game on the demo tree flies in Earth's region; a raider put between
// the camera and the carrier it watches is destroyed, and the frames read
// back from the device show the orange flares of its explosion from the
// demo's "specialfx.ini".
#include <gtest/gtest.h>

#include <cstring>

#include "engine/effects/complex_explosion.h"
#include "engine/effects/contrails.h"
#include "engine/effects/effects_manager.h"
#include "engine/effects/particle_bursts.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "motion/seams.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/scene/world_pass.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

int frames_left = 0;
int most_orange = 0;
int before_orange = -1;
dynamic* raider = nullptr;

// Pixels of the flares' orange (strong red, little blue) on the back buffer.
int orange_pixels() {
    auto* d3d = static_cast<GfxD3D*>(g_gfx);
    const std::vector<uint8_t> px = d3d->ReadPixels(0, 0, g_gfx->width, g_gfx->height);
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i] > 150 && px[i] > px[i + 2] + 80;
    return n;
}

TEST(ExplosionWiring, ADestroyedRaiderExplodesInOrangeFlaresOnScreen) {
    test_support::demo_session session;
    ASSERT_TRUE(session.open("explosion", 800, 600));
    // The key step follows the frame's drawing: the frames are read back
    // there. After ten frames of flight a raider is put halfway between the
    // eye and the carrier the camera watches, and destroyed.
    const int result = session.fly([](int call) {
        frames_left = 90 - call;
        if (frames_left == 80) {
            before_orange = orange_pixels();
            for (dynamic* d = player_craft->region->objects; d && !raider; d = d->next_dynamic())
                if (d != player_craft && (d->flags & kDynFull) && d->status == kStatusActive && d->class_record &&
                    d->class_record->category == 22 && d->model)
                    raider = d;
            if (!raider) {
                return false;
            }
            const vec3d at = player_craft->position;
            raider->position = {(at.x + eye_position.x) / 2, (at.y + eye_position.y) / 2,
                                (at.z + eye_position.z) / 2};
            raider->velocity = {};
            raider->destroy(nullptr, 0, "test");
        } else if (frames_left < 80) {
            most_orange = std::max(most_orange, orange_pixels());
        }
        return frames_left > 0;
    });
    ASSERT_EQ(result, 1);
    ASSERT_NE(raider, nullptr) << "no raider in the region";
    // The region's sun and planet may tint a little orange; the flare adds far more.
    EXPECT_GE(before_orange, 0) << "no frame before the explosion";
    EXPECT_GT(most_orange, before_orange + 2000) << "no explosion flare on screen";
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
