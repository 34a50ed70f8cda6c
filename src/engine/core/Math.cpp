/*
 * Implements the rotation and matrix maths behind the value types. Quaternions are built from
 * degrees, combined, blended and read back as Euler angles, while Mat4 turns a position, rotation
 * and scale into a matrix or its inverse. Euler and EulerAngles are a pair that must keep the same
 * axis order, and InverseTRS takes its rotation part from TRS so that the two agree. The rotation
 * formulas assume unit quaternions, which is why the functions that build or blend them end by
 * normalising.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

// std::fmod keeps the sign of its input, so -90 stays -90 and is lifted to 270, while 725 gives 5.
// NaN or an infinite input comes out as NaN, since both tests are false for it.
float NormalizeDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    if (d >= 360.0f) d = 0.0f;
    return d;
}

// The axis may have any length; a zero axis leaves only the w part, a rotation that turns nothing.
// The angle is halved because rotating a vector applies the quaternion twice: 90 degrees about z
// gives z = w = 0.7071.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return Quat{n.x * s, n.y * s, n.z * s, std::cos(half)}.Normalized();
}

Quat Quat::Euler(Vec3 degrees) {
    const Quat qx = AngleAxis(degrees.x, {1, 0, 0});
    const Quat qy = AngleAxis(degrees.y, {0, 1, 0});
    const Quat qz = AngleAxis(degrees.z, {0, 0, 1});
    // Changing this order would break EulerAngles, which undoes exactly this product.
    return (qy * qx * qz).Normalized();
}

// Hamilton product, so the order of the operands matters. The result is not normalised here, and a
// long chain of products slowly drifts from unit length.
Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives q * v * q^-1 with two cross products, which holds only for a unit quaternion. For 90
// degrees about z and v = (1, 0, 0), t is (0, 1.414, 0), t * w adds (0, 1, 0) and the last cross
// product adds (-1, 0, 0), giving (0, 1, 0).
Vec3 Quat::operator*(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
    const float len = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero quaternion has no direction to keep, so it becomes the identity instead of dividing
    // by zero.
    if (len <= 0.0f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz. Read the angles off the rotation matrix.
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    // Matrix elements used below (row, column).
    const float m12 = 2.0f * (yz - wx);
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // The four elements read in this branch all carry a factor cos(x). Within about 0.26 degrees
    // of +-90 that factor is nearly zero, and atan2 would be working on rounding noise.
    if (std::fabs(sinX) < 0.99999f) {
        const float m02 = 2.0f * (xz + wy);
        const float m22 = 1.0f - 2.0f * (xx + yy);
        const float m10 = 2.0f * (xy + wz);
        const float m11 = 1.0f - 2.0f * (xx + zz);
        ex = std::asin(sinX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole remaining turn into y.
        const float m01 = 2.0f * (xy - wz);
        const float m00 = 1.0f - 2.0f * (yy + zz);
        ex = sinX > 0 ? kPi / 2 : -kPi / 2;
        // With x at +90, m00 is cos(y - z) and m01 is sin(y - z); at -90 they are cos(y + z) and
        // -sin(y + z). Only that difference or sum can be recovered, so Euler(90, 50, 20) reads
        // back as about (90, 30, 0).
        ey = std::atan2(-m01 * (sinX > 0 ? -1.0f : 1.0f), m00);
        ez = 0.0f;
    }
    return {NormalizeDegrees(ex * kRadToDeg), NormalizeDegrees(ey * kRadToDeg),
            NormalizeDegrees(ez * kRadToDeg)};
}

// q and -q are the same rotation, so the sign of the dot product is dropped and the result lies
// between 0 and 180 degrees. Rounding can lift the dot of two equal quaternions just over 1, where
// acos would give NaN, hence the min.
float Quat::Angle(Quat a, Quat b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(dot, 1.0f)) * kRadToDeg;
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // For nearly equal rotations sin(theta) is close to zero and the weights below would divide by
    // it. A straight blend, normalised afterwards, is practically the same over so small an arc.
    if (dot > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    // At t = 0 the weights are 1 and 0, at t = 1 they are 0 and 1. t is not clamped, so values
    // outside that range carry on past the ends.
    const float theta = std::acos(dot);
    const float sa = std::sin((1 - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return Quat{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}
        .Normalized();
}

// Each column of the rotation is multiplied by one scale component, so scale acts first, then
// rotation, then translation. With scale 2, 90 degrees about z and p = (5, 0, 0), the point (1, 0,
// 0) lands on (5, 2, 0). The bottom row keeps the identity values r starts with.
Mat4 Mat4::TRS(Vec3 p, Quat q, Vec3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.At(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r.At(1, 0) = (2 * (xy + wz)) * s.x;
    r.At(2, 0) = (2 * (xz - wy)) * s.x;
    r.At(0, 1) = (2 * (xy - wz)) * s.y;
    r.At(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r.At(2, 1) = (2 * (yz + wx)) * s.y;
    r.At(0, 2) = (2 * (xz + wy)) * s.z;
    r.At(1, 2) = (2 * (yz - wx)) * s.z;
    r.At(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r.At(0, 3) = p.x;
    r.At(1, 3) = p.y;
    r.At(2, 3) = p.z;
    return r;
}

Mat4 Mat4::InverseTRS(Vec3 p, Quat q, Vec3 s) {
    // (T R S)^-1 = S^-1 R^-1 T^-1: rows of the rotation divided by the scale, then the moved origin.
    const Mat4 rotation = TRS({}, q.Inverse(), Vec3::One());
    const Vec3 inverseScale{1.0f / s.x, 1.0f / s.y, 1.0f / s.z};
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
        // The inverse scale stands on the left of the product, so it divides rows, where TRS
        // multiplies columns.
        const float k = row == 0 ? inverseScale.x : row == 1 ? inverseScale.y : inverseScale.z;
        for (int column = 0; column < 3; ++column)
            r.At(row, column) = rotation.At(row, column) * k;
    }
    // MultiplyVector ignores the translation column, so this is p through the inverse rotation and
    // scale only. Negating it makes p map to the origin: with scale 2, no rotation and p.x = 4,
    // the column gets -2, and 4 / 2 - 2 = 0.
    const Vec3 origin = r.MultiplyVector(p);
    r.At(0, 3) = -origin.x;
    r.At(1, 3) = -origin.y;
    r.At(2, 3) = -origin.z;
    return r;
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -n becomes -1 and z = -f
// becomes 1. With l = 0 and r = 800, x = 800 gives 2 - 1 = 1. Opposite bounds must differ, or the
// divisions are by zero.
Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.At(0, 0) = 2.0f / (r - l);
    o.At(1, 1) = 2.0f / (t - b);
    o.At(2, 2) = -2.0f / (f - n);
    o.At(0, 3) = -(r + l) / (r - l);
    o.At(1, 3) = -(t + b) / (t - b);
    o.At(2, 3) = -(f + n) / (f - n);
    return o;
}

// The product applies o first, then this matrix.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += At(row, k) * o.At(k, c);
            r.At(row, c) = sum;
        }
    }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // Matrices with the usual bottom row give w = 1 and skip the division. With w = 0 there is no
    // finite point, so the undivided values are returned.
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column, so it suits directions and offsets. Scale still applies, so
// the length can change.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Mat4 Mat4::Inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = m;
    // Collects the transposed cofactors, each a signed 3x3 determinant. The flat indices work for
    // column-major storage as well as row-major, because transposing a matrix transposes its
    // inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant along the first four stored elements, reusing the cofactors already
    // worked out for them.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A singular matrix, such as one with a zero scale, yields the identity that r starts as; the
    // caller gets no other sign of it.
    if (det == 0.0f) return r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

} // namespace engine
