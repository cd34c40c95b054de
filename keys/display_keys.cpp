/*
 * Turns key codes into changes of what the player's craft displays and aims at, and of where the
 * camera looks. display_key takes the code and returns true once it has been dealt with, so that
 * the caller stops offering it to other handlers. Which lower display is on, which has the focus
 * and which page it shows are kept in the craft; the list and page keys follow that focus. The
 * watched object and camera angles are kept in the shared views instead. The priority list has its
 * own timer, which has to be counted down once a frame or the list would stay up.
 */
#include "keys/display_keys.h"

#include <algorithm>

#include "audio/game_sound.h"
#include "ai/waypoints/waypoint_record.h"
#include "display/camera.h"
#include "display/hud/instruments/hud_state.h"
#include "display/targeting/target_selection.h"
#include "display/targeting/weapon_selection.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "menus/orders/recent_lists.h"
#include "platform/window.h"
#include "shell/input/key_queue.h"
#include "keys/key_codes.h"
#include "keys/keys_common.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

using namespace keys;

// In milliseconds, because the count-down subtracts the frame's elapsed time.
constexpr int32_t kPriorityListShowMs = 4000;

// The values held by display_focus and last_display.
constexpr int kFocusTrs = 0, kFocusNid = 1, kFocusVdd = 2;

bool alternate_layout() { return views().hud_style == kHudAlternate; }
bool surface(const player_ship* c) { return keys::on_surface(c); }

void contacts_stale() { radar_cycle_target(kCycleKeep); }

// Steps to the next TRS page and wraps past the last, which is 5 on foot and 3 otherwise. On a
// surface page 2 is skipped, so a craft there goes 0, 1, 3, 0; away from a surface the wrap leads
// to page 2, giving 2, 3, 2. With hide_past_last the display also goes off at the wrap, with its
// page already set for the next time it is shown.
void trs_advance(player_ship* c, bool hide_past_last) {
    contacts_stale();
    ++c->trs_page;
    const int last = c->is_on_foot ? 5 : 3;
    if (c->trs_page > last) {
        c->trs_page = surface(c) ? 0 : 2;
        if (hide_past_last) c->trs_on = 0;
    }
    if (surface(c) && c->trs_page == 2) c->trs_page = 3;
}

// The focus decides what moves: the selected target, the selected waypoint, or a cursor kept for
// the shown page.
void list_step(player_ship* c, bool forward) {
    const int cycle = forward ? kCycleNext : kCyclePrevious;
    const int delta = forward ? 1 : -1;
    if (c->display_focus == kFocusTrs) {
        radar_cycle_target(cycle);
    } else if (c->display_focus == kFocusNid) {
        // Page 3 has a cursor of its own and page 1 steps through the waypoints; on other pages
        // the keys change the target.
        if (c->nid_page == 3) c->nid_list_cursor[3] = static_cast<uint8_t>(c->nid_list_cursor[3] + delta);
        else if (c->nid_page == 1) waypoint_select_step(c->craft_slot, forward);
        else radar_cycle_target(cycle);
    } else {
        // Page 1 steps the target itself; the other pages below 8 have their own cursor, and from
        // page 8 up the keys do nothing.
        if (c->vdd_page == 1) radar_cycle_target(cycle);
        else if (c->vdd_page < 8) c->list_cursor[c->vdd_page] = static_cast<uint8_t>(c->list_cursor[c->vdd_page] + delta);
    }
}

// Moves a VDD list by a whole step of its scroll position. Page 5 of a carrier is left alone.
void vdd_page_rule(player_ship* c, bool forward) {
    if (c->is_carrier && c->vdd_page == 5) return;
    if (c->vdd_page == 1) radar_cycle_target(forward ? kCycleNextClass : kCyclePreviousClass);
    if (c->vdd_page < 8) {
        c->list_scroll[c->vdd_page] = static_cast<uint8_t>(c->list_scroll[c->vdd_page] + (forward ? 1 : -1));
        // A scrolled list starts again with the cursor on its first row.
        c->list_cursor[c->vdd_page] = 0;
    }
}

// With the focus on the TRS or on NID page 0, the target moves by class and the VDD rule is
// applied as well. With the focus on another NID page these keys do nothing.
void page_step(player_ship* c, bool forward) {
    if (c->display_focus == kFocusTrs || (c->display_focus == kFocusNid && c->nid_page == 0)) {
        radar_cycle_target(forward ? kCycleNextClass : kCyclePreviousClass);
        vdd_page_rule(c, forward);
    } else if (c->display_focus == kFocusVdd) {
        vdd_page_rule(c, forward);
    }
}

