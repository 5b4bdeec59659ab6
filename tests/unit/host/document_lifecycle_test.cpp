// Document lifecycle without a window: loading, the modification-time watch of both files (a
// save right after a read included), the hover walk's result and the teardown. The fixtures
// hold only containers, so no font, texture or music is ever loaded; the mouse of a program
// without a window stays at (0, 0).
#include <gtest/gtest.h>

#include <unistd.h>    // getpid
#include <utime.h>     // utime to set whole-second modification times

#include <cstdio>      // fopen, fwrite, remove
#include <filesystem>  // temp_directory_path
#include <string>

#include "document/arena.h"           // document_arena
#include "document/id_index.h"        // IdIndexLookup
#include "document/markup_loader.h"   // auto_id_counter
#include "document/node.h"            // Node
#include "host/document_lifecycle.h"  // the operations under test
#include "host/frame_state.h"         // document_root, layout_dirty
#include "save_after_read.h"          // ArmSaveAfterRead, SaveIfArmedFor, NextDefinition

// The engine's reader ends each read of a file with close: a save armed for that file lands
// here, before the engine goes on
extern "C" int close(int fd)
{
    static auto next_close = NextDefinition<int (*)(int)>("close");
    SaveIfArmedFor(fd);
    return next_close(fd);
}

namespace {

constexpr time_t START_TIME = 1000000000;  // whole seconds, well away from "now"

// A fixture file in the temporary folder, removed at the end of the test
struct FixtureFile {
    std::string path;

    explicit FixtureFile(const char *name)
        : path((std::filesystem::temp_directory_path() /
                ("tavlin_lifecycle_" + std::to_string(getpid()) + "_" + name)).string()) {}
    ~FixtureFile() { Remove(); }

    // Writes the file and gives it a modification time
    void Write(const std::string &bytes, time_t mod_time) const
    {
        FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        Touch(mod_time);
    }
    void Touch(time_t mod_time) const
    {
        utimbuf times = { mod_time, mod_time };
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    }
    void Remove() const { std::remove(path.c_str()); }
};

class DocumentLifecycle : public ::testing::Test {
protected:
    FixtureFile layout{ "layout.html" };
    FixtureFile style{ "styles.css" };

    void TearDown() override
    {
        TeardownDocument();
        armed_save = {};  // a case that failed before its save landed leaves nothing armed
    }

