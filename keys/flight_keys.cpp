/*
 * Carries one frame of player input from the devices to the game. process_keys first polls the pad
 * and mouse, then hands the pending device commands to flight_command, which either acts at once
 * or raises a flag. command_edges compares those flags with the previous frame's and acts on
 * presses and releases, partly by queueing key codes. key_loop runs last, so those codes are read
 * in the same frame; it offers each code to the handlers in turn until one takes it. Flags, timers
 * and the previous stick position are kept in key_state between frames.
 */
#include "keys/flight_keys.h"

#include <cmath>
#include <cstdlib>

#include "audio/game_sound.h"
#include "audio/music.h"
#include "display/cockpit/galaxy_map.h"
#include "display/world/draw_all.h"
#include "display/hud/hud_conventions.h"
#include "display/targeting/target_selection.h"
#include "display/targeting/weapon_selection.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "menus/docs_viewer.h"
#include "menus/menu_functions.h"
#include "menus/menu_panel.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_state.h"
#include "motion/controls/player_controls.h"
#include "motion/transit/gate_jump.h"
#include "motion/transit/transit_launch.h"
#include "player/craft_ops/craft_checks.h"
#include "player/player_state.h"
#include "player/texts/crew_speech.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/input/controls.h"
#include "shell/input/flight_modes.h"
#include "shell/input/key_queue.h"
#include "shell/input/pad_link.h"
#include "keys/craft_keys.h"
#include "keys/craft_systems.h"
#include "keys/display_keys.h"
#include "keys/key_codes.h"
#include "keys/keys_common.h"
#include "keys/text_entry.h"
#include "shell/redraw.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "world/combat/weapon_fire.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

using namespace keys;

void gamepad_message(const char* text_key) { say(0, text_key, "beep08.wav", 500, 15, 4); }


void weapon_cycle_forward() {
    // Looked at before the cycle changes the selection.
    if (player_craft && !player_craft->weapons_selected) announce_once(player_craft);
    weapon_select_cycle(false);
}

// Alt+O starts this timer at 25000, so the key press that opened the panel cannot close it. A key
// clears it only once the timer is below 24000.
void clear_orders_panel() {
    if (key_state.orders_panel_timer != 0 && key_state.orders_panel_timer < 24000) key_state.orders_panel_timer = 0;
}

// The pad's right stick, read on its release: views or targets.
void pad_stick(int controller) {
    if (controller != kControllerGamepad && controller != kControllerXbox) return;
    const int x = g_config.Axis(2), y = g_config.Axis(3);
    int* previous = key_state.pad_previous_axis;
    // Acts on the frame the stick comes back within 100 of the centre on both axes. The direction
    // is taken from the position stored a frame earlier; a stored -1 on either axis blocks the
    // step.
    const bool centred = x > -100 && x < 100 && y > -100 && y < 100;
    if (centred && previous[0] != -1 && previous[1] != -1) {
        const bool horizontal = std::abs(x) > std::abs(y);
        if (key_state.pad_stick_views) {
            int view = 0;
            // A stored x of -500 gives view 2 and +500 gives view 3. A stored value within the
            // centre band gives 0, and the camera is left alone.
            if (horizontal) view = previous[0] < -100 ? 2 : previous[0] > 100 ? 3 : 0;
            else view = previous[1] < -100 ? 6 : previous[1] > 100 ? 4 : 0;
            if (view != 0) {
                camera_view_key(view);
                views().camera_external = true;
            }
        } else if (horizontal) {
            // Outside view mode the same movement selects targets: sideways steps through them, up
            // and down use the attacker pick and the 0x40 pick.
            if (previous[0] < -100) radar_cycle_target(kCyclePrevious);
            else if (previous[0] > 100) radar_cycle_target(kCycleNext);
        } else {
            if (previous[1] < -100) pick_closest_attacker();
            else if (previous[1] > 100) radar_select_nearest(0x40);
        }
    }
    // Stored every frame, centred or not, so that the next frame knows where the stick came from.
    previous[0] = x;
    previous[1] = y;
}

