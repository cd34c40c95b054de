/*
 * Builds the sky as a dome mesh and a list of stars, colours it by the local time and the weather,
 * and draws it with the sun. The state between calls lives in the one sky_dome. pte2BuildSkyDome
 * loads the stars and textures and makes the buffers, and pte2DrawSky returns at once until that
 * has run. pte2LoadSkyColours has to fill the colour table before a planet with a fog table is
 * drawn. Every draw first refreshes the colours, then takes either the flat path for plain skies
 * or the effect path, which splits the dome's triangles by the sun's direction and may add the
 * stars.
 */
#include "scene/terrain/sky/sky_dome.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/gfx/gfx.h"
#include "scene/sun_light.h"
#include "engine/gfx/shader_program.h"
#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "shell/files/vfs.h"

sky_dome_t sky_dome;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = kPi / 180.0;
constexpr int kFloat2 = 1, kFloat3 = 2, kD3DColor = 4, kEnd = 17;
constexpr int kPosition = 0, kTexcoord = 5, kColour = 10;
constexpr int kPointList = 1;
constexpr int kSampAddressW = 3, kAddressClamp = 3;
// The offsets 0, 12 and 16 have to match sky_vertex as the mesh fills it: three floats of
// position, a packed colour, two floats of texture coordinates.
const GfxVertexElement kSkyDeclaration[] = {{0, 0, kFloat3, 0, kPosition, 0},
                                            {0, 12, kD3DColor, 0, kColour, 0},
                                            {0, 16, kFloat2, 0, kTexcoord, 0},
                                            {0xff, 0, kEnd, 0, 0, 0}};

// Alpha is fixed at 255 and the channels are clamped, so callers may pass sums and differences out
// of range: red 40 less a cloud value of 60 gives 0 and does not borrow from the next byte.
uint32_t argb(int r, int g, int b) {
    return 0xFF000000u | static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 |
           static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 | static_cast<uint32_t>(std::clamp(b, 0, 255));
}
int red(uint32_t c) { return static_cast<int>(c >> 16 & 255); }
int green(uint32_t c) { return static_cast<int>(c >> 8 & 255); }
int blue(uint32_t c) { return static_cast<int>(c & 255); }

// Chooses between the two ways to colour and draw. pte2UpdateSkyColours and pte2DrawSky both ask
// it, so that the colours computed are the ones the chosen path expects.
bool plain_sky() {
    const planet_type* t = pte_state.current_type;
    return !t || !t->has_fog_table || t->gaseous;
}

// The sun's direction as the dome's frame has it: (y, z, x) of the game's.
kvVector sun_in_dome() {
    kvVector d = kvSunLight::Instance();
    d.Normalize();
    return kvVector(d.y, d.z, d.x);
}

// Turns the packed alpha-first colour into red, green, blue, alpha from 0 to 1: 0xFF5588FF becomes
// about (0.33, 0.53, 1, 1).
void colour_vector(uint32_t c, float out[4]) {
    out[0] = red(c) / 255.0f, out[1] = green(c) / 255.0f, out[2] = blue(c) / 255.0f, out[3] = (c >> 24) / 255.0f;
}

// The matrices in this code keep a column in four successive floats; pte2DrawSky passes them to
// the effect with rows and columns swapped.
kvMatrix transposed(const kvMatrix& m) {
    kvMatrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * r + c] = m.m[4 * c + r];
    return t;
}

