/**********************************************************************************************
*
*   batch_process - many node updates and collision queries in one Python call
*
*   NOTES:
*     Order of work: positions, text updates, visibility updates (each dict in insertion
*     order, each change made as its entry is visited), one relayout at raylib's render size
*     when layout_dirty is set, then the queries on the fresh boxes.
*     Entries of the wrong shape, and keys or items that are not str (or whose UTF-8 text
*     cannot be had whole), are skipped silently.
*     An id that is not in the index fails the call with KeyError, and an exception raised
*     while an entry is converted (a float conversion, a truth test, hashing a query) fails it
*     with that exception: the updates made before stay applied and no result is returned.
*     NOTE: conversions may run Python code that changes the containers being walked, so
*     every entry is held by a strong reference while it is used.
*
**********************************************************************************************/
#include "host/batch_process.h"

#include <cstring>  // strlen: the embedded-zero test

#include "raylib.h"                    // GetRenderWidth, GetRenderHeight
#include "document/id_index.h"         // IdIndexLookup: the group test, without KeyError
#include "document/node.h"             // Node
#include "host/collision.h"            // NodesCollide, FindGroupCollision
#include "host/document_lifecycle.h"   // LayoutDocumentAt
#include "host/frame_state.h"          // document_root, layout_dirty
#include "host/node_lookup.h"          // FindNode, raising KeyError
#include "host/node_methods.h"         // ReplaceNodeText

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Applies one dict entry; false with an exception set when the whole call must fail
using EntryUpdate = bool (*)(PyObject *key, PyObject *value);

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// UTF-8 text of a str (subclasses too), or null without an exception when there is none
static const char *TextOf(PyObject *object)
{
    if (!PyUnicode_Check(object)) return nullptr;
    Py_ssize_t size = 0;
    const char *text = PyUnicode_AsUTF8AndSize(object, &size);
    if (text == nullptr) {
        PyErr_Clear();  // a lone surrogate: skipped
        return nullptr;
    }
    // NOTE: a str with an embedded zero has no C text of its own (cut, it would name another node)
    if (std::strlen(text) != static_cast<size_t>(size)) return nullptr;
    return text;
}

// Converts a sequence item to a float; false with the exception set when it cannot be had
static bool ItemAsFloat(PyObject *sequence, Py_ssize_t index, float *number)
{
    PyObject *item = PySequence_GetItem(sequence, index);
    if (item == nullptr) return false;
    double value = PyFloat_AsDouble(item);
    Py_DECREF(item);
    if (value == -1.0 && PyErr_Occurred()) return false;
    *number = static_cast<float>(value);
    return true;
}

// One position entry: id -> list or tuple whose first two items are left and top
static bool UpdatePosition(PyObject *key, PyObject *value)
{
    const char *id = TextOf(key);
    if (id == nullptr) return true;
    if (!PyList_Check(value) && !PyTuple_Check(value)) return true;
    Py_ssize_t size = PySequence_Size(value);
    if (size < 0) return false;  // a subclass whose length raised
    if (size < 2) return true;
    float left = 0.0f;
    float top = 0.0f;
    if (!ItemAsFloat(value, 0, &left) || !ItemAsFloat(value, 1, &top)) return false;
    Node *node = FindNode(id);
    if (node == nullptr) return false;
    layout_dirty = 1;
    node->style.left = left;
    node->style.top = top;
    return true;
}

// One text entry: id -> new text
static bool UpdateText(PyObject *key, PyObject *value)
{
    const char *id = TextOf(key);
    const char *text = TextOf(value);
    if (id == nullptr || text == nullptr) return true;
    Node *node = FindNode(id);
    if (node == nullptr) return false;
    return ReplaceNodeText(node, text);
}

// One visibility entry: id -> any object, taken by its truth value
static bool UpdateVisibility(PyObject *key, PyObject *value)
{
    const char *id = TextOf(key);
    if (id == nullptr) return true;
    int truth = PyObject_IsTrue(value);
    if (truth < 0) return false;
    Node *node = FindNode(id);
    if (node == nullptr) return false;
    if (node->visible != truth) {
        node->visible = truth;
        layout_dirty = 1;
    }
    return true;
}

