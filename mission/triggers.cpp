#include "mission/triggers.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "mission/script_code.h"
#include "mission/script_ids.h"
#include "mission/script_run.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

constexpr uint32_t kClassWeapon = 0x4000;
constexpr int16_t kCategoryMine = 10;

bool is_live(const dynamic* d) { return d && (d->flags & kDynFull) && d->status != kStatusGone; }

int16_t key_at(const uint8_t* t, int offset, const uint8_t* end) {
    return end - t >= offset + 2 ? script_i16(t + offset) : int16_t{-32768};
}

// Calls f(owner, code, trigger) for each trigger of the kind in the owner's
// active blocks; f answers true to stop the walk.
template <typename F>
bool each_trigger(dynamic* owner, uint8_t kind, F&& f) {
    const script_view code = script_of(owner);
    if (!code.base) return false;
    for (const uint8_t* t = script_first_trigger(owner); t; t = script_next_trigger(t, code.end))
        if (t[0] == kind && f(code, t)) return true;
    return false;
}

// Every object of every loaded region; the next object is read before the call.
template <typename F>
void each_object(F&& f) {
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        for (dynamic* q = r->objects; q;) {
            dynamic* next = q->next_dynamic();
            f(q);
            q = next;
        }
    }
}

// The listed objects of r with script code, in list order. Code is given
// to an object before it joins a list, so the index holds while the list
// does not change.
const std::vector<dynamic*>& scripted_objects(region* r) {
    if (r->scripted_indexed != r->list_changes) {
        r->scripted.clear();
        for (dynamic* d = r->objects; d; d = d->next_dynamic())
            if (script_of(d).base) r->scripted.push_back(d);
        r->scripted_indexed = r->list_changes;
    }
    return r->scripted;
}

// Visits the listed objects of one region in order until f answers that a
// script ran; from there on the region's own list, as each_object walks it
// (a script may have changed who has code or whom an order names).
template <typename F>
void walk_from_listed(const std::vector<dynamic*>& listed, F& f) {
    for (size_t k = 0; k < listed.size(); ++k) {
        dynamic* q = listed[k];
        dynamic* next = q->next_dynamic();
        if (!f(q)) continue;
        for (q = next; q; q = next) {
            next = q->next_dynamic();
            f(q);
        }
        return;
    }
}

// As each_object over the objects with script code, which alone can run a
// trigger: f answers whether a script ran. Until one does the list is as
// indexed; after that the region's walk goes on as each_object's would, from
// the object that followed in the list before the call.
template <typename F>
void each_scripted_object(F&& f) {
    if (!script_index_enabled) {
        each_object([&](dynamic* q) { f(q); });
        return;
    }
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        const std::vector<dynamic*>& listed = scripted_objects(r);
        walk_from_listed(listed, f);
    }
}

// As each_object for a report on obj that drops obj as an order target and
// runs triggers: the objects that can do either are those with script code
// and those whose order target obj is (the index of references names them).
// f answers whether a script ran; until one does they are visited in list
// order, after that the region's walk goes on as each_object's would.
template <typename F>
void each_object_concerned(const dynamic* obj, F&& f) {
    if (!script_index_enabled) {
        each_object([&](dynamic* q) { f(q); });
        return;
    }
    static thread_local std::vector<projectile*> filed;
    static thread_local std::vector<dynamic*> ordering, merged;
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        const std::vector<dynamic*>& listed = scripted_objects(r);
        referrers_of(obj, filed);  // again for each region: a script may have changed them
        ordering.clear();
        for (projectile* h : filed) {
            if (!h->full_record) continue;
            dynamic* q = static_cast<dynamic*>(h);
            if (q->listed_in == r && q->order_target == obj) ordering.push_back(q);
        }
        const auto by_place = [](const dynamic* a, const dynamic* b) { return a->list_place < b->list_place; };
        std::sort(ordering.begin(), ordering.end(), by_place);
        merged.clear();
        std::merge(listed.begin(), listed.end(), ordering.begin(), ordering.end(), std::back_inserter(merged), by_place);
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        walk_from_listed(merged, f);
    }
}

