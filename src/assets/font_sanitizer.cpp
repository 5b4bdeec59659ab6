/**********************************************************************************************
*
*   font_sanitizer - a TrueType/OpenType file's bytes passed through the OpenType Sanitizer
*
*   NOTES:
*     raylib's parser reads one font at offset 0 of the bytes: a bare sfnt (TrueType or CFF).
*     OTS would also unpack a collection ('ttcf') and the web containers ('wOFF', 'wOF2')
*     into such a font, which stb_truetype never could read; they are refused before OTS so
*     that they fail as they always did instead of loading as new fonts.
*     OTS stays quiet: its default context prints nothing, so a refused file shows only in
*     the warning the loader writes to raylib's log.
*     The colour bitmap tables (CBDT, CBLC, sbix) pass through unchanged, as browsers pass them:
*     OTS does not know them and would drop them, and then refuse a colour emoji font, whose
*     glyphs are only such bitmaps, for having no glyph data. stb_truetype never reads them, so
*     what raylib parses is the same either way.
*     NOTE: OTS writes one Microsoft cmap subtable of format 4: the Symbol one (3,0) when there is
*     one, dropping the Unicode BMP one (3,1, and the Unicode platform's 0,0 and 0,1 it folds
*     into it). stb_truetype reads only the Unicode ones (platform 0, and 3 with encoding 1 or
*     10), so a font holding both would come out with no cmap raylib reads, and draw in raylib's
*     default font where LoadFont draws its glyphs. Where the cmap holds a record raylib reads,
*     OTS is therefore given a copy without the Symbol records, which raylib ignores anyway: it
*     then keeps a Unicode subtable it has checked, or refuses the font.
*
**********************************************************************************************/
#include "assets/font_sanitizer.h"

#include <cstdlib>  // malloc, free for the bytes handed to raylib and the copy handed to OTS
#include <cstring>  // memcpy, memset

