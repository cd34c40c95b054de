/*
 * Draws the panel that shows one object: its model in a viewport of its own, then 2D text and
 * gauges on top. target_view_panel runs the sequence, and draw_model must give the main viewport
 * back before any 2D drawing. After that comes the cargo manifest, the followed missile's figures
 * or the object's state, then the labels, the static and the tow reticle. Objects without the
 * kDynFull flag get the model and little else. The cargo tally, the camera position and the
 * graphics states are shared with other code, so they are cleared or restored around their use.
 */
#include "display/pages/target_view_panel.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "ai/cargo_tally.h"
#include "display/hud/gauges.h"
#include "display/hud/hud_conventions.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "engine/gfx/gfx.h"
#include "scene/object_overlay.h"
#include "scene/shader_manager.h"
#include "scene/world_pass.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "motion/flight/tow.h"
#include "world/fixed_point.h"
#include "world/vec_math.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/tables/items_table.h"

// Null while no missile is followed. While set, it widens the model's depth range and, for a local
// player, tints the panel.
dynamic* missile_camera = nullptr;

namespace {

constexpr float kWideFar = 600000.0f;
const uint32_t kBlackOnCyan = hud_text_colours(0, 3);

// The flag must be tested before the cast; null tells callers that the object has no dynamic state
// to read.
dynamic* full(object_head* o) { return o && (o->flags & kDynFull) ? static_cast<dynamic*>(o) : nullptr; }

void draw_model(const target_view_request& q, dynamic* d) {
    // The panel's right and bottom edges are inclusive, hence the added 1.
    const int w = q.right - q.left + 1, h = q.bottom - q.top + 1;
    float znear = 0, zfar = 0;
    // Leaves before any device state is touched, so nothing has to be restored on this path.
    if (!target_view_planes(q.object->radius, q.wide || missile_camera, &znear, &zfar)) return;
    GfxViewport v;
    // Without a draw context the picture is 256 by 256 at the viewport's default origin.
    if (hud_draw_context) v.x = q.left, v.y = q.top, v.width = w, v.height = h;
    else v.width = 256, v.height = 256;
    v.fov = 60.0f, v.znear = znear, v.zfar = zfar;
    g_gfx->SetViewport(1, v);
    kvShaderManager& shaders = kvShaderManager::Instance();
    shaders.RenderQueue(false);  // the main view's pending work first
    g_gfx->SelectViewport(1);
    g_gfx->Clear(6);
    const vec3d saved_camera = camera_position;
    // The camera's place is taken out of the matrix and subtracted from the object instead. An
    // object at 100500 seen from 100000 is drawn at 500, which spares float precision far from the
    // world's origin. The global is put back at the end.
    camera_position = q.camera.origin;
    placement view = q.camera;
    view.origin = vec3d{};
    kvMatrix m;
    scene_view_matrix(m, view);
    g_gfx->PushWVM();
    g_gfx->SetWVM(m);
    placement frame = q.object->placement;
    frame.origin = vec3d_sub(q.object->position, q.camera.origin);
    g_gfx->PushState(GfxState_ZEnable, 1);
    g_gfx->PushState(GfxState_ZWriteEnable, 1);
    // Pushed only for plain objects; the pop below repeats the same test so that the state stack
    // stays balanced.
    if (!d) g_gfx->PushState(GfxState_CullMode, 1);
    g2d_object_overlay(q.object->region, q.object, frame, true, true, false);
    // The overlay's queued work has to be drawn here, while the panel's viewport, matrix and
    // states still hold.
    shaders.RenderQueue(true);
    if (!d) g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_ZWriteEnable);
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->PopWVM();
    camera_position = saved_camera;
    // The read-outs are 2D drawing in screen pixels: back to the main viewport.
    g_gfx->SelectViewport(0);
}

int contact_colour(const object_head* o) {
    // The first matching contact gives the colour; an object not on the radar gets the HUD's own.
    if (radar_contact_count > 0)
        for (int i = 0; i < radar_contact_count; ++i)
            if (radar_contacts[i].object == o) return radar_contacts[i].colour;
    return hud_colour();
}

