// What a full object owns beside its record, and how it is released; the
// run-time point and object lists (PA, PP, PR, PZ).
#include <algorithm>
#include <climits>
#include <new>

#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {

template <typename T>
void free_array(T*& p) {
    delete[] p;
    p = nullptr;
}

template <typename T>
void free_chain(T*& head) {
    while (head) {
        T* next = head->next;
        delete head;
        head = next;
    }
}

// Appends a point, growing the array geometrically so that long lists cost
// linear time. A list at the 16-bit count's limit takes no more points (the
// count would wrap). An exhausted heap is fatal here as everywhere else.
void path_append(path_point*& list, int16_t& count, int16_t& capacity, const vec3d& position, int32_t value,
                 uint8_t flag) {
    if (count >= INT16_MAX) return;
    if (count >= capacity || !list) {
        const int grown_capacity = std::min<int>(std::max<int>(8, capacity * 2), INT16_MAX);
        path_point* grown = new (std::nothrow) path_point[grown_capacity];
        if (!grown) fatal_out_of_memory("Dyn_gen", __LINE__);
        if (list) std::copy(list, list + count, grown);
        delete[] list;
        list = grown;
        capacity = static_cast<int16_t>(grown_capacity);
    }
    list[count] = path_point{position, value, flag};
    ++count;
}

}  // namespace

void dynamic::free_members(bool keep_models) {
    // The references kept in the lists and mounts go with them.
    for (contact_node* c = contacts; c; c = c->next) refer(this, c->object, nullptr);
    for (alliance_node* a = alliances; a; a = a->next) refer(this, a->other, nullptr);
    for (int i = 0; tracked && i < max_tracked; ++i) refer(this, tracked[i], nullptr);
    for (int b = 0; bays && b < bay_count; ++b) refer(this, bays[b].craft, nullptr);
    for (int i = 0; turret_slots && class_record && i < class_record->turret_count; ++i)
        refer(this, turret_slots[i].target, nullptr);
    free_array(fp_status_text);
    free_chain(contacts);
    if (model) seam_contrails_off(this);
    // The gear goes with the model; a person whose model was never loaded has gear all the same.
    if (item_mgr && !keep_models) {
        seam_gear_delete(item_mgr, model);
        item_mgr = nullptr;
    }
    if (model) {
        if (!keep_models) seam_model_delete(model);
        model = nullptr;
    }
    free_array(bays);
    free_array(ordnance);
    free_array(tubes);
    free_array(turret_slots);
    free_array(tracked);
    free_array(pz_list);
    free_array(pr_list);
    free_array(pp_list);
    free_array(pa_list);
    free_array(bay_states);
    free_array(gun_slots);
    free_chain(muzzle_beams);
    free_chain(alliances);
    for (uint8_t*& buffer : mission_buffers) free_array(buffer);
    free_array(stock_list);
    free_array(cargo_table);
    free_array(last_sent_state);
    free_array(saved_bay_record);
    saved_bay_kind = 0;
}

void dynamic::add_pa_point(const vec3d& position, int32_t value) { path_append(pa_list, pa_count, pa_capacity, position, value, 0); }

void dynamic::add_pp_point(const vec3d& position, int32_t value, uint8_t flag) {
    path_append(pp_list, pp_count, pp_capacity, position, value, flag);
}

void dynamic::free_waypoints() {
    free_array(pa_list);
    pa_count = pa_index = pa_capacity = 0;
    if (movement_state == kMoveAvoidFollow) movement_state = kMoveFollow;
}

void dynamic::free_path() {
    free_array(pp_list);
    pp_count = pp_index = pp_capacity = 0;
}

void dynamic::free_route_lists() {
    free_path();
    free_array(pr_list);
    pr_count = pr_index = 0;
}
