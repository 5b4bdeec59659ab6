// Arrange pass: the root's box, percent and grow sizes, justify-content, align-items,
// absolute children, overflow and hidden children, checked against worked examples.
#include <gtest/gtest.h>

#include <array>   // the justify-content table
#include <string>

#include "layout_fixtures.h"  // LoadLayoutFixture, LayOut, ExpectBox, NodeById

namespace {

// LayOut overwrites whatever MeasureNode gave the root with a box of 0, 0, 800, 600, so the root's
// padding 30 and its 10 x 10 child have no effect on the root's own box.
TEST(LayoutArrange, RootCoversTheWholeSizeWhateverItMeasures)
{
    Node *root = LoadLayoutFixture("<div id='root' style='padding:30'><div style='width:10; height:10'/></div>");
    LayOut(root, 800.0f, 600.0f);
    ExpectBox("root", 0.0f, 0.0f, 800.0f, 600.0f);
}

// A percent size measures zero, so the 400 can only come from the arrange pass taking 50% of the
// 800 handed to LayOut; the height has no style and keeps the 600 that LayOut set.
TEST(LayoutArrange, RootPercentWidthIsTakenOfTheWholeSize)
{
    Node *root = LoadLayoutFixture("<div id='root' style='width:50%'/>");
    LayOut(root, 800.0f, 600.0f);
    ExpectBox("root", 0.0f, 0.0f, 400.0f, 600.0f);
}

// Worked numbers: first sits at padding 10 + margin 5 = 15 on both axes. second starts at y 10 + 5
// + 50 + 5 = 70, takes 50% of the inner width 780 = 390, and grows into the inner height 580 less
// the 60 used by first, giving 520. third is placed from the padding edge, at 10 + 20 and 10 + 30,
// and takes no room from the others.
TEST(LayoutArrange, ColumnWithPixelPercentGrowAndAbsoluteChildren)
{
    Node *root = LoadLayoutFixture(
        "<div style='padding:10'>"
        "<div id='first' style='width:100; height:50; margin:5'/>"
        "<div id='second' style='width:50%; height:grow'/>"
        "<div id='third' style='position:absolute; left:20; top:30; width:40; height:40'/>"
        "</div>");
    LayOut(root, 800.0f, 600.0f);
    ExpectBox("first", 15.0f, 15.0f, 100.0f, 50.0f);
    ExpectBox("second", 10.0f, 70.0f, 390.0f, 520.0f);
    ExpectBox("third", 30.0f, 40.0f, 40.0f, 40.0f);
}

// The children use 150 of the 400, so 250 is free and half of it, 125, goes before a; b follows at
// 125 + 100. On the cross axis a gets (100 - 40) / 2 = 30 and b gets (100 - 20) / 2 = 40.
TEST(LayoutArrange, RowCentredOnBothAxes)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row; justify-content:center; align-items:center'>"
        "<div id='a' style='width:100; height:40'/>"
        "<div id='b' style='width:50; height:20'/>"
        "</div>");
    LayOut(root, 400.0f, 100.0f);
    ExpectBox("a", 125.0f, 30.0f, 100.0f, 40.0f);
    ExpectBox("b", 225.0f, 40.0f, 50.0f, 20.0f);
}

TEST(LayoutArrange, ColumnCentredOnTheCrossAxisWithMargins)
{
    Node *root = LoadLayoutFixture(
        "<div style='align-items:center; padding:10'>"
        "<div id='a' style='width:100; height:40; margin-left:20'/>"
        "</div>");
    LayOut(root, 400.0f, 100.0f);
    // inner width 380: 10 + 20 + (380 - 20 - 100) / 2
    ExpectBox("a", 160.0f, 10.0f, 100.0f, 40.0f);
}

// Holds a keyword and the expected main-axis offsets of three children; the column test reuses x
// for y offsets.
struct JustifyCase {
    const char *keyword;
    float x[3];
};

