// FindNode: the id lookup of the Python methods and its KeyError.
#include <gtest/gtest.h>

#include <Python.h>

#include <string>

#include "document/id_index.h"
#include "document/node.h"
#include "host/node_lookup.h"

namespace {

// Each test starts and ends with an empty id index. The interpreter is started once, because
// FindNode reports a miss by setting a Python exception.
class FindNodeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The argument 0 keeps Python from installing its signal handlers in the test process.
        if (!Py_IsInitialized()) Py_InitializeEx(0);
        IdIndexClear();
    }
    void TearDown() override { IdIndexClear(); }
};

// The message of the pending exception, which must be a KeyError; the exception is cleared
std::string TakeKeyErrorMessage()
{
    // Takes the pending exception and clears the indicator, so this reference must be dropped
    // below.
    PyObject *exception = PyErr_GetRaisedException();
    if (exception == nullptr) return "<no exception>";
    std::string message = "<not a KeyError>";
    if (PyErr_GivenExceptionMatches(exception, PyExc_KeyError)) {
        PyObject *args = PyObject_GetAttrString(exception, "args");
        // The message is args[0]. PyTuple_GetItem returns a borrowed reference, so only args is
        // released.
        if (args != nullptr && PyTuple_Check(args) && PyTuple_Size(args) == 1) {
            const char *text = PyUnicode_AsUTF8(PyTuple_GetItem(args, 0));
            if (text != nullptr) message = text;
        }
        Py_XDECREF(args);
    }
    Py_DECREF(exception);
    // Also clears any error raised by the attribute or UTF-8 lookups above.
    PyErr_Clear();
    return message;
}

TEST_F(FindNodeTest, FoundIdSetsNoException)
{
    Node node = {};
    node.id = "player";
    IdIndexInsert(&node);
    EXPECT_EQ(FindNode("player"), &node);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

TEST_F(FindNodeTest, MissingIdRaisesKeyErrorWithTheId)
{
    // Each miss is taken and cleared before the next lookup, so one case's exception cannot carry
    // into the next.
    for (const char *id : { "ghost", "", "Player" }) {
        EXPECT_EQ(FindNode(id), nullptr);
        EXPECT_EQ(TakeKeyErrorMessage(), std::string("Node with ID '") + id + "' not found in the DOM tree.");
    }
}

TEST_F(FindNodeTest, LongIdIsFoundByItsFullTextAndNotByItsPrefix)
{
    // The id stays alive for the whole test, since node.id points into its buffer.
    std::string id(64, 'x');
    Node node = {};
    node.id = id.c_str();
    IdIndexInsert(&node);
    EXPECT_EQ(FindNode(id.c_str()), &node);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    std::string prefix = id.substr(0, 63);
    EXPECT_EQ(FindNode(prefix.c_str()), nullptr);
    EXPECT_EQ(TakeKeyErrorMessage(), "Node with ID '" + prefix + "' not found in the DOM tree.");
}

}  // namespace