// The first press only brings up the list; the target changes on presses made while it is still
// shown. Empty slots are passed over.
void priority_next(player_ship* c) {
    if (priority_list_shown != 0) {
        int first = -1, after = -1;
        bool seen = false;
        for (int i = 0; i < kPriorityTargetsSize; ++i) {
            dynamic* e = priority_targets[i];
            if (!e) continue;
            if (first < 0) first = i;
            // Tested before the entry is compared with the target, so the current target is not
            // taken as its own successor. With A in slot 0 and B in slot 2, A leads to B; from B
            // nothing follows, so the pick falls back to A. A target that is not in the list also
            // leads to the first entry.
            if (seen && after < 0) after = i;
            if (e == c->target) seen = true;
        }
        const int pick = after >= 0 ? after : first;
        if (pick >= 0) c->target = priority_targets[pick];
    }
    // Every press starts the full display time again.
    priority_list_shown = kPriorityListShowMs;
}

void designate(player_ship* c, const char* text_key) {
    say(0, text_key, nullptr, 500, 15, 4);
    sound_play("beep01.wav", nullptr, c, 0.0f, 1.0f, 0.0f);
}

// Watches a weapon found by the picks, with the camera turned to look at it.
void watch_offsets() {
    views().camera_yaw = 0xF4EE0000u;
    views().camera_pitch = 0xF67E0000u;
    views().camera_roll = 0;
}

// The order target alone decides: any full object whose order target is the craft counts.
bool escorts_craft(const dynamic* d, const player_ship* c) {
    return keys::is_full(d) && d->order_target == c;
}

// Watches the next escort in the region's object order and starts again after the last: with A, B
// and C, B leads to C and C to A. A watched full object that is no escort is dropped first.
void escort_cycle(player_ship* c) {
    view_state& v = views();
    if (v.watched_object && keys::is_full(v.watched_object) && !escorts_craft(v.watched_object, c))
        v.watched_object = nullptr;
    dynamic* found = nullptr;
    // With nothing watched, a target that is already an escort is taken before the region is
    // searched.
    if (!v.watched_object && escorts_craft(c->target, c)) {
        v.watched_object = c->target;
        camera_set_view(5, 2, 2.0f);
        return;
    }
    if (!c->region) return;
    dynamic* first = nullptr;
    // With nothing watched there is no place to search from, so the first escort met is accepted.
    bool passed = v.watched_object == nullptr;
    for (dynamic* d = c->region->objects; d; d = d->next_dynamic()) {
        if (!escorts_craft(d, c)) continue;
        if (!first) first = d;
        // This test comes before the one that marks the watched object as passed, so the pick is
        // an escort further down the chain.
        if (passed && !found && d != v.watched_object) found = d;
        if (d == v.watched_object) passed = true;
    }
    // Reached when the watched escort is the last or the only one, or when the watched object is
    // not an escort at all.
    if (!found) found = first;
    if (!found) return;
    v.watched_object = found;
    // In the external view the target follows the watched escort; from other views the camera is
    // switched and the target stays.
    if (v.view_slot == kViewExternal) c->target = found;
    else camera_set_view(0, 2, 2.0f);
}

}  // namespace

// In the standard layout the NID and the TRS exclude each other, so showing one turns the other
// off. Other layouts leave both as they are.
void nid_show(player_ship* c) {
    if (views().hud_style == kHudStandard) c->trs_on = 0;
    c->nid_on = 1;
    c->display_focus = kFocusNid;
}

void trs_show(player_ship* c) {
    if (views().hud_style == kHudStandard) c->nid_on = 0;
    c->trs_on = 1;
    c->display_focus = kFocusTrs;
}

void vdd_show(player_ship* c) {
    c->vdd_on = 1;
    c->display_focus = kFocusVdd;
}

// One key does three things in turn: shows the display, gives it the focus, then pages it. Showing
// it also sets the focus, so the press after that already pages.
void nid_key(player_ship* c) {
    if (!c->nid_on) {
        nid_show(c);
        return;
    }
    c->last_display = kFocusNid;
    if (c->display_focus != kFocusNid) {
        c->display_focus = kFocusNid;
        return;
    }
    // In the alternate layout the press after page 2 turns the display off and resets it to page
    // 0.
    if (alternate_layout() && c->nid_page == 2) {
        c->nid_on = 0;
        c->nid_page = 0;
        return;
    }
    ++c->nid_page;
}

