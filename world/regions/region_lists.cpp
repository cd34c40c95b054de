#include "world/regions/region_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_grid.h"
#include "world/regions/object_group.h"
#include "world/regions/region_pass.h"
#include "world/regions/shot_read_ahead.h"
#include "world/record_prefetch.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/vec_math.h"
#include "shell/startup.h"
#include "shell/game_clocks.h"

namespace {

[[noreturn]] void fatal_exit(const char* text) {
    fatal_error(text);
    game_shutdown();
    std::exit(1);
}

bool is_full(const object_head* o) { return o && (o->flags & kDynFull); }
bool is_player_record(const dynamic* d) { return d->craft_slot >= 0 && d->craft_slot < kPlayerShipCount; }

void group_count(region* r, int delta) {
    if (r->group) r->group->object_count = static_cast<int16_t>(r->group->object_count + delta);
}

// The object list is linked both ways and knows its tail; `next` alone is
// what the walks follow.
// Places along the list leave room for objects joining between two.
constexpr int64_t kPlaceGap = int64_t{1} << 20;

void renumber_places(region* r) {
    int64_t place = 0;
    for (dynamic* d = r->objects; d; d = d->next_dynamic(), place += kPlaceGap) d->list_place = place;
}

void link_at_tail(region* r, dynamic* o) {
    o->list_place = r->objects_tail ? r->objects_tail->list_place + kPlaceGap : 0;
    o->next = nullptr;
    o->list_prev = r->objects_tail;
    if (r->objects_tail) r->objects_tail->next = o;
    else r->objects = o;
    r->objects_tail = o;
    o->listed_in = r;
    ++r->list_changes;
    object_grid_linked(r, o);
}

void link_behind(region* r, dynamic* anchor, dynamic* o) {
    o->next = anchor->next;
    o->list_prev = anchor;
    dynamic* after = anchor->next_dynamic();
    if (after) after->list_prev = o;
    else r->objects_tail = o;
    anchor->next = o;
    if (!after) o->list_place = anchor->list_place + kPlaceGap;
    else if (after->list_place - anchor->list_place >= 2) o->list_place = anchor->list_place + (after->list_place - anchor->list_place) / 2;
    else renumber_places(r);
    o->listed_in = r;
    ++r->list_changes;
    object_grid_linked(r, o);
}

void unlink_object(region* r, dynamic* o) {
    dynamic* after = o->next_dynamic();
    if (o->list_prev) o->list_prev->next = after;
    else r->objects = after;
    if (after) after->list_prev = o->list_prev;
    else r->objects_tail = o->list_prev;
    o->next = nullptr;
    o->list_prev = nullptr;
    o->listed_in = nullptr;
    ++r->list_changes;
    object_grid_unlinked(o);
}

[[noreturn]] void cyclic_list_fatal(region* r) {
    debug_log_printf("Cyclic Dynamic List suspected\n");
    r->objects = r->objects_tail = nullptr;
    fatal_exit("Cyclic Dynamic List suspected\n");
}

}  // namespace

region* region_find(const char* name) {
    for (int i = 0; i < region_count; ++i)
        if (platform::iequals(region_table[i].name, name)) return &region_table[i];
    return nullptr;
}

region* region_by_name(const char* name) {
    if (region* found = region_find(name)) return found;
    char text[300];
    std::snprintf(text, sizeof text, "Could not find Region %s", name);
    fatal_error(text);
    return nullptr;
}

region* region_load(region* r, int spawn, int start_scripts) {
    if (!r) {
        debug_log_printf("NULL region in region_load\n");
        fatal_exit("NULL region in region_load");
    }
    if (r->loaded) return r;
    r->next_loaded = nullptr;
    region** tail = &loaded_regions;
    while (*tail) tail = &(*tail)->next_loaded;
    *tail = r;

    char file_name[48];
    if (r->surface) std::snprintf(file_name, sizeof file_name, "NULL.3DC");
    else std::snprintf(file_name, sizeof file_name, "%.35s.3DC", r->name);
    if (!group_load_file(file_name, r)) {
        char text[80];
        std::snprintf(text, sizeof text, "Error Loading %s", file_name);
        fatal_error_with_reason(text, file_name, group_load_failure());
        std::exit(1);
    }
    r->loaded = 1;
    if (!spawn) return r;
    seam_mission_load_craft(r);
    if (start_scripts || mp_client) {
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
            if (d->script_id != 0) seam_script_place_object(r, d);
        }
    }
    return r;
}

