/*
 * Pins what a display object promises without any drawing: its starting values, its instance name,
 * what attribute copies, geometry copies and clones carry over, and how it behaves inside a group.
 * Each test builds its own shapes, and groups where needed, changes them through setters and reads
 * the result back through getters. InstanceNameCounter and ObjectClock are shared state, so the
 * name tests read or restore them instead of assuming a fixed start.
 */
#include "group.h"
#include "test_shape.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

TEST(DisplayObjectTest, DefaultsOfANewObject)
{
    TestShape o(1, 2, 3);
    Vertex location;
    o.GetLocation(location);
    EXPECT_EQ(location.x, 1);
    EXPECT_EQ(location.y, 2);
    EXPECT_EQ(location.z, 3);
    EXPECT_EQ(location.r, 255);
    EXPECT_EQ(location.a, 255);
    EXPECT_EQ(o.VertexCount(), 0);
    EXPECT_EQ(o.TextureIndex(), -1);
    EXPECT_EQ(o.PolygonMode(), POLY_MODE_OUTLINE);
    EXPECT_EQ(o.AlphaMode(), ALPHA_MODE_256_LEVEL);
    uint8_t rgba[4];
    o.GetColor(rgba);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[3], 255);
    o.GetTextureBlendColor(rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(o.LineWidth(), 1.0f);
    EXPECT_EQ(o.BlinkRate(), 2.0f);
    EXPECT_EQ(o.Visible(), 1);
    EXPECT_EQ(o.Pickable(), 1);
    EXPECT_EQ(o.LineStipplePattern(), 0xFFFF);
    EXPECT_EQ(o.LineStippleMultiplier(), 1);
    EXPECT_EQ(o.PolygonEnd(), POLY_CLOSED);
    EXPECT_EQ(o.TextureRepeat(), 1);
    EXPECT_EQ(o.TextureMap(), TEXTURE_MAP_DECAL);
    EXPECT_EQ(o.TextureMinFilter(), TEXTURE_FILTER_LINEAR);
    Vertex scale = o.GetScale();
    EXPECT_EQ(scale.x, 1);
    EXPECT_EQ(scale.y, 1);
    EXPECT_EQ(scale.z, 1);
    EXPECT_STREQ(o.InstanceName(), "");
    EXPECT_EQ(o.Parent(), nullptr);
    EXPECT_EQ(o.ParentGroup(), nullptr);
    // Only visibility changes here, so the next check shows that Pickable() depends on it too: it
    // answered 1 above and answers 0 for a hidden object.
    o.SetVisible(false);
    EXPECT_EQ(o.Pickable(), 0);
}

TEST(DisplayObjectTest, GeneratedNamesCarryTheClockSecondsAndTheCounter)
{
    TestShape a, b;
    // Read before the first name is made, because a generated name uses the counter's current
    // value and then moves it on by one. With 26 clock seconds and counter 7 the names are D1A7
    // and D1A8: hexadecimal seconds, then the decimal counter.
    int counter = InstanceNameCounter;
    a.GenerateInstanceName();
    b.GenerateInstanceName();
    char expectedA[64], expectedB[64];
    unsigned long seconds = static_cast<unsigned long>(ObjectClock.Seconds());
    std::snprintf(expectedA, sizeof expectedA, "D%lX%d", seconds, counter);
    std::snprintf(expectedB, sizeof expectedB, "D%lX%d", seconds, counter + 1);
    EXPECT_STREQ(a.InstanceName(), expectedA);
    EXPECT_STREQ(b.InstanceName(), expectedB);
}

TEST(DisplayObjectTest, GeneratedNamesMatchTheFormatAtEveryCounter)
{
    const int saved = InstanceNameCounter;
    // INT_MAX - 1 is the highest start whose increment still fits an int. The negative values need
    // a minus sign, and INT_MIN has no positive counterpart in an int, so a formatter that simply
    // negates the number would fail on it.
    for (int counter : {0, 9, 10, 12345, INT_MAX - 1, -1, -10, INT_MIN}) {
        SCOPED_TRACE(counter);
        InstanceNameCounter = counter;
        TestShape o;
        o.GenerateInstanceName();
        char expected[64];
        std::snprintf(expected, sizeof expected, "D%lX%d", static_cast<unsigned long>(ObjectClock.Seconds()), counter);
        EXPECT_STREQ(o.InstanceName(), expected);
    }
    // The counter is global; putting it back keeps the extreme values out of tests that run later
    // in the same process.
    InstanceNameCounter = saved;
}

