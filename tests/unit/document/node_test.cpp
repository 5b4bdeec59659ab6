// Node and style records: creation values, the active-style rule and child-array growth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document_fixtures.h"
#include "document/id_index.h"
#include "document/node.h"

namespace {

TEST(NodeRecord, PlainDivHasCreationValues)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, NODE_CONTAINER);
    EXPECT_EQ(node->visible, 1);
    EXPECT_EQ(node->autoplay, 0);
    EXPECT_EQ(node->loop, 0);
    EXPECT_EQ(node->camera, 0);
    EXPECT_FLOAT_EQ(node->thickness, 1.0f);
    EXPECT_TRUE(SameColor(node->color, Color{ 255, 255, 255, 255 }));
    EXPECT_STREQ(node->text, "");
    EXPECT_STREQ(node->class_name, "");
    EXPECT_STREQ(node->src, "");
    EXPECT_STREQ(node->id, "__node_1");
    // With no class text, every class hash slot stays zero.
    for (uint32_t hash : node->class_hashes) EXPECT_EQ(hash, 0u);
    EXPECT_EQ(node->parent, nullptr);
    EXPECT_EQ(node->children, nullptr);
    EXPECT_EQ(node->child_count, 0);
    EXPECT_EQ(node->child_capacity, 0);
    EXPECT_EQ(node->has_hover_style, 0);
    EXPECT_EQ(node->hovered, 0);
    EXPECT_EQ(node->line_number, 1);

    const Style &s = node->style;
    EXPECT_FLOAT_EQ(s.font_size, 16.0f);
    EXPECT_TRUE(SameColor(s.text_color, Color{ 0, 0, 0, 255 }));
    EXPECT_TRUE(SameColor(s.background_color, Color{ 0, 0, 0, 0 }));
    EXPECT_TRUE(SameColor(s.tint, Color{ 0, 0, 0, 0 }));
    EXPECT_EQ(s.flex_direction, FLEX_COLUMN);
    EXPECT_EQ(s.width_unit, SIZE_FIT_CONTENT);
    EXPECT_EQ(s.height_unit, SIZE_FIT_CONTENT);
    EXPECT_STREQ(s.font_family, "");
    EXPECT_STREQ(s.shader_path, "");
    EXPECT_STREQ(s.justify_content, "");
    EXPECT_STREQ(s.align_items, "");
    EXPECT_STREQ(s.text_align, "");
    EXPECT_EQ(s.z_index, 0);
    EXPECT_EQ(s.position, 0);
    // A node with no hover rules starts with a hover block equal to its base block.
    EXPECT_TRUE(StylesEqual(node->style, node->hover_style));
}

// EXPECT_EQ on char pointers compares addresses, not contents. So each empty text must be the
// EMPTY_TEXT constant itself, not some other empty string.
TEST(NodeRecord, EmptyTextsShareOneConstant)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text, EMPTY_TEXT);
    EXPECT_EQ(node->class_name, EMPTY_TEXT);
    EXPECT_EQ(node->style.shader_path, EMPTY_TEXT);
}

// The hover block is a separate copy: writing 40 into the base font size leaves the hover block at
// the creation value 16.
TEST(NodeRecord, ChangingBaseBlockLeavesHoverBlock)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    node->style.font_size = 40.0f;
    EXPECT_FLOAT_EQ(node->hover_style.font_size, 16.0f);
}

// One row of the flag table: the two node flags and whether ActiveStyle should pick the hover
// block.
struct ActiveStyleCase { int has_hover_style; int hovered; bool expect_hover; };

class ActiveStyleTest : public testing::TestWithParam<ActiveStyleCase> {};

TEST_P(ActiveStyleTest, PicksHoverBlockOnlyWhenHoveredAndStyled)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    node->has_hover_style = GetParam().has_hover_style;
    node->hovered = GetParam().hovered;
    // ActiveStyle returns the address of one of the node's two blocks, so the check compares
    // addresses.
    EXPECT_EQ(ActiveStyle(node), GetParam().expect_hover? &node->hover_style : &node->style);
}

// All four flag combinations. Only has_hover_style = 1 together with hovered = 1 picks the hover
// block.
INSTANTIATE_TEST_SUITE_P(Flags, ActiveStyleTest, testing::Values(
    ActiveStyleCase{ 0, 0, false }, ActiveStyleCase{ 1, 0, false },
    ActiveStyleCase{ 0, 1, false }, ActiveStyleCase{ 1, 1, true }));

// Seventeen children push the array through capacities 8, 16 and 32. Order and parent links must
// survive each move.
TEST(NodeRecord, ChildArrayGrowsByDoublingAndKeepsOrder)
{
    std::string markup = "<div>";
    for (int i = 1; i <= 17; i++) markup += "<text id='c" + std::to_string(i) + "'/>";
    markup += "</div>";
    Node *root = LoadLayoutText(markup);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->child_count, 17);
    EXPECT_EQ(root->child_capacity, 32);
    for (int i = 0; i < 17; i++) {
        // Child i, counted from zero, must carry the id built by Numbered("c", i + 1), so any
        // reordering during growth shows up here.
        EXPECT_EQ(std::string(root->children[i]->id), Numbered("c", i + 1));
        EXPECT_EQ(root->children[i]->parent, root);
    }
}

TEST(NodeRecord, CapacityRunsEightSixteenThirtyTwo)
{
    struct Case { int children; int capacity; };
    // The first array holds 8 and doubles only when full: 8 children stay at 8, the 9th gives 16,
    // the 17th gives 32.
    for (Case c : { Case{ 1, 8 }, Case{ 8, 8 }, Case{ 9, 16 }, Case{ 16, 16 }, Case{ 17, 32 } }) {
        std::string markup = "<div>";
        for (int i = 0; i < c.children; i++) markup += "<text/>";
        Node *root = LoadLayoutText(markup + "</div>");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->child_count, c.children);
        EXPECT_EQ(root->child_capacity, c.capacity) << c.children << " children";
    }
}

TEST(NodeRecord, NinthChildMovesFirstEightIntoNewArray)
{
    // The span is made first and so takes "__node_1". The later top-level div is the returned
    // root, and its eight children exactly fill its first array.
    std::string markup = "<span/><div>";
    for (int i = 0; i < 8; i++) markup += "<text/>";
    Node *root = LoadLayoutText(markup + "</div>");
    ASSERT_NE(root, nullptr);
    Node *span = IdIndexLookup("__node_1");
    ASSERT_NE(span, nullptr);
    Node **old_array = root->children;
    Node *first_eight[8];
    // The eight pointers are saved before the append so they can be compared after the array
    // moves.
    std::memcpy(first_eight, old_array, sizeof(first_eight));

    // Appending a ninth child to a full array of 8 must move to a new array of 16, copying the
    // first eight in order.
    ASSERT_TRUE(NodeAppendChild(root, span));
    EXPECT_EQ(root->child_capacity, 16);
    EXPECT_EQ(root->child_count, 9);
    EXPECT_NE(root->children, old_array);
    for (int i = 0; i < 8; i++) EXPECT_EQ(root->children[i], first_eight[i]);
    EXPECT_EQ(root->children[8], span);
    // The append also sets the child's parent link.
    EXPECT_EQ(span->parent, root);
    for (int i = 0; i < 8; i++) EXPECT_EQ(old_array[i], first_eight[i]);  // left behind untouched
}

}  // namespace
