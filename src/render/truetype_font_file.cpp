/**********************************************************************************************
*
*   truetype_font_file - a .ttf/.otf font loaded as raylib's LoadFont loads it, from the
*   sanitized bytes of the file
*
*   NOTES:
*     raylib's LoadFont takes a .ttf/.otf as LoadFontEx(path, 32, NULL, 95): the whole file
*     through LoadFileData, then LoadFontFromMemory with the file's extension, and a point
*     filter on the atlas when it has a texture. The same steps are taken here, with the
*     file's bytes sanitized in between, and raylib's atlas of them checked; a refused file
*     gives what LoadFont gives when the file is missing, a zero-filled font.
*     The file is read without waiting (a FIFO swapped in after the caller's check is
*     refused), in one read of the size the file has when it is opened.
*
**********************************************************************************************/
#include "render/truetype_font_file.h"

#include <cstdint>     // INT32_MAX, int64_t, uint8_t
#include <cstdlib>     // malloc, free
#include <sys/stat.h>  // stat for the size of the file

#include "document/file_buffer.h"   // ReadFilePrefix: reads without waiting on a FIFO
#include "render/font_atlas_check.h"  // TrueTypeAtlasHoldsGlyphs before raylib cuts its atlas
#include "render/font_sanitizer.h"    // SanitizeFontData, FreeSanitizedFont

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// raylib's LoadFont defaults for TrueType (FONT_TTF_DEFAULT_SIZE, FONT_TTF_DEFAULT_NUMCHARS)
static constexpr int TRUETYPE_FONT_SIZE = 32;
static constexpr int TRUETYPE_GLYPH_COUNT = 95;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// A file's bytes on the heap
struct FontFileBytes {
    uint8_t *data;
    int64_t size;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The bytes of a regular file, as many as its size when it is examined; null data when it
// cannot be read, is empty, or is too big for raylib's int sizes
static FontFileBytes ReadFontFile(const char *path)
{
    FontFileBytes bytes = { nullptr, 0 };
    struct stat status;
    if (stat(path, &status) != 0 || status.st_size <= 0 || status.st_size >= INT32_MAX) return bytes;
    size_t capacity = static_cast<size_t>(status.st_size);
    bytes.data = static_cast<uint8_t *>(std::malloc(capacity));
    if (bytes.data == nullptr) return bytes;
    bytes.size = ReadFilePrefix(path, reinterpret_cast<char *>(bytes.data), capacity);
    if (bytes.size <= 0) {
        std::free(bytes.data);
        bytes = { nullptr, 0 };
    }
    return bytes;
}

// Font of the regular .ttf/.otf file at `path`, parsed by raylib from its sanitized bytes
Font LoadSanitizedTrueTypeFont(const char *path)
{
    FontFileBytes bytes = ReadFontFile(path);
    if (bytes.data == nullptr) {
        // NOTE: the warning raylib's LoadFileData gives a file it cannot read, as LoadFont would log
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file", path);
        return Font{};
    }
    SanitizedFont sanitized = SanitizeFontData(bytes.data, bytes.size);
    std::free(bytes.data);
    if (sanitized.data == nullptr) {
        TraceLog(LOG_WARNING, "FONT: [%s] Refused by the font sanitizer -> Loaded as a missing font", path);
        return Font{};
    }
    if (!TrueTypeAtlasHoldsGlyphs(sanitized.data, sanitized.size, TRUETYPE_FONT_SIZE, TRUETYPE_GLYPH_COUNT)) {
        FreeSanitizedFont(&sanitized);
        TraceLog(LOG_WARNING, "FONT: [%s] No glyphs raylib can pack -> Loaded as a missing font", path);
        return Font{};
    }

    Font font = LoadFontFromMemory(GetFileExtension(path), sanitized.data, sanitized.size,
                                   TRUETYPE_FONT_SIZE, nullptr, TRUETYPE_GLYPH_COUNT);
    FreeSanitizedFont(&sanitized);
    // NOTE: as LoadFont does, for raylib's default font too (the result of a parse that fails)
    if (font.texture.id != 0) SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
    return font;
}
