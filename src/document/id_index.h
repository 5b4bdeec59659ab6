/**********************************************************************************************
*
*   id_index - id text to Node, a growing table with open addressing and linear probing
*
*   NOTES:
*     - The home slot is the 32-bit FNV-1a hash of the id masked to the table's capacity, a
*       power of two. Each slot keeps that hash, so a probe compares texts only on equal hashes.
*     - Ids are compared in full, whatever their length. An entry points at the id text it
*       was entered under (the node's own id, which lives in the document arena), so the
*       caller keeps that text unchanged while the node is entered.
*     - The table starts at ID_INDEX_INITIAL_CAPACITY slots on the first insert and doubles
*       before it is half full, so every probe, a miss's too, ends at an empty slot soon.
*       IdIndexReserve makes room for a known upper bound of entries at once, so a load grows
*       the table at most once; the doubling on insert stays for whatever exceeds the bound.
*     - IdIndexClear keeps the table for the next document and empties only the slots that
*       were used; IdIndexRelease frees it.
*     - Ids need not be unique; a lookup finds the entry entered first, also after growth.
*     - Removal re-enters the rest of the cluster, so every entry stays reachable from its
*       home slot without passing an empty one.
*     - IdIndexRemove takes the first entry of a text; IdIndexRemoveNode (used for replaced
*       ids and removed subtrees) takes the node's own entry even when ids are shared.
*     - The KeyError of a miss is raised by FindNode (host/node_lookup.h).
*
**********************************************************************************************/
#pragma once

#include <cstdint>  // uint32_t for hashes and slot counts

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr uint32_t ID_INDEX_INITIAL_CAPACITY = 4096;  // slots of the first table; a power of two
constexpr uint32_t ID_INDEX_MAX_CAPACITY = 1u << 31;  // the largest power of two a 32-bit hash indexes

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// One slot; `node` null marks an empty slot
struct IdIndexSlot {
    const char *id;  // the text the node was entered under: its own id, not a copy
    Node *node;
    uint32_t hash;   // FNV-1a of `id`: probes and growth need no rehash of the text
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Enters a node under its id, growing the table as needed; an empty id enters nothing
void IdIndexInsert(Node *node);
// Removes the first entry stored under `id`, keeping the rest of its cluster reachable
void IdIndexRemove(const char *id);
// Removes the node's own entry (its id and the node both match); others sharing the id stay
void IdIndexRemoveNode(Node *node);
// Removes the ids of a node and its descendants and empties each visited child list
void IdIndexRemoveSubtree(Node *node);
// Makes room for `entries` entries in all without a growth on insert; keeps the table when the heap refuses
void IdIndexReserve(uint32_t entries);
// Empties the index and keeps its table, emptying only the slots used since the last clear
void IdIndexClear();
// Empties the index and frees its table
void IdIndexRelease();
// The node entered first under `id`, or null (no exception: see FindNode)
Node *IdIndexLookup(const char *id);
// Slots of the table now; 0 while the index holds no memory
uint32_t IdIndexCapacity();
// Entries held
uint32_t IdIndexCount();
// Tables allocated (the first one and every growth) since the index last freed its memory
uint32_t IdIndexGrowthCount();
// The table's IdIndexCapacity() slots, for inspection; null while the index holds no memory
const IdIndexSlot *IdIndexSlots();
