/**********************************************************************************************
*
*   layout_content - the content size of a node: text, image or circle
*
*   NOTES:
*     Text is measured with the node's font when its font family names a font that loaded,
*     else with raylib's default font at the font size truncated to whole pixels; the
*     default-font height is the font size itself, fraction included.
*     A button is 10 pixels wider than its text; images take their texture's size.
*
**********************************************************************************************/
#include "render/layout_steps.h"

#include "raylib.h"                // MeasureText, MeasureTextEx
#include "render/asset_cache.h"    // FontCacheGet, TextureCacheGet
#include "render/draw_pass.h"      // TruncateToInt, TEXT_SPACING: text is measured as it is drawn

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr float BUTTON_EXTRA_WIDTH = 10.0f;  // room around a button's text

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Size of a text at the style's font and font size
static Vector2 MeasureStyledText(const char *text, const Style &style)
{
    float font_size = style.font_size;
    if (style.font_family[0] != '\0') {
        Font font = FontCacheGet(style.font_family);
        if (font.texture.id != 0) return MeasureTextEx(font, text, font_size, TEXT_SPACING);
    }
    // NOTE: the default font measures at whole pixels, but the height keeps the fraction;
    // a style sheet may give "nan" or "1e30", which truncate without overflowing
    return Vector2{ static_cast<float>(MeasureText(text, TruncateToInt(font_size))), font_size };
}

// Content size of a node from its text, image or circle; (0, 0) for every other node
Vector2 MeasureContent(const Node *node, const Style &style)
{
    switch (node->kind) {
        case NODE_TEXT:
        case NODE_BUTTON: {
            if (node->text[0] == '\0') break;
            Vector2 size = MeasureStyledText(node->text, style);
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
