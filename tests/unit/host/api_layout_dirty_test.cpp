// Which API calls mark the layout dirty, and what a refused text copy leaves behind, called
// with an embedded interpreter on a loaded document without a window (document_root stays
// null, so batch_process lays nothing out and the flag it finds set stays set).
#include <Python.h>

#include <gtest/gtest.h>
#include <sys/resource.h>  // setrlimit: a heap that refuses large blocks

#include <cstdarg>  // va_list for Call
#include <cstdio>   // sscanf of /proc/self/status
#include <cstring>  // memset of the large text
#include <fstream>  // /proc/self/status
#include <string>

#include "document/arena.h"              // DocumentArenaFree
#include "document/document_fixtures.h"  // LoadLayoutText
#include "document/id_index.h"           // IdIndexClear, IdIndexLookup
#include "document/node.h"               // Node
#include "host/batch_process.h"
#include "host/frame_state.h"
#include "host/node_methods.h"
#include "host/style_methods.h"

namespace {

// Bytes of the process's data segment and private writable mappings (what RLIMIT_DATA limits)
uint64_t DataBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    unsigned long long kib = 0;
    while (std::getline(status, line)) {
        if (std::sscanf(line.c_str(), "VmData: %llu kB", &kib) == 1) break;
    }
    return kib*1024;
}

// While alive, the heap refuses any block larger than a few MiB (RLIMIT_DATA just above use)
struct TightHeap {
    rlimit saved = {};
    TightHeap()
    {
        getrlimit(RLIMIT_DATA, &saved);
        rlimit tight = { DataBytes() + 8*1024*1024, saved.rlim_max };
        setrlimit(RLIMIT_DATA, &tight);
    }
    ~TightHeap() { setrlimit(RLIMIT_DATA, &saved); }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED_HEAP = true;  // the sanitizer's allocator aborts instead of failing
#else
constexpr bool SANITIZED_HEAP = false;
#endif

class LayoutDirty : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Py_IsInitialized()) Py_InitializeEx(0);
        ASSERT_NE(LoadLayoutText("<div id=\"root\"><text id=\"t\">same</text></div>"), nullptr);
        layout_dirty = 0;
    }

    void TearDown() override
    {
        EXPECT_EQ(PyErr_Occurred(), nullptr);
        PyErr_Clear();
        IdIndexClear();
        DocumentArenaFree();
        layout_dirty = 0;
    }

    // Calls a positional method with a tuple built from format; returns the result's truth, -1 on error
    static int Call(PyObject *(*method)(PyObject *, PyObject *), const char *format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        PyObject *args = Py_VaBuildValue(format, arguments);
        va_end(arguments);
        PyObject *result = method(nullptr, args);
        Py_DECREF(args);
        if (result == nullptr) return -1;
        int truth = PyObject_IsTrue(result);
        Py_DECREF(result);
        return truth;
    }

    // Calls batch_process with keyword arguments evaluated from Python source; returns the dict's size
    static Py_ssize_t Batch(const char *kwargs_source)
    {
        PyObject *globals = PyDict_New();
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
        PyObject *kwargs = PyRun_String(kwargs_source, Py_eval_input, globals, globals);
        Py_DECREF(globals);
        if (kwargs == nullptr) return -1;
        PyObject *args = PyTuple_New(0);
        PyObject *result = batch_process(nullptr, args, kwargs);
        Py_DECREF(args);
        Py_DECREF(kwargs);
        if (result == nullptr) return -1;
        Py_ssize_t size = PyDict_Size(result);
        Py_DECREF(result);
        return size;
    }
};

TEST_F(LayoutDirty, SetStyleMarksOnlyRelayoutProperties)
{
    EXPECT_EQ(Call(set_style, "(sss)", "t", "background-color", "#f00"), 1);
    EXPECT_EQ(layout_dirty, 0);
    EXPECT_EQ(Call(set_style, "(sss)", "t", "z-index", "3"), 1);
    EXPECT_EQ(layout_dirty, 0);
    EXPECT_EQ(Call(set_style, "(sss)", "t", "no-such-key", "3"), 0);
    EXPECT_EQ(layout_dirty, 0);
    EXPECT_EQ(Call(set_style, "(sss)", "t", "left", "3"), 1);
    EXPECT_EQ(layout_dirty, 1);
}