TEST(DisplayObjectTest, InstanceNamesAreKeptCutOrIgnored)
{
    TestShape o;
    o.SetInstanceName("ball");
    const char* stored = o.InstanceName();
    o.SetInstanceName("ball");
    // EXPECT_EQ compares the two addresses, not the text: setting an equal name must leave the
    // stored string where it is.
    EXPECT_EQ(o.InstanceName(), stored);
    o.SetInstanceName(nullptr);
    EXPECT_STREQ(o.InstanceName(), "ball");
    // The argument is the object's own string here, so an implementation that released its storage
    // before copying would read freed memory.
    o.SetInstanceName(o.InstanceName());
    EXPECT_STREQ(o.InstanceName(), "ball");
    std::string longName(300, 'n');
    o.SetInstanceName(longName.c_str());
    EXPECT_EQ(std::string(o.InstanceName()), std::string(kMaxInstanceName, 'n'));
}

TEST(DisplayObjectTest, CopyAttributesCopiesEighteenAttributes)
{
    TestShape source, target;
    source.SetBlinkRate(3.5f);
    source.SetColor(1, 2, 3, 4);
    source.SetTextureIndex(4);
    source.SetPolygonMode(POLY_MODE_FILLED);
    source.SetLineStipplePattern(0x0F0F);
    source.SetAlphaMode(ALPHA_MODE_2_LEVEL);
    source.SetDepthTest(true);
    source.SetPolygonOffset(9);
    source.SetProtectionMode(PRIVATE);
    source.SetPolygonEnd(POLY_OPEN);
    target.SetPolygonOffset(2);
    target.CopyAttributes(&source);
    EXPECT_EQ(target.BlinkRate(), 3.5f);
    uint8_t rgba[4];
    target.GetColor(rgba);
    EXPECT_EQ(rgba[2], 3);
    EXPECT_EQ(target.TextureIndex(), 4);
    EXPECT_EQ(target.PolygonMode(), POLY_MODE_FILLED);
    EXPECT_EQ(target.LineStipplePattern(), 0x0F0F);
    EXPECT_EQ(target.AlphaMode(), ALPHA_MODE_2_LEVEL);
    EXPECT_EQ(target.DepthTest(), 1);
    // The offset, the protection mode and the polygon end are not among the copied attributes. The
    // target's offset was set to 2 beforehand so that it differs from the source's 9.
    EXPECT_EQ(target.PolygonOffset(), 2);
    EXPECT_EQ(target.ProtectionMode(), 0);
    EXPECT_EQ(target.PolygonEnd(), POLY_CLOSED);
}

TEST(DisplayObjectTest, CopyAttributesFromAMixedGroupKeepsTheMixedOnes)
{
    Group source(false);
    TestShape filled, outlined, target;
    filled.SetPolygonMode(POLY_MODE_FILLED);
    filled.SetShading(GOURAUD);
    outlined.SetShading(GOURAUD);
    source.InsertObject(&filled);
    source.InsertObject(&outlined);
    // POINTS is neither child's mode: one is filled, the other keeps the default outline. The
    // group has no single mode to hand over, so the target keeps its own, while the shading both
    // children share is copied.
    target.SetPolygonMode(POLY_MODE_POINTS);
    target.CopyAttributes(&source);
    EXPECT_EQ(target.PolygonMode(), POLY_MODE_POINTS);
    EXPECT_EQ(target.Shading(), GOURAUD);
}

