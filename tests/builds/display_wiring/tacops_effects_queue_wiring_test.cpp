// The tactical map's world pass draws the craft of the region as the flight
// view does, and a craft whose shields are down queues its lightning for the
// effects pass after the scene. The map runs no effects pass: through the
// programs' own wiring on real SDL key events, what its frames queued must go
// with them, so that nothing of the map's frames is left for the next
// flight frame to draw over models that may be gone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/model/seams.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_view.h"
#include "shell/game_clocks.h"
#include "platform/window.h"
#include "player/player_state.h"
#include "scene/effects/effects_manager.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_drone.h"
#include "tests/support/sdl_key_events.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/state_codes.h"

namespace {

// The practice drone's shields come down after a few of the gun's bolts; it
// then shows its lightning while it lives.
constexpr int32_t kDroneShields = 300;
constexpr int32_t kBoltDamage = 250;
// The arrival sequence holds the controls for the first frames.
constexpr int kSettle = 5;
constexpr int kMapFrames = 20;
// Near enough that the drone, 1 km ahead of the player's craft, is drawn as a model.
constexpr float kNearZoom = 20000.0f;

// The lightning nodes the model drawing hands to the effects pass.
int lightning_queued = 0;
void (*real_add_to_scene)(kvModel*, const kvMatrix&) = nullptr;

TEST(TacopsEffectsQueueWiring, TheMapsFramesLeaveNoLightningForTheNextFlightFrame) {
    test_support::demo_session::options o;
    o.title = "tacops lightning";
    o.keys = true;
    o.files = [](test_support::ScratchDir& dir) {
        test_support::write_demo_classes(dir.path(), test_support::kDemoFighterShields, kBoltDamage, kDroneShields);
    };
    o.before_flight = [](player_state& p) { std::strcpy(p.ScenarioFile, test_support::kDemoNewPilotScenario); };
    test_support::demo_session session;
    ASSERT_TRUE(session.open(o));
    lightning_queued = 0;
    real_add_to_scene = model_seams().add_to_scene;
    model_seams().add_to_scene = [](kvModel* node, const kvMatrix& model_view) {
        ++lightning_queued;
        real_add_to_scene(node, model_view);
    };
    const kvEffectsManager& fx = kvEffectsManager::Instance();
    bool shields_down = false, map_opened = false, map_closed = false;
    int near_frames = 0, opened_at = 0, closed_at = 0, pressed_at = 0, queued_on_the_map = 0;
    size_t most_left_by_a_map_frame = 0, left_after_the_map = 0;
    session.fly([&](int call) {
        if (call < kSettle) return true;
        dynamic* drone = test_support::demo_drone_in(player_craft->region);
        if (!drone || drone->status != kStatusActive) return false;
        if (!shields_down) {
            // The gun's key struck every other frame until the shields are gone.
            if (drone->shields > 0) {
                if (call % 2 == 0) {
                    test_support::push_key_event(SDL_SCANCODE_RETURN, true);
                    test_support::push_key_event(SDL_SCANCODE_RETURN, false);
                }
                return call < 400;
            }
            shields_down = true;
        }
        if (!map_opened) {
            if (tacops_is_open()) {
                map_opened = true;
                opened_at = call;
            } else if (call - pressed_at >= 6) {  // Alt+T, again should a slow frame lose it
                pressed_at = call;
                test_support::push_key_event(SDL_SCANCODE_LALT, true);
                test_support::push_key_event(SDL_SCANCODE_T, true, KMOD_LALT);
                test_support::push_key_event(SDL_SCANCODE_T, false, KMOD_LALT);
                test_support::push_key_event(SDL_SCANCODE_LALT, false);
            }
            return call < 500;
        }
        if (!map_closed) {
            if (tacops_is_open()) {
                // The step runs after the frame's drawing: what is queued now outlives the frame.
                most_left_by_a_map_frame = std::max(most_left_by_a_map_frame, fx.queuedModels.size());
                if (tacops.zoom > kNearZoom) {
                    // The pointer on the drone's place on the map, then '=', which
                    // zooms in on the pointer: again from the drone's new place.
                    int x = 0, y = 0;
                    if (call % 3 == 0 && tacops_project(drone->position_at(sim_clock), &x, &y))
                        test_support::push_mouse_motion(x, y);
                    if (call % 3 == 1) {
                        test_support::push_key_event(SDL_SCANCODE_EQUALS, true);
                        test_support::push_key_event(SDL_SCANCODE_EQUALS, false);
                    }
                } else if (++near_frames == 1) {
                    queued_on_the_map = -lightning_queued;
                } else if (near_frames == kMapFrames) {
                    queued_on_the_map += lightning_queued;
                    // F1: the flight view again.
                    test_support::push_key_event(SDL_SCANCODE_F1, true);
                    test_support::push_key_event(SDL_SCANCODE_F1, false);
                }
                return call < opened_at + 300;
            }
            map_closed = true;
            closed_at = call;
            return true;
        }
        left_after_the_map = std::max(left_after_the_map, fx.queuedModels.size());
        return call < closed_at + 3;
    });
    ASSERT_TRUE(shields_down) << "the gun never took the drone's shields down";
    ASSERT_TRUE(map_opened) << "Alt+T never opened the map";
    ASSERT_TRUE(map_closed) << "F1 never closed the map";
    // The drone is drawn on the map with its lightning in every frame near it.
    EXPECT_GE(queued_on_the_map, kMapFrames - 2) << "the map never drew the drone's lightning";
    EXPECT_EQ(most_left_by_a_map_frame, 0u) << "the map's frames left the drone's lightning queued";
    EXPECT_EQ(left_after_the_map, 0u) << "the flight frames after the map left lightning queued";
}

}  // namespace