// Left-handed look-at from the origin towards d (up y), then an orthographic
// 2500 x 2500 projection from 0.5 to 100: the sun texture's frame.
kvMatrix sun_matrix(const kvVector& d) {
    kvVector z = d;
    z.Normalize();
    kvVector up(0, 1, 0);
    kvVector x(up.y * z.z - up.z * z.y, up.z * z.x - up.x * z.z, up.x * z.y - up.y * z.x);
    // With the sun straight overhead or underfoot, up and z are parallel and their cross product
    // vanishes. Any level axis will do then, and without one Normalize would work on a zero
    // vector.
    if (x.x * x.x + x.y * x.y + x.z * x.z < 1e-12f) x = kvVector(1, 0, 0);
    x.Normalize();
    const kvVector y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
    kvMatrix look;
    // Each group of four is a column: the first holds the x components of the three axes. The last
    // has no translation because the eye is at the origin.
    const float rows[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, 0, 0, 0, 1};
    std::memcpy(look.m, rows, sizeof rows);
    kvMatrix ortho;
    const float zn = 0.5f, zf = 100.0f;
    // Sideways, -1250 to 1250 maps to -1 to 1. Depth is (z - 0.5) / 99.5, so 0.5 gives 0 and 100
    // gives 1.
    const float o[16] = {2.0f / 2500, 0, 0, 0, 0, 2.0f / 2500, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1};
    std::memcpy(ortho.m, o, sizeof o);
    return ortho.Multiply(look);
}

// The dome's triangles for the sun where it stands now.
void sort_dome_for(sky_dome_t& d, const kvVector& sun) {
    const float at[3] = {sun.x, sun.y, sun.z};
    // The comparison is exact, so an unmoved sun costs no sort and no buffer write, while the
    // slightest change of direction sorts again.
    if (d.sorted && std::equal(at, at + 3, d.sorted_for_sun)) return;
    const int count = static_cast<int>(d.indices.size());
    if (d.sunward_index_buffer < 0) d.sunward_index_buffer = g_gfx->CreateIndexBuffer(count);
    std::vector<uint16_t> order;
    const int away = pte2SortDomeBySun(d.vertices, d.indices, at, order);
    uint16_t* ix = d.sunward_index_buffer >= 0 ? g_gfx->LockIndexBuffer(d.sunward_index_buffer, 0, count) : nullptr;
    // The fields below change only once the buffer is written, so away_triangles always fits the
    // order the buffer holds. If the first attempt fails, sorted stays false and pte2DrawSky draws
    // the unsorted dome.
    if (!ix) return;
    std::copy(order.begin(), order.end(), ix);
    g_gfx->UnlockIndexBuffer(d.sunward_index_buffer);
    d.away_triangles = away;
    std::copy(at, at + 3, d.sorted_for_sun);
    d.sorted = true;
}

}  // namespace

// Writes the triangles with all three corners turned from the sun first, then the others, and
// returns how many come first. One index buffer can thus serve two draws. Within both groups the
// original order is kept.
int pte2SortDomeBySun(const std::vector<sky_vertex>& vertices, const std::vector<uint16_t>& indices,
                      const float sun[3], std::vector<uint16_t>& out) {
    // A pixel's direction lies between its triangle's corners, so it faces
    // the sun only if a corner does; the margin covers the rounding.
    const auto away = [&](uint16_t i) {
        const sky_vertex& v = vertices[i];
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // For a sun of length 1 this asks for an angle of more than about 90.06 degrees. A vertex
        // at (0, -500, 0) under a sun at (0, 1, 0) gives -500 < -0.5 and is turned away.
        return v.x * sun[0] + v.y * sun[1] + v.z * sun[2] < -1e-3f * length;
    };
    out.clear();
    // Below the horizon (past the program's day factor of 0, with the same
    // margin) the sun adds nothing anywhere.
    const float sun_length = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
    // For a sun of length 1 the limit is a height of about -0.0201. At -0.03 the left side is -0.1
    // and the whole dome counts as turned away; at -0.02 it is 0 and the triangles are tested one
    // by one.
    if (sun[1] * 10.0f + 0.2f < -1e-3f * sun_length) {
        out = indices;
        return static_cast<int>(indices.size() / 3);
    }
    std::vector<uint16_t> facing;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const bool turned = away(indices[t]) && away(indices[t + 1]) && away(indices[t + 2]);
        (turned ? out : facing).insert((turned ? out : facing).end(), indices.begin() + std::ptrdiff_t(t),
                                       indices.begin() + std::ptrdiff_t(t + 3));
    }
    // Counted before the facing triangles are appended, as afterwards out holds both groups.
    const int turned = static_cast<int>(out.size() / 3);
    out.insert(out.end(), facing.begin(), facing.end());
    return turned;
}

