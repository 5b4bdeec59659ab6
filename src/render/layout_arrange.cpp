/**********************************************************************************************
*
*   layout_arrange - the arrange pass: percent and grow sizes and positions, top-down
*
*   NOTES:
*     A node resolves its own percent sizes against the available size its parent gives,
*     which is always the parent's inner size; so a percent size comes out the same in the
*     parent's sizing walk and in the child's own call. In-flow children follow one another
*     from the padding edge along the main axis, moved and spaced by justify-content and
*     centred on the cross axis by an align-items beginning with 'c'. Absolute children are
*     placed from the padding edge by their left, top and leading margins and take no room.
*
**********************************************************************************************/
#include "render/layout.h"

#include <algorithm>  // std::max

#include "document/node.h"          // Node, Style, ActiveStyle
#include "render/layout_steps.h"    // ResolveFlexSizes, JustifyMainAxis, IsInFlow, IsAbsolute

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Places an absolute child from the node's padding edge by its left, top and margins
static void PlaceAbsoluteChild(const Node *node, const Style &style, Node *child)
{
    const Style &child_style = *ActiveStyle(child);
    child->layout_box.x = node->layout_box.x + style.padding_left + child_style.left + child_style.margin_left;
    child->layout_box.y = node->layout_box.y + style.padding_top + child_style.top + child_style.margin_top;
}

// Places an in-flow child at the cursor and moves the cursor past it
static void PlaceInFlowChild(const Style &style, Node *child, Vector2 &cursor, float spacing,
                             float inner_width, float inner_height)
{
    const Style &margins = *ActiveStyle(child);
    bool centre = (style.align_items[0] == 'c');
    Rectangle &box = child->layout_box;
    // NOTE: the sums keep this order so that positions come out the same to the last bit
    if (style.flex_direction == FLEX_ROW) {
        cursor.x += margins.margin_left;
        box.x = cursor.x;
        box.y = cursor.y + margins.margin_top;
        if (centre) box.y += (inner_height - margins.margin_top - margins.margin_bottom - box.height)*0.5f;
        cursor.x = box.width + margins.margin_right + spacing + box.x;
    } else {
        cursor.y += margins.margin_top;
        box.y = cursor.y;
        box.x = cursor.x + margins.margin_left;
        if (centre) box.x += (inner_width - margins.margin_left - margins.margin_right - box.width)*0.5f;
        cursor.y = box.height + margins.margin_bottom + spacing + box.y;
    }
}

// Resolves a node's percent sizes against (available_width, available_height), then sizes,
// places and arranges its children; the node's box must hold its position (null allowed)
void ArrangeNode(Node *node, float available_width, float available_height)
{
    if (node == nullptr || node->visible == 0) return;
    const Style &style = *ActiveStyle(node);
    Rectangle &box = node->layout_box;
    if (style.width_unit == SIZE_PERCENT) box.width = (style.width/100.0f)*available_width;
    if (style.height_unit == SIZE_PERCENT) box.height = (style.height/100.0f)*available_height;

    float inner_width = std::max(0.0f, box.width - (style.padding_left + style.padding_right));
    float inner_height = std::max(0.0f, box.height - (style.padding_top + style.padding_bottom));
    bool row = (style.flex_direction == FLEX_ROW);
    float inner_main = row? inner_width : inner_height;
    float inner_cross = row? inner_height : inner_width;

    FlexSizing sizing = ResolveFlexSizes(node, style.flex_direction, inner_main, inner_cross);
    JustifyResult justify = JustifyMainAxis(style.justify_content, sizing.free_space, sizing.in_flow_count);

    Vector2 cursor = { box.x + style.padding_left, box.y + style.padding_top };
    if (row) cursor.x += justify.offset;
    else cursor.y += justify.offset;

    for (int32_t i = 0; i < node->child_count; i++) {
        Node *child = node->children[i];
        if (IsAbsolute(child)) PlaceAbsoluteChild(node, style, child);
        else if (IsInFlow(child)) PlaceInFlowChild(style, child, cursor, justify.spacing, inner_width, inner_height);
        else continue;
        ArrangeNode(child, inner_width, inner_height);
    }
}
