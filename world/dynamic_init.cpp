// Setting up the three layers of a new object: `object_init` (common head),
// `dynamic::init_head` (projectile head) and `dynamic::init` (full part with
// its mounts, loadouts and lists taken from the class).
#include <new>

#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/class_fatal.h"
#include "world/dynamic.h"
#include "world/model_tags.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"

namespace {

// Builds a new object in layers, each set on top of the one before. dynamic::init resolves the
// class, runs projectile::init_head, which runs object_init for the common head, then gives the
// full part its defaults, and only then fills mounts, loadouts and lists. The class record is
// shared by the objects of a class, and init also writes to it: hardpoint counts, the eye point,
// and turret or gun counts that it clears. Arrays made here start value-initialized, and a failed
// allocation is fatal, so callers do not test for null.
template <typename T>
T* dyn_alloc(size_t count, int line) {
    T* block = new (std::nothrow) T[count]();
    if (!block) fatal_out_of_memory("Dyn_gen", line);
    return block;
}

// Member 0 (a 16-bit count) and member 1 (a class) of a loadout or mount
// entry; a member of another kind counts as 0.
int16_t entry_count(const class_variable* entry) {
    if (entry->kind != kVarStruct) return 0;
    const class_variable* m = entry->structure_element(0);
    return m->kind == kVarInt16 ? m->value.i16 : 0;
}
// A count of craft to carry: a negative one carries none.
int craft_count(const class_variable* entry) {
    const int16_t n = entry_count(entry);
    return n > 0 ? n : 0;
}
const class_info* entry_class(const class_variable* entry) {
    if (entry->kind != kVarStruct) return nullptr;
    const class_variable* m = entry->structure_element(1);
    return m->kind == kVarClassRef ? m->value.ref : nullptr;
}
// Index 0 doubles as "no class": an entry without a class reference gives the same answer as one
// whose class has concrete_index 0.
int16_t entry_class_index(const class_variable* entry) {
    const class_info* c = entry_class(entry);
    return c ? c->concrete_index : 0;
}
// A list variable's element count; 0 for a tag of another shape.
int16_t list_length(const class_variable_node* node) {
    // A null node also counts as empty, so the result of find_tag can be passed in unchecked.
    return node && node->value->kind == kVarList ? node->value->count : 0;
}

}  // namespace

// The amount depends on whether debug_log is set, so the debug log changes an object's starting
// air_supply as well as the output.
int32_t dynamic_full_air_supply() { return debug_log ? 3540000 : 1800000; }

object_head* object_init(object_head* o, ::region* r, int16_t class_index, object_group* group, uint8_t race,
                         uint8_t caste, int setup) {
    // Region, race, caste and group are stored before the optional model creation, because that
    // call receives nothing but the object itself.
    o->next = nullptr;
    o->flags = 0;
    o->list_words[0] = o->list_words[1] = 0;
    o->region = r;
    o->race = race;
    o->caste = caste;
    o->disabled = 0;
    o->group = group;
    o->model = nullptr;
    if (setup) seam_object_create_model(o);
    o->flags |= kDynHeadSet;
    // Without a group the radius is not written and keeps whatever it held before.
    if (group) o->radius = seam_group_radius(group);
    o->placement.reset();
    o->class_index = class_index;
    o->status = kStatusActive;
    o->health = 255;
    o->spare = 0;
    o->group_entry = nullptr;
    o->head_words[0] = o->head_words[1] = 0;
    o->head_bytes[0] = o->head_bytes[1] = o->head_bytes[2] = 0;
    return o;
}