// Overwrites the handles and the effect pointer without freeing anything, so whatever
// pte2BuildSkyDome made has to go through pte2ReleaseSkyDome first. The loaded stars are dropped
// too.
void pte2InitSkyDome() { sky_dome = sky_dome_t{}; }

// Makes a cap of N rings of S vertices between a top and a bottom vertex. 32 segments give 16
// rings, 514 vertices and 1024 triangles. Only the arrays in memory are filled; pte2BuildSkyDome
// copies them to the buffers.
void pte2BuildSkyDomeMesh(int segments, float radius) {
    sky_dome_t& d = sky_dome;
    // At least 2 segments keep N at 1 or more, so neither division below is by zero. Segments must
    // also stay under 182: from there 90 / N truncates to 0 and every ring shrinks onto the axis.
    const int S = std::max(segments, 2), N = S / 2;
    d.segments = S;
    d.radius = radius;
    d.top = radius * std::cos(0.0f);
    // Whole degrees, as the dome has always been: 11 for 32 segments, 5 / 4.
    const double a = (360 / S) * kDegrees;
    const double e = ((90 / N) / 4.0) * kDegrees;
    // Chosen so that the lowest ring, at the angle N * e, ends at y = -13 - 1000 = -1013 whatever
    // the radius.
    const double base = -radius * std::cos(N * e) - 13.0;
    d.vertices.clear();
    d.vertices.push_back({0.0f, static_cast<float>(base + radius), 0.0f, 0u, -0.5f, -0.5f});
    double theta = a;
    for (int j = 0; j < N; ++j) {
        const double phi = (j + 1) * e;
        for (int k = 0; k < S; ++k) {
            const float x = static_cast<float>(std::cos(theta) * radius * std::sin(phi));
            const float z = static_cast<float>(std::sin(theta) * radius * std::sin(phi));
            const float y = static_cast<float>(base + radius * std::cos(phi) - 1000.0);
            d.vertices.push_back({x, y, z, 0u, x / 200.0f - 0.5f, z / 200.0f - 0.5f});
            // theta runs on from ring to ring. 32 steps of 11 degrees make 352, so a ring starts 8
            // degrees behind the one above it, and the seam between its last and first vertex
            // spans 19 degrees.
            theta += a;
        }
    }
    // The one vertex with alpha; the others have 0. When a plain sky is blended by vertex alpha,
    // colour therefore appears only in the triangles that reach down to this point.
    d.vertices.push_back({0.0f, -radius / 2.0f, 0.0f, 0xFF5588FFu, -0.5f, -0.5f});

    // Vertex 0 is the top, so ring j starts at 1 + j * S. k does not wrap round, which is why the
    // strip from the last segment back to the first is written separately after the loop.
    const auto r = [S](int j, int k) { return static_cast<uint16_t>(1 + j * S + k); };
    const uint16_t T = 0, B = static_cast<uint16_t>(N * S + 1);
    d.indices.clear();
    auto tri = [&](uint16_t p, uint16_t q, uint16_t s) { d.indices.insert(d.indices.end(), {p, q, s}); };
    for (int k = 0; k <= S - 2; ++k) {
        tri(T, r(0, k), r(0, k + 1));
        for (int j = 0; j <= N - 2; ++j) {
            // The two triangles of a quad wind in opposite directions, so the dome has to be drawn
            // with culling off, as both paths of pte2DrawSky do.
            tri(r(j, k), r(j, k + 1), r(j + 1, k));
            tri(r(j, k + 1), r(j + 1, k), r(j + 1, k + 1));
        }
        tri(r(N - 1, k + 1), B, r(N - 1, k));
    }
    tri(T, r(0, S - 1), r(0, 0));
    for (int j = 0; j <= N - 2; ++j) {
        tri(r(j, S - 1), r(j, 0), r(j + 1, S - 1));
        tri(r(j, 0), r(j + 1, S - 1), r(j + 1, 0));
    }
    tri(r(N - 1, 0), B, r(N - 1, S - 1));
    d.vertex_count = static_cast<int>(d.vertices.size());
    d.triangle_count = static_cast<int>(d.indices.size() / 3);
}

