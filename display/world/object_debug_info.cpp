/*
 * Builds the debug read-outs as lists of positioned text lines and draws them in a separate step.
 * object_debug_lines walks down the left side with a column that holds the running row, adds the
 * class record's lines on the right, and calls itself for the leader and the next hop, all
 * appending to one list. The draw functions take the screen size from the device, collect the
 * lines and pass them to draw_lines, so the line builders themselves need no device.
 */
#include "display/world/object_debug_info.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "ai/on_foot/item_mgr.h"
#include "ai/waypoints/waypoint_record.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_text.h"
#include "engine/model/model.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kTitleColour = 14;
constexpr int kTextColour = 15;
constexpr int kAirborneColour = 4;  // a person off the ground
constexpr int kNamesPerTrackingLine = 6;
constexpr double kFeet = 0.3048;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    // Text longer than 511 characters is cut off, and the result is still terminated.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

const char* label(const dynamic* d) {
    // A missing object and an object without a label both give an empty string, so the result can
    // go straight to a %s.
    const char* text = d ? seam_object_label(d) : nullptr;
    return text ? text : "";
}

const char* group_name(const object_head* o) { return o->group && o->group->name ? o->group->name : "?"; }

// The waypoint being followed: of the ground path when there is one, else of
// the order's waypoint record.
int waypoint_number(dynamic* d) {
    // A ground path wins over the waypoint record when it has at least one point; with neither,
    // the number shown is 0.
    if (d->pp_list && d->pp_count > 0) return d->pp_index;
    const waypoint_record* w = waypoint_record_of(d);
    return w ? w->last_reached : 0;
}

const char* animation_name(const dynamic* d) {
    const char* name = d->model ? d->model->GetAnimationName(d->model->GetCurrentAnimation()) : nullptr;
    return name ? name : "UNKNOWN ANIMATION";
}

// Rows of the running position: a line at running row r sits at screen row 2r.
struct column {
    // The list is held by reference, so nested read-outs add to the caller's list, while each
    // column keeps its own running row.
    std::vector<debug_line>& out;
    int height;
    int32_t y;
    // Steps are written for a screen 480 high: a step of 6 becomes 12 on a screen 960 high.
    int32_t scaled(float v) const { return fmul_div(v, float(height), 480.0f); }
    void line(int32_t row, int colour, std::string text) { out.push_back({0, row, colour, std::move(text)}); }
};

void speed_line(column& c, dynamic* d) {
    const bool person = d->class_record && d->class_record->is_person();
    const bool surface = d->region && d->region->surface;
    // Over a surface the line shows the height in feet, so a z of 304.8 prints as 1000; elsewhere
    // the jump recharge takes its place.
    std::string text = surface ? format("speed: %f mps,ALT: %f,JINK %d", double(d->speed), d->position.z / kFeet,
                                        int(d->jink_kind))
                               : format("speed: %f mps,JUMP %d,JINK %d", double(d->speed), int(d->jump_recharge),
                                        int(d->jink_kind));
    // Animation, gait and posture are added for persons with an item manager, since both codes are
    // read through it.
    if (person && d->item_mgr)
        text += format(" %s %s %s %s", animation_name(d), d->fp_status_text ? d->fp_status_text : "",
                       gait_name(d->item_mgr->GetGait()), posture_name(d->item_mgr->GetPosture()));
    c.line(2 * c.y, person && d->landed == 0 ? kAirborneColour : kTextColour, std::move(text));
}

// The lines of things the object may have: each only when it has it.
void relation_lines(column& c, dynamic* d) {
    std::vector<std::string> lines;
    if (d->orbit_body)
        lines.push_back(format("ORBIT: %s, RANGE: %f Km", label(d->orbit_body),
                               vec3d_length(vec3d_sub(d->orbit_body->position, d->position)) / 1000.0));
    if (d->launcher) lines.push_back(format("LAUNCH PLATFORM: %s", label(d->launcher)));
    if (d->last_contact) lines.push_back(format("Last collided with:%s", label(d->last_contact)));
    // The index is checked against the region count before the table is read, so a negative or too
    // large destination gives no line.
    if (d->destination_region >= 0 && d->destination_region < region_count)
        lines.push_back(format("Navigating to %s", region_name(&region_table[d->destination_region])));
    for (std::string& text : lines) {
        c.line(2 * c.y, kTextColour, std::move(text));
        c.y += c.scaled(6);
    }
}

void tracking_lines(column& c, const dynamic* d) {
    std::vector<const dynamic*> seen;
    // Slots may be empty or name the same object twice. Nulls are skipped and repeats dropped,
    // with the first appearance setting the order.
    for (int i = 0; d->tracked && i < d->max_tracked; ++i) {
        const dynamic* t = d->tracked[i];
        if (t && std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
    }
    size_t next = 0;
    // The loop body runs at least once, so the heading appears even when nothing is tracked. Eight
    // different targets give a headed line of six names and a second, unheaded line of two.
    do {
        std::string text = next == 0 ? "Tracking: " : "";
        for (size_t n = 0; n < kNamesPerTrackingLine && next < seen.size(); ++n, ++next) {
            if (n) text += ' ';
            text += group_name(seen[next]);
        }
        c.line(2 * c.y, kTextColour, std::move(text));
        c.y += 6;
    } while (next < seen.size());
}

}  // namespace

const char* gait_name(int code) {
    // Code 4 has no name here and gives an empty string like any unknown code.
    switch (code) {
        case 0: return "Stop";
        case 1: return "Walk";
        case 2: return "WalkLeft";
        case 3: return "WalkRight";
        case 5: return "Run";
        case 6: return "RunBack";
        case 7: return "Die";
        default: return "";
    }
}