// NOTE: g++ 12 takes OTS's padding write of one zero byte for a four-byte read (the read is
// guarded by the length) and warns when it inlines it here
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#include "opentype-sanitiser.h"  // ots::OTSContext::Process
#include "ots-memory-stream.h"   // ots::ExpandingMemoryStream for the rebuilt font
#pragma GCC diagnostic pop

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// OTS refuses inputs over 1 GiB itself; its output is bounded the same way
static constexpr size_t SANITIZED_FONT_SIZE_LIMIT = 1024u*1024u*1024u;
// Tags of the containers raylib's parser cannot read (see NOTES)
static constexpr uint32_t COLLECTION_TAG = 0x74746366u;  // 'ttcf'
static constexpr uint32_t WOFF_TAG = 0x774F4646u;        // 'wOFF'
static constexpr uint32_t WOFF2_TAG = 0x774F4632u;       // 'wOF2'
static constexpr int64_t TAG_SIZE = 4;
// Tags of the colour bitmap tables passed through (see NOTES)
static constexpr uint32_t CBDT_TAG = 0x43424454u;  // 'CBDT'
static constexpr uint32_t CBLC_TAG = 0x43424C43u;  // 'CBLC'
static constexpr uint32_t SBIX_TAG = 0x73626978u;  // 'sbix'
// The sfnt table directory and the cmap's encoding records (see NOTES)
static constexpr uint32_t CMAP_TAG = 0x636D6170u;  // 'cmap'
static constexpr int64_t SFNT_HEADER_SIZE = 12;    // version, table count, search fields
static constexpr int64_t SFNT_RECORD_SIZE = 16;    // tag, checksum, offset, length
static constexpr int64_t CMAP_HEADER_SIZE = 4;     // version, record count
static constexpr int64_t CMAP_RECORD_SIZE = 8;     // platform, encoding, subtable offset
static constexpr uint16_t PLATFORM_UNICODE = 0;
static constexpr uint16_t PLATFORM_MICROSOFT = 3;
static constexpr uint16_t ENCODING_MICROSOFT_SYMBOL = 0;
static constexpr uint16_t ENCODING_MICROSOFT_UNICODE_BMP = 1;
static constexpr uint16_t ENCODING_MICROSOFT_UNICODE_FULL = 10;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// OTS's context, but keeping the colour bitmap tables as they are
// NOTE: OTS asks its context what to do with each table through a virtual function, so this is
// a subclass with one override: the only virtual operation in the engine, as OTS's interface
// leaves no other way
struct BitmapPassingContext : ots::OTSContext {
    ots::TableAction GetTableAction(uint32_t tag) override
    {
        bool bitmap = (tag == CBDT_TAG) || (tag == CBLC_TAG) || (tag == SBIX_TAG);
        return bitmap? ots::TABLE_ACTION_PASSTHRU : ots::TABLE_ACTION_DEFAULT;
    }
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Big-endian fields of an sfnt
static uint16_t ReadU16(const uint8_t *at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }
static uint32_t ReadU32(const uint8_t *at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

// True when the bytes open with the tag of a container raylib cannot read at offset 0
static bool IsContainerFont(const uint8_t *bytes, int64_t size)
{
    if (size < TAG_SIZE) return false;
    uint32_t tag = ReadU32(bytes);
    return tag == COLLECTION_TAG || tag == WOFF_TAG || tag == WOFF2_TAG;
}

// True for a cmap encoding record that stb_truetype reads (see NOTES)
static bool IsRecordRaylibReads(const uint8_t *record)
{
    uint16_t platform = ReadU16(record), encoding = ReadU16(record + 2);
    return platform == PLATFORM_UNICODE || (platform == PLATFORM_MICROSOFT &&
           (encoding == ENCODING_MICROSOFT_UNICODE_BMP || encoding == ENCODING_MICROSOFT_UNICODE_FULL));
}

// True for a cmap encoding record of the Microsoft Symbol encoding
static bool IsSymbolRecord(const uint8_t *record)
{
    return ReadU16(record) == PLATFORM_MICROSOFT && ReadU16(record + 2) == ENCODING_MICROSOFT_SYMBOL;
}

// A malloc'd copy of the font's bytes without its cmap's Microsoft Symbol records, when they sit
// beside a record raylib reads (see NOTES); null for every other font, and for bytes whose
// table directory or cmap records run past their end (OTS refuses those)
static uint8_t *WithoutSymbolCmapRecords(const uint8_t *bytes, int64_t size)
{
    if (size < SFNT_HEADER_SIZE) return nullptr;
    int64_t tables = ReadU16(bytes + 4);
    if (SFNT_HEADER_SIZE + SFNT_RECORD_SIZE*tables > size) return nullptr;
    int64_t cmap = -1, length = 0;
    for (int64_t i = 0; i < tables && cmap < 0; i++) {
        const uint8_t *record = bytes + SFNT_HEADER_SIZE + SFNT_RECORD_SIZE*i;
        if (ReadU32(record) == CMAP_TAG) { cmap = ReadU32(record + 8); length = ReadU32(record + 12); }
    }
    if (cmap < 0 || length < CMAP_HEADER_SIZE || cmap + length > size) return nullptr;
    int64_t records = ReadU16(bytes + cmap + 2);
    if (CMAP_HEADER_SIZE + CMAP_RECORD_SIZE*records > length) return nullptr;

    bool symbol = false, read = false;
    for (int64_t i = 0; i < records; i++) {
        const uint8_t *record = bytes + cmap + CMAP_HEADER_SIZE + CMAP_RECORD_SIZE*i;
        symbol = symbol || IsSymbolRecord(record);
        read = read || IsRecordRaylibReads(record);
    }
    if (!symbol || !read) return nullptr;

    uint8_t *copy = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size)));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, bytes, static_cast<size_t>(size));
    uint8_t *first = copy + cmap + CMAP_HEADER_SIZE;
    int64_t kept = 0;
    for (int64_t i = 0; i < records; i++) {
        const uint8_t *record = bytes + cmap + CMAP_HEADER_SIZE + CMAP_RECORD_SIZE*i;
        if (IsSymbolRecord(record)) continue;
        std::memcpy(first + CMAP_RECORD_SIZE*kept, record, CMAP_RECORD_SIZE);
        kept++;
    }
    // NOTE: the records keep their order (OTS asks for it) and the subtables their offsets; the
    // slots left over are zeroed
    std::memset(first + CMAP_RECORD_SIZE*kept, 0, static_cast<size_t>(CMAP_RECORD_SIZE*(records - kept)));
    copy[cmap + 2] = static_cast<uint8_t>(kept >> 8);
    copy[cmap + 3] = static_cast<uint8_t>(kept & 0xff);
    return copy;
}

// The sanitized copy of a font file's bytes, or a null one when the file is refused
SanitizedFont SanitizeFontData(const uint8_t *bytes, int64_t size)
{
    SanitizedFont font = { nullptr, 0 };
    if (bytes == nullptr || size <= 0 || static_cast<uint64_t>(size) > SANITIZED_FONT_SIZE_LIMIT) return font;
    if (IsContainerFont(bytes, size)) return font;

    uint8_t *unicode_only = WithoutSymbolCmapRecords(bytes, size);
    BitmapPassingContext context;  // NOTE: drops every other unknown table and logs nothing
    ots::ExpandingMemoryStream output(static_cast<size_t>(size), SANITIZED_FONT_SIZE_LIMIT);
    bool sanitized = context.Process(&output, (unicode_only != nullptr)? unicode_only : bytes, static_cast<size_t>(size));
    std::free(unicode_only);
    if (!sanitized) return font;

    size_t written = static_cast<size_t>(output.Tell());
    if (written == 0) return font;
    font.data = static_cast<uint8_t *>(std::malloc(written));
    if (font.data == nullptr) return font;
    std::memcpy(font.data, output.get(), written);
    font.size = static_cast<int>(written);
    return font;
}

// Releases the bytes of a sanitized font (a null one is ignored)
void FreeSanitizedFont(SanitizedFont *font)
{
    std::free(font->data);
    font->data = nullptr;
    font->size = 0;
}