// Does nothing when already built or without a 3D device, so repeated calls neither load nor
// allocate twice. pte2ReleaseSkyDome clears the flag for a new build.
void pte2BuildSkyDome(int segments, float radius) {
    sky_dome_t& d = sky_dome;
    if (d.built || !g_gfx || !g_gfx->Is3D()) return;
    pte2LoadStars();
    d.sun_texture = g_gfx->LoadTexture("Sun.png", 21, 0, 0, 0);
    d.flare_texture = g_gfx->LoadTexture("Flare.png", 21, 0, 0, 0);
    d.effect = new ShaderProgram("sky.fx");
    d.effect->CreateVertexDeclaration(kSkyDeclaration, static_cast<int>(std::size(kSkyDeclaration)));
    // Has to come before the buffers, whose sizes and contents are taken from the arrays it fills.
    pte2BuildSkyDomeMesh(segments, radius);
    d.index_buffer = g_gfx->CreateIndexBuffer(static_cast<int>(d.indices.size()));
    if (uint16_t* ix = g_gfx->LockIndexBuffer(d.index_buffer, 0, static_cast<int>(d.indices.size()))) {
        std::copy(d.indices.begin(), d.indices.end(), ix);
        g_gfx->UnlockIndexBuffer(d.index_buffer);
    }
    d.vertex_buffer = g_gfx->CreateVertexBuffer(d.vertex_count, GfxVertex_1, 0x8, 0);
    if (auto* v = static_cast<sky_vertex*>(g_gfx->LockVertexBuffer(d.vertex_buffer, 0, d.vertex_count, 0, false))) {
        std::copy(d.vertices.begin(), d.vertices.end(), v);
        g_gfx->UnlockVertexBuffer(d.vertex_buffer);
    }
    d.drawable = d.built = true;
}

void pte2ReleaseSkyDome() {
    sky_dome_t& d = sky_dome;
    if (!g_gfx) return;
    if (d.vertex_buffer >= 0) g_gfx->FreeVertexBuffer(d.vertex_buffer);
    if (d.index_buffer >= 0) g_gfx->FreeIndexBuffer(d.index_buffer);
    if (d.sunward_index_buffer >= 0) g_gfx->FreeIndexBuffer(d.sunward_index_buffer);
    d.sunward_index_buffer = -1;
    // Without this, a rebuilt dome under an unmoved sun would skip the sort and never fill a new
    // sunward buffer.
    d.sorted = false;
    for (int* t : {&d.sun_texture, &d.flare_texture})
        if (*t > 0) g_gfx->FreeTexture(*t);
    delete d.effect;
    d.effect = nullptr;
    d.vertex_buffer = d.index_buffer = -1;
    d.sun_texture = d.flare_texture = -1;
    // The mesh arrays, the stars and the colour table stay in memory; a new build replaces the
    // first two, and the colours need no reload.
    d.built = d.drawable = false;
}

void pte2LoadSkyColours() {
    const planet_type* t = pte_state.current_type;
    if (!t || !t->has_fog_table) return;
    const std::string name = std::string(t->fog_table) + ".raw";
    // Starts at zero so that entries a short file does not reach become opaque black. An entry is
    // four bytes, red, green, blue and one that is ignored.
    uint8_t bytes[kSkyColourEntries * 4] = {};
    // Never more than the table holds, whatever the file's length.
    if (!pte2ReadInto(name.c_str(), bytes, sizeof bytes)) pte2MissingFile("SkyDome LUT");
    for (int i = 0; i < kSkyColourEntries; ++i)
        sky_dome.colour_table[i] = argb(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2]);
}

