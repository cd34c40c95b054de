/*
 * Creates objects during play. region_spawn_dynamic builds and places one object, and
 * region_spawn_wing calls it for a leader and then for the followers, which take the leader's race
 * and caste. A timed event drives ag_generate_wing, which queues its own next run before it
 * decides whether to spawn a wing near a point from region_pick_spawn_point. Such a wing may bring
 * intruders, which go straight to intruders_receive or, without a local player, out through a
 * seam. The rolls here draw from game::rand, so adding or moving a draw shifts the results after
 * it.
 */
#include "world/session/spawning.h"

#include <new>

#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/object_placement.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/tables/asset_classes.h"
#include "world/tables/tables_seams.h"
#include "world/timed_events.h"
#include "world/vec_math.h"

// Both switches must be nonzero for ag_generate_wing to spawn; with either at 0 its records still
// re-queue themselves.
int32_t ag_wings_enabled = 1;
int32_t allow_ag = 0;

namespace {

// The class flag that keeps a spawned object at its height on a planet
// surface (the same bit marks wheeled surface craft); without it the object
// starts landed at height 0.
constexpr uint32_t kClassKeepsHeight = 0x20;
constexpr int kCarrierCategory = 24;
constexpr int kFighterCategory = 22;
// The test is "more than", so a region with 16 objects still takes a wing and one with 17
// postpones it.
constexpr int kRegionCrowded = 16;
constexpr int kCrewClassCount = 58;

bool is_large_body(int16_t kind) { return kind >= kEntryPlanetFirst && kind <= kEntryPlanetLast; }

// An index outside the class table gives -1, which ag_generate_wing uses as its validity check.
int category_of(int16_t class_index) {
    return class_index >= 0 && class_index < objdefs_count ? objdefs[class_index].category : -1;
}

bool cloak_category(const dynamic* d) {
    const int c = d->class_record ? d->class_record->category : -1;
    return c == kCarrierCategory || c == 23;
}

// A craft the boarders cannot reach: jumping, docked away, unsynchronised or cloaked.
bool out_of_reach(const dynamic& d) {
    return d.hyperspace || (d.mode_bits & 0x80) || (d.state_bits & 0x20) || d.is_cloaked();
}

}  // namespace

dynamic* region_spawn_dynamic(region* r, int16_t class_index, const vec3d& at, const vec3d& look_at) {
    dynamic* d = new (std::nothrow) dynamic;
    if (!d) fatal_out_of_memory("Region", 723);
    d->init(r, class_index, nullptr, 0, 1);
    if (d->is_person()) {
        seam_fp_attach_gear(d);
        seam_select_best_weapon(d);
    }
    vec3d p = at, q = look_at;
    // The class index must yield a class record, since its cruise speed is read below in every
    // case.
    const dynamic_class* c = d->class_record;
    if (r->surface && (d->is_person() || !(c->flags & kClassKeepsHeight))) {
        d->landed = 1;
        d->template_bits &= static_cast<uint8_t>(~0x01);
        // Both points drop to height 0 so that a landed object faces level: one placed at height
        // 500 and looking at height 200 would otherwise pitch down.
        p.z = q.z = 0.0;
    }
    region_add_dynamic(r, d, nullptr);
    d->speed = static_cast<float>(c->cruise_speed);
    place_look_at(d, p, q);
    return d;
}

dynamic* region_spawn_wing(region* r, int race, int caste, int count, const vec3d& at, const vec3d& look_at,
                           int16_t class_index, dynamic* target, dynamic* home, bool join_wing, bool carrier) {
    if (count <= 0) return nullptr;
    // A target without kDynFull is dropped, and the wing then gets the orders of an untargeted
    // one.
    if (target && !(target->flags & kDynFull)) target = nullptr;
    dynamic* leader = region_spawn_dynamic(r, class_index, at, look_at);
    if (!leader) return nullptr;
    if (home) refer(leader, leader->launcher, home);
    leader->race = static_cast<uint8_t>(race);
    leader->caste = static_cast<uint8_t>(caste);
    if (target) {
        refer(leader, leader->order_target, target);
        leader->set_target(target);
        leader->ai_order = kOrderStrike;
        leader->add_alliance(target, true);
    } else {
        leader->ai_order = kOrderSad;
        if (!home) seam_caste_default_order(leader);
    }
    const float cruise = static_cast<float>(leader->class_record->cruise_speed);
    refer(leader, leader->defended, nullptr);  // the second order target
    leader->speed = cruise;
    leader->ai_countdown = leader->ai_interval = 1000;
    leader->movement_state = kMoveFollow;
    const bool carrier_wing = carrier && leader->class_record->category == kCarrierCategory;
    // The roll comes before the followers exist so that they can copy its cloak_tactics bits;
    // seam_cloak_now is called here for the leader alone.
    if (carrier_wing) wing_carrier_cloak_roll(leader);

    // Followers get staggered timers: in a wing of four the leader has 1000 and the followers
    // 2000, 3000 and 4000, in order of creation.
    int32_t ai_timer = 1000;
    for (int k = count - 1; k >= 1; --k) {
        // Integer k / 2 puts followers 2 and 3 in one rank on opposite sides. With a radius of 10,
        // k = 1 gives (-30, 30, -15), k = 2 gives (-60, -60, -30) and k = 3 gives (-60, 60, -30),
        // in the leader's own axes.
        const float d = leader->radius * 3.0f * static_cast<float>(k / 2 + 1);
        const vec3d local(-d, (k & 1) ? d : -d, -d / 2.0f);
        vec3d offset;
        vec3d_rotate(&offset, local, leader->placement.axes);
        const vec3d p = vec3d_add(leader->position, offset);
        // Looking one step along the leader's first axis from its own place gives the follower the
        // leader's heading.
        dynamic* f = region_spawn_dynamic(r, class_index, p, vec3d_add(p, leader->placement.axes.column(0)));
        if (!f) break;
        if (carrier_wing) f->cloak_tactics = leader->cloak_tactics;
        if (home) refer(f, f->launcher, home);
        f->race = leader->race;
        f->caste = leader->caste;
        ai_timer += 1000;
        f->ai_countdown = f->ai_interval = ai_timer;
        f->speed = cruise;
        f->movement_state = kMoveFollow;
        // A follower without a home that gets a default order here acts on its own: it skips both
        // the escort and the leader's target.
        if (!home && seam_caste_default_order(f)) continue;
        if (join_wing) seam_set_escort(f, leader);
        refer(f, f->order_target, leader->order_target);
        f->set_target(leader->target);
    }
    return leader;
}

