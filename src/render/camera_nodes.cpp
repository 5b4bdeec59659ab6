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
*     Render targets: a fixed pool of render textures, each kept at the size it was made
*     with. A textured camera takes a target of its size that no drawing in progress holds,
*     holds it until its quad is drawn and then gives it back, so camera nodes of different
*     sizes keep a target each and a steady scene makes none after its first frame. A size
*     no target has yet is made in an empty target, or in the least recently used free one
*     once CAMERA_RENDER_TARGETS_KEPT free ones are loaded; a target drawn into in this frame
*     or the one before is never the one remade, so a steady scene of more sizes than that
*     keeps them all. What stays loaded is bounded by the deepest textured nest drawn plus
*     the sizes of the last two frames plus that number, whatever sizes reloads and styles ask.
*     Nesting: raylib's 2D mode and texture mode do not nest, so the view in force (camera
*     transform and render target) is kept in `active_view`. An inner direct camera composes
*     its transform with the outer one, so it turns with the view it is part of; an inner
*     textured camera draws into a render target of its own (never one that an outer node is
*     drawing into, as those are held). When an inner node ends its camera or its target,
*     the outer node's target and transform are put back in force for the outer node's
*     remaining children, its particles and the inner node's own quad and border.
*
**********************************************************************************************/
#include "render/camera_nodes.h"

#include <array>    // the render target pool
#include <cstdint>  // uint64_t use stamps of the render targets

#include "raymath.h"  // MatrixMultiply, MatrixToFloat for nested camera transforms
#include "rlgl.h"     // rlLoadIdentity, rlMultMatrixf, rlDrawRenderBatchActive

#include "document/markup_loader.h"  // MAX_OPEN_ELEMENTS, the deepest nesting a document has
#include "document/node.h"       // Node, Style
#include "assets/asset_cache.h"  // ShaderCacheGet
#include "render/draw_pass.h"    // shader switch, uniforms, children step, draw counting helpers
#include "render/particles.h"    // UpdateAndDrawParticles
#include "render/frame_counters.h" // draw_call_count

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr Color OPAQUE_BLACK = { 0, 0, 0, 255 };
// Every textured camera of the deepest document the markup loader builds can hold a target at once
static constexpr int CAMERA_RENDER_TARGET_LIMIT = MAX_OPEN_ELEMENTS + 1;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// What the drawing in progress goes through: a camera transform and a render target
struct CameraView {
    int has_camera;          // a camera node's transform is loaded
    Matrix transform;        // the composed transform of the camera nodes in force
    int has_target;          // drawing goes into a camera node's render texture
    RenderTexture2D target;  // that render texture
};