// The gamepad's hat moves the cursor 6 pixels a frame its way.
void gamepad_hat(int controller) {
    if (controller != kControllerGamepad) return;
    const float turn = g_config.JoystickHatTurn();
    // -1 stands for a hat that is not pressed.
    if (turn == -1.0f) return;
    // The hat's turn is a fraction of a full circle, with 0 pointing up. Screen y grows downwards,
    // hence the minus on the cosine: 0 gives (0, -6), 0.25 gives (6, 0), and a diagonal of 0.125
    // moves about 4.24 on each axis.
    const float a = turn * 6.2831855f;
    float dx = std::sin(a) * 6.0f, dy = -std::cos(a) * 6.0f;
    // A quarter turn's cosine is not quite 0: left as it is, the truncation
    // below would creep the cursor a pixel sideways.
    if (std::fabs(dx) < 1e-6f) dx = 0.0f;
    if (std::fabs(dy) < 1e-6f) dy = 0.0f;
    mouse_x = static_cast<int>(static_cast<float>(mouse_x) + dx);
    mouse_y = static_cast<int>(static_cast<float>(mouse_y) + dy);
    cursor_sync();
}

void pad_motors(int speed) {
    // The rumble hook may be unset, in which case nothing is sent. Both motors get the same speed.
    if (pad_link.rumble) pad_link.rumble(speed, speed);
}

void xbox_pad(int controller) {
    if (controller != kControllerXbox) return;
    int dx = 0, dy = 0;
    // Buttons 0 and 1 move the cursor up and down, 2 and 3 left and right. The axes are
    // independent, so two buttons together move it diagonally by 6 on each; of two opposite
    // buttons the first tested wins.
    if (g_config.ButtonDown(0)) dy = -6;
    else if (g_config.ButtonDown(1)) dy = 6;
    if (g_config.ButtonDown(2)) dx = -6;
    else if (g_config.ButtonDown(3)) dx = 6;
    if (dx != 0 || dy != 0) {
        mouse_x += dx;
        mouse_y += dy;
        cursor_sync();
    }
    // The motors run at full speed for as long as the craft shakes and stop
    // once when it no longer does.
    if (rumble_active) {
        pad_motors(65535);
        key_state.rumble_on = true;
    } else if (key_state.rumble_on) {
        pad_motors(0);
        key_state.rumble_on = false;
    }
}

// Mouse flight ends as soon as another controller is chosen. The wheel changes weapons, and a held
// button repeats its request every frame.
void mouse_flight_step(int controller) {
    if (controller != kControllerMouse) {
        flight_modes.mouse_flight = false;
        return;
    }
    if (!flight_modes.mouse_flight || views().view_slot == kViewNone) return;
    const int wheel = g_config.MouseWheel();
    if (wheel > 0) weapon_cycle_forward();
    else if (wheel < 0) weapon_select_cycle(true);
    // While text is being entered the button does not fire.
    if (text_entry_state == 0 && (mouse_buttons & 1)) gun_fire_request = 1;
    if (mouse_buttons & 4) pick_closest_attacker();
}

}  // namespace

