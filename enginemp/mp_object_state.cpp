/*
 * Keeps the extra facts of a networked object and converts the numbers of its reports. The waiting
 * bit, contents mark and cargo counts sit on the object itself, the names in a table by id.
 * Vectors are copied through local arrays, as a packed record may leave its numbers unaligned.
 */
#include "enginemp/mp_object_state.h"

#include <cmath>
#include <cstring>
#include <string>

#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_client_table.h"
#include "world/dynamic.h"

namespace {

std::string g_names[kMpIdCount];

}  // namespace

// The projectile head's spare float: full objects use it for nothing else.
float& mp_vertical_offset(dynamic& d) { return d.head_float; }

bool mp_is_waiting(const dynamic& d) { return d.state_bits & kPlayerStateWaiting; }

// The mark lives in the object's cargo counter, so whatever else writes that counter changes the
// mark.
uint8_t mp_contents_mark(const dynamic& d) { return static_cast<uint8_t>(d.cargo_counter); }

void mp_set_contents_mark(dynamic& d, uint8_t mark) { d.cargo_counter = mark; }

const char* mp_object_name(int mp_id) {
    return mp_id > 0 && mp_id < kMpIdCount ? g_names[mp_id].c_str() : "";
}

// A null name clears the entry; id 0 and ids outside the table are ignored.
void mp_object_name_set(int mp_id, const char* name) {
    if (mp_id > 0 && mp_id < kMpIdCount) g_names[mp_id] = name ? name : "";
}

int mp_cargo_count(const dynamic& d, int item_type) {
    if (!d.cargo_table || item_type < 0 || item_type >= kMpItemTypes) return 0;
    return d.cargo_table[item_type];
}

void mp_cargo_set(dynamic& d, int item_type, int count) {
    if (item_type < 0 || item_type >= kMpItemTypes) return;
    // The braces zero the new table, so item types not yet written read as 0.
    if (!d.cargo_table) d.cargo_table = new int16_t[kMpItemTypes]{};
    d.cargo_table[item_type] = static_cast<int16_t>(count);
}

vec3d mp_vec_read(const void* three_doubles) {
    double v[3];
    std::memcpy(v, three_doubles, sizeof v);
    return vec3d(v[0], v[1], v[2]);
}

vec3d mp_vec_read_floats(const void* three_floats) {
    float v[3];
    std::memcpy(v, three_floats, sizeof v);
    return vec3d(v[0], v[1], v[2]);
}

void mp_vec_write(void* three_doubles, const vec3d& v) {
    const double out[3] = {v.x, v.y, v.z};
    std::memcpy(three_doubles, out, sizeof out);
}

void mp_vec_write_floats(void* three_floats, const vec3d& v) {
    const float out[3] = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
    std::memcpy(three_floats, out, sizeof out);
}

void mp_axis_get(const dynamic& d, int c, void* three_doubles) {
    mp_vec_write(three_doubles, d.placement.axes.column(c));
}

void mp_axes_set(placement& p, const void* first, const void* second) {
    const vec3d a = mp_vec_read(first), b = mp_vec_read(second);
    // Forward (1,0,0) and left (0,1,0) give up (0,0,1). Nothing is normalised here, so both inputs
    // must be unit length and at right angles.
    const vec3d c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    const vec3d rows[3] = {a, b, c};
    float* m = p.axes.m;
    for (int col = 0; col < 3; ++col) {
        // The axes end up as columns: the first fills m[0], m[3] and m[6].
        m[0 * 3 + col] = static_cast<float>(rows[col].x);
        m[1 * 3 + col] = static_cast<float>(rows[col].y);
        m[2 * 3 + col] = static_cast<float>(rows[col].z);
    }
    p.changed = 1;
}

bool mp_finite(const double* v, int n) {
    for (int i = 0; i < n; ++i) {
        double x;
        // The pointer may be unaligned, so each value is copied out before it is tested.
        std::memcpy(&x, reinterpret_cast<const char*>(v) + i * sizeof x, sizeof x);
        if (!std::isfinite(x)) return false;
    }
    return true;
}

bool mp_finite(const float* v, int n) {
    for (int i = 0; i < n; ++i) {
        float x;
        std::memcpy(&x, reinterpret_cast<const char*>(v) + i * sizeof x, sizeof x);
        if (!std::isfinite(x)) return false;
    }
    return true;
}