// Follows the same order as nid_key: show, focus, page. Only the alternate layout hides the
// display after its last page.
void trs_key(player_ship* c) {
    if (!c->trs_on) {
        trs_show(c);
        return;
    }
    c->last_display = kFocusTrs;
    if (c->display_focus != kFocusTrs) {
        c->display_focus = kFocusTrs;
        return;
    }
    trs_advance(c, alternate_layout());
}

// Runs through both displays as one ring: NID pages 0 to 3, then the TRS pages, then NID page 0
// again. The display being left has its page reset, so the next round begins at its start. When
// both are on, the NID is stepped first.
void lower_display_click(player_ship* c) {
    if (c->nid_on) {
        c->last_display = kFocusNid;
        c->display_focus = kFocusNid;
        ++c->nid_page;
        if (c->nid_page > 3) {
            c->nid_on = 0;
            c->nid_page = 0;
            c->trs_page = surface(c) ? 0 : 2;
            trs_show(c);
        }
    } else if (c->trs_on) {
        c->last_display = kFocusTrs;
        c->display_focus = kFocusTrs;
        contacts_stale();
        ++c->trs_page;
        if (c->trs_page > (c->is_on_foot ? 5 : 3)) {
            c->trs_on = 0;
            c->trs_page = surface(c) ? 0 : 2;
            c->nid_page = 0;
            nid_show(c);
        }
    } else {
        c->nid_page = 0;
        nid_show(c);
    }
}

void target_clear(player_ship* c) {
    refer(c, c->links[1], nullptr);
    c->destination_region = -1;
    c->set_target(nullptr);
    if (c->launch_records) {
        launch_record_set_target(c->launch_records, nullptr);
        if (c->is_carrier)
            for (int i = 0; i < launch_record_count(kSlotCarrier); ++i) {
                uint8_t* r = c->launch_records + i * kLaunchRecordSize;
                // Carriers clear only the records aimed at the selected target. The comparison
                // needs c->target, so this loop has to come before the selection is dropped below.
                if (launch_record_target(r) == c->target) weapon_select_clear(r);
            }
    }
    // With the lock on, this call only releases it; the selection goes with the next one.
    if (c->target_lock) c->target_lock = 0;
    else c->target = nullptr;
}

void pick_closest_attacker() {
    if (!radar_select_nearest(0x22) && !radar_select_nearest(0x2)) radar_select_nearest(0x40);
}

// Turns the pad's select button into a click whose effect depends on the view and the cursor's
// place. In the listed view slots it simply queues F1.
void pad_select_click() {
    const int slot = views().view_slot;
    const bool cockpit = (slot >= 1 && slot <= 5) || (slot >= 7 && slot <= 11) || (slot >= 13 && slot <= 17) ||
                         slot == 19 || (slot >= 21 && slot <= 23) || slot == 30 || slot == 31;
    if (cockpit) {
        key_push(kF1);
        return;
    }
    int width = 0, height = 0;
    platform::window_client_size(&width, &height);
    // Positions are laid out on a 640 by 480 screen and scaled to the window: in a window 1280
    // wide, 8 becomes 16.
    const auto sx = [&](int x) { return x * width / 640; };
    const auto sy = [&](int y) { return y * height / 480; };
    // Only the corner is scaled; the box stays 128 pixels wide and high. In a 1280 by 960 window
    // it covers x 16 to 143 and y 432 to 559.
    if (mouse_x >= sx(8) && mouse_x < sx(8) + 128 && mouse_y >= sy(216) && mouse_y < sy(216) + 128) {
        mouse_buttons |= 2;
    } else if (mouse_y > sy(330) && mouse_x < sx(320)) {
        if (player_craft) lower_display_click(player_craft);
    } else if (mouse_y > sy(330) && mouse_x > sx(320)) {
        key_push(kV);
    } else {
        mouse_buttons |= 1;
    }
}

