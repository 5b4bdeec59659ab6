/**********************************************************************************************
*
*   style_properties - the 32 style properties: keys, setters and relayout marks
*
*   The one vocabulary of style keys shared by style sheets, inline styles and set_style.
*   A setter parses a value text into the node's base block `style` (the display setter
*   writes the node's `visible` flag instead). To aim a setter at `hover_style`, callers
*   use RunSetterOnHoverStyle, which exchanges the blocks around the call.
*
*   NOTES:
*     - Keys are compared exactly and case-sensitively, from the first row on.
*     - Keyword and path setters store their value in the document arena: an equal value takes
*       no memory, one that fits is written into the field's own copy, unless the node's other
*       block points at that copy too (the hover exchange shows the setter the other block).
*
**********************************************************************************************/
#pragma once

#include <array>    // the property table
#include <cstdint>  // int32_t

#include "document/node.h"  // Node, SizeUnit

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int STYLE_PROPERTY_COUNT = 32;
constexpr int SHORTHAND_VALUE_LIMIT = 127;  // bytes of a padding/margin value that are read
constexpr int PATH_VALUE_LIMIT = 255;       // bytes of a shader or font path that are kept

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Parses a value text into a node; the value is never null
using StyleSetter = void (*)(Node *node, const char *value);

// One row of the property table
struct StyleProperty {
    const char *key;         // property name as written
    StyleSetter setter;      // parses the value into the node
    int32_t needs_relayout;  // 1 when set_style must mark the layout dirty
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern const std::array<StyleProperty, STYLE_PROPERTY_COUNT> style_properties;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The row whose key equals `key` exactly, or null
const StyleProperty *FindStyleProperty(const char *key);

// Runs a setter against the hover block: save base, hover into base, set, base into hover, restore
void RunSetterOnHoverStyle(Node *node, StyleSetter setter, const char *value);
// Runs a setter on the base block and then, through the exchange, on the hover block
void RunSetterOnBothStyles(Node *node, StyleSetter setter, const char *value);

// Width or height text to a unit and a number ("grow", "fit", "50%", "120px", ...)
void ParseSize(const char *value, SizeUnit &unit, float &number);

// The setters, in table order (color and text-color share StyleColor)
void StyleFlexDirection(Node *node, const char *value);
void StyleBorderRadius(Node *node, const char *value);
void StyleBackgroundColor(Node *node, const char *value);
void StyleWidth(Node *node, const char *value);
void StyleHeight(Node *node, const char *value);
void StylePosition(Node *node, const char *value);
void StyleLeft(Node *node, const char *value);
void StyleTop(Node *node, const char *value);
void StyleColor(Node *node, const char *value);
void StyleFontSize(Node *node, const char *value);
void StyleDisplay(Node *node, const char *value);
void StylePadding(Node *node, const char *value);
void StylePaddingLeft(Node *node, const char *value);
void StylePaddingRight(Node *node, const char *value);
void StylePaddingTop(Node *node, const char *value);
void StylePaddingBottom(Node *node, const char *value);
void StyleMargin(Node *node, const char *value);
void StyleMarginLeft(Node *node, const char *value);
void StyleMarginRight(Node *node, const char *value);
void StyleMarginTop(Node *node, const char *value);
void StyleMarginBottom(Node *node, const char *value);
void StyleJustifyContent(Node *node, const char *value);
void StyleAlignItems(Node *node, const char *value);
void StyleTextAlign(Node *node, const char *value);
void StyleBorderColor(Node *node, const char *value);
void StyleBorderWidth(Node *node, const char *value);
void StyleShader(Node *node, const char *value);
void StyleFontFamily(Node *node, const char *value);
void StyleZIndex(Node *node, const char *value);
void StyleRotation(Node *node, const char *value);
void StyleTint(Node *node, const char *value);
