// Style properties: the table, every setter's value rule, ParseSize, shorthands, paths and
// the hover-block exchange.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "document_fixtures.h"
#include "document/arena.h"  // document_arena, for the memory a store takes
#include "document/style_properties.h"

namespace {

// Runs a property's setter on the base block of a fresh node, as the table's callers do
Node *NodeWith(const char *key, const char *value)
{
    Node *node = FreshNode();
    const StyleProperty *row = FindStyleProperty(key);
    // An unknown key or a failed node leaves the node as FreshNode made it. A null node is
    // returned for the test's own ASSERT.
    if (node != nullptr && row != nullptr) row->setter(node, value);
    return node;
}

// Checks the table order, the needs_relayout mark of each row and that FindStyleProperty returns
// the row's own address rather than a copy.
TEST(StylePropertyTable, KeysInOrderWithRelayoutMarks)
{
    const char *keys[STYLE_PROPERTY_COUNT] = {
        "flex-direction", "border-radius", "background-color", "width", "height", "position", "left", "top",
        "color", "text-color", "font-size", "display", "padding", "padding-left", "padding-right", "padding-top",
        "padding-bottom", "margin", "margin-left", "margin-right", "margin-top", "margin-bottom",
        "justify-content", "align-items", "text-align", "border-color", "border-width", "shader",
        "font-family", "z-index", "rotation", "tint" };
    // These keys only change how a node is painted, so their rows carry needs_relayout 0; every
    // other key must carry 1.
    const char *no_relayout[] = { "border-radius", "background-color", "color", "text-color", "text-align",
                                  "border-color", "border-width", "shader", "z-index", "rotation", "tint" };
    for (int i = 0; i < STYLE_PROPERTY_COUNT; i++) {
        EXPECT_STREQ(style_properties[i].key, keys[i]);
        bool expect_zero = false;
        // expect_zero means the expected needs_relayout is 0, not that the key is missing.
        for (const char *key : no_relayout) expect_zero |= (std::strcmp(key, keys[i]) == 0);
        EXPECT_EQ(style_properties[i].needs_relayout, expect_zero? 0 : 1) << keys[i];
        EXPECT_EQ(FindStyleProperty(keys[i]), &style_properties[i]);
    }
    // Rows 8 and 9 share one setter, so "color" and "text-color" write the same field.
    EXPECT_EQ(style_properties[8].setter, style_properties[9].setter);  // color, text-color
}

TEST(StylePropertyTable, KeysMatchExactlyOnly)
{
    // Lookup is exact and case-sensitive, with no trimming. Underscores, case changes, surrounding
    // spaces, a prefix such as "w", an empty key and a longer key such as "tint-color" all miss.
    for (const char *key : { "background_color", "Background-Color", "Width", "width ", " width", "w", "", "tint-color" }) {
        EXPECT_EQ(FindStyleProperty(key), nullptr) << '"' << key << '"';
    }
    // A null key gives null rather than a match.
    EXPECT_EQ(FindStyleProperty(nullptr), nullptr);
}

struct EnumCase { const char *key; const char *value; int expected; };
// Lets a failing parameter print as "key: value" instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const EnumCase &c) { return out << c.key << ": " << c.value; }

class KeywordSetterTest : public testing::TestWithParam<EnumCase> {};

// The field a keyword-tested setter writes, read back as an int
int FieldOf(const Node *node, const char *key)
{
    if (std::strcmp(key, "flex-direction") == 0) return node->style.flex_direction;
    if (std::strcmp(key, "position") == 0) return node->style.position;
    // "display" writes node->visible, a node field, not a field of the style block.
    if (std::strcmp(key, "display") == 0) return node->visible;
    if (std::strcmp(key, "z-index") == 0) return node->style.z_index;
    // -999 is no value any case expects, so a key without a branch here fails loudly.
    return -999;
}

TEST_P(KeywordSetterTest, WritesField)
{
    Node *node = NodeWith(GetParam().key, GetParam().value);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(FieldOf(node, GetParam().key), GetParam().expected);
}

// The flex-direction cases show a case-sensitive search in which "row" anywhere wins ("column row"
// gives ROW). "ROW" contains neither word and keeps the creation value COLUMN. Any value
// containing "absolute" sets position 1. "nonesuch" hides the node just as "none" does. z-index
// skips leading blanks and a sign, truncates "3.9" to 3, ignores trailing text ("+7x" gives 7),
// gives 0 for "top" and clamps 99999999999 to INT32_MAX.
INSTANTIATE_TEST_SUITE_P(Cases, KeywordSetterTest, testing::Values(
    EnumCase{ "flex-direction", "row", FLEX_ROW },
    EnumCase{ "flex-direction", "row-reverse", FLEX_ROW },
    EnumCase{ "flex-direction", "column-reverse", FLEX_COLUMN },
    EnumCase{ "flex-direction", "column row", FLEX_ROW },
    EnumCase{ "flex-direction", "ROW", FLEX_COLUMN },
    EnumCase{ "position", "relative", 0 },
    EnumCase{ "position", "absolute", 1 },
    EnumCase{ "position", "not-absolute", 1 },
    EnumCase{ "display", "none", 0 },
    EnumCase{ "display", "block", 1 },
    EnumCase{ "display", "flex", 1 },
    EnumCase{ "display", "nonesuch", 0 },
    EnumCase{ "z-index", "3.9", 3 },
    EnumCase{ "z-index", "-2", -2 },
    EnumCase{ "z-index", "  +7x", 7 },
    EnumCase{ "z-index", "top", 0 },
    EnumCase{ "z-index", "99999999999", INT32_MAX }));

TEST(StyleSetters, FlexDirectionWithoutEitherWordKeepsField)
{
    Node *node = NodeWith("flex-direction", "row");
    ASSERT_NE(node, nullptr);
    // "diagonal" has neither word, so the ROW set earlier stays.
    StyleFlexDirection(node, "diagonal");
    EXPECT_EQ(node->style.flex_direction, FLEX_ROW);
}

TEST(StyleSetters, DisplayShowsHiddenNodeAgain)
{
    Node *node = NodeWith("display", "none");
    ASSERT_NE(node, nullptr);
    // The display setter writes visible in both directions, so "block" undoes an earlier "none".
    StyleDisplay(node, "block");
    EXPECT_EQ(node->visible, 1);
}

struct NumberCase { const char *key; const char *value; float expected; };
std::ostream &operator<<(std::ostream &out, const NumberCase &c) { return out << c.key << ": " << c.value; }

// The float field a numeric setter writes
float NumberFieldOf(const Node *node, const std::string &key)
{
    const Style &s = node->style;
    if (key == "border-radius") return s.border_radius;
    if (key == "left") return s.left;
    if (key == "top") return s.top;
    if (key == "font-size") return s.font_size;
    if (key == "padding-left") return s.padding_left;
    if (key == "padding-right") return s.padding_right;
    if (key == "padding-top") return s.padding_top;
    if (key == "padding-bottom") return s.padding_bottom;
    if (key == "margin-left") return s.margin_left;
    if (key == "margin-right") return s.margin_right;
    if (key == "margin-top") return s.margin_top;
    if (key == "margin-bottom") return s.margin_bottom;
    if (key == "border-width") return s.border_width;
    if (key == "rotation") return s.rotation;
    // A sentinel no case expects, so a key missing here fails.
    return -999.0f;
}

class NumberSetterTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberSetterTest, ReadsLeadingNumber)
{
    Node *node = NodeWith(GetParam().key, GetParam().value);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(NumberFieldOf(node, GetParam().key), GetParam().expected);
}

