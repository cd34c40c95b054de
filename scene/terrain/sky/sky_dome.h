// The sky over a planet surface: a shallow dome round the camera coloured
// from the planet type's colour table by the time of day, with the sun and a
// flare, and a star field from a catalogue of real star positions at night.
// The dome also owns the fog, sky and under-water colours that the water,
// the clouds and the surface pass's fog read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class ShaderProgram;

struct sky_vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(sky_vertex) == 24);

inline constexpr int kSkySegments = 32;
inline constexpr float kSkyRadius = 187500.0f;
inline constexpr int kMaxStars = 10000;
inline constexpr int kSkyColourEntries = 1024;

struct sky_dome_t {
    uint32_t light_colour = 0;
    int vertex_count = 0, triangle_count = 0;
    std::vector<sky_vertex> vertices;
    std::vector<uint16_t> indices;
    int segments = 0;
    float top = 0.0f, radius = 0.0f;
    ShaderProgram* effect = nullptr;
    int sun_texture = -1, flare_texture = -1;
    uint32_t fog_colour = 0, colour = 0, underwater_colour = 0;
    std::vector<sky_vertex> stars;
    uint32_t colour_table[kSkyColourEntries] = {};
    float time_column = 0.0f;
    bool drawable = false, built = false;
    bool colours_known = false;  // fog and sky colours worked out at least once
    int index_buffer = -1, vertex_buffer = -1;
    // The dome's triangles for the effect, those facing away from the sun
    // first, sorted again when the sun moves.
    int sunward_index_buffer = -1, away_triangles = 0;
    float sorted_for_sun[3] = {};
    bool sorted = false;
};
extern sky_dome_t sky_dome;

void pte2InitSkyDome();
// The dome's mesh in memory: S segments a ring, S / 2 rings.
void pte2BuildSkyDomeMesh(int segments, float radius);
// Mesh, effect "sky.fx", "Sun.png" and "Flare.png", the stars and the device
// buffers; nothing when built already or without a 3D device.
void pte2BuildSkyDome(int segments, float radius);
void pte2ReleaseSkyDome();
// The current planet type's colour table "<fog table>.raw" (a missing file
// ends the program); nothing when the type has none.
void pte2LoadSkyColours();
// "yale65.txt" (a missing file ends the program).
void pte2LoadStars();
// Star list from the catalogue's text: stars of magnitude 3.96875 or brighter.
void pte2ParseStars(const char* text, size_t length);

// Colour-table column 0-511 of a local time in a day of that length.
float pte2SkyTimeColumn(int local_time, int day_length);
// Fog, sky and under-water colours for the current planet, time, weather
// and viewer height (what the draw hands the effect).
void pte2UpdateSkyColours();
// True while the dome's colours stand for the air fog (the dome has them).
bool pte2SkyHasColours();
// Stars are drawn from 18:00 to 06:00, and always on a type named "MOON".
bool pte2StarsShown();
// The dome's triangles reordered into `out`: first those with every corner
// turned from the sun by more than a hair, so no pixel between them faces it;
// returns how many those are.
int pte2SortDomeBySun(const std::vector<sky_vertex>& vertices, const std::vector<uint16_t>& indices,
                      const float sun[3], std::vector<uint16_t>& out);
void pte2DrawSky();
void pte2DrawStars();
