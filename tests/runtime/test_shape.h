/*
 * Gives the runtime tests a display object that does nothing visible, plus short ways to build and
 * compare vertices. A test can count calls of Draw in draws, and set the vertices from a braced
 * list.
 */
#ifndef KVR_TESTS_TEST_SHAPE_H
#define KVR_TESTS_TEST_SHAPE_H

#include "display_object.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The smallest concrete display object: it draws nothing and clones by the
// common recipe.
class TestShape : public DisplayObject {
public:
    explicit TestShape(float x = 0, float y = 0, float z = 0) : DisplayObject(x, y, z) {}

    const char* HeaderFileName() const override { return "test_shape.h"; }
    int TypeCode() const override { return 99; }
    const char* ClassName() const override { return "TestShape"; }
    void Draw() override { ++draws; }
    void MoveVertex(int, float, float) override {}
    DisplayObject* Clone(bool newName) override
    {
        // The copy constructor makes the object, then CopyProperties is handed the source and
        // newName. The caller gets the new object as a bare pointer.
        TestShape* copy = new TestShape(*this);
        copy->CopyProperties(this, newName);
        return copy;
    }

    void SetPoints(std::initializer_list<Vertex> points)
    {
        std::vector<Vertex> v(points);
        SetVertices(static_cast<int>(v.size()), v.data());
    }

    int draws = 0;
};

// A point without colour of its own.
inline Vertex At(float x, float y, float z = 0)
{
    return Vertex(x, y, z);
}

// Compares coordinates within tolerance and leaves colour out.
inline void ExpectAt(const Vertex& v, float x, float y, float z = 0, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

#endif
