/**********************************************************************************************
*
*   style_properties - the 32 style properties: keys, setters and relayout marks
*
*   NOTES:
*     - Numbers are read with strtof (12px reads 12, abc reads 0), integers with strtol.
*     - A keyword or path setter that cannot get arena memory leaves its field unchanged.
*
**********************************************************************************************/
#include "document/style_properties.h"

#include <climits>  // INT32_MIN, INT32_MAX for the z-index clamp
#include <cstdlib>  // strtof, strtol
#include <cstring>  // strcmp, strstr, strlen, memcpy

#include "document/arena.h"         // DocumentArenaStoreText for keyword and path values
#include "document/color_parser.h"  // ParseColor for the colour setters
#include "document/text_scan.h"     // SkipWhitespace for ParseSize, WholeCharacterCut for paths

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
const std::array<StyleProperty, STYLE_PROPERTY_COUNT> style_properties = {{
    { "flex-direction", StyleFlexDirection, 1 },
    { "border-radius", StyleBorderRadius, 0 },
    { "background-color", StyleBackgroundColor, 0 },
    { "width", StyleWidth, 1 },
    { "height", StyleHeight, 1 },
    { "position", StylePosition, 1 },
    { "left", StyleLeft, 1 },
    { "top", StyleTop, 1 },
    { "color", StyleColor, 0 },
    { "text-color", StyleColor, 0 },
    { "font-size", StyleFontSize, 1 },
    { "display", StyleDisplay, 1 },
    { "padding", StylePadding, 1 },
    { "padding-left", StylePaddingLeft, 1 },
    { "padding-right", StylePaddingRight, 1 },
    { "padding-top", StylePaddingTop, 1 },
    { "padding-bottom", StylePaddingBottom, 1 },
    { "margin", StyleMargin, 1 },
    { "margin-left", StyleMarginLeft, 1 },
    { "margin-right", StyleMarginRight, 1 },
    { "margin-top", StyleMarginTop, 1 },
    { "margin-bottom", StyleMarginBottom, 1 },
    { "justify-content", StyleJustifyContent, 1 },
    { "align-items", StyleAlignItems, 1 },
    { "text-align", StyleTextAlign, 0 },
    { "border-color", StyleBorderColor, 0 },
    { "border-width", StyleBorderWidth, 0 },
    { "shader", StyleShader, 0 },
    { "font-family", StyleFontFamily, 1 },
    { "z-index", StyleZIndex, 0 },
    { "rotation", StyleRotation, 0 },
    { "tint", StyleTint, 0 },
}};

//----------------------------------------------------------------------------------
// Functions: table and block exchange
//----------------------------------------------------------------------------------
// The row whose key equals `key` exactly, or null
const StyleProperty *FindStyleProperty(const char *key)
{
    if (key == nullptr || key[0] == '\0') return nullptr;
    for (const StyleProperty &row : style_properties) {
        // NOTE: every key has at least two bytes, so the quick test never reads past one
        if (row.key[0] != key[0] || row.key[1] != key[1]) continue;
        if (std::strcmp(row.key, key) == 0) return &row;
    }
    return nullptr;
}

// Runs a setter against the hover block: save base, hover into base, set, base into hover, restore
void RunSetterOnHoverStyle(Node *node, StyleSetter setter, const char *value)
{
    Style saved = node->style;
    node->style = node->hover_style;
    // NOTE: while the setter runs, `hover_style` holds the base block, so that a text setter
    // sees the node's other block there as it does on the base run, and never rewrites in
    // place a copy that the base block points at too
    node->hover_style = saved;
    setter(node, value);
    node->hover_style = node->style;
    node->style = saved;
}

// Runs a setter on the base block and then, through the exchange, on the hover block
void RunSetterOnBothStyles(Node *node, StyleSetter setter, const char *value)
{
    setter(node, value);
    RunSetterOnHoverStyle(node, setter, value);
}

//----------------------------------------------------------------------------------
// Functions: value rules
//----------------------------------------------------------------------------------
// A number: the longest leading float, 0 when the value does not begin with one
static float ReadNumber(const char *value)
{
    return std::strtof(value, nullptr);
}

