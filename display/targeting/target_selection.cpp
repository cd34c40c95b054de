/*
 * Chooses the player craft's target. Three of the entry points rebuild the radar contacts for the
 * region the HUD views and then scan them; the interaction search walks the object list of the
 * person's own region instead. Whatever wins goes through pick, which writes the target and the
 * camera subject. Contact indices hold only for the list just built, so each scan turns its index
 * into an object before it returns.
 */
#include "display/targeting/target_selection.h"

#include "display/hud/hud_conventions.h"

#include "display/targeting/radar_contacts.h"
#include "motion/collision.h"
#include "motion/transit/transit_view.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "behaviours/gunnery/gunnery_common.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

constexpr uint32_t kClassWeapon = 0x4000;
constexpr int kCategoryCivil = 2, kCategoryMilitary = 3, kCategoryPlatform = 28;
constexpr int32_t kFarthest = 0x3fffffff;

// Focus 0 (centre display) cycles the objects, 1 (left) the navigation
// objects, 2 (right) both.
bool eligible(const object_head* o, int focus) {
    if (focus == 2) return true;
    const bool navigation = (dyn_type_code(static_cast<const dynamic*>(o)) & kCodeNavigation) != 0;
    return focus == 1 ? navigation : !navigation;
}

// Relies on player_craft being set, which each caller tests first. Launch records are left alone
// here; the ahead search updates them itself.
void pick(dynamic* target) {
    player_craft->target = target;
    if (view().view_slot != kViewTactical) view().camera_subject = target;
}

dynamic* contact_object(int i) { return static_cast<dynamic*>(radar_contacts[i].object); }

// Cosine between the nose axis of the object and the way to the point.
float nose_cosine(const dynamic& from, const vec3d& point) {
    // Column 0 of the axes is the nose, so the result runs from 1 dead ahead through 0 abeam to -1
    // astern.
    vec3d d;
    vec3d_normalize(&d, vec3d_sub(point, from.position));
    return vec3d_dot(d, from.placement.axes.column(0));
}

bool is_full(const object_head* o) { return (o->flags & kDynFull) != 0; }

// An object without a class record gets 0, which matches none of the categories tested here.
int category_of(const dynamic* d) { return d->class_record ? d->class_record->category : 0; }

bool nearest_candidate(const dynamic* d, int flags, const dynamic* reference) {
    if (!is_full(d) || d->status != kStatusActive || d->disabled) return false;
    const int category = category_of(d);
    if ((flags & kNearestNotShips) && (category == kCategoryCivil || category == kCategoryMilitary)) return false;
    const bool weapon = d->class_record && (d->class_record->flags & kClassWeapon);
    // A candidate must be a weapon exactly when one of the two weapon flags is given, so a search
    // for craft never returns a weapon in flight.
    if (weapon != ((flags & (kNearestOwnWeapons | kNearestWeapons)) != 0)) return false;
    // For the player's own weapons the launcher decides and hostility is not asked.
    if (flags & kNearestOwnWeapons) {
        if (d->launcher != player_craft) return false;
    } else if (!player_craft->is_hostile_to(d, false)) {
        return false;
    }
    if (flags & kNearestWeapons) return !(flags & kNearestTargeting) || d->target == reference;
    if (flags & kNearestTargeting) {
        if (category == 3 || category == 2 || category == 25 || category == 4 || category == 26) return false;
        if (d->target != reference) return false;
        // kNearestEngaging counts only together with kNearestTargeting; alone it changes nothing.
        if ((flags & kNearestEngaging) && !(d->state_bits & gunnery::kStateEngagesPlayer)) return false;
    }
    return true;
}

// The order of the tests matters: a player craft whose crew index is 0 or more is not boardable,
// but may still qualify by the tests below.
int interaction_kind(const dynamic* d) {
    if (d->is_player() && d->crew_index < 0) return kInteractBoard;
    if (d->is_djp()) return kInteractPortal;
    if (d->is_supply_platform() || category_of(d) == kCategoryPlatform) return kInteractSupply;
    return kInteractNone;
}

}  // namespace

