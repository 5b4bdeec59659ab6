// Style sheets: the rule scan, selectors, specificity order, and rule application.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "document_fixtures.h"
#include "document/hash.h"
#include "document/id_index.h"
#include "document/style_sheet.h"

namespace {

struct RuleCase {
    const char *name;
    std::string sheet;
    int count;                // rules stored
    const char *selector;     // of the first rule, when count > 0
    int is_class, is_id, is_hover, specificity;
    const char *property;
    const char *value;
};
std::ostream &operator<<(std::ostream &out, const RuleCase &c) { return out << c.name; }

class RuleScanTest : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleScanTest, StoresRules)
{
    const RuleCase &c = GetParam();
    LoadStyleSheetText(c.sheet);
    ASSERT_EQ(style_rule_count, c.count);
    if (c.count == 0) return;
    const StyleRule &rule = style_rules[0];
    EXPECT_EQ(std::string(rule.selector), c.selector);
    EXPECT_EQ(rule.is_class, c.is_class);
    EXPECT_EQ(rule.is_id, c.is_id);
    EXPECT_EQ(rule.is_hover, c.is_hover);
    EXPECT_EQ(rule.specificity, c.specificity);
    EXPECT_EQ(rule.selector_hash, Fnv1a32(rule.selector));
    EXPECT_STREQ(rule.property, c.property);
    EXPECT_STREQ(rule.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleScanTest, testing::Values(
    RuleCase{ "empty", "", 0, "", 0, 0, 0, 0, "", "" },
    RuleCase{ "comments_only", "/* a { color: red } */\n/**/", 0, "", 0, 0, 0, 0, "", "" },
    RuleCase{ "tag", "div { width: 10px; }", 1, "div", 0, 0, 0, 1, "width", "10px" },
    RuleCase{ "class", ".panel{width:5}", 1, "panel", 1, 0, 0, 10, "width", "5" },
    RuleCase{ "id", "#main { width: 100 }", 1, "main", 0, 1, 0, 100, "width", "100" },
    RuleCase{ "class_hover", ".btn:hover { background-color: #00ff00 }", 1, "btn", 1, 0, 1, 10, "background-color", "#00ff00" },
    RuleCase{ "id_hover", "#b:hover { top: 1 }", 1, "b", 0, 1, 1, 100, "top", "1" },
    RuleCase{ "hover_upper_case", ".btn:HOVER { width: 1 }", 1, "btn:HOVER", 1, 0, 0, 10, "width", "1" },
    RuleCase{ "focus", ".btn:focus { width: 1 }", 1, "btn:focus", 1, 0, 0, 10, "width", "1" },
    RuleCase{ "hover_active", "button:hover:active { width: 5 }", 1, "button:hover:active", 0, 0, 0, 1, "width", "5" },
    RuleCase{ "group_selector", "a, b { color: #ff0000 }", 1, "a,", 0, 0, 0, 1, "color", "#ff0000" },
    RuleCase{ "descendant", "div > p { width: 1 }", 1, "div", 0, 0, 0, 1, "width", "1" },
    RuleCase{ "missing_colon", "a { color red } b { width: 10 }", 1, "a", 0, 0, 0, 1, "color", "10" },
    RuleCase{ "unclosed_value", "p { width: 10\nheight: 20 }", 1, "p", 0, 0, 0, 1, "width", "10\nheight: 20" },
    RuleCase{ "empty_value", "p { color: ; width: 5 }", 1, "p", 0, 0, 0, 1, "width", "5" },
    RuleCase{ "no_selector", "{ color: red; width: 1 }", 0, "", 0, 0, 0, 0, "", "" },
    RuleCase{ "unterminated_comment", "/* x .a { color: red }", 1, "x", 0, 0, 0, 1, "color", "red" },
    RuleCase{ "unterminated_comments", "/* /* x { /* width: 1 }", 1, "x", 0, 0, 0, 1, "width", "1" },
    RuleCase{ "comment_in_block", "p { /* width: 9; */ height: 2; }", 1, "p", 0, 0, 0, 1, "height", "2" },
    RuleCase{ "byte_order_mark", "\xEF\xBB\xBF.a { width: 1 }", 1, "\xEF\xBB\xBF.a", 0, 0, 0, 1, "width", "1" },
    RuleCase{ "value_trimmed", "p {\twidth:\t \r\n 7 \r\n}", 1, "p", 0, 0, 0, 1, "width", "7" },
    RuleCase{ "no_brace", "p width: 1", 0, "", 0, 0, 0, 0, "", "" },
    RuleCase{ "unknown_property_kept", "p { Colour: red }", 1, "p", 0, 0, 0, 1, "Colour", "red" },
    RuleCase{ "unclosed_block", "p { width: 3", 1, "p", 0, 0, 0, 1, "width", "3" }));

// A 70-byte selector, an 80-byte property and a 200-byte value show the caps. The selector keeps
// 63 bytes, which are the dot and 62 'c', and then the dot is stripped. The property keeps 63
// bytes and the value keeps 127.
TEST(LoadStyleSheet, LongTokensAreCut)
{
    std::string selector = std::string(".") + std::string(69, 'c');
    std::string property(80, 'p');
    std::string value(200, 'v');
    LoadStyleSheetText(selector + " { " + property + ": " + value + " }");
    ASSERT_EQ(style_rule_count, 1);
    EXPECT_EQ(std::string(style_rules[0].selector), std::string(62, 'c'));
    EXPECT_EQ(std::string(style_rules[0].property), std::string(63, 'p'));
    EXPECT_EQ(std::string(style_rules[0].value), std::string(127, 'v'));
}

// Each declaration takes its own table entry, even inside one block. Here 1100 widths fill the
// table at MAX_STYLE_RULES. Values 0 to 1023 stay in file order, and the later widths and the
// whole q rule are dropped.
TEST(LoadStyleSheet, KeepsFirst1024DeclarationsInFileOrder)
{
    std::string sheet = "p {";
    for (int i = 0; i < 1100; i++) sheet += Numbered(" width: ", i) + ";";
    LoadStyleSheetText(sheet + " } q { height: 1 }");
    ASSERT_EQ(style_rule_count, MAX_STYLE_RULES);
    for (int i = 0; i < MAX_STYLE_RULES; i++) ASSERT_EQ(std::string(style_rules[i].value), Numbered("", i));
}

// The sort is stable by ascending specificity. The tags c and e (1) come first, then the classes b
// and f (10), then the ids a and d (100), each group in file order.
TEST(LoadStyleSheet, SortsByAscendingSpecificityKeepingFileOrder)
{
    LoadStyleSheetText("#a { top: 1 } .b { top: 2 } c { top: 3 } #d { top: 4 } e { top: 5 } .f { top: 6 }");
    ASSERT_EQ(style_rule_count, 6);
    const char *order[] = { "c", "e", "b", "f", "a", "d" };
    for (int i = 0; i < 6; i++) EXPECT_STREQ(style_rules[i].selector, order[i]);
}

// A failed load clears the rules of the previous sheet instead of keeping them. The same holds for
// a null path.
TEST(LoadStyleSheet, UnreadableFileEmptiesTheTable)
{
    LoadStyleSheetText("p { width: 1 }");
    ASSERT_EQ(style_rule_count, 1);
    LoadStyleSheet("/nonexistent/styles.css");
    EXPECT_EQ(style_rule_count, 0);
    LoadStyleSheetText("p { width: 1 }");
    LoadStyleSheet(nullptr);
    EXPECT_EQ(style_rule_count, 0);

    // A sparse sheet of 2 GiB is refused like a file that cannot be opened
    TempFile large("p { width: 1 }", ".css");
    // Resizing to 1 << 31 makes the file 2 GiB while it holds one real rule. The refusal must
    // therefore come from the size alone.
    std::filesystem::resize_file(large.path, uintmax_t{ 1 } << 31);
    LoadStyleSheet(large.path.c_str());
    EXPECT_EQ(style_rule_count, 0);
}

// The result is a.specificity minus b.specificity: 100 - 10 = 90, the reverse gives -90, and equal
// rules give 0.
TEST(CompareRuleSpecificity, DifferenceOfSpecificities)
{
    StyleRule a = {}, b = {};
    a.specificity = 100;
    b.specificity = 10;
    EXPECT_EQ(CompareRuleSpecificity(a, b), 90);
    EXPECT_EQ(CompareRuleSpecificity(b, a), -90);
    EXPECT_EQ(CompareRuleSpecificity(a, a), 0);
}

// Sorting first makes next_permutation start at the smallest order, so the loop visits all six
// file orders. In each order the id rule (100) beats the class rule (10) and the tag rule (1). It
// also reaches hover_style, because normal rules are written to the hover block too.
TEST(ApplyStyleRules, IdOverClassOverTagInAnyFileOrder)
{
    std::vector<std::string> rules = { "#main { width: 100 }", ".panel { width: 50 }", "div { width: 10 }" };
    std::sort(rules.begin(), rules.end());
    do {
        std::string sheet = rules[0] + " " + rules[1] + " " + rules[2];
        Node *root = LoadDocumentText("<div id='main' class='panel'></div>", sheet);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->style.width_unit, SIZE_PX) << sheet;
        EXPECT_FLOAT_EQ(root->style.width, 100.0f) << sheet;
        EXPECT_FLOAT_EQ(root->hover_style.width, 100.0f) << sheet;
    } while (std::next_permutation(rules.begin(), rules.end()));
}

