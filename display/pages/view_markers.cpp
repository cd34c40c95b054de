/*
 * Turns the radar contacts into markers over the cockpit view, in two passes that each rebuild the
 * contact list for the current view region and move positions into view space before setting a
 * marker. The first pass boxes the radar target, adds its weapon-lead brackets, hands the target
 * to the first launch record and labels other contacts. The second deals with the navigation
 * target and the approach point. Neither does anything without a player craft.
 */
#include "display/pages/view_markers.h"

#include "display/hud/hud_conventions.h"
#include "display/pages/centre_display.h"
#include "display/pages/centre_marks.h"
#include "display/pages/page_common.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_marker.h"
#include "scene/view_state.h"
#include "motion/collision.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/vec_math.h"

namespace {

vec3d view_point(const vec3d& world, const placement& view) { return view_point_of(world, view); }

bool is_navigation(const object_head* o) {
    return (dyn_type_code(static_cast<const dynamic*>(o)) & kCodeNavigation) != 0;
}

// The flag is tested before the cast because only a full object has a class record to read. An
// object that is not full, or has no class, answers false and can still get a label.
bool never_labelled(const object_head* o) {
    if (!(o->flags & kDynFull)) return false;
    const dynamic_class* c = static_cast<const dynamic*>(o)->class_record;
    if (!c) return false;
    switch (c->category) {
    case 0: case 2: case 4: case 6: case 29: case 30: case 31: case 38: case 39: case 40: return true;
    default: return false;
    }
}

}  // namespace

void cockpit_view_markers(const placement& view) {
    player_ship* me = player_craft;
    if (!me) return;
    centre_page_filter(me);
    radar_build_contacts(hud_view_region());
    const uint32_t filter = uint32_t(me->view_mode_bits);
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& c = radar_contacts[i];
        object_head* o = c.object;
        if (!o) continue;
        const bool is_target = o == me->target;
        if (is_navigation(o) && is_target && o != me)
            hud_cals_set(o, me->position, view_point(c.position, view), c.colour, kMarkerSquare, 0, 1, 0, false);
        // A locked target hides every other contact, labels included.
        if (me->target_lock && !is_target) continue;
        // The type filter applies to the radar target too: when its type shares no bit with the
        // filter, it gets no box or lead markers and is not passed to the launch record.
        if (is_navigation(o) || !(dyn_type_code(static_cast<const dynamic*>(o)) & filter) || o == me) continue;
        const vec3d p = view_point(c.position, view);
        if (is_target) {
            const bool full = (o->flags & kDynFull) != 0;
            // A disrupted target's marker flickers while the gun sight is on.
            const bool flicker =
                gun_sight_on(me) && full && static_cast<dynamic*>(o)->cloak_state != 0 && (game::rand() & 2);
            // The random bit drops the box in about half of the flickering frames; the lead
            // markers below do not depend on it.
            if (!flicker) {
                hud_cals_set(o, me->position, p, c.colour, kMarkerBox, 0, 1, 0, false);
                hud_cals_draw();
            }
            if (gun_sight_on(me) && full) {
                const dynamic& t = *static_cast<dynamic*>(o);
                lead_marker marks[kLeadMarkersMax];
                const int n = weapon_lead_markers(*me, t, me->velocity, t.velocity, view, marks);
                for (int m = 0; m < n; ++m) {
                    // The lead points are already in view space, so they skip view_point.
                    hud_cals_set(o, me->position, marks[m].at, marks[m].colour, kMarkerBrackets, 0, 0, 0, false);
                    hud_cals_draw();
                }
            }
            // weapon_lock_update reads this target back from the first record; a carrier's other
            // records are not touched here.
            if (me->launch_records && (o->flags & kDynFull))
                launch_record_set_target(me->launch_records, static_cast<dynamic*>(o));
        } else if (!never_labelled(o) && me->radar_mode == 3) {
            hud_cals_set(o, me->position, p, c.colour, kMarkerNameRange, 0, 0, 0, false);
            hud_cals_draw();
        }
    }
}

void cockpit_nav_markers(const placement& view) {
    player_ship* me = player_craft;
    if (!me || !display_powered(me, 6)) return;
    radar_build_contacts(hud_view_region());
    if (me->approach_state == 1 || me->approach_state == 3)
        hud_cals_set(nullptr, me->position, view_point(me->approach_point, view), 15, kMarkerPlus, 0, 1, 0, false);
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& c = radar_contacts[i];
        object_head* o = c.object;
        if (!o || o != me->target || o == me || !is_navigation(o)) continue;
        hud_cals_set(o, me->position, view_point(c.position, view), c.colour, kMarkerSquare, 0, 1, 0, false);
        hud_cals_draw();
    }
}