bool display_key(int code) {
    player_ship* c = player_craft;
    if (!c) return false;
    switch (code) {
        case kR:
            // Counts down through 3, 2, 1 and back to 3; a mode of 0 also becomes 3.
            c->radar_mode = static_cast<uint8_t>(c->radar_mode <= 1 ? 3 : c->radar_mode - 1);
            if (c->radar_mode == 1) {
                c->radar_zoom = surface(c) ? 18 : 25;
                c->nid_page = 18;
            }
            return true;
        case kLeftBracket:
            // The zoom runs from 10 up to 26, or up to 19 on a surface.
            if (c->radar_zoom < (surface(c) ? 19 : 26)) ++c->radar_zoom;
            return true;
        case kRightBracket:
            if (c->radar_zoom > 10) --c->radar_zoom;
            return true;
        case kT: trs_key(c); return true;
        case kN: nid_key(c); return true;
        case kI:
            vdd_show(c);
            // Page 1 changes to 2 and any other page to 1, except page 4, where the key flips an
            // option and the page stays.
            if (c->vdd_page == 1) c->vdd_page = 2;
            else if (c->vdd_page == 4) c->vdd_option = !c->vdd_option;
            else c->vdd_page = 1;
            // Page 4 is not remembered as the page shown.
            if (c->vdd_page != 4) c->vdd_page_shown = c->vdd_page;
            return true;
        case kComma: list_step(c, false); return true;
        case kPeriod: list_step(c, true); return true;
        case shift(kComma): page_step(c, false); return true;
        case shift(kPeriod): page_step(c, true); return true;
        case kX:
            // Deletes the waypoint only while the NID has the focus on page 1 and a waypoint
            // record exists; otherwise the key clears the target.
            if (c->nid_page == 1 && c->display_focus == kFocusNid && waypoint_record_of(c)) waypoint_delete(c->craft_slot);
            else target_clear(c);
            return true;
        case shift(kX):
            if (!c->is_carrier || !c->launch_records) return true;
            for (int i = 0; i < launch_record_count(kSlotCarrier); ++i) weapon_select_clear(c->launch_records + i * kLaunchRecordSize);
            if (c->nid_page != 1 || c->display_focus != kFocusNid) radar_cycle_target(kCycleKeep);
            return true;
        case kBackslash:
        case kExtra:
            if (c->is_vehicle) return true;
            // A lock can be released without a target, but setting one needs it.
            if (c->target_lock) c->target_lock = 0;
            else if (c->target) c->target_lock = 1;
            return true;
        case kSlash: radar_get_ahead_target(); return true;
        case kO: pick_closest_attacker(); return true;
        case kK: radar_select_nearest(0x40); return true;
        case kL:
            if (!radar_select_nearest(0x23)) radar_select_nearest(0x40);
            return true;
        case kTab: priority_next(c); return true;
        case kP:
            if (c->target) {
                recent_list_touch(kPriorityTargets, c->target);
                designate(c, "SYS_PRIORITY_TARGET_ADDED");
            }
            return true;
        case alt(kD):
            if (keys::is_full(c->target)) {
                c->target->marked_timer = 300000;
                c->designated_target = c->target;
                designate(c, "SYS_TARGET_DESIGNATED");
            }
            return true;
        case kF7:
            if (radar_select_nearest(0x8)) camera_set_view(5, views().camera_mode, 10.0f);
            watch_offsets();
            return true;
        case kF8:
            if (radar_select_nearest(0x12) || radar_select_nearest(0x10)) {
                camera_set_view(5, views().camera_mode, 10.0f);
                watch_offsets();
            }
            return true;
        case kF9: camera_set_view(0, 8, 2.0f); return true;
        case kF10: camera_set_view(5, 8, 2.0f); return true;
        case kF11: escort_cycle(c); return true;
        case kPad5:
            views().camera_distance = 2.0f;
            views().camera_yaw = views().camera_pitch = views().camera_roll = 0;
            return true;
        default: break;
    }
    if (code >= kF1 && code <= kF6) {
        // The codes of F1 to F6 are consecutive: F1 gives view 1, F6 gives view 6. In flight state
        // 2 the key is still taken, but the view stays.
        if (c->flight_state != 2) camera_view_key(code - kF1 + 1);
        return true;
    }
    return false;
}

void priority_list_count_down(int elapsed_ms) {
    // Stopped at 0 because priority_next takes any value other than 0 as a list on screen. At 16
    // ms a frame, 4000 lasts 250 frames.
    if (priority_list_shown > 0) priority_list_shown = std::max(0, priority_list_shown - elapsed_ms);
}
