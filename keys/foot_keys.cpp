/*
 * Runs one frame of input for the player on foot: queued keys first, then keys read as held down,
 * then the bound commands. Queued keys pass the text entry and the tactical screen before foot_key
 * sees them; commands go one by one to foot_command, which can end the frame's commands. Held pad
 * keys and posture commands share the same cool-downs, so either route blocks the other. The key
 * loop must run before the commands, because a number key handled there silences them through
 * key_state.
 */
#include "keys/foot_keys.h"

#include "ai/on_foot/item_mgr.h"
#include "audio/game_sound.h"
#include "display/targeting/target_selection.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "menus/menu_panel.h"
#include "mission/tacops/tacops_input.h"
#include "mission/tacops/tacops_state.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "shell/config/customized_config.h"
#include "shell/game_clocks.h"
#include "shell/input/flight_modes.h"
#include "shell/input/key_queue.h"
#include "keys/craft_systems.h"
#include "keys/display_keys.h"
#include "keys/flight_keys.h"
#include "keys/key_codes.h"
#include "keys/keys_common.h"
#include "keys/text_entry.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "motion/tactics/tactics_seams.h"

int detector_mode = 1;

namespace {

using namespace keys;

constexpr int kThrowFirst = 24, kThrowLast = 28;
constexpr int kDesignatorSlot = 32;
constexpr int kWheelNotch = 120;  // the wheel value of one notch

// One row for each of commands 71 to 73, in stepping order. A short row needs its -1 end mark,
// because the places left unfilled are 0 and 0 is itself a slot; the full middle row ends by the
// count of 11.
const int kGearLists[3][11] = {
    {0, 1, 2, 3, 4, -1},
    {5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 23},
    {12, 13, 14, 18, 19, 20, 21, 22, -1},
};
// Indexed by command code minus 75: command 75 takes slot 28, command 77 slot 24. Each entry must
// pass throwable(), or the release in process_keys_fp would not fire it.
const int kGrenadeSlots[5] = {28, 27, 24, 25, 26};

// Tells whether a grenade command came this frame with its grenade already in hand. If it stays
// false while a fuse runs, the key counts as released.
bool g_grenade_command = false;

dynamic* person() { return player_craft; }
kvItemMgr* gear() { return person() ? person()->item_mgr : nullptr; }
int in_hand() { return gear() ? gear()->GetItemInHand() : -1; }
bool throwable(int slot) { return slot >= kThrowFirst && slot <= kThrowLast; }
bool owned(int slot) { return gear() && gear()->Has(slot); }
// Holds in detector mode 1 alone. Many display keys act only then, while the medkit and toolkit
// commands do nothing.
bool detector_radar() { return person() && person()->detector_out && detector_mode == 1; }
float& cooldown(int i) { return flight_modes.key_cooldowns[i]; }

// The command's cool-down runs: the frame's commands end here.
bool cooling(int i) { return cooldown(i) > 0.0f; }

// Asking for the posture already held stands the person up: prone while prone gives stand, prone
// while crouched gives prone. Without gear the current posture counts as 0.
void posture_toggle(int posture) {
    dynamic* p = person();
    if (!p || p->is_in_water()) return;
    const int action = gear() ? gear()->GetPosture() : 0;
    p->set_posture(action == posture ? kPostureStand : posture);
}

// Reports whether the detector was out, so that a weapon or grenade command spends that press on
// putting it away and leaves the hand unchanged.
bool detector_off() {
    dynamic* p = person();
    if (!p || !p->detector_out) return false;
    p->detector_out = 0;
    return true;
}

}  // namespace

// Finds the next owned slot after the hand's, wrapping to the first owned one. With 0, 2 and 4
// owned in list 0, hand 2 gives 4 and hand 4 gives 0; a hand outside the list also gives 0. The
// result is -1 if nothing in the list is owned, and list must be 0 to 2.
int next_gear_slot(int list, int hand, bool (*has)(int slot)) {
    const int* slots = kGearLists[list];
    int count = 0;
    while (count < 11 && slots[count] >= 0) ++count;
    int first = -1, at = -1;
    for (int i = 0; i < count; ++i) {
        if (has(slots[i]) && first < 0) first = slots[i];
        if (slots[i] == hand) at = i;
    }
    if (at >= 0)
        for (int i = at + 1; i < count; ++i)
            if (has(slots[i])) return slots[i];
    return first;
}