// One render texture of the pool and who uses it
struct CameraRenderTarget {
    RenderTexture2D texture;
    int width;          // size it was made with
    int height;
    int held;           // a textured camera is drawing into it or has yet to draw its quad
    uint64_t last_use;  // stamp of the latest camera that took it; the smallest is remade first
    uint64_t drawn_frame;  // camera_frame_stamp of the latest frame a camera drew into it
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

int camera_render_texture_loads = 0;
int camera_render_textures_loaded = 0;

static CameraView active_view = {};  // window, no camera, between frames

// NOTE: the loaded targets are always the first camera_render_textures_loaded entries: a
// target is only unloaded to be remade at once, or all together at release
static std::array<CameraRenderTarget, CAMERA_RENDER_TARGET_LIMIT> camera_render_targets = {};
static uint64_t camera_render_target_stamp = 0;  // counts the takings of targets
static uint64_t camera_frame_stamp = 0;          // counts the frames whose draw pass began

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

// Marks a target as taken by the camera being drawn and records it as the latest one used
static CameraRenderTarget *HoldRenderTarget(CameraRenderTarget &target)
{
    target.held = 1;
    camera_render_target_stamp += 1;
    target.last_use = camera_render_target_stamp;
    target.drawn_frame = camera_frame_stamp;
    shared_render_texture = target.texture;
    shared_render_width = target.width;
    shared_render_height = target.height;
    shared_render_texture_loaded = 1;
    return &target;
}

// A target some camera drew into in this frame or the previous one, so likely to be asked again
static bool DrawnRecently(const CameraRenderTarget &target)
{
    return target.drawn_frame + 1 >= camera_frame_stamp;
}

// Holds a free render target of the asked size, made when none is loaded; null when all are held
static CameraRenderTarget *AcquireRenderTarget(int rw, int rh)
{
    CameraRenderTarget *oldest_free = nullptr;
    CameraRenderTarget *oldest_stale = nullptr;  // oldest free one not drawn recently
    int free_loaded = 0;
    for (int i = 0; i < camera_render_textures_loaded; i++) {
        CameraRenderTarget &target = camera_render_targets[i];
        if (target.held != 0) continue;
        if (target.width == rw && target.height == rh) return HoldRenderTarget(target);
        free_loaded += 1;
        if (oldest_free == nullptr || target.last_use < oldest_free->last_use) oldest_free = &target;
        if (DrawnRecently(target)) continue;
        if (oldest_stale == nullptr || target.last_use < oldest_stale->last_use) oldest_stale = &target;
    }
    bool has_empty = camera_render_textures_loaded < CAMERA_RENDER_TARGET_LIMIT;
    CameraRenderTarget *target = nullptr;
    if (oldest_stale != nullptr && (!has_empty || free_loaded >= CAMERA_RENDER_TARGETS_KEPT)) {
        target = oldest_stale;
    } else if (has_empty) {
        target = &camera_render_targets[camera_render_textures_loaded];
    } else {
        // NOTE: a full pool whose free targets were all drawn into recently remakes the least
        // recently used of them, as it always has: more sizes than the pool holds are drawn
        // every frame, each frame remaking some. With none free the camera draws directly.
        target = oldest_free;
    }
    if (target == nullptr) return nullptr;

    // NOTE: loading and unloading leave the window's framebuffer bound, so what the outer
    // view has drawn is sent to its target first; an earlier quad of this frame may also still
    // wait in the batch for the texture about to be unloaded
    rlDrawRenderBatchActive();
    if (target == oldest_free || target == oldest_stale) UnloadRenderTexture(target->texture);
    else camera_render_textures_loaded += 1;
    target->texture = LoadRenderTexture(rw, rh);
    target->width = rw;
    target->height = rh;
    camera_render_texture_loads += 1;
    return HoldRenderTarget(*target);
}

// Gives a target back once the camera's quad is drawn; the batch still holds that quad
static void ReleaseRenderTarget(CameraRenderTarget *target)
{
    target->held = 0;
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
    CameraRenderTarget *target = AcquireRenderTarget(rw, rh);
    // NOTE: every target is held only in a nest deeper than a loaded document can be
    if (target == nullptr) { DrawCameraDirect(node, s); return; }

    // The view is drawn without the shader of any ancestor
    Shader saved = current_shader;
    if (current_shader.id != 0) {
        EndShaderMode();
        current_shader = Shader{};
    }
    BeginTextureMode(target->texture);
    ClearBackground(OPAQUE_BLACK);
    if (ColorVisible(s.background_color)) DrawRectangle(0, 0, rw, rh, s.background_color);
    Vector2 shake = NextShakeOffsets();
    Camera2D camera = { shake, Vector2{ box.x, box.y }, camera_settings.rotation, 1.0f };
    BeginMode2D(camera);
    // Inside its texture the view starts a chain of its own: the outer transform applies to the quad
    active_view = CameraView{ 1, GetCameraMatrix2D(camera), 1, target->texture };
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
    Texture2D texture = target->texture.texture;
    Rectangle source = { 0, 0, static_cast<float>(texture.width), -static_cast<float>(texture.height) };
    DrawTexturePro(texture, source, box, Vector2{ 0, 0 }, 0.0f, OPAQUE_WHITE);
    draw_call_count += 1;
    ReleaseRenderTarget(target);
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

// Starts a new frame for the render targets: those drawn into two frames ago become remakable
void StartCameraFrame()
{
    camera_frame_stamp += 1;
}

// Unloads the camera render targets while the window's context exists
void ReleaseCameraRenderTexture()
{
    for (int i = 0; i < camera_render_textures_loaded; i++) {
        UnloadRenderTexture(camera_render_targets[i].texture);
        camera_render_targets[i] = CameraRenderTarget{};
    }
    camera_render_textures_loaded = 0;
    shared_render_texture = RenderTexture2D{};
    shared_render_width = 0;
    shared_render_height = 0;
    shared_render_texture_loaded = 0;
    active_view = CameraView{};
}
