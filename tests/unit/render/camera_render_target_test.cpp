// The render targets of camera nodes with a shader, against a real GL context: how many render
// textures a scene makes on its first frame and after it, and how many stay loaded.
// The suite starts its own Xvfb when no display is set, so it runs under plain ctest.
#include <gtest/gtest.h>

#include <string>   // markup of the scenes

#include "document/markup_loader.h"  // MAX_OPEN_ELEMENTS, which sizes the render target pool
#include "layout_fixtures.h"      // LoadLayoutFixture, LayOut
#include "private_display.h"      // OpenTestWindow, CloseTestWindow
#include "render/camera_nodes.h"  // the render texture counters, CAMERA_RENDER_TARGETS_KEPT
#include "render/draw_pass.h"     // DrawNode, ReleaseDrawResources

namespace {

// Markup of a camera node with a shader (one raylib replaces by its default) holding `children`
std::string TexturedCamera(int left, int top, int width, int height, const std::string &children = "")
{
    return "<div camera=\"true\" style=\"position: absolute; left: " + std::to_string(left) +
           "; top: " + std::to_string(top) + "; width: " + std::to_string(width) +
           "; height: " + std::to_string(height) + "; shader: no such shader.fs\">" + children + "</div>";
}

// `count` textured cameras side by side, each of a size of its own
std::string TexturedCamerasOfDistinctSizes(int count)
{
    std::string cameras;
    for (int i = 0; i < count; i++) cameras += TexturedCamera(2 * i, 0, 10 + i, 5 + i);
    return cameras;
}

// Loads a document of `body` laid out in the window's size
Node *LoadScene(const std::string &body)
{
    Node *root = LoadLayoutFixture("<div>" + body + "</div>");
    if (root != nullptr) LayOut(root, 200.0f, 100.0f);
    return root;
}

// Draws one frame of a tree
void DrawFrame(Node *root)
{
    BeginDrawing();
    ClearBackground(BLACK);
    DrawNode(root);
    EndDrawing();
}

class CameraRenderTargetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenTestWindow("camera render target test")); }
    static void TearDownTestSuite() { CloseTestWindow(ReleaseDrawResources); }
    void SetUp() override { ReleaseCameraRenderTexture(); }
};

TEST_F(CameraRenderTargetTest, SteadySceneMakesItsRenderTexturesOnItsFirstFrameOnly)
{
    struct Case { const char *scene; std::string body; int textures; };
    const Case cases[] = {
        { "two sizes side by side", TexturedCamera(0, 0, 40, 20) + TexturedCamera(50, 0, 60, 30), 2 },
        { "one size side by side", TexturedCamera(0, 0, 40, 20) + TexturedCamera(50, 0, 40, 20), 1 },
        { "four of one size nested",
          TexturedCamera(0, 0, 40, 20, TexturedCamera(0, 0, 40, 20, TexturedCamera(0, 0, 40, 20, TexturedCamera(0, 0, 40, 20)))), 4 },
        { "three sizes nested beside one of the outer size",
          TexturedCamera(0, 0, 120, 80, TexturedCamera(5, 5, 60, 40, TexturedCamera(5, 5, 30, 20))) + TexturedCamera(130, 0, 120, 80), 3 },
        // More sizes than free targets are kept: each frame draws every size again
        { "twenty sizes side by side", TexturedCamerasOfDistinctSizes(20), 20 },
        { "twenty sizes beside a nest of three",
          TexturedCamerasOfDistinctSizes(20) + TexturedCamera(0, 0, 120, 80, TexturedCamera(5, 5, 60, 40, TexturedCamera(5, 5, 30, 20))), 23 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scene);
        ReleaseCameraRenderTexture();
        Node *root = LoadScene(c.body);
        ASSERT_NE(root, nullptr);
        int before = camera_render_texture_loads;
        DrawFrame(root);
        EXPECT_EQ(camera_render_texture_loads - before, c.textures);
        for (int frame = 0; frame < 5; frame++) {
            int frame_before = camera_render_texture_loads;
            DrawFrame(root);
            EXPECT_EQ(camera_render_texture_loads - frame_before, 0) << "frame " << frame + 2;
        }
        EXPECT_EQ(camera_render_textures_loaded, c.textures);
    }
}

TEST_F(CameraRenderTargetTest, ASizeThatChangesEveryFrameKeepsABoundedNumberLoaded)
{
    // The changing camera comes first; steady cameras beside it keep their targets, and its
    // sizes of two frames ago and older are the ones remade
    struct Case { const char *scene; int steady; int most_loaded; };
    const Case cases[] = {
        { "alone", 0, CAMERA_RENDER_TARGETS_KEPT },
        { "beside twenty steady sizes", 20, 20 + 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scene);
        ReleaseCameraRenderTexture();
        Node *root = LoadScene(TexturedCamera(0, 0, 40, 20) + TexturedCamerasOfDistinctSizes(c.steady));
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->child_count, 1 + c.steady);
        Node *camera = root->children[0];
        int before = camera_render_texture_loads;
        const int frames = 3 * CAMERA_RENDER_TARGETS_KEPT;
        for (int frame = 0; frame < frames; frame++) {
            camera->layout_box.width = static_cast<float>(41 + frame);
            DrawFrame(root);
            EXPECT_LE(camera_render_textures_loaded, c.most_loaded) << "frame " << frame + 1;
        }
        EXPECT_EQ(camera_render_texture_loads - before, c.steady + frames);  // one per new size, as it must
    }
}

TEST_F(CameraRenderTargetTest, MoreSizesThanThePoolHoldsFillItWithoutGoingPast)
{
    // The pool has a target for each textured camera of the deepest nest a document can have
    const int pool = MAX_OPEN_ELEMENTS + 1;
    Node *root = LoadScene(TexturedCamerasOfDistinctSizes(pool + 20));
    ASSERT_NE(root, nullptr);
    for (int frame = 0; frame < 3; frame++) {
        DrawFrame(root);
        EXPECT_EQ(camera_render_textures_loaded, pool) << "frame " << frame + 1;
    }
}

TEST_F(CameraRenderTargetTest, ReleaseUnloadsEveryTargetAndTheNextFrameMakesThemAgain)
{
    Node *root = LoadScene(TexturedCamera(0, 0, 40, 20, TexturedCamera(0, 0, 20, 10)) + TexturedCamera(50, 0, 60, 30));
    ASSERT_NE(root, nullptr);
    DrawFrame(root);
    ASSERT_EQ(camera_render_textures_loaded, 3);
    ReleaseCameraRenderTexture();
    EXPECT_EQ(camera_render_textures_loaded, 0);
    EXPECT_EQ(shared_render_texture_loaded, 0);
    int before = camera_render_texture_loads;
    DrawFrame(root);
    EXPECT_EQ(camera_render_texture_loads - before, 3);
}

}  // namespace
