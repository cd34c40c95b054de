#include "display/view_rules.h"

#include <algorithm>
#include <cmath>

#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/weapons.h"
#include "behaviours/gunnery/gunnery.h"
#include "display/hud/instruments/hud_craft.h"
#include "engine/model/model.h"
#include "player/texts/crew_identity.h"
#include "scene/view_state.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/model_tags.h"
#include "world/posture_codes.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

namespace {

struct eye_shift {
    int first_type, last_type;
    int first_slot, last_slot;
    double x, y, z;
};
// Marine corps 3 (0x100B) has no entry: its eye stays where the model puts it.
constexpr eye_shift kEyeShifts[] = {
    {0x1007, 0x1007, 1, 9, -0.09, 0.02, -0.05},   {0x1007, 0x1007, 15, 17, -0.09, 0.02, -0.05},
    {0x1007, 0x1007, 12, 14, 0, 0, -0.12},         {0x1008, 0x1008, 1, 4, -0.02, 0.03, -0.04},
    {0x1009, 0x1009, 1, 4, 0.02, 0.05, -0.13},     {0x1009, 0x1009, 15, 17, 0.02, 0.05, -0.13},
    {0x1009, 0x1009, 8, 9, -0.01, 0, -0.08},       {0x100A, 0x100A, 1, 4, 0.02, 0.08, -0.12},
    {0x100A, 0x100A, 5, 7, 0.02, 0, -0.09},        {0x100A, 0x100A, 10, 11, 0, 0, -0.12},
    {0x100A, 0x100A, 15, 17, 0.03, 0.02, -0.12},   {0x100C, 0x100C, 1, 4, 0, 0.06, -0.09},
    {0x100C, 0x100C, 15, 17, -0.04, 0, -0.12},     {0x100C, 0x100C, 18, 19, -0.04, 0, -0.16},
    {0x100C, 0x100C, 20, 20, 0.06, 0, 0.18},       {0x100C, 0x100C, 22, 22, 0.06, 0, 0.18},
    {0x100C, 0x100C, 21, 21, -0.04, 0.01, -0.10},  {0x100D, 0x100D, 1, 4, -0.18, 0.01, -0.08},
    {0x100D, 0x100D, 12, 12, -0.11, 0.01, -0.13},  {0x100D, 0x100D, 13, 13, -0.02, 0.01, -0.18},
    {0x100D, 0x100D, 14, 14, -0.08, 0, -0.08},     {0x100E, 0x100F, 1, 4, 0.02, 0.08, -0.12},
    {0x100E, 0x100F, 5, 7, 0.02, 0, -0.09},        {0x100E, 0x100F, 15, 17, 0.03, 0.02, -0.12},
};

// A view-axis element as 1.31 for the inverse sine; 1.0 itself saturates.
int32_t to_1_31(float v) {
    const double scaled = double(v) * 2147483648.0;
    return int32_t(std::clamp(scaled, -2147483647.0, 2147483647.0));
}

int32_t to_2_30(float v) { return int32_t(std::clamp(double(v) * 1073741824.0, -2147483647.0, 2147483647.0)); }

constexpr int32_t kQuotientLimit = 0x3FFFFFFF;

// The "~pov" node of a person's model, where its animation puts the eyes, in
// the person's own axes; false when the model has none.
bool pov_point(const player_ship& person, vec3d* point) {
    kvModel* pov = person.model ? person.model->FindNodeByMeshName("~pov") : nullptr;
    if (!pov) return false;
    kvMatrix m;
    pov->GetModelMatrix(m);
    const kvVector t = m.GetTranslation();
    *point = {t.z, -t.x, t.y};  // engine axes to game axes
    return true;
}

}  // namespace

vec3d station_eye_vector(const player_ship& c, int view_slot) {
    if (c.is_on_foot) {
        vec3d pov;
        if (pov_point(c, &pov)) {
            vec3d eye = vec3d_sub(c.eye_offset, pov);
            if (c.item_mgr)
                eye = vec3d_add(eye, onfoot_eye_offset(crew_person_type(c.crew_index), c.item_mgr->GetItemInHand()));
            return eye;
        }
        const int posture = c.item_mgr ? c.item_mgr->GetPosture() : kPostureStand;
        const double h = posture == kPostureCrouch                              ? 0.9
                         : posture == kPostureProne || posture == kPostureSwim ? 0.5
                                                                               : 1.6;
        return {0, 0, -h};
    }
    vec3d eye{};
    if (c.class_record) eye = vec3d_scale(c.class_record->eye_point, -1.0);
    if (view_slot == 1 || view_slot == 7 || view_slot == 13) eye.x += c.radius;
    if (view_slot == 7) eye.x += c.radius;
    return eye;
}

void onfoot_view_axes(const player_ship& person, mat3* axes) {
    placement view;
    transform_combine(&view, person.placement, person.view_placement);
    *axes = view.axes;
}

