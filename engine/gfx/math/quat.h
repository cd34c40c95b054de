// Rotation as a quaternion in doubles (x, y, z and the scalar w): the
// orientation form of the network snapshots, blended for display.
#pragma once

#include "engine/gfx/math/placement.h"

struct quat {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;

    quat& set(double x_, double y_, double z_, double w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
        return *this;
    }
    quat scaled(double s) const { return {x * s, y * s, z * s, w * s}; }
    quat added(const quat& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    // Unit length; a zero or already unit quaternion is left alone. The
    // scale is taken in single precision, as the orientation is stored.
    void normalize();
    // The rotation matrix of a unit quaternion as a placement at the origin.
    placement to_matrix() const;
};