const char* posture_name(int code) {
    static const char* const kNames[] = {"Stand", "Crouch", "Prone", "Jump", "Float", "Swim", "Die", "Fly", "ProneDive"};
    // Negative codes are refused as well as those past the table, so 0 to 8 are the codes that
    // reach it.
    return code >= 0 && code < int(std::size(kNames)) ? kNames[code] : "";
}

void object_debug_lines(std::vector<debug_line>& out, dynamic* d, int32_t y, const char* title, int screen_width,
                        int screen_height) {
    if (!d) return;
    column c{out, screen_height, y};
    // An object without this flag gets its title and one line of name, group and radius; the
    // return keeps the rest of its state from being read.
    if (!(d->flags & kDynFull)) {
        c.line(2 * c.y + 4, kTitleColour, title);
        c.y += c.scaled(10);
        c.line(2 * c.y, kTextColour,
               format("%s (instance of %s), radius %f", label(d), group_name(d), double(d->radius)));
        return;
    }
    // Only the first levels recurse: the rows below 22 are those of the camera's subject.
    if (c.y < 22) {
        if (d->class_record) class_debug_lines(out, *d->class_record, screen_width, screen_height);
        // On a screen 480 high, a subject at row 12 puts its leader at row 74 and its next hop at
        // row 124. Both are past 22, so they do not recurse further, and two craft that lead each
        // other cannot loop.
        if (d->order_target) object_debug_lines(out, d->order_target, c.y + c.scaled(62), "LEADER", screen_width,
                                                screen_height);
        dynamic* hop = d->route_next_hop();
        // A craft that is its own next hop is left out, as it would be listed twice.
        if (hop && hop != d) object_debug_lines(out, hop, c.y + c.scaled(112), "TARGET", screen_width, screen_height);
    }
    c.y += c.scaled(2);
    c.line(2 * c.y, kTitleColour, title);
    c.y += c.scaled(8);
    c.line(2 * c.y, kTextColour,
           format("%s(%s)id:%d,way:%d,state:%s,%s,%s,RANGE: %f Km", label(d), group_name(d), int(seam_wing_number(d)),
                  waypoint_number(d), d->ai_order_name(), d->ai_tactic_name(), d->movement_state_name(),
                  double(d->dist_to_goal) / 1000.0));
    c.y += c.scaled(6);
    speed_line(c, d);
    c.y += c.scaled(6);
    relation_lines(c, d);

    tracking_lines(c, d);
    // The class record may be missing: the height then prints as 0 and the turret line is skipped.
    const dynamic_class* k = d->class_record;
    c.line(2 * c.y, kTextColour,
           format("SIZE: %f HEIGHT ABOVE GROUND %f", double(d->radius), k ? double(k->base_height) : 0.0));
    c.y += 6;
    if (k && k->turret_count > 0) {
        // Our mounts carry no objects of their own: the count alone.
        c.line(2 * c.y, kTextColour, format("Turrets (%d): ", int(k->turret_count)));
        c.y += 6;
    }
    if (d->held_by) {
        c.line(2 * c.y, kTextColour, format("TRACTORED BY: %s", label(d->held_by)));
        c.y += 6;
    }
}

void class_debug_lines(std::vector<debug_line>& out, const dynamic_class& c, int screen_width, int screen_height) {
    const std::string lines[] = {
        format("ENERGY %d", int(c.damage)),
        format("FLAGS %04X", unsigned(c.flags)),
        format("CLASS %d", int(c.category)),
        format("VALUE %d", int(c.value)),
        format("ACC %f", double(c.acceleration)),
        format("DEC %f", double(c.speed_blend)),
        format("VMAX %ld", long(c.top_speed)),
        format("VMIN %ld", long(c.min_speed)),
        format("VCRS %ld", long(c.cruise_speed)),
        format("SPIN %d,%d,%d", int(c.spin_rate[0]), int(c.spin_rate[1]), int(c.spin_rate[2])),
        format("RATES %f,%f,%f", double(c.max_pitch_rate), double(c.max_roll_rate), double(c.max_yaw_rate)),
        format("GRANGE %ld", long(c.weapon_range)),
        format("TGCHARGE %ld", long(c.reload_ms)),
        format("TMRELOAD %ld", long(c.tube_reload_ms)),
        format("TMACQ %ld", long(c.lock_time_ms)),
    };
    // The column starts at 500 of 640 across, which is 1000 on a screen 1280 wide.
    const int x = fmul_div(500.0f, float(screen_width), 640.0f);
    // The first row is 479 - 216 = 263, and the fifteenth line lands on row 431 of 480. Rows are
    // counted in 480-high units and scaled one by one, so rounding does not add up down the
    // column.
    int row = 479 - 18 * 12;
    for (const std::string& text : lines) {
        out.push_back({x, fmul_div(float(row), float(screen_height), 480.0f), kTextColour, text});
        row += 12;
    }
}

namespace {

void draw_lines(const std::vector<debug_line>& lines) {
    for (const debug_line& l : lines) g2d_text_pal(l.text.c_str(), l.x, l.y, 0, 0, uint32_t(l.colour), false);
}

}  // namespace

void draw_object_debug_info(dynamic* subject, int32_t y, const char* title) {
    // The screen size comes from the device, so without one there is nothing to lay out or draw.
    if (!g_gfx) return;
    std::vector<debug_line> lines;
    object_debug_lines(lines, subject, y, title, g_gfx->width, g_gfx->height);
    draw_lines(lines);
}

void draw_class_debug_info(const dynamic_class* c) {
    if (!g_gfx || !c) return;
    std::vector<debug_line> lines;
    class_debug_lines(lines, *c, g_gfx->width, g_gfx->height);
    draw_lines(lines);
}