    // Width of the node with `id`, or -1 when there is none
    static float WidthOf(const char *id)
    {
        Node *node = IdIndexLookup(id);
        return (node == nullptr)? -1.0f : node->layout_box.width;
    }
};

TEST_F(DocumentLifecycle, LoadStylesAndLaysOutAtRunSize)
{
    layout.Write("<div id='root'><div id='a' class='half'></div></div>", START_TIME);
    style.Write(".half { width: 50%; height: 10 }", START_TIME);
    layout_dirty = 1;
    LoadDocument(layout.path.c_str(), style.path.c_str(), 640, 480);
    ASSERT_NE(document_root, nullptr);
    EXPECT_EQ(layout_dirty, 0);
    EXPECT_FLOAT_EQ(WidthOf("root"), 640.0f);
    EXPECT_FLOAT_EQ(WidthOf("a"), 320.0f);
}

TEST_F(DocumentLifecycle, NewTimeOfEitherFileReloadsAndSameTimeDoesNot)
{
    layout.Write("<div><div id='a' class='box'></div></div>", START_TIME);
    style.Write(".box { width: 10 }", START_TIME);
    LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
    EXPECT_FLOAT_EQ(WidthOf("a"), 10.0f);

    // New content of the same size with the same time, to the nanosecond, is not seen
    style.Write(".box { width: 20 }", START_TIME);
    ReloadDocumentIfChanged();
    EXPECT_FLOAT_EQ(WidthOf("a"), 10.0f);

    // A new time of the sheet alone reloads the layout file too: Python's changes are gone
    IdIndexLookup("a")->visible = 0;
    style.Touch(START_TIME + 1);
    layout_dirty = 1;
    ReloadDocumentIfChanged();
    EXPECT_FLOAT_EQ(WidthOf("a"), 20.0f);
    EXPECT_EQ(IdIndexLookup("a")->visible, 1);
    EXPECT_EQ(layout_dirty, 0);

    layout.Write("<div><div id='b' class='box'></div></div>", START_TIME + 1);
    ReloadDocumentIfChanged();
    EXPECT_FLOAT_EQ(WidthOf("a"), -1.0f);
    EXPECT_FLOAT_EQ(WidthOf("b"), 20.0f);

    // Nothing changed since: the document stays, Python's changes with it
    IdIndexLookup("b")->layout_box.width = 99.0f;
    ReloadDocumentIfChanged();
    EXPECT_FLOAT_EQ(WidthOf("b"), 99.0f);
}

TEST_F(DocumentLifecycle, SaveRightAfterAReadIsLoadedByTheNextReload)
{
    // Version n: the sheet gives "a" the width n, the layout the height n
    auto layout_version = [](int n) {
        return "<div><div id='a' class='box' style='height:" + std::to_string(n) + "'></div></div>";
    };
    auto sheet_version = [](int n) { return ".box { width: " + std::to_string(n) + " }"; };
    struct Case { const char *name; bool sheet_saved; bool at_reload; };
    const Case cases[] = {
        { "layout saved during the start-up read", false, false },
        { "sheet saved during the start-up read", true, false },
        { "layout saved during a reload's read", false, true },
        { "sheet saved during a reload's read", true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TeardownDocument();
        layout.Write(layout_version(1), START_TIME);
        style.Write(sheet_version(1), START_TIME);
        const FixtureFile &saved = c.sheet_saved? style : layout;
        auto saved_version = [&](int n) { return c.sheet_saved? sheet_version(n) : layout_version(n); };
        auto saved_size = [&] {
            Node *a = IdIndexLookup("a");
            if (a == nullptr) return -1.0f;
            return c.sheet_saved? a->layout_box.width : a->layout_box.height;
        };
        if (c.at_reload) {
            LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
            saved.Write(saved_version(2), START_TIME + 1);
            ASSERT_TRUE(ArmSaveAfterRead(saved.path, saved_version(3), START_TIME + 2));
            ReloadDocumentIfChanged();
        } else {
            ASSERT_TRUE(ArmSaveAfterRead(saved.path, saved_version(3), START_TIME + 2));
            LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
        }
        ASSERT_TRUE(SaveAfterReadLanded());
        // The content read before the save is on screen; the save is seen at the next frame
        EXPECT_FLOAT_EQ(saved_size(), c.at_reload? 2.0f : 1.0f);
        ReloadDocumentIfChanged();
        EXPECT_FLOAT_EQ(saved_size(), 3.0f);
    }
}

TEST_F(DocumentLifecycle, EveryLayoutOfTheRootIsAtRunSize)
{
    layout.Write("<div id='root'><div id='a' style='width:50%; height:grow'></div></div>", START_TIME);
    LoadDocument(layout.path.c_str(), style.path.c_str(), 640, 480);
    ASSERT_NE(document_root, nullptr);

    // The relayout step: whatever the box held, the root covers run()'s size again
    document_root->layout_box = Rectangle{ 5.0f, 5.0f, 1.0f, 1.0f };
    LayoutDocument();
    EXPECT_FLOAT_EQ(document_root->layout_box.x, 0.0f);
    EXPECT_FLOAT_EQ(document_root->layout_box.width, 640.0f);
    EXPECT_FLOAT_EQ(document_root->layout_box.height, 480.0f);
    EXPECT_FLOAT_EQ(WidthOf("a"), 320.0f);
    EXPECT_FLOAT_EQ(IdIndexLookup("a")->layout_box.height, 480.0f);

    // A hot reload lays the new tree out at the same size
    layout.Write("<div id='root'><div id='b' style='width:25%'></div></div>", START_TIME + 1);
    ReloadDocumentIfChanged();
    ASSERT_NE(document_root, nullptr);
    EXPECT_FLOAT_EQ(WidthOf("root"), 640.0f);
    EXPECT_FLOAT_EQ(WidthOf("b"), 160.0f);
}

TEST_F(DocumentLifecycle, MissingLayoutIsLoadedOnceItExistsAndDeletionKeepsTheDocument)
{
    LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
    EXPECT_EQ(document_root, nullptr);
    ReloadDocumentIfChanged();
    EXPECT_EQ(document_root, nullptr);

    layout.Write("<div id='root'></div>", START_TIME);
    ReloadDocumentIfChanged();
    ASSERT_NE(document_root, nullptr);
    Node *root = document_root;

    layout.Remove();
    ReloadDocumentIfChanged();
    EXPECT_EQ(document_root, root);
    EXPECT_NE(IdIndexLookup("root"), nullptr);

    // A sheet that appears later triggers a full reload from the layout file; the layout
    // file is gone, so the reload leaves no document
    style.Write("#root { width: 10 }", START_TIME);
    ReloadDocumentIfChanged();
    EXPECT_EQ(document_root, nullptr);
    EXPECT_EQ(IdIndexLookup("root"), nullptr);
}

TEST_F(DocumentLifecycle, SheetThatAppearsLaterIsApplied)
{
    layout.Write("<div><div id='a' class='box'></div></div>", START_TIME);
    LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
    EXPECT_FLOAT_EQ(WidthOf("a"), 0.0f);
    style.Write(".box { width: 30 }", START_TIME);
    ReloadDocumentIfChanged();
    EXPECT_FLOAT_EQ(WidthOf("a"), 30.0f);
}

TEST_F(DocumentLifecycle, FileWithoutElementsLeavesNoDocument)
{
    layout.Write("<div id='root'></div>", START_TIME);
    LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
    ASSERT_NE(document_root, nullptr);
    layout.Write("<!-- nothing -->", START_TIME + 5);
    ReloadDocumentIfChanged();
    EXPECT_EQ(document_root, nullptr);
    EXPECT_EQ(IdIndexLookup("root"), nullptr);
}

TEST_F(DocumentLifecycle, HoverReportsOnlyChangesOfNodesWithAHoverStyle)
{
    // The mouse is at (0, 0): inside every box that starts at the origin
    layout.Write("<div id='root'><div id='plain' style='width:10; height:10'></div>"
                 "<div id='styled' class='s' style='width:10; height:10'></div>"
                 "<div id='hidden' class='s' style='display:none'><div id='below' class='s'></div></div></div>",
                 START_TIME);
    style.Write(".s:hover { width: 12 }", START_TIME);
    LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
    ASSERT_NE(document_root, nullptr);
    Node *plain = IdIndexLookup("plain");
    Node *styled = IdIndexLookup("styled");
    Node *below = IdIndexLookup("below");
    ASSERT_FLOAT_EQ(styled->layout_box.y, 10.0f);  // below plain, away from the mouse
    below->hovered = 1;

    // root and plain become hovered; neither has a hover style
    EXPECT_EQ(UpdateHover(document_root), 0);
    EXPECT_EQ(document_root->hovered, 1);
    EXPECT_EQ(plain->hovered, 1);
    EXPECT_EQ(styled->hovered, 0);
    EXPECT_EQ(below->hovered, 1);  // under a hidden node: not visited

    styled->layout_box.y = 0.0f;
    EXPECT_EQ(UpdateHover(document_root), 1);
    EXPECT_EQ(styled->hovered, 1);
    EXPECT_EQ(UpdateHover(document_root), 0);  // no change since
    EXPECT_EQ(UpdateHover(nullptr), 0);
}

TEST_F(DocumentLifecycle, TeardownForgetsEverything)
{
    layout.Write("<div id='root'><div id='a'></div></div>", START_TIME);
    LoadDocument(layout.path.c_str(), style.path.c_str(), 800, 600);
    ASSERT_NE(document_root, nullptr);
    TeardownDocument();
    EXPECT_EQ(document_root, nullptr);
    EXPECT_EQ(IdIndexLookup("root"), nullptr);
    EXPECT_EQ(IdIndexLookup("a"), nullptr);
    EXPECT_EQ(document_arena.first, nullptr);
    EXPECT_EQ(auto_id_counter, 0);
    // The paths are forgotten too: a reload without a document finds no file to watch
    ReloadDocumentIfChanged();
    EXPECT_EQ(document_root, nullptr);
}

}  // namespace