void regions_flush() {
    for (int i = 0; i < region_count; ++i) {
        region_free_objects(&region_table[i]);
        region_table[i].flags = 0;
    }
    loaded_regions = nullptr;
    viewed_region = nullptr;
}

void region_add_dynamic(region* r, dynamic* object, object_head* after) {
    // Linking an object a second time would close a cycle in the list.
    if (object->listed_in == r) {
        if (debug_log) cyclic_list_fatal(r);
        return;
    }
    if (region* old = object->listed_in) {
        unlink_object(old, object);
        --old->object_count;
        group_count(old, -1);
    }
    seam_radar_mark_rebuild();
    ++r->object_count;
    group_count(r, 1);
    object->region = r;
    object->radar_contact = -1;
    if (!r->surface && !platform::iequals(r->name, "NULSPACE")) object->creation_region = r;

    if (is_full(after) && static_cast<dynamic*>(after)->listed_in == r) {
        link_behind(r, static_cast<dynamic*>(after), object);
        return;
    }
    link_at_tail(r, object);
    r->cycle_check_due = true;
}

void region_remove_dynamic(region* r, dynamic* object, int forget) {
    if (!object || object->listed_in != r) return;
    unlink_object(r, object);
    --r->object_count;
    group_count(r, -1);
    dyn_detach_region(object, forget);
    seam_radar_mark_rebuild();
}

void region_move_behind(region* r, dynamic* object, dynamic* anchor) {
    if (!object || !anchor || object == anchor || object->listed_in != r || anchor->listed_in != r) return;
    unlink_object(r, object);
    link_behind(r, anchor, object);
}

dynamic* region_first_with_script_id(region* r, int16_t id) {
    if (!r) return nullptr;
    if (r->script_ids_indexed != r->list_changes) {
        r->first_by_script_id.clear();
        for (dynamic* d = r->objects; d; d = d->next_dynamic()) r->first_by_script_id.try_emplace(d->script_id, d);
        r->script_ids_indexed = r->list_changes;
    }
    const auto found = r->first_by_script_id.find(id);
    return found == r->first_by_script_id.end() ? nullptr : found->second;
}

const std::vector<std::pair<int, dynamic*>>& region_objects_of_category(region* r, int category) {
    static const std::vector<std::pair<int, dynamic*>> none;
    if (r->categories_indexed != r->list_changes) {
        r->by_category.clear();
        int place = 0;
        for (dynamic* d = r->objects; d; d = d->next_dynamic(), ++place)
            r->by_category[d->class_record ? d->class_record->category : int16_t{-1}].emplace_back(place, d);
        r->categories_indexed = r->list_changes;
    }
    const auto found = r->by_category.find(static_cast<int16_t>(category));
    return found == r->by_category.end() ? none : found->second;
}

namespace {
void index_shots(region* r) {
    r->first_shot_of_class.clear();
    r->last_shot = nullptr;
    for (object_head* p = r->projectiles; p; p = p->next) {
        r->first_shot_of_class.try_emplace(p->class_index, static_cast<projectile*>(p));
        r->last_shot = static_cast<projectile*>(p);
    }
    r->shots_indexed_head = r->projectiles;
    r->shots_indexed = true;
}
}  // namespace

void region_shots_changed(region* r) { r->shots_indexed = false; }

// The shot goes behind the first listed shot of its class, or behind the
// last when the list has none: the index finds that place without a walk.
void region_add_sorted(region* r, projectile* shot) {
    if (!r->group) return;
    group_count(r, 1);
    shot->region = r;
    shot->shot_listed_in = r;
    if (!r->shots_indexed || r->shots_indexed_head != r->projectiles) index_shots(r);
    if (!r->projectiles) {
        shot->next = nullptr;
        r->projectiles = r->shots_indexed_head = r->last_shot = shot;
        r->first_shot_of_class[shot->class_index] = shot;
        return;
    }
    const auto [first, none_yet] = r->first_shot_of_class.try_emplace(shot->class_index, shot);
    projectile* p = none_yet ? r->last_shot : first->second;
    shot->next = p->next;
    p->next = shot;
    if (p == r->last_shot) r->last_shot = shot;
}

void region_add_static(region* r, object_head* object) {
    if (!r->group) return;
    object->next = r->group->objects;
    r->group->objects = object;
    ++r->group->object_count;
    seam_radar_mark_rebuild();
}