void wing_carrier_cloak_roll(dynamic* craft) {
    if (!cloak_category(craft) || caste_relation[craft->caste % kCasteCount][0] <= 3) return;
    // Caste 0 cloaks about one time in five, the others about one in three; no draw is spent when
    // the checks above fail.
    const bool roll = craft->caste ? game::rand() % 3 == 0 : game::rand() % 5 == 0;
    if (!roll) return;
    craft->cloak_tactics |= 0x02 | 0x04;
    seam_cloak_now(craft);
}

vec3d region_pick_spawn_point(region* r) {
    if (r->entry_count <= 0) return vec3d(0, 0, 0);
    const region_entry& e = r->entries[game::rand() % r->entry_count];
    const dynamic* o = e.static_object;
    // An entry without an object counts as a point of radius 0 at the region's origin.
    const float radius = o ? o->radius : 0.0f;
    const vec3d centre = o ? o->position : vec3d(0, 0, 0);
    // The distance scales with the body: for a radius of 100, a large body gives 200 to 400 from
    // its centre and anything else 1000 to 5000.
    const vec3d off = is_large_body(e.kind) ? random_point_in_shell(2 * radius, 4 * radius, 100)
                                            : random_point_in_shell(10 * radius, 50 * radius, 100);
    return vec3d_add(centre, off);
}

void ag_generate_wing(ag_record* record, region* event_pass_region) {
    if (!record || record->region_index < 0 || record->region_index >= region_count) return;
    region* r = &region_table[record->region_index];
    const int32_t now = tables_seams::game_minutes ? tables_seams::game_minutes() : 0;
    // A crowded or barred region tries again after one minute instead of waiting a full period.
    if (r->object_count > kRegionCrowded || (r->flags & kRegionNoAgWings)) {
        event_add_ag(record, now + 1, &event_queue);
        return;
    }
    // Queued before the roll, so that a failed roll or an unusable class does not end the
    // generator.
    event_add_ag(record, now + record->period, &event_queue);
    // A chance of 65535 passes every draw, and 6553 passes about one in ten. The wing also needs
    // the event pass to be running for the record's own region.
    if (!ag_wings_enabled || game::rand() % 65535 >= record->chance || event_pass_region != r || !allow_ag) return;

    const vec3d offset = random_point_in_shell(65536.0f, 3145727.0f, 65536);
    const vec3d base = region_pick_spawn_point(r);
    debug_log_printf("wing generated in %s\n", region_name(r));
    const int16_t class_index = class_pick_concrete(record->class_position);
    if (category_of(class_index) < 0) return;
    const int count = category_of(class_index) == kFighterCategory ? 1 + game::rand() % 2 : 1;
    // The wing starts at base plus offset and looks at base, so it arrives heading for the picked
    // point.
    const int race = race_pick(record->race_code);
    region_spawn_wing(r, race, caste_pick(record->caste_code), count, vec3d_add(base, offset), base, class_index,
                      nullptr, nullptr, true, true);

    int intruders = 0;
    // A mask of 3 gives 1 to 4 intruders; a mask of 0 turns them off whatever the chance.
    if (record->intruder_mask && game::rand() % 65535 < record->intruder_chance)
        intruders = (game::rand() & record->intruder_mask) + 1;
    if (!intruders) return;
    // A multiplayer client with a local player takes neither branch.
    if (local_player && !mp_client)
        intruders_receive(static_cast<uint8_t>(race), intruders);
    else if (!local_player)
        seam_mp_send_intruders(r, static_cast<uint8_t>(race), intruders);
}

void intruders_receive(uint8_t alert, int count) {
    player_ship& carrier = player_ships[kSlotCarrier];
    if (out_of_reach(carrier)) return;
    const AssetClass* asset = seam_current_asset_class();
    static const int marine = crew_kind_index("Marine");
    if (!asset || marine < 0 || asset->crew[marine].second == 0) return;
    game::rand();  // one draw is spent before the pick
    // The class's excluded compartments name the crew classes that board;
    // a list without any of 1-58 gives no boarders rather than a pick for ever.
    bool listed[kCrewClassCount + 1] = {};
    bool any = false;
    for (int32_t id : asset->excluded_locations)
        if (id >= 1 && id <= kCrewClassCount) listed[id] = any = true;
    if (!any) return;
    int crew_class;
    // Drawing again until a listed class comes up keeps the listed classes equally likely; the
    // check above guarantees that the loop can end.
    do crew_class = 1 + game::rand() % kCrewClassCount;
    while (!listed[crew_class]);
    bool added = false;
    // The call stands left of the "or" so that it runs for each intruder even after one has
    // succeeded; a result of 255 counts as not added.
    for (int i = 0; i < count; ++i) added = seam_player_add_intruder(crew_class) != 255 || added;
    if (added) carrier.bytes_k[1] = alert;
}