void pte2ParseStars(const char* text, size_t length) {
    sky_dome.stars.clear();
    const std::string all(text, length);
    size_t at = 0;
    // The limit counts lines, not stars, so skipped lines use it up as well.
    for (int line = 0; line < kMaxStars && at < all.size(); ++line) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        const std::string row = all.substr(at, std::min<size_t>(end - at, 1023));
        at = end + 1;
        float ra = 0, dec = 0, magnitude = 0;
        if (std::sscanf(row.c_str(), "%f %f %f", &ra, &dec, &magnitude) != 3) continue;
        // Positions far past any sky's (or not numbers at all) are no star.
        if (!(std::fabs(ra) < 1e7f && std::fabs(dec) < 1e7f && std::isfinite(magnitude))) continue;
        // Splits a number packed as two digits each of minutes and seconds behind the whole part:
        // 64509 is 6 + 45/60 + 9/3600 = 6.7525, which as hours times 15 is 101.2875 degrees. The
        // casts truncate towards zero, so for a negative value all three parts are negative and
        // add up correctly. The bound checked above keeps the casts within an int.
        const auto sexagesimal = [](float v) {
            const int whole = static_cast<int>(v / 10000.0f);
            const int minutes = static_cast<int>((v - whole * 10000.0f) / 100.0f);
            const float seconds = v - whole * 10000.0f - minutes * 100.0f;
            return whole + minutes / 60.0 + seconds / 3600.0;
        };
        const double alpha = sexagesimal(ra) * 15.0 * kDegrees;
        const double delta = sexagesimal(dec) * kDegrees;
        const float level = (8.0f - magnitude) * 32.0f;
        // Drops stars fainter than magnitude 3.96875. Magnitude 2 gives level 192, magnitude 4
        // gives 128 and is left out, and from about 0.03 down a star is full white.
        if (level < 129.0f) continue;
        const int b = level >= 255.0f ? 255 : static_cast<int>(level);
        const uint32_t grey = 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(b);
        // The stars lie on a sphere of radius 50 round the origin, with declination measured along
        // z.
        sky_dome.stars.push_back({static_cast<float>(std::cos(alpha) * 50.0 * std::cos(delta)),
                                  static_cast<float>(std::sin(alpha) * 50.0 * std::cos(delta)),
                                  static_cast<float>(50.0 * std::sin(delta)), grey, 0.0f, 0.0f});
    }
}

void pte2LoadStars() {
    pte_text text;
    if (!pte2ReadText("yale65.txt", text)) pte2MissingFile("SkyDome Star File");
    pte2ParseStars(text.content.data(), text.content.size());
}

// Maps a day to 512 columns, starting a quarter in: minute 0 is column 128, minute 720 is 384, and
// minute 1080 reaches 512 and wraps to 0. The product is taken in 64 bits so it cannot overflow an
// int. A day length of 0 or less gives column 128. One added turn covers negative times down to a
// day and a quarter before zero.
float pte2SkyTimeColumn(int local_time, int day_length) {
    const int minute = day_length > 0 ? static_cast<int>(static_cast<int64_t>(local_time) * 1440 / day_length) : 0;
    float c = static_cast<float>(minute) / 2.8125f + 128.0f;
    if (c < 0) c += 512.0f;
    return std::fmod(c, 512.0f);
}

