// Which API calls mark the layout dirty, called with an embedded interpreter on a loaded
// document without a window (document_root stays null, so batch_process lays nothing out and
// the flag it finds set stays set).
#include <Python.h>

#include <gtest/gtest.h>

#include <cstdarg>  // va_list for Call

#include "document/arena.h"              // DocumentArenaFree
#include "document/document_fixtures.h"  // LoadLayoutText
#include "document/id_index.h"           // IdIndexClear
#include "host/batch_process.h"
#include "host/frame_state.h"
#include "host/node_methods.h"
#include "host/style_methods.h"

namespace {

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