void projectile::init_head(::region* r, int16_t index, dynamic* src) {
    // The check has to come before objdef_names and objdefs are indexed below; valid indices run
    // from 0 to objdefs_count - 1.
    if (index < 0 || index >= objdefs_count)
        class_fatal(1, "Out of range class index %d, (max %d)\n", index, objdefs_count);
    // The source may be null. Race then comes from the region's default and caste is 0; otherwise
    // both are inherited from the source.
    const uint8_t new_race = src ? src->race : seam_region_default_race(r);
    const uint8_t new_caste = src ? src->caste : 0;
    // The last argument is 0, so object_init creates no model here, though it does take the radius
    // from the group when one is found.
    object_init(this, r, index, seam_group_find_or_load(objdef_names[index].model_file), new_race, new_caste, 0);

    const dynamic_class& c = objdefs[index];
    frame_stamp = seam_frame_counter();
    tail_words[0] = tail_words[1] = tail_words[2] = 0;
    group_entry = nullptr;
    refer(this, launcher, src);
    flags |= kDynProjectile;
    class_record = &objdefs[index];
    shot_speed = static_cast<float>(c.cruise_speed);
    lifetime = c.lifetime;
    damage = static_cast<int16_t>(c.damage);
    // A thousandth of launch_speed, to which the source's own speed is added: a launch_speed of
    // 500 from a source moving at 0.1 gives 0.5 + 0.1 = 0.6.
    speed = static_cast<float>(c.launch_speed) * 0.001f;
    inherited_float = 0.0f;
    if (src) {
        speed += src->speed;
        inherited_float = src->inherited_float;
    }
    arm_timer = 3000;
    refer(this, source, src);
    head_vector = vec3d();
    velocity = vec3d();
    head_word = 0;
    head_float = 0.0f;
}

namespace {

// The starting values of the full part that the set-up steps do not name.
void full_part_defaults(dynamic* d) {
    d->jink_kind = 0;
    d->jink_timer = 0;
    d->words_a[0] = d->words_a[1] = 0;
    refer(d, d->target, nullptr);
    refer(d, d->leader, nullptr);
    refer(d, d->defended, nullptr);
    refer(d, d->order_target, nullptr);
    // The list pointers in this function are overwritten, not freed. An object that already owns
    // such arrays must release them, as free_members does, before it is set up again.
    d->tracked = nullptr;
    for (held_ref& link : d->links) refer(d, link, nullptr);
    d->contacts = nullptr;
    refer(d, d->dock_target, nullptr);
    d->words_b[0] = d->words_b[1] = 0;
    refer(d, d->tow_partner, nullptr);
    refer(d, d->held_by, nullptr);
    refer(d, d->tow_destination, nullptr);
    d->order_param = d->order_mode = 0;
    d->counters_a[0] = d->counters_a[1] = 0;
    d->respawn_timer = 0;
    d->word_c = -1;
    static const float floats[6] = {0.0f, 76.2f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i) d->floats_a[i] = floats[i];
    d->radar_contact = -1;
    for (int32_t& w : d->words_d) w = 0;
    d->counters_b[0] = d->counters_b[1] = 0;
    d->vectors_b[0] = d->vectors_b[1] = vec3d();
    d->word_e = 0;
    d->jump_recharge = 0;
    d->bay_states = nullptr;
    d->bay_count = 0;
    d->n_missiles = 0;
    d->missile_reserve = 0;
    d->bays = nullptr;
    d->tubes = nullptr;
    d->ordnance = nullptr;
    d->turret_slots = nullptr;
    d->words_f[0] = d->words_f[1] = 0;
    d->gun_slots = nullptr;
    for (int32_t& w : d->mission_words) w = 0;
    d->counter_g = 0;
    d->integrity = 100;
    d->integrity_max = 100;
    d->counters_h[0] = 0;
    d->target_offset = vec3d();
    d->reference_axis = vec3d(1, 0, 0);
    d->word_i = -1;
    d->jump_wait = -200.0f;
    d->word_j = 0;
    d->purge_lock = 0;
    d->hyperspace = nullptr;
    d->vectors_c[0] = d->vectors_c[1] = vec3d();
    d->last_reached_id = -1;
    d->word_k = 0;
    d->word_l = 0x7fffffff;
    d->cloak_state = 0;
    d->shimmer_timer = d->detect_timer = 0;
    for (int32_t& w : d->cloak_words) w = 0;
    d->bytes_a[0] = d->bytes_a[1] = 0;
    d->cargo_counter = 0;
    d->byte_b = 0;
    d->byte_c = 255;
    d->state_bits = 0x40;
    d->bytes_d[1] = 0;
    d->pz_count = d->pz_index = d->pr_count = d->pr_index = 0;
    d->pp_count = d->pp_index = d->pa_count = d->pa_index = 0;
    // Zero capacity together with a null list makes path_append allocate on the first point,
    // starting with room for 8.
    d->pp_capacity = d->pa_capacity = 0;
    d->pz_list = nullptr;
    d->pp_list = d->pa_list = nullptr;
    d->pr_list = nullptr;
    d->word_m = 0;
    d->muzzle_beams = nullptr;
    d->sos = 0;
    for (uint8_t& b : d->bytes_e) b = 0;
    d->ignore = 0;
    for (uint8_t& s : d->system_condition) s = 100;
    d->cloak_tactics = 0;
    d->words_n[0] = d->words_n[1] = 0;
    d->destination_region = -1;
    // Clears five of the eight bits; 0x01, 0x02 and 0x10 keep the values they had before the
    // set-up.
    d->mode_bits &= static_cast<uint8_t>(~(0x04 | 0x08 | 0x20 | 0x40 | 0x80));
    d->word_o = -1;
    d->words_p[0] = d->words_p[1] = 0;
    for (uint8_t& b : d->person_bytes) b = 0;
    d->person_bytes[1] = 1;
    d->person_bytes[5] = 255;
    d->words_q[0] = d->words_q[1] = 0;
    d->word_r = -1;
    d->sink_timer = 0;
    d->seabed_timer = 0;
    for (int32_t& w : d->words_s) w = 0;
    d->word_u = -1;
    d->timer_v = 60000;
    d->byte_w = 0;
    for (int i = 0; i < 9; ++i)
        if (i != 7) d->words_x[i] = 0;  // the last but one is not set
    d->item_mgr = nullptr;
    d->byte_y = 0;
    d->word_z = -1;
    for (int32_t& w : d->words_aa) w = 0;
    d->words_ab[0] = d->words_ab[1] = 0;
    d->counter_ac = 0;
    d->word_ad = -1;
    for (int32_t& w : d->words_ae) w = 0;
    d->byte_af = 0;
    d->byte_ag = 0;
    for (uint8_t& b : d->byte_array) b = 0;
    d->words_ah[0] = d->words_ah[1] = 0;
    d->bytes_ai[0] = d->bytes_ai[1] = 0;
}

}  // namespace

