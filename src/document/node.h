/**********************************************************************************************
*
*   node - the records of the document tree: Node, Style and their enumerations
*
*   A Node is one element of the layout file; it carries two Style blocks, the base block
*   `style` and the hover block `hover_style`, its hover state, the box the layout passes
*   compute and its tree links.
*
*   NOTES:
*     - Nodes, child arrays and texts all live in the document arena; nothing is freed one
*       by one. A text field is never null: it points at EMPTY_TEXT or at an arena copy.
*       A later text that fits is written into the field's own copy (DocumentArenaStoreText).
*     - Child arrays grow 0, 8, 16, 32 ...; an outgrown array stays behind in the arena.
*     - Flags are 32-bit signed integers holding 0 or 1.
*
**********************************************************************************************/
#pragma once

#include <cstdint>  // int32_t, uint32_t

#include "raylib.h"  // Color, Rectangle

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int NODE_CLASS_HASH_COUNT = 8;     // class words of a node that get a hash
constexpr int32_t FIRST_CHILD_CAPACITY = 8;  // size of a node's first child array

// The one shared empty text that text fields point at; never written through
inline constexpr char EMPTY_TEXT[] = "";

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Element kind, chosen by the exact tag name
enum NodeKind : int32_t {
    NODE_CONTAINER = 0,  // any tag name not listed below
    NODE_TEXT = 1,       // "text"
    NODE_IMAGE = 2,      // "image"
    NODE_BUTTON = 3,     // "button"
    NODE_AUDIO = 4,      // "audio": never drawn, a source of music
    NODE_CIRCLE = 5,     // "circle"
    NODE_LINE = 6,       // "line"
};

// Unit of a style width or height
enum SizeUnit : int32_t {
    SIZE_PX = 0,           // pixels
    SIZE_PERCENT = 1,      // percent of the containing inner size
    SIZE_GROW = 2,         // a share of the free main-axis space
    SIZE_FIT_CONTENT = 3,  // content size plus padding (the default)
};

// Main axis of a node's in-flow children
enum FlexDirection : int32_t {
    FLEX_ROW = 0,     // left to right
    FLEX_COLUMN = 1,  // top to bottom (the default)
};

// One style block; a node has two, `style` and `hover_style`
struct Style {
    Color background_color;        // "background-color"
    Color border_color;            // "border-color"
    float border_width;            // "border-width", pixels
    float border_radius;           // "border-radius", pixels
    FlexDirection flex_direction;  // "flex-direction"
    const char *font_family;       // "font-family": font file path, "" for the default font
    float font_size;               // "font-size", pixels
    Color text_color;              // "color" and "text-color"
    SizeUnit width_unit;           // unit of "width"
    float width;                   // number of "width"
    SizeUnit height_unit;          // unit of "height"
    float height;                  // number of "height"
    float padding_left;            // "padding-left" and "padding"
    float padding_right;
    float padding_top;
    float padding_bottom;
    float margin_left;             // "margin-left" and "margin"
    float margin_right;
    float margin_top;
    float margin_bottom;
    const char *justify_content;   // "justify-content" keyword, copied unchanged
    const char *align_items;       // "align-items" keyword, copied unchanged
    int32_t position;              // "position": 1 absolute, 0 in flow
    float left;                    // "left", pixels
    float top;                     // "top", pixels
    const char *text_align;        // "text-align" keyword, copied unchanged
    const char *shader_path;       // "shader": fragment-shader path, "" for none
    float rotation;                // "rotation", degrees
    Color tint;                    // "tint" of image nodes; alpha 0 draws untinted
    int32_t z_index;               // "z-index": drawing order among siblings
};

// One element of the layout file
struct Node {
    const char *id;                             // the automatic id, or the `id` attribute
    const char *class_name;                     // raw `class` value
    NodeKind kind;                              // from the tag name, fixed at creation
    const char *text;                           // trimmed text after the start tag
    const char *src;                            // `src` attribute
    int32_t visible;                            // 0 takes the subtree out of layout and drawing
    int32_t autoplay;                           // `autoplay` attribute given
    int32_t loop;                               // `loop` attribute given
    uint32_t class_hashes[NODE_CLASS_HASH_COUNT];  // FNV-1a of the first eight class words, 0 after
    Style style;                                // base style block
    Style hover_style;                          // hover style block
    int32_t has_hover_style;                    // a ":hover" rule was applied to the node
    int32_t hovered;                            // the mouse lies inside `layout_box`
    Rectangle layout_box;                       // written by the layout passes
    int32_t camera;                             // camera="true": children drawn through a 2D camera
    float radius;                               // circle radius
    float x2;                                   // line end, relative to the box's left edge
    float y2;                                   // line end, relative to the box's top edge
    float thickness;                            // line width
    Color color;                                // colour of circles and lines
    Node *parent;                               // the element open at the start tag; null at top level
    Node **children;                            // child array in the document arena, null when none
    int32_t child_count;                        // children in use
    int32_t child_capacity;                     // room in `children`
    int32_t line_number;                        // 1-based line of the start tag
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The style block of a newly created node
Style DefaultStyle();

// The block layout, drawing and get_style read: hover_style while hovered and styled for hover
inline const Style *ActiveStyle(const Node *node)
{
    return (node->has_hover_style != 0 && node->hovered != 0)? &node->hover_style : &node->style;
}

// Appends a child, growing the child array in the document arena; false when no memory is left
bool NodeAppendChild(Node *parent, Node *child);