TEST(DisplayObjectTest, CopyGeometryFollowsTheSourceArrays)
{
    TestShape fourPlain;
    fourPlain.SetPoints({At(0, 0), At(1, 0), At(1, 1), At(0, 1)});
    const Vertex normals[6] = {};

    TestShape sixWithNormals;
    sixWithNormals.SetPoints({At(0, 0), At(1, 0), At(2, 0), At(2, 1), At(1, 1), At(0, 1)});
    sixWithNormals.SetNormals(6, normals);
    // Six normals cannot serve the four vertices that arrive, so the array is dropped.
    sixWithNormals.CopyGeometry(&fourPlain);
    EXPECT_EQ(sixWithNormals.VertexCount(), 4);
    EXPECT_EQ(sixWithNormals.Normals(), nullptr);

    TestShape fourWithNormals;
    fourWithNormals.SetPoints({At(5, 5), At(6, 5), At(6, 6), At(5, 6)});
    fourWithNormals.SetNormals(4, normals);
    const Vertex* keptNormals = fourWithNormals.Normals();
    fourWithNormals.CopyGeometry(&fourPlain);
    // With four vertices before and after, the normals still fit and the very same array stays in
    // place; only the vertices are replaced.
    EXPECT_EQ(fourWithNormals.Normals(), keptNormals);
    EXPECT_EQ(fourWithNormals.Vertices()[0].x, 0);
}

TEST(DisplayObjectTest, ClonesAreIndependentAndDetached)
{
    Group holder(false);
    TestShape source;
    source.SetInstanceName("source");
    source.SetPoints({At(0, 0), At(10, 0), At(10, 10)});
    const Vertex tex[3] = {At(0, 0), At(1, 0), At(1, 1)};
    source.SetTexCoords(3, tex);
    holder.InsertObject(&source);
    source.SetDynamicRotation(0, 0, 45);
    source.SaveMatrices();

    // The caller owns a clone, hence the unique_ptr. Passing false keeps the source's name, true
    // gives the copy another one.
    std::unique_ptr<DisplayObject> same(source.Clone(false));
    std::unique_ptr<DisplayObject> fresh(source.Clone(true));
    EXPECT_STREQ(same->InstanceName(), "source");
    EXPECT_STRNE(fresh->InstanceName(), "source");
    // The source has a group and saved matrices by now, so null shows that neither is carried
    // over, unlike the dynamic rotation.
    EXPECT_EQ(same->ParentGroup(), nullptr);
    EXPECT_EQ(same->SavedModelview(), nullptr);
    EXPECT_EQ(same->DynamicRotation(2), 45.0f);
    ASSERT_EQ(same->VertexCount(), 3);
    EXPECT_NE(same->Vertices(), source.Vertices());
    EXPECT_NE(same->TexCoords(), source.TexCoords());
    same->TranslatePoints(5, 0, 0);
    EXPECT_EQ(source.Vertices()[1].x, 10);
    EXPECT_EQ(same->Vertices()[1].x, 15);
}

TEST(DisplayObjectTest, HandleEventWithoutAGroupAnswersZero)
{
    TestShape o;
    InputEvent event;
    EXPECT_EQ(o.HandleEvent(&event), 0);
}

TEST(DisplayObjectTest, SetLocationXOnAGroupMovesNoChild)
{
    Group group(false);
    TestShape child(4, 5, 6);
    group.InsertObject(&child);
    group.SetLocationX(100);
    EXPECT_EQ(group.LocationX(), 100);
    EXPECT_EQ(child.LocationX(), 4);
}

TEST(DisplayObjectTest, ADestroyedObjectLeavesItsGroup)
{
    Group group(false);
    // Held by pointer so that it can be destroyed while the group is still alive.
    auto child = std::make_unique<TestShape>();
    child->SetPoints({At(0, 0), At(50, 50)});
    TestShape other;
    other.SetPoints({At(0, 0), At(5, 5)});
    group.InsertObject(child.get());
    group.InsertObject(&other);
    child.reset();
    EXPECT_EQ(group.Count(), 1);
    float minX, minY, minZ, maxX, maxY, maxZ;
    group.GetExtents(&minX, &minY, &minZ, &maxX, &maxY, &maxZ);
    // The box must shrink from 50 to the remaining child's 5, so removal has to renew the extents
    // as well as the count.
    EXPECT_EQ(maxX, 5);
}