// A non-zero keep_slots preserves crew_index, craft_slot and the script ids, except that a
// template still replaces parent_script_id. The template may be null; when given, it passes on
// race, caste, speed, its low template bits and its grudges.
void dynamic::init(::region* r, int16_t index, dynamic* tmpl, int keep_slots, int assign_network_id) {
    // 1-2
    seam_radar_mark_rebuild();
    group_entry = nullptr;
    // This must be null before the template's grudges are copied further down, because
    // add_alliance walks the list, and full_part_defaults does not set it.
    alliances = nullptr;
    // Two classes are in play from here on: class_node stays the class that was asked for and
    // supplies the loadout tags, while the concrete index selects the record in objdefs.
    class_node = class_by_index(index);
    const int16_t concrete = class_node->concrete_index;
    // 3-4
    init_head(r, concrete, tmpl);
    // A reference into the shared table, not a copy: what is written through c is seen by later
    // objects of the same class.
    dynamic_class& c = objdefs[concrete];
    class_record_full = &c;
    full_part_defaults(this);
    ceiling_factor = 1.0f;
    creation_region = r;
    // init_head has just marked the object as a projectile; a full object carries kDynFull in
    // place of that flag.
    flags = (flags & ~kDynProjectile) | kDynFull;
    // 5
    template_bits &= static_cast<uint8_t>(~0x03);
    // The low two bits were cleared just above, so without a template they stay 0, while
    // template_value is left as it was.
    if (tmpl) {
        template_bits |= tmpl->template_bits & 0x03;
        template_value = tmpl->template_value;
    }
    // 6
    if (debug_log && debug_level > 3)
        debug_log_printf("Init dynamic:%s(%s)\n", group ? seam_group_file_name(group) : "",
                         class_node->name ? class_node->name : "");
    // 7
    if (!keep_slots) {
        crew_index = -1;
        craft_slot = -1;
    }
    // 8
    if (r && r->surface) {
        // A region with a surface starts the object without an order and drifting; a region
        // without one, or a null region, starts it on a strike.
        ai_order = kOrderNone;
        ai_tactic = kTacticDrift;
    } else {
        ai_order = kOrderStrike;
        ai_tactic = kTacticPursue;
    }
    movement_state = kMoveFollow;
    // 9
    ai_countdown = c.category == 14 ? 15000 + game::rand() % 15000 : 4000 + game::rand() % 6000;
    // The first countdown is random so that objects created together do not all act at once: a
    // draw of 2500 gives 4000 + 2500 % 6000 = 6500, or 17500 for category 14.
    ai_interval = ai_countdown;
    // 10-11; counted wide, so that many turrets cannot wrap the byte before the cap.
    int tracked_count = 8;
    if (!keep_slots) script_id = default_script_id = parent_script_id = 0;
    if (tmpl) {
        parent_script_id = tmpl->script_id;
        // Only nodes with a grudge are passed on. add_alliance also puts a node for this object
        // into the other's list, so the feud is known on both sides.
        for (alliance_node* a = tmpl->alliances; a; a = a->next)
            if (a->grudge) add_alliance(a->other, true);
    }

    // 12: a single cockpit tag gives the class's eye point.
    if (model_node* root = dynamic_model_root(this); root && seam_model_access) {
        int16_t cockpits = 0;
        model_tag_count(kTagCockpit, &cockpits, root);
        // Counted before collecting, because there is room for just one hardpoint in the local
        // variable below.
        if (cockpits == 1) {
            hardpoint eye;
            hardpoint* cursor = &eye;
            model_tag_collect(kTagCockpit, &cursor, root, seam_model_access->local_matrix(root), this);
            c.eye_point = eye.first;
        } else if (cockpits > 1 && debug_log) {
            debug_log_printf("Warning: %s has more than one cockpit control object\n",
                             group ? seam_group_file_name(group) : "");
        }
    }

    // 13: missile tubes and loadout.
    if (c.tube_count < 0) class_hardpoints_from_model(kTagMissile, &c.tube_count, &c.tubes, this);
    // A negative count asks for the hardpoints to be looked up in the model. It is passed by
    // address into the class record, so the result is there for later objects. Bays, turrets, guns
    // and pods work the same way.
    if (c.tube_count > 0) {
        if (debug_log && debug_level > 3) debug_log_printf("allocate missile tubes for %s\n", class_node->name);
        tubes = dyn_alloc<missile_tube>(c.tube_count, __LINE__);
        if (const class_variable_node* tag = class_node->find_tag(3)) {
            // The tag alone earns two more tracking places, even when its list turns out to be
            // empty.
            tracked_count += 2;
            n_missiles = list_length(tag);
            if (n_missiles) {
                ordnance = dyn_alloc<missile_loadout>(n_missiles, __LINE__);
                for (int i = 0; i < n_missiles; ++i) {
                    const class_variable* entry = tag->value->list_element(i);
                    ordnance[i].count = entry_count(entry);
                    ordnance[i].class_index = entry_class_index(entry);
                    missile_reserve = static_cast<int16_t>(missile_reserve + ordnance[i].count);
                }
            }
        }
    }
    // Half the total, with the fraction dropped: loadouts of 4 and 3 missiles add up to 7 and
    // leave a reserve of 3.
    missile_reserve = static_cast<int16_t>(missile_reserve / 2);

    // 14: launch bays and the craft they carry.
    if (c.bay_count < 0) class_hardpoints_from_model(kTagShip, &c.bay_count, &c.bays, this);
    if (c.bay_count > 0) {
        bay_states = dyn_alloc<int16_t>(c.bay_count, __LINE__);
        for (int i = 0; i < c.bay_count; ++i) bay_states[i] = -1;
        if (const class_variable_node* tag = class_node->find_tag(4)) {
            tracked_count += 2;
            if (debug_log && debug_level > 3) debug_log_printf("allocate fighters for %s\n", class_node->name);
            const int elements = list_length(tag);
            int total = 0;
            // The craft are counted first so that one array can hold an entry for each of them:
            // counts of 3, -1 and 2 make 5 entries.
            for (int i = 0; i < elements; ++i) total += craft_count(tag->value->list_element(i));
            if (total > 0) {
                // This bay_count is the number of craft carried, not the number of launch points,
                // which is c.bay_count. It is the length of bays, while bay_states has c.bay_count
                // elements, so loops must use the matching count.
                bay_count = static_cast<int16_t>(total);
                bays = dyn_alloc<launch_bay>(total, __LINE__);
                int n = 0;
                for (int i = 0; i < elements; ++i) {
                    const class_variable* entry = tag->value->list_element(i);
                    const class_info* craft = entry_class(entry);
                    // Index 0 with concrete subclasses available leads to a random pick among
                    // them. The pick is made once per list entry, so all the craft of one entry
                    // share a class.
                    int16_t craft_class = craft ? craft->concrete_index : 0;
                    if (craft && craft_class == 0 && craft->concrete_count > 0)
                        craft_class = craft->concrete_subclasses[game::rand() % craft->concrete_count]->concrete_index;
                    // Uses the same craft_count as the first pass, which keeps n within the
                    // allocated total.
                    for (int k = 0; k < craft_count(entry); ++k, ++n) {
                        bays[n].state = 0;
                        bays[n].class_index = craft_class;
                        refer(this, bays[n].craft, nullptr);
                        bays[n].ready_minute = 0;
                    }
                }
            }
        }
    }

    // 15: turrets; a tag list that does not match the hardpoints drops them for the whole class.
    if (c.turret_count < 0) class_hardpoints_from_model(kTagTurret, &c.turret_count, &c.turrets, this);
    if (c.turret_count > 0) {
        const class_variable_node* tag = class_node->find_tag(2);
        if (!tag || list_length(tag) != c.turret_count) {
            c.turret_count = 0;
        } else {
            if (debug_log && debug_level > 3) debug_log_printf("allocate turrets for %s\n", class_node->name);
            turret_slots = dyn_alloc<turret_mount>(c.turret_count, __LINE__);
            for (int i = 0; i < c.turret_count; ++i) {
                // A count typed into the record has no hardpoint list: the turret keeps identity axes.
                if (c.turrets)
                    basis_from_direction(&turret_slots[i].orientation.axes,
                                         vec3d_sub(c.turrets[i].second, c.turrets[i].first));
                turret_slots[i].shot_class = entry_class_index(tag->value->list_element(i));
                // Two places per turret: three turrets raise a count of 8 to 14.
                tracked_count += 2;
            }
        }
    }

    // 16: guns.
    if (c.gun_count < 0) class_hardpoints_from_model(kTagGun, &c.gun_count, &c.guns, this);
    if (c.gun_count > 0) {
        const class_variable_node* tag = class_node->find_tag(1);
        // Added for the tag itself, even if its length does not match and the guns are dropped
        // below.
        if (tag) tracked_count += 2;
        if (tag && list_length(tag) == c.gun_count) {
            gun_slots = dyn_alloc<gun_mount>(c.gun_count, __LINE__);
            for (int i = 0; i < c.gun_count; ++i) gun_slots[i].shot_class = entry_class_index(tag->value->list_element(i));
        } else {
            // As with the turrets, the zero goes into the shared record, so later objects of the
            // class skip their guns too.
            c.gun_count = 0;
        }
    }

    // 17
    max_tracked = static_cast<int8_t>(tracked_count > kMaxTrackedContacts ? kMaxTrackedContacts : tracked_count);
    // The array is sized by the capped value, the same one free_members uses as its loop limit.
    tracked = dyn_alloc<held_ref>(max_tracked, __LINE__);

    // 18
    if (c.pod_count < 0) class_hardpoints_from_model(kTagPod, &c.pod_count, &c.pods, this);
    pod_count = static_cast<uint8_t>(c.pod_count & 0xff);

    // 19-21
    shields = shields_max = shields_sent = c.shields;
    hull = hull_max = hull_sent = c.hull;
    reload = c.reload_ms;
    air_supply = dynamic_full_air_supply();
    station = (c.category == 15 || c.category == 26) ? 1 : 0;
    frame_stamp_full = seam_frame_counter();
    // 22
    seam_contrails_on(this);
    // 23
    for (wheel_mount& w : wheels) {
        w.node = nullptr;
        w.found = 0;
    }
    mounts_filled = 0;
    mounts_present_bits = 0;
    for (auto& group_mounts : mounts)
        for (model_mount& m : group_mounts) {
            m.present = 0;
            m.limits_adjusted = 0;
            m.turret = nullptr;
            m.barrel = nullptr;
        }
    // 24-25
    mp_id = assign_network_id ? seam_mp_id_assign(this) : 0;
    // Reset so that the first record_snapshot, which copies slot 0 into slot 1, does not carry
    // over stale contents.
    for (network_snapshot& s : snapshots) s = network_snapshot{};
}