void pte2UpdateSkyColours() {
    sky_dome_t& d = sky_dome;
    const pte_state_t& s = pte_state;
    d.colours_known = true;
    if (plain_sky()) {
        const planet_def* p = s.current_planet;
        d.fog_colour = p ? static_cast<uint32_t>(p->fog_colour) : 0u;
        d.colour = p ? static_cast<uint32_t>(p->tint[0] << 16 | p->tint[1] << 8 | p->tint[2]) : 0u;
        return;
    }
    d.time_column = pte2SkyTimeColumn(s.local_time, s.day_length);
    const int c = static_cast<int>(d.time_column);
    // The table holds a fog and a sky entry side by side for each column, so column 511 reads
    // entries 1022 and 1023.
    uint32_t fog = d.colour_table[2 * c], sky = d.colour_table[2 * c + 1];
    const float w = s.weather > 128 ? (s.weather - 128) / 127.0f : 0.0f;
    const float g = (red(fog) + green(fog) + blue(fog)) / 3.0f / 255.0f;
    const float boost = std::trunc(std::max(0.0f, w * 128.0f * g));
    // Weather up to 128 leaves w at 0 and doubles the channels, capped at 255: 100 becomes 200. At
    // weather 255 a grey of 100 keeps a fifth, 20, plus a boost of 50, giving 70. The boost is
    // equal for all channels, so heavy weather pulls the fog towards grey.
    const auto brighten = [&](int channel) { return std::min(255, static_cast<int>(channel * (2.0f - 1.8f * w) + boost)); };
    d.fog_colour = argb(brighten(red(fog)), brighten(green(fog)), brighten(blue(fog)));
    // Below height 0 the sky entry stays as read, and red is cut the most and blue the least: a
    // grey of 210 gives (60, 65, 70). Above it, underwater_colour keeps its last value and the
    // cloud amount darkens the sky.
    if (s.viewer_y < 0) {
        d.underwater_colour = argb(static_cast<int>(red(sky) / 3.5f), static_cast<int>(green(sky) / 3.2f),
                                   static_cast<int>(blue(sky) / 3.0f));
    } else {
        const int cloud = s.weather_cloud;
        sky = argb(red(sky) - cloud, green(sky) - cloud, blue(sky) - cloud);
    }
    d.colour = sky;
}

// False until pte2UpdateSkyColours has run once, since the colours mean nothing before that.
bool pte2SkyHasColours() { return sky_dome.colours_known && !plain_sky(); }

// Columns below 256 run from minute 1080 through minute 0 to minute 360. The column is the one
// last stored by pte2UpdateSkyColours, so that has to run first, as it does in pte2DrawSky.
bool pte2StarsShown() {
    const planet_type* t = pte_state.current_type;
    return sky_dome.time_column < 256.0f || (t && std::strcmp(t->name, "MOON") == 0);
}