// Codes 16 to 25 act at once, while most of the higher ones only raise a flag, because their
// action depends on a press or release that command_edges has to work out. Codes 98 to 107 and 114
// to 123 are parallel sets 16 apart with the same effects: 99 and 115 both raise the missile flag.
void flight_command(int code) {
    uint8_t* f = key_state.command_flags;
    switch (code) {
        case 16:
            // One step starts a wait of 0.25, and further commands are ignored until the value is
            // down to 0, so a held button does not race through the modes.
            if (key_state.hat_cooldown <= 0.0f) {
                key_state.hat_cooldown = 0.25f;
                hat_mode_step();
            }
            return;
        case 17: case 98: case 114: gun_fire_request = 1; return;
        case 18: case 99: case 115: f[kFlagMissile] = 1; return;
        case 19: radar_cycle_target(kCyclePrevious); return;
        case 20: radar_cycle_target(kCycleNext); return;
        case 21:
            // In a vehicle this command picks the target ahead instead of making the 0x40 pick.
            if (player_craft && player_craft->is_vehicle) radar_get_ahead_target();
            else radar_select_nearest(0x40);
            return;
        case 22: pick_closest_attacker(); return;
        case 23:
            if (!radar_select_nearest(0x23)) radar_select_nearest(0x40);
            return;
        case 24: radar_get_ahead_target(); return;
        case 25: weapon_cycle_forward(); return;
        case 100: case 116: f[kFlagCycle] = 1; return;
        case 101: case 117: key_state.hyperjump_flag = true; return;
        case 102: case 118: f[kFlagNext] = 1; return;
        case 103: case 119: f[kFlagPrevious] = 1; return;
        case 104: case 120: f[kFlagStickViews] = 1; return;
        case 105: case 121:
            if (!menu_root) f[kFlagJammer] = 1;
            return;
        case 106: case 122: f[kFlagSelect] = 1; return;
        case 107: case 123: f[kFlagMoveMode] = 1; return;
        default: return;
    }
}

// A flag raised in several frames running counts as one press: pressed is true in the first of
// them, released in the first frame without it. Must run once a frame, after the commands have
// been drained.
void command_edges() {
    uint8_t* f = key_state.command_flags;
    uint8_t* was = key_state.previous_flags;
    const auto pressed = [&](int i) { return f[i] && !was[i]; };
    const auto released = [&](int i) { return !f[i] && was[i]; };
    if (released(kFlagSelect)) pad_select_click();
    // Queued as the comma and period keys, so the pad steps whichever list has the focus, just as
    // the keyboard does.
    if (released(kFlagPrevious)) key_push(kComma);
    if (released(kFlagNext)) key_push(kPeriod);
    if (pressed(kFlagJammer) && !menu_root) key_push(kJ);
    if (pressed(kFlagMissile)) pod_fire_request = 1;
    if (pressed(kFlagCycle)) weapon_cycle_forward();
    if (pressed(kFlagStickViews)) {
        key_state.pad_stick_views = !key_state.pad_stick_views;
        gamepad_message("SYS_GAMEPAD_TARGET_CHANGE");
    }
    if (pressed(kFlagMoveMode)) {
        flight_modes.pad_roll_mode = !flight_modes.pad_roll_mode;
        // Chosen after the switch, so the message names the mode now in force.
        gamepad_message(flight_modes.pad_roll_mode ? "SYS_GAMEPAD_ROLL_CHANGE" : "SYS_GAMEPAD_YAW_CHANGE");
    }
    // This frame's flags become the previous ones and are cleared. Without the clearing a flag
    // would stay up for good, and no release or second press would be noticed.
    for (int i = 0; i < 8; ++i) {
        was[i] = f[i];
        f[i] = 0;
    }
    // The latch is let go only when no space key was seen since the last call and no pod fire
    // request is waiting.
    if (!key_state.space_seen && !pod_fire_request && key_state.missile_key_latch) key_state.missile_key_latch = false;
    key_state.space_seen = false;
}