TEST_F(LayoutDirty, SetStyleKeysThatNeedARelayout)
{
    struct KeyCase {
        const char *key;
        int marks;
    };
    const KeyCase cases[] = {
        { "flex-direction", 1 }, { "width", 1 }, { "height", 1 }, { "position", 1 }, { "left", 1 },
        { "top", 1 }, { "font-size", 1 }, { "display", 1 }, { "padding", 1 }, { "padding-left", 1 },
        { "padding-right", 1 }, { "padding-top", 1 }, { "padding-bottom", 1 }, { "margin", 1 },
        { "margin-left", 1 }, { "margin-right", 1 }, { "margin-top", 1 }, { "margin-bottom", 1 },
        { "justify-content", 1 }, { "align-items", 1 }, { "font-family", 1 },
        { "border-radius", 0 }, { "background-color", 0 }, { "color", 0 }, { "text-color", 0 },
        { "text-align", 0 }, { "border-color", 0 }, { "border-width", 0 }, { "shader", 0 },
        { "z-index", 0 }, { "rotation", 0 }, { "tint", 0 },
    };
    for (const KeyCase &c : cases) {
        layout_dirty = 0;
        EXPECT_EQ(Call(set_style, "(sss)", "t", c.key, "1"), 1) << c.key;
        EXPECT_EQ(layout_dirty, c.marks) << c.key;
    }
}

TEST_F(LayoutDirty, RefusedTextCopyRaisesMemoryErrorAndKeepsTheText)
{
    if (SANITIZED_HEAP) GTEST_SKIP() << "the sanitizer's allocator aborts on a refused block";
    // an ASCII str lends its own bytes as UTF-8: only the arena copy needs a block of this size
    PyObject *huge = PyUnicode_New(32*1024*1024, 127);
    ASSERT_NE(huge, nullptr);
    std::memset(PyUnicode_DATA(huge), 'x', 32*1024*1024);
    PyObject *args = Py_BuildValue("(sO)", "t", huge);
    PyObject *updates = Py_BuildValue("{sO}", "t", huge);
    PyObject *kwargs = Py_BuildValue("{sO}", "text_updates", updates);
    PyObject *no_args = PyTuple_New(0);
    ASSERT_TRUE(args != nullptr && updates != nullptr && kwargs != nullptr && no_args != nullptr);
    PyObject *single = nullptr;
    PyObject *batch = nullptr;
    {
        TightHeap heap;
        single = update_text(nullptr, args);
        EXPECT_TRUE(single == nullptr && PyErr_ExceptionMatches(PyExc_MemoryError));
        PyErr_Clear();
        batch = batch_process(nullptr, no_args, kwargs);
        EXPECT_TRUE(batch == nullptr && PyErr_ExceptionMatches(PyExc_MemoryError));
        PyErr_Clear();
    }
    Py_XDECREF(single);
    Py_XDECREF(batch);
    Py_DECREF(no_args);
    Py_DECREF(kwargs);
    Py_DECREF(updates);
    Py_DECREF(args);
    Py_DECREF(huge);
    EXPECT_STREQ(IdIndexLookup("t")->text, "same");
    EXPECT_EQ(layout_dirty, 0);
}

TEST_F(LayoutDirty, UpdateTextMarksOnlyAChange)
{
    EXPECT_EQ(Call(update_text, "(ss)", "t", "same"), 1);
    EXPECT_EQ(layout_dirty, 0);
    EXPECT_EQ(Call(update_text, "(ss)", "t", "sane"), 1);  // same length, other bytes
    EXPECT_EQ(layout_dirty, 1);
}

TEST_F(LayoutDirty, ShowAndHideAlwaysMark)
{
    EXPECT_EQ(Call(show_node, "(s)", "t"), 1);  // already visible
    EXPECT_EQ(layout_dirty, 1);
    layout_dirty = 0;
    EXPECT_EQ(Call(hide_node, "(s)", "t"), 1);
    EXPECT_EQ(layout_dirty, 1);
}

TEST_F(LayoutDirty, SetPositionAndRemoveNodeAlwaysMark)
{
    EXPECT_EQ(Call(set_position, "(sff)", "t", 0.0, 0.0), 1);  // the values it already had
    EXPECT_EQ(layout_dirty, 1);
    layout_dirty = 0;
    EXPECT_EQ(Call(remove_node, "(s)", "t"), 1);
    EXPECT_EQ(layout_dirty, 1);
}

TEST_F(LayoutDirty, KeyErrorChangesNothing)
{
    EXPECT_EQ(Call(set_position, "(sff)", "nope", 1.0, 2.0), -1);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_KeyError));
    PyErr_Clear();
    EXPECT_EQ(layout_dirty, 0);
}

TEST_F(LayoutDirty, BatchMarksChangedTextAndVisibilityAndEveryPosition)
{
    EXPECT_EQ(Batch("dict(text_updates={'t': 'same'}, visibility_updates={'t': 1})"), 0);
    EXPECT_EQ(layout_dirty, 0);
    EXPECT_EQ(Batch("dict(visibility_updates={'t': []})"), 0);
    EXPECT_EQ(layout_dirty, 1);  // no document_root: nothing is laid out, the flag stays
    layout_dirty = 0;
    EXPECT_EQ(Batch("dict(positions={'t': (0, 0)})"), 0);  // the values it already had
    EXPECT_EQ(layout_dirty, 1);
}

}  // namespace