// An integer: the leading decimal integer, 0 without digits; clamped to 32 bits
static int32_t ReadInteger(const char *value)
{
    long number = std::strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// Whether a word stands anywhere in the value, case-sensitive
static bool Contains(const char *value, const char *word)
{
    return std::strstr(value, word) != nullptr;
}

// Stores the whole value into a text field of the base block, never rewriting a copy that the
// same field of the node's other block points at; the field is kept when memory runs out
static void CopyKeyword(Node *node, const char *Style::*field, const char *value)
{
    DocumentArenaStoreText(node->style.*field, value, std::strlen(value), node->hover_style.*field);
}

// Stores a path: one opening quote skipped, at most 255 bytes of whole characters, one
// closing quote dropped
static void CopyPath(Node *node, const char *Style::*field, const char *value)
{
    if (value[0] == '"' || value[0] == '\'') value++;
    // NOTE: the scan looks a few bytes past the limit to see a character the limit splits
    size_t length = 0;
    while (length < PATH_VALUE_LIMIT + UTF8_SEQUENCE_MAX - 1 && value[length] != '\0') length++;
    length = WholeCharacterCut(value, value + length, PATH_VALUE_LIMIT);
    if (length > 0 && (value[length - 1] == '"' || value[length - 1] == '\'')) length--;
    DocumentArenaStoreText(node->style.*field, value, length, node->hover_style.*field);
}

// Width or height text to a unit and a number ("grow", "fit", "50%", "120px", ...)
void ParseSize(const char *value, SizeUnit &unit, float &number)
{
    if (std::strcmp(value, "grow") == 0) { unit = SIZE_GROW; number = 0.0f; return; }
    if (std::strcmp(value, "fit") == 0 || std::strcmp(value, "fit-content") == 0) {
        unit = SIZE_FIT_CONTENT;
        number = 0.0f;
        return;
    }
    value = SkipWhitespace(value);
    if (*value == '\0') { unit = SIZE_PX; number = 0.0f; return; }

    char *end = nullptr;
    float read = std::strtof(value, &end);
    const char *after = SkipWhitespace(end);
    unit = (*after == '%')? SIZE_PERCENT : SIZE_PX;
    number = read;
}

// Shorthand: up to four space-separated numbers; false (nothing to change) for none or three
static bool ReadShorthand(const char *value, float &top, float &right, float &bottom, float &left)
{
    char text[SHORTHAND_VALUE_LIMIT + 1];
    size_t length = 0;
    while (length < SHORTHAND_VALUE_LIMIT && value[length] != '\0') length++;
    std::memcpy(text, value, length);
    text[length] = '\0';

    float numbers[4] = {};
    int count = 0;
    char *cursor = text;
    while (count < 4) {
        while (*cursor == ' ') cursor++;  // NOTE: only the space separates
        if (*cursor == '\0') break;
        char *token = cursor;
        while (*cursor != '\0' && *cursor != ' ') cursor++;
        bool last = (*cursor == '\0');
        *cursor = '\0';
        numbers[count++] = ReadNumber(token);
        if (!last) cursor++;
    }

    switch (count) {
        case 1: top = right = bottom = left = numbers[0]; return true;
        case 2: top = bottom = numbers[0]; left = right = numbers[1]; return true;
        case 4: top = numbers[0]; right = numbers[1]; bottom = numbers[2]; left = numbers[3]; return true;
        default: return false;  // none, or three: every side keeps its value
    }
}

//----------------------------------------------------------------------------------
// Functions: setters
//----------------------------------------------------------------------------------
// flex-direction: "row" anywhere gives a row, else "column" a column, else unchanged
void StyleFlexDirection(Node *node, const char *value)
{
    if (Contains(value, "row")) node->style.flex_direction = FLEX_ROW;
    else if (Contains(value, "column")) node->style.flex_direction = FLEX_COLUMN;
}

// border-radius: pixels
void StyleBorderRadius(Node *node, const char *value) { node->style.border_radius = ReadNumber(value); }

// background-color: a colour text
void StyleBackgroundColor(Node *node, const char *value) { node->style.background_color = ParseColor(value); }

// width: unit and number
void StyleWidth(Node *node, const char *value) { ParseSize(value, node->style.width_unit, node->style.width); }

// height: unit and number
void StyleHeight(Node *node, const char *value) { ParseSize(value, node->style.height_unit, node->style.height); }

// position: absolute when the value contains "absolute", else in flow
void StylePosition(Node *node, const char *value) { node->style.position = Contains(value, "absolute")? 1 : 0; }

// left: pixels
void StyleLeft(Node *node, const char *value) { node->style.left = ReadNumber(value); }

// top: pixels
void StyleTop(Node *node, const char *value) { node->style.top = ReadNumber(value); }

// color and text-color: the text colour
void StyleColor(Node *node, const char *value) { node->style.text_color = ParseColor(value); }

// font-size: pixels
void StyleFontSize(Node *node, const char *value) { node->style.font_size = ReadNumber(value); }

// display: hidden when the value contains "none"; writes the node's flag, not a block
void StyleDisplay(Node *node, const char *value) { node->visible = Contains(value, "none")? 0 : 1; }

// padding: the four sides from one, two or four numbers
void StylePadding(Node *node, const char *value)
{
    Style &s = node->style;
    ReadShorthand(value, s.padding_top, s.padding_right, s.padding_bottom, s.padding_left);
}

// padding-left: pixels
void StylePaddingLeft(Node *node, const char *value) { node->style.padding_left = ReadNumber(value); }

// padding-right: pixels
void StylePaddingRight(Node *node, const char *value) { node->style.padding_right = ReadNumber(value); }

// padding-top: pixels
void StylePaddingTop(Node *node, const char *value) { node->style.padding_top = ReadNumber(value); }

// padding-bottom: pixels
void StylePaddingBottom(Node *node, const char *value) { node->style.padding_bottom = ReadNumber(value); }

// margin: the four sides from one, two or four numbers
void StyleMargin(Node *node, const char *value)
{
    Style &s = node->style;
    ReadShorthand(value, s.margin_top, s.margin_right, s.margin_bottom, s.margin_left);
}

// margin-left: pixels
void StyleMarginLeft(Node *node, const char *value) { node->style.margin_left = ReadNumber(value); }

// margin-right: pixels
void StyleMarginRight(Node *node, const char *value) { node->style.margin_right = ReadNumber(value); }

// margin-top: pixels
void StyleMarginTop(Node *node, const char *value) { node->style.margin_top = ReadNumber(value); }

// margin-bottom: pixels
void StyleMarginBottom(Node *node, const char *value) { node->style.margin_bottom = ReadNumber(value); }

// justify-content: the keyword, copied unchanged
void StyleJustifyContent(Node *node, const char *value) { CopyKeyword(node, &Style::justify_content, value); }

// align-items: the keyword, copied unchanged
void StyleAlignItems(Node *node, const char *value) { CopyKeyword(node, &Style::align_items, value); }

// text-align: the keyword, copied unchanged
void StyleTextAlign(Node *node, const char *value) { CopyKeyword(node, &Style::text_align, value); }

// border-color: a colour text
void StyleBorderColor(Node *node, const char *value) { node->style.border_color = ParseColor(value); }

// border-width: pixels
void StyleBorderWidth(Node *node, const char *value) { node->style.border_width = ReadNumber(value); }

// shader: a fragment-shader path, quotes dropped
void StyleShader(Node *node, const char *value) { CopyPath(node, &Style::shader_path, value); }

// font-family: a font file path, quotes dropped
void StyleFontFamily(Node *node, const char *value) { CopyPath(node, &Style::font_family, value); }

// z-index: an integer
void StyleZIndex(Node *node, const char *value) { node->style.z_index = ReadInteger(value); }

// rotation: degrees
void StyleRotation(Node *node, const char *value) { node->style.rotation = ReadNumber(value); }

// tint: a colour text
void StyleTint(Node *node, const char *value) { node->style.tint = ParseColor(value); }
