/**********************************************************************************************
*
*   id_index - id text to Node, a growing table with open addressing and linear probing
*
*   NOTES:
*     - An entry is placed by its stored hash, so re-entering it during a removal or a growth
*       finds the same probe sequence it was first entered on.
*     - IdIndexRemove matches by text alone. Taking a node's own id out (a replaced id
*       attribute, a removed subtree) matches the node too, so that another node sharing
*       the id keeps its entry and the removed node cannot be found any more.
*     - An entry points at node->id. The markup loader is the only writer of node->id: it
*       copies every id into the document arena, which keeps it until the next reset, and it
*       enters a node only once its start tag is read, under its final id. A reset or a
*       release of the arena is followed by IdIndexClear or IdIndexRelease before anything reads
*       the index.
*     - The table lives on the heap (calloc, so every new slot is empty). IdIndexClear keeps
*       it, so a reload enters its ids into the table the previous load left, without new
*       memory and without the doublings and rehashes of a table that starts small again.
*       The table only grows, up to what the largest document of a run needed; the end of
*       run() frees it with IdIndexRelease, as it frees the document arena.
*     - A clear empties only the blocks of ID_INDEX_BLOCK_SLOTS slots that an entry was
*       placed in since the last clear (one bit each, set by PlaceEntry), so clearing a large
*       table after a small document costs the small document's slots and the bits, not the
*       whole table. Removals empty their slots at once: a clear with no entry left only
*       drops the bits.
*
**********************************************************************************************/
#include "document/id_index.h"

#include <algorithm>  // fill_n to empty the used blocks
#include <bit>        // countr_zero over the used-block bits
#include <cstddef>    // size_t for the table's bytes
#include <cstdlib>    // calloc, free for the slot table
#include <cstring>    // strcmp