bool foot_command(int code) {
    dynamic* p = person();
    if (!p) return true;
    switch (code) {
        case 32:
            // A throwable is fired by the fuse check in process_keys_fp instead, and a click meant
            // for the player list must not also shoot.
            if (!throwable(in_hand()) && !key_state.list_click) p->fp_fire_item(false);
            return true;
        case 45: case 46: case 47: case 94: {
            const int cool = code == 45 ? kCoolCrouch : code == 46 ? kCoolJump : code == 47 ? kCoolProne : kCoolProneDive;
            if (cooling(cool)) return false;
            // Charged before the water test, so an attempt in water uses up the cool-down too.
            cooldown(cool) = 1.0f;
            if (p->is_in_water()) return true;
            if (code == 45) posture_toggle(kPostureCrouch);
            else if (code == 47) posture_toggle(kPostureProne);
            else p->set_posture(code == 46 ? kPostureJump : kPostureProneDive);
            return true;
        }
        case 49:
            if (cooling(kCoolRun)) return false;
            // Without this wait, a command arriving again on the next frame would flip the run
            // straight back.
            cooldown(kCoolRun) = 1.0f;
            p->run_toggle = !p->run_toggle;
            return true;
        case 52: p->gesture = 3; return true;
        case 53: p->gesture = 6; return true;
        case 54: p->gesture = 12; return true;
        case 55: p->gesture = 9; return true;
        case 70: case 71: case 72: case 73: case 91:
            // This group tests the holster cool-down without setting it itself; command 74 sets
            // it.
            if (cooling(kCoolHolster)) return false;
            if (detector_off()) return true;
            if (code == 70) p->equip_item(-1, 0);
            else if (code == 91) {
                if (!p->is_in_water()) p->equip_item(kDesignatorSlot, 0);
            } else {
                // A result of -1 means nothing is owned and must not be passed on, since
                // equip_item would then get the same call as from command 70.
                const int slot = next_gear_slot(code - 71, in_hand(), owned);
                if (slot >= 0) p->equip_item(slot, 0);
            }
            return true;
        case 74:
            if (cooling(kCoolHolster)) return false;
            cooldown(kCoolHolster) = 0.5f;
            // The first press takes the detector out in mode 1; later ones cycle 1, 2, 3 and back,
            // as 3 % 3 + 1 is 1.
            if (!p->detector_out) {
                p->detector_out = 1;
                detector_mode = 1;
            } else {
                detector_mode = detector_mode % 3 + 1;
                sound_play("die_on.wav", nullptr, p, 0.0f, 1.0f, 0.0f);
            }
            return true;
        case 75: case 76: case 77: case 78: case 79: {
            if (cooling(kCoolHolster) || cooling(kCoolGrenade)) return false;
            if (detector_off()) return true;
            if (p->is_floating_or_sinking11() || p->is_in_water()) return true;
            const int slot = kGrenadeSlots[code - 75];
            if (in_hand() != slot) {
                p->equip_item(slot, 0);
                // The second of waiting keeps the press that brought the grenade to hand from
                // arming it at once.
                cooldown(kCoolGrenade) = 1.0f;
            } else if (owned(slot)) {
                g_grenade_command = true;
                p->armed_throwable = slot;
                // Set only from zero, so a command repeated on later frames does not restart the
                // 5000 ms.
                if (p->fuse_ms == 0) p->fuse_ms = 5000;
            }
            return true;
        }
        case 80:
            if (cooling(kCoolMedkit)) return false;
            cooldown(kCoolMedkit) = 1.0f;
            if (!detector_radar()) p->fp_apply_medkit(p);
            return true;
        case 81:
            if (cooling(kCoolToolkit)) return false;
            cooldown(kCoolToolkit) = 1.0f;
            if (!detector_radar()) p->fp_repair_armor(p);
            return true;
        case 82: p->fp_reload(); return true;
        case 93:
            if (cooling(kCoolWeaponMode)) return false;
            cooldown(kCoolWeaponMode) = 1.0f;
            if (gear()) gear()->NextMode();
            return true;
        default: return true;
    }
}

