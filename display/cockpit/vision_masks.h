// The two full-screen overlays of the on-foot first-person view: the vision
// mode's (its vignette, label and zoom, and with kind 1 the three display
// pages laid out across the screen) and the optical zoom's reticle.
#pragma once
#include <cstdint>

// The vignette picture of a vision kind, its label and tint.
struct vision_look {
    const char* mask;
    const char* label;
    uint32_t tint;
};
vision_look vision_look_of(int kind);
// The zoom reticle's outer radius for a screen width.
int zoom_ring_radius(int screen_width);

void hud_draw_vision_mask();
void hud_draw_zoom_mask();
