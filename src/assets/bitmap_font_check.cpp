/**********************************************************************************************
*
*   bitmap_font_check - whether raylib's reader can take a bitmap font (.fnt, BMFont text)
*
*   NOTES:
*     The file is read whole, once, and walked line by line the way raylib's reader walks it
*     (as scripts/patches/raylib-6.0-bmfont-last-line.patch leaves it): a line is the bytes up
*     to a newline or the text's terminator, at most 255 of them; the byte after them is
*     passed over whatever it is (so a longer line goes on as the next one), except the
*     terminator, where every later line starts, empty. The text ends at its first zero byte,
*     as the reader's C string does. Each line is searched and parsed with the reader's own
*     strstr and sscanf formats, so every value is the one the reader gets:
*       - line 1 is skipped; line 2 needs "lineHeight" and four numbers ("pages", the fifth,
*         is 1 when absent; more than 8 pages are cut to 8, fewer than 1 make no page at all);
*       - one line per page with a file="..." name, then a line with "count" and its number;
*       - then one line per glyph, each with all nine numbers of the reader's format: a
*         glyph without them, or past the end of the text, gets a rectangle the reader never
*         set; a last glyph line without a newline ends at the terminator and is parsed whole.
*     The reader stacks several pages into one image, but frees every page after the first
*     before it draws it there: it reads freed memory for every font of several pages, so
*     only fonts of one page pass.
*     The page is opened (after the same check the font cache makes of any path) and loaded
*     as the reader loads it, to know its real size: each glyph's rectangle, which the reader
*     copies out of the page unclipped, must lie inside it, on page 0. The reader cannot cut
*     glyphs from a compressed page (it takes a block's bytes for a pixel's), and every glyph
*     keeps a copy of its pixels: their total is held to a budget, so that a short file
*     cannot make the reader exhaust memory.
*     A page that does not load gives raylib's default font whatever follows, so the check
*     says no at once: the same result, and the glyph lines need not be trusted.
*
**********************************************************************************************/
#include "assets/bitmap_font_check.h"

#include <cstddef>  // size_t
#include <cstdint>  // int64_t
#include <cstdio>   // sscanf, with raylib's own formats
#include <cstring>  // strstr, strncmp, memcpy, strncpy

#include "document/file_buffer.h"  // ReadFileBuffer: reads the whole file without waiting on a FIFO
#include "platform/platform.h"     // PlatformIsNonRegularFile for the pages
#include "raylib.h"                // LoadImage for the page sizes, GetDirectoryPath, TextFormat, FileExists
#include "assets/asset_fault.h"       // RefuseAsset, NoteAssetFault for the loader's warning
#include "assets/image_file_check.h"  // ImageFileIsDecodable before a page image is decoded

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// raylib's reader of .fnt files: its line buffer, the most pages it loads, its page name buffer
static constexpr int BITMAP_FONT_LINE_CAPACITY = 256;
static constexpr int BITMAP_FONT_MAX_PAGES = 8;
static constexpr int BITMAP_FONT_PAGE_NAME_CAPACITY = 129;  // 128 bytes of a name and its terminator
static_assert(BITMAP_FONT_PAGE_NAME_CAPACITY == 129, "the page name format reads at most 128 bytes");
// The numbers of a glyph line, all of which the reader needs
static constexpr int BITMAP_FONT_GLYPH_FIELDS = 9;
// Room for a page's path: raylib builds it in a TextFormat buffer of this size
static constexpr int BITMAP_FONT_PAGE_PATH_CAPACITY = 1024;
// Most bytes of glyph pixel copies a font may make the reader allocate: far beyond a whole
// page of the largest texture a GPU takes, far below what the machine holds
static constexpr int64_t BITMAP_FONT_GLYPH_COPY_BUDGET = int64_t(1) << 30;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The file's bytes (terminated at bytes[size], as the reader's own copy is) and how far the
// line reader has come; `at` never passes the first zero byte
struct FontText {
    const char *bytes;
    size_t size;
    size_t at;
};

