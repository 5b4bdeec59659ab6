// A whole document: a layout file and a style sheet as a user writes them, checked against
// the tree, the two style blocks of each node and the id index worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "document_fixtures.h"
#include "document/hash.h"
#include "document/id_index.h"

namespace {

const char *LAYOUT =
    "<!DOCTYPE html>\n"                                                         // line 1
    "<!-- main menu -->\n"                                                      // line 2
    "<div id=\"app\" style=\"flex-direction: row; padding: 8\">\n"              // line 3
    "  <text id='title' class='heading big'>Tavlin</text>\n"                    // line 4
    "  <div class='panel'>\n"                                                   // line 5
    "    <button id='play' class='btn primary' style='width: 120px; color: rgb(1,2,3)'>Play</button>\n"
    "    <button class='btn'>Quit</button>\n"                                   // line 7
    "    <!-- <button id='hidden-in-comment'>x</button> -->\n"                  // line 8
    "    <image src=\"logo.png\"/>\n"                                           // line 9
    "  </div>\n"
    "  <circle radius=\"12\" color=\"rgb(255,0,0)\"/>\n"                        // line 11
    "</div>\n";

// One sheet holds tag, class and id rules, some with a :hover variant, so each precedence pair can
// be checked on one node.
const char *SHEET =
    "/* layout */\n"
    "div { background-color: rgb(10,10,10); height: 100% }\n"
    ".btn { background-color: rgb(0,0,255); padding: 4 6 }\n"
    ".btn:hover { background-color: rgb(0,255,0); border-width: 2 }\n"
    "#play { width: 50%; }\n"
    "#play:hover { font-size: 20 }\n"
    "text { font-size: 32; color: rgba(255,255,255,1) }\n"
    ".big { text-align: center }\n";

class DocumentExample : public testing::Test {
protected:
    // Each test loads its own copy of the document, which replaces the previous tree, rule table
    // and id index.
    void SetUp() override { root = LoadDocumentText(LAYOUT, SHEET); }
    Node *root = nullptr;
};

TEST_F(DocumentExample, TreeShapeKindsTextsAndLines)
{
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, "app");
    EXPECT_EQ(root->line_number, 3);
    ASSERT_EQ(root->child_count, 3);
    Node *title = root->children[0];
    Node *panel = root->children[1];
    Node *circle = root->children[2];
    EXPECT_EQ(title->kind, NODE_TEXT);
    EXPECT_STREQ(title->text, "Tavlin");
    EXPECT_EQ(title->line_number, 4);
    EXPECT_EQ(panel->kind, NODE_CONTAINER);
    // Every element takes the next number in document order: app 1, title 2, panel 3, play 4, Quit
    // 5, image 6, circle 7. Only elements without an id keep "__node_" with their number.
    EXPECT_STREQ(panel->id, "__node_3");
    EXPECT_EQ(circle->kind, NODE_CIRCLE);
    EXPECT_FLOAT_EQ(circle->radius, 12.0f);
    EXPECT_TRUE(SameColor(circle->color, Color{ 255, 0, 0, 255 }));
    EXPECT_EQ(circle->line_number, 11);
    EXPECT_STREQ(circle->id, "__node_7");

    ASSERT_EQ(panel->child_count, 3);
    EXPECT_STREQ(panel->children[0]->id, "play");
    EXPECT_STREQ(panel->children[0]->text, "Play");
    EXPECT_STREQ(panel->children[1]->id, "__node_5");
    EXPECT_STREQ(panel->children[1]->text, "Quit");
    EXPECT_EQ(panel->children[2]->kind, NODE_IMAGE);
    EXPECT_STREQ(panel->children[2]->src, "logo.png");
    EXPECT_EQ(panel->children[2]->line_number, 9);
    for (int i = 0; i < 3; i++) EXPECT_EQ(panel->children[i]->parent, panel);
    EXPECT_EQ(panel->parent, root);
    EXPECT_EQ(root->parent, nullptr);
    // After seven elements the counter ends at 7.
    EXPECT_EQ(auto_id_counter, 7);
}

TEST_F(DocumentExample, IdIndexHoldsEveryNodeUnderItsFinalId)
{
    ASSERT_NE(root, nullptr);
    Node *panel = root->children[1];
    EXPECT_EQ(IdIndexLookup("app"), root);
    EXPECT_EQ(IdIndexLookup("title"), root->children[0]);
    EXPECT_EQ(IdIndexLookup("__node_3"), panel);
    EXPECT_EQ(IdIndexLookup("play"), panel->children[0]);
    EXPECT_EQ(IdIndexLookup("__node_5"), panel->children[1]);
    EXPECT_EQ(IdIndexLookup("__node_6"), panel->children[2]);
    EXPECT_EQ(IdIndexLookup("__node_7"), root->children[2]);
    // Numbers 1, 2 and 4 went to elements with their own ids, so no "__node_" name exists for
    // them. The commented-out button was never parsed.
    for (const char *gone : { "__node_1", "__node_2", "__node_4", "hidden-in-comment" }) {
        EXPECT_EQ(IdIndexLookup(gone), nullptr) << gone;
    }
    // Seven entries, one for each element.
    EXPECT_EQ(IdIndexCount(), 7u);
}