void text(const char* t, int x, int y, int flags, int font, uint32_t colour) {
    g2d_text_pal(t, x, y, flags, font, colour, false);
}

void systems_line(const target_view_request& q, dynamic* d, int cx) {
    const dynamic_class* c = d->class_record;
    // Without a class record no bit is set, and the line shows four groups of dashes.
    const uint8_t mask = c ? c->system_mask() : 0;
    char line[40];
    const int v = d->integrity;
    // Bit 0x10 gives a single figure. Otherwise bits 8, 4, 2 and 1 choose the places from left to
    // right: mask 0x0A with integrity 75 prints "075 --- 075 ---".
    if (mask & 0x10) std::snprintf(line, sizeof line, "%03d ", v);
    else {
        // The object keeps one integrity for all its systems.
        char a[8];
        std::snprintf(a, sizeof a, "%03d", v);
        std::snprintf(line, sizeof line, "%s %s %s %s", (mask & 8) ? a : "---", (mask & 4) ? a : "---",
                      (mask & 2) ? a : "---", (mask & 1) ? a : "---");
    }
    // A maximum of zero counts as 100 percent and avoids the division. The line turns red at 9
    // percent or less.
    const int percent = d->integrity_max > 0 ? d->integrity * 100 / d->integrity_max : 100;
    text(line, cx, q.top + page_sy(12), g2d_text_hcentre, 0, hud_text_colours(percent > 9 ? hud_colour() : kPalRed));
}

void gauges(const target_view_request& q, dynamic* d) {
    if (dyn_type_code(d) & 0x1000000) return;
    if (d->shields_max > 1) {
        // The clamp is written back to the object, so drawing the panel also corrects its stored
        // shields; the hull below is treated alike.
        if (d->shields > d->shields_max) d->shields = d->shields_max;
        if (d->shields < 0) d->shields = 0;
        text("S", q.left + page_sx(2), q.top + page_sy(12), g2d_text_bottom, 0, hud_text_colours(kPalWhite));
        // The product is taken in 64 bits because shields of 30000000 times 100 would not fit in
        // 32.
        hud_draw_vgauge(q.left + page_sx(6), q.bottom - page_sy(14), q.left + page_sx(9), q.top + page_sy(14),
                        int(int64_t(d->shields) * 100 / d->shields_max), 0, 1, true);
    }
    if (d->hull_max > 1) {
        if (d->hull > d->hull_max) d->hull = d->hull_max;
        if (d->hull < 0) d->hull = 0;
        text("A", q.right - page_sx(2), q.top + page_sy(12), g2d_text_bottom | g2d_text_right, 0,
             hud_text_colours(kPalWhite));
        hud_draw_vgauge(q.right - page_sx(9), q.bottom - page_sy(14), q.right - page_sx(6), q.top + page_sy(14),
                        int(int64_t(d->hull) * 100 / d->hull_max), 0, 0, true);
    }
}

void state_readouts(const target_view_request& q, dynamic* d, int cx) {
    systems_line(q, d, cx);
    const int32_t wreck = d->wreck_timer();
    // The timer is in milliseconds: 3725000 prints as 1:02:05. The largest int is excluded and
    // shows no countdown.
    if (wreck > 0 && wreck != 0x7fffffff) {
        char t[48];
        const int s = wreck / 1000;
        std::snprintf(t, sizeof t, " REBUILD %d:%02d:%02d ", s / 3600, s / 60 % 60, s % 60);
        text(t, cx, q.top + page_sy(40), 0x108, 2, hud_text_colours(0, hud_colour()));
    }
    gauges(q, d);
    // Both words use the same spot, so a distress call hides the disabled word.
    if (d->sos) text(" SOS ", q.right - page_sx(18), q.bottom - page_sy(14), 0x106, 2, kBlackOnCyan);
    else if (d->disabled) text(" DISABLED ", q.right - page_sx(18), q.bottom - page_sy(14), 0x106, 2, kBlackOnCyan);
    const char* word = condition_word(d);
    if (word) text(word, cx, hud_draw_context ? q.bottom - page_sy(14) : q.bottom - 24, 0x10a, 2, kBlackOnCyan);
}