void radar_cycle_target(int mode) {
    if (!player_craft) return;
    player_ship& p = *player_craft;
    const dynamic* target = p.target;
    radar_build_contacts(hud_view_region());
    const int focus = p.display_focus;
    // One pass collects these indices, -1 meaning none. With eligible contacts 0 to 4 of classes
    // 7, 5, 5, 5, 7 and the target at 2, before is 1, after 3, before_other 0 and after_other 4.
    int first = -1, last = -1, at = -1, before = -1, after = -1, before_other = -1, after_other = -1;
    for (int i = 0; i < radar_contact_count; ++i) {
        const object_head* o = radar_contacts[i].object;
        // The craft flown is listed (the own-craft page, a pilot's radar)
        // but never its own target.
        if (o == &p || !eligible(o, focus)) continue;
        if (first < 0) first = i;
        last = i;
        if (target && o == target) {
            at = i;
            continue;
        }
        const bool other_class = target && o->class_index != target->class_index;
        // Until the target turns up, before keeps moving and so ends on the nearest earlier
        // contact; the after indices are set once and then held.
        if (at < 0) {
            before = i;
            if (other_class) before_other = i;
        } else {
            if (after < 0) after = i;
            if (after_other < 0 && other_class) after_other = i;
        }
    }
    // Without the target in the list there are no neighbours, so previous falls back to the last
    // contact and next to the first.
    if (at < 0) before = before_other = after = after_other = -1;
    int result = -1;
    switch (mode) {
        case kCycleKeep:
            // A target that the display focus filters out was not found either, so it is dropped
            // like one gone from the radar.
            if (at >= 0) return;
            break;
        case kCyclePrevious:
            result = before >= 0 ? before : last;
            break;
        case kCycleNext:
            result = after >= 0 ? after : first;
            break;
        case kCyclePreviousClass:
            result = before_other >= 0 ? before_other : before >= 0 ? before : last;
            break;
        case kCycleNextClass:
            result = after_other >= 0 ? after_other : after >= 0 ? after : first;
            break;
        default:
            break;
    }
    // The lock only prevents this clearing; when a step has found a contact, pick replaces a
    // locked target too.
    if (!p.target_lock) p.target = nullptr;
    if (result >= 0) pick(contact_object(result));
}

void radar_get_ahead_target() {
    if (!player_craft) return;
    player_ship& p = *player_craft;
    radar_build_contacts(hud_view_region());
    const int focus = p.display_focus;
    // Starting at 0 leaves out everything abeam or behind.
    float best = 0.0f;
    for (int i = 0; i < radar_contact_count; ++i) {
        if (!eligible(radar_contacts[i].object, focus)) continue;
        const float c = nose_cosine(p, view_anchor_position(i));
        if (c <= best) continue;
        best = c;
        // Picking on each improvement leaves the contact closest to the nose as the target; with
        // nothing ahead the old target stays.
        pick(contact_object(i));
        if (p.is_vehicle && p.launch_records) {
            launch_record_state(p.launch_records) = 1;
            launch_record_set_target(p.launch_records, contact_object(i));
        }
    }
}

bool radar_select_nearest(int flags) {
    if (!player_craft) return false;
    radar_build_contacts(hud_view_region());
    const dynamic* reference = player_craft;
    if (flags & kNearestFromTarget) reference = player_craft->target;
    if (!reference) return false;
    dynamic* best = nullptr;
    int32_t best_distance = kFarthest;
    for (int i = 0; i < radar_contact_count; ++i) {
        dynamic* d = contact_object(i);
        if (!nearest_candidate(d, flags, reference)) continue;
        // Distances are cut to whole units, so 120.9 and 120.2 tie at 120 and the earlier contact
        // keeps its place.
        const auto distance = static_cast<int32_t>(vec3d_length(vec3d_sub(d->position, reference->position)));
        if (best && distance >= best_distance) continue;
        best = d;
        best_distance = distance;
    }
    if (!best) return false;
    pick(best);
    return true;
}

int radar_get_interaction_target() {
    player_ship* person = player_craft;
    if (!person || !person->region) return kInteractNone;
    const float margin = person->jetpack_mode ? 50.0f : 1.0f;
    const float reach_scale = (debug_log || debug_keys) ? 50.0f : 1.0f;
    float best = 0.0f;
    int kind = kInteractNone;
    for (dynamic* d = person->region->objects; d; d = d->next_dynamic()) {
        if (d == person || d->status != kStatusActive) continue;
        const int k = interaction_kind(d);
        if (k == kInteractNone) continue;
        const vec3d offset = vec3d_sub(d->position, person->position);
        // Reach is measured between centres: radii of 20 and 1 give 22 on foot, 71 with the
        // jetpack and, with the debug scale, 1100 on foot. The 10000 cap below holds whatever the
        // scale.
        const float reach = (d->radius + person->radius + margin) * reach_scale;
        if (offset.is_beyond(reach) || !offset.is_shorter_than(10000.0f)) continue;
        const float c = nose_cosine(*person, d->position);
        if (c <= best) continue;
        best = c;
        // Kind and target change together, so the returned kind describes the object picked.
        kind = k;
        pick(d);
    }
    return kind;
}
