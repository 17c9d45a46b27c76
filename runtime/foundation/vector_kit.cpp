/*
 * Builds a rotation matrix from an axis and an angle and applies it to vectors as one dot product
 * per row.
 */
#include "vector_kit.h"

#include <cmath>

void Vector3d::DivideBy(double s)
{
    double inverse = 1.0 / s;
    x *= inverse;
    y *= inverse;
    z *= inverse;
}

void Vector4d::DivideBy(double s)
{
    double inverse = 1.0 / s;
    x *= inverse;
    y *= inverse;
    z *= inverse;
    w *= inverse;
}

Vector4d MatrixTimesVector(const Matrix4d& m, const Vector4d& v)
{
    auto dot = [&v](const Vector4d& r) { return r.x * v.x + r.y * v.y + r.z * v.z + r.w * v.w; };
    return Vector4d(dot(m.row[0]), dot(m.row[1]), dot(m.row[2]), dot(m.row[3]));
}

Matrix4d AxisAngleMatrix(AxisAngle r)
{
    double radians = r.angle * 0.017453292519943295;
    double c = std::cos(radians), s = std::sin(radians), t = 1.0 - c;
    // The formula below needs a unit axis; r is a by-value copy, so the caller's axis keeps its
    // length.
    r.axis.DivideBy(std::sqrt(r.axis.SquaredLength()));
    double x = r.axis.x, y = r.axis.y, z = r.axis.z;
    Matrix4d m;
    // For 90 degrees about Z this row is (0, -1, 0, 0), and (1, 0, 0) turns to (0, 1, 0).
    m.row[0] = Vector4d(t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0);
    m.row[1] = Vector4d(t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0);
    m.row[2] = Vector4d(t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0);
    m.row[3] = Vector4d(0.0, 0.0, 0.0, 1.0);
    return m;
}
