// Text box handles: width clamps of corner drags on upright, turned and
// mirrored boxes, the box-frame conversions, corner moves and scaling.
#include "captured_reports.h"
#include "text_fonts.h"

#include <climits>
#include <cmath>

namespace {

// Widest word 30, widest line 80 in fixed spacing.
constexpr const char* kWords = "abc ab a";
constexpr float kWidest = 80, kNarrowest = 30;

const Vertex kAt(100, 50, 0);

// A word-wrapped text at kAt whose box is the given one.
std::unique_ptr<Text> Boxed(const char* string, const Vertex* box)
{
    auto text = FixedSpacingText(string, 50, kAt);
    text->SetVertices(4, box);
    return text;
}

// An upright box width wide and 40 high.
std::unique_ptr<Text> Upright(float width, const char* string = kWords)
{
    const Vertex box[4] = {Vertex(0, 0, 0), Vertex(width, 0, 0), Vertex(width, 40, 0), Vertex(0, 40, 0)};
    return Boxed(string, box);
}

// The box turned by degrees about the location, width wide and 40 high.
std::unique_ptr<Text> Turned(double degrees, float width, const char* string = kWords)
{
    const Vertex box[4] = {::Turned(degrees, 0, 0), ::Turned(degrees, width, 0), ::Turned(degrees, width, 40),
                           ::Turned(degrees, 0, 40)};
    return Boxed(string, box);
}

float Width(const Text& text)
{
    return std::hypot(text.Vertices()[1].x, text.Vertices()[1].y);
}

// The absolute position of box vertex i.
Vertex Corner(const Text& text, int i)
{
    return VertexAdd(text.Location(), text.Vertices()[i]);
}

TEST(TextHandles, ADragKeepsTheWidthBetweenTheWidestWordAndTheWidestLine)
{
    struct {
        int handle;
        float x; // relative to the location
        float width;
        float locationX;
    } cases[] = {
        {2, 200, kWidest, 0},
        {2, 10, kNarrowest, 0},
        {2, 50, 50, 0},
        {2, -300, kNarrowest, 0},
        {3, 200, kWidest, 0},
        {3, 50, 50, 0},
        // The right side stays where it is.
        {1, 50, 50, 50},
        {1, -100, kWidest, 20},
        {1, 90, kNarrowest, 70},
        {4, 50, 50, 50},
        {4, 300, kNarrowest, 70},
    };
    for (const auto& c : cases) {
        auto text = Upright(100);
        text->MoveVertex(c.handle, kAt.x + c.x, kAt.y + 7);
        EXPECT_FLOAT_EQ(Width(*text), c.width) << "handle " << c.handle << " to " << c.x;
        EXPECT_FLOAT_EQ(text->Location().x, kAt.x + c.locationX) << "handle " << c.handle << " to " << c.x;
        EXPECT_FLOAT_EQ(text->Location().y, kAt.y);
        EXPECT_FLOAT_EQ(text->Vertices()[1].y, 0);
    }
}

TEST(TextHandles, TheLayoutDecidesTheHeight)
{
    for (float y : {-500.0f, 500.0f}) {
        for (int handle : {1, 2, 3, 4}) {
            auto text = Upright(100);
            text->MoveVertex(handle, kAt.x + 50, kAt.y + y);
            EXPECT_FLOAT_EQ(Width(*text), 50);
            EXPECT_FLOAT_EQ(text->Location().y, kAt.y);
            EXPECT_FLOAT_EQ(text->Vertices()[3].y, std::trunc(static_cast<double>(Pitch(*text)) * text->LineCount()));
            EXPECT_EQ(text->LineCount(), 2) << "\"abc \" and \"ab a\" in 50";
        }
    }
}

TEST(TextHandles, TurnedBoxesClampAlongTheirBottomEdge)
{
    // Quarter turns: each drag measured along the bottom edge, whatever the
    // point's offset across it.
    for (double degrees : {90.0, 180.0, -90.0, 30.0}) {
        struct {
            int handle;
            float along, across;
            float width;
        } cases[] = {
            {2, 200, 13, kWidest}, {2, 10, -13, kNarrowest}, {2, 50, 100, 50},
            {3, 60, 0, 60},        {1, 50, 9, 50},           {4, -50, 0, kWidest},
        };
        for (const auto& c : cases) {
            auto text = Turned(degrees, 100);
            const Vertex farEnd = Corner(*text, 1);
            const Vertex target = VertexAdd(kAt, ::Turned(degrees, c.along, c.across));
            text->MoveVertex(c.handle, target.x, target.y);
            const std::string name = std::to_string(degrees) + " degrees, handle " + std::to_string(c.handle);
            EXPECT_NEAR(Width(*text), c.width, 1e-3) << name;
            // The edges keep their directions.
            const Vertex edge = ::Turned(degrees, c.width, 0);
            EXPECT_NEAR(text->Vertices()[1].x, edge.x, 1e-3) << name;
            EXPECT_NEAR(text->Vertices()[1].y, edge.y, 1e-3) << name;
            const Vertex up = ::Turned(degrees, 0, 1);
            const Vertex& left = text->Vertices()[3];
            const float height = std::hypot(left.x, left.y);
            EXPECT_NEAR(left.x / height, up.x, 1e-4) << name;
            EXPECT_NEAR(left.y / height, up.y, 1e-4) << name;
            if (c.handle == 1 || c.handle == 4) {
                EXPECT_NEAR(Corner(*text, 1).x, farEnd.x, 1e-3) << name << ": the far side stays";
                EXPECT_NEAR(Corner(*text, 1).y, farEnd.y, 1e-3) << name << ": the far side stays";
            } else {
                EXPECT_NEAR(text->Location().x, kAt.x, 1e-3) << name << ": the anchor stays";
                EXPECT_NEAR(text->Location().y, kAt.y, 1e-3) << name << ": the anchor stays";
            }
        }
    }
}

TEST(TextHandles, ATurnedBoxKeepsItsWidthThroughLayouts)
{
    // Every edit lays the text out again; a turned edge in floats must not
    // lose a pixel each time.
    for (int degrees = 1; degrees < 360; degrees += 7) {
        for (float width : {31.0f, 47.0f, 60.0f, 79.0f}) {
            auto text = Turned(degrees, width);
            for (int i = 0; i < 5; ++i)
                text->Reformat();
            EXPECT_NEAR(Width(*text), width, 1e-3) << degrees << " degrees";
        }
    }
}

TEST(TextHandles, AMirroredBoxIsDraggedInItsOwnFrame)
{
    // The bottom edge runs to -x, the left edge up.
    const Vertex box[4] = {Vertex(0, 0, 0), Vertex(-100, 0, 0), Vertex(-100, 40, 0), Vertex(0, 40, 0)};
    auto text = Boxed(kWords, box);
    ASSERT_TRUE(text->IsMirrored());
    text->MoveVertex(2, kAt.x - 50, kAt.y + 3);
    EXPECT_FLOAT_EQ(text->Vertices()[1].x, -50);
    EXPECT_FLOAT_EQ(text->Vertices()[1].y, 0);
    EXPECT_GT(text->Vertices()[3].y, 0);
    EXPECT_FLOAT_EQ(text->Location().x, kAt.x);

    // The conversions undo each other; the upright frame has the box above
    // its bottom edge.
    const Vertex turned[4] = {::Turned(30, 0, 0), ::Turned(30, -100, 0), ::Turned(30, -100, 40), ::Turned(30, 0, 40)};
    text->SetVertices(4, turned);
    ASSERT_TRUE(text->IsMirrored());
    for (const Vertex& p : {Vertex(3, 4, 0), Vertex(-70, 12, 0), Vertex(150, -20, 0)}) {
        float x = p.x, y = p.y;
        text->ToBoxFrame(&x, &y);
        text->FromBoxFrame(&x, &y);
        EXPECT_NEAR(x, p.x, 1e-3);
        EXPECT_NEAR(y, p.y, 1e-3);
    }
    float x = kAt.x + 60, y = kAt.y + 20;
    text->ToBoxFrame(&x, &y);
    const Vertex inside = VertexAdd(kAt, ::Turned(30, -60, 20));
    EXPECT_NEAR(x, inside.x, 1e-3);
    EXPECT_NEAR(y, inside.y, 1e-3);
}

TEST(TextHandles, CornerMovesKeepTheOppositeCorner)
{
    auto text = Upright(100);
    text->SetLocationZ(5);
    // Vertex 1 to (120, 10): vertex 3 stays, the location comes up to 10.
    text->MoveCorner1(kAt.x + 120, kAt.y + 10);
    EXPECT_FLOAT_EQ(text->Location().x, kAt.x);
    EXPECT_FLOAT_EQ(text->Location().y, kAt.y + 10);
    EXPECT_FLOAT_EQ(text->Location().z, 5);
    const Vertex* v = text->Vertices();
    EXPECT_FLOAT_EQ(v[1].x, 120);
    EXPECT_FLOAT_EQ(v[1].y, 0);
    EXPECT_FLOAT_EQ(v[2].x, 120);
    EXPECT_FLOAT_EQ(v[2].y, 30);
    EXPECT_FLOAT_EQ(v[3].x, 0);
    EXPECT_FLOAT_EQ(v[3].y, 30);
    EXPECT_FLOAT_EQ(v[0].x, 0);

    text->MoveCorner2(kAt.x + 60, kAt.y + 50);
    EXPECT_FLOAT_EQ(text->Location().y, kAt.y + 10);
    EXPECT_FLOAT_EQ(v[2].x, 60);
    EXPECT_FLOAT_EQ(v[2].y, 40);
    EXPECT_FLOAT_EQ(v[1].x, 60);
    EXPECT_FLOAT_EQ(v[3].y, 40);

    // Vertex 3 to (-10, 60): vertex 1 stays at (160, 60).
    text->MoveCorner3(kAt.x - 10, kAt.y + 60);
    EXPECT_FLOAT_EQ(text->Location().x, kAt.x - 10);
    EXPECT_FLOAT_EQ(text->Location().y, kAt.y + 10);
    EXPECT_FLOAT_EQ(v[1].x, 70);
    EXPECT_FLOAT_EQ(v[3].x, 0);
    EXPECT_FLOAT_EQ(v[3].y, 50);
}

TEST(TextHandles, ProjectCorner)
{
    Vertex p(5, 5, 0), q(10, 0, 0), r(10, 4, 0), s(0, 4, 0);
    ProjectCorner(5, 5, &p, &q, &r, &s);
    EXPECT_FLOAT_EQ(q.x, 10);
    EXPECT_FLOAT_EQ(r.y, 4);
    EXPECT_FLOAT_EQ(s.y, 4);

    ProjectCorner(7, 6, &p, &q, &r, &s);
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, 6);
    EXPECT_NEAR(r.x, 8, 1e-5);
    EXPECT_NEAR(r.y, 3, 1e-5);
    EXPECT_NEAR(q.x, 8, 1e-5);
    EXPECT_NEAR(q.y, 0, 1e-5);
    EXPECT_NEAR(s.x, 0, 1e-5);
    EXPECT_NEAR(s.y, 3, 1e-5);

