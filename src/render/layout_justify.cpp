/**********************************************************************************************
*
*   layout_justify - justify-content: where the first child starts and the gap after each
*
*   NOTES:
*     The keyword is recognised by single characters: 'c' (center), 'f' with a sixth 'e'
*     (flex-end), 's' with a seventh 'b' (space-between) or 'a' (space-around). Anything
*     else, space-evenly included, starts the children at the padding edge. Only free room
*     above 0 is distributed: children that do not fit overflow at the end.
*
**********************************************************************************************/
#include "render/layout_steps.h"

#include <cstring>  // strlen

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Reads justify-content for the free main-axis space left by `in_flow_count` children
JustifyResult JustifyMainAxis(const char *justify_content, float free_space, int in_flow_count)
{
    JustifyResult result = { 0.0f, 0.0f };
    if (!(free_space > 0.0f)) return result;

    // NOTE: a character position at or past the end of the text matches nothing
    size_t length = std::strlen(justify_content);
    char first = (length > 0)? justify_content[0] : '\0';
    char sixth = (length > 5)? justify_content[5] : '\0';
    char seventh = (length > 6)? justify_content[6] : '\0';

    if (first == 'c') {
        result.offset = free_space*0.5f;
    } else if (first == 'f' && sixth == 'e') {
        result.offset = free_space;
    } else if (first == 's' && seventh == 'b') {
        if (in_flow_count > 1) result.spacing = free_space/static_cast<float>(in_flow_count - 1);
    } else if (first == 's' && seventh == 'a') {
        if (in_flow_count > 0) {
            result.spacing = free_space/static_cast<float>(in_flow_count);
            result.offset = result.spacing*0.5f;
        }
    }
    return result;
}
