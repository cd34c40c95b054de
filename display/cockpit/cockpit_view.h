// The cockpit view frame: the 2D layer over the world view of each frame. By
// view it draws the HUD, the personnel scanner, the on-foot zoom or vision
// overlay, or the cockpit of a side view and the external camera's caption
// and read-outs; then the crew messages, the centre notice, the autopilot's
// destination and the campaign panel.
#pragma once
#include <cstdint>

struct placement;
struct region;

void cockpit_draw(region* r, const placement& view);

// The centre notice (set by its owners, cleared by the world reset), and the
// multiplayer-unavailable notice the shell raises.
extern const char* cockpit_notice;
extern uint8_t mp_unavailable_notice;

// On-foot zoom: the controls' latches and the sound guard the frame counts
// down, and the rules for one frame (held keys, the wheel in its notches of
// 120, the frame's milliseconds). Maximum zoom of a gear slot, 0 when the
// item does not zoom.
struct zoom_controls {
    uint8_t out_latch = 0, in_latch = 0;
    int32_t sound_guard_ms = 0;
};
extern zoom_controls cockpit_zoom;
float zoom_limit(int slot, bool vision_on);
void zoom_step(float& zoom, float limit, bool out_held, bool in_held, int wheel, int ms);
// The sound guard's countdown (the session loop's).
void cockpit_zoom_tick(int frame_ms);

// The external view's heading read-out of a placement's axes, 0-359.
int caption_heading(const float* m);
// The campaign panel in the 640 x 480 layout.
void campaign_panel_draw(int colour);