    // A turned rectangle stays a rectangle with its edge directions.
    Vertex tp(0, 0, 0), tq = ::Turned(45, 10, 0), tr = ::Turned(45, 10, 4), ts = ::Turned(45, 0, 4);
    ProjectCorner(1, 0, &tp, &tq, &tr, &ts);
    EXPECT_NEAR(std::atan2(tq.y, tq.x), M_PI / 4, 1e-5);
    EXPECT_NEAR(std::atan2(ts.y, ts.x), 3 * M_PI / 4, 1e-5);
    EXPECT_NEAR(tq.x + ts.x, tr.x, 1e-5);
    EXPECT_NEAR(tq.y + ts.y, tr.y, 1e-5);
    const Vertex opposite = ::Turned(45, 10, 4);
    EXPECT_NEAR(tp.x + tr.x, opposite.x, 1e-5);
    EXPECT_NEAR(tp.y + tr.y, opposite.y, 1e-5);
}

TEST(TextHandles, AnUnknownHandleIsReportedAndTheTextLaidOutAgain)
{
    auto text = Upright(100);
    EXPECT_EQ(Reported([&] { text->MoveVertex(5, kAt.x + 50, kAt.y); }),
              "Error: Unknown handleBar (5) in MoveVertex\n\n");
    EXPECT_FLOAT_EQ(Width(*text), kWidest) << "laid out again";
    EXPECT_FLOAT_EQ(text->Location().x, kAt.x);

    // Nothing at all without a line wider than a pixel.
    auto empty = Upright(100, "");
    EXPECT_EQ(Reported([&] { empty->MoveVertex(5, 0, 0); }), "");
    EXPECT_FLOAT_EQ(Width(*empty), 100);
}