// Numeric setters read the leading number and ignore trailing units ("12px", "2px", "45deg"). They
// accept an exponent ("1e2" gives 100) and leading blanks. Text with no number, "abc" or "", still
// overwrites the field with 0, replacing font-size's creation value of 16.
INSTANTIATE_TEST_SUITE_P(Cases, NumberSetterTest, testing::Values(
    NumberCase{ "font-size", "1e2", 100.0f },
    NumberCase{ "font-size", "abc", 0.0f },
    NumberCase{ "font-size", "12px", 12.0f },
    NumberCase{ "border-radius", " 4.5", 4.5f },
    NumberCase{ "left", "-30", -30.0f },
    NumberCase{ "top", "7", 7.0f },
    NumberCase{ "padding-left", "1", 1.0f },
    NumberCase{ "padding-right", "2", 2.0f },
    NumberCase{ "padding-top", "3", 3.0f },
    NumberCase{ "padding-bottom", "4", 4.0f },
    NumberCase{ "margin-left", "5", 5.0f },
    NumberCase{ "margin-right", "6", 6.0f },
    NumberCase{ "margin-top", "7", 7.0f },
    NumberCase{ "margin-bottom", "8", 8.0f },
    NumberCase{ "border-width", "2px", 2.0f },
    NumberCase{ "rotation", "45deg", 45.0f },
    NumberCase{ "rotation", "", 0.0f }));

