/*
 * Implements the matrix arithmetic on top of one product, Multiply, whose argument acts on a point
 * first. The rotation methods build a separate matrix and differ in which side of that product it
 * takes: the Rotate methods apply it before the present matrix, the Post methods after. LookAt,
 * GetScale and RemoveScale work on the three axis rows through kvVector, while Inverse does its
 * own elimination on a scratch array.
 */
#include "engine/gfx/math/kv_matrix.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kDegToRad = 0.017453292f;

enum class Axis { X, Y, Z };

// The rotation for the row-vector convention; theta already carries its sign.
kvMatrix rotation(Axis axis, float theta) {
    // Starts as identity, so each case writes only the four elements its axis changes.
    kvMatrix r;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    switch (axis) {
    case Axis::X:
        r.m[5] = c;
        r.m[6] = -s;
        r.m[9] = s;
        r.m[10] = c;
        break;
    case Axis::Y:
        r.m[0] = c;
        r.m[2] = -s;
        r.m[8] = s;
        r.m[10] = c;
        break;
    case Axis::Z:
        r.m[0] = c;
        r.m[1] = -s;
        r.m[4] = s;
        r.m[5] = c;
        break;
    }
    return r;
}

}  // namespace

void kvMatrix::SetRotationTransposed(const kvMatrix& M) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[4 * r + c] = M.m[4 * c + r];
    m[3] = m[7] = m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

kvVector kvMatrix::Transform(const kvVector& v) const {
    kvVector r(v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12],
               v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
               v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]);
    r.w = v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15];
    return r;
}

// Products use a local result so that they are safe from any thread and with
// B aliasing this matrix.
kvMatrix kvMatrix::Multiply(const kvMatrix& B) const {
    kvMatrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            // Row r of B times column c of this matrix. If B moves by 1 along x and this matrix
            // scales by 2 and moves by 5, the combined x translation is 1 * 2 + 5 = 7.
            for (int k = 0; k < 4; ++k) sum += B.m[4 * r + k] * m[4 * k + c];
            out.m[4 * r + c] = sum;
        }
    return out;
}

void kvMatrix::MultiplyInPlace(const kvMatrix& B) { *this = Multiply(B); }

// The signs passed here make positive angles turn y to z, z to x and x to y respectively;
// RotateX(90) takes (0, 1, 0) to (0, 0, 1).
void kvMatrix::RotateX(float degrees) { MultiplyInPlace(rotation(Axis::X, -degrees * kDegToRad)); }
void kvMatrix::RotateY(float degrees) { MultiplyInPlace(rotation(Axis::Y, degrees * kDegToRad)); }
void kvMatrix::RotateZ(float degrees) { MultiplyInPlace(rotation(Axis::Z, -degrees * kDegToRad)); }

// The roles are swapped: the old matrix is the argument, so points go through it before the
// rotation.
void kvMatrix::PostRotateX(float degrees) { *this = rotation(Axis::X, -degrees * kDegToRad).Multiply(*this); }
void kvMatrix::PostRotateY(float degrees) { *this = rotation(Axis::Y, degrees * kDegToRad).Multiply(*this); }
void kvMatrix::PostRotateZ(float degrees) { *this = rotation(Axis::Z, degrees * kDegToRad).Multiply(*this); }

void kvMatrix::RotateAxis(const kvVector& axis, float degrees) {
    // With this sign, 90 degrees about (0, 0, 1) takes x to -y, the opposite way from RotateZ(90).
    const float theta = -degrees * kDegToRad;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    kvMatrix r;
    r.m[0] = x * x * t + c;
    r.m[1] = x * y * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    MultiplyInPlace(r);
}

void kvMatrix::LookAt(kvVector& forward, const kvVector& up, const kvVector& position) {
    forward.Normalize();
    // Forward (0, 0, 1) with up (0, 1, 0) gives right (-1, 0, 0). If up is parallel to forward,
    // the cross product is zero and rows 0 and 1 become zero.
    kvVector right = forward.Cross(up);
    kvVector new_up = right.Cross(forward);
    right.Normalize();
    new_up.Normalize();
    set_row(0, right);
    set_row(1, new_up);
    set_row(2, forward);
    SetTranslation(position);
}

kvVector kvMatrix::GetScale() const {
    kvVector x = GetXAxis(), y = GetYAxis(), z = GetZAxis();
    // Normalize returns the former length and acts on copies, so the matrix keeps its scale.
    // Lengths carry no sign, so a mirrored axis reads as positive.
    return {x.Normalize(), y.Normalize(), z.Normalize()};
}

void kvMatrix::RemoveScale() {
    for (int r = 0; r < 3; ++r) {
        kvVector row(m[4 * r], m[4 * r + 1], m[4 * r + 2]);
        row.Normalize();
        set_row(r, row);
    }
}

void kvMatrix::Lerp(const kvMatrix& a, const kvMatrix& b, float t) {
    // Blends element by element without clamping t. Halfway between identity and a quarter turn
    // about z, the x row is about 0.71 long, so rotations pick up scale.
    for (int i = 0; i < 16; ++i) m[i] = a.m[i] + (b.m[i] - a.m[i]) * t;
}

// Gauss-Jordan with partial pivoting on the transpose, written back transposed.
void kvMatrix::Inverse(const kvMatrix& M) {
    float rows[4][8];
    // Row swaps exchange these pointers and leave the data in place.
    float* r[4] = {rows[0], rows[1], rows[2], rows[3]};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) rows[i][k] = M.m[4 * k + i];
        for (int k = 0; k < 4; ++k) rows[i][4 + k] = (i == k) ? 1.0f : 0.0f;
    }

    for (int col = 0; col < 4; ++col) {
        // Bubble the largest magnitude up from the bottom; ties keep the upper row.
        for (int k = 3; k > col; --k)
            if (std::fabs(r[k][col]) > std::fabs(r[k - 1][col])) std::swap(r[k], r[k - 1]);
        // The largest remaining magnitude is now the pivot, so zero means M is singular. Nothing
        // has been written to m yet.
        if (r[col][col] == 0.0f) return;
        for (int k = col + 1; k < 4; ++k) {
            const float f = r[k][col] / r[col][col];
            // Entries below the pivot are not cleared, because later steps do not read them.
            for (int j = col + 1; j < 8; ++j) r[k][j] -= f * r[col][j];
        }
    }

    for (int col = 3; col >= 0; --col) {
        const float s = 1.0f / r[col][col];
        for (int j = 4; j < 8; ++j) r[col][j] *= s;
        for (int k = col - 1; k >= 0; --k) {
            const float f = r[k][col];
            for (int j = 4; j < 8; ++j) r[k][j] -= f * r[col][j];
        }
    }

    // Writing the result only now lets M be this same matrix.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) m[4 * c + row] = r[row][4 + c];
}
