/**********************************************************************************************
*
*   arena - bump allocation over a chain of blocks, and the document arena
*
*   NOTES:
*     A block is one heap allocation: the ArenaBlock header, then `capacity` data bytes.
*     Requests whose size cannot be represented with their alignment slack are refused.
*     A text copy is [capacity: 8 bytes, unaligned][text bytes][terminator]; the capacity is
*     the length it was made for, so a shorter text written into it later keeps the full room.
*
**********************************************************************************************/
#include "document/arena.h"

#include <cstdint>  // uintptr_t
#include <cstdlib>  // malloc, free
#include <cstring>  // memcpy, memmove, memcmp, strlen for text copies

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
Arena document_arena = { nullptr, nullptr, 0 };

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Start of a block's data area
unsigned char *ArenaBlockData(ArenaBlock *block)
{
    return reinterpret_cast<unsigned char *>(block) + sizeof(ArenaBlock);
}

// A new empty block with `capacity` data bytes, or null when the heap refuses it
static ArenaBlock *ArenaBlockCreate(uint64_t capacity)
{
    if (capacity > UINT64_MAX - sizeof(ArenaBlock)) return nullptr;
    ArenaBlock *block = static_cast<ArenaBlock *>(std::malloc(sizeof(ArenaBlock) + capacity));
    if (block == nullptr) return nullptr;
    block->next = nullptr;
    block->used = 0;
    block->capacity = capacity;
    return block;
}

// Offset in a block's data area of the next placement at `alignment`
static uint64_t AlignedOffset(ArenaBlock *block, uint64_t alignment)
{
    uintptr_t start = reinterpret_cast<uintptr_t>(ArenaBlockData(block));
    uintptr_t candidate = (start + block->used + (alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1);
    return candidate - start;
}

// Places `size` bytes at a multiple of `alignment` (a power of two); null when the heap refuses
void *ArenaAlloc(Arena *arena, uint64_t size, uint64_t alignment)
{
    if (alignment == 0) alignment = 1;
    if (size > UINT64_MAX/2 - alignment) return nullptr;
    uint64_t needed = size + alignment;

    if (arena->first == nullptr) {
        uint64_t block_size = (arena->block_size == 0)? ARENA_FALLBACK_BLOCK_SIZE : arena->block_size;
        ArenaBlock *block = ArenaBlockCreate((block_size > needed)? block_size : needed);
        if (block == nullptr) return nullptr;
        arena->first = block;
        arena->current = block;
    }

    // The walk ends on the last block of the chain, after which a new block is appended
    ArenaBlock *last = arena->current;
    for (ArenaBlock *block = arena->current; block != nullptr; block = block->next) {
        uint64_t offset = AlignedOffset(block, alignment);
        if (offset <= block->capacity && size <= block->capacity - offset) {
            block->used = offset + size;
            arena->current = block;
            return ArenaBlockData(block) + offset;
        }
        last = block;
    }

    // NOTE: here a block size of 0 stays 0, so the new block is exactly size + alignment
    ArenaBlock *block = ArenaBlockCreate((arena->block_size > needed)? arena->block_size : needed);
    if (block == nullptr) return nullptr;
    last->next = block;
    arena->current = block;
    uint64_t offset = AlignedOffset(block, alignment);
    block->used = offset + size;
    return ArenaBlockData(block) + offset;
}

// When the arena has no block: sets its block size and creates an empty first block
void ArenaInit(Arena *arena, uint64_t block_size)
{
    if (arena->first != nullptr) return;
    arena->block_size = block_size;
    // NOTE: a refused block leaves the arena empty; the first placement then creates one
    arena->first = ArenaBlockCreate(block_size);
    arena->current = arena->first;
}

// Empties every block (keeping them, oversized ones included) and makes the first current
void ArenaReset(Arena *arena)
{
    for (ArenaBlock *block = arena->first; block != nullptr; block = block->next) block->used = 0;
    arena->current = arena->first;
}

// Releases every block; the arena then holds no memory and has block size 0
void ArenaFree(Arena *arena)
{
    ArenaBlock *block = arena->first;
    while (block != nullptr) {
        ArenaBlock *next = block->next;
        std::free(block);
        block = next;
    }
    arena->first = nullptr;
    arena->current = nullptr;
    arena->block_size = 0;
}

// Allocation from the document arena
void *DocumentArenaAlloc(uint64_t size, uint64_t alignment)
{
    return ArenaAlloc(&document_arena, size, alignment);
}

// Empties the document arena for a new document (creating its first 512 KiB block if needed)
void DocumentArenaReset()
{
    if (document_arena.first == nullptr) ArenaInit(&document_arena, DOCUMENT_ARENA_BLOCK_SIZE);
    else ArenaReset(&document_arena);
}

// Releases all memory of the document arena
void DocumentArenaFree()
{
    ArenaFree(&document_arena);
}

// Copies `length` bytes and a terminator into the document arena; null when no memory is left
char *DocumentArenaCopyText(const char *text, uint64_t length)
{
    if (length > UINT64_MAX - TEXT_CAPACITY_SIZE - 1) return nullptr;
    unsigned char *place = static_cast<unsigned char *>(DocumentArenaAlloc(TEXT_CAPACITY_SIZE + length + 1, 1));
    if (place == nullptr) return nullptr;
    std::memcpy(place, &length, TEXT_CAPACITY_SIZE);
    char *copy = reinterpret_cast<char *>(place + TEXT_CAPACITY_SIZE);
    if (length > 0) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Whether a text is a copy in the document arena (not EMPTY_TEXT, a literal or another owner's)
bool DocumentArenaOwnsText(const char *text)
{
    // NOTE: text fields hold only texts of the current document, and the only document texts
    // are made by DocumentArenaCopyText, so an address in a used part of a block has a header
    uintptr_t address = reinterpret_cast<uintptr_t>(text);
    for (ArenaBlock *block = document_arena.first; block != nullptr; block = block->next) {
        uintptr_t start = reinterpret_cast<uintptr_t>(ArenaBlockData(block));
        if (address >= start + TEXT_CAPACITY_SIZE && address < start + block->used) return true;
    }
    return false;
}

// Stores `length` bytes of `text` into a text field: an equal text takes no memory, a text that
// fits in the field's own copy is written there unless `shared` (another holder) points at it too,
// anything else gets a new copy. False when that copy cannot be had; the field is then kept
bool DocumentArenaStoreText(const char *&field, const char *text, uint64_t length, const char *shared)
{
    if (std::strlen(field) == length && std::memcmp(field, text, length) == 0) return true;
    if (field != shared && DocumentArenaOwnsText(field)) {
        uint64_t capacity = 0;
        std::memcpy(&capacity, field - TEXT_CAPACITY_SIZE, TEXT_CAPACITY_SIZE);
        if (length <= capacity) {
            // NOTE: the field's text is document memory of ours; only the field's type is const
            char *own = const_cast<char *>(field);
            std::memmove(own, text, length);
            own[length] = '\0';
            return true;
        }
    }
    const char *copy = DocumentArenaCopyText(text, length);
    if (copy == nullptr) return false;
    field = copy;  // a copy outgrown here stays in the arena until its next reset
    return true;
}
