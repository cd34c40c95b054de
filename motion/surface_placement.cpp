// Objects on a planet surface: stood on the structure or ground below a
// point, put into a grid cell by a mission script, and the altitude
// readouts; and the approach point of a player craft heading for a planet.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr float kFeet = 0.3048f;
constexpr double kCell = 204800.0;
// Class flag 0x8: the class flies over a surface instead of standing on it.
constexpr uint32_t kClassFlier = 0x8;
constexpr uint8_t kTemplateHeld = 0x01;  // the surface physics keeps its height
constexpr double kApproachMargin = 150000.0;

bool flier(const dynamic* d) { return d->class_record && (d->class_record->flags & kClassFlier); }

vec3d normalised(const vec3d& v) {
    vec3d out;
    vec3d_normalize(&out, v);
    return out;
}

// Feet as text: whole feet, or thousands with one decimal.
void write_feet(char* buf, size_t size, float feet, bool thousands, const char* suffix) {
    const long value = static_cast<long>(feet);
    if (thousands && feet > 1000.0f)
        std::snprintf(buf, size, "%ld.%ld%s", value / 1000, (value % 1000) / 100, suffix);
    else
        std::snprintf(buf, size, "%ld%s", value, suffix);
}

}  // namespace

bool dynamic::place_on_surface(double x, double y) {
    if (!region || !region->surface) return false;
    dynamic* q = seam_surface_pick_object(region, vec3d(x, y, 1.0), 0.0f);
    const double s = q ? 2.0 * q->radius : 1.0;
    float z = surface_height_at(region, vec3d(x, y, s), vec3d(x, y, -s), q) + base_height();
    const bool floating = !q && z < 0.0f;
    if (floating) z = 0.0f;
    place_look_at(this, vec3d(x, y, z), vec3d(1000.0, 0.0, 0.0));
    template_bits |= kTemplateHeld;
    landed = floating ? 0 : 1;
    if (floating) movement_state = kMoveFloating;
    return q ? dyn_objects_touch(q, false) : false;
}

void dynamic::place_at_mzone(::region* r, const char* zone, double x_offset, double y_offset, double feet,
                             int32_t heading) {
    seam_terrain_refresh();
    // The zone is the region's planet's, whichever planet the terrain has
    // loaded: only the ground below loads the planet's site.
    int32_t column = 0, row = 0;
    double half = 0.0;
    if (!r || !zone || !seam_terrain_planet_mzone(region_name(r), zone, &column, &row, &half)) return;
    const double x0 = half - row * kCell;
    const double y0 = column * kCell - half;
    const float alt = static_cast<float>(feet) * kFeet;
    vec3d p(x0 - y_offset, y0 + x_offset, alt);
    // What starts on the ground stands on it from the start, not only from
    // its first movement step (the ground there may be nobody's view).
    if (alt == 0.0f || !flier(this)) {
        seam_terrain_prepare(r, &p);
        const terrain_height_result ground = seam_terrain_height(r, p.x, p.y);
        if (ground.found) p.z = std::max(ground.height, 0.0f) + base_height();
    }
    fixed_point co, si;
    fixed_sincos(&co, &si, static_cast<uint32_t>(heading) * 65536u);
    const vec3d look = vec3d_add(p, vec3d_scale(normalised(vec3d(double(co), double(si), 0.0)), 1000.0f));
    place_look_at(this, p, look);
    seam_halt(this);
    refer(this, order_target, set_target(nullptr));
    const float cruise = class_record ? static_cast<float>(class_record->cruise_speed) : 0.0f;
    if (!flier(this)) velocity = vec3d_scale(placement.axes.column(0), cruise);
    mode_bits |= 0x01;
    template_bits &= static_cast<uint8_t>(~kTemplateHeld);
    if (alt == 0.0f || !flier(this)) {
        landed = 1;
        template_value = 0.0f;
        return;
    }
    velocity = vec3d_scale(placement.axes.column(0), cruise);
    seam_order_sad(this, -1, -1);
    ai_tactic = kTacticTargetSearch;
    surface_path();
    landed = 0;
    template_value = alt;
}

float dynamic::altitude_text(char* buf, size_t size, bool suffix, bool sea_level, bool thousands) {
    const float z = static_cast<float>(position.z);
    const float depth = base_height();
    const char* msl = suffix ? " MSL" : "";
    const float above_sea = (z - depth) / kFeet;
    if (sea_level) {
        if (buf) write_feet(buf, size, above_sea, thousands, msl);
        return above_sea;
    }
    float ground = seam_terrain_height(region, position.x, position.y).height;
    if (ground < 0.0f) ground = 0.0f;  // the sea
    const float above_ground = (z - depth - ground) / kFeet;
    if (!buf) return above_ground;
    // Standing on the ground reads as the height above sea level.
    if (above_ground <= 0.0f) {
        std::snprintf(buf, size, "%ld%s", static_cast<long>(above_sea), msl);
        return above_sea;
    }
    write_feet(buf, size, above_ground, thousands, suffix ? " AGL" : "");
    return above_ground;
}

void dynamic::set_planet_approach(const dynamic* planet) {
    if (craft_slot < 0 || !planet) return;
    auto* ship = static_cast<player_ship*>(this);
    ship->approach_centre = planet->position;
    const vec3d away = normalised(vec3d_sub(position, planet->position));
    ship->approach_point =
        vec3d_add(ship->approach_centre, vec3d_scale(away, static_cast<float>(planet->radius + kApproachMargin)));
}
