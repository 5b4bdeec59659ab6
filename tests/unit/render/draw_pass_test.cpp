// The draw pass against a real GL context: draw-call counts, the shader state it leaves,
// the child limit, deep documents, the camera shake, the GPU resources it releases with the
// window, and the shader cache (loading a shader needs the context).
// The suite starts its own Xvfb when no display is set, so it runs under plain ctest.
#include <gtest/gtest.h>

#include <cstdio>      // fopen for shader files
#include <cstdlib>     // malloc, free
#include <deque>       // node storage that keeps addresses stable
#include <map>         // child arrays by parent
#include <new>         // std::bad_alloc of the counting operator new
#include <string>      // file paths
#include <utime.h>     // utime, to give a shader file a new modification time
#include <vector>      // child arrays


#include "document/node.h"        // Node, Style, DefaultStyle
#include "assets/asset_cache.h"   // the shader cache, which needs the GL context
#include "render/camera_nodes.h"  // shared render texture state
#include "render/draw_pass.h"     // DrawNode, current_shader, white_texture
#include "render/frame_counters.h" // draw_call_count, particles_updated
#include "private_display.h"         // OpenTestWindow, CloseTestWindow

// C++ allocations counted while `counting_allocations` is set
static bool counting_allocations = false;
static int allocation_count = 0;

// NOTE: AddressSanitizer brings its own operator new; counting is left out under it
#if !defined(__SANITIZE_ADDRESS__)
void *operator new(size_t size)
{
    if (counting_allocations) allocation_count += 1;
    void *memory = std::malloc(size == 0? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

// NOTE: kept out of line so the compiler never pairs an inlined free with operator new
[[gnu::noinline]] void operator delete(void *memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void *memory, size_t) noexcept { std::free(memory); }
#endif

namespace {

// Owns the nodes of one hand-built tree
struct Tree {
    std::deque<Node> nodes;
    std::map<Node *, std::vector<Node *>> child_arrays;

    Node *Add(Node *parent, NodeKind kind)
    {
        Node &node = nodes.emplace_back();
        node = Node{};
        node.id = node.class_name = node.text = node.src = EMPTY_TEXT;
        node.kind = kind;
        node.visible = 1;
        node.thickness = 1.0f;
        node.color = WHITE;
        node.style = DefaultStyle();
        node.hover_style = node.style;
        node.layout_box = Rectangle{ 10, 10, 40, 20 };
        if (parent != nullptr) {
            std::vector<Node *> &array = child_arrays[parent];
            array.push_back(&node);
            parent->children = array.data();
            parent->child_count = parent->child_capacity = static_cast<int32_t>(array.size());
            node.parent = parent;
        }
        return &node;
    }
};

// Draws one frame of a tree and returns its draw-call count
int DrawFrame(Node *root)
{
    BeginDrawing();
    ClearBackground(BLACK);
    draw_call_count = 0;
    particles_updated = 1;  // no particles: only the tree's draws are counted
    DrawNode(root);
    EndDrawing();
    return draw_call_count;
}

class DrawPassTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenTestWindow("draw pass test")); }
    static void TearDownTestSuite() { CloseTestWindow(ReleaseDrawResources); }
};

TEST_F(DrawPassTest, ButtonCountsBackgroundTextAndBorder)
{
    struct Case { unsigned char background_alpha; const char *text; float border; int calls; };
    const Case cases[] = {
        { 255, "OK", 2.0f, 3 },
        { 0, "OK", 2.0f, 2 },
        { 255, "", 0.0f, 1 },
    };
    for (const Case &c : cases) {
        Tree tree;
        Node *button = tree.Add(nullptr, NODE_BUTTON);
        button->text = c.text;
        button->style.background_color = Color{ 200, 0, 0, c.background_alpha };
        button->style.border_width = c.border;
        button->style.border_color = WHITE;
        EXPECT_EQ(DrawFrame(button), c.calls) << "alpha " << int(c.background_alpha) << " text '" << c.text << "'";
    }
}

TEST_F(DrawPassTest, EveryKindCountsItsOwnDraws)
{
    Tree tree;
    Node *root = tree.Add(nullptr, NODE_CONTAINER);
    root->style.background_color = RED;                      // 1
    tree.Add(root, NODE_CIRCLE);                              // 1
    tree.Add(root, NODE_LINE);                                // 1
    Node *text = tree.Add(root, NODE_TEXT);
    text->text = "hi";                                        // 1
    tree.Add(root, NODE_TEXT);                                // empty text: 0
    Node *audio = tree.Add(root, NODE_AUDIO);
    audio->style.border_width = 1.0f;
    audio->style.border_color = WHITE;                        // its border: 1
    Node *image = tree.Add(root, NODE_IMAGE);
    image->src = "no such image.png";                         // failed texture: 0
    Node *hidden = tree.Add(root, NODE_CONTAINER);
    hidden->visible = 0;
    hidden->style.background_color = RED;
    tree.Add(hidden, NODE_CIRCLE);                            // hidden subtree: 0
    EXPECT_EQ(DrawFrame(root), 5);
}