// Returns true when the code was a game key. Setting end as well tells key_loop to stop for this
// frame, as the changes of game state need.
bool game_key(int code, bool* end) {
    player_ship* c = player_craft;
    switch (code) {
        case kEsc:
            // A local game goes to text entry state 11. Otherwise Esc gives state 1, unless state
            // 10 is already active, which is left standing.
            if (local_game()) text_entry_state = 11;
            else if (text_entry_state != 10) text_entry_state = 1;
            return true;
        case shift(kEsc):
            if (mp_client) text_entry_state = 10;
            return true;
        case alt(kQ):
            if (views().camera_mode != kCameraSpectator) ask("MAINLOOP_QUIT", local_game() ? 1 : 18);
            return true;
        case alt(kS):
        case ctrl(kS):
            // Saving needs a local game and a player state whose career is not 2. The key counts
            // as handled either way.
            if (local_game() && g_player_state && g_player_state->career != 2)
                ask(code == alt(kS) ? "MAINLOOP_SAVEGAME" : "MAINLOOP_QUICKSAVEGAME", code == alt(kS) ? 20 : 19);
            return true;
        case kPause:
            if (!num_lock_touched() && local_game()) ask("MAINLOOP_PAUSED", 2, nullptr, 15);
            return true;
        case ctrl(alt(kE)):
            if (transit_self_destruct(false)) ask("SYS_CONFIRM_EJECT", 8);
            return true;
        case alt(kC):
            voice("MOTHER25.WAV", 1000);
            set_game_state(17, "", kScreenInFlight);
            *end = true;
            return true;
        case alt(kL):
            if (views().view_slot == 0) set_game_state(18, "", kScreenInFlight);
            *end = true;
            return true;
        case alt(kM):
            voice("MOTHER25.WAV", 1000);
            set_game_state(10, "", kScreenInFlight);
            *end = true;
            return true;
        case alt(kN):
            // Carriers change to game state 8 with the trimmed region name, or an empty one
            // without a region. Other craft use the same key to pick an attacker.
            if (c && c->is_carrier) {
                set_game_state(8, c->region ? hud_trim_name(c->region->display_name) : "", kScreenInFlight);
                *end = true;
            } else {
                pick_closest_attacker();
            }
            return true;
        case alt(kR):
            // The same key has two uses: carriers outside career 2 change to game state 11, and
            // for everyone else it toggles the pause while the debug keys are enabled.
            if (c && c->is_carrier && g_player_state && g_player_state->career != 2) {
                set_game_state(11, "", kScreenInFlight);
                *end = true;
            } else if (debug_keys_enabled()) {
                game_paused = !game_paused;
            }
            return true;
        case alt(kT):
            if (c && c->is_carrier) {
                // Carriers have to pass the power check first. A refusal is spoken by the officer
                // and nothing opens; other craft go straight on.
                if (!craft_need_power(c, 4, 5)) {
                    officer(8, "KVV88BTO", 500, 4);
                    return true;
                }
                officer(8, "KVV88CTO", 500, 4);
            }
            voice("MOTHER25.WAV", 1000);
            tacops_open();
            return true;
        case alt(kO):
            // Opens at 25000 or closes at once, whatever time is left.
            key_state.orders_panel_timer = key_state.orders_panel_timer != 0 ? 0 : 25000;
            return true;
        case kG: galaxy_map_open(); return true;
        case kH: docs_viewer_open(kDocsKeys); return true;
        case alt(kH): docs_viewer_open(kDocsManual); return true;
        case ctrl(kH): docs_viewer_open(kDocsTutorial); return true;
        case ctrl(kG): screenshot_request(); return true;
        case alt(kComma): music_previous(); return true;
        case alt(kPeriod): music_next(); return true;
        case ctrl(alt(shift(kS))):
            // Restarts the sound, so the shutdown has to come before the new start.
            sound_shutdown();
            sound_init();
            return true;
        case ctrl(alt(kJ)): joystick_centre(); return true;
        case ctrl(kV): frame_stats_on = !frame_stats_on; return true;
        case ctrl(kN): key_state.full_light = !key_state.full_light; return true;
        default: return false;
    }
}

