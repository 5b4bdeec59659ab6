/**********************************************************************************************
*
*   node_methods - Python methods that query and change single nodes by id
*
*   NOTES:
*     Changes go straight into the node records and set layout_dirty; the boxes follow at the
*     frame loop's relayout after the tick (or at once inside batch_process).
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Replaces a node's text when it differs (in its own copy when the text fits); sets layout_dirty
// then. Returns false with MemoryError set when the arena has no room (the node keeps its text)
bool ReplaceNodeText(Node *node, const char *text);

//----------------------------------------------------------------------------------
// Python methods
//----------------------------------------------------------------------------------
PyObject *set_position(PyObject *self, PyObject *args);
PyObject *get_position(PyObject *self, PyObject *args);
PyObject *remove_node(PyObject *self, PyObject *args);
PyObject *update_text(PyObject *self, PyObject *args);
PyObject *show_node(PyObject *self, PyObject *args);
PyObject *hide_node(PyObject *self, PyObject *args);
PyObject *get_line_number(PyObject *self, PyObject *args);
PyObject *get_layout_size(PyObject *self, PyObject *args);
PyObject *is_visible(PyObject *self, PyObject *args);
PyObject *get_text(PyObject *self, PyObject *args);