namespace {

// False means the key has no entry here, which ends the key loop just as *end does. The craft
// pointer is used unchecked, so process_keys_fp must have found a person first.
bool foot_key(int code, bool* end) {
    player_ship* c = player_craft;
    switch (code) {
        case shift(kEsc):
            if (local_game()) {
                if (debug_keys_enabled()) {
                    c->target = c->links[3];
                    transit_request_dock();
                    *end = true;
                }
                return true;
            }
            return game_key(code, end);
        case kEsc: case alt(kQ): case alt(kS): case ctrl(kS): case kPause: case alt(kO): case ctrl(kG):
        case alt(kComma): case alt(kPeriod): case ctrl(kV): case ctrl(kN): case ctrl(alt(kJ)):
            return game_key(code, end);
        case ctrl(kE): ask("SYS_CONFIRM_EJECT", 8); return true;
        case alt(kC):
            set_game_state(17, "", kScreenInFlight);
            *end = true;
            return true;
        // A person takes the debug damage one point at a time.
        case alt(kW):
            if (debug_keys_enabled()) debug_hit(1, "ALT-W");
            return true;
        case alt(kY):
            if (debug_keys) debug_hit(1, "ALT-Y");
            return true;
        case alt(kX): case alt(shift(kS)): case ctrl(kK): case ctrl(kL):
            return debug_key(code, end);
        case ctrl(alt(kT)):
            if (mp_client || !local_player) c->mp_tow_byte ^= 1;
            return true;
        case ctrl(kD):
            c->target = c->fp_aim_line();
            seam_tac_deploy_drone(c->target);
            *end = true;
            return true;
        case kU: {
            const int kind = radar_get_interaction_target();
            if (kind == kInteractSupply) transit_station_key();
            else if (kind == kInteractPortal) transit_portal_key();
            return true;
        }
        case kTab: case kP: case alt(kD):
            display_key(code);
            *end = true;
            return true;
        case kT:
            if (detector_radar()) trs_key(c);
            else c->fp_hud_page = static_cast<uint8_t>((c->fp_hud_page + 1) % 4);
            return true;
        case kLeftBracket:
            // With the detector out in mode 2 or 3 the bracket keys do nothing; with it away they
            // move the value within 0 to 3.
            if (detector_radar()) display_key(code);
            else if (!c->detector_out && c->fp_hud_value > 0) --c->fp_hud_value;
            return true;
        case kRightBracket:
            if (detector_radar()) display_key(code);
            else if (!c->detector_out && c->fp_hud_value < 3) ++c->fp_hud_value;
            return true;
        case ctrl(kZ):
            if (detector_radar()) c->radar_zoom = on_surface(c) ? 19 : 26;
            return true;
        case kX: case kComma: case kPeriod: case shift(kComma): case shift(kPeriod):
            if (detector_radar()) display_key(code);
            return true;
        case kV:
            if (!detector_radar()) return true;
            c->last_display = 2;
            // The first press only gives this display the focus; the page turns once it has it.
            // Scroll and cursor of the old page are cleared before the increment because the page
            // number is their index: page 9 uses entry 1.
            if (c->display_focus == 2) {
                c->list_scroll[c->vdd_page % 8] = c->list_cursor[c->vdd_page % 8] = 0;
                c->vdd_page_shown = ++c->vdd_page;
            } else {
                c->display_focus = 2;
            }
            return true;
        case kN: case kM:
            if (!detector_radar()) return true;
            c->last_display = 1;
            if (c->display_focus == 1) ++c->nid_page;
            else c->display_focus = 1;
            return true;
        case kSlash: radar_get_ahead_target(); return true;
        case kF9: case kF10: case kF11: case kPad5: display_key(code); return true;
        case shift(kBackslash):
            if (!c->detector_out) key_state.full_light = !key_state.full_light;
            return true;
        // Swallowed on purpose: returning true lets the loop read on, where false would end this
        // frame's key reading.
        case kO: case kG: case kH: case kSpace: case kF8: case shift(kH): case alt(kE): case alt(kT): case alt(kG):
        case alt(kH): case ctrl(kQ): case ctrl(kP): case ctrl(kH): case ctrl(kJ): case ctrl(kPause):
        case ctrl(shift(kG)): case ctrl(alt(kS)):
            return true;
        default: break;
    }
    if (code >= kF1 && code <= kF6) {
        camera_view_key(code - kF1 + 1);
        return true;
    }
    return false;
}

// Reads until the queue gives 0, the text entry takes over, a handler sets end, or a key is
// unhandled.
void key_loop_fp() {
    for (;;) {
        int code = key_get();
        const int ch = char_get();
        if (code != 0 && !is_modifier_code(code) && code != 429) {
            key_state.debug_key_skip = false;
            if (text_entry_state == 0 && !modal_menu && menu_root) menus_close_all();
        }
        if (route_text_key(code, ch)) return;
        if (stale_prompt_repeat(code)) continue;
        // The tactical screen may replace the code, so the tests below work on its result.
        if (tacops_is_open()) code = tacops_key(code, ch);
        // The click mark lasts until both of these button bits are up, holding back fire command
        // 32 meanwhile.
        if (!(mouse_buttons & 3)) key_state.list_click = false;
        // Codes 2 to 11 become numbers 0 to 9.
        if (code >= 2 && code <= 11) {
            if (number_key(code - 2)) key_state.suppress_commands = true;
            continue;
        }
        bool end = false;
        if (code != 0 && foot_key(code, &end)) {
            if (end) return;
            continue;
        }
        return;
    }
}

bool any_number_held() {
    for (int scan = 2; scan <= 10; ++scan)
        if (key_down(scan)) return true;
    return false;
}

}  // namespace

