// The mouse on foot: in the on-foot view it turns the body and pitches the
// look (or, with the steer button, turns the head alone); elsewhere a body
// the mouse turned is set level again.
#include <algorithm>
#include <cmath>

#include "ai/on_foot/fp_control.h"
#include "ai/on_foot/fp_keys.h"
#include "ai/on_foot/item_mgr.h"
#include "ai/on_foot/on_foot_seams.h"
#include "motion/controls/controls_seams.h"
#include "shell/input/controls.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/model_tags.h"
#include "world/player_ship.h"
#include "world/vec_math.h"

int32_t fp_look_pitch = 0;
uint8_t fp_free_look = 0;
uint8_t fp_mouse_recentre = 0;
placement fp_hand_aim;

namespace {

constexpr int32_t kLookLimit = 7936;
constexpr int32_t kMouseLimit = 0x7000;
constexpr double kPi = 3.14159265358979323846;

// The body's heading from its forward axis, as a 16-bit angle; 0 for a body
// that looks straight up or down.
int32_t heading_of(const vec3d& f) {
    const double c = std::sqrt(std::max(0.0, 1.0 - f.z * f.z));
    if (c == 0.0 || (f.x == 0.0 && f.y == 0.0)) return 0;
    return static_cast<int32_t>(std::lround(std::atan2(f.y, f.x) * 32768.0 / kPi));
}

void face(dynamic* d, int32_t heading, double rise) {
    const double a = heading * kPi / 32768.0;
    basis_from_direction(&d->placement.axes, vec3d(std::cos(a), std::sin(a), rise));
    d->placement.changed = 1;
}

void centre_mouse(bool both) {
    mouse_x = client_width / 2;
    if (both) mouse_y = client_height / 2;
    cursor_sync();
}

}  // namespace

void fp_mouse_look(dynamic* d, player_ship& p) {
    int32_t h = heading_of(d->placement.axes.column(0));
    if (!fp_in_view() || seam_external_camera()) {
        if (d->mouse_turned) {
            d->mouse_turned = 0;
            if (d->landed) face(d, h, 0.0);
        }
        return;
    }
    if (fp_mouse_recentre) {
        centre_mouse(false);
        fp_mouse_recentre = 0;
        return;
    }
    const int32_t w = std::max(client_width, 1), ht = std::max(client_height, 1);
    int32_t dx = std::clamp(mul_div(w / 2 - mouse_x, 0x7fff, w), -kMouseLimit, kMouseLimit);
    int32_t dy = mul_div(ht / 2 - mouse_y, 21845, ht);
    if (control_settings.mouse_invert) dy = -dy;
    dy = std::clamp(dy, -kMouseLimit, kMouseLimit);
    // dx grows with the pointer left of the middle. A growing heading turns
    // toward +y, the person's left (where Q turns it), and a positive turn
    // about z swings the view right: the body and the head both turn the
    // way the pointer goes.
    if (!fp_key_mouse_steer() || seam_view_zoom() != 1.0f) {
        h += dx * 100 / 75;
        if (d->is_in_water()) fp_look_pitch = 0;
        else fp_look_pitch += dy * 100 / 75;
        fp_look_pitch = std::clamp(fp_look_pitch, -kLookLimit, kLookLimit);
        face(d, h, fp_look_pitch / 4096.0);  // x 2^18 against 2^30
        d->mouse_turned = 1;
        centre_mouse(true);
        dx = 0;
        fp_free_look = 0;
    } else {
        face(d, h, 0.0);
        fp_free_look = 1;
        matrix3_rotate_z(&p.view_placement, static_cast<uint32_t>(-dx) << 16);
        matrix3_rotate_y(&p.view_placement, static_cast<uint32_t>(dy) << 16);
    }
    const int held = d->item_mgr->GetItemInHand();
    if (held == kSlotWrist) {
        fp_hand_aim.reset();
        matrix3_rotate_y(&fp_hand_aim, static_cast<uint32_t>(dy) << 14);
    } else if (held == kSlotDesignator || d->detector_out) {
        matrix3_rotate_y(&p.view_placement, static_cast<uint32_t>(dy) << 15);
    }
}