void region_remove_static(region* r, object_head* object) {
    if (!r->group) return;
    for (object_head** link = &r->group->objects; *link; link = &(*link)->next) {
        if (*link == object) {
            *link = object->next;
            --r->group->object_count;
            object->next = nullptr;
            break;
        }
    }
    region_check_cycle(r);
}

namespace {
object_head* phase_head(region* r, int phase) {
    switch (phase) {
        case 0: return r->group ? r->group->objects : nullptr;
        case 1: return r->objects;
        case 2: return r->projectiles;
        default: return nullptr;
    }
}
// From phase on, the first non-empty list's head.
object_head* enter_phase(region* r, int phase) {
    for (; phase <= 2; ++phase) {
        r->cursor_phase = phase;
        if (object_head* head = phase_head(r, phase)) return r->cursor = head;
    }
    return r->cursor = nullptr;
}
}  // namespace

object_head* region_first_object(region* r) { return enter_phase(r, 0); }

object_head* region_next_object(region* r) {
    if (!r->cursor) return nullptr;
    if (r->cursor->next) return r->cursor = r->cursor->next;
    return enter_phase(r, r->cursor_phase + 1);
}

void region_check_cycle(region* r) {
    r->cycle_check_due = false;
    if (!debug_log) return;
    // Brent: the walk meets a successor that is the element itself or one
    // before it exactly when the runner comes round to the marked element,
    // which it does within one pass of the list and the cycle.
    object_head* mark = r->objects;
    if (!mark) return;
    int64_t steps = 0;
    int64_t stride = 1;
    for (object_head* runner = mark->next; runner; runner = runner->next) {
        if (runner == mark) cyclic_list_fatal(r);
        if (++steps == stride) {
            mark = runner;
            steps = 0;
            stride *= 2;
        }
    }
}

void regions_check_joined_cycles() {
    for (region* r = loaded_regions; r; r = r->next_loaded)
        if (r->cycle_check_due) region_check_cycle(r);
}

int32_t wreck_time_ms(int32_t wreck_time) { return wreck_time < 90 ? wreck_time * 60000 : wreck_time * 6000; }

