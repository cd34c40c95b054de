/*
 * Lets other subsystems, among them audio and the shell, read and steer the views and the camera
 * through seams. Most of these are small functions that go to the record behind views() when
 * called, so what one seam writes the others see: a slot set by seam_view_slot_set comes back from
 * the view_slot seams of audio and shell. install_display itself only assigns the functions and
 * touches no view state.
 */
#include "builds/wiring/drawing/display_wiring.h"

#include <string>

#include "ai/on_foot/on_foot_seams.h"
#include "audio/seams.h"
#include "display/camera.h"
#include "display/cockpit/cockpit_view.h"
#include "display/hud/gauges.h"
#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "display/targeting/radar_ping.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "menus/orders/orders_seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/texts/object_labels.h"
#include "player/texts/texts_seams.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {

// The external camera off and its objects forgotten, back to its first kind.
void camera_reset() {
    view_state& v = views();
    // Both object pointers go together with the flag, so that seam_camera_on_person, for one,
    // finds no subject afterwards.
    v.camera_external = false;
    v.camera_subject = nullptr;
    v.watched_object = nullptr;
    v.camera_mode = kCameraLocked;
}

void camera_turn(int angle, int32_t units) {
    view_state& v = views();
    // Any angle other than yaw or pitch turns the roll.
    uint32_t& a = angle == kCameraYaw ? v.camera_yaw : angle == kCameraPitch ? v.camera_pitch : v.camera_roll;
    // The angle is unsigned and wraps, so negative turns work too: 10 turned by -30 becomes
    // 4294967276, the same bits as -20.
    a += uint32_t(units);
}

void format_range(std::string& text, const char* label, double distance) {
    // The range is formatted in a local buffer and appended, so whatever text already holds stays
    // in front.
    char range[64];
    hud_format_range(range, sizeof range, label, distance);
    text += range;
}

}  // namespace

void install_display() {
    seam_view_slot_set = [](int slot) { views().view_slot = slot; };
    seam_camera_reset = camera_reset;
    // The world reset forgets the watched object and puts the camera back to
    // its first kind; the strike, save, missile and cockpit parts are their owners'.
    seam_session_views_reset = [] {
        // Unlike camera_reset, this leaves camera_external and camera_subject as they are.
        views().watched_object = nullptr;
        views().camera_mode = kCameraLocked;
        views().camera_view_mode = 1;
        radar_ping_reset();
        cockpit_notice = nullptr;
    };
    seam_launch_camera = [](int preset) { camera_set_view(preset, kCameraLocked, 2.0f); };

    audio_seams.external_camera = [] { return views().camera_external; };
    audio_seams.view_slot = [] { return views().view_slot; };

    shell_seams.view_slot = [] { return views().view_slot; };
    shell_seams.camera_view_key = camera_view_key;
    shell_seams.view_mode_set = [](int mode) { views().camera_view_mode = mode; };
    // Both flags are cleared; hud_look reads the first, so it answers false until that is set
    // again.
    shell_seams.view_flags_clear = [] { views().view_flags[0] = views().view_flags[1] = 0; };
    shell_seams.hud_look = [] { return views().view_flags[0] != 0; };
    shell_seams.radar_ping = radar_ping;
    seam_strike_view = [](region*, const vec3d& point, float ring_radius, bool planet_wide) {
        camera_strike_view(point, ring_radius, planet_wide);
    };

    // Despite its name this gives the view slot, not the camera_view_mode that
    // shell_seams.view_mode_set writes.
    seam_view_mode = [] { return views().view_slot; };
    seam_watch_object = [](dynamic* d) { views().watched_object = d; };
    seam_player_jitter = player_ship_jitter;

    seam_external_camera = [] { return views().camera_external; };
    seam_camera_turn = camera_turn;
    seam_camera_distance = [] { return views().camera_distance; };
    seam_camera_distance_set = [](float scale) { views().camera_distance = scale; };
    // is_person is asked only of a subject flagged kDynFull; no subject counts as no person.
    seam_camera_on_person = [] {
        const dynamic* s = views().camera_subject;
        return s && (s->flags & kDynFull) && s->is_person();
    };
    seam_camera_framing_clear = [] { views().camera_framing = 0; };
    seam_camera_set_view = camera_set_view;

    // The caller gets the live record, not a copy, so its writes take effect at once for every
    // other seam.
    seam_view_globals = []() -> view_globals* { return &views(); };
    seam_view_zoom = [] { return views().view_zoom; };
    seam_view_zoom_reset = [] { views().view_zoom = 1.0f; };

    seam_hud_format_range = format_range;
    seam_hud_draw_bar = hud_draw_bar;
}
