// The 812 normal directions of indexed normals: a geodesic sphere from an
// icosahedron with every edge cut in nine (corners, edge points, face points).
#include <array>
#include <cmath>

#include "engine/model/mesh.h"

namespace {

using Table = std::array<kvVector, kNormalDirections>;

kvVector unit(float x, float y, float z) {
    kvVector v(x, y, z);
    v.Normalize();
    return v;
}

Table build_table() {
    Table t;
    const float ring_r = 0.894427f, ring_y = 0.447214f;
    const float deg = 3.14159265f / 180.0f;
    t[0] = {0.0f, -1.0f, 0.0f};
    t[11] = {0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        float lower = 72.0f * i * deg, upper = (36.0f + 72.0f * i) * deg;
        t[1 + i] = {ring_r * std::cos(lower), -ring_y, ring_r * std::sin(lower)};
        t[6 + i] = {ring_r * std::cos(upper), ring_y, ring_r * std::sin(upper)};
    }
    static const int edges[30][2] = {{0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},  {1, 2},  {2, 3},  {3, 4},
                                     {4, 5},  {5, 1},  {1, 6},  {2, 7},  {3, 8},  {4, 9},  {5, 10}, {1, 10},
                                     {2, 6},  {3, 7},  {4, 8},  {5, 9},  {6, 7},  {7, 8},  {8, 9},  {9, 10},
                                     {10, 6}, {11, 6}, {11, 7}, {11, 8}, {11, 9}, {11, 10}};
    int n = 12;
    for (const auto& e : edges) {
        const kvVector& a = t[e[0]];
        const kvVector& b = t[e[1]];
        for (int k = 1; k <= 8; ++k) {
            float s = k / 9.0f;
            t[n++] = unit(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s);
        }
    }
    static const int faces[20][3] = {{0, 1, 2},  {0, 2, 3},  {0, 3, 4},  {0, 4, 5},  {0, 5, 1},
                                     {1, 10, 6}, {2, 6, 7},  {3, 7, 8},  {4, 8, 9},  {5, 9, 10},
                                     {6, 2, 1},  {7, 3, 2},  {8, 4, 3},  {9, 5, 4},  {10, 1, 5},
                                     {11, 7, 6}, {11, 8, 7}, {11, 9, 8}, {11, 10, 9}, {11, 6, 10}};
    for (const auto& f : faces) {
        const kvVector& A = t[f[0]];
        const kvVector& B = t[f[1]];
        const kvVector& C = t[f[2]];
        for (int i = 7; i >= 1; --i)
            for (int j = 8 - i; j >= 1; --j) {
                float a = i / 9.0f, b = j / 9.0f, c = (9 - i - j) / 9.0f;
                t[n++] = unit(A.x * a + B.x * b + C.x * c, A.y * a + B.y * b + C.y * c, A.z * a + B.z * b + C.z * c);
            }
    }
    return t;
}

const Table& table() {
    static const Table t = build_table();
    return t;
}

}  // namespace

const kvVector& normal_direction(uint16_t index) {
    // An index past the table (a damaged file) decodes to no direction at all.
    static const kvVector none(0.0f, 0.0f, 0.0f);
    return index < kNormalDirections ? table()[index] : none;
}

uint16_t NearestNormalIndex(const kvVector& direction) {
    const Table& t = table();
    uint16_t best = 0;
    float best_dot = -2.0f;
    for (int i = 0; i < kNormalDirections; ++i) {
        float d = t[i].Dot(direction);
        if (d > best_dot) {
            best_dot = d;
            best = static_cast<uint16_t>(i);
        }
    }
    return best;
}