// Walks a dict in insertion order, applying each entry; false when an entry failed the call
static bool ApplyUpdates(PyObject *updates, EntryUpdate update)
{
    if (updates == nullptr || !PyDict_Check(updates)) return true;
    Py_ssize_t position = 0;
    PyObject *key = nullptr;
    PyObject *value = nullptr;
    while (PyDict_Next(updates, &position, &key, &value)) {
        Py_INCREF(key);
        Py_INCREF(value);
        bool applied = update(key, value);
        Py_DECREF(value);
        Py_DECREF(key);
        if (!applied) return false;
    }
    return true;
}

// Answers one query into the result dict; false with an exception set when the call must fail
static bool AnswerQuery(PyObject *result, PyObject *query)
{
    if (!PyTuple_Check(query) || PyTuple_GET_SIZE(query) < 2) return true;
    const char *a_id = TextOf(PyTuple_GET_ITEM(query, 0));
    const char *b_text = TextOf(PyTuple_GET_ITEM(query, 1));
    if (a_id == nullptr || b_text == nullptr) return true;
    Node *a = FindNode(a_id);
    if (a == nullptr) return false;

    PyObject *answer = Py_False;  // borrowed: True, False and None are stored as they are
    PyObject *hit_id = nullptr;   // owned: the id of a group hit
    if (a->visible != 0) {
        // NOTE: item 1 is a pair query exactly when it is an id in the index, hidden or not
        Node *b = IdIndexLookup(b_text);
        if (b != nullptr) {
            answer = (b->visible != 0 && NodesCollide(a, b))? Py_True : Py_False;
        } else {
            Node *hit = FindGroupCollision(document_root, a, b_text, a->layout_box);
            if (hit == nullptr) {
                answer = Py_None;
            } else {
                hit_id = PyUnicode_FromString(hit->id);
                if (hit_id == nullptr) return false;
                answer = hit_id;
            }
        }
    }
    int stored = PyDict_SetItem(result, query, answer);
    Py_XDECREF(hit_id);
    return stored == 0;
}

// Answers every query of the list; false with an exception set when one failed the call
static bool AnswerQueries(PyObject *result, PyObject *collisions)
{
    if (collisions == nullptr || !PyList_Check(collisions)) return true;
    Py_ssize_t length = PyList_GET_SIZE(collisions);
    for (Py_ssize_t i = 0; i < length; i++) {
        // NOTE: hashing a query may run Python code that shortens the list
        if (i >= PyList_GET_SIZE(collisions)) break;
        PyObject *query = PyList_GET_ITEM(collisions, i);
        Py_INCREF(query);
        bool answered = AnswerQuery(result, query);
        Py_DECREF(query);
        if (!answered) return false;
    }
    return true;
}

// batch_process(positions, text_updates, visibility_updates, collisions): updates, one relayout,
// then a dict from each query tuple to True/False, a group member's id or None
PyObject *batch_process(PyObject *, PyObject *args, PyObject *kwargs)
{
    static const char *keywords[] = { "positions", "text_updates", "visibility_updates", "collisions", nullptr };
    PyObject *positions = nullptr;
    PyObject *text_updates = nullptr;
    PyObject *visibility_updates = nullptr;
    PyObject *collisions = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|OOOO", const_cast<char **>(keywords),
                                     &positions, &text_updates, &visibility_updates, &collisions)) return nullptr;
    // NOTE: the arguments are borrowed from args and kwargs, which outlive the call
    if (!ApplyUpdates(positions, UpdatePosition)) return nullptr;
    if (!ApplyUpdates(text_updates, UpdateText)) return nullptr;
    if (!ApplyUpdates(visibility_updates, UpdateVisibility)) return nullptr;

    if (layout_dirty && document_root != nullptr) {
        LayoutDocumentAt(static_cast<float>(GetRenderWidth()), static_cast<float>(GetRenderHeight()));
        layout_dirty = 0;
    }

    PyObject *result = PyDict_New();
    if (result == nullptr) return nullptr;
    if (!AnswerQueries(result, collisions)) {
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}