TEST_F(DrawPassTest, CameraNodeCountsBorderAndTexturedQuad)
{
    Tree tree;
    Node *view = tree.Add(nullptr, NODE_TEXT);
    view->camera = 1;
    view->text = "never drawn";
    view->style.background_color = RED;
    view->style.border_width = 2.0f;
    view->style.border_color = WHITE;
    EXPECT_EQ(DrawFrame(view), 1);
    view->style.shader_path = "no such shader.fs";  // raylib gives its default shader
    EXPECT_EQ(DrawFrame(view), 2);
    EXPECT_EQ(shared_render_texture_loaded, 1);
    EXPECT_EQ(shared_render_width, 40);
    EXPECT_EQ(shared_render_height, 20);
    view->layout_box = Rectangle{ 0, 0, 0, 0 };
    EXPECT_EQ(DrawFrame(view), 2);
    EXPECT_EQ(shared_render_width, 800);
    EXPECT_EQ(shared_render_height, 600);
}

TEST_F(DrawPassTest, InvisibleRootLeavesTheShaderStateAlone)
{
    Tree tree;
    Node *root = tree.Add(nullptr, NODE_CONTAINER);
    root->visible = 0;
    root->style.background_color = RED;
    current_shader.id = 77;  // as if a mode were begun: the pass must not touch it
    EXPECT_EQ(DrawFrame(root), 0);
    EXPECT_EQ(current_shader.id, 77u);
    current_shader = Shader{};
}

TEST_F(DrawPassTest, RootEndsAShaderModeStillInForce)
{
    Tree tree;
    Node *root = tree.Add(nullptr, NODE_CONTAINER);
    root->style.background_color = RED;
    root->style.shader_path = "no such shader.fs";
    EXPECT_EQ(DrawFrame(root), 1);
    EXPECT_EQ(current_shader.id, 0u);
    EXPECT_NE(white_texture.id, 0u);  // the textured background made it
    unsigned int made = white_texture.id;
    DrawFrame(root);
    EXPECT_EQ(white_texture.id, made);  // and reuses it
}

TEST_F(DrawPassTest, OnlyTheFirst1024ChildrenAreDrawn)
{
    Tree tree;
    Node *root = tree.Add(nullptr, NODE_CONTAINER);
    for (int i = 0; i < 1500; i++) {
        Node *child = tree.Add(root, NODE_CONTAINER);
        child->style.background_color = RED;
        child->style.z_index = 1500 - i;  // reversed order: every frame sorts
    }
    EXPECT_EQ(DrawFrame(root), 1024);
}

TEST_F(DrawPassTest, DeepDocumentsAreDrawnWholeFrameAfterFrame)
{
    // Deeper than the markup loader's 256 open elements, with wide levels on the way
    Tree tree;
    Node *root = tree.Add(nullptr, NODE_CONTAINER);
    Node *level = root;
    int expected = 0;
    for (int depth = 0; depth < 300; depth++) {
        for (int i = 0; i < 3; i++) {
            Node *leaf = tree.Add(level, NODE_CONTAINER);
            leaf->style.background_color = RED;
            leaf->style.z_index = -i;
            expected += 1;
        }
        level = tree.Add(level, NODE_CONTAINER);
        level->style.z_index = -5;  // drawn first among its siblings
        level->style.background_color = BLUE;
        expected += 1;
    }
    EXPECT_EQ(DrawFrame(root), expected);
    // The ordering arrays of the first frame serve the next one: no allocation
    allocation_count = 0;
    counting_allocations = true;
    int warm = DrawFrame(root);
    counting_allocations = false;
    EXPECT_EQ(warm, expected);
    EXPECT_EQ(allocation_count, 0);
}

TEST_F(DrawPassTest, ReleaseForgetsTheTexturesOfTheContext)
{
    Tree tree;
    Node *root = tree.Add(nullptr, NODE_CONTAINER);
    root->style.background_color = RED;
    root->style.shader_path = "no such shader.fs";
    DrawFrame(root);
    Node *view = tree.Add(nullptr, NODE_CONTAINER);
    view->camera = 1;
    view->style.shader_path = "no such shader.fs";
    DrawFrame(view);
    ASSERT_NE(white_texture.id, 0u);
    ASSERT_EQ(shared_render_texture_loaded, 1);
    ReleaseDrawResources();
    EXPECT_EQ(white_texture.id, 0u);
    EXPECT_EQ(shared_render_texture_loaded, 0);
    EXPECT_EQ(shared_render_texture.id, 0u);
}