TEST_F(DocumentExample, ContainersGetTagRuleOverInlineStyle)
{
    ASSERT_NE(root, nullptr);
    // The root matches no hover rule, so both blocks must carry the same values. The single inline
    // padding of 8 reaches the top and the left.
    for (const Style *s : { &root->style, &root->hover_style }) {
        EXPECT_EQ(s->flex_direction, FLEX_ROW);  // inline, not set by any rule
        EXPECT_FLOAT_EQ(s->padding_top, 8.0f);
        EXPECT_FLOAT_EQ(s->padding_left, 8.0f);
        EXPECT_TRUE(SameColor(s->background_color, Color{ 10, 10, 10, 255 }));
        EXPECT_EQ(s->height_unit, SIZE_PERCENT);
        EXPECT_FLOAT_EQ(s->height, 100.0f);
    }
    EXPECT_EQ(root->has_hover_style, 0);
    Node *panel = root->children[1];
    EXPECT_TRUE(SameColor(panel->style.background_color, Color{ 10, 10, 10, 255 }));
    // The panel gets the div rule's background but keeps the default column direction, since only
    // the root sets one inline.
    EXPECT_EQ(panel->style.flex_direction, FLEX_COLUMN);
}

TEST_F(DocumentExample, ButtonsGetClassIdAndHoverRules)
{
    ASSERT_NE(root, nullptr);
    Node *play = IdIndexLookup("play");
    Node *quit = IdIndexLookup("__node_5");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(play->class_hashes[0], Fnv1a32("btn"));
    EXPECT_EQ(play->class_hashes[1], Fnv1a32("primary"));

    // Base blocks: the normal rules; the id rule's width beats the inline 120px
    for (Node *button : { play, quit }) {
        // The hover block starts from the base block and then takes the hover rules. padding_right
        // of 6 carries over, while border_width 2 appears only in hover.
        EXPECT_TRUE(SameColor(button->style.background_color, Color{ 0, 0, 255, 255 }));
        EXPECT_FLOAT_EQ(button->style.padding_top, 4.0f);
        EXPECT_FLOAT_EQ(button->style.padding_right, 6.0f);
        EXPECT_FLOAT_EQ(button->style.border_width, 0.0f);
        EXPECT_EQ(button->has_hover_style, 1);
        EXPECT_TRUE(SameColor(button->hover_style.background_color, Color{ 0, 255, 0, 255 }));
        EXPECT_FLOAT_EQ(button->hover_style.border_width, 2.0f);
        EXPECT_FLOAT_EQ(button->hover_style.padding_right, 6.0f);
    }
    // The #play rule's 50% replaces the inline 120px in both blocks.
    EXPECT_EQ(play->style.width_unit, SIZE_PERCENT);
    EXPECT_FLOAT_EQ(play->style.width, 50.0f);
    EXPECT_EQ(play->hover_style.width_unit, SIZE_PERCENT);
    EXPECT_TRUE(SameColor(play->style.text_color, Color{ 1, 2, 3, 255 }));  // inline only
    // 16 is the default font size. Only #play:hover sets 20, so Quit's hover block keeps 16.
    EXPECT_FLOAT_EQ(play->style.font_size, 16.0f);
    EXPECT_FLOAT_EQ(play->hover_style.font_size, 20.0f);
    EXPECT_EQ(quit->style.width_unit, SIZE_FIT_CONTENT);
    EXPECT_FLOAT_EQ(quit->hover_style.font_size, 16.0f);

    // The active block follows the hover flag only for nodes styled for hover
    play->hovered = 1;
    // play has a hover block, so its hover flag selects that block. The root's flag changes
    // nothing, because has_hover_style is 0.
    EXPECT_EQ(ActiveStyle(play), &play->hover_style);
    root->hovered = 1;
    EXPECT_EQ(ActiveStyle(root), &root->style);
}

TEST_F(DocumentExample, TextGetsTagAndClassRules)
{
    ASSERT_NE(root, nullptr);
    Node *title = IdIndexLookup("title");
    ASSERT_NE(title, nullptr);
    for (const Style *s : { &title->style, &title->hover_style }) {
        // rgba alpha 1 gives 255. The background stays transparent because the div rule does not
        // reach a text node.
        EXPECT_FLOAT_EQ(s->font_size, 32.0f);
        EXPECT_TRUE(SameColor(s->text_color, Color{ 255, 255, 255, 255 }));
        EXPECT_STREQ(s->text_align, "center");
        EXPECT_TRUE(SameColor(s->background_color, Color{ 0, 0, 0, 0 }));
    }
    EXPECT_EQ(title->has_hover_style, 0);
    Node *image = root->children[1]->children[2];
    // The image matches no rule and has no inline style, so both blocks equal the default.
    EXPECT_TRUE(StylesEqual(image->style, DefaultStyle()));
    EXPECT_TRUE(StylesEqual(image->hover_style, DefaultStyle()));
}

}  // namespace
