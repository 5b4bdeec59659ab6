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
*     gives what LoadFont gives when the file is missing, a zero-filled font, and notes why
*     for the loader's one warning line.
*     Sanitized bytes that stb_truetype cannot read at all (a colour emoji font, whose glyphs
*     are only bitmaps) go to LoadFontFromMemory unchecked: its parse fails cleanly and it
*     gives raylib's default font, as LoadFont gives for the file.
*     The file is read without waiting (a FIFO swapped in after the caller's check is
*     refused), in one read of the size the file has when it is opened.
*
**********************************************************************************************/
#include "assets/truetype_font_file.h"

#include <cstddef>  // size_t
#include <cstdint>  // int64_t, uint8_t

#include "document/file_buffer.h"   // ReadFileBuffer: reads without waiting on a FIFO
#include "assets/font_atlas_check.h"  // TrueTypeAtlasHoldsGlyphs before raylib cuts its atlas
#include "assets/font_sanitizer.h"    // SanitizeFontData, FreeSanitizedFont
#include "assets/asset_fault.h"       // NoteAssetFault for the loader's warning

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// raylib's LoadFont defaults for TrueType (FONT_TTF_DEFAULT_SIZE, FONT_TTF_DEFAULT_NUMCHARS)
static constexpr int TRUETYPE_FONT_SIZE = 32;
static constexpr int TRUETYPE_GLYPH_COUNT = 95;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Font of the regular .ttf/.otf file at `path`, parsed by raylib from its sanitized bytes
Font LoadSanitizedTrueTypeFont(const char *path)
{
    size_t size = 0;
    char *bytes = ReadFileBuffer(path, &size);
    if (bytes == nullptr || size == 0) {
        FreeFileBuffer(bytes);
        // NOTE: the warning raylib's LoadFileData gives a file it cannot read, as LoadFont would log
        TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open file", path);
        return Font{};
    }
    SanitizedFont sanitized = SanitizeFontData(reinterpret_cast<const uint8_t *>(bytes), static_cast<int64_t>(size));
    FreeFileBuffer(bytes);
    if (sanitized.data == nullptr) {
        NoteAssetFault("Refused by the font sanitizer");
        return Font{};
    }
    // NOTE: the atlas check notes its own fault
    if (TrueTypeFontParses(sanitized.data) &&
        !TrueTypeAtlasHoldsGlyphs(sanitized.data, sanitized.size, TRUETYPE_FONT_SIZE, TRUETYPE_GLYPH_COUNT)) {
        FreeSanitizedFont(&sanitized);
        return Font{};
    }

    Font font = LoadFontFromMemory(GetFileExtension(path), sanitized.data, sanitized.size,
                                   TRUETYPE_FONT_SIZE, nullptr, TRUETYPE_GLYPH_COUNT);
    FreeSanitizedFont(&sanitized);
    // NOTE: as LoadFont does, for raylib's default font too (the result of a parse that fails)
    if (font.texture.id != 0) SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
    return font;
}