// Runs the first trigger of the kind whose key at offset 3 names target
// (true when one ran).
bool run_first_naming(dynamic* owner, dynamic* self, uint8_t kind, const dynamic* target) {
    return each_trigger(owner, kind, [&](const script_view& code, const uint8_t* t) {
        if (!script_id_matches(owner, target, key_at(t, 3, code.end))) return false;
        script_run(self, code, t);
        return true;
    });
}

// Destroyed and collected: every trigger whose victim key names obj and
// whose second key is "any" or names the other object (true when one ran).
bool run_pair_triggers(dynamic* q, uint8_t kind, dynamic* obj, dynamic* other) {
    bool ran = false;
    each_trigger(q, kind, [&](const script_view& code, const uint8_t* t) {
        const int16_t second = key_at(t, 5, code.end);
        if ((second == kIdAny || script_id_matches(q, other, second)) && script_id_matches(q, obj, key_at(t, 3, code.end))) {
            script_run(q, code, t);
            ran = true;
        }
        return false;
    });
    return ran;
}

void fire_pair(dynamic* obj, dynamic* other, uint32_t latch, uint8_t kind) {
    script_flag_set(latch, script_wing_number(obj));
    run_pair_triggers(obj, kind, obj, other);
    each_object_concerned(obj, [&](dynamic* q) {
        if (q == obj) return false;
        if (q->order_target == obj) refer(q, q->order_target, nullptr);
        return run_pair_triggers(q, kind, obj, other);
    });
}

void run_detection(dynamic* obj, const script_view& code, const uint8_t* t, uint8_t spent, dynamic* c) {
    const_cast<uint8_t*>(t)[0] = spent;
    script_detection = {obj, static_cast<int32_t>(t - code.base), c};
    script_run(obj, code, t);
    script_detection.detector = nullptr;
    script_detection.detected = nullptr;
}

bool search_finds(dynamic* obj, const uint8_t* t, const uint8_t* end, dynamic* c) {
    const uint32_t race_mask = static_cast<uint32_t>(script_i32(t + 3));
    const uint32_t caste_mask = static_cast<uint32_t>(script_i32(t + 7));
    const int ids = script_i16(t + 13), second = script_i16(t + 15), classes = script_i16(t + 17),
              items = script_i16(t + 19);
    const uint8_t* list = t + 21;
    if (ids < 0 || second < 0 || classes < 0 || items < 0 || end - list < 2L * (ids + second + classes + items))
        return false;
    for (int i = 0; i < ids; ++i)
        if (script_id_matches(obj, c, script_i16(list + 2 * i))) return true;
    const uint8_t* class_list = list + 2 * (ids + second);
    const uint8_t* item_list = class_list + 2 * classes;
    if (c->cargo_lot_count) {
        for (int i = 0; i < items; ++i)
            if (seam_stock_count(c, script_i16(item_list + 2 * i)) != 0) return true;
    }
    if (race_mask == 0 && caste_mask == 0) return false;
    if (race_mask && (c->race >= 32 || !(race_mask >> c->race & 1))) return false;
    if (caste_mask && (c->caste >= 32 || !(caste_mask >> c->caste & 1))) return false;
    if (classes == 0 && second == 0) return true;
    const int16_t id = c->class_node ? c->class_node->id : -1;
    for (int i = 0; i < classes; ++i)
        if (script_i16(class_list + 2 * i) == id) return true;
    return false;
}