TEST(StyleSetters, ColourSettersWriteTheirFields)
{
    // ParseColor prints a debug line for each call; capturing stdout keeps that out of the test
    // log.
    testing::internal::CaptureStdout();
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    FindStyleProperty("background-color")->setter(node, "rgb(1,2,3)");
    FindStyleProperty("border-color")->setter(node, "rgb(4,5,6)");
    FindStyleProperty("color")->setter(node, "rgb(7,8,9)");
    // The alpha given as 1 in rgba is stored as 255.
    FindStyleProperty("tint")->setter(node, "rgba(10,11,12,1)");
    EXPECT_TRUE(SameColor(node->style.background_color, Color{ 1, 2, 3, 255 }));
    EXPECT_TRUE(SameColor(node->style.border_color, Color{ 4, 5, 6, 255 }));
    EXPECT_TRUE(SameColor(node->style.text_color, Color{ 7, 8, 9, 255 }));
    EXPECT_TRUE(SameColor(node->style.tint, Color{ 10, 11, 12, 255 }));
    // "#zz" and "red" both end at the field's creation value. These checks show the final values
    // only, not whether the setter wrote them or left the fields alone.
    FindStyleProperty("text-color")->setter(node, "#zz");
    EXPECT_TRUE(SameColor(node->style.text_color, Color{ 0, 0, 0, 255 }));
    FindStyleProperty("background-color")->setter(node, "red");
    EXPECT_TRUE(SameColor(node->style.background_color, Color{ 0, 0, 0, 0 }));
    testing::internal::GetCapturedStdout();
}

struct SizeCase { const char *value; SizeUnit unit; float number; };
std::ostream &operator<<(std::ostream &out, const SizeCase &c) { return out << '"' << c.value << '"'; }

class ParseSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ParseSizeTest, GivesUnitAndNumber)
{
    // number starts at -1, which no case expects, so every case proves ParseSize writes it. unit
    // starts at SIZE_FIT_CONTENT, so only the other units prove a write.
    SizeUnit unit = SIZE_FIT_CONTENT;
    float number = -1.0f;
    ParseSize(GetParam().value, unit, number);
    EXPECT_EQ(unit, GetParam().unit);
    EXPECT_FLOAT_EQ(number, GetParam().number);
}

// Blanks, even tabs and a newline, may stand between the number and "%". "grow" counts only at the
// very start: " grow" gives SIZE_PX 0. "fit" and "fit-content" both give SIZE_FIT_CONTENT. "auto",
// empty and all-blank text fall to SIZE_PX 0. A lone "%" is SIZE_PERCENT with 0.
INSTANTIATE_TEST_SUITE_P(Cases, ParseSizeTest, testing::Values(
    SizeCase{ "50%", SIZE_PERCENT, 50.0f },
    SizeCase{ "50 %", SIZE_PERCENT, 50.0f },
    SizeCase{ "\t 25.5\n%", SIZE_PERCENT, 25.5f },
    SizeCase{ "120px", SIZE_PX, 120.0f },
    SizeCase{ "120", SIZE_PX, 120.0f },
    SizeCase{ "grow", SIZE_GROW, 0.0f },
    SizeCase{ " grow", SIZE_PX, 0.0f },
    SizeCase{ "fit", SIZE_FIT_CONTENT, 0.0f },
    SizeCase{ "fit-content", SIZE_FIT_CONTENT, 0.0f },
    SizeCase{ "auto", SIZE_PX, 0.0f },
    SizeCase{ "", SIZE_PX, 0.0f },
    SizeCase{ " \r\n", SIZE_PX, 0.0f },
    SizeCase{ "%", SIZE_PERCENT, 0.0f }));

TEST(StyleSetters, WidthAndHeightUseParseSize)
{
    Node *node = NodeWith("width", "50%");
    ASSERT_NE(node, nullptr);
    // Height is set directly rather than through the table, showing both setters parse the same
    // way.
    StyleHeight(node, "20px");
    EXPECT_EQ(node->style.width_unit, SIZE_PERCENT);
    EXPECT_FLOAT_EQ(node->style.width, 50.0f);
    EXPECT_EQ(node->style.height_unit, SIZE_PX);
    EXPECT_FLOAT_EQ(node->style.height, 20.0f);
}

