// What the sound layer needs of subsystems built above it (configuration,
// game clock, camera, world objects, the player's craft). Each owner installs
// its functions at start-up; until then the answers below are "nothing known".
#pragma once
#include "engine/gfx/math/kv_vector.h"

struct dynamic;
struct player_ship;

// What the craft loops read of the player's current craft.
struct sound_craft_info {
    dynamic* object = nullptr;   // the craft as the object its loops follow
    int craft_index = 0;         // index among the 67 player ships
    bool carrier = false;
    bool ground_vehicle = false;
    bool on_foot = false;
    bool engine_running = false;
    bool forward_thrust = false;
    bool reverse_thrust = false;
    bool suit_air = false;       // player_ship::uses_suit_air
    int jetpack = 0;             // the person's jetpack thrust word
    bool has_gun_emitters = false;
    int first_beam_ms = 0;       // beam time of the first gun emitter record
    bool in_water = false;       // floating, listing, sinking, state 11 or on the seabed
    int category = 0;            // class category code
    const char* class_name = ""; // class name, for the naval landing craft
    bool surface = false;        // its region is a planet surface
};

struct audio_seams_t {
    // Settings of the configuration manager by their types; unset: the
    // fallback (the default).
    int (*config_int)(const char* key, int fallback) = nullptr;
    bool (*config_bool)(const char* key, bool fallback) = nullptr;
    // The game clock in minutes; unset: 0.
    int (*game_minute)() = nullptr;
    // The game directory that run_game set; unset: the working directory.
    const char* (*game_directory)() = nullptr;
    // The game's random generator (game::rand, 0..32767), which the sound
    // layer shares with the world; unset: a private generator of the same kind.
    int (*game_rand)() = nullptr;
    // "-use_sw_audio" was given; unset: false.
    bool (*use_software_audio)() = nullptr;

    // Camera: external view and the view slot; unset: cockpit, slot 0.
    bool (*external_camera)() = nullptr;
    int (*view_slot)() = nullptr;

    // The source object has a model (made on first use); unset: false, so
    // every sound is heard at the listener.
    bool (*has_model)(dynamic* source) = nullptr;
    // Half the extent of the object's model mesh bounds along z.
    float (*model_half_height)(dynamic* source) = nullptr;
    // The object's position in camera space, as the display computes it.
    kvVector (*camera_space_position)(dynamic* source) = nullptr;
    // dynamic::engine_velocity: (v.z, -v.x, v.y), zero for objects that do not move.
    kvVector (*engine_velocity)(dynamic* source) = nullptr;

    // The player's current craft (player_craft); unset: none.
    player_ship* (*player_craft)() = nullptr;
    // The craft as the object sounds follow, and whether it is the carrier or a fighter.
    dynamic* (*craft_object)(player_ship* craft) = nullptr;
    bool (*craft_is_carrier)(player_ship* craft) = nullptr;
    bool (*craft_is_fighter)(player_ship* craft) = nullptr;
    // Fills the craft loops' inputs; false when nothing can be read.
    bool (*craft_info)(player_ship* craft, sound_craft_info* info) = nullptr;
};

extern audio_seams_t audio_seams;

// Calls through the seams with their answers when not installed.
int audio_config_int(const char* key, int fallback);
bool audio_config_bool(const char* key, bool fallback);
int audio_game_minute();
int audio_rand();

// Names of the entries still empty, in declaration order.
const char* const* audio_seams_missing(int* count);
