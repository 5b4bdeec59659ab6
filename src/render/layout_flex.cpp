/**********************************************************************************************
*
*   layout_flex - sizes of a node's in-flow children along its main and cross axes
*
*   NOTES:
*     Percent sizes are percentages of the node's inner size on the same axis. Children
*     that grow share the inner main size left after the others (their margins included in
*     the share); nothing shrinks, so when the others fill or overflow it they get 0.
*     A grow unit on the cross axis has no effect: that size stays as measured (0).
*
**********************************************************************************************/
#include "render/layout_steps.h"

#include <algorithm>  // std::max

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Resolves the percent and grow sizes of a node's in-flow children in their boxes
FlexSizing ResolveFlexSizes(Node *node, FlexDirection direction, float inner_main, float inner_cross)
{
    FlexSizing sizing = { 0.0f, 0, 0.0f, 0, 0.0f };
    bool row = (direction == FLEX_ROW);

    // Sizing walk: percent sizes on both axes, and the room taken by children that do not grow
    for (int32_t i = 0; i < node->child_count; i++) {
        Node *child = node->children[i];
        if (!IsInFlow(child)) continue;
        const Style &style = *ActiveStyle(child);
        SizeUnit main_unit = row? style.width_unit : style.height_unit;
        SizeUnit cross_unit = row? style.height_unit : style.width_unit;
        float &main_size = MainSize(child->layout_box, direction);
        if (main_unit == SIZE_GROW) {
            sizing.grow_count += 1;
        } else {
            if (main_unit == SIZE_PERCENT) main_size = ((row? style.width : style.height)/100.0f)*inner_main;
            sizing.used += main_size + MainMargins(style, direction);
        }
        if (cross_unit == SIZE_PERCENT) {
            CrossSize(child->layout_box, direction) = ((row? style.height : style.width)/100.0f)*inner_cross;
        }
        sizing.in_flow_count += 1;
    }

    // Share of the free room for each growing child
    if (sizing.grow_count > 0 && inner_main - sizing.used > 0.0f) {
        sizing.share = (inner_main - sizing.used)/static_cast<float>(sizing.grow_count);
    }
    if (sizing.grow_count > 0) {
        for (int32_t i = 0; i < node->child_count; i++) {
            Node *child = node->children[i];
            if (!IsInFlow(child)) continue;
            const Style &style = *ActiveStyle(child);
            if ((row? style.width_unit : style.height_unit) != SIZE_GROW) continue;
            MainSize(child->layout_box, direction) = std::max(0.0f, sizing.share - MainMargins(style, direction));
        }
    }

    sizing.free_space = inner_main - (static_cast<float>(sizing.grow_count)*sizing.share + sizing.used);
    return sizing;
}
