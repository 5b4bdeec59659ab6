// Arena: placement, alignment, oversized blocks, reset reuse and release; text stores that
// reuse a field's own copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "document/arena.h"
#include "document/node.h"  // EMPTY_TEXT

namespace {

// Every size in the document-arena tests is a multiple of this: 512*KIB is 524288 bytes, and
// 600*KIB is 614400 bytes, which is larger than one such block.
constexpr uint64_t KIB = 1024;

// Walks the singly linked chain from first through next, so an arena with no blocks counts 0.
int BlockCount(const Arena &arena)
{
    int count = 0;
    for (ArenaBlock *block = arena.first; block != nullptr; block = block->next) count++;
    return count;
}

// Steps index links from first and gives null once the chain runs out, so callers check BlockCount
// before they dereference the result.
ArenaBlock *BlockAt(const Arena &arena, int index)
{
    ArenaBlock *block = arena.first;
    for (int i = 0; i < index && block != nullptr; i++) block = block->next;
    return block;
}

// Bytes placed in all blocks of an arena
uint64_t UsedBytes(const Arena &arena)
{
    // Sums each block's used count. Comparing two sums before and after a call shows whether the
    // arena grew, whichever block took the bytes.
    uint64_t used = 0;
    for (ArenaBlock *block = arena.first; block != nullptr; block = block->next) used += block->used;
    return used;
}

// Each test starts from an arena that holds nothing
class DocumentArenaTest : public testing::Test {
protected:
    // Freeing before and after each test keeps blocks of the shared document_arena from one test
    // out of the block counts and capacities of the next.
    void SetUp() override { DocumentArenaFree(); }
    void TearDown() override { DocumentArenaFree(); }
};

// Seven 3-byte requests, each padded to at most 63 bytes, stay well under the 1024-byte first
// block. Each address must be a multiple of its alignment and must start at or after the end of
// the previous one, so no two placements overlap.
TEST(Arena, PlacementsAreAlignedAndDoNotOverlap)
{
    Arena arena = {};
    uintptr_t previous_end = 0;
    for (uint64_t alignment : { 1u, 2u, 8u, 16u, 64u, 1u, 8u }) {
        auto *p = static_cast<unsigned char *>(ArenaAlloc(&arena, 3, alignment));
        ASSERT_NE(p, nullptr);
        uintptr_t address = reinterpret_cast<uintptr_t>(p);
        EXPECT_EQ(address % alignment, 0u) << "alignment " << alignment;
        EXPECT_GE(address, previous_end);
        previous_end = address + 3;
    }
    EXPECT_EQ(BlockCount(arena), 1);
    ArenaFree(&arena);
}

TEST(Arena, ArenaWithoutBlockSizeStartsWithOneKibibyte)
{
    Arena arena = {};
    ASSERT_NE(ArenaAlloc(&arena, 10, 8), nullptr);
    ASSERT_NE(arena.first, nullptr);
    // With block_size left at 0, the first block gets 1024 bytes.
    EXPECT_EQ(arena.first->capacity, 1024u);
    // NOTE: later blocks of such an arena are exactly as large as their request needs
    ASSERT_NE(ArenaAlloc(&arena, 2000, 8), nullptr);
    ASSERT_EQ(BlockCount(arena), 2);
    // The 2000-byte request does not fit in the rest of the 1024-byte block, so it gets a block of
    // 2000 plus its alignment of 8, which is 2008 bytes.
    EXPECT_EQ(BlockAt(arena, 1)->capacity, 2008u);
    ArenaFree(&arena);
}

// A second ArenaInit on an arena that already has a block changes neither the block nor
// block_size. ArenaFree zeroes first, current and block_size.
TEST(Arena, InitCreatesFirstBlockOnceWithItsOwnSize)
{
    Arena arena = {};
    ArenaInit(&arena, 1024*KIB);
    ASSERT_NE(arena.first, nullptr);
    EXPECT_EQ(arena.block_size, 1024*KIB);
    EXPECT_EQ(arena.first->capacity, 1024*KIB);
    EXPECT_EQ(arena.first->used, 0u);
    ArenaBlock *first = arena.first;
    ArenaInit(&arena, 64);
    EXPECT_EQ(arena.first, first);
    EXPECT_EQ(arena.block_size, 1024*KIB);
    ArenaFree(&arena);
    EXPECT_EQ(arena.first, nullptr);
    EXPECT_EQ(arena.current, nullptr);
    EXPECT_EQ(arena.block_size, 0u);
}

TEST_F(DocumentArenaTest, ResetCreatesTheFirst512KibBlock)
{
    // On an empty document arena, Reset creates one 512 KiB block and makes it current.
    DocumentArenaReset();
    ASSERT_NE(document_arena.first, nullptr);
    EXPECT_EQ(document_arena.block_size, 512*KIB);
    EXPECT_EQ(document_arena.first->capacity, 512*KIB);
    EXPECT_EQ(document_arena.current, document_arena.first);
    EXPECT_EQ(BlockCount(document_arena), 1);
}

TEST_F(DocumentArenaTest, OversizedRequestGetsBlockOfSizePlusAlignment)
{
    DocumentArenaReset();
    // 600 KiB is larger than the 512 KiB block size, so the request gets its own block of 614400 +
    // 8 bytes, and that block becomes current.
    void *p = DocumentArenaAlloc(600*KIB, 8);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(BlockCount(document_arena), 2);
    ArenaBlock *big = BlockAt(document_arena, 1);
    EXPECT_EQ(big->capacity, 600*KIB + 8);
    EXPECT_EQ(document_arena.current, big);
    // The first block was passed over: the next small request stays in the big block or later
    void *q = DocumentArenaAlloc(8, 8);
    ASSERT_NE(q, nullptr);
    auto *first_data = ArenaBlockData(document_arena.first);
    EXPECT_FALSE(static_cast<unsigned char *>(q) >= first_data &&
                 static_cast<unsigned char *>(q) < first_data + document_arena.first->capacity);
}

// Each 400 KiB request leaves 112 KiB in its block, which is too little for the next one, so three
// requests make three blocks. After Reset the same blocks are kept with used at 0, and requests
// fill them again in order. Only a fourth request adds a block.
TEST_F(DocumentArenaTest, ReloadReusesThreeBlocksBeforeAddingOne)
{
    DocumentArenaReset();
    // A document that needs three regular blocks
    for (int i = 0; i < 3; i++) ASSERT_NE(DocumentArenaAlloc(400*KIB, 8), nullptr);
    ASSERT_EQ(BlockCount(document_arena), 3);
    ArenaBlock *blocks[3] = { BlockAt(document_arena, 0), BlockAt(document_arena, 1), BlockAt(document_arena, 2) };

    DocumentArenaReset();
    EXPECT_EQ(BlockCount(document_arena), 3);
    for (ArenaBlock *block : blocks) EXPECT_EQ(block->used, 0u);
    void *p = DocumentArenaAlloc(400*KIB, 8);
    EXPECT_EQ(p, ArenaBlockData(blocks[0]));  // the new document starts where the old one did
    ASSERT_NE(DocumentArenaAlloc(400*KIB, 8), nullptr);
    ASSERT_NE(DocumentArenaAlloc(400*KIB, 8), nullptr);
    EXPECT_EQ(BlockCount(document_arena), 3);
    EXPECT_EQ(document_arena.current, blocks[2]);
    ASSERT_NE(DocumentArenaAlloc(400*KIB, 8), nullptr);
    EXPECT_EQ(BlockCount(document_arena), 4);
}

// Here an alignment of 1 gives the oversized block 600*KIB + 1 bytes. Reset keeps that block in
// the chain, and block_size stays 512 KiB.
TEST_F(DocumentArenaTest, ResetKeepsOversizedBlocksAndBlockSize)
{
    DocumentArenaReset();
    ASSERT_NE(DocumentArenaAlloc(600*KIB, 1), nullptr);
    DocumentArenaReset();
    EXPECT_EQ(BlockCount(document_arena), 2);
    EXPECT_EQ(BlockAt(document_arena, 1)->capacity, 600*KIB + 1);
    EXPECT_EQ(document_arena.block_size, 512*KIB);
}

TEST_F(DocumentArenaTest, FreeReleasesEverythingAndResetStartsOver)
{
    DocumentArenaReset();
    ASSERT_NE(DocumentArenaAlloc(600*KIB, 8), nullptr);
    // Free drops every block, including the oversized one, so the next Reset builds a single 512
    // KiB block from nothing.
    DocumentArenaFree();
    EXPECT_EQ(document_arena.first, nullptr);
    EXPECT_EQ(document_arena.current, nullptr);
    EXPECT_EQ(document_arena.block_size, 0u);
    DocumentArenaReset();
    EXPECT_EQ(BlockCount(document_arena), 1);
    EXPECT_EQ(document_arena.first->capacity, 512*KIB);
}

TEST_F(DocumentArenaTest, RequestTooLargeForTheHeapGivesNull)
{
    DocumentArenaReset();
    // This size plus its alignment of 8 would not fit in 64 bits. The call must give null and must
    // not add a block.
    EXPECT_EQ(DocumentArenaAlloc(UINT64_MAX - 4, 8), nullptr);
    EXPECT_EQ(BlockCount(document_arena), 1);
}

TEST_F(DocumentArenaTest, TextCopyIsTerminated)
{
    DocumentArenaReset();
    // Only the first 3 of the 6 bytes are copied, and a terminator follows them.
    char *copy = DocumentArenaCopyText("abcdef", 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
}

// Only a pointer to a copy the arena made counts as owned. EMPTY_TEXT, a string literal and a
// stack array with equal text do not count.
TEST_F(DocumentArenaTest, OnlyTextCopiesOfTheArenaAreOwned)
{
    DocumentArenaReset();
    char elsewhere[] = "abc";
    const char *copy = DocumentArenaCopyText("abc", 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(DocumentArenaOwnsText(copy));
    EXPECT_FALSE(DocumentArenaOwnsText(EMPTY_TEXT));
    EXPECT_FALSE(DocumentArenaOwnsText("abc"));
    EXPECT_FALSE(DocumentArenaOwnsText(elsewhere));
    // the unused rest of a block is not a copy
    EXPECT_FALSE(DocumentArenaOwnsText(copy + 8));
}

// Where a field points before a store, and what the store must do
struct StoreCase {
    // Used as the SCOPED_TRACE label, so a failure names its row.
    const char *name;
    const char *before;  // text of the field's starting point
    bool owned;          // the field starts at its own arena copy (else at foreign bytes)
    bool shared;         // another holder points at that same starting point
    const char *text;    // stored text
    bool same_place;     // the field keeps its address
    bool takes_memory;   // the arena grows
};

// The store writes into the field's own copy only when the new text fits there and no other holder
// shares it; otherwise it makes a new copy. For example, "end" fits in the 13-byte "space-between"
// copy and keeps its address, but "space-between" written over a 3-byte "end" copy moves.
TEST_F(DocumentArenaTest, StoreTakesMemoryOnlyForATextThatNeedsIt)
{
    const StoreCase cases[] = {
        { "equal own copy", "space-between", true, false, "space-between", true, false },
        { "equal foreign text", "center", false, false, "center", true, false },
        { "shorter into own copy", "space-between", true, false, "end", true, false },
        { "same length into own copy", "score 10", true, false, "score 11", true, false },
        { "longer than own copy", "end", true, false, "space-between", false, true },
        { "into a shared copy", "space-between", true, true, "end", false, true },
        { "into a foreign text", "space-between", false, false, "end", false, true },
        { "into the empty text", "", false, false, "x", false, true },
    };
    for (const StoreCase &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentArenaReset();
        std::string foreign = c.before;
        // The starting point is an arena copy when owned, EMPTY_TEXT when before is empty, and
        // otherwise the bytes of a std::string the arena does not own.
        const char *start = c.owned? DocumentArenaCopyText(c.before, std::strlen(c.before))
                                   : (c.before[0] == '\0')? EMPTY_TEXT : foreign.c_str();
        ASSERT_NE(start, nullptr);
        const char *field = start;
        // other points at start only in the shared rows. It tells the store that writing in place
        // would also change another holder's text.
        const char *other = c.shared? start : EMPTY_TEXT;
        uint64_t used = UsedBytes(document_arena);
        // field is a local pointer that may change after the call, so the store updates it through
        // the call.
        ASSERT_TRUE(DocumentArenaStoreText(field, c.text, std::strlen(c.text), other));
        EXPECT_STREQ(field, c.text);
        EXPECT_EQ(field == start, c.same_place);
        EXPECT_EQ(UsedBytes(document_arena) > used, c.takes_memory);
        // whatever the field left behind still holds its text
        if (!c.same_place) { EXPECT_STREQ(start, c.before); }
        // The foreign string must be unchanged in every row, so the store never writes into bytes
        // outside the arena.
        EXPECT_EQ(foreign, c.before);
    }
}

// Writing "s" into the 100-byte copy does not shrink its room. The 1000 stores that alternate "s"
// and the 100-byte text all stay in the first copy, and the arena never grows.
TEST_F(DocumentArenaTest, StoreKeepsTheRoomOfACopyWrittenShorter)
{
    DocumentArenaReset();
    std::string long_text(100, 'l');
    const char *field = EMPTY_TEXT;
    ASSERT_TRUE(DocumentArenaStoreText(field, long_text.c_str(), long_text.size(), nullptr));
    const char *copy = field;
    uint64_t used = UsedBytes(document_arena);
    for (int i = 0; i < 1000; i++) {
        const char *text = (i % 2 == 0)? "s" : long_text.c_str();
        ASSERT_TRUE(DocumentArenaStoreText(field, text, std::strlen(text), nullptr));
        ASSERT_STREQ(field, text);
    }
    EXPECT_EQ(field, copy);
    EXPECT_EQ(UsedBytes(document_arena), used);
}

TEST_F(DocumentArenaTest, StoreStopsAtTheGivenLength)
{
    DocumentArenaReset();
    const char *field = DocumentArenaCopyText("abcdef", 6);
    ASSERT_NE(field, nullptr);
    // Length 3 cuts the source at "abc", and the text is written in place in the 6-byte copy.
    ASSERT_TRUE(DocumentArenaStoreText(field, "abcdef", 3, nullptr));
    EXPECT_STREQ(field, "abc");
}

}  // namespace
