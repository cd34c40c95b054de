// Game-side vector in double precision: world positions and velocities
// (x forward, y left, z up for an object; +z is up in the world).
#pragma once

struct vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    vec3d() = default;
    vec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    vec3d& set(double x_, double y_, double z_) {
        x = x_;
        y = y_;
        z = z_;
        return *this;
    }
    vec3d& add(const vec3d& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    vec3d& scale(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Length strictly below / at most the limit; the per-component early outs
    // spare the squares for far-away points.
    bool is_shorter_than(float limit) const;
    bool is_within(float limit) const;
    // Length strictly above the limit.
    bool is_beyond(float limit) const;
};

inline vec3d vec3d_add(const vec3d& a, const vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3d vec3d_sub(const vec3d& a, const vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3d vec3d_scale(const vec3d& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