// The manifest's box starts below the object's label (at the top) and its
// class name (24 below): the header 4 below the top would print over them.
constexpr int kManifestTop = 36;

void manifest(const target_view_request& q, dynamic* d) {
    const int cx = (q.left + q.right) / 2;
    const player_ship* me = player_craft;
    // Any one condition opens the manifest: no local player, a class of category 4, a friendly
    // object or a scripted one. Otherwise a single red line replaces the list.
    const bool allowed = !local_player || (d->class_record && d->class_record->category == 4) ||
                         (me && me->is_friendly_to(d)) || d->script_id != 0;
    if (!allowed) {
        text(page_text("HUD_NO_STORES_INFO"), cx, q.top + hud_sy(kManifestTop), g2d_text_hcentre, 1,
             hud_text_colours(kPalRed));
        return;
    }
    const bool narrow = (g_gfx ? g_gfx->width : 640) < 1024;
    const int x = q.left + hud_sx(narrow ? 32 : 36), font = narrow ? 2 : 0;
    int y = q.top + hud_sy(kManifestTop);
    // The rows that fit below the box's top and its header line. Where hud_sy leaves sizes
    // unchanged, a height of 200 gives (200 - 48) / 12 = 12.
    const int rows = (q.bottom - q.top - hud_sy(kManifestTop + 12)) / hud_sy(12);
    // The tally is shared, so it must be emptied before this object's cargo is added.
    dyn_clear_cargo_tally();
    add_cargo_to_tally(d);
    // People stay in the list only for a scripted object that is not itself a person.
    if (!(d->script_id != 0 && !d->is_person())) dyn_clear_cargo_range(kFirstPeopleItem, kLastPeopleItem);
    int types = 0;
    // Counts the kinds of item carried, not the units, since each kind takes one row.
    for (int i = 0; i < kItemCount; ++i) types += cargo_tally[i] != 0;
    int8_t local = 0;
    // The page is corrected through this pointer, so the requester's own page changes with it.
    // Without one the list starts at page 0.
    int8_t* page = q.manifest_page ? q.manifest_page : &local;
    char header[24];
    // Must run before the skip count below, because it brings the page into range.
    manifest_page_text(types, rows, page, header, sizeof header);
    text(page_text("HUD_CARGO_MANIFEST"), x, y, 0, font, hud_text_colours(kPalWhite));
    text(header, q.right - 1, y, g2d_text_right, font, hud_text_colours(kPalWhite));
    y += hud_sy(12);
    int skip = *page * rows, shown = 0;
    for (int i = 0; i < kItemCount && shown < rows; ++i) {
        // Only items present use up the skip count, as the second test is not reached for the
        // others. Page 1 with 12 rows passes over 12 kinds and starts at the 13th.
        if (!cargo_tally[i] || skip-- > 0) continue;
        char n[16];
        std::snprintf(n, sizeof n, "%d: ", cargo_tally[i]);
        text(n, x, y, g2d_text_right, font, hud_text_colours(kPalWhite));
        text(items_table ? items_table[i].name : "", x, y, 0, font, hud_text_colours(kPalWhite));
        y += hud_sy(12), ++shown;
    }
}