TEST(LayoutArrange, JustifyContentKeywordsInARow)
{
    // Three 50-wide children in 400 leave 250 free. space-between puts 125 in each of the two gaps
    // (0, 175, 350). space-around gives each child 250 / 3 on each side, so a starts at 250 / 6
    // and b at 175. center shifts all three by 125. space-evenly is expected at the same offsets
    // as flex-start.
    constexpr std::array<JustifyCase, 7> cases = {{
        { "space-between", { 0.0f, 175.0f, 350.0f } },
        { "space-around", { 250.0f/6.0f, 175.0f, 308.33334f } },
        { "flex-end", { 250.0f, 300.0f, 350.0f } },
        { "center", { 125.0f, 175.0f, 225.0f } },
        { "space-evenly", { 0.0f, 50.0f, 100.0f } },
        { "flex-start", { 0.0f, 50.0f, 100.0f } },
        { "start", { 0.0f, 50.0f, 100.0f } },
    }};
    // Each keyword loads a fresh fixture, so no node or style from an earlier case is left in the
    // tree that is laid out.
    for (const JustifyCase &c : cases) {
        SCOPED_TRACE(c.keyword);
        Node *root = LoadLayoutFixture(
            std::string("<div style='flex-direction:row; justify-content:") + c.keyword + "'>"
            "<div id='a' style='width:50; height:10'/>"
            "<div id='b' style='width:50; height:10'/>"
            "<div id='c' style='width:50; height:10'/>"
            "</div>");
        LayOut(root, 400.0f, 100.0f);
        EXPECT_FLOAT_EQ(NodeById("a")->layout_box.x, c.x[0]);
        EXPECT_FLOAT_EQ(NodeById("b")->layout_box.x, c.x[1]);
        EXPECT_FLOAT_EQ(NodeById("c")->layout_box.x, c.x[2]);
    }
}

// Uses the same three-child row and the same expected offsets as the table above, so each odd
// keyword here is expected to land exactly where flex-start, center or flex-end put the children.
TEST(LayoutArrange, JustifyKeywordsAreReadByTheirCharactersOnly)
{
    // "fle" is too short for its sixth character; "s" alone has no seventh; "cx" counts as centre
    constexpr std::array<JustifyCase, 5> cases = {{
        { "fle", { 0.0f, 50.0f, 100.0f } },
        { "s", { 0.0f, 50.0f, 100.0f } },
        { "cx", { 125.0f, 175.0f, 225.0f } },
        { "fooooe", { 250.0f, 300.0f, 350.0f } },
        { "Center", { 0.0f, 50.0f, 100.0f } },  // compared case-sensitively
    }};
    for (const JustifyCase &c : cases) {
        SCOPED_TRACE(c.keyword);
        Node *root = LoadLayoutFixture(
            std::string("<div style='flex-direction:row; justify-content:") + c.keyword + "'>"
            "<div id='a' style='width:50; height:10'/>"
            "<div id='b' style='width:50; height:10'/>"
            "<div id='c' style='width:50; height:10'/>"
            "</div>");
        LayOut(root, 400.0f, 100.0f);
        EXPECT_FLOAT_EQ(NodeById("a")->layout_box.x, c.x[0]);
        EXPECT_FLOAT_EQ(NodeById("b")->layout_box.x, c.x[1]);
        EXPECT_FLOAT_EQ(NodeById("c")->layout_box.x, c.x[2]);
    }
}

// Without flex-direction the main axis is vertical; the 100 x 400 size gives the same 250 of free
// room as the row test, so the same offsets appear on y while every x stays 0.
TEST(LayoutArrange, JustifyContentInAColumnMovesAlongY)
{
    constexpr std::array<JustifyCase, 3> cases = {{
        { "flex-end", { 250.0f, 300.0f, 350.0f } },
        { "space-between", { 0.0f, 175.0f, 350.0f } },
        { "center", { 125.0f, 175.0f, 225.0f } },
    }};
    for (const JustifyCase &c : cases) {
        SCOPED_TRACE(c.keyword);
        Node *root = LoadLayoutFixture(
            std::string("<div style='justify-content:") + c.keyword + "'>"
            "<div id='a' style='width:10; height:50'/>"
            "<div id='b' style='width:10; height:50'/>"
            "<div id='c' style='width:10; height:50'/>"
            "</div>");
        LayOut(root, 100.0f, 400.0f);
        ExpectBox("a", 0.0f, c.x[0], 10.0f, 50.0f);
        ExpectBox("b", 0.0f, c.x[1], 10.0f, 50.0f);
        ExpectBox("c", 0.0f, c.x[2], 10.0f, 50.0f);
    }
}

// Every keyword whose expected y is 10 leaves the child at its top margin, and every case expects
// the height to stay 40, even for stretch.
TEST(LayoutArrange, OnlyAlignItemsBeginningWithCCentresAndNothingStretches)
{
    struct AlignCase {
        const char *keyword;
        float y;
    };
    // Row 400 x 100, a 100 x 40 child with margin-top 10 and margin-bottom 20:
    // centred y = 10 + (100 - 10 - 20 - 40) / 2
    constexpr std::array<AlignCase, 7> cases = {{
        { "center", 25.0f }, { "c", 25.0f }, { "cross", 25.0f },
        { "flex-end", 10.0f }, { "end", 10.0f }, { "stretch", 10.0f }, { "Center", 10.0f },
    }};
    for (const AlignCase &c : cases) {
        SCOPED_TRACE(c.keyword);
        Node *root = LoadLayoutFixture(
            std::string("<div style='flex-direction:row; align-items:") + c.keyword + "'>"
            "<div id='a' style='width:100; height:40; margin-top:10; margin-bottom:20'/>"
            "</div>");
        LayOut(root, 400.0f, 100.0f);
        ExpectBox("a", 0.0f, c.y, 100.0f, 40.0f);
    }
}