TEST_F(DrawPassTest, EveryCameraNodeDrawnRunsTheShakeDown)
{
    Tree tree;
    Node *root = tree.Add(nullptr, NODE_CONTAINER);
    for (int i = 0; i < 2; i++) tree.Add(root, NODE_CONTAINER)->camera = 1;
    shake_intensity = 0.5f;  // truncates to 0: no offset, yet the time runs down

    // No shake running: the time is left as it is, also a little below 0
    for (float left : { 0.0f, -0.001f }) {
        shake_time_left = left;
        DrawFrame(root);
        EXPECT_EQ(shake_time_left, left);
    }
    // The pass reads the frame time of the frame before; each camera node takes it off once
    float frame = GetFrameTime();
    ASSERT_GT(frame, 0.0f);
    shake_time_left = 1.0f;
    DrawFrame(root);
    EXPECT_FLOAT_EQ(shake_time_left, 1.0f - frame - frame);
    shake_intensity = 0.0f;
    shake_time_left = 0.0f;
}

// Writes a file for a test
void WriteFile(const std::string &path, const char *text)
{
    FILE *file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
}

// Gives a file a modification time `seconds` after the one it has
void TouchLater(const std::string &path, long seconds)
{
    long now = GetFileModTime(path.c_str());
    utimbuf times = { static_cast<time_t>(now + seconds), static_cast<time_t>(now + seconds) };
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// Slot of the shader entry stored under a path, or -1
int64_t ShaderSlot(const char *path)
{
    for (uint64_t i = 0; i < shader_cache.capacity; i++) {
        auto *entry = static_cast<ShaderCacheEntry *>(shader_cache.entries[i]);
        if (entry != nullptr && std::string(entry->path) == path) return static_cast<int64_t>(i);
    }
    return -1;
}

TEST_F(DrawPassTest, ShaderTableDoublesAtTheTwentyFourthPath)
{
    ShaderCacheRelease();
    auto fetch = [](int i) { ShaderCacheGet(("missing_" + std::to_string(i) + ".fs").c_str()); };
    for (int i = 0; i < 23; i++) fetch(i);  // unreadable files: raylib's default shader, cached
    EXPECT_EQ(shader_cache.capacity, 32u);
    fetch(23);
    EXPECT_EQ(shader_cache.capacity, 64u);
    for (int i = 0; i < 24; i++) fetch(i);  // every earlier path is still found
    EXPECT_EQ(shader_cache.count, 24u);
    ShaderCacheRelease();
}

TEST_F(DrawPassTest, ChangedShaderIsReplacedInPlaceOnlyWhenItCompiles)
{
    const char *good = "#version 330\nout vec4 finalColor;\nvoid main() { finalColor = vec4(1.0); }\n";
    std::string path = "/tmp/draw_pass_test_" + std::to_string(getpid()) + ".fs";
    WriteFile(path, good);
    ShaderCacheRelease();
    Shader first = ShaderCacheGet(path.c_str());
    ASSERT_NE(first.id, 0u);
    int64_t slot = ShaderSlot(path.c_str());
    ASSERT_GE(slot, 0);
    auto *entry = static_cast<ShaderCacheEntry *>(shader_cache.entries[slot]);

    ReloadChangedShaders();  // same stamp: nothing is loaded
    EXPECT_EQ(entry->shader.id, first.id);

    TouchLater(path, 10);
    ReloadChangedShaders();
    EXPECT_EQ(shader_cache.entries[slot], entry);  // same slot, same key
    EXPECT_NE(entry->shader.id, first.id);
    PlatformFileStamp reloaded_stamp = {};
    ASSERT_TRUE(PlatformGetFileStamp(path.c_str(), &reloaded_stamp));
    EXPECT_TRUE(entry->stamp == reloaded_stamp);
    EXPECT_EQ(ShaderCacheGet(path.c_str()).id, entry->shader.id);

    // A file that no longer compiles keeps the old shader and its stamp, to be tried again
    Shader second = entry->shader;
    PlatformFileStamp second_stamp = entry->stamp;
    WriteFile(path, "#version 330\nnot glsl\n");
    TouchLater(path, 10);
    ReloadChangedShaders();
    EXPECT_EQ(entry->shader.id, second.id);
    EXPECT_TRUE(entry->stamp == second_stamp);
    ShaderCacheRelease();
    std::remove(path.c_str());
}

}  // namespace