// The classes a and b both match with specificity 10, and .a comes later, so width is 2. By the
// tag test below, "span" and "div" both select a container, so the later div rule gives top 4.
TEST(ApplyStyleRules, LaterRuleOfEqualSpecificityWins)
{
    Node *root = LoadDocumentText("<div class='a b'></div>", ".b { width: 1 } .a { width: 2 } span { top: 3 } div { top: 4 }");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->style.width, 2.0f);
    EXPECT_FLOAT_EQ(root->style.top, 4.0f);

    // In the hover block a hover rule and a normal rule of one selector kind: the later wins
    root = LoadDocumentText("<div class='a'></div>", ".a:hover { width: 5 } .a { width: 6 } .a { height: 1 } .a:hover { height: 2 }");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->hover_style.width, 6.0f);
    EXPECT_FLOAT_EQ(root->hover_style.height, 2.0f);
    EXPECT_FLOAT_EQ(root->style.height, 1.0f);
}

struct TagCase { const char *selector; NodeKind kind; };
std::ostream &operator<<(std::ostream &out, const TagCase &c) { return out << c.selector; }

class TagSelectorTest : public testing::TestWithParam<TagCase> {};

// Only the selector's first byte picks the node kind. 't' gives text (so "table" does too), 'b'
// gives button, 'i' image, 'a' audio, 'c' circle and 'l' line. Any other byte, including 'd', 's',
// '*' and upper-case 'T', gives a container.
TEST_P(TagSelectorTest, FirstByteNamesTheKind)
{
    Node *root = LoadDocumentText("<div><text/><image/><button/><audio/><circle/><line/><span/></div>",
                                  std::string(GetParam().selector) + " { width: 7 }");
    ASSERT_NE(root, nullptr);
    // The root is a div, so it takes width 7 only in the container cases.
    EXPECT_EQ(root->style.width == 7.0f, GetParam().kind == NODE_CONTAINER);
    for (int i = 0; i < root->child_count; i++) {
        Node *child = root->children[i];
        EXPECT_EQ(child->style.width == 7.0f, child->kind == GetParam().kind) << "child " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TagSelectorTest, testing::Values(
    TagCase{ "text", NODE_TEXT }, TagCase{ "t", NODE_TEXT }, TagCase{ "table", NODE_TEXT },
    TagCase{ "box", NODE_BUTTON }, TagCase{ "image", NODE_IMAGE }, TagCase{ "audio", NODE_AUDIO },
    TagCase{ "a,", NODE_AUDIO }, TagCase{ "circle", NODE_CIRCLE }, TagCase{ "line", NODE_LINE },
    TagCase{ "div", NODE_CONTAINER }, TagCase{ "span", NODE_CONTAINER }, TagCase{ "*", NODE_CONTAINER },
    TagCase{ "Text", NODE_CONTAINER }, TagCase{ "body", NODE_BUTTON }));

TEST(ApplyStyleRules, HoverRuleWritesOnlyHoverBlock)
{
    // ParseColor prints a debug line to stdout on each call. Capturing it shows how many times the
    // hover color is parsed.
    testing::internal::CaptureStdout();
    Node *root = LoadDocumentText("<div><button class='btn'/><button class='btnx'/><button class='btn:focus'/></div>",
                                  ".btn:hover { background-color: #00ff00 } .btn:focus { width: 3 }");
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    Node *btn = root->children[0];
    EXPECT_EQ(btn->has_hover_style, 1);
    EXPECT_TRUE(SameColor(btn->hover_style.background_color, Color{ 0, 255, 0, 255 }));
    EXPECT_TRUE(SameColor(btn->style.background_color, Color{ 0, 0, 0, 0 }));
    EXPECT_EQ(root->children[1]->has_hover_style, 0);
    EXPECT_EQ(root->has_hover_style, 0);
    EXPECT_EQ(root->children[2]->style.width_unit, SIZE_PX);  // class word spelled "btn:focus"
    // SIZE_FIT_CONTENT is the width unit a node keeps when no rule or inline style sets its width.
    EXPECT_EQ(btn->style.width_unit, SIZE_FIT_CONTENT);
    // The output holds exactly one line. The hover rule's color is parsed for the hover block
    // only, never for the normal style.
    EXPECT_EQ(output, "[C Debug] ParseColor: '#00ff00', len=7\n");  // hover block only: once
}

TEST(ApplyStyleRules, HoverBlockTakesEveryMatchingRuleInTableOrder)
{
    // The table order after the sort is .btn:hover, .btn, .btn:hover (all 10), then #b (100).
    // Inline style is set before any rule, so the hover width goes 5 then 7, and the hover height
    // goes inline 9 then 6. The hover left goes 1 then 2, while the normal left stays 1.
    Node *root = LoadDocumentText("<div id='b' class='btn' style='height: 9; top: 4'></div>",
                                  "#b { width: 7 } .btn:hover { width: 5; height: 6 } .btn { left: 1 } .btn:hover { left: 2 }");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->hover_style.width, 7.0f);   // id rule after the hover rule
    EXPECT_FLOAT_EQ(root->hover_style.height, 6.0f);  // hover rule over inline style
    EXPECT_FLOAT_EQ(root->style.height, 9.0f);
    EXPECT_FLOAT_EQ(root->hover_style.top, 4.0f);     // inline style reaches the hover block
    EXPECT_FLOAT_EQ(root->style.left, 1.0f);
    EXPECT_FLOAT_EQ(root->hover_style.left, 2.0f);    // later of equal specificity
    EXPECT_EQ(root->has_hover_style, 1);
}