#include "document/hash.h"  // Fnv1a32
#include "document/node.h"  // Node: id, children

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr uint32_t NO_SLOT = 0xFFFFFFFFu;  // beyond every slot index of a table
static constexpr uint32_t ID_INDEX_BLOCK_SLOTS = 64;  // slots per used-block bit
static constexpr uint32_t MARK_WORD_BITS = 64;        // used-block bits per mark word
static constexpr uint32_t MARK_WORD_SLOTS = ID_INDEX_BLOCK_SLOTS*MARK_WORD_BITS;  // slots one mark word covers
static_assert(ID_INDEX_INITIAL_CAPACITY % MARK_WORD_SLOTS == 0, "every table has whole mark words");

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The slot table, its fill and the blocks used since the last clear
struct IdIndexTable {
    IdIndexSlot *slots;     // `capacity` slots, followed by the marks in the same allocation; null while the index holds no memory
    uint64_t *used_blocks;  // bit b of word w: an entry was placed in block MARK_WORD_BITS*w + b since the last clear
    uint32_t capacity;      // a power of two, or 0
    uint32_t count;         // occupied slots; always below `capacity`, so every probe ends
    uint32_t growths;       // tables allocated since the index last freed its memory
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
static IdIndexTable id_table = {};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Words of used-block bits of a table of `capacity` slots
static uint32_t MarkWords(uint32_t capacity)
{
    return capacity/MARK_WORD_SLOTS;
}

// Stores an entry in the first empty slot of its probe sequence and marks its block; false when no slot is empty
static bool PlaceEntry(IdIndexTable &table, const IdIndexSlot &entry)
{
    uint32_t mask = table.capacity - 1;
    uint32_t index = entry.hash & mask;
    for (uint32_t i = 0; i < table.capacity; i++, index = (index + 1) & mask) {
        if (table.slots[index].node == nullptr) {
            table.slots[index] = entry;
            uint32_t block = index/ID_INDEX_BLOCK_SLOTS;
            table.used_blocks[block/MARK_WORD_BITS] |= uint64_t{1} << (block % MARK_WORD_BITS);
            return true;
        }
    }
    return false;
}

// Moves every entry into a new table of `capacity` slots, more than now; false without memory
static bool ResizeTable(uint32_t capacity)
{
    size_t slot_bytes = static_cast<size_t>(capacity)*sizeof(IdIndexSlot);
    char *memory = static_cast<char *>(std::calloc(1, slot_bytes + MarkWords(capacity)*sizeof(uint64_t)));
    if (memory == nullptr) return false;
    IdIndexTable grown = {};
    grown.slots = reinterpret_cast<IdIndexSlot *>(memory);
    grown.used_blocks = reinterpret_cast<uint64_t *>(memory + slot_bytes);  // slot_bytes is a multiple of 8
    grown.capacity = capacity;
    grown.count = id_table.count;
    grown.growths = id_table.growths + 1;

    // NOTE: equal ids have equal hashes, so they share a home slot in every table, and a lookup
    // answers the one met first from there. Entered into the new table in the order that the
    // walk meets them, the earlier keeps coming first: nothing is emptied during the move, so
    // a later entry of that id probes past every slot that was taken, from the home on, when
    // the earlier one was placed. The walk starts just after an empty slot of the old table:
    // it meets each cluster from its start, and within a cluster the entries of one id in
    // the order of their probe sequence. A walk from slot 0 would meet a cluster that wraps
    // round the end of the table tail first, and could swap two entries of one id.
    if (id_table.count > 0) {
        uint32_t mask = id_table.capacity - 1;
        uint32_t empty = 0;
        while (id_table.slots[empty].node != nullptr) empty++;  // there is one: count < capacity
        for (uint32_t i = 1; i <= id_table.capacity; i++) {
            const IdIndexSlot &slot = id_table.slots[(empty + i) & mask];
            if (slot.node != nullptr) PlaceEntry(grown, slot);
        }
    }
    std::free(id_table.slots);
    id_table = grown;
    return true;
}

// Moves every entry into a table of twice the slots (the initial one at first); false without memory
static bool GrowTable()
{
    if (id_table.capacity >= ID_INDEX_MAX_CAPACITY) return false;
    return ResizeTable((id_table.capacity == 0)? ID_INDEX_INITIAL_CAPACITY : id_table.capacity*2);
}

// Index of the first slot on the id's sequence that stores `id` (and `node`, unless null), or NO_SLOT
static uint32_t FindSlot(const char *id, const Node *node)
{
    if (id_table.capacity == 0) return NO_SLOT;
    uint32_t hash = Fnv1a32(id);
    uint32_t mask = id_table.capacity - 1;
    uint32_t index = hash & mask;
    for (uint32_t i = 0; i < id_table.capacity; i++, index = (index + 1) & mask) {
        const IdIndexSlot &slot = id_table.slots[index];
        if (slot.node == nullptr) return NO_SLOT;
        if (slot.hash == hash && (node == nullptr || slot.node == node) && std::strcmp(slot.id, id) == 0) return index;
    }
    return NO_SLOT;
}

// Enters a node under its id, growing the table as needed; an empty id enters nothing
void IdIndexInsert(Node *node)
{
    if (node == nullptr || node->id == nullptr || node->id[0] == '\0') return;
    uint64_t after = static_cast<uint64_t>(id_table.count) + 1;
    // NOTE: when the heap refuses a larger table, the current one goes on and takes the entry
    // as long as an empty slot remains after it, so every probe still ends and nothing already
    // entered is lost; past that (or with no table at all) the node is not entered: it stays
    // in the tree and is not found by id. The next insert tries to grow again.
    if (2*after >= id_table.capacity && !GrowTable() && after >= id_table.capacity) return;
    if (PlaceEntry(id_table, IdIndexSlot{ node->id, node, Fnv1a32(node->id) })) id_table.count++;
}

// Makes room for `entries` entries in all without a growth on insert; keeps the table when the heap refuses
void IdIndexReserve(uint32_t entries)
{
    if (entries == 0) return;
    // The insert's rule: the entry that makes the count `after` needs 2*after below the capacity
    uint64_t capacity = (id_table.capacity == 0)? ID_INDEX_INITIAL_CAPACITY : id_table.capacity;
    while (2*static_cast<uint64_t>(entries) >= capacity && capacity < ID_INDEX_MAX_CAPACITY) capacity *= 2;
    if (capacity > id_table.capacity) ResizeTable(static_cast<uint32_t>(capacity));
}

// Empties a slot and re-enters the rest of its cluster
static void RemoveSlot(uint32_t found)
{
    uint32_t mask = id_table.capacity - 1;
    id_table.slots[found] = IdIndexSlot{};
    id_table.count--;
    // Each later entry of the cluster lands on the first empty slot of its own sequence,
    // which may be the one it has just left; entries of one id keep their order
    for (uint32_t i = 1; i < id_table.capacity; i++) {
        IdIndexSlot &slot = id_table.slots[(found + i) & mask];
        if (slot.node == nullptr) break;
        IdIndexSlot entry = slot;
        slot = IdIndexSlot{};
        PlaceEntry(id_table, entry);
    }
}

// Removes the first entry stored under `id`, keeping the rest of its cluster reachable
void IdIndexRemove(const char *id)
{
    if (id == nullptr || id[0] == '\0') return;
    uint32_t found = FindSlot(id, nullptr);
    if (found != NO_SLOT) RemoveSlot(found);
}

// Removes the node's own entry (its id and the node both match); others sharing the id stay
void IdIndexRemoveNode(Node *node)
{
    if (node == nullptr || node->id == nullptr || node->id[0] == '\0') return;
    uint32_t found = FindSlot(node->id, node);
    if (found != NO_SLOT) RemoveSlot(found);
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

// Empties the index and keeps its table, emptying only the slots used since the last clear
void IdIndexClear()
{
    uint32_t words = MarkWords(id_table.capacity);
    for (uint32_t w = 0; w < words; w++) {
        uint64_t marks = id_table.used_blocks[w];
        if (marks == 0) continue;
        id_table.used_blocks[w] = 0;
        if (id_table.count == 0) continue;  // removals have emptied every slot already
        for (; marks != 0; marks &= marks - 1) {
            uint32_t block = w*MARK_WORD_BITS + static_cast<uint32_t>(std::countr_zero(marks));
            std::fill_n(id_table.slots + static_cast<size_t>(block)*ID_INDEX_BLOCK_SLOTS, ID_INDEX_BLOCK_SLOTS, IdIndexSlot{});
        }
    }
    id_table.count = 0;
}

// Empties the index and frees its table
void IdIndexRelease()
{
    std::free(id_table.slots);
    id_table = IdIndexTable{};
}

// The node entered first under `id`, or null (no exception: see FindNode)
Node *IdIndexLookup(const char *id)
{
    if (id == nullptr) return nullptr;
    uint32_t found = FindSlot(id, nullptr);
    return (found == NO_SLOT)? nullptr : id_table.slots[found].node;
}

// Slots of the table now; 0 while the index holds no memory
uint32_t IdIndexCapacity()
{
    return id_table.capacity;
}

// Entries held
uint32_t IdIndexCount()
{
    return id_table.count;
}

// Tables allocated (the first one and every growth) since the index last freed its memory
uint32_t IdIndexGrowthCount()
{
    return id_table.growths;
}

// The table's IdIndexCapacity() slots, for inspection; null while the index holds no memory
const IdIndexSlot *IdIndexSlots()
{
    return id_table.slots;
}
