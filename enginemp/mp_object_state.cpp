#include "enginemp/mp_object_state.h"

#include <cmath>
#include <cstring>
#include <string>

#include "enginemp/mp_client_table.h"
#include "enginemp/mp_object_messages.h"
#include "world/dynamic.h"

namespace {

std::string g_names[kMpIdCount];

}  // namespace

// The projectile head's spare float: full objects use it for nothing else.
float& mp_vertical_offset(dynamic& d) { return d.head_float; }

bool mp_is_waiting(const dynamic& d) { return d.state_bits & kPlayerStateWaiting; }

uint8_t mp_contents_mark(const dynamic& d) { return static_cast<uint8_t>(d.cargo_counter); }

void mp_set_contents_mark(dynamic& d, uint8_t mark) { d.cargo_counter = mark; }

const char* mp_object_name(int mp_id) {
    return mp_id > 0 && mp_id < kMpIdCount ? g_names[mp_id].c_str() : "";
}

void mp_object_name_set(int mp_id, const char* name) {
    if (mp_id > 0 && mp_id < kMpIdCount) g_names[mp_id] = name ? name : "";
}

int mp_cargo_count(const dynamic& d, int item_type) {
    if (!d.cargo_table || item_type < 0 || item_type >= kMpItemTypes) return 0;
    return d.cargo_table[item_type];
}

void mp_cargo_set(dynamic& d, int item_type, int count) {
    if (item_type < 0 || item_type >= kMpItemTypes) return;
    if (!d.cargo_table) d.cargo_table = new int16_t[kMpItemTypes]{};
    d.cargo_table[item_type] = static_cast<int16_t>(count);
}

void mp_axis_get(const dynamic& d, int c, double out[3]) {
    const vec3d v = d.placement.axes.column(c);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void mp_axes_set(dynamic& d, const double a[3], const double b[3]) {
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    float* m = d.placement.axes.m;
    for (int row = 0; row < 3; ++row) {
        m[row * 3 + 0] = static_cast<float>(a[row]);
        m[row * 3 + 1] = static_cast<float>(b[row]);
        m[row * 3 + 2] = static_cast<float>(c[row]);
    }
}

bool mp_finite(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

bool mp_finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
