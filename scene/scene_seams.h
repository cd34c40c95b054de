// What the 3D scene needs of subsystems built later (planets, terrain, sky,
// weather, effects, weapon visuals) and of the display above it. Each hook is
// installed by its owner at start-up; an empty hook means the service is not
// there and the pass does without it.
#pragma once
#include <cstdint>

struct dynamic;
struct object_head;
struct placement;
struct region;
class ShaderProgram;

struct SceneSeams {
    // Effects manager: its device objects made and released, and the
    // override program of the water reflection pass.
    void (*effects_init)() = nullptr;
    void (*effects_release)() = nullptr;
    bool (*override_shader_set)() = nullptr;
    ShaderProgram* (*override_shader)() = nullptr;
    // A sky box of the region is loaded.
    bool (*skybox_exists)() = nullptr;
    // Planet drawing: a body at a detail level (with the detail pass), and
    // its nearest view depth (-1 without planet data).
    void (*planet_draw)(object_head* body, int level, bool detail) = nullptr;
    float (*planet_nearest_depth)(object_head* body) = nullptr;
    // Terrain: the planet's local time in minutes at a world point; -1 when
    // no planet is loaded.
    int (*planet_local_time)(double x, double y) = nullptr;
    // The surface scene pass of a planet region.
    void (*surface_scene)(const placement& view) = nullptr;
    // Weather: the precipitation effect shown or hidden; the rain and wind loops stopped.
    void (*precipitation_show)(bool on) = nullptr;
    void (*weather_loops_stop)() = nullptr;
    // The surface's weather step (rain or snow, its sounds, thunder).
    void (*weather_draw)() = nullptr;
    // The weapon visuals of the region's shots.
    void (*weapon_visuals)(region* r, const placement& view) = nullptr;
    // Display: the own-view argument of the player's own craft or body (1
    // draws everything), and whether the player's craft counts for the depth
    // range (only while another object is watched or in the external views).
    int (*own_view)(dynamic* object) = nullptr;
    bool (*player_craft_in_range)() = nullptr;
    // Display: the on-foot view holds a hand item (gear slot below 30).
    bool (*on_foot_item_in_hand)() = nullptr;
    // Keys: the view enhancement is on (full ambient light and a green tint
    // over a surface view).
    bool (*view_enhanced)() = nullptr;
    // Diagnostic menu switches: 0 planets, 1 dynamics, 2 lasers not drawn.
    bool (*rendering_disabled)(int which) = nullptr;
};

SceneSeams& scene_seams();
// Names of the hooks still empty, in declaration order.
const char* const* scene_seams_missing(int* count);
