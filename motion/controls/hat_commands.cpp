// The joystick's hats: the primary hat pushes F1-F4 or pages the VDD, the
// secondary one picks camera views; each acts once per new direction.
#include "motion/controls/controls_seams.h"
#include "motion/controls/player_controls.h"
#include "shell/config/customized_config.h"
#include "shell/input/controls.h"
#include "shell/input/key_queue.h"
#include "shell/seams.h"
#include "world/player_ship.h"

// Turns changes of the two joystick hats into key presses, display pages and camera views.
// hat_commands runs each frame and compares each direction with the one stored in control_state,
// so a held hat acts once. hat_mode_step changes what the primary hat does, and the secondary hat
// does not depend on that mode.
int16_t roll_disturbance = 0;

namespace {

constexpr int kKeyF1 = 59, kKeyF2 = 60, kKeyF3 = 61, kKeyF4 = 62;
constexpr int kKeyBackspace = 14, kKeyComma = 51, kKeyPoint = 52;

// The view the secondary hat set last.
int last_view = -1;

void primary_hat(player_ship* craft, int direction) {
    if (control_state.hat_mode == 0) {
        switch (direction) {
        case kHatUp: key_push(kKeyF1); break;
        case kHatLeft: key_push(kKeyF2); break;
        case kHatRight: key_push(kKeyF3); break;
        case kHatDown: key_push(kKeyF4); break;
        }
    } else if (control_state.hat_mode == 1 && craft) {
        // Every direction first opens page 1; down then sets it back to 0. Mode -1 matches neither
        // branch, so the hat does nothing.
        craft->vdd_page = 1;
        seam_vdd_select();
        switch (direction) {
        case kHatUp:
            seam_announce_once(craft);
            key_push(kKeyBackspace);
            break;
        case kHatLeft: key_push(kKeyComma); break;
        case kHatRight: key_push(kKeyPoint); break;
        case kHatDown: craft->vdd_page = 0; break;
        }
    }
}

void secondary_hat(int direction) {
    if (direction == kHatCentred) {
        // Letting the hat go calls the view key hook, if one is installed, instead of choosing a
        // preset.
        if (shell_seams.camera_view_key) shell_seams.camera_view_key(1);
        last_view = kHatCentred;
        return;
    }
    const int preset = direction == kHatUp ? 3 : direction == kHatLeft ? 2 : direction == kHatRight ? 1 : 0;
    seam_camera_set_view(preset, 1, 2.0f);
    last_view = direction;
}

bool view_slot_pushes_f1(int slot) {
    static const int slots[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 21, 22, 23, 30};
    for (int s : slots)
        if (s == slot) return true;
    return false;
}

}  // namespace

void hat_commands(player_ship* craft) {
    // Returning here leaves the stored directions untouched, so a hat moved while a question is
    // pending counts as new afterwards.
    if (g_config.GetController() != kControllerJoystick || seam_question_pending()) return;
    if (!joystick_has_hat()) control_state.hat_mode = -1;
    int& previous0 = control_state.previous_hat_direction[0];
    const int d0 = control_state.hat_direction[0];
    if (d0 != kHatCentred && d0 != previous0 && !seam_external_camera()) primary_hat(craft, d0);
    // Stored even when the external camera blocked the action, so a hat still held when the camera
    // closes does not fire late.
    previous0 = d0;
    int& previous1 = control_state.previous_hat_direction[1];
    const int d1 = control_state.hat_direction[1];
    if (d1 != previous1 && (d1 != last_view || d1 == kHatCentred)) secondary_hat(d1);
    previous1 = d1;
}

void hat_mode_step() {
    if (!joystick_has_hat() || seam_external_camera()) return;
    player_ship* craft = player_craft;
    // Mode 0 goes to 1 with page 1, mode 1 wraps to 0 with page 0, and -1 goes to 0.
    int mode = control_state.hat_mode + 1;
    int page = mode == 1 ? 1 : 0;
    if (mode == 2) mode = 0;
    control_state.hat_mode = mode;
    if (craft) craft->vdd_page = static_cast<uint8_t>(page);
    const int slot = shell_seams.view_slot ? shell_seams.view_slot() : 0;
    if (mode == 1 && view_slot_pushes_f1(slot)) key_push(kKeyF1);
}
