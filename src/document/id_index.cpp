/**********************************************************************************************
*
*   id_index - id text to Node, a fixed table with open addressing and linear probing
*
*   NOTES:
*     An entry is placed by the hash of its stored (possibly cut) text, so re-entering it
*     during a removal finds the same probe sequence it was first entered on.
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

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Home slot of an id: the low 12 bits of its hash
static uint32_t HomeSlot(const char *id)
{
    return Fnv1a32(id) & ID_INDEX_MASK;
}

// Stores `id` (cut to 63 characters) and `node` in the first empty slot of the id's sequence
static void PlaceEntry(const char *id, Node *node)
{
    char stored[ID_INDEX_ID_SIZE];
    size_t length = std::strlen(id);
    if (length > ID_INDEX_ID_SIZE - 1) length = ID_INDEX_ID_SIZE - 1;
    std::memcpy(stored, id, length);
    stored[length] = '\0';

    uint32_t home = HomeSlot(stored);
    for (uint32_t i = 0; i < ID_INDEX_SIZE; i++) {
        IdIndexSlot &slot = id_index[(home + i) & ID_INDEX_MASK];
        if (slot.node == nullptr) {
            std::memcpy(slot.id, stored, length + 1);
            slot.node = node;
            return;
        }
    }
    // NOTE: a full table enters nothing; the node stays in the tree, unfindable by id
}

// Index of the first slot on the id's sequence that stores `id`, or -1
static int FindSlot(const char *id)
{
    uint32_t home = HomeSlot(id);
    for (uint32_t i = 0; i < ID_INDEX_SIZE; i++) {
        uint32_t index = (home + i) & ID_INDEX_MASK;
        const IdIndexSlot &slot = id_index[index];
        if (slot.node == nullptr) return -1;
        if (std::strcmp(slot.id, id) == 0) return static_cast<int>(index);
    }
    return -1;
}

// Empties one slot
static void EmptySlot(IdIndexSlot &slot)
{
    slot.node = nullptr;
    slot.id[0] = '\0';
}

// Enters a node under its id; an empty id or a full table enters nothing
void IdIndexInsert(Node *node)
{
    if (node == nullptr || node->id == nullptr || node->id[0] == '\0') return;
    PlaceEntry(node->id, node);
}

// Removes the first entry stored under `id`, keeping the rest of its cluster reachable
void IdIndexRemove(const char *id)
{
    if (id == nullptr || id[0] == '\0') return;
    int found = FindSlot(id);
    if (found < 0) return;
    EmptySlot(id_index[found]);

    // Re-enter the rest of the cluster: each entry lands on the first empty slot of its own
    // sequence, which may be the one it has just left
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

// Removes the ids of a node and its descendants and empties each visited child list
void IdIndexRemoveSubtree(Node *node)
{
    if (node == nullptr) return;
    IdIndexRemove(node->id);
    for (int32_t i = 0; i < node->child_count; i++) IdIndexRemoveSubtree(node->children[i]);
    node->child_count = 0;
    node->child_capacity = 0;
    node->children = nullptr;
}

// Empties every slot
void IdIndexClear()
{
    std::memset(id_index.data(), 0, sizeof(IdIndexSlot)*ID_INDEX_SIZE);
}

// The node entered first under `id`, or null (no exception: see FindNode)
Node *IdIndexLookup(const char *id)
{
    if (id == nullptr) return nullptr;
    int found = FindSlot(id);
    return (found < 0)? nullptr : id_index[found].node;
}