struct ShorthandCase { const char *key; const char *value; float top, right, bottom, left; };
std::ostream &operator<<(std::ostream &out, const ShorthandCase &c) { return out << c.key << ": \"" << c.value << '"'; }

class ShorthandTest : public testing::TestWithParam<ShorthandCase> {};

TEST_P(ShorthandTest, SetsSidesFromOneTwoOrFourNumbers)
{
    const ShorthandCase &c = GetParam();
    bool margin = std::strcmp(c.key, "margin") == 0;
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    // Sides start at 9, so that "nothing changes" is visible
    FindStyleProperty(c.key)->setter(node, "9");
    // The case's value is applied on top of the all-9 start.
    FindStyleProperty(c.key)->setter(node, c.value);
    const Style &s = node->style;
    EXPECT_FLOAT_EQ(margin? s.margin_top : s.padding_top, c.top);
    EXPECT_FLOAT_EQ(margin? s.margin_right : s.padding_right, c.right);
    EXPECT_FLOAT_EQ(margin? s.margin_bottom : s.padding_bottom, c.bottom);
    EXPECT_FLOAT_EQ(margin? s.margin_left : s.padding_left, c.left);
}

// One number sets all four sides. Two numbers set top and bottom from the first and left and right
// from the second. Four go top, right, bottom, left, and a fifth is ignored. Three numbers change
// nothing. Only spaces separate numbers: "10\t20" reads as the single number 10. Blank or empty
// text changes nothing. "  5   x " is two words, so the non-numeric second word gives 0 for left
// and right.
INSTANTIATE_TEST_SUITE_P(Cases, ShorthandTest, testing::Values(
    ShorthandCase{ "padding", "10", 10, 10, 10, 10 },
    ShorthandCase{ "padding", "10 20", 10, 20, 10, 20 },
    ShorthandCase{ "padding", "1 2 3 4", 1, 2, 3, 4 },
    ShorthandCase{ "padding", "1 2 3 4 5", 1, 2, 3, 4 },
    ShorthandCase{ "padding", "1 2 3", 9, 9, 9, 9 },
    ShorthandCase{ "padding", "10\t20", 10, 10, 10, 10 },
    ShorthandCase{ "padding", "   ", 9, 9, 9, 9 },
    ShorthandCase{ "padding", "", 9, 9, 9, 9 },
    ShorthandCase{ "padding", "  5   x ", 5, 0, 5, 0 },
    ShorthandCase{ "margin", "10", 10, 10, 10, 10 },
    ShorthandCase{ "margin", "10 20", 10, 20, 10, 20 },
    ShorthandCase{ "margin", "1 2 3 4", 1, 2, 3, 4 },
    ShorthandCase{ "margin", "1 2 3 4 5", 1, 2, 3, 4 },
    ShorthandCase{ "margin", "1 2 3", 9, 9, 9, 9 },
    ShorthandCase{ "margin", "10\t20", 10, 10, 10, 10 }));

TEST(StyleSetters, ShorthandReadsOnlyFirst127Bytes)
{
    // 126 spaces and "7 8": only "7" lies within the first 127 bytes
    std::string value = std::string(126, ' ') + "7 8";
    // The 126 spaces fill bytes 0 to 125, so the '7' at byte 126 is the 127th byte and " 8" is cut
    // off. The one-number form then sets every side to 7.
    Node *node = NodeWith("padding", value.c_str());
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->style.padding_left, 7.0f);
    EXPECT_FLOAT_EQ(node->style.padding_top, 7.0f);
}

struct PathCase { const char *value; const char *stored; };
std::ostream &operator<<(std::ostream &out, const PathCase &c) { return out << c.value; }

class PathSetterTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathSetterTest, DropsQuotesAndCopies)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    StyleShader(node, GetParam().value);
    StyleFontFamily(node, GetParam().value);
    EXPECT_STREQ(node->style.shader_path, GetParam().stored);
    EXPECT_STREQ(node->style.font_family, GetParam().stored);
    // A different address from the argument shows the setter stored a copy rather than the
    // caller's pointer.
    EXPECT_NE(node->style.shader_path, GetParam().value);
}