void onfoot_aim_axes(player_ship& person, bool vision_on, mat3* axes) {
    const double h = person.fp_eye_height();
    vec3d a{1.0, 0.0, h}, b{2.0, 0.0, h};
    if (person.weapon_in_hand_model()) {
        fp_hand_weapon_points(&person, &a, &b);  // a weapon without its muzzle tag keeps the eye line
    } else if (vision_on) {
        vec3d turned;
        vec3d_rotate(&turned, vec3d_sub(b, a), person.view_placement.axes);
        b = vec3d_add(a, turned);
    }
    vec3d line, direction;
    vec3d_rotate(&line, vec3d_sub(b, a), person.placement.axes);
    vec3d_normalize(&direction, line);
    basis_from_direction(axes, direction);
}

bool gun_mount_eye(player_ship& craft, vec3d* eye, mat3* axes) {
    if (!hud_in_turret_seat(craft)) return false;
    model_mount& mount = craft.mounts[craft.turret_group][craft.turret_index];
    vec3d base_sum, muzzle_sum, base, muzzle;
    int answered = 0;
    for (int barrel = 0; barrel < 4; ++barrel) {
        vec3d a, b;
        if (!model_mount_barrel_points(&mount, &a, &b, barrel)) continue;
        base_sum = vec3d_add(base_sum, a);
        muzzle_sum = vec3d_add(muzzle_sum, b);
        base = a, muzzle = b;
        ++answered;
    }
    if (answered == 0) return false;
    constexpr double kOverTheBarrels = 3.0;  // metres
    constexpr double kBarrelsBehind = 8.0;   // barrel lengths
    vec3d a = vec3d_scale(base_sum, 1.0 / answered), b = vec3d_scale(muzzle_sum, 1.0 / answered);
    a.z += kOverTheBarrels;
    b.z += kOverTheBarrels;
    *eye = vec3d_add(vec3d_negate(a), vec3d_scale(vec3d_sub(b, a), kBarrelsBehind));
    // The axes follow the last barrel that answered, as the guns' own aim does.
    vec3d line;
    vec3d_rotate(&line, vec3d_sub(muzzle, base), craft.placement.axes);
    basis_from_direction(axes, line);
    return true;
}

vec3d onfoot_eye_offset(int person_type, int slot_in_hand) {
    for (const eye_shift& e : kEyeShifts)
        if (person_type >= e.first_type && person_type <= e.last_type && slot_in_hand >= e.first_slot &&
            slot_in_hand <= e.last_slot)
            return {e.x, e.y, e.z};
    return {};
}

void hud_attitude_update(player_ship* c, const placement& view) {
    const float* m = view.axes.m;
    c->hud_pitch = fixed_asin(to_1_31(m[6]));
    fixed_sincos(&c->hud_pitch_cos, &c->hud_pitch_sin, uint32_t(c->hud_pitch) << 16);
    if (c->hud_pitch_cos != 0) {
        const int32_t cos = c->hud_pitch_cos;
        c->hud_roll_sin = std::clamp(fixed_div(to_2_30(m[7]), cos), -kQuotientLimit, kQuotientLimit);
        c->hud_roll_cos = fixed_div(to_2_30(m[8]), cos);
        c->hud_heading_y = std::clamp(fixed_div(to_2_30(m[3]), cos), -kQuotientLimit, kQuotientLimit);
        c->hud_heading_x = fixed_div(to_2_30(m[0]), cos);
    }
    c->hud_roll = fixed_asin(c->hud_roll_sin * 2);
    c->hud_heading = fixed_asin(c->hud_heading_y * 2);
    if (c->hud_heading_x < 0) c->hud_heading = 0x8000 - c->hud_heading;
}

int view_turn(placement* view, int n, int screen_height) {
    int horizon = screen_height / 2;
    if (n == kViewCarrier || n == kViewFighter || n == kViewShuttle || n == kViewVehicle) {
        horizon -= fmul_div(20.0f, float(screen_height), 480.0f);
        matrix3_rotate_y(view, 0xFD800000u);  // the cockpit looks slightly down
        return horizon;
    }
    switch (view_direction_of(n)) {
    case kLookRear: matrix3_rotate_z(view, 0x80000000u); break;
    // A positive turn about z swings the nose right (the flight controls
    // negate it for a left yaw), so the left view turns by minus a quarter:
    // it then shows what lies off the forward view's left edge, as the
    // cockpit's own left turn does.
    case kLookLeft: matrix3_rotate_z(view, 0xC0000000u); break;
    case kLookRight: matrix3_rotate_z(view, 0x40000000u); break;
    // A hair past straight up or down keeps the view axes from degenerating.
    case kLookUp: matrix3_rotate_y(view, 0x40010000u); break;
    case kLookDown: matrix3_rotate_y(view, 0xC0010000u); break;
    default: break;
    }
    return horizon;
}
