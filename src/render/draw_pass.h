/**********************************************************************************************
*
*   draw_pass - draws the document tree into the current frame
*
*   NOTES:
*     Each node is drawn at its layout box with its active style: content by kind, then the
*     border, then its first MAX_DRAWN_CHILDREN children in stable ascending z-index order.
*     A node's fragment shader is in force for its content, border and subtree; a descendant
*     with a shader of its own switches back to the one it found after its subtree.
*     Camera nodes go to camera_nodes, which reuses the shader switch, the uniforms and the
*     children step declared here. Layout measures text with MeasureStyledText, the measure
*     the pass draws by, so a text's box and its drawing always agree.
*
**********************************************************************************************/
#pragma once

#include "raylib.h"  // Shader, Texture2D, Font, Vector2

struct Node;   // document/node.h
struct Style;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int MAX_DRAWN_CHILDREN = 1024;     // children of one node that are ordered and drawn
constexpr int ROUNDED_SEGMENTS = 8;          // segments of rounded backgrounds and borders
constexpr float TEXT_SPACING = 1.0f;         // letter spacing of MeasureTextEx and DrawTextEx
constexpr float BUTTON_TEXT_INSET = 5.0f;    // button text distance from the box's left edge
constexpr Color OPAQUE_WHITE = { 255, 255, 255, 255 };  // untinted drawing of textures

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// A text measured the way the pass draws it
struct StyledTextMeasure {
    Vector2 size;   // width and height the text takes
    Font font;      // the style's font, valid when has_font is true
    bool has_font;  // false: drawn with raylib's default font at the truncated font size
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern Shader current_shader;     // shader whose mode is begun; id 0 while the default is in force
extern Texture2D white_texture;   // 1 x 1 opaque white, for shaded container backgrounds

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Draws a node and its subtree; null and invisible nodes draw nothing
void DrawNode(Node *node);

// A colour is drawn only when its alpha is above 0
inline bool ColorVisible(Color color) { return color.a > 0; }
// Truncation toward zero for raylib's integer calls; NaN gives 0 and huge values are clamped
int TruncateToInt(float value);
// Makes shader S the one in force, ending and beginning shader modes only when ids differ
void SwitchShader(Shader shader);
// Uploads the "time" and "rotation" uniforms that the shader declares
void SetShaderUniforms(Shader shader, const Style &s);
// Draws the node's first MAX_DRAWN_CHILDREN children in stable ascending z-index order
void DrawChildren(Node *node);
// Roundness of a w x h box for a corner radius r, for raylib's rounded calls
float BoxRoundness(float w, float h, float r);
// Size of a text at the style's font and font size, and the font it is drawn with
StyledTextMeasure MeasureStyledText(const char *text, const Style &s);

// Releases the GPU resources of the pass (white_texture, the camera render texture);
// called before the window closes
void ReleaseDrawResources();
