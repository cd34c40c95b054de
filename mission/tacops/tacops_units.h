// The unit layer of the tactical map: every radar contact of the viewed
// region as a point with its marks, call-outs and pick entry, the stalks that
// tie units and waypoints to the reference plane or the ground, and the
// waypoint routes of the player's 67 craft slots.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;

struct tacops_stalk {
    vec3d a;  // the unit or waypoint
    vec3d b;  // filled by the stalk: A at the ground's or the camera's height
    uint32_t colour = 0;
    bool foot = false;
    bool height_label = false;
    float foot_half = 0.0f;
    bool line = false;
};

void tacops_draw_units(bool planetary);
void tacops_draw_routes();
void tacops_draw_stalk(tacops_stalk& s);
bool tacops_unit_visible(const dynamic* d);
void tacops_put_pixel(int x, int y, int palette);
// Appends one pick entry; ignored once the list is full.
void tacops_add_marker(int x, int y, int a, int b, int kind, const vec3d& world);
// Palette colour i of the base palette at full alpha, or the alpha given.
uint32_t tacops_palette(int index, int alpha = 0xFF);
// Text at a world point's projection, with a drop shadow; max_chars >= 0 cuts it.
void tacops_draw_label(const char* text, const vec3d& point, int flags, int font, uint32_t colour, int max_chars);
