/**********************************************************************************************
*
*   node_methods - Python methods that query and change single nodes by id
*
*   NOTES:
*     Each method parses its arguments, then finds the node (KeyError when the id is not in
*     the id index), and only then looks at any other argument.
*     Changes set layout_dirty; queries in the same callback still see the previous boxes.
*     set_position and get_position address the base style block only, never the hover block.
*
**********************************************************************************************/
#include "host/node_methods.h"

#include <cstring>  // strcmp, strlen for text replacement

#include "document/arena.h"     // DocumentArenaStoreText
#include "document/id_index.h"  // IdIndexRemoveSubtree
#include "document/node.h"      // Node
#include "host/frame_state.h"   // layout_dirty
#include "host/node_lookup.h"   // FindNode and NodeFromIdArgument, raising KeyError

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Replaces a node's text when it differs (in its own copy when the text fits); sets layout_dirty
// then. Returns false with MemoryError set when the arena has no room (the node keeps its text)
bool ReplaceNodeText(Node *node, const char *text)
{
    if (std::strcmp(node->text, text) == 0) return true;
    if (!DocumentArenaStoreText(node->text, text, std::strlen(text), nullptr)) {
        PyErr_NoMemory();
        return false;
    }
    layout_dirty = 1;
    return true;
}

// set_position(id, x, y): writes left and top of the base style block
PyObject *set_position(PyObject *, PyObject *args)
{
    const char *id = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    if (!PyArg_ParseTuple(args, "sff", &id, &x, &y)) return nullptr;
    Node *node = FindNode(id);
    if (node == nullptr) return nullptr;
    node->style.left = x;
    node->style.top = y;
    layout_dirty = 1;
    Py_RETURN_TRUE;
}

// get_position(id): (left, top) of the base style block
PyObject *get_position(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    return Py_BuildValue("ff", node->style.left, node->style.top);
}

// remove_node(id): unlinks the node from its parent and takes its subtree's ids out of the index
PyObject *remove_node(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    Node *parent = node->parent;
    if (parent != nullptr) {
        for (int i = 0; i < parent->child_count; i++) {
            if (parent->children[i] != node) continue;
            for (int j = i; j < parent->child_count - 1; j++) parent->children[j] = parent->children[j + 1];
            parent->child_count--;
            break;
        }
    }
    // NOTE: the root has no parent: it stays in place, empty and without its id
    IdIndexRemoveSubtree(node);
    layout_dirty = 1;
    Py_RETURN_TRUE;
}

// update_text(id, text): replaces the node's text when it differs
PyObject *update_text(PyObject *, PyObject *args)
{
    const char *id = nullptr;
    const char *text = nullptr;
    if (!PyArg_ParseTuple(args, "ss", &id, &text)) return nullptr;
    Node *node = FindNode(id);
    if (node == nullptr) return nullptr;
    if (!ReplaceNodeText(node, text)) return nullptr;
    Py_RETURN_TRUE;
}

// Sets the visible flag of the node named by the id argument; marks the layout dirty either way
static PyObject *SetVisibleFromIdArgument(PyObject *args, int32_t visible)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    node->visible = visible;
    layout_dirty = 1;
    Py_RETURN_TRUE;
}

// show_node(id): makes the node visible
PyObject *show_node(PyObject *, PyObject *args)
{
    return SetVisibleFromIdArgument(args, 1);
}

// hide_node(id): takes the node and its subtree out of layout and drawing
PyObject *hide_node(PyObject *, PyObject *args)
{
    return SetVisibleFromIdArgument(args, 0);
}

// get_line_number(id): line of the layout file on which the node's start tag begins
PyObject *get_line_number(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    return PyLong_FromLong(node->line_number);
}

// get_layout_size(id): (width, height) of the node's box at the last layout
PyObject *get_layout_size(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    return Py_BuildValue("ff", node->layout_box.width, node->layout_box.height);
}

// is_visible(id): the node's own visible flag
PyObject *is_visible(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    return PyBool_FromLong(node->visible != 0);
}

// get_text(id): the node's text; UnicodeDecodeError when it is not valid UTF-8
PyObject *get_text(PyObject *, PyObject *args)
{
    Node *node = NodeFromIdArgument(args);
    if (node == nullptr) return nullptr;
    return PyUnicode_FromString(node->text);
}
