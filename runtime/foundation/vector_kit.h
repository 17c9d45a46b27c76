#ifndef KVR_VECTOR_KIT_H
#define KVR_VECTOR_KIT_H

// Double-precision vectors and matrices that turn texture frames about a
// polygon's normal.

struct Vector3d {
    double x = 0.0, y = 0.0, z = 0.0;

    Vector3d() = default;
    Vector3d(double px, double py, double pz) : x(px), y(py), z(pz) {}

    double SquaredLength() const { return x * x + y * y + z * z; }
    void DivideBy(double s);
};

struct Vector4d {
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;

    Vector4d() = default;
    Vector4d(double px, double py, double pz, double pw) : x(px), y(py), z(pz), w(pw) {}

    double SquaredLength() const { return x * x + y * y + z * z + w * w; }
    void DivideBy(double s);
};

// Four rows, applied to a column vector.
struct Matrix4d {
    Vector4d row[4];
};

// An axis and an angle in degrees.
struct AxisAngle {
    Vector3d axis;
    double angle = 0.0;
};

Vector4d MatrixTimesVector(const Matrix4d& m, const Vector4d& v);
// The right-handed rotation by r.angle degrees about r.axis (normalised here).
Matrix4d AxisAngleMatrix(AxisAngle r);

#endif
