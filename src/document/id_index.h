/**********************************************************************************************
*
*   id_index - id text to Node, a fixed table with open addressing and linear probing
*
*   NOTES:
*     - The home slot is the low 12 bits of the 32-bit FNV-1a hash of the id. Slots keep no
*       hash: every occupied slot on a probe sequence is compared by text.
*     - Ids need not be unique; a lookup finds the entry entered first.
*     - Removal re-enters the rest of the cluster, so every entry stays reachable from its
*       home slot without passing an empty one.
*     - IdIndexRemove takes the first entry of a text; IdIndexRemoveNode (used for replaced
*       ids and removed subtrees) takes the node's own entry even when ids are shared.
*     - The KeyError of a miss is raised by FindNode (host/node_lookup.h).
*
**********************************************************************************************/
#pragma once

#include <array>  // the slot table

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int ID_INDEX_SIZE = 4096;    // slots; a power of two
constexpr int ID_INDEX_ID_SIZE = 64;   // bytes of a stored id, terminator included

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// One slot; `node` null marks an empty slot
struct IdIndexSlot {
    char id[ID_INDEX_ID_SIZE];  // the node's id, cut to 63 characters
    Node *node;
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern std::array<IdIndexSlot, ID_INDEX_SIZE> id_index;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Enters a node under its id; an empty id or a full table enters nothing
void IdIndexInsert(Node *node);
// Removes the first entry stored under `id`, keeping the rest of its cluster reachable
void IdIndexRemove(const char *id);
// Removes the node's own entry (its id and the node both match); others sharing the id stay
void IdIndexRemoveNode(Node *node);
// Removes the ids of a node and its descendants and empties each visited child list
void IdIndexRemoveSubtree(Node *node);
// Empties every slot
void IdIndexClear();
// The node entered first under `id`, or null (no exception: see FindNode)
Node *IdIndexLookup(const char *id);
