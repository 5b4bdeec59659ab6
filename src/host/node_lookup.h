/**********************************************************************************************
*
*   node_lookup - id to Node for the Python methods, with the KeyError of a miss
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The node entered first under `id`; on a miss raises KeyError and returns null
Node *FindNode(const char *id);

// Parses an argument tuple holding only an id and finds its node; null with an exception set otherwise
Node *NodeFromIdArgument(PyObject *args);