// With one child, space-between has no gap to fill, so the child stays at 0. space-around puts
// half of the free 300, which is 150, on each side of it.
TEST(LayoutArrange, SpaceBetweenLeavesOneChildAtTheStartSpaceAroundCentresIt)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row; justify-content:space-between'><div id='a' style='width:100; height:10'/></div>");
    LayOut(root, 400.0f, 100.0f);
    EXPECT_FLOAT_EQ(NodeById("a")->layout_box.x, 0.0f);

    root = LoadLayoutFixture(
        "<div style='flex-direction:row; justify-content:space-around'><div id='a' style='width:100; height:10'/></div>");
    LayOut(root, 400.0f, 100.0f);
    EXPECT_FLOAT_EQ(NodeById("a")->layout_box.x, 150.0f);
}

// Of the inner 300, fixed takes 100 and the two left margins take 20, so each grow child gets 180
// / 2 = 90. g1 sits at 50 + 100 + 10 = 160 and g2 at 160 + 90 + 10 = 260. No room is left, so
// centring moves nothing.
TEST(LayoutArrange, GrowChildrenShareTheRoomLeftAndJustifyHasNoEffect)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row; padding-left:50; padding-right:50; justify-content:center'>"
        "<div id='fixed' style='width:100; height:10'/>"
        "<div id='g1' style='width:grow; height:10; margin-left:10'/>"
        "<div id='g2' style='width:grow; height:10; margin-left:10'/>"
        "</div>");
    LayOut(root, 400.0f, 100.0f);  // inner width 300
    ExpectBox("fixed", 50.0f, 0.0f, 100.0f, 10.0f);
    ExpectBox("g1", 160.0f, 0.0f, 90.0f, 10.0f);
    ExpectBox("g2", 260.0f, 0.0f, 90.0f, 10.0f);
}

// wide already uses 150 of 100, so the room left is negative; grow is expected at zero width
// rather than a negative one, at 150 + 5.
TEST(LayoutArrange, GrowChildrenGetNothingWhenTheOthersOverflow)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row'>"
        "<div id='wide' style='width:150; height:10'/>"
        "<div id='grow' style='width:grow; height:10; margin-left:5'/>"
        "</div>");
    LayOut(root, 100.0f, 50.0f);
    ExpectBox("grow", 155.0f, 0.0f, 0.0f, 10.0f);
}

// In a column the width is the cross axis; a grow width there is expected to get no room at all.
TEST(LayoutArrange, GrowOnTheCrossAxisLeavesTheSizeZero)
{
    Node *root = LoadLayoutFixture("<div><div id='a' style='width:grow; height:30'/></div>");
    LayOut(root, 400.0f, 100.0f);
    ExpectBox("a", 0.0f, 0.0f, 0.0f, 30.0f);
}

// The root's inner size is 400 x 200, so half is 200 x 200. Its padding 20 leaves 160 x 160
// inside, so inner gets 100% = 160 by 25% = 40 and sits at 50 + 20 = 70.
TEST(LayoutArrange, PercentChildGivesItsInnerSizeToItsOwnChildren)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row; padding:50'>"
        "<div id='half' style='width:50%; height:100%; padding:20'>"
        "<div id='inner' style='width:100%; height:25%'/>"
        "</div>"
        "</div>");
    LayOut(root, 500.0f, 300.0f);  // inner 400 x 200
    ExpectBox("half", 50.0f, 50.0f, 200.0f, 200.0f);
    ExpectBox("inner", 70.0f, 70.0f, 160.0f, 40.0f);
}

// abs is placed at padding 50 + left 5 + margin 2 = 57 and at 50 + 6 + 2 = 58, with 50% of the
// inner 300 = 150. flow alone is counted, so flex-end moves it by 300 - 100 = 200, to 250.
TEST(LayoutArrange, AbsolutePercentChildTakesNoRoomFromInFlowChildren)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row; padding:50; justify-content:flex-end'>"
        "<div id='abs' style='position:absolute; width:50%; height:10; left:5; top:6; margin:2'/>"
        "<div id='flow' style='width:100; height:10'/>"
        "</div>");
    LayOut(root, 400.0f, 200.0f);  // inner width 300
    ExpectBox("abs", 57.0f, 58.0f, 150.0f, 10.0f);
    ExpectBox("flow", 250.0f, 50.0f, 100.0f, 10.0f);
}

