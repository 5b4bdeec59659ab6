/**********************************************************************************************
*
*   draw_pass - draws the document tree into the current frame
*
*   NOTES:
*     Order for one node: shader switch, content by kind, border, children by z-index,
*     shader switched back. Only visible subtrees are walked.
*     The per-level ordering arrays are stacked in one buffer that outlives the frame: each
*     level takes its n entries on top and gives them back when its children are drawn, so
*     any depth the markup loader accepts is drawn and a warm frame allocates nothing.
*     NOTE: the buffer may move while a deeper level grows it, so a level reads its entries
*     by index, never through a pointer kept across a DrawNode call.
*     Draw calls counted: backgrounds, texts, images, circles, lines, borders.
*
**********************************************************************************************/
#include "render/draw_pass.h"

#include <cmath>    // std::isnan for truncation of drawing coordinates
#include <new>      // std::bad_alloc when the ordering buffer cannot grow
#include <vector>   // the ordering buffer

#include "document/node.h"      // Node, Style, ActiveStyle, NodeKind
#include "assets/asset_cache.h" // ShaderCacheGet, TextureCacheGet, FontCacheGet
#include "render/camera_nodes.h" // DrawCameraNode, StartCameraFrame, ReleaseCameraRenderTexture
#include "render/frame_counters.h" // draw_call_count

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr float DRAW_COORDINATE_LIMIT = 1.0e9f;  // truncation clamp, far off any screen

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
Shader current_shader = {};
Texture2D white_texture = {};

static std::vector<Node *> draw_order;  // stacked ordering arrays of the levels being drawn
static size_t draw_order_top = 0;       // entries in use by the levels above

//----------------------------------------------------------------------------------
// Functions: helpers shared with the camera paths
//----------------------------------------------------------------------------------
// Truncation toward zero, kept far inside int range so no conversion overflows
int TruncateToInt(float value)
{
    if (std::isnan(value)) return 0;
    if (value > DRAW_COORDINATE_LIMIT) value = DRAW_COORDINATE_LIMIT;
    if (value < -DRAW_COORDINATE_LIMIT) value = -DRAW_COORDINATE_LIMIT;
    return static_cast<int>(value);
}

// Roundness of a w x h box for a corner radius r
float BoxRoundness(float w, float h, float r)
{
    float m = (w < h)? w : h;
    float q = (m > 0.0f)? r/m : 0.0f;
    return (q < 1.0f)? q : 1.0f;
}

// Makes a shader the one in force; nothing happens when its id is already in force
void SwitchShader(Shader shader)
{
    if (shader.id == current_shader.id) return;
    if (current_shader.id != 0) EndShaderMode();
    if (shader.id != 0) BeginShaderMode(shader);
    current_shader = shader;
}

// Uploads "time" and "rotation" when the shader declares them; locations are looked up afresh
void SetShaderUniforms(Shader shader, const Style &s)
{
    int location = GetShaderLocation(shader, "time");
    if (location != -1) {
        float time = static_cast<float>(GetTime());
        SetShaderValue(shader, location, &time, SHADER_UNIFORM_FLOAT);
    }
    location = GetShaderLocation(shader, "rotation");
    if (location != -1) SetShaderValue(shader, location, &s.rotation, SHADER_UNIFORM_FLOAT);
}

// Draws the first MAX_DRAWN_CHILDREN children in stable ascending z-index order
void DrawChildren(Node *node)
{
    int n = (node->child_count < MAX_DRAWN_CHILDREN)? node->child_count : MAX_DRAWN_CHILDREN;
    if (n <= 0) return;

    size_t base = draw_order_top;
    if (draw_order.size() < base + n) {
        try {
            draw_order.resize(base + n);
        } catch (const std::bad_alloc &) {
            // NOTE: without room to order them the children are still drawn, in document order
            for (int i = 0; i < n; i++) DrawNode(node->children[i]);
            return;
        }
    }
    Node **order = draw_order.data() + base;
    for (int i = 0; i < n; i++) order[i] = node->children[i];

    bool sorted = true;
    for (int i = 1; i < n && sorted; i++) {
        sorted = ActiveStyle(order[i - 1])->z_index <= ActiveStyle(order[i])->z_index;
    }
    if (!sorted) {
        // Insertion sort: stable, so equal keys keep document order and higher keys draw on top
        for (int i = 1; i < n; i++) {
            Node *child = order[i];
            int32_t key = ActiveStyle(child)->z_index;
            int j = i;
            for (; j > 0 && ActiveStyle(order[j - 1])->z_index > key; j--) order[j] = order[j - 1];
            order[j] = child;
        }
    }

    draw_order_top = base + n;
    for (int i = 0; i < n; i++) DrawNode(draw_order[base + i]);
    draw_order_top = base;
}

