/**********************************************************************************************
*
*   camera_nodes - viewports that draw their children through a 2D camera
*
*   NOTES:
*     A node with camera="true" draws its children turned by camera_settings.rotation about
*     the top-left corner of its box and shaken while a shake runs; the first camera node of
*     a frame also draws the particles through its camera. With a shader in its style the
*     view goes into a render texture of the box's size, taken from a fixed pool that keeps
*     its textures from frame to frame, which is then drawn into the box through the shader.
*     Only the rotation of camera_settings affects drawing.
*
**********************************************************************************************/
#pragma once

#include "raylib.h"  // Camera2D, RenderTexture2D

struct Node;   // document/node.h
struct Style;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int CAMERA_TEXTURE_DEFAULT_WIDTH = 800;   // render texture width for a box under 1 px
constexpr int CAMERA_TEXTURE_DEFAULT_HEIGHT = 600;  // render texture height for a box under 1 px
constexpr int CAMERA_RENDER_TARGETS_KEPT = 16;      // free render targets kept for later frames

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
// Written by set_camera and shake_camera; kept across run() calls and hot reloads
extern Camera2D camera_settings;   // only `rotation` is read by the draw pass
extern float shake_intensity;      // largest shake offset, pixels
extern float shake_time_left;      // seconds the shake still runs; may end below 0

// The render target the latest camera node with a shader drew into (a copy; the pool owns
// the texture); all zero again once the targets are released
extern RenderTexture2D shared_render_texture;
extern int shared_render_width;
extern int shared_render_height;
extern int shared_render_texture_loaded;

// Render textures the camera nodes made since the module was loaded, and those loaded now
extern int camera_render_texture_loads;
extern int camera_render_textures_loaded;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Draws a visible camera node with its active style s (called by DrawNode)
void DrawCameraNode(Node *node, const Style &s);
// Marks the start of a frame's draw pass for the render target pool (called by DrawNode at the root)
void StartCameraFrame();
// Unloads every camera render target; called when the window closes
void ReleaseCameraRenderTexture();
