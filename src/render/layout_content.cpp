/**********************************************************************************************
*
*   layout_content - the content size of a node: text, image or circle
*
*   NOTES:
*     Text is measured by the draw pass's MeasureStyledText, exactly as it is drawn.
*     A button is 10 pixels wider than its text; images take their texture's size.
*
**********************************************************************************************/
#include "render/layout_steps.h"

#include "raylib.h"                // Vector2, Texture2D
#include "assets/asset_cache.h"    // TextureCacheGet
#include "render/draw_pass.h"      // MeasureStyledText: text is measured as it is drawn

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr float BUTTON_EXTRA_WIDTH = 10.0f;  // room around a button's text

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Content size of a node from its text, image or circle; (0, 0) for every other node
Vector2 MeasureContent(const Node *node, const Style &style)
{
    switch (node->kind) {
        case NODE_TEXT:
        case NODE_BUTTON: {
            if (node->text[0] == '\0') break;
            Vector2 size = MeasureStyledText(node->text, style).size;
            if (node->kind == NODE_BUTTON) size.x += BUTTON_EXTRA_WIDTH;
            return size;
        }
        case NODE_IMAGE: {
            if (node->src[0] == '\0') break;
            Texture2D texture = TextureCacheGet(node->src);
            if (texture.id != 0) {
                return Vector2{ static_cast<float>(texture.width), static_cast<float>(texture.height) };
            }
            break;
        }
        case NODE_CIRCLE:
            return Vector2{ 2.0f*node->radius, 2.0f*node->radius };
        default:
            break;
    }
    return Vector2{ 0.0f, 0.0f };
}