//----------------------------------------------------------------------------------
// Functions: the text measure, shared with layout
//----------------------------------------------------------------------------------
// Size of a text at the style's font and font size, and the font that draws it
StyledTextMeasure MeasureStyledText(const char *text, const Style &s)
{
    if (s.font_family != nullptr && s.font_family[0] != '\0') {
        Font font = FontCacheGet(s.font_family);
        if (font.texture.id != 0) {
            return StyledTextMeasure{ MeasureTextEx(font, text, s.font_size, TEXT_SPACING), font, true };
        }
    }
    // NOTE: the default font measures at whole pixels, but the height keeps the fraction;
    // a style sheet may give "nan" or "1e30", which truncate without overflowing
    float width = static_cast<float>(MeasureText(text, TruncateToInt(s.font_size)));
    return StyledTextMeasure{ Vector2{ width, s.font_size }, Font{}, false };
}

//----------------------------------------------------------------------------------
// Functions: content by kind
//----------------------------------------------------------------------------------
// Plain or rounded box fill, chosen by the border radius
static void DrawBoxBackground(Rectangle box, const Style &s)
{
    if (s.border_radius > 0.0f) {
        DrawRectangleRounded(box, BoxRoundness(box.width, box.height, s.border_radius), ROUNDED_SEGMENTS, s.background_color);
    } else {
        DrawRectangle(TruncateToInt(box.x), TruncateToInt(box.y), TruncateToInt(box.width), TruncateToInt(box.height), s.background_color);
    }
    draw_call_count += 1;
}

// Container fill; under a shader a textured quad, so the shader sees 0..1 coordinates
static void DrawContainerBackground(Rectangle box, const Style &s, bool has_shader)
{
    if (!ColorVisible(s.background_color)) return;
    if (!has_shader) { DrawBoxBackground(box, s); return; }
    if (white_texture.id == 0) {
        Image image = GenImageColor(1, 1, OPAQUE_WHITE);
        white_texture = LoadTextureFromImage(image);
        UnloadImage(image);
    }
    DrawTexturePro(white_texture, Rectangle{ 0, 0, 1, 1 }, box, Vector2{ 0, 0 }, 0.0f, s.background_color);
    draw_call_count += 1;
}

// Text of a text node or button: left, button-inset or centred
static void DrawNodeText(const Node *node, Rectangle box, const Style &s)
{
    if (node->text == nullptr || node->text[0] == '\0') return;
    StyledTextMeasure measure = MeasureStyledText(node->text, s);
    float tw = measure.size.x, th = measure.size.y;
    float px = box.x, py = box.y;
    if (s.text_align != nullptr && s.text_align[0] == 'c') {
        px = box.x + (box.width - tw)*0.5f;
        py = box.y + (box.height - th)*0.5f;
    } else if (node->kind == NODE_BUTTON) {
        px = box.x + BUTTON_TEXT_INSET;
        py = box.y + (box.height - th)*0.5f;
    }
    if (measure.has_font) DrawTextEx(measure.font, node->text, Vector2{ px, py }, s.font_size, TEXT_SPACING, s.text_color);
    else DrawText(node->text, TruncateToInt(px), TruncateToInt(py), TruncateToInt(s.font_size), s.text_color);
    draw_call_count += 1;
}