// While the player's craft closes in to tow the object: where it stands in
// the craft's axes, whether the capture holds, and the corner brackets.
void capture_reticle(const target_view_request& q, dynamic* d, int cx, int cy) {
    player_ship* me = player_craft;
    const int width = q.right - q.left, height = q.bottom - q.top;
    vec3d from;
    me->formation_position(from);
    const vec3d to = vec3d_sub(d->position, from);
    const double range = vec3d_length(to);
    vec3d n;
    vec3d_normalize(&n, to);
    // The direction's parts along the craft's columns 0 and 2 move the mark from the centre, up to
    // half the panel's width or height. With neither part the mark sits at the centre.
    const int rx = cx + fmul_div(float(width), vec3d_dot(n, me->placement.axes.column(0)), 2.0f);
    const int ry = cy - fmul_div(float(height), vec3d_dot(n, me->placement.axes.column(2)), 2.0f);
    const int c0 = height / page_sy(6), d0 = width / page_sx(4);
    // Once the craft holds the object a steady word replaces the range and the moving mark, which
    // otherwise blink together.
    if (d->held_by == me) {
        text(page_text("HUD_CAPTURE"), cx, q.bottom - 1, 10, 0, hud_text_colours(11));
    } else if (!hud_blink_off()) {
        char t[64];
        hud_format_range(t, sizeof t, page_text("HUD_CAPTURE_RNG"), range);
        text(t, cx, q.bottom - 1, 10, 0, hud_text_colours(11));
        // The mark shrinks as the range closes: at 40000 with d0 30 it is min(10, 30) / 2 = 5
        // pixels larger than the brackets, and under 8000 it matches them.
        const int e = std::min(int(range / 4000), d0) / 2;
        const int c = c0 + e, dd = d0 + e;
        // A box means the object is free and towable and the craft is not in its tow loop; a red
        // cross means that one of these fails.
        if (!d->held_by && is_towable(d) && !me->in_tow_loop()) {
            g2d_rect(rx - dd, ry - c, rx + dd, ry + c, 11, true);
        } else {
            // Three copies one pixel apart make the cross thicker.
            for (int off = -1; off <= 1; ++off) {
                g2d_line(rx - c + off, ry - c, rx + c + off, ry + c, kPalBrightRed, true);
                g2d_line(rx - c + off, ry + c, rx + c + off, ry - c, kPalBrightRed, true);
            }
        }
    }
    const int arm = page_sx(3);
    // Draws the four corners, each with its two arms pointing toward the centre.
    for (int sxn : {-1, 1})
        for (int syn : {-1, 1}) {
            const int x = cx + sxn * d0, y = cy + syn * c0;
            g2d_line(x, y, x - sxn * arm, y, 3, false);
            g2d_line(x, y, x, y - syn * arm, 3, false);
        }
}

// While the player follows one of his own missiles: its burn, speed and range.
void missile_readout(const target_view_request& q, int cx) {
    char burn[64], speed[64], range[64];
    missile_readout_lines(missile_camera, burn, speed, range);
    const uint32_t colour = hud_text_colours(hud_colour());
    // The lines stack upward from the bottom, 12 layout units apart, with the burn time lowest.
    text(burn, cx, q.bottom - page_sy(40), g2d_text_hcentre, 0, colour);
    text(speed, cx, q.bottom - page_sy(52), g2d_text_hcentre, 0, colour);
    text(range, cx, q.bottom - page_sy(64), g2d_text_hcentre, 0, colour);
}

}  // namespace

// The missile must not be null, and each buffer must hold 64 characters, the size used for every
// line here.
void missile_readout_lines(dynamic* missile, char burn[64], char speed[64], char range[64]) {
    // Whole seconds, rounded down: a lifetime of 12500 shows 12.
    std::snprintf(burn, 64, "%s: %2d", page_text("HUD_MC_BURN"), missile->lifetime / 1000);
    std::snprintf(speed, 64, "%s: %5f", page_text("HUD_MC_SPEED"), double(missile->speed) * 0.001);
    vec3d aim;
    missile->aim_point(aim, false);
    hud_format_range(range, 64, page_text("HUD_MC_RANGE"), vec3d_length(vec3d_sub(aim, missile->position)));
}

const char* condition_word(const dynamic* d) {
    // The first match wins, so the order of the tests is the priority: the movement states come
    // before towing, jumping and orbit, and those before the AI orders.
    const int m = d->movement_state;
    if (m == 9) return " LISTING ";
    if (m == 10 || m == 11) return " SINKING ";
    if (m == 8) return " FLOATING ";
    if (m == 7 || m == 12) return " BEACHED ";
    if (d->held_by) return " TOWED ";
    if (d->hyperspace) return " HJ ";
    if (d->orbit_body) return " ORBIT ";
    if (d->links[1]) return " NAV ";
    const int o = d->ai_order;
    if (o == 0) return " RTB ";
    if (o == 26) return " FLEE ";
    // An attack order without a target gives no word; it matches none of the later tests either.
    if (o == 1 && d->target) return " STRIKE/INTERCEPT ";
    if (o == 3 && (d->target || d->links[3])) return " ESCORT ";
    // Tested ahead of the wider range below, which therefore only ever answers for orders 4 to 6.
    if (o >= 7 && o <= 10) return " PATROL ";
    if (o >= 4 && o <= 10) return " SAD ";
    return nullptr;
}