// A leading and a trailing quote are each dropped on their own, of either kind and even when they
// do not match. A lone "'" leaves empty text. Inner and surrounding spaces are kept.
INSTANTIATE_TEST_SUITE_P(Cases, PathSetterTest, testing::Values(
    PathCase{ "'fx/wave.fs'", "fx/wave.fs" },
    PathCase{ "\"fx/wave.fs\"", "fx/wave.fs" },
    PathCase{ "fx/wave.fs'", "fx/wave.fs" },
    PathCase{ "\"fx/wave.fs'", "fx/wave.fs" },
    PathCase{ "''", "" },
    PathCase{ "'", "" },
    PathCase{ " a b ", " a b " },
    PathCase{ "", "" }));

TEST(StyleSetters, LongPathIsCutTo255Bytes)
{
    std::string path(300, 'p');
    Node *node = NodeWith("shader", path.c_str());
    ASSERT_NE(node, nullptr);
    // 300 bytes are cut to their first 255.
    EXPECT_EQ(std::string(node->style.shader_path), std::string(255, 'p'));
    // A quote after the cut is not seen: only the kept text's last byte counts
    std::string quoted = std::string("'") + std::string(255, 'q') + "'";
    StyleFontFamily(node, quoted.c_str());
    // The 257-byte value loses its leading quote, leaving 256 bytes. The cut then keeps 255 'q'
    // bytes, so the closing quote, byte 256, never reaches the end check.
    EXPECT_EQ(std::string(node->style.font_family), std::string(255, 'q'));
}

TEST(StyleSetters, KeywordsAreCopiedUnchanged)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    char value[] = " space-between ";
    // Keyword setters keep blanks and case exactly as given.
    StyleJustifyContent(node, value);
    StyleAlignItems(node, "center");
    StyleTextAlign(node, "RIGHT");
    // Changing the caller's buffer after the call must not reach the stored value.
    value[1] = 'X';  // the field holds its own copy
    EXPECT_STREQ(node->style.justify_content, " space-between ");
    EXPECT_STREQ(node->style.align_items, "center");
    EXPECT_STREQ(node->style.text_align, "RIGHT");
}

TEST(HoverExchange, WritesOnlyTheHoverBlock)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    node->style.left = 3.0f;  // the base block differs from the hover block
    // RunSetterOnHoverStyle writes only the hover block. The base left of 3 does not reach the
    // hover block, so the base block is not copied over the hover block.
    RunSetterOnHoverStyle(node, StyleFontSize, "30");
    RunSetterOnHoverStyle(node, StyleJustifyContent, "end");
    EXPECT_FLOAT_EQ(node->hover_style.font_size, 30.0f);
    EXPECT_STREQ(node->hover_style.justify_content, "end");
    EXPECT_FLOAT_EQ(node->hover_style.left, 0.0f);
    EXPECT_FLOAT_EQ(node->style.font_size, 16.0f);
    EXPECT_STREQ(node->style.justify_content, "");
    EXPECT_FLOAT_EQ(node->style.left, 3.0f);
}

TEST(HoverExchange, DisplayAimedAtHoverBlockHidesTheNode)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    // visible is a node field shared by both blocks, so a "none" aimed at the hover block still
    // hides the node.
    RunSetterOnHoverStyle(node, StyleDisplay, "none");
    EXPECT_EQ(node->visible, 0);
}

TEST(HoverExchange, BothBlocksRunsSetterTwice)
{
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    node->hover_style.border_width = 5.0f;
    testing::internal::CaptureStdout();
    // The setter runs once per block, as the two identical debug lines show.
    RunSetterOnBothStyles(node, StyleBackgroundColor, "#f00");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[C Debug] ParseColor: '#f00', len=4\n[C Debug] ParseColor: '#f00', len=4\n");
    EXPECT_TRUE(SameColor(node->style.background_color, Color{ 255, 0, 0, 255 }));
    EXPECT_TRUE(SameColor(node->hover_style.background_color, Color{ 255, 0, 0, 255 }));
    // Running a setter on both blocks changes only that setter's field; hover's border_width of 5
    // stays.
    EXPECT_FLOAT_EQ(node->hover_style.border_width, 5.0f);  // other differences stay

    RunSetterOnBothStyles(node, StyleTextAlign, "center");
    EXPECT_STREQ(node->style.text_align, "center");
    EXPECT_STREQ(node->hover_style.text_align, "center");
    // A text setter run on both blocks gives each block its own copy at a different address.
    EXPECT_NE(node->style.text_align, node->hover_style.text_align);  // one copy per block
}

