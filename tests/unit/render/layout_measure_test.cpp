// Measure pass: fit-content, pixel, percent and grow sizes, circles, margins and hidden
// children, checked against worked examples. Text and image content need a window and are
// in layout_content_test.cpp.
#include <gtest/gtest.h>

#include "layout_fixtures.h"  // LoadLayoutFixture, NodeById

namespace {

// Measured width and height of the node with `id`
Vector2 MeasuredSize(const char *id)
{
    Node *node = NodeById(id);
    return (node == nullptr)? Vector2{ -1.0f, -1.0f } : Vector2{ node->layout_box.width, node->layout_box.height };
}

constexpr const char *TWO_CHILDREN =
    "<div id='box' style='padding:10; flex-direction:%s'>"
    "<div style='width:100; height:20; margin:5'/>"
    "<div style='width:60; height:30'/>"
    "</div>";

// TWO_CHILDREN with the given flex direction
std::string TwoChildren(const char *direction)
{
    char markup[256];
    std::snprintf(markup, sizeof(markup), TWO_CHILDREN, direction);
    return markup;
}

TEST(LayoutMeasure, FitContentColumnTakesWidestChildAndSumOfHeights)
{
    MeasureNode(LoadLayoutFixture(TwoChildren("column")));
    Vector2 size = MeasuredSize("box");
    EXPECT_FLOAT_EQ(size.x, 130.0f);  // padding 20 + max_w 110
    EXPECT_FLOAT_EQ(size.y, 80.0f);   // padding 20 + sum_h 60
}

TEST(LayoutMeasure, FitContentRowTakesSumOfWidthsAndTallestChild)
{
    MeasureNode(LoadLayoutFixture(TwoChildren("row")));
    Vector2 size = MeasuredSize("box");
    EXPECT_FLOAT_EQ(size.x, 190.0f);  // padding 20 + sum_w 170
    EXPECT_FLOAT_EQ(size.y, 50.0f);   // padding 20 + max_h 30
}

TEST(LayoutMeasure, CircleMeasuresItsDiameterPlusPadding)
{
    MeasureNode(LoadLayoutFixture("<circle id='c' radius='15' style='padding:2'/>"));
    Vector2 size = MeasuredSize("c");
    EXPECT_FLOAT_EQ(size.x, 34.0f);
    EXPECT_FLOAT_EQ(size.y, 34.0f);
}

TEST(LayoutMeasure, PercentAndGrowMeasureZeroAndPixelSizesStayAsGiven)
{
    MeasureNode(LoadLayoutFixture(
        "<div>"
        "<div id='percent' style='width:50%; height:grow; padding:10'/>"
        "<div id='negative' style='width:-5; height:12.5'/>"
        "</div>"));
    Vector2 percent = MeasuredSize("percent");
    EXPECT_FLOAT_EQ(percent.x, 0.0f);  // padding is not added to a percent or grow size
    EXPECT_FLOAT_EQ(percent.y, 0.0f);
    Vector2 negative = MeasuredSize("negative");
    EXPECT_FLOAT_EQ(negative.x, -5.0f);
    EXPECT_FLOAT_EQ(negative.y, 12.5f);
}

TEST(LayoutMeasure, AbsoluteAndHiddenChildrenAddNothing)
{
    Node *root = LoadLayoutFixture(
        "<div id='box' style='flex-direction:row'>"
        "<div style='width:40; height:10'/>"
        "<div style='width:500; height:500; position:absolute'/>"
        "<div id='hidden' style='width:300; height:300; display:none'/>"
        "</div>");
    Node *hidden = NodeById("hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->layout_box = Rectangle{ 1.0f, 2.0f, 3.0f, 4.0f };
    MeasureNode(root);
    Vector2 size = MeasuredSize("box");
    EXPECT_FLOAT_EQ(size.x, 40.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f);
    // The hidden child is not measured: it keeps the box it had
    EXPECT_FLOAT_EQ(hidden->layout_box.width, 3.0f);
    EXPECT_FLOAT_EQ(hidden->layout_box.height, 4.0f);
}

TEST(LayoutMeasure, ContentLargerThanChildrenWinsAndOwnMarginsAreLeftOut)
{
    MeasureNode(LoadLayoutFixture(
        "<circle id='c' radius='50' style='margin:7; padding-left:1'>"
        "<div style='width:20; height:20'/>"
        "</circle>"));
    Vector2 size = MeasuredSize("c");
    EXPECT_FLOAT_EQ(size.x, 101.0f);
    EXPECT_FLOAT_EQ(size.y, 100.0f);
}

TEST(LayoutMeasure, HoveredNodeIsMeasuredFromItsHoverStyle)
{
    Node *root = LoadLayoutFixture("<div id='b' class='b' style='width:10; height:10'/>",
                                   ".b:hover { width: 30 }");
    ASSERT_NE(root, nullptr);
    MeasureNode(root);
    EXPECT_FLOAT_EQ(root->layout_box.width, 10.0f);
    root->hovered = 1;
    MeasureNode(root);
    EXPECT_FLOAT_EQ(root->layout_box.width, 30.0f);
}

TEST(LayoutMeasure, NullNodeIsIgnored)
{
    MeasureNode(nullptr);
    ArrangeNode(nullptr, 100.0f, 100.0f);
}

}  // namespace
