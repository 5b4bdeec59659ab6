/**********************************************************************************************
*
*   collision - shape tests between nodes, the class-group search and the pointer test
*
*   NOTES:
*     Circle nodes collide as circles, every other node as its layout box. The pointer test
*     uses the box of every node, circles included, in window coordinates.
*     Used by the Python collision methods, batch_process and the frame loop's hover tracking.
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

#include "raylib.h"  // Camera2D, Rectangle

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// NOTE: pointer tests under a camera node pass the mouse through this camera, which leaves
// it unchanged: hit tests are always made in window coordinates
inline constexpr Camera2D identity_camera = { { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.0f, 1.0f };

inline constexpr int GROUP_NAME_MAX = 63;  // the singular of a group name is cut to this length

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Whether the shapes of two nodes overlap; visibility is the caller's business
bool NodesCollide(const Node *a, const Node *b);

// First visible member of the group, in pre-order from node, other than target, that collides
// with target (tested with target_box as its box); null when there is none
Node *FindGroupCollision(Node *node, const Node *target, const char *group, Rectangle target_box);

// Whether a class text makes its node a member of the group (whole words; "walls" finds "wall")
bool IsGroupMember(const char *class_text, const char *group);

// Whether the mouse, as raylib reports it now, lies inside the node's layout box
bool PointerOverNode(const Node *node);

//----------------------------------------------------------------------------------
// Python methods
//----------------------------------------------------------------------------------
PyObject *check_collision(PyObject *self, PyObject *args);
PyObject *get_first_collision(PyObject *self, PyObject *args, PyObject *kwargs);
PyObject *is_node_hovered(PyObject *self, PyObject *args);
PyObject *is_node_clicked(PyObject *self, PyObject *args);