// The two children need 160 of 100; centring would shift them by -30, yet a is expected at 0 and b
// runs past the end at 80.
TEST(LayoutArrange, ChildrenThatDoNotFitOverflowAtTheEnd)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row; justify-content:center'>"
        "<div id='a' style='width:80; height:10'/>"
        "<div id='b' style='width:80; height:10'/>"
        "</div>");
    LayOut(root, 100.0f, 50.0f);
    ExpectBox("a", 0.0f, 0.0f, 80.0f, 10.0f);
    ExpectBox("b", 80.0f, 0.0f, 80.0f, 10.0f);
}

// Only a and b count, so space-between sends b to 400 - 50 = 350.
TEST(LayoutArrange, HiddenChildIsNeitherCountedNorPlacedAndKeepsItsBox)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row; justify-content:space-between'>"
        "<div id='a' style='width:50; height:10'/>"
        "<div id='hidden' style='width:50; height:10; display:none'><div id='below' style='width:5; height:5'/></div>"
        "<div id='b' style='width:50; height:10'/>"
        "</div>");
    Node *hidden = NodeById("hidden");
    Node *below = NodeById("below");
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(below, nullptr);
    // These boxes act as markers: they only survive if arrange leaves both the hidden node and its
    // child alone.
    hidden->layout_box = Rectangle{ 1.0f, 2.0f, 3.0f, 4.0f };
    below->layout_box = Rectangle{ 5.0f, 6.0f, 7.0f, 8.0f };
    LayOut(root, 400.0f, 100.0f);
    ExpectBox("a", 0.0f, 0.0f, 50.0f, 10.0f);
    ExpectBox("b", 350.0f, 0.0f, 50.0f, 10.0f);
    ExpectBox("hidden", 1.0f, 2.0f, 3.0f, 4.0f);
    ExpectBox("below", 5.0f, 6.0f, 7.0f, 8.0f);
}

// The padding 60 on each side leaves 100 - 120 = -20; once that is clamped to zero, the 50% sizes
// come out 0 while the child still starts at the padding edge, 60.
TEST(LayoutArrange, NegativeInnerSizeIsClampedToZero)
{
    Node *root = LoadLayoutFixture(
        "<div style='padding:60'><div id='a' style='width:50%; height:50%'/></div>");
    LayOut(root, 100.0f, 100.0f);
    ExpectBox("a", 60.0f, 60.0f, 0.0f, 0.0f);
}

// hovered is set before LayOut, so a is measured and placed from its hover style at 4 with width
// 80, and b follows at 4 + 80 = 84.
TEST(LayoutArrange, HoverStyleOfAChildMovesItsSiblings)
{
    Node *root = LoadLayoutFixture(
        "<div style='flex-direction:row'>"
        "<div id='a' class='grows' style='width:50; height:10'/>"
        "<div id='b' style='width:50; height:10'/>"
        "</div>",
        ".grows:hover { width: 80; margin-left: 4 }");
    NodeById("a")->hovered = 1;
    LayOut(root, 400.0f, 100.0f);
    ExpectBox("a", 4.0f, 0.0f, 80.0f, 10.0f);
    ExpectBox("b", 84.0f, 0.0f, 50.0f, 10.0f);
}

// Before the hover the parent is a column, so b sits under a at y 40. When hovered, the inner
// width 390 less 150 leaves 240, and flex-end puts a at 10 + 240 = 250. Centring gives a (100 -
// 40) / 2 = 30 and b (100 - 20) / 2 = 40.
TEST(LayoutArrange, HoverStyleOfTheParentGivesTheAxisPaddingAndAlignment)
{
    Node *root = LoadLayoutFixture(
        "<div id='p' class='p'>"
        "<div id='a' style='width:100; height:40'/>"
        "<div id='b' style='width:50; height:20'/>"
        "</div>",
        ".p:hover { flex-direction: row; padding-left: 10; justify-content: flex-end; align-items: center }");
    LayOut(root, 400.0f, 100.0f);
    ExpectBox("a", 0.0f, 0.0f, 100.0f, 40.0f);
    ExpectBox("b", 0.0f, 40.0f, 50.0f, 20.0f);
    NodeById("p")->hovered = 1;
    LayOut(root, 400.0f, 100.0f);  // inner width 390, free 240
    ExpectBox("a", 250.0f, 30.0f, 100.0f, 40.0f);
    ExpectBox("b", 350.0f, 40.0f, 50.0f, 20.0f);
}

}  // namespace
