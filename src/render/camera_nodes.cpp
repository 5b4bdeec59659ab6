/**********************************************************************************************
*
*   camera_nodes - viewports that draw their children through a 2D camera
*
*   NOTES:
*     Direct path: the background, the children and the particles go through a Camera2D
*     that turns them about the box's top-left corner and shakes them; the border is drawn
*     after the camera ends, square and still.
*     Render-texture path (the style names a shader): the view goes into an off-screen
*     texture with the box's corner at its origin, and the texture is drawn into the box
*     through the shader.
*     Nesting: raylib's 2D mode and texture mode do not nest, so the view in force (camera
*     transform and render target) is kept in `active_view`. An inner direct camera composes
*     its transform with the outer one, so it turns with the view it is part of; an inner
*     textured camera draws into a render target of its own nesting depth (never the one
*     its outer node is drawing into). When an inner node ends its camera or its target,
*     the outer node's target and transform are put back in force for the outer node's
*     remaining children, its particles and the inner node's own quad and border.
*
**********************************************************************************************/
#include "render/camera_nodes.h"

#include <new>     // std::bad_alloc when a nested render target cannot be recorded
#include <vector>  // render targets of textured camera nodes inside textured camera nodes

#include "raymath.h"  // MatrixMultiply, MatrixToFloat for nested camera transforms
#include "rlgl.h"     // rlLoadIdentity, rlMultMatrixf, rlDrawRenderBatchActive

#include "document/node.h"       // Node, Style
#include "render/asset_cache.h"  // ShaderCacheGet
#include "render/draw_pass.h"    // shader switch, uniforms, children step, draw counting helpers
#include "render/particles.h"    // UpdateAndDrawParticles
#include "host/frame_state.h"    // draw_call_count

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr Color OPAQUE_BLACK = { 0, 0, 0, 255 };

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// What the drawing in progress goes through: a camera transform and a render target
struct CameraView {
    int has_camera;          // a camera node's transform is loaded
    Matrix transform;        // the composed transform of the camera nodes in force
    int has_target;          // drawing goes into a camera node's render texture
    RenderTexture2D target;  // that render texture
    int target_depth;        // textured camera nodes open around the drawing
};