bool target_view_planes(float radius, bool far_range, float* znear, float* zfar) {
    // The wide range ignores the radius and puts the near plane at about 9.16. Otherwise a radius
    // of 50 gives planes at 10 and 200.
    if (far_range) {
        *zfar = kWideFar, *znear = kWideFar / 65536.0f;
    } else {
        *zfar = 4.0f * radius, *znear = radius / 5.0f;
    }
    // A zero or negative radius fails here, which stops draw_model from setting up an empty depth
    // range.
    return *znear > 0.0f && *zfar > *znear;
}

// Rounds up so that a partly filled page counts: 25 kinds at 12 rows make 3 pages. With no rows
// there are no pages and no division.
int manifest_page_count(int types, int rows) { return rows > 0 ? (types + rows - 1) / rows : 0; }

void manifest_page_text(int types, int rows, int8_t* page, char* out, std::size_t size) {
    const int pages = manifest_page_count(types, rows);
    if (*page < 0) *page = 0;
    // The stored page counts from 0 and the text from 1. With no pages the page becomes -1 and the
    // text reads "0/0"; the test above lifts it to 0 on the next call.
    if (*page >= pages) *page = int8_t(pages - 1);
    std::snprintf(out, size, "%d/%d", *page + 1, pages);
}

void target_view_panel(const target_view_request& q) {
    if (!q.object || !g_gfx) return;
    dynamic* d = full(q.object);
    const int cx = (q.left + q.right) / 2, cy = (q.top + q.bottom) / 2;
    draw_model(q, d);
    g2d_set_clip(q.left - 1, q.top - 1, q.right, q.bottom);
    if (d && d->hyperspace) {
        // The jump static leaves a border of a twelfth of the panel on each side.
        const int iw = (q.right - q.left) / 12, ih = (q.bottom - q.top) / 12;
        g2d_noise_rect(q.left + iw, q.top + ih, q.right - iw, q.bottom - ih);
    }
    // The tint covers the panel's own rectangle, so an on-screen panel leaves
    // the rest of the screen alone.
    if (local_player && missile_camera) g2d_fill_rect(q.left, q.right, q.top, q.bottom, 0x7fff0000u);
    // The manifest takes precedence over the missile's figures, and those over the state
    // read-outs. The missile's figures need the player's craft to be its launcher.
    if (q.manifest) {
        if (d) manifest(q, d);
    } else if (missile_camera && player_craft && missile_camera->launcher == player_craft) {
        missile_readout(q, cx);
    } else if (d) {
        state_readouts(q, d, cx);
    }
    const int colour = contact_colour(q.object);
    const DisplaySeams& s = display_seams();
    if (d) {
        const char* full_label = s.full_label ? s.full_label(d) : nullptr;
        // The class number is the record's distance from the start of objdefs; it is checked
        // against the table's count before it picks a name.
        const long def = d->class_record && objdefs ? long(d->class_record - objdefs) : -1;
        const char* class_name =
            def >= 0 && def < objdefs_count && objdef_names ? objdef_names[def].display_name : nullptr;
        // The class name is printed only when it differs from the full label, ignoring case, so a
        // label that is just the class name brings no second line.
        if (class_name && full_label && strcasecmp(class_name, full_label) != 0)
            text(class_name, cx, q.top + page_sy(24), g2d_text_hcentre, 0, hud_text_colours(colour));
    }
    const char* label = d && s.short_label ? s.short_label(d) : nullptr;
    if (label) text(label, cx, q.top, g2d_text_hcentre, 0, hud_text_colours(colour));
    // Drawn after the texts so that the static covers them too; the reticle that follows stays on
    // top of it.
    if (local_player && display_interfered(player_craft)) g2d_noise_rect(q.left, q.top, q.right, q.bottom);
    if (local_player && d && player_craft && player_craft->tow_partner == d) capture_reticle(q, d, cx, cy);
}