void region_purge(region* r, int allow_wrecks) {
    // The walk checks the list for a cycle as it goes (Brent, as
    // `region_check_cycle`), so that no second walk is needed and a cyclic
    // list ends the program instead of holding the walk. A removal starts
    // the check afresh: the mark may be the object removed.
    const bool check = debug_log != nullptr;
    const object_head* mark = nullptr;
    int64_t steps = 0, stride = 1;
    const auto visit = [&](const dynamic* o) {
        if (!check) return;
        if (!mark) {
            mark = o;
            return;
        }
        if (o == mark) cyclic_list_fatal(r);
        if (++steps == stride) {
            mark = o;
            steps = 0;
            stride *= 2;
        }
    };
    int64_t kept = 0;  // the objects the walk visited and left listed
    // The order the step's first walk kept, while it holds, names the
    // records the walk comes to next: their lines are asked for ahead. It
    // holds while the only changes to the list are the walk's own removals.
    const std::vector<dynamic*>* order = region_step_order(r);
    uint32_t order_changes = r->list_changes;
    static thread_local std::vector<dynamic*> kept_order;
    kept_order.clear();
    size_t place = 0;
    constexpr size_t kAhead = 16;
    dynamic* previous = nullptr;
    dynamic* o = r->objects;
    while (o) {
        if (order && r->list_changes != order_changes) order = nullptr;
        if (order && place + kAhead < order->size()) prefetch_purge_lines((*order)[place + kAhead]);
        ++place;
        visit(o);
        // A wreck whose respawn timer runs waits; it is turned into a wreck once.
        const bool candidate = (o->lifetime < 0 || o->status == kStatusGone) && o->respawn_timer == 0 &&
                               o->purge_lock == 0;
        if (!candidate) {
            ++kept;
            if (order) kept_order.push_back(o);
            previous = o;
            o = o->next_dynamic();
            continue;
        }
        placed_object* placed = o->group_entry;
        const bool wreck_ok = allow_wrecks && !(placed && (placed->flags & (kPlacedDestroyed | kPlacedPresent)));
        const dynamic_class* c = o->class_record;
        const int32_t n = c ? c->respawn_time : 0;
        if (n != 0 && wreck_ok) {
            if (!(o->flags & kDynRemote)) {
                o->respawn_timer = wreck_time_ms(n);
                o->disabled = 1;
                if (c->flags & kClassHiddenWreck) o->status = kStatusHidden;
                else seam_damage_decal(o);
            }
            ++kept;
            if (order) kept_order.push_back(o);
            previous = o;
            o = o->next_dynamic();
            continue;
        }
        if (placed && n == 0) placed->flags |= kPlacedDestroyed;
        region_remove_dynamic(r, o, 1);
        if (r->list_changes == order_changes + 1) order_changes = r->list_changes;
        mark = nullptr;
        steps = 0;
        stride = 1;
        if (!is_player_record(o)) {
            o->free_members(false);
            delete o;
        } else {
            if (o->item_mgr) seam_gear_delete(o->item_mgr, o->model);
            o->item_mgr = nullptr;
            if (o->model) seam_model_delete(o->model);
            o->model = nullptr;
        }
        o = previous ? previous->next_dynamic() : r->objects;
    }

    // The check covered the whole list unless an object joined it behind the walk.
    const bool walked_all = kept == r->object_count;
    if (order && r->list_changes == order_changes) region_step_order_purged(r, kept_order);
    const uint32_t changes_checked = r->list_changes;

    // The spent shots leave the list together and the world forgets them in
    // one walk: a walk for each would grow with the square of the battle.
    static thread_local std::vector<dynamic*> spent;
    spent.clear();
    // The walk also files where new shots join the list.
    r->first_shot_of_class.clear();
    projectile* shot_previous = nullptr;
    projectile* shot = r->projectiles;
    shot_read_ahead hints(r);
    while (shot) {
        if (const projectile* ahead = hints.at(shot)) prefetch_shot_state_lines(ahead);
        projectile* next = static_cast<projectile*>(shot->next);
        if (shot->status == kStatusGone || (shot->lifetime < 0 && shot->lifetime != -2)) {
            if (shot_previous) shot_previous->next = next;
            else r->projectiles = next;
            group_count(r, -1);
            hints.left(shot);
            shot->next = nullptr;
            shot->shot_listed_in = nullptr;
            spent.push_back(static_cast<dynamic*>(static_cast<object_head*>(shot)));
        } else {
            r->first_shot_of_class.try_emplace(shot->class_index, shot);
            shot_previous = shot;
        }
        shot = next;
    }
    r->last_shot = shot_previous;
    r->shots_indexed_head = r->projectiles;
    r->shots_indexed = true;
    dyn_detach_all(spent, 1);
    for (dynamic* d : spent) {
        projectile* gone = d;
        if (gone->model) seam_model_delete(gone->model);
        seam_shot_particles_remove(gone);
        delete gone;
    }
    // Forgetting the shots may have joined objects to the list after the walk.
    if (!walked_all || r->list_changes != changes_checked) region_check_cycle(r);
    else r->cycle_check_due = false;
}

void region_free_objects(region* r) {
    while (r->hyperspace_nodes) {
        hyperspace_node* next = r->hyperspace_nodes->next;
        delete r->hyperspace_nodes;
        r->hyperspace_nodes = next;
    }
    while (r->projectiles) {
        projectile* next = static_cast<projectile*>(r->projectiles->next);
        if (r->projectiles->model) seam_model_delete(r->projectiles->model);
        delete r->projectiles;
        r->projectiles = next;
    }
    region_shots_changed(r);
    while (r->objects) {
        dynamic* d = r->objects;
        r->objects = d->next_dynamic();
        d->next = nullptr;
        d->hyperspace = nullptr;  // its transit went with the region's list; a player record outlives it
        d->list_prev = nullptr;
        d->listed_in = nullptr;
        if (debug_level > 2) debug_log_printf("freeing %s\n", d->group && d->group->name ? d->group->name : "");
        d->free_members(false);
        if (!is_player_record(d)) delete d;
    }
    r->objects_tail = nullptr;
    r->object_count = 0;
    ++r->list_changes;
    while (r->placed_objects) {
        placed_object* next = r->placed_objects->link;
        delete r->placed_objects;
        r->placed_objects = next;
    }
    if (r->group) {
        for (object_head* o = r->group->objects; o; o = o->next) {
            if (o->model) seam_model_delete(o->model);
            o->model = nullptr;
        }
    }
    r->next_loaded = nullptr;
}

placed_object* region_find_mp_entry(region* r, int32_t id, int32_t key) {
    for (placed_object* p = r->placed_objects; p; p = p->link) {
        if (p->id[0] == id && p->id[1] == key) return p;
    }
    return nullptr;
}

placed_object* region_add_mp_entry(region* r, placed_object* record) {
    record->link = r->placed_objects;
    r->placed_objects = record;
    return record;
}