namespace {

// Keys handled without any effect: they only continue the loop.
bool quiet_key(int code) {
    switch (code) {
        case kW: case kU: case kSemicolon: case kQuote: case kV:
        case shift(kW): case shift(kT): case shift(kLeftBracket): case shift(kRightBracket): case shift(kG):
        case shift(kH): case shift(kSemicolon): case shift(kQuote): case shift(kBackslash): case shift(kV):
        case shift(kN): case shift(kM): case alt(kY): case alt(kF): case alt(kG): case alt(shift(kP)):
        case ctrl(kQ): case ctrl(kO): case ctrl(kP): case ctrl(kJ): case ctrl(kZ): case ctrl(shift(kG)):
        case ctrl(shift(kComma)): case ctrl(shift(kPeriod)): case ctrl(alt(kP)): case ctrl(alt(shift(kR))):
            return true;
        // Ten consecutive codes from Alt+F1 on are covered by the range; Alt+F11 and Alt+F12 are
        // tested by themselves.
        default: return code >= alt(kF1) && code <= alt(kF1) + 9 ? true : code == alt(kF11) || code == alt(kF12);
    }
}

// Reads codes until the queue is empty, a handler asks to stop, or a code is taken by nobody; in
// that last case the rest waits for the next frame.
void key_loop() {
    for (;;) {
        int code = key_get();
        const int ch = char_get();
        if (code != 0) {
            clear_orders_panel();
            if (!is_modifier_code(code)) {
                // Swallows a single key after the debug key that set the flag. Modifier codes do
                // not use it up.
                if (key_state.debug_key_skip) {
                    key_state.debug_key_skip = false;
                    continue;
                }
                // With no text entry and no modal menu, pressing a key closes the open menus and
                // is then still handled below.
                if (text_entry_state == 0 && !modal_menu && menu_root) menus_close_all();
            }
        }
        // Text entry gets its chance before any game key, so typed letters do not act as commands.
        if (route_text_key(code, ch)) return;
        if (stale_prompt_repeat(code)) continue;
        // While the tacops screen is open it sees the code first, and what it returns is handled
        // from here on.
        if (tacops_is_open()) code = tacops_key(code, ch);
        // Codes 2 to 11 are the keys 1 to 9 and 0, so subtracting 2 gives the digit index: code 2
        // becomes 0, code 11 becomes 9.
        if (code >= 2 && code <= 11) {
            number_key(code - 2);
            continue;
        }
        // The pad's hyperjump acts in the frame it is reported, keys or none.
        if (code == shift(9 + 1) || key_state.hyperjump_flag) {
            // Cleared before the jump is tried, or the next turn of the loop would try it again.
            key_state.hyperjump_flag = false;
            if (hyperjump_command()) return;
            continue;
        }
        // Has to follow the hyperjump test, because a jump from the pad can arrive with an empty
        // key queue.
        if (code == 0) return;
        bool end = false;
        // The order decides who gets a code: evaluation stops at the first handler that returns
        // true, so game keys come before display, craft and debug keys.
        if (game_key(code, &end) || display_key(code) || craft_key(code, &end) || debug_key(code, &end) ||
            quiet_key(code)) {
            if (end) return;
            continue;
        }
        return;
    }
}

}  // namespace

void process_keys() {
    // Done before any key is read, so a list brought up in this frame keeps its full time.
    priority_list_count_down(frame_ms);
    const int controller = g_config.GetController();
    if (controller != kControllerGamepad && controller != kControllerXbox) key_state.pad_cursor_mode = false;
    pad_stick(controller);
    gamepad_hat(controller);
    xbox_pad(controller);
    // A left click closes the orders panel under the same 24000 rule as a key press.
    if ((mouse_buttons & 1) && key_state.orders_panel_timer != 0 && key_state.orders_panel_timer < 24000)
        key_state.orders_panel_timer = 0;
    mouse_flight_step(controller);
    if ((mouse_buttons & 2) && views().view_slot != kViewNone) menus_open_for_view();
    // Without the focus no command raises a flag, so command_edges takes a button held until then
    // as released. The key queue is still read.
    if (!focus_lost) {
        // The devices were read this frame by the flight input step.
        int code = flight_modes.first_command;
        flight_modes.first_command = 0;
        for (; code != 0; code = g_config.NextCommand()) {
            clear_orders_panel();
            flight_command(code);
        }
    }
    // Follows the commands, whose flags it needs, and precedes the key loop, which reads the codes
    // it queues.
    command_edges();
    key_loop();
}
