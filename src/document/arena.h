/**********************************************************************************************
*
*   arena - bump allocation over a chain of blocks, and the document arena
*
*   An Arena hands out aligned memory from heap blocks chained in creation order and
*   returns it only as a whole (reset or release). The document arena holds every node,
*   child array and text of the current document; the asset arena (render) is a second
*   Arena that uses the same placement and release with its own block size.
*
*   NOTES:
*     - A request is tried from `current` to the end of the chain; blocks before `current`
*       are not tried again until the next reset. A request larger than a regular block
*       gets a block of its own whose data area is exactly size + alignment bytes.
*     - When the heap refuses a block the allocation returns null; callers check it.
*     - Every document text carries its capacity in a small header right before it, so that a
*       field that owns a copy can take a later text that fits without new memory.
*
**********************************************************************************************/
#pragma once

#include <cstdint>  // uint64_t

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr uint64_t DOCUMENT_ARENA_BLOCK_SIZE = 512 * 1024;  // data bytes of a regular block
constexpr uint64_t ARENA_FALLBACK_BLOCK_SIZE = 1024;        // first block of an arena without a size
constexpr uint64_t TEXT_CAPACITY_SIZE = sizeof(uint64_t);   // header before a document text: its room in bytes

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Header of one heap allocation; the data area follows it in the same allocation
struct ArenaBlock {
    ArenaBlock *next;   // following block, null for the last one
    uint64_t used;      // end of the last placement, alignment gaps included
    uint64_t capacity;  // size of the data area
};

// One arena: a chain of blocks and the block tried first
struct Arena {
    ArenaBlock *first;    // first block, null while the arena holds no memory
    ArenaBlock *current;  // block in which the next request is tried first
    uint64_t block_size;  // data size of a regular new block, 0 while empty
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern Arena document_arena;  // nodes, child arrays and texts of the current document

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Places `size` bytes at a multiple of `alignment` (a power of two); null when the heap refuses
void *ArenaAlloc(Arena *arena, uint64_t size, uint64_t alignment);
// When the arena has no block: sets its block size and creates an empty first block
void ArenaInit(Arena *arena, uint64_t block_size);
// Empties every block (keeping them, oversized ones included) and makes the first current
void ArenaReset(Arena *arena);
// Releases every block; the arena then holds no memory and has block size 0
void ArenaFree(Arena *arena);
// Start of a block's data area
unsigned char *ArenaBlockData(ArenaBlock *block);

// Allocation from the document arena
void *DocumentArenaAlloc(uint64_t size, uint64_t alignment);
// Empties the document arena for a new document (creating its first 512 KiB block if needed)
void DocumentArenaReset();
// Releases all memory of the document arena
void DocumentArenaFree();
// Copies `length` bytes and a terminator into the document arena; null when no memory is left
char *DocumentArenaCopyText(const char *text, uint64_t length);
// Whether a text is a copy in the document arena (not EMPTY_TEXT, a literal or another owner's)
bool DocumentArenaOwnsText(const char *text);
// Stores `length` bytes of `text` into a text field: an equal text takes no memory, a text that
// fits in the field's own copy is written there unless `shared` (another holder) points at it too,
// anything else gets a new copy. False when that copy cannot be had; the field is then kept
bool DocumentArenaStoreText(const char *&field, const char *text, uint64_t length, const char *shared);
