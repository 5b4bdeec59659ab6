/**********************************************************************************************
*
*   node_lookup - FindNode: id to Node for the Python methods, with the KeyError of a miss
*
**********************************************************************************************/
#pragma once

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The node entered first under `id`; on a miss raises KeyError and returns null
Node *FindNode(const char *id);
