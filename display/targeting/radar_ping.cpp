/*
 * Counts down across frames and beeps at 0; a frame that fails an early test leaves the count
 * paused.
 */
#include "display/targeting/radar_ping.h"

#include <algorithm>

#include "audio/game_sound.h"
#include "scene/view_state.h"
#include "world/player_ship.h"

namespace {

constexpr float kPingReach = 50000.0f;
constexpr float kMetresPerMs = 25.0f;
constexpr int kShortestPingMs = 50;
constexpr float kPingVolume = 0.825f;

int g_countdown = 0;

}  // namespace

void radar_ping(int frame_ms) {
    const player_ship* craft = player_craft;
    if (!craft || craft->is_person()) return;
    if (craft->radar_mode != 2 && craft->radar_mode != 3) return;
    const int slot = views().view_slot;
    if (slot == kViewExternal || slot == kViewNone) return;
    g_countdown = std::max(0, g_countdown - frame_ms);
    // With no weapon in reach the count rests at 0, so the first one to come within reach beeps at
    // once.
    if (g_countdown != 0 || player_incoming.distance >= kPingReach) return;
    // At 10000 m: 10000 / 25 + 50 = 450 ms.
    g_countdown = static_cast<int>(player_incoming.distance / kMetresPerMs + kShortestPingMs);
    sound_play("beep08.wav", nullptr, nullptr, 0.0f, kPingVolume, 0.0f);
}

int radar_ping_countdown() { return g_countdown; }

void radar_ping_reset() { g_countdown = 0; }
