/*
 * Records shapes, sprites and text in draw lists and checks the resulting vertices, indices,
 * batches and text items, with no window or graphics device involved. Fill tests reduce the
 * triangles to an area and a centroid, so they hold however a shape is cut into triangles.
 * Coordinates have y pointing down, which decides what top, bottom and clockwise mean in the
 * expected values. The last test covers the static canvas, which swaps a finished list for a new
 * one at the end of a frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/canvas/DrawList.h"
#include "platform/engine/canvas/Font.h"

using namespace engine;

namespace {

// Area and centroid of the triangles drawn since `firstIndex`.
struct Coverage {
    float area = 0.0f;
    Vec2 centroid{0.0f, 0.0f};
};

// Sums half the cross product of two edges per triangle and weights the triangle centres by it.
// The absolute value makes winding irrelevant; overlapping triangles count twice, so a wrong
// overlap shows up as too much area. For (0, 0), (100, 0), (0, 100) the area is 5000.
Coverage Covered(const DrawList& list, size_t firstIndex = 0) {
    Coverage c;
    const auto& v = list.Vertices();
    const auto& idx = list.Indices();
    // Adding to i instead of subtracting from the size keeps an empty list from wrapping the
    // unsigned bound.
    for (size_t i = firstIndex; i + 2 < idx.size(); i += 3) {
        const Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
        const float area = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        c.area += area;
        c.centroid += area * (a + b + d) / 3.0f;
    }
    // With nothing drawn the centroid stays at zero instead of becoming a division by zero.
    if (c.area > 0.0f) c.centroid /= c.area;
    return c;
}

// A 64 x 64 sprite whose 8 pixel borders leave a centre of 48 x 48.
Sprite Framed() {
    Sprite s;
    s.name = "frame";
    s.textureSize = {64, 64};
    s.rect = Rect(0, 0, 64, 64);
    s.border = {8, 8, 8, 8};
    return s;
}

}  // namespace

TEST(DrawList, LinearFillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        Vec2 centroid;  // of a 0.25 fill of the 100 x 100 square at (0, 0), y down
    };
    // A quarter fill is a strip 25 wide, so its centre lies 12.5 from the edge it grows from. From
    // the bottom it spans y 75 to 100, which puts the centre at 87.5.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {12.5f, 50}},  // from the left
        {FillMethod::Horizontal, 1, {87.5f, 50}},  // from the right
        {FillMethod::Vertical, 0, {50, 87.5f}},    // from the bottom of the screen rect
        {FillMethod::Vertical, 1, {50, 12.5f}},    // from the top
    };
    for (const Case& c : cases) {
        DrawList list;
        ImageSettings s;
        s.type = ImageType::Filled;
        s.fill = {c.method, c.origin, 0.25f, true};
        list.DrawSprite(Rect(0, 0, 100, 100), Sprite{}, Color(1), s);
        const Coverage cov = Covered(list);
        // Area alone would pass for a strip on the wrong side; the centroid tells the origins
        // apart.
        EXPECT_NEAR(cov.area, 2500.0f, 0.5f);
        EXPECT_NEAR(cov.centroid.x, c.centroid.x, 0.01f);
        EXPECT_NEAR(cov.centroid.y, c.centroid.y, 0.01f);
    }
}

TEST(DrawList, RadialFillsSweepTheirShareInTheirDirection) {
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount, area;
        // With y down, {-1, 1} means left of and below the centre.
        Vec2 centroidSide;  // sign of the centroid's offset from the square's centre (0: on the axis)
    };
    // Clockwise from the bottom runs over the left, the top and then the right. At 0.75 only the
    // lower right quarter is missing, which pulls the centroid to the upper left. An amount of 1.5
    // counts as a full square.
    const Case cases[] = {
        // 360 from the bottom, clockwise on screen: the quarter goes to the lower left.
        {FillMethod::Radial360, 0, true, 0.25f, 2500.0f, {-1, 1}},
        {FillMethod::Radial360, 0, false, 0.25f, 2500.0f, {1, 1}},
        {FillMethod::Radial360, 2, true, 0.5f, 5000.0f, {1, 0}},  // from the top, right half
        {FillMethod::Radial360, 0, true, 0.75f, 7500.0f, {-1, -1}},
        // 180 about the bottom edge: clockwise starts on the left.
        {FillMethod::Radial180, 0, true, 0.5f, 5000.0f, {-1, 0}},
        // 90 about the bottom-left corner: the half below the diagonal when counter-clockwise.
        {FillMethod::Radial90, 0, false, 0.5f, 5000.0f, {1, 1}},
        {FillMethod::Radial360, 0, true, 0.0f, 0.0f, {0, 0}},
        {FillMethod::Radial360, 0, true, 1.5f, 10000.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount);
        DrawList list;
        ImageSettings s;
        s.type = ImageType::Filled;
        s.fill = {c.method, c.origin, c.amount, c.clockwise};
        list.DrawSprite(Rect(0, 0, 100, 100), Sprite{}, Color(1), s);
        const Coverage cov = Covered(list);
        EXPECT_NEAR(cov.area, c.area, 1.0f);
        // An empty fill has no centroid and a full one sits on the centre, so neither has a side
        // to check.
        if (c.area > 0.0f && c.area < 10000.0f) {
            const Vec2 off = cov.centroid - Vec2(50, 50);
            // Multiplying by the expected sign turns both directions into one test: the offset
            // must exceed one pixel on the right side.
            for (int axis = 0; axis < 2; ++axis) {
                if (c.centroidSide[axis] == 0) EXPECT_NEAR(off[axis], 0.0f, 0.5f);
                else EXPECT_GT(off[axis] * c.centroidSide[axis], 1.0f);
            }
        }
    }
}

TEST(DrawList, NineSliceKeepsCornersAndShrinksThemInSmallRects) {
    DrawList list;
    ImageSettings s;
    s.type = ImageType::Sliced;
    list.DrawSprite(Rect(0, 0, 200, 100), Framed(), Color(1), s);
    // Three rows of three quads, with two triangles or six indices per quad.
    ASSERT_EQ(list.Indices().size(), 9u * 6u);
    // The first quad is the top-left corner: 8 x 8 pixels, uv 0..8/64.
    const auto& v = list.Vertices();
    // Vertex 2 is the corner of the quad diagonally opposite vertex 0, so it shows the size of the
    // slice.
    EXPECT_EQ(v[2].position, Vec2(8, 8));
    EXPECT_NEAR(v[2].uv.x, 0.125f, 1e-6f);
    // The slices add up to exactly 200 x 100, so they neither leave gaps nor overlap.
    EXPECT_EQ(Covered(list).area, 20000.0f);

    DrawList small;
    s.fillCenter = false;
    // The borders want 8 + 8 across a width of 8 and are halved to 4 each. The height of 40 has
    // room for both, so they stay 8 there. Two columns of three rows remain, six quads.
    small.DrawSprite(Rect(0, 0, 8, 40), Framed(), Color(1), s);
    EXPECT_EQ(small.Indices().size(), 6u * 6u);  // the middle column has no width left
    EXPECT_EQ(small.Vertices()[2].position, Vec2(4, 8));  // left and right border share the width
}

TEST(DrawList, BatchesByTextureAndClip) {
    DrawList list;
    list.DrawRect(Rect(0, 0, 10, 10), Color(1));
    list.DrawRect(Rect(20, 0, 10, 10), Color(1, 0, 0, 1));
    // Colour is stored per vertex, so rectangles that differ only in colour can share a batch.
    EXPECT_EQ(list.Batches().size(), 1u);
    TextStyle style;
    list.DrawText(Rect(0, 0, 100, 20), "Hi", style, "Menu/Title");
    ASSERT_EQ(list.Batches().size(), 2u);
    // Text samples the font's atlas, which the plain rectangles do not use, so it cannot join
    // their batch.
    EXPECT_NE(list.Batches()[1].atlas, nullptr);
    list.PushClip(Rect(0, 0, 50, 50));
    list.DrawRect(Rect(0, 0, 10, 10), Color(1));
    list.PopClip();
    // The clipped rectangle has the same size and colour as the first one; the clip and the text
    // drawn in between keep it out of that batch.
    EXPECT_EQ(list.Batches().size(), 3u);
    EXPECT_TRUE(list.Batches()[2].clipped);
}

TEST(DrawList, ClipCullsHiddenDrawsButStillRecordsTheirText) {
    DrawList list;
    list.PushClip(Rect(0, 0, 100, 100));
    list.PushClip(Rect(50, 50, 100, 100));
    // Nested clips intersect: 50 to 150 cut by 0 to 100 leaves 50 to 100 on both axes.
    EXPECT_EQ(list.CurrentClip(), Rect(50, 50, 50, 50));
    list.DrawRect(Rect(0, 0, 20, 20), Color(1));
    EXPECT_TRUE(list.Indices().empty());
    TextStyle style;
    list.DrawText(Rect(0, 0, 40, 20), "hidden", style, "List/Row0");
    list.PopClip();
    list.PopClip();
    // The record is looked up after both clips are popped; its visibility was settled when the
    // text was drawn.
    const auto texts = list.TextsAt("List/Row0");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FALSE(texts[0]->visible);
    EXPECT_TRUE(list.Indices().empty());
}

TEST(DrawList, RotationAroundAPivotTurnsQuadsClockwiseOnScreen) {
    DrawList list;
    list.PushTransform(Affine2D::RotationAround(90.0f, {100, 100}));
    list.DrawRect(Rect(100, 50, 10, 50), Color(1));  // a needle pointing up from the pivot
    // The transform is applied while drawing, so popping it does not move vertices already in the
    // list.
    list.PopTransform();
    const auto& v = list.Vertices();
    // Its tip (100, 50) now points right of the pivot.
    EXPECT_NEAR(v[0].position.x, 150.0f, 1e-3f);
    // The tip is 50 above the pivot, an offset of (0, -50). A clockwise quarter turn with y down
    // makes that (50, 0), hence (150, 100).
    EXPECT_NEAR(v[0].position.y, 100.0f, 1e-3f);
}

TEST(DrawList, TextKeepsPathColourAndShadowDrawsFirst) {
    DrawList list;
    TextStyle style;
    style.color = Color(1, 1, 0, 1);
    style.shadow = true;
    style.settings.fontSize = 30;
    const Vec2 size = list.DrawText(Rect(10, 10, 300, 40), "GO!", style, "Canvas/Countdown");
    EXPECT_GT(size.x, 20.0f);
    // The shadow adds quads but no second text item, so a lookup by path finds the label once.
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].text, "GO!");
    EXPECT_EQ(list.Items()[0].path, "Canvas/Countdown");
    // Three glyphs, drawn twice with four vertices each, make 24 vertices; dividing by 8 gives
    // back 3.
    const size_t glyphs = list.Vertices().size() / 8;  // shadow and text quads
    EXPECT_EQ(glyphs, 3u);
    // The first vertex belongs to the shadow and the last to the text, which therefore lies on
    // top.
    EXPECT_EQ(list.Vertices().front().color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(list.Vertices().back().color, style.color);
    EXPECT_EQ(list.TextsAt("*").size(), 1u);
}

TEST(Canvas2D, PresentsTheFinishedFrame) {
    // The canvas is static, so lists left by earlier tests have to go before the empty checks
    // below can hold.
    Canvas2D::Reset();
    TextStyle style;
    Canvas2D::Current().DrawText(Rect(0, 0, 100, 20), "CASH", style, "TopBar/Cash");
    EXPECT_TRUE(Canvas2D::Presented().Items().empty());
    Canvas2D::EndFrame();
    EXPECT_EQ(Canvas2D::Presented().TextsAt("TopBar/Cash").size(), 1u);
    EXPECT_TRUE(Canvas2D::Current().Items().empty());
    // A frame in which nothing was drawn replaces the previous one, so old text does not linger.
    Canvas2D::EndFrame();
    EXPECT_TRUE(Canvas2D::Presented().Items().empty());
}
