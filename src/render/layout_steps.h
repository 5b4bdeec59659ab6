/**********************************************************************************************
*
*   layout_steps - the algorithm steps shared by the measure and arrange passes
*
*   NOTES:
*     One step per file: layout_content (content size of a node), layout_flex (sizes of the
*     in-flow children along the main and cross axes), layout_justify (justify-content).
*     The axis helpers below read a box or a style along a node's main or cross axis.
*
**********************************************************************************************/
#pragma once

#include "raylib.h"          // Vector2, Rectangle
#include "document/node.h"   // Node, Style, FlexDirection, SizeUnit

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Result of the sizing walk over a node's in-flow children
struct FlexSizing {
    float used;          // main sizes plus main margins of the children that do not grow
    int grow_count;      // in-flow children whose main unit is SIZE_GROW
    float share;         // main-axis room given to each growing child, margins included
    int in_flow_count;   // in-flow children
    float free_space;    // inner main size left after every in-flow child
};

// Where justify-content puts the first child and what it adds after each one
struct JustifyResult {
    float offset;   // distance the cursor moves along the main axis before the first child
    float spacing;  // extra main-axis distance after each in-flow child
};

//----------------------------------------------------------------------------------
// Functions: axis helpers
//----------------------------------------------------------------------------------
// A visible child that is not absolutely positioned takes part in the flex line
inline bool IsInFlow(const Node *child)
{
    return child->visible != 0 && ActiveStyle(child)->position == 0;
}

// A visible child placed by its left and top, out of the flex line
inline bool IsAbsolute(const Node *child)
{
    return child->visible != 0 && ActiveStyle(child)->position == 1;
}

// The box's size along the main axis of `direction`
inline float &MainSize(Rectangle &box, FlexDirection direction)
{
    return (direction == FLEX_ROW)? box.width : box.height;
}

// The box's size along the cross axis of `direction`
inline float &CrossSize(Rectangle &box, FlexDirection direction)
{
    return (direction == FLEX_ROW)? box.height : box.width;
}

// Sum of the two margins of a style along the main axis of `direction`
inline float MainMargins(const Style &style, FlexDirection direction)
{
    return (direction == FLEX_ROW)? style.margin_left + style.margin_right
                                  : style.margin_top + style.margin_bottom;
}

//----------------------------------------------------------------------------------
// Functions: steps
//----------------------------------------------------------------------------------
// Content size of a node from its text, image or circle; (0, 0) for every other node
Vector2 MeasureContent(const Node *node, const Style &style);

// Resolves the percent and grow sizes of a node's in-flow children in their boxes
FlexSizing ResolveFlexSizes(Node *node, FlexDirection direction, float inner_main, float inner_cross);

// Reads justify-content for the free main-axis space left by `in_flow_count` children
JustifyResult JustifyMainAxis(const char *justify_content, float free_space, int in_flow_count);
