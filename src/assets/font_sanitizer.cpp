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
*
**********************************************************************************************/
#include "assets/font_sanitizer.h"

#include <cstdlib>  // malloc, free for the bytes handed to raylib
#include <cstring>  // memcpy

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
// True when the bytes open with the tag of a container raylib cannot read at offset 0
static bool IsContainerFont(const uint8_t *bytes, int64_t size)
{
    if (size < TAG_SIZE) return false;
    uint32_t tag = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    return tag == COLLECTION_TAG || tag == WOFF_TAG || tag == WOFF2_TAG;
}

// The sanitized copy of a font file's bytes, or a null one when the file is refused
SanitizedFont SanitizeFontData(const uint8_t *bytes, int64_t size)
{
    SanitizedFont font = { nullptr, 0 };
    if (bytes == nullptr || size <= 0 || static_cast<uint64_t>(size) > SANITIZED_FONT_SIZE_LIMIT) return font;
    if (IsContainerFont(bytes, size)) return font;

    BitmapPassingContext context;  // NOTE: drops every other unknown table and logs nothing
    ots::ExpandingMemoryStream output(static_cast<size_t>(size), SANITIZED_FONT_SIZE_LIMIT);
    if (!context.Process(&output, bytes, static_cast<size_t>(size))) return font;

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