// A render target of a textured camera node nested in another textured one
struct NestedRenderTarget {
    RenderTexture2D texture;
    int width;
    int height;
    int loaded;
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
Camera2D camera_settings = {};
float shake_intensity = 0.0f;
float shake_time_left = 0.0f;

RenderTexture2D shared_render_texture = {};
int shared_render_width = 0;
int shared_render_height = 0;
int shared_render_texture_loaded = 0;

static CameraView active_view = {};                            // window, no camera, between frames
static std::vector<NestedRenderTarget> nested_render_targets;  // index = nesting depth - 1

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// This camera node's shake offsets; each drawn camera node takes the frame time off the shake
static Vector2 NextShakeOffsets()
{
    if (!(shake_time_left > 0.0f)) return Vector2{ 0, 0 };
    int n = TruncateToInt(shake_intensity);
    float dx = static_cast<float>(GetRandomValue(-n, n));
    n = TruncateToInt(shake_intensity);
    float dy = static_cast<float>(GetRandomValue(-n, n));
    shake_time_left -= GetFrameTime();
    return Vector2{ dx, dy };
}

// Loads a composed camera transform as raylib's BeginMode2D loads a single one
static void LoadViewTransform(Matrix transform)
{
    rlDrawRenderBatchActive();
    rlLoadIdentity();
    rlMultMatrixf(MatrixToFloat(transform));
}

// Puts a camera in force: alone at the outermost level, composed with the outer view inside one
static void BeginCameraView(Camera2D camera, const CameraView &outer)
{
    Matrix transform = GetCameraMatrix2D(camera);
    if (outer.has_camera) {
        transform = MatrixMultiply(transform, outer.transform);  // own camera first, then the outer
        LoadViewTransform(transform);
    } else {
        BeginMode2D(camera);
    }
    active_view.has_camera = 1;
    active_view.transform = transform;
}

// Brings back the view of the enclosing camera node after this one ended its mode
static void RestoreOuterView(const CameraView &outer, bool target_ended)
{
    if (target_ended && outer.has_target) BeginTextureMode(outer.target);
    if (outer.has_camera) LoadViewTransform(outer.transform);
    active_view = outer;
}

// Makes or reuses the render target of a nesting depth at the asked size; null when none can be had
static RenderTexture2D *AcquireRenderTarget(int depth, int rw, int rh)
{
    RenderTexture2D *texture = &shared_render_texture;
    int *width = &shared_render_width;
    int *height = &shared_render_height;
    int *loaded = &shared_render_texture_loaded;
    if (depth > 0) {
        if (nested_render_targets.size() < static_cast<size_t>(depth)) {
            try { nested_render_targets.resize(depth); } catch (const std::bad_alloc &) { return nullptr; }
        }
        NestedRenderTarget &nested = nested_render_targets[depth - 1];
        texture = &nested.texture;
        width = &nested.width;
        height = &nested.height;
        loaded = &nested.loaded;
    }
    bool size_differs = (rw != *width || rh != *height);
    if (*loaded != 0 && size_differs) {
        // NOTE: an earlier quad of this frame may still wait in the batch for the old texture
        rlDrawRenderBatchActive();
        UnloadRenderTexture(*texture);
    }
    if (*loaded == 0 || size_differs) {
        *texture = LoadRenderTexture(rw, rh);
        *width = rw;
        *height = rh;
        *loaded = 1;
    }
    return texture;
}

// Square outline drawn after the camera ended: neither turned nor shaken; counted
static void DrawCameraBorder(Rectangle box, const Style &s)
{
    if (!(s.border_width > 0.0f) || !ColorVisible(s.border_color)) return;
    DrawRectangleLinesEx(box, s.border_width, s.border_color);
    draw_call_count += 1;
}

// Camera node without a shader: everything but the border turns and shakes with the camera
static void DrawCameraDirect(Node *node, const Style &s)
{
    Rectangle box = node->layout_box;
    Vector2 shake = NextShakeOffsets();
    Camera2D camera = { Vector2{ box.x + shake.x, box.y + shake.y }, Vector2{ box.x, box.y }, camera_settings.rotation, 1.0f };
    CameraView outer = active_view;
    BeginCameraView(camera, outer);
    if (ColorVisible(s.background_color)) {
        DrawRectangle(TruncateToInt(box.x), TruncateToInt(box.y), TruncateToInt(box.width), TruncateToInt(box.height), s.background_color);
    }
    DrawChildren(node);
    UpdateAndDrawParticles();
    EndMode2D();
    RestoreOuterView(outer, false);
    DrawCameraBorder(box, s);
}

// Camera node with a shader: the view goes into a render texture drawn through the shader
static void DrawCameraThroughTexture(Node *node, const Style &s)
{
    Rectangle box = node->layout_box;
    int rw = TruncateToInt(box.width);
    int rh = TruncateToInt(box.height);
    if (rw < 1) rw = CAMERA_TEXTURE_DEFAULT_WIDTH;
    if (rh < 1) rh = CAMERA_TEXTURE_DEFAULT_HEIGHT;
    CameraView outer = active_view;
    RenderTexture2D *target = AcquireRenderTarget(outer.target_depth, rw, rh);
    if (target == nullptr) { DrawCameraDirect(node, s); return; }

    // The view is drawn without the shader of any ancestor
    Shader saved = current_shader;
    if (current_shader.id != 0) {
        EndShaderMode();
        current_shader = Shader{};
    }
    BeginTextureMode(*target);
    ClearBackground(OPAQUE_BLACK);
    if (ColorVisible(s.background_color)) DrawRectangle(0, 0, rw, rh, s.background_color);
    Vector2 shake = NextShakeOffsets();
    Camera2D camera = { shake, Vector2{ box.x, box.y }, camera_settings.rotation, 1.0f };
    BeginMode2D(camera);
    // Inside its texture the view starts a chain of its own: the outer transform applies to the quad
    active_view = CameraView{ 1, GetCameraMatrix2D(camera), 1, *target, outer.target_depth + 1 };
    DrawChildren(node);
    UpdateAndDrawParticles();
    EndMode2D();
    EndTextureMode();
    RestoreOuterView(outer, true);

    Shader shader = ShaderCacheGet(s.shader_path);
    if (shader.id != 0) {
        SetShaderUniforms(shader, s);
        SwitchShader(shader);
    }
    Texture2D texture = target->texture;
    Rectangle source = { 0, 0, static_cast<float>(texture.width), -static_cast<float>(texture.height) };
    DrawTexturePro(texture, source, box, Vector2{ 0, 0 }, 0.0f, OPAQUE_WHITE);
    draw_call_count += 1;
    SwitchShader(saved);
    DrawCameraBorder(box, s);
    if (node->parent == nullptr && current_shader.id != 0) {
        EndShaderMode();
        current_shader = Shader{};
    }
}

// Draws a visible camera node by the path its style chooses
void DrawCameraNode(Node *node, const Style &s)
{
    if (s.shader_path != nullptr && s.shader_path[0] != '\0') DrawCameraThroughTexture(node, s);
    else DrawCameraDirect(node, s);
}

// Unloads the camera render targets while the window's context exists
void ReleaseCameraRenderTexture()
{
    if (shared_render_texture_loaded != 0) UnloadRenderTexture(shared_render_texture);
    shared_render_texture = RenderTexture2D{};
    shared_render_width = 0;
    shared_render_height = 0;
    shared_render_texture_loaded = 0;
    for (NestedRenderTarget &nested : nested_render_targets) {
        if (nested.loaded != 0) UnloadRenderTexture(nested.texture);
    }
    nested_render_targets.clear();
    active_view = CameraView{};
}
