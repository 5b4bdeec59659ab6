/**********************************************************************************************
*
*   bitmap_font_pages - the page images a bitmap font (.fnt, BMFont text format) names
*
*   NOTES:
*     The header is read the way raylib's reader reads it, so that exactly the pages raylib
*     would open are examined: the first line is skipped; the second gives "pages=" (1 when
*     it is absent, at most 8 are loaded); one line per page follows with its file="..."
*     name, then the "count=" line. raylib reads lines through a 256-byte buffer: a longer
*     line is cut after 255 bytes and the byte after them is skipped. A header that raylib
*     gives up on before that point makes it open no page at all.
*     A page's path is the .fnt's folder, a slash and the name, built by raylib's own helpers
*     as raylib builds it.
*     Only the first bytes of the file are read: those 11 lines can take no more.
*
**********************************************************************************************/
#include "render/bitmap_font_pages.h"

#include <cstddef>  // size_t
#include <cstdint>  // int64_t
#include <cstdio>   // sscanf, with raylib's own formats
#include <cstring>  // strstr, memcpy

#include "document/file_buffer.h"  // ReadFilePrefix: reads without waiting on a FIFO
#include "platform/platform.h"     // PlatformIsNonRegularFile
#include "raylib.h"                // GetDirectoryPath, TextFormat for the page paths

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// raylib's reader of .fnt files: its line buffer, and the most pages it loads
static constexpr int BITMAP_FONT_LINE_CAPACITY = 256;
static constexpr int BITMAP_FONT_MAX_PAGES = 8;
static constexpr int BITMAP_FONT_PAGE_NAME_CAPACITY = 129;  // 128 bytes of a name and its terminator
// The skipped first line, the "common" line, the page lines and the "count" line
static constexpr int HEADER_LINES = 2 + BITMAP_FONT_MAX_PAGES + 1;
// No line takes more than a full line buffer of the file's bytes
static constexpr size_t HEADER_READ_CAPACITY = static_cast<size_t>(HEADER_LINES)*BITMAP_FONT_LINE_CAPACITY;
static_assert(BITMAP_FONT_PAGE_NAME_CAPACITY == 129, "the page name format reads at most 128 bytes");

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The header bytes read and how far the line reader has come
struct HeaderText {
    const char *bytes;
    size_t size;
    size_t at;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Next line of the header into `line`, as raylib's reader takes it: at most 255 bytes up to a
// newline, and the byte after them is passed over whatever it is; empty past the end
static void NextHeaderLine(HeaderText *text, char (&line)[BITMAP_FONT_LINE_CAPACITY])
{
    size_t count = 0;
    while (count < BITMAP_FONT_LINE_CAPACITY - 1 && text->at + count < text->size &&
           text->bytes[text->at + count] != '\n') count++;
    std::memcpy(line, text->bytes + text->at, count);
    line[count] = '\0';
    text->at = (text->at + count + 1 < text->size)? text->at + count + 1 : text->size;
}

// True when the .fnt names a page image raylib would open that is not a regular file
bool BitmapFontNamesNonRegularPage(const char *path)
{
    char bytes[HEADER_READ_CAPACITY];
    int64_t size = ReadFilePrefix(path, bytes, sizeof(bytes));
    // raylib opens no page of an empty file, nor of one it cannot read
    if (size <= 0) return false;
    HeaderText text = { bytes, static_cast<size_t>(size), 0 };
    char line[BITMAP_FONT_LINE_CAPACITY];

    NextHeaderLine(&text, line);  // the "info" line
    NextHeaderLine(&text, line);
    const char *common = std::strstr(line, "lineHeight");
    int line_height = 0, base = 0, width = 0, height = 0, page_count = 1;
    if (common == nullptr ||
        std::sscanf(common, "lineHeight=%i base=%i scaleW=%i scaleH=%i pages=%i",
                    &line_height, &base, &width, &height, &page_count) < 4) return false;
    if (page_count > BITMAP_FONT_MAX_PAGES) page_count = BITMAP_FONT_MAX_PAGES;

    char names[BITMAP_FONT_MAX_PAGES][BITMAP_FONT_PAGE_NAME_CAPACITY] = {};
    for (int i = 0; i < page_count; i++) {
        NextHeaderLine(&text, line);
        const char *file = std::strstr(line, "file");
        if (file == nullptr || std::sscanf(file, "file=\"%128[^\"]\"", names[i]) < 1) return false;
    }
    NextHeaderLine(&text, line);
    const char *count = std::strstr(line, "count");
    int glyph_count = 0;
    if (count == nullptr || std::sscanf(count, "count=%i", &glyph_count) < 1) return false;

    for (int i = 0; i < page_count; i++) {
        if (PlatformIsNonRegularFile(TextFormat("%s/%s", GetDirectoryPath(path), names[i]))) return true;
    }
    return false;
}
