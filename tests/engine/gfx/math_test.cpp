// Vector and matrix types: conventions, products, rotations, inverse, frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/math/frame_matrix.h"
#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/quat.h"
#include "engine/gfx/math/vec3d.h"

namespace {

kvMatrix translation(float x, float y, float z) {
    kvMatrix t;
    t.SetTranslation(kvVector(x, y, z));
    return t;
}

// Compares x, y and z with an absolute tolerance and leaves w out, so tests that care about w
// check it themselves.
void expect_vec(const kvVector& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

void expect_identity(const kvMatrix& m, float eps) {
    // In a 4x4 array the diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f, eps) << "element " << i;
}

TEST(Vec3dTest, LengthLimitsMatchPlainComparison) {
    struct Case {
        vec3d v;
        float limit;
        bool shorter;
        bool within;
    };
    // is_shorter_than is strict and is_within includes the limit, so length 5 against 5 gives
    // false and true. (-3, -3, -3) has squared length 27 against 25, though no component passes 5.
    // The square of 1e30 is beyond the range of float, and must still compare as longer.
    const Case cases[] = {
        {{5, 0, 0}, 5, false, true},
        {{3, 4, 0}, 5, false, true},
        {{3, 4, 0.001}, 5, false, false},
        {{0, -4.9, 0}, 5, true, true},
        {{-3, -3, -3}, 5, false, false},  // each component below, sum above
        {{1e30, 0, 0}, 5, false, false},
        {{0, 0, 0}, 0, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.is_shorter_than(c.limit), c.shorter) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(c.v.is_within(c.limit), c.within) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(c.v.is_beyond(c.limit), !c.within) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
}

TEST(QuatTest, NormalizeLeavesZeroAndUnitAloneAndScalesInSinglePrecision) {
    // A zero quaternion has no direction; it must come back unchanged and not as the result of a
    // division by zero.
    quat zero{0, 0, 0, 0};
    zero.normalize();
    EXPECT_EQ(zero.w, 0.0);
    quat exact{0.0, 0.0, 0.0, 1.0};
    exact.normalize();
    EXPECT_EQ(exact.w, 1.0);
    quat q{0, 0, 0, 3};
    q.normalize();
    // The factor is computed as a float and then widened, so the result is not exactly 1. The test
    // compares exactly, and a change to double arithmetic would break it.
    EXPECT_EQ(q.w, 3.0 * static_cast<double>(1.0f / std::sqrt(9.0f)));
    quat r{1, 1, 1, 0};
    r.normalize();
    EXPECT_EQ(r.x, static_cast<double>(1.0f / std::sqrt(3.0f)));  // not 1/sqrt(3) in doubles
}

TEST(QuatTest, MatrixOfAQuarterTurnAboutEachAxis) {
    // A turn by an angle uses the sine and cosine of half of it; for 90 degrees both are
    // sqrt(0.5). The members stand in the order x, y, z, w.
    const double h = std::sqrt(0.5);
    struct Case {
        quat q;
        int column;  // the axis that the turn moves
        vec3d expect;
    };
    const Case cases[] = {
        {{0, 0, h, h}, 0, {0, 1, 0}},   // about z: forward to left
        {{0, h, 0, h}, 2, {1, 0, 0}},   // about y: up to forward
        {{h, 0, 0, h}, 1, {0, 0, 1}},   // about x: left to up
        {{0, 0, 0, 1}, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const placement p = c.q.to_matrix();
        const vec3d v = p.axes.column(c.column);
        EXPECT_NEAR(v.x, c.expect.x, 1e-6);
        EXPECT_NEAR(v.y, c.expect.y, 1e-6);
        EXPECT_NEAR(v.z, c.expect.z, 1e-6);
        // A quaternion holds only a rotation, so the placement made from it has its origin at
        // zero.
        EXPECT_EQ(p.origin.x, 0.0);
    }
    // Sum and scale: halfway between two quarter turns, normalised, is the eighth turn.
    quat mid = quat{0, 0, h, h}.added(quat{}).scaled(0.5);
    mid.normalize();
    EXPECT_NEAR(mid.to_matrix().axes.column(0).y, std::sin(3.14159265358979 / 4), 1e-6);
    EXPECT_EQ(quat{}.set(1, 2, 3, 4).z, 3.0);
}

TEST(Vec3dTest, ArithmeticAndPlacementReset) {
    vec3d a(1, 2, 3);
    // Both calls change the vector in place and can be chained: (1, 2, 3) becomes (2, 3, 4) and
    // then (4, 6, 8).
    a.add({1, 1, 1}).scale(2.0f);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.z, 8);
    // The free functions return new vectors and leave a alone: (2, 3, 4) - (2, 2, 2) = (0, 1, 2).
    const vec3d d = vec3d_sub(vec3d_scale(a, 0.5f), vec3d_add({1, 1, 1}, {1, 1, 1}));
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 1);
    EXPECT_EQ(d.z, 2);

    placement p;
    // Dirties an off-diagonal element, the origin and the flag, so that reset must restore each of
    // them.
    p.axes.m[1] = 7;
    p.origin.set(1, 2, 3);
    p.changed = 1;
    p.reset();
    EXPECT_EQ(p.axes.column(0).x, 1);
    EXPECT_EQ(p.axes.column(0).y, 0);
    EXPECT_EQ(p.axes.column(1).y, 1);
    EXPECT_EQ(p.origin.x, 0);
    EXPECT_EQ(p.changed, 0);
}

TEST(KvVectorTest, NewVectorsHaveUnitWCopiesKeepIt) {
    kvVector a(1, 0, 0), b(0, 1, 0);
    a.w = 5;
    b.w = 7;
    // The operands carry w of 5 and 7, so a result that copied or combined w would show up.
    const kvVector results[] = {a.Cross(b), a.Add(b), a.Sub(b), a.Scale(2.0f), a.Negate(), a.MulMatrix(kvMatrix())};
    for (const kvVector& r : results) EXPECT_EQ(r.w, 1.0f);
    expect_vec(a.Cross(b), 0, 0, 1);

    kvVector copy(a), assigned;
    assigned = b;
    EXPECT_EQ(copy.w, 5);
    EXPECT_EQ(assigned.w, 7);
    // The in-place operators work on x, y and z only: (1, 0, 0) + (0, 1, 0), doubled, is (2, 2,
    // 0), and w stays 5. Reset is what sets w back to 1.
    copy += b;
    copy.ScaleInPlace(2.0f);
    EXPECT_EQ(copy.w, 5);
    expect_vec(copy, 2, 2, 0);
    copy.Reset();
    EXPECT_EQ(copy.w, 1);
}

TEST(KvVectorTest, NormalizeReturnsPriorLength) {
    kvVector v(3, 0, 4);
    v.w = 2;
    // The length is sqrt(9 + 16) = 5; w = 2 is neither counted in it nor scaled by it.
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    expect_vec(v, 0.6f, 0, 0.8f);
    EXPECT_EQ(v.w, 2);
    kvVector zero;
    // A zero vector returns 0 and must not turn into NaN, so callers can test the result to detect
    // it.
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_TRUE(std::isfinite(zero.x));
}

TEST(KvMatrixTest, MulMatrixIgnoresFourthColumnTransformDoesNotDivide) {
    kvMatrix m = translation(10, 20, 30);
    m.m[3] = 2;
    m.m[15] = 3;
    kvVector p(1, 2, 3);
    // Both products treat the input's w as 1. If the 9 were used, the offset of 10 in x would add
    // 90.
    p.w = 9;
    const kvVector a = p.MulMatrix(m);
    expect_vec(a, 11, 22, 33);
    EXPECT_EQ(a.w, 1);
    const kvVector b = m.Transform(p);
    expect_vec(b, 11, 22, 33);
    EXPECT_FLOAT_EQ(b.w, 1 * 2 + 3);  // x*m3 + m15, undivided
    // The in-place form replaces x, y and z but keeps the vector's own w, unlike the matrix's
    // Transform, which computes one.
    p.Transform(m);
    expect_vec(p, 11, 22, 33);
    EXPECT_EQ(p.w, 9);
}

TEST(KvMatrixTest, ProductsApplyArgumentFirst) {
    const kvMatrix sum = translation(1, 2, 3).Multiply(translation(10, 20, 30));
    expect_vec(sum.GetTranslation(), 11, 22, 33);

    kvMatrix r;
    r.RotateZ(90);
    const kvMatrix rt = r.Multiply(translation(1, 0, 0));  // translate, then rotate
    // The origin goes to (1, 0, 0) and then turns to (0, 1, 0).
    expect_vec(kvVector(0, 0, 0).MulMatrix(rt), 0, 1, 0);

    kvMatrix in_place = r;
    in_place.MultiplyInPlace(translation(1, 0, 0));
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(in_place.m[i], rt.m[i]);
    in_place.MultiplyInPlace(in_place);  // aliasing is safe
    // The matrix now does its step twice: (0, 1, 0) moves to (1, 1, 0), and the quarter turn takes
    // that to (-1, 1, 0).
    expect_vec(kvVector(0, 0, 0).MulMatrix(in_place), -1, 1, 0);
}

TEST(KvMatrixTest, RotationSenses) {
    struct Case {
        void (kvMatrix::*rotate)(float);
        kvVector in, out;
    };
    // Only about z do the two forms turn in opposite directions; about x and y they agree in
    // sense. Code that swaps one form for the other must allow for this.
    const Case cases[] = {
        {&kvMatrix::RotateZ, {1, 0, 0}, {0, 1, 0}},
        {&kvMatrix::PostRotateZ, {1, 0, 0}, {0, -1, 0}},
        {&kvMatrix::RotateX, {0, 1, 0}, {0, 0, 1}},
        {&kvMatrix::PostRotateX, {0, 1, 0}, {0, 0, 1}},
        {&kvMatrix::RotateY, {0, 0, 1}, {1, 0, 0}},
        {&kvMatrix::PostRotateY, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        kvMatrix m;
        (m.*c.rotate)(90);
        expect_vec(c.in.MulMatrix(m), c.out.x, c.out.y, c.out.z);
    }
    // Pre- and post-rotation differ once the matrix holds a translation.
    kvMatrix pre = translation(1, 0, 0), post = translation(1, 0, 0);
    // An offset along x lies on the axis of this rotation, so both forms leave it as it was; the y
    // rotation below is what separates them.
    pre.RotateX(90);
    post.PostRotateX(90);
    expect_vec(pre.GetTranslation(), 1, 0, 0);
    expect_vec(post.GetTranslation(), 1, 0, 0);
    kvMatrix pre_y = translation(1, 0, 0), post_y = translation(1, 0, 0);
    pre_y.RotateY(90);
    post_y.PostRotateY(90);
    // A pre-rotation acts on points before the matrix's own offset, which therefore stays. A
    // post-rotation turns the offset as well, taking (1, 0, 0) to (0, 0, -1).
    expect_vec(pre_y.GetTranslation(), 1, 0, 0);
    expect_vec(post_y.GetTranslation(), 0, 0, -1);
}

// The axis-angle form turns the other way from the single-axis pre-rotations.
TEST(KvMatrixTest, RotateAxisIsSingleAxisRotationReversed) {
    const kvVector axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    void (kvMatrix::*single[])(float) = {&kvMatrix::RotateX, &kvMatrix::RotateY, &kvMatrix::RotateZ};
    for (int i = 0; i < 3; ++i) {
        // Starting from an offset and a tilt, not from identity, shows that RotateAxis is also a
        // pre-rotation: all 16 elements must match, the translation included.
        kvMatrix a = translation(1, 2, 3), b = translation(1, 2, 3);
        a.RotateX(10);
        b.RotateX(10);
        a.RotateAxis(axes[i], 37);
        (b.*single[i])(-37);
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(a.m[k], b.m[k], 1e-5f) << "axis " << i << " element " << k;
    }
}

TEST(KvMatrixTest, InverseCases) {
    kvMatrix target = translation(4, 5, 6);
    const kvMatrix before = target;
    kvMatrix singular;
    for (float& e : singular.m) e = 0;
    // Inverse writes the inverse of its argument into the object it is called on. For a singular
    // argument it must leave that object untouched, so the caller keeps the previous matrix.
    target.Inverse(singular);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(target.m[i], before.m[i]);
    kvMatrix zero_column;
    zero_column.m[1 * 4 + 1] = 0;  // column 1 all zero
    target.Inverse(zero_column);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(target.m[i], before.m[i]);

    target.Inverse(translation(1, -2, 3));
    expect_vec(target.GetTranslation(), -1, 2, -3);

    kvMatrix m;
    m.RotateAxis(kvVector(0.6f, 0, 0.8f), 33);
    m.SetScale(kvVector(2, 3, 0.5f));
    m.SetTranslation(kvVector(7, -8, 9));
    m.m[3] = 0.25f;  // a projective part too, so the pivoting is exercised
    m.m[0] = 0;      // and column 0 needs a row exchange
    kvMatrix inv;
    inv.Inverse(m);
    // Both orders are checked, since the result must be a left and a right inverse. The wider
    // tolerance leaves room for the float error of the elimination.
    expect_identity(inv.Multiply(m), 1e-4f);
    expect_identity(m.Multiply(inv), 1e-4f);
}

TEST(KvMatrixTest, ScaleLerpAxesAndTranspose) {
    kvMatrix m;
    m.RotateZ(30);
    // Multiplies rows 0, 1 and 2 by 2, 3 and 4. GetScale reads the lengths of these rows, which
    // the rotation leaves at 1.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[4 * r + c] *= static_cast<float>(r + 2);
    m.m[3] = 0.5f;
    expect_vec(m.GetScale(), 2, 3, 4);
    m.RemoveScale();
    expect_vec(m.GetScale(), 1, 1, 1);
    // Element 3 belongs to the fourth column, which RemoveScale must not scale.
    EXPECT_EQ(m.m[3], 0.5f);

    kvMatrix a = translation(0, 0, 0), b = translation(10, 0, 0);
    kvMatrix l;
    // The end points are compared exactly, so weights 0 and 1 must give a and b without rounding
    // error; 0.25 gives 10 * 0.25 = 2.5.
    l.Lerp(a, b, 0);
    EXPECT_EQ(l.m[12], 0);
    l.Lerp(a, b, 1);
    EXPECT_EQ(l.m[12], 10);
    l.Lerp(a, b, 0.25f);
    EXPECT_EQ(l.m[12], 2.5f);

    kvMatrix t;
    t.SetXAxis(kvVector(1, 2, 3));
    t.m[3] = 9;
    t.SetTranslation(kvVector(5, 5, 5));
    kvMatrix tr;
    // Row 0, (1, 2, 3), becomes column 0, found at elements 0, 4 and 8. The source's offset and
    // its 9 in the fourth column are not carried over; those places get identity values.
    tr.SetRotationTransposed(t);
    EXPECT_EQ(tr.m[4], 2);
    EXPECT_EQ(tr.m[8], 3);
    EXPECT_EQ(tr.m[3], 0);
    EXPECT_EQ(tr.m[12], 0);
    EXPECT_EQ(tr.m[15], 1);
    expect_vec(t.GetXAxis(), 1, 2, 3);
    t.ClearTranslation();
    expect_vec(t.GetTranslation(), 0, 0, 0);
}

TEST(KvMatrixTest, LookAtBuildsOrthonormalRowsAndKeepsFourthColumn) {
    kvMatrix m;
    // Values unlike the identity's mark the fourth column, so a LookAt that rewrote it would be
    // noticed.
    m.m[3] = 0.1f;
    m.m[7] = 0.2f;
    m.m[11] = 0.3f;
    m.m[15] = 2;
    kvVector unit_forward(0, 0, 1);
    m.LookAt(unit_forward, kvVector(0, 1, 0), kvVector(1, 2, 3));
    expect_vec(unit_forward, 0, 0, 1);
    expect_vec(m.GetZAxis(), 0, 0, 1);
    expect_vec(m.GetYAxis(), 0, 1, 0);
    // Only the magnitude is checked, so this test does not settle which way the x axis points.
    EXPECT_NEAR(std::fabs(m.GetXAxis().x), 1, 1e-6f);
    expect_vec(m.GetTranslation(), 1, 2, 3);
    EXPECT_EQ(m.m[3], 0.1f);
    EXPECT_EQ(m.m[11], 0.3f);
    EXPECT_EQ(m.m[15], 2);

    kvVector forward(3, 0, 4);
    // The forward vector is taken by reference and comes back normalised: (3, 0, 4) has length 5
    // and becomes (0.6, 0, 0.8). A caller that still needs the original length must save it first.
    m.LookAt(forward, kvVector(0, 1, 0), kvVector());
    expect_vec(forward, 0.6f, 0, 0.8f);
    EXPECT_NEAR(m.GetXAxis().Dot(m.GetYAxis()), 0, 1e-6f);
    EXPECT_NEAR(m.GetXAxis().Length(), 1, 1e-6f);
}

TEST(FrameMatrixTest, PlacementRowsInEachFrame) {
    placement p;
    // Turned 90 degrees left: forward is world y, left is world -x.
    const float axes[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) p.axes.m[i] = axes[i];
    p.origin.set(100.5, -2, 3);
    kvMatrix game, camera, mirrored;
    g2d_placement_matrix(game, p);
    g2d_camera_matrix(camera, p);
    g2d_mirrored_camera_matrix(mirrored, p);
    // The game matrix has forward, left and up as its rows. The camera matrix has right, up and
    // forward, where right is left negated; the mirrored one keeps left as its x row.
    expect_vec(game.GetXAxis(), 0, 1, 0);
    expect_vec(game.GetYAxis(), -1, 0, 0);
    expect_vec(camera.GetXAxis(), 1, 0, 0);
    expect_vec(mirrored.GetXAxis(), -1, 0, 0);
    for (const kvMatrix* m : {&game, &camera, &mirrored}) {
        expect_vec(m->GetTranslation(), 100.5f, -2, 3);
        EXPECT_EQ(m->m[3], 0);
        EXPECT_EQ(m->m[7], 0);
        EXPECT_EQ(m->m[11], 0);
        EXPECT_EQ(m->m[15], 1);
    }
    expect_vec(camera.GetYAxis(), 0, 0, 1);
    expect_vec(camera.GetZAxis(), 0, 1, 0);
    // Through the camera matrix of the identity placement a model-space point
    // lands on its game coordinates.
    placement id;
    g2d_camera_matrix(camera, id);
    // A model-space point (ex, ey, ez) is the game vector (ez, -ex, ey).
    expect_vec(kvVector(1, 2, 3).MulMatrix(camera), 3, -1, 2);
}

TEST(FrameMatrixTest, NodePlacement) {
    placement p;
    vec3d pos;
    // The node's offset (1, 2, 3) is reordered as (-z, x, y), and the height is also multiplied by
    // 0.99: 2 * 0.99 = 1.98. The position goes both to pos and to the placement's origin, and the
    // placement is marked as changed.
    placement_from_node_matrices(translation(1, 2, 3), kvMatrix(), p, pos);
    EXPECT_DOUBLE_EQ(pos.x, -3);
    EXPECT_DOUBLE_EQ(pos.y, 1);
    EXPECT_NEAR(pos.z, 1.98, 1e-12);
    EXPECT_DOUBLE_EQ(p.origin.z, pos.z);
    EXPECT_EQ(p.changed, 1);
    // Identity node axes turned half a turn: forward and left reverse.
    EXPECT_EQ(p.axes.column(0).x, -1);
    EXPECT_EQ(p.axes.column(1).y, -1);
    EXPECT_EQ(p.axes.column(2).z, 1);

    kvMatrix pivot;
    // Three different scales show which factor reaches which axis: -3 * 4 = -12, 1 * 2 = 2 and 2 *
    // 3 * 0.99 = 5.94.
    pivot.SetScale(kvVector(2, 3, 4));
    pivot.SetTranslation(kvVector(100, 100, 100));  // the pivot's own offset is not used
    placement_from_node_matrices(translation(1, 2, 3), pivot, p, pos);
    EXPECT_DOUBLE_EQ(pos.x, -12);
    EXPECT_DOUBLE_EQ(pos.y, 2);
    EXPECT_NEAR(pos.z, 5.94, 1e-6);
}

}  // namespace