// What the reader learns of one page image when it loads it
struct FontPage {
    int width;
    int height;
    int format;
    bool loaded;
};

// The header numbers the reader keeps
struct FontHeader {
    int line_height;
    int base;
    int width;   // scaleW
    int height;  // scaleH
    int page_count;
    int glyph_count;
    char names[BITMAP_FONT_MAX_PAGES][BITMAP_FONT_PAGE_NAME_CAPACITY];
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Next line into `line`, as raylib's reader takes it: up to a newline or the terminator, at
// most 255 bytes, and the byte after them passed over unless it is the terminator. False when
// the text had ended: the line is empty
static bool NextFontLine(FontText *text, char (&line)[BITMAP_FONT_LINE_CAPACITY])
{
    const char *start = text->bytes + text->at;
    size_t count = 0;
    while (count < BITMAP_FONT_LINE_CAPACITY - 1 && start[count] != '\n' && start[count] != '\0') count++;
    std::memcpy(line, start, count);
    line[count] = '\0';
    text->at += count + ((start[count] != '\0')? 1 : 0);
    return start[0] != '\0';
}

// Reads the header lines as the reader does; false when it would crash on them or give up on
// them (which gives no font)
static bool ReadFontHeader(FontText *text, FontHeader *header)
{
    char line[BITMAP_FONT_LINE_CAPACITY];
    NextFontLine(text, line);  // the "info" line, skipped
    NextFontLine(text, line);
    const char *common = std::strstr(line, "lineHeight");
    header->page_count = 1;
    if (common == nullptr ||
        std::sscanf(common, "lineHeight=%i base=%i scaleW=%i scaleH=%i pages=%i", &header->line_height,
                    &header->base, &header->width, &header->height, &header->page_count) < 4) {
        return RefuseAsset("Second line lacks lineHeight and its numbers");
    }
    // NOTE: the reader allocates its page list with the count as given: none leaves nothing to
    // build the font on
    if (header->page_count < 1) return RefuseAsset("Page count below one");
    if (header->page_count > BITMAP_FONT_MAX_PAGES) header->page_count = BITMAP_FONT_MAX_PAGES;

    for (int i = 0; i < header->page_count; i++) {
        NextFontLine(text, line);
        const char *file = std::strstr(line, "file");
        if (file == nullptr || std::sscanf(file, "file=\"%128[^\"]\"", header->names[i]) < 1) {
            return RefuseAsset("Page line lacks a quoted file name");
        }
    }
    NextFontLine(text, line);
    const char *count = std::strstr(line, "count");
    if (count == nullptr || std::sscanf(count, "count=%i", &header->glyph_count) < 1) {
        return RefuseAsset("Chars line lacks its count");
    }
    // A font with no glyphs fails at its first measure
    if (header->glyph_count < 1) return RefuseAsset("Glyph count below one");
    return true;
}

// Loads the page image raylib would load for `name` beside the .fnt, to know what the reader
// gets; false when the path names something that is not a regular file (the reader would block)
static bool LoadFontPage(const char *font_path, const char *name, FontPage *page)
{
    char path[BITMAP_FONT_PAGE_PATH_CAPACITY];
    std::strncpy(path, TextFormat("%s/%s", GetDirectoryPath(font_path), name), sizeof(path) - 1);
    path[sizeof(path) - 1] = '\0';
    *page = FontPage{};
    if (PlatformIsNonRegularFile(path)) return false;
    // A page image its decoder would read past gives what a page that fails to load gives
    if (!ImageFileIsDecodable(path)) return true;
    Image image = LoadImage(path);
    page->loaded = (image.data != nullptr);
    if (!page->loaded) NoteAssetFault("Page image does not load");
    else {
        page->width = image.width;
        page->height = image.height;
        // NOTE: the reader turns a grey page into grey with alpha: same size, two bytes a pixel
        page->format = (image.format == PIXELFORMAT_UNCOMPRESSED_GRAYSCALE)? PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA : image.format;
    }
    UnloadImage(image);
    return true;
}

// Reads the glyph lines as the reader does; false when one lacks a number, lies outside the
// page, or is missing
static bool ReadFontGlyphs(FontText *text, const FontHeader &header, const FontPage &page)
{
    int64_t pixel_bytes = GetPixelDataSize(1, 1, page.format);
    int64_t copy_bytes = 0;
    char line[BITMAP_FONT_LINE_CAPACITY];
    for (int i = 0; i < header.glyph_count; i++) {
        bool present = NextFontLine(text, line);
        int id = 0, x = 0, y = 0, width = 0, height = 0, offset_x = 0, offset_y = 0, advance = 0, page_id = 0;
        // NOTE: a line without all nine numbers leaves the reader a rectangle it never set
        if (std::sscanf(line, "char id=%i x=%i y=%i width=%i height=%i xoffset=%i yoffset=%i xadvance=%i page=%i",
                        &id, &x, &y, &width, &height, &offset_x, &offset_y, &advance, &page_id) != BITMAP_FONT_GLYPH_FIELDS) {
            bool char_line = present && std::strncmp(line, "char", 4) == 0;
            return RefuseAsset(char_line? "Char line lacks one of its nine numbers" : "Glyph count exceeds the char lines");
        }
        if (page_id != 0) return RefuseAsset("Glyph on a page the font lacks");
        // The reader copies the rectangle out of the page as it stands, unclipped
        if (x < 0 || y < 0 || width < 0 || height < 0 ||
            int64_t(x) + width > page.width || int64_t(y) + height > page.height) {
            return RefuseAsset("Glyph rectangle outside its page");
        }
        copy_bytes += int64_t(width)*height*pixel_bytes;
        if (copy_bytes > BITMAP_FONT_GLYPH_COPY_BUDGET) {
            return RefuseAsset("Glyph pixel copies exceed the memory budget");
        }
    }
    return true;
}

// True when the header, the pages and the glyph lines of the text are all the reader survives
static bool FontTextLoads(const char *path, FontText *text)
{
    FontHeader header = {};
    if (!ReadFontHeader(text, &header)) return false;

    // NOTE: the reader frees every page after the first before it draws that page onto the
    // stacked image, so it survives no font of several pages
    if (header.page_count > 1) return RefuseAsset("More than one page");
    FontPage page = {};
    if (!LoadFontPage(path, header.names[0], &page)) return RefuseAsset("Page is not a regular file");
    // NOTE: a page that does not load keeps the note of the check that found it so, the image
    // check's for a page it refused
    if (!page.loaded) return false;
    // The reader takes a compressed page's block bytes for a pixel's
    if (page.format >= PIXELFORMAT_COMPRESSED_DXT1_RGB) return RefuseAsset("Page image is compressed");
    return ReadFontGlyphs(text, header, page);
}

// True when raylib's reader can load the .fnt, or cannot open it at all
bool BitmapFontFileCheck(const char *path)
{
    // NOTE: a file that cannot be opened is one raylib cannot open either, and it says so
    if (!FileExists(path)) return true;
    size_t size = 0;
    // NOTE: the read never waits, and a file that changes while it is read keeps the bytes
    // that are there, as raylib's own read would; one of 2 GiB or more is not read
    char *bytes = ReadFileBuffer(path, &size);
    if (bytes == nullptr) return RefuseAsset("Bitmap font file cannot be read");
    // An empty file gives the reader no text at all
    FontText text = { bytes, size, 0 };
    bool loads = false;
    if (size == 0) NoteAssetFault("Bitmap font file is empty");
    else loads = FontTextLoads(path, &text);
    FreeFileBuffer(bytes);
    return loads;
}
