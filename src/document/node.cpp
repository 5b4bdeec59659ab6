/**********************************************************************************************
*
*   node - creation values of a style block and the growth of child arrays
*
**********************************************************************************************/
#include "document/node.h"

#include <cstring>  // memcpy for the child array copy

#include "document/arena.h"  // DocumentArenaAlloc for child arrays

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The style block of a newly created node
Style DefaultStyle()
{
    Style style = {};
    style.background_color = Color{ 0, 0, 0, 0 };
    style.border_color = Color{ 0, 0, 0, 0 };
    style.flex_direction = FLEX_COLUMN;
    style.font_family = EMPTY_TEXT;
    style.font_size = 16.0f;
    style.text_color = Color{ 0, 0, 0, 255 };
    style.width_unit = SIZE_FIT_CONTENT;
    style.height_unit = SIZE_FIT_CONTENT;
    style.justify_content = EMPTY_TEXT;
    style.align_items = EMPTY_TEXT;
    style.text_align = EMPTY_TEXT;
    style.shader_path = EMPTY_TEXT;
    style.tint = Color{ 0, 0, 0, 0 };
    return style;
}

// Appends a child, growing the child array in the document arena; false when no memory is left
bool NodeAppendChild(Node *parent, Node *child)
{
    if (parent->child_count == parent->child_capacity) {
        // NOTE: the outgrown array stays in the arena; only the pointer moves on
        int32_t capacity = (parent->child_capacity == 0)? FIRST_CHILD_CAPACITY : parent->child_capacity*2;
        Node **children = static_cast<Node **>(DocumentArenaAlloc(sizeof(Node *)*static_cast<uint64_t>(capacity), 8));
        if (children == nullptr) return false;
        if (parent->child_count > 0) std::memcpy(children, parent->children, sizeof(Node *)*static_cast<size_t>(parent->child_count));
        parent->children = children;
        parent->child_capacity = capacity;
    }
    parent->children[parent->child_count++] = child;
    child->parent = parent;
    return true;
}