TEST(ApplyStyleRules, HoverRuleWithUnknownPropertyLeavesFlagClear)
{
    // Property names are matched by exact bytes, so "Width" and "colour" are stored as two rules
    // but set nothing. has_hover_style stays 0, and both blocks stay equal.
    Node *root = LoadDocumentText("<div class='x'></div>", ".x:hover { Width: 5; colour: red }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(style_rule_count, 2);
    EXPECT_EQ(root->has_hover_style, 0);
    EXPECT_TRUE(StylesEqual(root->style, root->hover_style));
}

TEST(ApplyStyleRules, RulesOverrideInlineStyles)
{
    // Rules are applied after the inline style. The div rule replaces the inline width 50 with
    // 200, and the inline height 5 stays.
    Node *root = LoadDocumentText("<div style='width: 50; height: 5'></div>", "div { width: 200 }");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->style.width, 200.0f);
    EXPECT_FLOAT_EQ(root->hover_style.width, 200.0f);
    EXPECT_FLOAT_EQ(root->style.height, 5.0f);
}

TEST(ApplyStyleRules, HoverDisplayNoneHidesAtOnce)
{
    // A hover rule with display none hides the node at load time, before any hover. It also leaves
    // hovered at 0, while the other text stays visible.
    Node *root = LoadDocumentText("<div><text class='hidden'/><text class='shown'/></div>", ".hidden:hover { display: none }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->children[0]->visible, 0);
    EXPECT_EQ(root->children[0]->hovered, 0);
    EXPECT_EQ(root->children[1]->visible, 1);
}

TEST(ApplyStyleRules, ClassRuleSeesOnlyFirstEightWords)
{
    // Only the first eight class words are compared. "ninth" is the ninth word, so .ninth sets
    // nothing, while .h, the eighth, applies.
    Node *root = LoadDocumentText("<div class='a b c d e f g h ninth'></div>", ".ninth { width: 1 } .h { height: 2 }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->style.width_unit, SIZE_FIT_CONTENT);
    EXPECT_FLOAT_EQ(root->style.height, 2.0f);
}

TEST(ApplyStyleRules, IdRuleComparesBytes)
{
    // Id matching is exact and byte by byte. "Main" differs in case and "main2" in length, so
    // neither is selected.
    Node *root = LoadDocumentText("<div><text id='main'/><text id='Main'/><text id='main2'/></div>", "#main { width: 1 }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->children[0]->style.width_unit, SIZE_PX);
    EXPECT_EQ(root->children[1]->style.width_unit, SIZE_FIT_CONTENT);
    EXPECT_EQ(root->children[2]->style.width_unit, SIZE_FIT_CONTENT);
}

// The nodes of the long-selector fixture, in document order
enum LongSelectorNode { ROOT_DIV, TEXT_A62_C62, TEXT_A63, BUTTON_EMPTY_ID, TEXT_C69, LONG_SELECTOR_NODES };

struct LongSelectorCase {
    const char *name;
    std::string selector;
    // The styled nodes are checked through the hover block, which normal rules also reach.
    std::vector<int> styled;  // LongSelectorNode values of the nodes whose hover block the rule sets
};
std::ostream &operator<<(std::ostream &out, const LongSelectorCase &c) { return out << c.name; }

class LongSelectorTest : public testing::TestWithParam<LongSelectorCase> {};

// A selector token that fits the 63 bytes kept selects as usual; a longer one selects nothing:
// not the nodes its kept prefix names, not a node with an empty id
TEST_P(LongSelectorTest, SelectsOnlyWhenItFits)
{
    const LongSelectorCase &c = GetParam();
    Node *root = LoadDocumentText("<div><text id='" + std::string(62, 'A') + "' class='" + std::string(62, 'c') + "'/>"
                                  "<text id='" + std::string(63, 'A') + "'/><button id=''/>"
                                  "<text class='" + std::string(69, 'c') + "'/></div>",
                                  c.selector + " { width: 1 }");
    ASSERT_NE(root, nullptr);
    // The markup creates four children under the root div, in the order of the LongSelectorNode
    // values.
    ASSERT_EQ(root->child_count, LONG_SELECTOR_NODES - 1);
    ASSERT_EQ(style_rule_count, 1);  // the declaration takes its table place either way
    for (int i = 0; i < LONG_SELECTOR_NODES; i++) {
        // Index ROOT_DIV is the root, and each later value v is child v - 1.
        const Node *node = (i == ROOT_DIV)? root : root->children[i - 1];
        bool expected = std::find(c.styled.begin(), c.styled.end(), i) != c.styled.end();
        EXPECT_EQ(node->hover_style.width_unit == SIZE_PX, expected) << "node " << i;
    }
}

// "#" plus 62 'A' is 63 bytes and selects only the 62-'A' id. From 64 bytes on, nothing is
// selected. The 63-byte tag "t..." selects all three text nodes. "b" plus 56 'x' plus ":hover" is
// 63 bytes and reaches the button.
INSTANTIATE_TEST_SUITE_P(Cases, LongSelectorTest, testing::Values(
    LongSelectorCase{ "id_of_63_bytes", "#" + std::string(62, 'A'), { TEXT_A62_C62 } },
    LongSelectorCase{ "id_of_64_bytes", "#" + std::string(63, 'A'), {} },
    LongSelectorCase{ "id_of_65_bytes", "#" + std::string(63, 'A') + "B", {} },
    LongSelectorCase{ "class_of_63_bytes", "." + std::string(62, 'c'), { TEXT_A62_C62 } },
    LongSelectorCase{ "class_of_70_bytes", "." + std::string(69, 'c'), {} },
    LongSelectorCase{ "tag_of_63_bytes", "t" + std::string(62, 'x'), { TEXT_A62_C62, TEXT_A63, TEXT_C69 } },
    LongSelectorCase{ "tag_of_64_bytes", "t" + std::string(63, 'x'), {} },
    LongSelectorCase{ "container_tag_of_70_bytes", "d" + std::string(69, 'x'), {} },
    LongSelectorCase{ "hover_of_63_bytes", "b" + std::string(56, 'x') + ":hover", { BUTTON_EMPTY_ID } },
    LongSelectorCase{ "hover_of_64_bytes", "b" + std::string(57, 'x') + ":hover", {} }));

TEST(ApplyStyleRules, WalksHiddenNodesAndWholeSubtree)
{
    // The display-none div and the grandchild text still take the 't' rule, so rules reach hidden
    // nodes and every level of the tree.
    Node *root = LoadDocumentText("<div><div style='display: none'><text><text id='leaf'/></text></div></div>", "t { width: 4 }");
    ASSERT_NE(root, nullptr);
    Node *leaf = IdIndexLookup("leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_FLOAT_EQ(leaf->style.width, 4.0f);
    // A null root must be accepted without a crash.
    ApplyStyleRules(nullptr);
}

TEST(ApplyStyleRules, NoRulesChangeNothing)
{
    // A sheet holding only a comment stores no rules, so the inline width 3 stays.
    Node *root = LoadDocumentText("<div style='width: 3'></div>", "/* nothing */");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(style_rule_count, 0);
    EXPECT_FLOAT_EQ(root->style.width, 3.0f);
}

}  // namespace
