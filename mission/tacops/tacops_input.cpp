/*
 * Turns keys and the mouse sample into changes of the map state that the drawing reads. A key call
 * first runs the mouse step, which compares the sampled buttons with the remembered ones to tell
 * presses, drags and releases apart. A press looks up the markers that the last drawn frame left
 * in the pick list, and may select, frame or start an order. The click mode carries a waypoint
 * order from one press to the next. Held camera keys are polled separately, once per drawn frame,
 * and the last functions tell which orders can be given.
 */
#include "mission/tacops/tacops_input.h"

#include <algorithm>
#include <cmath>

#include "ai/waypoints/waypoint_record.h"
#include "display/camera.h"
#include "display/targeting/radar_contacts.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/menu_panel.h"
#include "mission/tacops/tacops_panels.h"
#include "mission/tacops/tacops_state.h"
#include "mission/tacops/tacops_view.h"
#include "player/bay_records.h"
#include "player/craft_ops/station_tally.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/input/key_queue.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

// May stay null: tacops_key tests it before calling. Esc passes 0 and Shift-Esc passes 1.
void (*tacops_start_typing)(int mode) = nullptr;

namespace {

// Codes as tacops_key receives them, where a key with Alt or Shift has a code of its own. Held
// keys are polled with the scan codes of the next enum instead.
enum : int {
    kKeyEsc = 1, kKeyMinus = 12, kKeyEqual = 13, kKeyReturn = 28, kKeyComma = 51, kKeyPeriod = 52, kKeySpace = 57,
    kKeyF1 = 59, kKeyF9 = 67, kKeyF10 = 68, kKeyPad4 = 75, kKeyPad5 = 76,
    kAltE = 218, kAltQ = 216, kAltS = 231, kAltX = 245, kShiftEsc = 101,
};
enum : int {
    kScanPad7 = 71, kScanPad8 = 72, kScanPad9 = 73, kScanPad4 = 75, kScanPad6 = 77, kScanPad1 = 79, kScanPad2 = 80,
    kScanPad3 = 81, kScanPad0 = 82, kScanPadPoint = 83, kScanLeftShift = 42, kScanLeftAlt = 56,
};
// In squared pixels, with the limit itself excluded: an offset of 6 by 8 gives 100 and misses.
constexpr int kPickRadiusSquared = 100;

bool shift_held() { return key_down(kScanLeftShift); }

// The fallback size keeps the drag and zoom divisions meaningful while the window has no client
// area.
int screen_width() { return client_width > 0 ? client_width : 640; }
int screen_height() { return client_height > 0 ? client_height : 480; }

void toggle(int32_t bit) { tacops_display_flags ^= bit; }

// Null when no valid slot is selected, so callers must test the result.
waypoint_record* selected_record() {
    return tacops_selected_slot >= 0 && tacops_selected_slot < kWaypointRecords
               ? &waypoint_table()[tacops_selected_slot]
               : nullptr;
}

// With no object selected the click mode stays as it is, so the order goes on waiting for a
// target.
void set_target_of_selected_waypoint() {
    if (!tacops_object) return;
    waypoint_set_target(tacops_region, tacops_selected_slot, tacops_object);
    tacops_click_mode = kTacopsNoOrder;
}

// The rotate drag turns a full turn across the screen.
uint32_t drag_turn(int delta, int extent) {
    // Angles are 32-bit with 2^32 as a full turn. On a 641 pixel extent a drag of 320 gives 65536
    // * 320 / 640 = 32768, times 65536 = 2^31, half a turn. Leftward or upward drags are negative
    // and wrap to the matching angle.
    return static_cast<uint32_t>(mul_div(65536, delta, std::max(extent - 1, 1))) * 65536u;
}

// Gives half the side of a cube around the marker and sets its centre. An unknown kind or a
// contact that has gone yields a zero-sized box at the marker's recorded point.
vec3d marker_box_half(const tacops_marker& m, vec3d* centre) {
    double half = 0.0;
    *centre = m.world;
    switch (m.kind) {
        case kMarkContact:
            if (m.a >= 0 && m.a < kRadarCapacity && radar_contacts[m.a].object) {
                // The contact may have moved since its marker was drawn, so its present position
                // replaces the recorded one.
                const object_head* o = radar_contacts[m.a].object;
                *centre = static_cast<const dynamic*>(o)->position_at(sim_clock);
                half = o->radius;
            }
            break;
        case kMarkWaypointPoint:
        case kMarkWaypointTarget:
            half = m.a >= 0 && m.a < kWaypointRecords && m.b >= 0 && m.b < kWaypointEntries
                       ? waypoint_table()[m.a].arrival_radius(m.b)
                       : 100.0;
            break;
        case kMarkMzone: half = 102400.0; break;
        // Does not depend on the scene's template; it equals the half size the drawing uses for a
        // scene without one.
        case kMarkScene: half = 1600.0; break;
        default: break;
    }
    return {half, half, half};
}

// Moves the camera, the mouse's world point and the drag anchor together, so that none of them
// still refers to the view before the jump.
void frame_box(const vec3d& lo, const vec3d& hi, double zoom) {
    const vec3d centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    tacops.camera = centre;
    tacops.mouse.world_point = centre;
    tacops.mouse.drag_anchor = centre;
    tacops_set_zoom(static_cast<float>(zoom));
}

double largest_side(const vec3d& lo, const vec3d& hi) {
    return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

}  // namespace

// The result is an offset, not a position: callers add it to the camera or subtract it from the
// drag anchor.
vec3d tacops_mouse_offset(double depth) {
    const vec3d p = g2d_unproject(tacops.mouse.x, tacops.mouse.y, static_cast<float>(depth));
    return tacops_camera_to_world(p);
}

// Returns 0 when the map has used the key, otherwise the key itself for the caller to handle. The
// mouse step runs first, whatever the key, so a close requested by a click takes effect in the
// same call.
int tacops_key(int key, int /*ch*/) {
    if (menu_root)
        tacops.mouse.ignore_until_released = true;
    else
        tacops_mouse();
    if (tacops_close_requested) {
        // Drops a half-given waypoint order so that it is not still waiting after the map closes.
        tacops_click_mode = kTacopsNoOrder;
        tacops_close();
        return 0;
    }
    switch (key) {
        case kKeyEsc:
        case kShiftEsc:
            if (tacops_start_typing) tacops_start_typing(key == kKeyEsc ? 0 : 1);
            return 0;
        case kKeyMinus: tacops_zoom_out(); return 0;
        case kKeyEqual: tacops_zoom_in(); return 0;
        case kKeyReturn: toggle(kShowWorld); return 0;
        case kKeySpace: toggle(kShowAllLabels); return 0;
        // These keys are swallowed without effect, so the caller does not act on them either.
        case kKeyComma:
        case kKeyPeriod:
        case kKeyPad4:
        case kAltE: return 0;
        case kKeyF10:
            if (!local_player) return key;
            if (tacops_object) {
                views().watched_object = tacops_object;
                camera_set_view(6, 8, 2.0f);
            }
            return 0;
        case kKeyPad5: tacops_home(); return 0;
        case kAltQ:
            if (local_player) {
                tacops_close();
                return 0;
            }
            // A dedicated server's session loop ends on the returned key.
            tacops_close_requested = true;
            return key;
        case kAltS:
            if (local_player) tacops_close();
            return 0;
        // Works only with debug keys or the debug log on; otherwise the key is swallowed. The
        // selection is cleared because it would name the destroyed object.
        case kAltX:
            if ((debug_keys || debug_log) && tacops_object) {
                tacops_object->destroy(player_craft, 1, "ALT-X from TACOPS");
                tacops_object = nullptr;
            }
            return 0;
        default: break;
    }
    if (key >= kKeyF1 && key <= kKeyF9) {
        if (!local_player) return key;
        view_state& v = views();
        if (v.camera_external) {
            // The pad's stick just switched to an external view: the map stays
            // up, re-aimed. The flag is taken so that the next key closes it.
            v.camera_external = false;
            tacops_reset(true);
            v.watched_object = nullptr;
            return 0;
        }
        tacops_close();
        return 0;
    }
    return key;
}

void tacops_camera_keys(int frame_ms) {
    // 655360 angle units per millisecond make a full turn of 2^32 in about 6.5 seconds; left Alt
    // slows this to a tenth.
    uint32_t step = static_cast<uint32_t>(frame_ms) * 655360u;
    if (key_down(kScanLeftAlt)) step /= 10;
    if (shift_held()) {
        const double d = tacops.zoom * static_cast<double>(step) / 65536.0;
        vec3d move{};
        if (key_down(kScanPad2)) move.y += d;
        if (key_down(kScanPad8)) move.y -= d;
        if (key_down(kScanPad6)) move.x += d;
        if (key_down(kScanPad4)) move.x -= d;
        // The move was built along the screen's axes; turning it into world axes makes the pan
        // follow the view's present heading and pitch.
        const vec3d w = tacops_camera_to_world(move);
        tacops.camera = vec3d{tacops.camera.x + w.x, tacops.camera.y + w.y, tacops.camera.z + w.z};
    } else if (tacops.view_mode == kTacopsFree || tacops.view_mode == kTacopsScene) {
        // Only the free and scene views turn and zoom by keys, since tacops_draw sets the two flat
        // maps back to top-down on each frame. The angles wrap at a full turn.
        if (key_down(kScanPad2)) tacops.pitch += step;
        if (key_down(kScanPad8)) tacops.pitch -= step;
        if (key_down(kScanPad6)) tacops.heading += step;
        if (key_down(kScanPad4)) tacops.heading -= step;
        if (key_down(kScanPad0)) tacops.roll += step;
        if (key_down(kScanPadPoint)) tacops.roll -= step;
        int factor = 0;
        if (key_down(kScanPad1))
            factor = -1;
        else if (key_down(kScanPad7))
            factor = 1;
        else if (key_down(kScanPad9))
            factor = 5;
        else if (key_down(kScanPad3))
            factor = -5;
        if (factor) {
            // The factor is thousandths per millisecond: at 20 ms, factor 1 multiplies the zoom by
            // 1.02 and factor -5 by 0.9. A frame of 200 ms or more at -5 gives zero or less, which
            // the clamp at the end corrects.
            tacops.zoom = static_cast<float>(tacops.zoom * (factor * frame_ms + 1000) * 0.001);
            // Above 25600 tacops_surface_view_mode would leave the scene view for the MZONE map.
            if (tacops.view_mode == kTacopsScene) tacops.zoom = std::min(tacops.zoom, 25600.0f);
        }
    }
    // Runs even with no key held, so it also bounds a zoom that the two-button mouse drag left out
    // of range.
    tacops.zoom = std::clamp(tacops.zoom, kTacopsZoomMin, kTacopsZoomMax);
}

// Hands over a click that was taken elsewhere: the map ignores the buttons until both are up. The
// drawing and the mouse step both call this, and whichever comes first clears the latch.
void tacops_mouse_take_click_latch() {
    if (!tacops_click_latch) return;
    tacops_click_latch = false;
    tacops.mouse.ignore_until_released = true;
}

void tacops_mouse() {
    tacops_mouse_state& m = tacops.mouse;
    // Tells map_mouse_take that a held press or release has been seen and may be replaced by the
    // next sample.
    m.looked = true;
    tacops_mouse_take_click_latch();
    if (m.ignore_until_released) {
        if (m.buttons & 3) return;
        m.ignore_until_released = false;
    }
    // One pixel of movement turns a click into a drag, which keeps its release from zooming.
    if (m.x != m.last_x || m.y != m.last_y) {
        if (m.left_drag) m.left_moved = true;
        if (m.right_drag) m.right_moved = true;
        m.last_x = m.x;
        m.last_y = m.y;
    }
    double depth = tacops.zoom;
    // While a waypoint is being placed the drawing holds the view straight down, so on a surface
    // the eye's vertical offset gives the depth of the point under the pointer.
    if (tacops_on_surface() && tacops_click_mode == kTacopsSetPosition) depth = -tacops.eye_offset.z;
    const vec3d off = tacops_mouse_offset(depth);
    m.world_point = {tacops.camera.x + off.x, tacops.camera.y + off.y, tacops.camera.z + off.z};
    // The waypoint follows the pointer on every step, before the final click. Ending the order
    // with the right button does not put the old point back.
    if (tacops_click_mode == kTacopsSetPosition)
        waypoint_set_point(tacops_region, tacops_selected_slot, m.world_point.x, m.world_point.y);

    const bool left = m.buttons & 1, right = m.buttons & 2;
    if (right) {
        if (!m.right_down) {
            // Decided at the press and kept for the whole drag, so a drag that leaves the target
            // view goes on turning that view.
            m.drag_in_target_view = tacops_mouse_in_target_view();
            const bool map_mode = tacops.view_mode == kTacopsPlanetMap || tacops.view_mode == kTacopsMzoneMap;
            if (m.drag_in_target_view || !map_mode) {
                m.right_drag = true;
                m.right_moved = false;
                m.start_heading = m.drag_in_target_view ? tacops.target_heading : tacops.heading;
                m.start_pitch = m.drag_in_target_view ? tacops.target_pitch : tacops.pitch;
                m.drag_x = m.x;
                m.drag_y = m.y;
            }
        } else if (m.right_drag) {
            // Computed from the angles at the press rather than added step by step, so rounding
            // does not build up.
            const uint32_t h = m.start_heading + drag_turn(m.x - m.drag_x, screen_width());
            const uint32_t p = m.start_pitch + drag_turn(m.y - m.drag_y, screen_height());
            (m.drag_in_target_view ? tacops.target_heading : tacops.heading) = h;
            (m.drag_in_target_view ? tacops.target_pitch : tacops.pitch) = p;
        }
        m.right_down = true;
    } else if (m.right_down) {
        // A right click without movement zooms out. On the flat maps no right drag starts outside
        // the target view, so there a click only cancels the waiting order.
        if (m.right_drag && !m.right_moved) tacops_zoom_out();
        m.right_drag = false;
        tacops_click_mode = kTacopsNoOrder;
        m.right_down = false;
    }

    if (left) {
        if (right) {
            if (!m.left_down) {
                // The left button joining a held right one starts a zoom drag. Ending both drags
                // and marking them moved keeps the releases from counting as clicks.
                m.left_drag = m.right_drag = false;
                m.left_moved = m.right_moved = true;
                m.zoom_start_y = m.y;
                m.zoom_start = m.drag_in_target_view ? tacops.target_distance : tacops.zoom;
            } else if (m.drag_in_target_view) {
                tacops.target_distance = std::max(m.zoom_start + (m.y - m.zoom_start_y) * 4.0f, 100.0f);
            } else {
                tacops.zoom = static_cast<float>((m.y - m.zoom_start_y) * (4294967296.0 / screen_height()) +
                                                 m.zoom_start);
            }
        } else if (m.left_down && !m.panel_consumed && tacops_click_mode == kTacopsNoOrder) {
            if (m.left_drag && !m.drag_in_target_view) {
                const vec3d o = tacops_mouse_offset(tacops.zoom);
                // Subtracting the pointer's offset from the anchor keeps the grabbed world point
                // under the pointer.
                tacops.camera = {m.drag_anchor.x - o.x, m.drag_anchor.y - o.y, m.drag_anchor.z - o.z};
            }
        } else if (!m.left_down) {
            if (tacops_mouse_in_target_view()) {
                // The press belongs to the target view, so its release must neither zoom the map
                // nor finish an order.
                m.panel_consumed = true;
            } else if (tacops_click_mode == kTacopsNoOrder || tacops_click_mode == kTacopsPickTarget) {
                // A target waypoint's click enters target picking: the press
                // that gives the target is the next one.
                const int mode_at_press = tacops_click_mode;
                if (tacops_click_select()) {
                    // The rest of this press is dropped. As left_down is then not set below, the
                    // release does not zoom in on top of the selection.
                    m.ignore_until_released = true;
                } else if (tacops.view_mode != kTacopsPlanetMap && tacops.view_mode != kTacopsMzoneMap) {
                    // Tracking must end here, or the next drawing would put the camera back on the
                    // tracked object and undo the drag.
                    tacops.tracked = nullptr;
                    m.left_drag = true;
                    m.left_moved = false;
                    m.drag_in_target_view = false;
                    m.drag_anchor = m.world_point;
                }
                if (mode_at_press == kTacopsPickTarget && tacops_click_mode == kTacopsPickTarget)
                    set_target_of_selected_waypoint();
            }
        }
        if (!m.ignore_until_released) m.left_down = true;
    } else if (m.left_down) {
        if (!m.panel_consumed) {
            switch (tacops_click_mode) {
                case kTacopsNoOrder:
                    if (m.left_drag && !m.left_moved) tacops_zoom_in();
                    break;
                case kTacopsPickTarget: set_target_of_selected_waypoint(); break;
                case kTacopsSetPosition:
                    // In this mode the press alone does nothing; the release fixes the point and
                    // ends the order.
                    waypoint_set_point(tacops_region, tacops_selected_slot, m.world_point.x, m.world_point.y);
                    tacops_click_mode = kTacopsNoOrder;
                    break;
                default: tacops_click_mode = kTacopsNoOrder; break;
            }
            m.left_drag = false;
        }
        m.left_down = false;
        m.panel_consumed = false;
    }
}

// Returns the index of the marker nearest the pointer, or -1, and flags each hit in the list. The
// box encloses all hits, not just the nearest, and is zero when there are none. Null outputs are
// skipped.
int tacops_pick(vec3d* box_min, vec3d* box_max, int* count) {
    int best = -1;
    int64_t best_d2 = 0x7fffffff;
    int hits = 0;
    vec3d lo{}, hi{};
    for (int i = 0; i < tacops.pick_count; ++i) tacops.picks[i].hit = 0;
    for (int i = 0; i < tacops.pick_count; ++i) {
        tacops_marker& e = tacops.picks[i];
        const int dx = e.x - tacops.mouse.x, dy = e.y - tacops.mouse.y;
        const int64_t d2 = int64_t{dx} * dx + int64_t{dy} * dy;
        if (d2 >= kPickRadiusSquared) continue;
        // On the planet map an MZONE needs a closer hit than the general radius: 4 pixels to the
        // side is inside the radius but is rejected here.
        if (tacops.view_mode == kTacopsPlanetMap && e.kind == kMarkMzone && (std::abs(dx) > 3 || std::abs(dy) > 2))
            continue;
        vec3d c;
        const vec3d h = marker_box_half(e, &c);
        const vec3d a{c.x - h.x, c.y - h.y, c.z - h.z}, b{c.x + h.x, c.y + h.y, c.z + h.z};
        // The first hit sets the box outright; merging it with the zero start value would stretch
        // the box to the world's origin.
        if (hits == 0) {
            lo = a;
            hi = b;
        } else {
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
        e.hit = 1;
        ++hits;
        // The strict comparison leaves the earlier marker chosen when two are equally near.
        if (d2 < best_d2) {
            best_d2 = d2;
            best = i;
        }
    }
    if (box_min) *box_min = lo;
    if (box_max) *box_max = hi;
    if (count) *count = hits;
    return best;
}

// Returns true when any marker was hit, even if nothing ended up selected; tacops_mouse then drops
// the rest of the press.
bool tacops_click_select() {
    vec3d lo, hi;
    int hits = 0;
    const int best = tacops_pick(&lo, &hi, &hits);
    if (best < 0) return false;
    const bool shift = shift_held();
    // Several markers under the pointer select nothing: the view closes in on their common box so
    // that a further click can tell them apart. Shift takes the nearest at once.
    if (hits >= 2 && !shift) {
        frame_box(lo, hi, largest_side(lo, hi));
        tacops.tracked = nullptr;
        tacops_top_down();
        return true;
    }
    const tacops_marker e = tacops.picks[best];
    switch (e.kind) {
        case kMarkContact: {
            // The marker holds an index into the radar contacts, which are rebuilt on each
            // drawing. An empty entry clears the selection.
            dynamic* d = e.a >= 0 && e.a < kRadarCapacity ? static_cast<dynamic*>(radar_contacts[e.a].object) : nullptr;
            tacops_object = d;
            if (!shift) {
                // A lone contact of radius 50 has a box 100 wide and gets a zoom of 200. With
                // shift the object is selected but the camera stays.
                frame_box(lo, hi, 2.0 * largest_side(lo, hi));
                tacops.tracked = d;
            }
            // The orders menu stays shut while a target is being picked, so that such a click only
            // chooses the object.
            if (hits == 1 && tacops_click_mode == kTacopsNoOrder && d) menus_open_orders_for_selection();
            break;
        }
        case kMarkWaypointPoint:
        case kMarkWaypointTarget: {
            tacops_selected_slot = static_cast<int8_t>(e.a & 0xff);
            waypoint_set_selected(tacops_selected_slot, e.b);
            if (e.kind == kMarkWaypointTarget) {
                // The waypoint's own target is what a following press gives it.
                const waypoint_record* rec = selected_record();
                if (rec && e.b >= 0 && e.b < kWaypointEntries) tacops_object = rec->target(e.b);
            }
            // Only an unambiguous hit starts an order; a shift-click among several markers just
            // selects the waypoint.
            if (hits == 1) tacops_click_mode = e.kind == kMarkWaypointPoint ? kTacopsSetPosition : kTacopsPickTarget;
            break;
        }
        case kMarkMzone:
            if (shift) break;
            tacops.mzone = tacops_mzone_by_index(e.a);
            tacops.mzone_valid = tacops.mzone != nullptr;
            tacops.camera = e.world;
            tacops.mouse.drag_anchor = e.world;
            tacops_set_zoom(kMzoneZoom);
            tacops.tracked = nullptr;
            tacops_top_down();
            // Restarting the clock makes the scene boxes of the newly opened MZONE grow in from
            // the beginning.
            tacops.map_clock = 0;
            break;
        case kMarkScene:
            if (shift) break;
            tacops.camera = tacops.mouse.drag_anchor = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
            tacops_set_zoom(kSceneZoom);
            tacops.tracked = nullptr;
            tacops_top_down();
            break;
        default: break;
    }
    return true;
}

// Slots 1 to 16 and 17 to 32 need a manned station and a ready bay, for example slot 20 reads
// sc[3]. Slots 33 to 48 need only the station; others, 0 included, are not ready.
bool tacops_craft_ready(int slot) {
    if (!g_player_state) return false;
    if (slot >= 1 && slot <= 16) return station_manned(slot) && g_player_state->fc[slot - 1].state == kBayReady;
    if (slot >= 17 && slot <= 32) return station_manned(slot) && g_player_state->sc[slot - 17].state == kBayReady;
    if (slot >= 33 && slot <= 48) return station_manned(slot);
    return false;
}

// Asking has a side effect: unless the career is 0 and the carrier is out, the selected slot is
// first set to the player's own craft. Callers should expect the selection to change.
bool tacops_order_allowed(int action) {
    bool ready = false;
    const int career = g_player_state ? g_player_state->career : 0;
    const bool carrier_out = player_ships[0].flight_state != 0;
    if (local_player) {
        if ((career != 0 || !carrier_out) && player_craft) tacops_selected_slot = player_craft->craft_slot;
        ready = tacops_craft_ready(tacops_selected_slot);
    }
    const int slot = tacops_selected_slot;
    // Shared condition of the orders that work on an existing waypoint: a local player, a view
    // other than the planet map and at least one waypoint in the slot.
    const auto waypoint_row = [&] {
        return local_player && tacops.view_mode != kTacopsPlanetMap && slot >= 0 && waypoint_count(slot) >= 1;
    };
    switch (action) {
        case 3:
            if (!local_player) return false;
            return !(player_craft && player_craft->is_on_foot && (career != 0 || !carrier_out));
        case 5: return local_player && career == 0 && carrier_out;
        case 6:
        case 7: return local_player && ready && slot >= 0 && slot <= 48;
        case 8:
        case 10:
        case 13: return waypoint_row();
        // Adding is allowed up to the eighth waypoint: with 7 present it is offered, with 8 it is
        // not.
        case 9: return local_player && tacops.view_mode != kTacopsPlanetMap && slot >= 0 && waypoint_count(slot) < 8;
        case 11:
        case 12: {
            if (!waypoint_row()) return false;
            // Splits the two orders by the selected waypoint's code: 12 applies when the code
            // needs a target and 11 when it does not, so they are not both allowed at once.
            const bool action_code = waypoint_code_needs_target(waypoint_selected_code(slot));
            return action == 11 ? !action_code : action_code;
        }
        default: return true;
    }
}