void log_search(dynamic* obj, const uint8_t* t, const uint8_t* end) {
    if (!debug_log || debug_level <= 3) return;
    const int ids = script_i16(t + 13);
    if (ids < 0 || end - (t + 21) < 2L * ids) return;
    debug_log_printf("%s searching in:\n", script_label(obj));
    for (int i = 0; obj->tracked && i < obj->max_tracked; ++i) {
        dynamic* c = obj->tracked[i];
        if (!is_live(c)) continue;
        bool named = false;
        for (int k = 0; k < ids && !named; ++k) named = script_id_matches(obj, c, script_i16(t + 21 + 2 * k));
        debug_log_printf("%s(%d)%c\n", script_label(c), script_wing_number(c), named ? '*' : ' ');
    }
    debug_log_printf("for:\n");
    for (int k = 0; k < ids; ++k) debug_log_printf("%d ", script_i16(t + 21 + 2 * k));
    debug_log_printf("\n");
}

}  // namespace

bool script_index_enabled = true;

void script_fire_start(dynamic* obj) {
    each_trigger(obj, kTriggerStart, [&](const script_view& code, const uint8_t* t) {
        script_run(obj, code, t);
        return false;
    });
}

void script_fire_init(dynamic* obj) {
    each_trigger(obj, kTriggerInit, [&](const script_view& code, const uint8_t* t) {
        script_run(obj, code, t);
        return true;
    });
}

void script_fire_arrive(dynamic* obj) {
    script_flag_set(kLatchPresent, script_wing_number(obj));
    each_scripted_object([&](dynamic* q) { return run_first_naming(q, obj, kTriggerArrive, obj); });
}

bool script_has_arrived(dynamic* obj) {
    return obj->script_id != 0 && script_flag_test(kLatchPresent, script_wing_number(obj)) != 0;
}

void script_fire_depart(dynamic* obj) {
    script_flag_clear(kLatchPresent, script_wing_number(obj));
    run_first_naming(obj, obj, kTriggerDepart, obj);
    each_object_concerned(obj, [&](dynamic* q) {
        if (q == obj) return false;
        if (q->order_target == obj) refer(q, q->order_target, nullptr);
        return run_first_naming(q, q, kTriggerDepart, obj);
    });
}

void script_fire_destroyed(dynamic* obj, dynamic* killer) { fire_pair(obj, killer, kLatchDestroyed, kTriggerDestroyed); }

void script_fire_collected(dynamic* obj, dynamic* collector) {
    fire_pair(obj, collector, kLatchCollected, kTriggerCollected);
}

void script_fire_disabled(dynamic* obj) {
    script_flag_set(kLatchDisabled, script_wing_number(obj));
    run_first_naming(obj, obj, kTriggerDisabled, obj);
    each_scripted_object([&](dynamic* q) { return q != obj && run_first_naming(q, q, kTriggerDisabled, obj); });
}

void script_fire_attacked(dynamic* obj) {
    each_scripted_object([&](dynamic* q) { return run_first_naming(q, q, kTriggerAttacked, obj); });
}

void script_fire_damage_band(dynamic* obj, int old_level, int new_level) {
    // The first trigger that runs ends the report, so the walk needs only
    // the objects with script code.
    const auto runs = [&](dynamic* p) {
        return each_trigger(p, kTriggerDamageBand, [&](const script_view& code, const uint8_t* t) {
            if (code.end - t < 6) return false;
            const int band = static_cast<int8_t>(t[5]);
            if (!script_id_matches(p, obj, script_i16(t + 3)) || !(new_level <= band && band < old_level)) return false;
            script_run(p, code, t);
            return true;
        });
    };
    region* r = obj->region;
    if (!r) return;
    if (!script_index_enabled) {
        for (dynamic* p = r->objects; p; p = p->next_dynamic())
            if (runs(p)) return;
        return;
    }
    for (dynamic* p : scripted_objects(r))
        if (runs(p)) return;
}

void script_fire_reached(dynamic* obj, int32_t id, int key) {
    if (id < 0 || id == obj->last_reached_id) return;
    obj->last_reached_id = id;
    debug_log_printf("signalling reach id: %d for %s\n", id, script_label(obj));
    each_trigger(obj, kTriggerReached, [&](const script_view& code, const uint8_t* t) {
        if (code.end - t >= 6 && static_cast<int8_t>(t[3]) == key && script_i16(t + 4) == id) script_run(obj, code, t);
        return false;
    });
}

