/**********************************************************************************************
*
*   id_index - id text to Node, a fixed table with open addressing and linear probing
*
*   NOTES:
*     - An entry is placed by the hash of its stored (possibly cut) text, so re-entering it
*       during a removal finds the same probe sequence it was first entered on.
*     - IdIndexRemove matches by text alone. Taking a node's own id out (a replaced id
*       attribute, a removed subtree) matches the node too, so that another node sharing
*       the id keeps its entry and the removed node cannot be found any more.
*
**********************************************************************************************/
#include "document/id_index.h"

#include <cstring>  // strcmp, strlen, memcpy, memset

#include "document/hash.h"  // Fnv1a32
#include "document/node.h"  // Node: id, children

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr uint32_t ID_INDEX_MASK = ID_INDEX_SIZE - 1;

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
std::array<IdIndexSlot, ID_INDEX_SIZE> id_index = {};
static int occupied_slots = 0;  // so that an insert into a full table costs no probe walk

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Home slot of an id: the low 12 bits of its hash
static uint32_t HomeSlot(const char *id)
{
    return Fnv1a32(id) & ID_INDEX_MASK;
}

// Copies an id cut to 63 characters, as a slot stores it; returns the kept length
static size_t CutId(const char *id, char (&stored)[ID_INDEX_ID_SIZE])
{
    size_t length = std::strlen(id);
    if (length > ID_INDEX_ID_SIZE - 1) length = ID_INDEX_ID_SIZE - 1;
    std::memcpy(stored, id, length);
    stored[length] = '\0';
    return length;
}

// Stores `id` (cut to 63 characters) and `node` in the first empty slot of the id's sequence
static void PlaceEntry(const char *id, Node *node)
{
    if (occupied_slots >= ID_INDEX_SIZE) return;
    char stored[ID_INDEX_ID_SIZE];
    size_t length = CutId(id, stored);
    uint32_t home = HomeSlot(stored);
    for (uint32_t i = 0; i < ID_INDEX_SIZE; i++) {
        IdIndexSlot &slot = id_index[(home + i) & ID_INDEX_MASK];
        if (slot.node == nullptr) {
            std::memcpy(slot.id, stored, length + 1);
            slot.node = node;
            occupied_slots++;
            return;
        }
    }
    // NOTE: a full table enters nothing; the node stays in the tree, unfindable by id
}

// Index of the first slot on the id's sequence that stores `id` (and `node`, unless null), or -1
static int FindSlot(const char *id, const Node *node)
{
    uint32_t home = HomeSlot(id);
    for (uint32_t i = 0; i < ID_INDEX_SIZE; i++) {
        uint32_t index = (home + i) & ID_INDEX_MASK;
        const IdIndexSlot &slot = id_index[index];
        if (slot.node == nullptr) return -1;
        if ((node == nullptr || slot.node == node) && std::strcmp(slot.id, id) == 0) return static_cast<int>(index);
    }
    return -1;
}

// Empties one slot
static void EmptySlot(IdIndexSlot &slot)
{
    if (slot.node != nullptr) occupied_slots--;
    slot.node = nullptr;
    slot.id[0] = '\0';
}

// Enters a node under its id; an empty id or a full table enters nothing
void IdIndexInsert(Node *node)
{
    if (node == nullptr || node->id == nullptr || node->id[0] == '\0') return;
    PlaceEntry(node->id, node);
}

// Empties a slot and re-enters the rest of its cluster
static void RemoveSlot(int found)
{
    EmptySlot(id_index[found]);
    // Each later entry of the cluster lands on the first empty slot of its own sequence,
    // which may be the one it has just left
    for (uint32_t i = 1; i < ID_INDEX_SIZE; i++) {
        IdIndexSlot &slot = id_index[(static_cast<uint32_t>(found) + i) & ID_INDEX_MASK];
        if (slot.node == nullptr) break;
        char stored[ID_INDEX_ID_SIZE];
        std::memcpy(stored, slot.id, ID_INDEX_ID_SIZE);
        Node *node = slot.node;
        EmptySlot(slot);
        PlaceEntry(stored, node);
    }
}

// Removes the first entry stored under `id`, keeping the rest of its cluster reachable
void IdIndexRemove(const char *id)
{
    if (id == nullptr || id[0] == '\0') return;
    int found = FindSlot(id, nullptr);
    if (found >= 0) RemoveSlot(found);
}

// Removes the node's own entry (its id and the node both match); others sharing the id stay
void IdIndexRemoveNode(Node *node)
{
    if (node == nullptr || node->id == nullptr || node->id[0] == '\0') return;
    char stored[ID_INDEX_ID_SIZE];
    CutId(node->id, stored);
    int found = FindSlot(stored, node);
    if (found >= 0) RemoveSlot(found);
}

// Removes the ids of a node and its descendants and empties each visited child list
void IdIndexRemoveSubtree(Node *node)
{
    if (node == nullptr) return;
    IdIndexRemoveNode(node);
    for (int32_t i = 0; i < node->child_count; i++) IdIndexRemoveSubtree(node->children[i]);
    node->child_count = 0;
    node->child_capacity = 0;
    node->children = nullptr;
}

// Empties every slot
void IdIndexClear()
{
    std::memset(id_index.data(), 0, sizeof(IdIndexSlot)*ID_INDEX_SIZE);
    occupied_slots = 0;
}

// The node entered first under `id`, or null (no exception: see FindNode)
Node *IdIndexLookup(const char *id)
{
    if (id == nullptr) return nullptr;
    int found = FindSlot(id, nullptr);
    return (found < 0)? nullptr : id_index[found].node;
}