// Image stretched over the box, turned about the box's centre
static void DrawNodeImage(const Node *node, Rectangle box, const Style &s)
{
    if (node->src == nullptr || node->src[0] == '\0') return;
    Texture2D texture = TextureCacheGet(node->src);
    if (texture.id == 0) return;
    Rectangle source = { 0, 0, static_cast<float>(texture.width), static_cast<float>(texture.height) };
    Rectangle dest = { box.x + box.width*0.5f, box.y + box.height*0.5f, box.width, box.height };
    Color tint = ColorVisible(s.tint)? s.tint : OPAQUE_WHITE;
    DrawTexturePro(texture, source, dest, Vector2{ box.width*0.5f, box.height*0.5f }, s.rotation, tint);
    draw_call_count += 1;
}

// Content of a non-camera node by its kind
static void DrawNodeContent(const Node *node, Rectangle box, const Style &s, bool has_shader)
{
    switch (node->kind) {
        case NODE_CONTAINER: DrawContainerBackground(box, s, has_shader); break;
        case NODE_TEXT: DrawNodeText(node, box, s); break;
        case NODE_IMAGE: DrawNodeImage(node, box, s); break;
        case NODE_BUTTON:
            // Never the textured form: a button's shader shows only on its text and border
            if (ColorVisible(s.background_color)) DrawBoxBackground(box, s);
            DrawNodeText(node, box, s);
            break;
        case NODE_CIRCLE: {
            float r = (node->radius <= 0.0f)? box.width*0.5f : node->radius;
            DrawCircle(TruncateToInt(box.x + r), TruncateToInt(box.y + r), r, node->color);
            draw_call_count += 1;
        } break;
        case NODE_LINE:
            DrawLineEx(Vector2{ box.x, box.y }, Vector2{ box.x + node->x2, box.y + node->y2 }, node->thickness, node->color);
            draw_call_count += 1;
            break;
        default: break;  // audio nodes and unknown kinds draw nothing
    }
}

// Outline: rounded outside the box, square inside it
static void DrawNodeBorder(Rectangle box, const Style &s)
{
    if (!(s.border_width > 0.0f) || !ColorVisible(s.border_color)) return;
    if (s.border_radius > 0.0f) {
        DrawRectangleRoundedLinesEx(box, BoxRoundness(box.width, box.height, s.border_radius), ROUNDED_SEGMENTS, s.border_width, s.border_color);
    } else {
        DrawRectangleLinesEx(box, s.border_width, s.border_color);
    }
    draw_call_count += 1;
}

//----------------------------------------------------------------------------------
// Functions: the pass
//----------------------------------------------------------------------------------
// Draws a node and its subtree
void DrawNode(Node *node)
{
    if (node == nullptr || node->visible == 0) return;
    const Style &s = *ActiveStyle(node);
    bool is_root = (node->parent == nullptr);
    // NOTE: the root forgets the shader of the last frame without ending it: none is in force
    if (is_root) {
        current_shader = Shader{};
        StartCameraFrame();  // the frame loop draws the root once a frame
    }
    if (node->camera != 0) { DrawCameraNode(node, s); return; }

    Shader saved = current_shader;
    bool has_shader = (s.shader_path != nullptr && s.shader_path[0] != '\0');
    if (has_shader) {
        Shader shader = ShaderCacheGet(s.shader_path);
        if (shader.id != 0) {
            SetShaderUniforms(shader, s);
            SwitchShader(shader);
        }
    }
    Rectangle box = node->layout_box;
    DrawNodeContent(node, box, s, has_shader);
    DrawNodeBorder(box, s);
    DrawChildren(node);
    if (has_shader) SwitchShader(saved);
    if (is_root && current_shader.id != 0) {
        EndShaderMode();
        current_shader = Shader{};
    }
}

// Releases white_texture and the camera render targets while the window's context exists
void ReleaseDrawResources()
{
    if (white_texture.id != 0) UnloadTexture(white_texture);
    white_texture = Texture2D{};
    current_shader = Shader{};
    ReleaseCameraRenderTexture();
}