void process_keys_fp() {
    priority_list_count_down(frame_ms);
    // Cleared ahead of the early returns so that no wheel movement from an earlier frame remains.
    flight_modes.gear_wheel = 0;
    dynamic* p = person();
    if (!p) return;
    if ((menu_root && text_entry_state == 1) || p->item_sequence != 0) {
        p->fp_item_sequence(step_ms);
        // Renewed on each frame the sequence still runs, so the 2000 ms count from its end. At 50
        // ms a step, the fortieth step reaches 0 and reads keys again.
        if (p->item_sequence != 0) key_state.hold_off_ms = 2000;
        return;
    }
    if (key_state.hold_off_ms > 0) {
        key_state.hold_off_ms = std::max(0, key_state.hold_off_ms - step_ms);
        if (key_state.hold_off_ms > 0) return;
    }
    key_loop_fp();
    // Tested after the key loop, since a key just handled may have changed any of these.
    if (focus_lost || views().view_slot == kViewNone || menu_root) return;
    if (key_down(kReturn) && !throwable(in_hand())) p->fp_fire_item(false);
    if (views().view_slot == 24 && (p->ground_flags & 1)) {
        const struct { int scan, cool, posture; } held[] = {
            {kPadMinus, kCoolProne, kPostureProne}, {kPadPlus, kCoolCrouch, kPostureCrouch}, {kPadStar, kCoolJump, kPostureJump}};
        for (const auto& h : held) {
            // A cooling posture is skipped without blocking the other two.
            if (!key_down(h.scan) || cooling(h.cool)) continue;
            cooldown(h.cool) = 1.0f;
            if (h.posture == kPostureJump) p->set_posture(kPostureJump);
            else posture_toggle(h.posture);
        }
    }
    if (!key_state.suppress_commands) {
        flight_modes.gear_wheel = (mouse_buttons & 6) ? 0 : g_config.MouseWheel() * kWheelNotch;
        g_grenade_command = false;
        // Taken and cleared at once so it cannot run twice; NextCommand supplies the rest.
        int code = focus_lost ? 0 : flight_modes.first_command;
        flight_modes.first_command = 0;
        for (; code != 0; code = g_config.NextCommand())
            if (!foot_command(code)) break;
        // No grenade command this frame while the fuse runs means the key was let go, so the item
        // is fired.
        if (!g_grenade_command && p->fuse_ms > 0 && throwable(p->armed_throwable)) p->fp_fire_item(true);
        return;
    }
    key_state.suppress_commands = false;
    if (any_number_held()) {
        key_state.suppress_commands = true;
        flight_modes.first_command = 0;
        // Reads the pending commands to their end without acting on them.
        while (g_config.NextCommand() != 0) {
        }
    }
}