void region_remove_mp_entry(region* r, placed_object* record) {
    for (placed_object** link = &r->placed_objects; *link; link = &(*link)->link) {
        if (*link == record) {
            *link = record->link;
            delete record;
            return;
        }
    }
}

region_entry* region_find_hazard(region* r, const vec3d& position) {
    for (int i = 0; i < r->entry_count; ++i) {
        region_entry& e = r->entries[i];
        const dynamic* s = e.static_object;
        if (!s || !s->group || e.outer_percent <= e.inner_percent) continue;
        const int32_t radius = static_cast<int32_t>(s->radius);
        vec3d offset{position.x - s->position.x, position.y - s->position.y, position.z - s->position.z};
        const double distance = vec3d_length(offset);
        if (e.outer_percent != 0 && distance > mul_div(radius, e.outer_percent, 100)) continue;
        if (e.inner_percent > 0 && distance < mul_div(radius, e.inner_percent, 100)) continue;
        return &e;
    }
    return nullptr;
}

void region_relink_statics(region* r) {
    if (!r->group) return;
    object_head** link = &r->group->objects;
    for (int i = 0; i < r->entry_count; ++i) {
        if (dynamic* s = r->entries[i].static_object) {
            *link = s;
            link = &s->next;
        }
    }
    *link = nullptr;
}

void region_sort_statics(region* r, const placement& view) {
    if (!r->group) return;
    const vec3d forward = view.axes.column(0);
    auto depth = [&](const object_head* o) {
        return vec3d_dot(vec3d(o->position.x - view.origin.x, o->position.y - view.origin.y,
                               o->position.z - view.origin.z),
                         forward);
    };
    // The list is re-linked as an insertion would: each object goes behind
    // every one at least as deep. A depth that is not a number compares with
    // nothing, so such an object goes to the head and later ones stop in front
    // of it: the runs between them are sorted on their own and come out last
    // run first. In the usual frame nothing moved and one pass shows it.
    bool in_order = true;
    float previous = 0.0f;
    for (object_head* o = r->group->objects; o && in_order; o = o->next) {
        const float d = depth(o);
        in_order = !std::isnan(d) && (o == r->group->objects || previous >= d);
        previous = d;
    }
    if (in_order) return;

    struct keyed {
        float depth;
        object_head* object;
    };
    std::vector<keyed> items;
    for (object_head* o = r->group->objects; o; o = o->next) items.push_back({depth(o), o});
    object_head** link = &r->group->objects;
    auto append = [&](const keyed& k) {
        *link = k.object;
        link = &k.object->next;
    };
    for (size_t end = items.size();;) {
        size_t begin = end;
        while (begin > 0 && !std::isnan(items[begin - 1].depth)) --begin;
        std::stable_sort(items.begin() + static_cast<ptrdiff_t>(begin), items.begin() + static_cast<ptrdiff_t>(end),
                         [](const keyed& a, const keyed& b) { return a.depth > b.depth; });
        for (size_t i = begin; i < end; ++i) append(items[i]);
        if (begin == 0) break;
        append(items[begin - 1]);  // the object without a depth that opened the run
        end = begin - 1;
    }
    *link = nullptr;
}

void static_object_tick(object_head* o) {
    if (game_paused || !(o->flags & kDynHeadSet)) return;
    if (o->status == kStatusActive || o->status == kStatusGone || o->status == kStatusHidden) return;
    // Other statuses count up; the object leaves play once, on reaching 30.
    if (++o->status == 30) {
        seam_radar_mark_rebuild();
        dyn_detach_region(static_cast<dynamic*>(o), 1);
    }
}

void region_refresh_objects(region* r, int32_t ms) {
    // The step's kept order, while it holds, names the listed objects to come.
    const std::vector<dynamic*>* order = region_step_order(r);
    const uint32_t order_changes = r->list_changes;
    size_t place = 0;
    constexpr size_t kAhead = 16;
    shot_read_ahead shot_hints(r);
    for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
        if (order && r->list_changes != order_changes) order = nullptr;
        if (order && r->cursor_phase == 1) {
            if (place + kAhead < order->size()) prefetch_refresh_lines((*order)[place + kAhead]);
            ++place;
        }
        if (r->cursor_phase == 2)
            if (const projectile* ahead = shot_hints.at(static_cast<const projectile*>(o))) prefetch_shot_state_lines(ahead);
        static_object_tick(o);
        if (is_full(o)) seam_dying_step(static_cast<dynamic*>(o), ms);
    }
}