TEST(TextHandles, ScalingDragsTheHandleOfTheExtents)
{
    const char* longer = "abc ab a ab"; // widest line 110
    auto upright = Upright(50, longer);
    upright->Scale(1, 2, 1, nullptr);
    EXPECT_FLOAT_EQ(upright->Location().x, kAt.x - 50) << "handle 1 to minX - 50";
    EXPECT_FLOAT_EQ(Width(*upright), 100);

    // Turned by 90 degrees the extents' handle 3 is the box's vertex 1.
    auto quarter = Turned(90, 50, longer);
    quarter->Scale(3, 1, 1.5f, nullptr);
    EXPECT_NEAR(Width(*quarter), 75, 1e-3);
    EXPECT_NEAR(quarter->Location().y, kAt.y, 1e-3);

    // Turned by 180 degrees the extents' handle 1 is the box's vertex 2.
    auto half = Turned(180, 50);
    half->Scale(1, 1.5f, 1, nullptr);
    EXPECT_NEAR(Width(*half), 75, 1e-3);
    EXPECT_NEAR(half->Vertices()[1].x, -75, 1e-3);
    EXPECT_NEAR(half->Location().x, kAt.x, 1e-3);

    // Turned by -90 degrees the extents' handle 4 is the box's vertex 0.
    auto back = Turned(-90, 50);
    const Vertex farEnd = Corner(*back, 1);
    back->Scale(4, 1, 1.2f, nullptr);
    EXPECT_NEAR(Width(*back), 60, 1e-3);
    EXPECT_NEAR(Corner(*back, 1).y, farEnd.y, 1e-3);

    // Other handles go to the anchor moved by the growth, renumbered by the
    // turn before MoveVertex sees them.
    EXPECT_EQ(Reported([&] { upright->Scale(7, 1, 1, nullptr); }), "Error: Unknown handleBar (7) in MoveVertex\n\n");
    EXPECT_EQ(Reported([&] { quarter->Scale(7, 1, 1, nullptr); }), "Error: Unknown handleBar (6) in MoveVertex\n\n");
    EXPECT_EQ(Reported([&] { half->Scale(0, 1, 1, nullptr); }), "");

    // The renumbering wraps the extreme handles too, as it wraps 0 and 5.
    auto backAgain = Turned(-90, 50);
    const std::string wrapped = Reported([&] { backAgain->Scale(5, 1, 1, nullptr); });
    EXPECT_EQ(Reported([&] { back->Scale(INT_MAX, 1, 1, nullptr); }), wrapped);
    EXPECT_EQ(Reported([&] { quarter->Scale(INT_MIN, 1, 1, nullptr); }), "");
}

TEST(TextHandles, ABoxWithoutADirectionIsScaledAsAnUprightOne)
{
    const float none = std::nanf("");
    const Vertex box[4] = {Vertex(0, 0, 0), Vertex(none, none, 0), Vertex(none, 40, 0), Vertex(0, 40, 0)};
    auto text = Boxed(kWords, box);
    text->Scale(1, 2, 1, nullptr);
    EXPECT_EQ(text->VertexCount(), 4);
}

} // namespace
