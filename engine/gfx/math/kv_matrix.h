// Engine 4x4 matrix: sixteen floats, row-major (element (r, c) at 4r + c),
// used with row vectors (p' = p * M): rows 0-2 are the images of the local
// axes, elements 12-14 the translation. Angles are in degrees.
#pragma once
#include "engine/gfx/math/kv_vector.h"

class kvMatrix {
public:
    float m[16];

    kvMatrix() { Identity(); }
    kvMatrix(const kvMatrix&) = default;
    kvMatrix& operator=(const kvMatrix&) = default;
    virtual ~kvMatrix() = default;

    void Assign(const kvMatrix& M) { *this = M; }
    // Inline and copied from a constant: every default-made matrix starts
    // here, and per-draw code makes many of them.
    void Identity() {
        static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i) m[i] = kIdentity[i];
    }

    void SetXAxis(const kvVector& v) { set_row(0, v); }
    void SetYAxis(const kvVector& v) { set_row(1, v); }
    void SetZAxis(const kvVector& v) { set_row(2, v); }
    kvVector GetXAxis() const { return {m[0], m[1], m[2]}; }
    kvVector GetYAxis() const { return {m[4], m[5], m[6]}; }
    kvVector GetZAxis() const { return {m[8], m[9], m[10]}; }
    void SetScale(const kvVector& v) {
        m[0] = v.x;
        m[5] = v.y;
        m[10] = v.z;
    }
    kvVector SetTranslation(const kvVector& v) {
        m[12] = v.x;
        m[13] = v.y;
        m[14] = v.z;
        return v;
    }
    kvVector GetTranslation() const { return {m[12], m[13], m[14]}; }
    void ClearTranslation() { m[12] = m[13] = m[14] = 0.0f; }
    // this := transpose of M's upper 3x3, no translation.
    void SetRotationTransposed(const kvMatrix& M);
    // Full row-vector product (x, y, z, 1) * M; w is the fourth component,
    // not divided out.
    kvVector Transform(const kvVector& v) const;

    // B * this: a point goes through B first, then through this matrix.
    kvMatrix Multiply(const kvMatrix& B) const;
    // this := B * this.
    void MultiplyInPlace(const kvMatrix& B);

    // Pre-rotations: this := R * this (R applied before this matrix).
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    // Post-rotations: this := this * R. PostRotateZ turns the opposite way
    // from RotateZ for the same angle.
    void PostRotateX(float degrees);
    void PostRotateY(float degrees);
    void PostRotateZ(float degrees);
    // this := R * this about a unit axis.
    void RotateAxis(const kvVector& axis, float degrees);

    // Orientation facing along forward (normalised in place), translated to
    // position; elements 3, 7, 11 and 15 keep their values.
    void LookAt(kvVector& forward, const kvVector& up, const kvVector& position);

    // Lengths of rows 0, 1 and 2.
    kvVector GetScale() const;
    void RemoveScale();
    void Lerp(const kvMatrix& a, const kvMatrix& b, float t);
    // this := M^-1; a singular M leaves this matrix unchanged.
    void Inverse(const kvMatrix& M);

private:
    void set_row(int r, const kvVector& v) {
        m[4 * r] = v.x;
        m[4 * r + 1] = v.y;
        m[4 * r + 2] = v.z;
    }
};
