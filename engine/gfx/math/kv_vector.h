// Engine vector in single precision (models, cameras, rendering). w is 1
// unless set otherwise; every operation that makes a new vector gives w = 1.
#pragma once

class kvMatrix;

class kvVector {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    kvVector() = default;
    kvVector(const float& x_, const float& y_, const float& z_) : x(x_), y(y_), z(z_), w(1.0f) {}
    kvVector(const kvVector&) = default;
    kvVector& operator=(const kvVector&) = default;
    virtual ~kvVector() = default;

    void Reset() {
        x = y = z = 0.0f;
        w = 1.0f;
    }
    float Length() const;
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Dot(const kvVector& b) const { return x * b.x + y * b.y + z * b.z; }
    kvVector Cross(const kvVector& b) const;
    kvVector Add(const kvVector& b) const { return {x + b.x, y + b.y, z + b.z}; }
    kvVector Sub(const kvVector& b) const { return {x - b.x, y - b.y, z - b.z}; }
    kvVector Scale(const float& s) const { return {x * s, y * s, z * s}; }
    kvVector Negate() const { return {-x, -y, -z}; }
    kvVector& operator+=(const kvVector& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    kvVector& operator-=(const kvVector& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    void ScaleInPlace(const float& s) {
        x *= s;
        y *= s;
        z *= s;
    }
    // Makes x, y, z unit length and returns the length before. A zero vector
    // is left as it is (and 0 returned) rather than turned into NaNs.
    float Normalize();
    // The point (x, y, z, 1) times M, first three components; w = 1.
    kvVector MulMatrix(const kvMatrix& M) const;
    // The same product written into this vector; w unchanged.
    void Transform(const kvMatrix& M);
};