// A text-valued setter and the field it writes
struct TextSetterCase {
    const char *key;
    StyleSetter setter;
    // A pointer to the Style member that the setter writes, so one test body serves every text
    // field.
    const char *Style::*field;
};
std::ostream &operator<<(std::ostream &out, const TextSetterCase &c) { return out << c.key; }

// Bytes placed in the document arena so far
uint64_t DocumentArenaUsed()
{
    uint64_t used = 0;
    // Sums the used bytes of every block in the arena chain.
    for (ArenaBlock *block = document_arena.first; block != nullptr; block = block->next) used += block->used;
    return used;
}

class TextSetterStoreTest : public testing::TestWithParam<TextSetterCase> {};

TEST_P(TextSetterStoreTest, HoverStoreNeverRewritesACopyTheBaseBlockShares)
{
    const TextSetterCase &c = GetParam();
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    c.setter(node, "a-long-first-value");
    // Copying the whole block copies the pointer, so both blocks now name one stored text.
    node->hover_style = node->style;  // both blocks now point at one copy
    // The hover store must not write into the copy the base block still names.
    RunSetterOnHoverStyle(node, c.setter, "short");
    EXPECT_STREQ(node->style.*c.field, "a-long-first-value");
    EXPECT_STREQ(node->hover_style.*c.field, "short");
    // and a store on the base block leaves a shared hover copy alone as well
    node->style = node->hover_style;
    c.setter(node, "base");
    EXPECT_STREQ(node->style.*c.field, "base");
    EXPECT_STREQ(node->hover_style.*c.field, "short");
}

TEST_P(TextSetterStoreTest, TextTheArenaDoesNotOwnIsReplacedNotWritten)
{
    const TextSetterCase &c = GetParam();
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    // a default of someone else's, laid out like an arena copy with room to spare
    struct { uint64_t room = 64; char text[64] = "foreign-default"; } foreign;
    // The field now names text the arena does not own. The setter must give it new text rather
    // than write into that buffer, even though the header in front of it claims 64 bytes of room.
    node->style.*c.field = foreign.text;
    c.setter(node, "own");
    EXPECT_STREQ(node->style.*c.field, "own");
    EXPECT_STREQ(foreign.text, "foreign-default");
    // Only the base block was set, so the hover block keeps the EMPTY_TEXT constant itself.
    EXPECT_EQ(node->hover_style.*c.field, EMPTY_TEXT);
}

TEST_P(TextSetterStoreTest, RepeatedStoresOnBothBlocksTakeNoMoreMemory)
{
    const TextSetterCase &c = GetParam();
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    // The path setters drop the two quotes and keep 100 bytes. The keyword setters keep all 102
    // bytes.
    std::string long_value(102, 'v');  // quoted, so that a path keeps 100 bytes of it
    long_value.front() = '\'';
    long_value.back() = '\'';
    RunSetterOnBothStyles(node, c.setter, long_value.c_str());
    RunSetterOnBothStyles(node, c.setter, "s");
    const char *base = node->style.*c.field;
    const char *hover = node->hover_style.*c.field;
    // The first long store gives each block its own buffer, sized for the longest value used in
    // the test.
    EXPECT_NE(base, hover);
    uint64_t used = DocumentArenaUsed();
    for (int i = 0; i < 1000; i++) {
        RunSetterOnBothStyles(node, c.setter, (i % 2 == 0)? long_value.c_str() : "s");
        RunSetterOnHoverStyle(node, c.setter, "h");
    }
    // 2000 further stores, none longer than the first, reuse those buffers, so the arena grows by
    // nothing and the pointers stay the same.
    EXPECT_EQ(DocumentArenaUsed(), used);
    EXPECT_EQ(node->style.*c.field, base);
    EXPECT_EQ(node->hover_style.*c.field, hover);
    EXPECT_STREQ(node->style.*c.field, "s");
    EXPECT_STREQ(node->hover_style.*c.field, "h");
}

// Every setter that stores text, each paired with the field it writes.
INSTANTIATE_TEST_SUITE_P(Setters, TextSetterStoreTest, testing::Values(
    TextSetterCase{ "justify-content", StyleJustifyContent, &Style::justify_content },
    TextSetterCase{ "align-items", StyleAlignItems, &Style::align_items },
    TextSetterCase{ "text-align", StyleTextAlign, &Style::text_align },
    TextSetterCase{ "shader", StyleShader, &Style::shader_path },
    TextSetterCase{ "font-family", StyleFontFamily, &Style::font_family }));

}  // namespace