void script_fire_docked(dynamic* obj, int key) {
    script_flag_set(kLatchDocked, script_wing_number(obj));
    if (key < 0) return;
    each_trigger(obj, kTriggerDocked, [&](const script_view& code, const uint8_t* t) {
        if (key_at(t, 3, code.end) == key) script_run(obj, code, t);
        return false;
    });
}

void script_fire_water_landing(dynamic* obj, int key) {
    script_flag_set(kLatchWaterLanding, script_wing_number(obj));
    each_trigger(obj, kTriggerWaterLanding, [&](const script_view& code, const uint8_t* t) {
        const int16_t k = key_at(t, 3, code.end);
        if (k == key || k == -1) script_run(obj, code, t);
        return false;
    });
}

void script_fire_region_event(dynamic* obj, int key) {
    if (key < 0) return;
    each_trigger(obj, kTriggerRegionEvent, [&](const script_view& code, const uint8_t* t) {
        if (key_at(t, 3, code.end) != key) return false;
        script_run(obj, code, t);
        return true;
    });
}

bool script_region_free_of_hostiles(region* r, dynamic* obj) {
    for (dynamic* p = r ? r->objects : nullptr; p; p = p->next_dynamic()) {
        const dynamic_class* c = p->class_record;
        if (c && (c->flags & kClassWeapon) && c->category != kCategoryMine) continue;
        if (p->is_hostile_to(obj, false) || obj->is_hostile_to(p, false)) return false;
    }
    return true;
}

void script_fire_timed() {
    each_scripted_object([](dynamic* q) {
        bool ran = false;
        each_trigger(q, kTriggerRegionClear, [&](const script_view& code, const uint8_t* t) {
            const int16_t index = key_at(t, 3, code.end);
            if (index >= 0 && index < region_count && script_region_free_of_hostiles(&region_table[index], q)) {
                script_run(q, code, t);
                ran = true;
            }
            return false;
        });
        return ran;
    });
}

void script_signal(int n) {
    each_scripted_object([n](dynamic* q) {
        bool ran = false;
        each_trigger(q, kTriggerSignal, [&](const script_view& code, const uint8_t* t) {
            if (key_at(t, 3, code.end) != n) return false;
            script_run(q, code, t);
            ran = true;
            return false;
        });
        return ran;
    });
}

void script_detect_contacts(dynamic* obj) {
    const script_view code = script_of(obj);
    if (!code.base || !obj->tracked) return;
    for (const uint8_t* t = script_first_trigger(obj); t; t = script_next_trigger(t, code.end)) {
        if (t[0] == kTriggerSearchArmed && code.end - t >= 21) {
            log_search(obj, t, code.end);
            for (int i = 0; i < obj->max_tracked; ++i) {
                dynamic* c = obj->tracked[i];
                if (!is_live(c) || !search_finds(obj, t, code.end, c)) continue;
                debug_log_printf("%s detected %s\n", script_label(obj), script_label(c));
                run_detection(obj, code, t, kTriggerSearchSpent, c);
                return;
            }
        } else if (t[0] == kTriggerDetectArmed && code.end - t >= 5) {
            const int16_t id = script_i16(t + 3);
            for (int i = 0; i < obj->max_tracked; ++i) {
                dynamic* c = obj->tracked[i];
                if (!is_live(c) || !script_id_matches(obj, c, id)) continue;
                debug_log_printf("%s detected %s as id:%d)\n", script_label(obj), script_label(c), id);
                run_detection(obj, code, t, kTriggerDetectSpent, c);
                return;
            }
        }
    }
}

void script_rearm_detect(dynamic* obj, int32_t offset) {
    const script_view code = script_of(obj);
    if (!code.base || offset < 0 || offset >= code.end - code.base) return;
    uint8_t* p = const_cast<uint8_t*>(code.base) + offset;
    if (*p == kTriggerSearchSpent) *p = kTriggerSearchArmed;
    else if (*p == kTriggerDetectSpent) *p = kTriggerDetectArmed;
}
