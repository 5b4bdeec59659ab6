/**********************************************************************************************
*
*   node_lookup - FindNode, the id lookup behind every Python method that takes an id
*
**********************************************************************************************/
#include "host/node_lookup.h"

#include <Python.h>  // PyErr_Format, PyExc_KeyError, PyArg_ParseTuple

#include "document/id_index.h"  // IdIndexLookup

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The node entered first under `id`; on a miss raises KeyError and returns null
Node *FindNode(const char *id)
{
    Node *node = IdIndexLookup(id);
    if (node == nullptr) {
        PyErr_Format(PyExc_KeyError, "Node with ID '%s' not found in the DOM tree.", (id != nullptr)? id : "");
    }
    return node;
}

// Parses an argument tuple holding only an id and finds its node; null with an exception set otherwise
Node *NodeFromIdArgument(PyObject *args)
{
    const char *id = nullptr;
    if (!PyArg_ParseTuple(args, "s", &id)) return nullptr;
    return FindNode(id);
}
