/*
 * Keeps a list of trail points behind a moving emitter and hands it out as an array.
 * CaptureWorldView has to run before Update for the trail to grow, because Update consumes the
 * captured flag and leaves the points alone without it. Update places the emitter with the
 * captured matrix, pushes new points at the front and drops the oldest from the back. The w of a
 * stored point is the trail time of its emission, from which expiry and the ages in PointArray
 * follow.
 */
#include "scene/effects/contrails.h"

#include <algorithm>
#include <cmath>

#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "engine/model/model_tag.h"

kvFastMotionContrails::kvFastMotionContrails(double* x, double* y, double* z) {
    useCapturedTransform = true;
    if (x && y && z) {
        // The addresses are kept and read again in Update, so the three doubles must outlive the
        // effect. If one pointer is null, none is stored.
        originSource[0] = x;
        originSource[1] = y;
        originSource[2] = z;
        origin[0] = *x;
        origin[1] = *y;
        origin[2] = *z;
    }
}

void kvFastMotionContrails::CaptureWorldView() {
    if (!g_gfx) return;
    g_gfx->GetMWM(worldView);
    transformCaptured = captured = true;
    captureViewport = g_gfx->current_viewport;
}

namespace {
kvVector stamped(const kvVector& p, float time) {
    kvVector v(p.x, p.y, p.z);
    v.w = time;
    return v;
}
}  // namespace

void kvFastMotionContrails::Update(float dt) {
    kvEffectsManager& manager = kvEffectsManager::Instance();
    manager.effectsDrawnThisFrame += 1;
    if (skipFrame) {
        skipFrame = false;
        return;
    }
    if (hidden || finished) return;
    const float step = std::min(dt, 1.0f);
    trailTime += step;
    if (stopping) {
        captured = newPoints = true;
        // A stopped trail lingers until its newest point has reached pointLife. With sampling 0,
        // or with no points, it ends at once.
        if (sampling != 0 && !points.empty() && pointLife > trailTime - points.front().w) return;
        finished = true;
        manager.QueueFastEffectDelete(this);
        return;
    }
    if (!captured) return;
    captured = false;
    if (originSource[0]) {
        const double now[3] = {*originSource[0], *originSource[1], *originSource[2]};
        if (now[0] != origin[0] || now[1] != origin[1] || now[2] != origin[2]) {
            // The difference is taken in double and only then narrowed, so a small move survives
            // far from zero. Subtracting it from the points keeps them in place: an origin moved
            // by +10 turns a point at 3 into -7.
            const kvVector shift(float(now[0] - origin[0]), float(now[1] - origin[1]), float(now[2] - origin[2]));
            for (kvVector& p : points) {
                p.x -= shift.x;
                p.y -= shift.y;
                p.z -= shift.z;
            }
            for (int i = 0; i < 3; ++i) origin[i] = now[i];
        }
    }
    const kvVector local = ownerTag ? ownerTag->points[0] : kvVector(0.0f, 0.0f, 0.0f);
    const kvVector m = worldView.Transform(local);
    const kvVector l = points.empty() ? kvVector(0.0f, 0.0f, 0.0f) : kvVector(points.front().x, points.front().y, points.front().z);
    emitterPosition = kvVector(m.x, m.y, m.z);
    kvVector h = emitterPosition.Sub(l);
    if (sampling == 1 || sampling == 2) {
        if (!points.empty()) {
            // A negative spacing means not yet measured. It becomes the distance covered in one
            // interval: 2 units in a step of 0.02 with interval 0.05 give 5.
            if (spacing < 0.0f && step > 0.0f) spacing = h.Scale(interval / step).Length();
            float d = h.Length();
            if (d > 1000.0f) {
                points.push_front(stamped(emitterPosition, trailTime));  // a jump
            } else if (spacing > 0.0f) {
                if (d > 0.0f) h = h.Scale(spacing / d);
                kvVector b = l;
                // With spacing 5 and a distance of 12, points land 5 and 10 units along and the
                // last 2 units count towards the next call. In sampling 2 an elapsed interval also
                // forces a point, even when the emitter has hardly moved.
                while (spacing <= d || (interval < trailTime - lastEmitTime && sampling == 2)) {
                    b += h;
                    pointsEmitted += 1;
                    points.push_front(stamped(b, trailTime));
                    d -= spacing;
                    lastEmitTime = trailTime;
                    if (points.size() > size_t(4 * MaxPoints())) break;  // a runaway spacing
                }
            }
        } else {
            points.push_front(stamped(emitterPosition, trailTime));
        }
        while (!points.empty() && pointLife <= trailTime - points.back().w) points.pop_back();
    } else {
        float D = trailTime - lastEmitTime;
        const float D0 = D;
        int n = 0;
        const bool had_points = !points.empty();
        while (interval > 0.0f && interval <= D) {
            // Points are spread over the gap by time: interval 0.1 after 0.25 seconds gives
            // fractions 0.4 and 0.8. A trail that was empty has no start to interpolate from, so
            // it uses the emitter itself.
            const kvVector p = had_points ? l.Add(h.Scale(float(n + 1) * interval / D0)) : emitterPosition;
            pointsEmitted += 1;
            points.push_front(stamped(p, trailTime));
            ++n;
            D -= interval;
            if (n > MaxPoints()) break;  // a long gap: the older points would be dropped anyway
        }
        // The unused remainder of time is carried over, except after a break, where the backlog is
        // dropped.
        lastEmitTime = n > MaxPoints() ? trailTime : lastEmitTime + interval * float(n);
    }
    while (int(points.size()) > MaxPoints()) points.pop_back();
    newPoints = true;
}

// Runs from the live emitter to the oldest point. For points 3 and 7 units along a straight line,
// the running lengths are 3 and 7; otherwise w is the point's age. The emitter's own w is 1 in
// both modes.
std::vector<kvVector> kvFastMotionContrails::PointArray(bool running_length) const {
    std::vector<kvVector> out;
    out.reserve(points.size() + 1);
    kvVector e = emitterPosition;
    e.w = 1.0f;
    out.push_back(e);
    float total = 0.0f;
    for (const kvVector& p : points) {
        kvVector v(p.x, p.y, p.z);
        if (running_length) {
            total += v.Sub(out.back()).Length();
            v.w = total;
        } else {
            v.w = trailTime - p.w;
        }
        out.push_back(v);
    }
    return out;
}
