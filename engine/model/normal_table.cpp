// The 812 normal directions of indexed normals: a geodesic sphere from an
// icosahedron with every edge cut in nine (corners, edge points, face points).
#include <array>
#include <cmath>
#include <initializer_list>

#include "engine/model/mesh.h"

namespace {

using Table = std::array<kvVector, kNormalDirections>;

// Points of an edge or face are the normalised sum of the corners weighted by
// their ninths raised to this power, which spaces them a little more evenly
// than plain ninths: the first point of edge 0-1 (index 12) decodes to
// (0.115307, -0.99333, 0), as indexed normals expect.
constexpr double kWeightPower = 0.9531885581;

struct Corner {
    int index;
    int ninths;
};

kvVector weighted(const Table& t, std::initializer_list<Corner> corners) {
    double sum = 0.0, x = 0.0, y = 0.0, z = 0.0;
    for (const Corner& c : corners) sum += std::pow(c.ninths / 9.0, kWeightPower);
    for (const Corner& c : corners) {
        const double w = std::pow(c.ninths / 9.0, kWeightPower) / sum;
        x += t[c.index].x * w;
        y += t[c.index].y * w;
        z += t[c.index].z * w;
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    return kvVector(float(x / length), float(y / length), float(z / length));
}

Table build_table() {
    Table t;
    const double ring_r = 2.0 / std::sqrt(5.0), ring_y = 1.0 / std::sqrt(5.0);
    const double deg = 3.14159265358979323846 / 180.0;
    t[0] = {0.0f, -1.0f, 0.0f};
    t[11] = {0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        const double lower = 72.0 * i * deg, upper = (36.0 + 72.0 * i) * deg;
        t[1 + i] = {float(ring_r * std::cos(lower)), float(-ring_y), float(ring_r * std::sin(lower))};
        t[6 + i] = {float(ring_r * std::cos(upper)), float(ring_y), float(ring_r * std::sin(upper))};
    }
    static const int edges[30][2] = {{0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},  {1, 2},  {2, 3},  {3, 4},
                                     {4, 5},  {5, 1},  {1, 6},  {2, 7},  {3, 8},  {4, 9},  {5, 10}, {1, 10},
                                     {2, 6},  {3, 7},  {4, 8},  {5, 9},  {6, 7},  {7, 8},  {8, 9},  {9, 10},
                                     {10, 6}, {11, 6}, {11, 7}, {11, 8}, {11, 9}, {11, 10}};
    int n = 12;
    for (const auto& e : edges)
        for (int k = 1; k <= 8; ++k) t[n++] = weighted(t, {{e[0], 9 - k}, {e[1], k}});
    static const int faces[20][3] = {{0, 1, 2},  {0, 2, 3},  {0, 3, 4},  {0, 4, 5},  {0, 5, 1},
                                     {1, 10, 6}, {2, 6, 7},  {3, 7, 8},  {4, 8, 9},  {5, 9, 10},
                                     {6, 2, 1},  {7, 3, 2},  {8, 4, 3},  {9, 5, 4},  {10, 1, 5},
                                     {11, 7, 6}, {11, 8, 7}, {11, 9, 8}, {11, 10, 9}, {11, 6, 10}};
    for (const auto& f : faces)
        for (int i = 7; i >= 1; --i)
            for (int j = 8 - i; j >= 1; --j) t[n++] = weighted(t, {{f[0], i}, {f[1], j}, {f[2], 9 - i - j}});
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
