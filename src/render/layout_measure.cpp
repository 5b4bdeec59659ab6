/**********************************************************************************************
*
*   layout_measure - the measure pass: sizes that follow from content, bottom-up
*
*   NOTES:
*     Children are measured first. A fit-content size is the padding plus the larger of
*     the content size and the children's extent: their sum along the node's own main axis,
*     their largest along its cross axis, each child counted with its margins. Pixel sizes
*     are taken as they are; percent and grow sizes measure 0 and are set by the parent's
*     arrange pass. A node's own margins are never part of its size; x and y are untouched.
*
**********************************************************************************************/
#include "render/layout.h"

#include <algorithm>  // std::max

#include "document/node.h"          // Node, Style, ActiveStyle
#include "render/layout_steps.h"    // MeasureContent, IsInFlow

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Extent of the in-flow children, each with its margins
struct ChildrenExtent {
    float sum_width;
    float sum_height;
    float max_width;
    float max_height;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Sums and maxima of the in-flow children's measured boxes plus their margins
static ChildrenExtent MeasureChildrenExtent(const Node *node)
{
    ChildrenExtent extent = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int32_t i = 0; i < node->child_count; i++) {
        const Node *child = node->children[i];
        if (!IsInFlow(child)) continue;
        const Style &margins = *ActiveStyle(child);
        float w = child->layout_box.width + margins.margin_left + margins.margin_right;
        float h = child->layout_box.height + margins.margin_top + margins.margin_bottom;
        extent.sum_width += w;
        extent.sum_height += h;
        extent.max_width = std::max(extent.max_width, w);
        extent.max_height = std::max(extent.max_height, h);
    }
    return extent;
}

// One measured size: pixels as given, fit-content from padding, content and children, else 0
static float MeasuredSize(SizeUnit unit, float size, float padding, float content, float children)
{
    switch (unit) {
        case SIZE_PX: return size;
        case SIZE_FIT_CONTENT: return padding + std::max(content, children);
        default: return 0.0f;  // percent and grow: set by the parent
    }
}

// Sets the width and height of the boxes of a node and its visible descendants (null allowed)
void MeasureNode(Node *node)
{
    if (node == nullptr || node->visible == 0) return;
    for (int32_t i = 0; i < node->child_count; i++) MeasureNode(node->children[i]);

    const Style &style = *ActiveStyle(node);
    Vector2 content = MeasureContent(node, style);
    ChildrenExtent extent = MeasureChildrenExtent(node);
    bool row = (style.flex_direction == FLEX_ROW);

    node->layout_box.width = MeasuredSize(style.width_unit, style.width, style.padding_left + style.padding_right,
                                          content.x, row? extent.sum_width : extent.max_width);
    node->layout_box.height = MeasuredSize(style.height_unit, style.height, style.padding_top + style.padding_bottom,
                                           content.y, row? extent.max_height : extent.sum_height);
}