void pte2DrawSky() {
    sky_dome_t& d = sky_dome;
    if (!d.drawable || !g_gfx) return;
    pte2UpdateSkyColours();
    if (plain_sky()) {
        g_gfx->SetTextureFactor(d.colour);
        set_stage(0, kTopSelectArg1, kTaTFactor, kTaDiffuse, kTopDisable, kTaTexture, kTaDiffuse);
        g_gfx->SetTextureStageState(1, kTssColorOp, kTopDisable);
        // Only alpha blending is put back after the draw; the blend factors, depth writing and
        // culling stay as set here.
        g_gfx->SetState(GfxState_SrcBlend, kBlendSrcAlpha);
        g_gfx->SetState(GfxState_DestBlend, kBlendInvSrcAlpha);
        g_gfx->SetState(GfxState_ZWriteEnable, 0);
        g_gfx->SetState(GfxState_CullMode, kCullNone);
        // Blended by the vertices' alpha: the clear colour shows through all
        // but the dome's lowest reach.
        g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
        g_gfx->DrawIndexed(d.vertex_buffer, 0, d.vertex_count, d.index_buffer, 0, d.triangle_count, kTriangleList, 0);
        g_gfx->PopState(GfxState_AlphaBlendEnable);
        return;
    }
    g_gfx->SetTexture(d.sun_texture, 0);
    g_gfx->SetTexture(d.flare_texture, 1);
    effect_interface* e = d.effect ? d.effect->Effect() : nullptr;
    if (e) {
        float v[4];
        colour_vector(d.colour, v);
        e->SetVector("SkyColor", v);
        colour_vector(d.fog_colour, v);
        e->SetVector("FogColor", v);
        kvMatrix view, proj, world;
        g_gfx->GetWVM(view);
        g_gfx->GetPM(proj);
        g_gfx->GetMWM(world);
        e->SetMatrix("ViewProj", transposed(proj.Multiply(view)));
        e->SetMatrix("World", transposed(world));
        const kvVector sun = sun_in_dome();
        e->SetMatrix("SunMat", transposed(sun_matrix(sun)));
        const float s[4] = {sun.x, sun.y, sun.z, 1.0f};
        e->SetVector("Sun", s);
        e->SetInt("sunMap", 0);
        e->SetInt("flareMap", 1);
    }
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_FogEnable, 0);
    // Clamped so that coordinates outside the sun and flare textures repeat their edge and not the
    // whole picture. Afterwards the samplers are set to wrap, not to whatever they had before.
    for (int sampler : {0, 1})
        for (int axis : {kSampAddressU, kSampAddressV, kSampAddressW}) g_gfx->SetSamplerState(sampler, axis, kAddressClamp);
    if (e) sort_dome_for(d, sun_in_dome());
    if (e && d.sorted) {
        // The part turned from the sun through the program without the sun's
        // work, the rest through the whole one.
        struct part {
            const char* technique;
            int first_index, triangles;
        };
        const int away = d.away_triangles;
        // With 400 of 1024 triangles turned away, the first draw takes indices 0 to 1199 and the
        // second starts at 1200 with 624 triangles. With the sun well below the horizon the second
        // part is empty and is skipped.
        for (const part& p : {part{"SkyAway", 0, away}, part{"Sky", 3 * away, d.triangle_count - away}}) {
            d.effect->SetTechnique(p.technique);
            if (p.triangles > 0 && d.effect->Begin(0) >= 0) {
                g_gfx->DrawIndexed(d.vertex_buffer, 0, d.vertex_count, d.sunward_index_buffer, p.first_index, p.triangles,
                                   kTriangleList, 0);
                d.effect->End();
            }
        }
    } else if (e && d.effect->Begin(0) >= 0) {
        // Reached when the sorted order could not be made: the whole dome goes out in mesh order,
        // under the technique the effect currently has.
        g_gfx->DrawIndexed(d.vertex_buffer, 0, d.vertex_count, d.index_buffer, 0, d.triangle_count, kTriangleList, 0);
        d.effect->End();
    }
    for (int sampler : {0, 1})
        for (int axis : {kSampAddressU, kSampAddressV, kSampAddressW}) g_gfx->SetSamplerState(sampler, axis, kAddressWrap);
    g_gfx->PopState(GfxState_FogEnable);
    g_gfx->PopState(GfxState_CullMode);
    // Drawn after the pops, so the stars get the caller's fog and culling states, not the dome's.
    if (pte2StarsShown()) pte2DrawStars();
}

void pte2DrawStars() {
    const sky_dome_t& d = sky_dome;
    if (!g_gfx || d.stars.empty()) return;
    // Unbinds the sun and flare textures left by the dome; the points take their grey from the
    // vertex colour alone.
    for (int st = 0; st < 4; ++st) g_gfx->SetTexture(-1, st);
    set_stage(0, kTopSelectArg1, kTaDiffuse, kTaDiffuse, kTopSelectArg1, kTaDiffuse, kTaDiffuse);
    // The points are read straight from the list in memory, with no vertex buffer, so the vertex
    // format named here has to agree with sky_vertex.
    g_gfx->DrawUserPrimitiveA(d.stars.data(), static_cast<int>(d.stars.size()), sizeof(sky_vertex), kGfxVertexFvf[GfxVertex_1],
                              kPointList);
}
