/**********************************************************************************************
*
*   font_fuzz - libFuzzer target: bytes through the font sanitizer into raylib's font parsing
*
*   Each input is taken as the contents of a .ttf file: SanitizeFontData and the atlas check
*   as the loader makes them (LoadSanitizedTrueTypeFont), then the CPU half
*   of raylib's LoadFontFromMemory as LoadFont calls it (size 32, the 95 glyphs from 32,
*   FONT_DEFAULT, a padding of 4 and the default packing), the glyph images cut from the
*   atlas as raylib cuts them. Only the upload of the atlas to the GPU is left out.
*
*   NOTES:
*     Built on request only, by scripts/fuzz_fonts.sh, with clang and
*     -fsanitize=fuzzer,address,undefined; raylib is built there with the same flags.
*
**********************************************************************************************/
#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, int64_t

#include "raylib.h"                 // LoadFontData, GenImageFontAtlas, ImageFromImage, SetTraceLogLevel
#include "assets/font_atlas_check.h"  // TrueTypeFontParses, TrueTypeAtlasHoldsGlyphs, as the loader checks
#include "assets/font_sanitizer.h"    // SanitizeFontData, FreeSanitizedFont

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// raylib's LoadFont values for TrueType fonts (rtext.c)
static constexpr int FONT_SIZE = 32;
static constexpr int GLYPH_COUNT = 95;
static constexpr int GLYPH_PADDING = 4;
static constexpr int PACK_METHOD = 0;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Keeps raylib's log out of the fuzzer's output
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetTraceLogLevel(LOG_NONE);
    return 0;
}

// One input: sanitized, then parsed and packed as LoadFontFromMemory does on the CPU
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SanitizedFont font = SanitizeFontData(data, static_cast<int64_t>(size));
    if (font.data == nullptr) return 0;
    // NOTE: as the loader, bytes stb_truetype cannot read go on unchecked (raylib gives its default font)
    if (TrueTypeFontParses(font.data) && !TrueTypeAtlasHoldsGlyphs(font.data, font.size, FONT_SIZE, GLYPH_COUNT)) {
        FreeSanitizedFont(&font);
        return 0;
    }

    int glyph_count = 0;
    GlyphInfo *glyphs = LoadFontData(font.data, font.size, FONT_SIZE, nullptr, GLYPH_COUNT, FONT_DEFAULT, &glyph_count);
    if (glyphs != nullptr) {
        Rectangle *recs = nullptr;
        Image atlas = GenImageFontAtlas(glyphs, &recs, glyph_count, FONT_SIZE, GLYPH_PADDING, PACK_METHOD);
        for (int i = 0; i < glyph_count; i++) {
            UnloadImage(glyphs[i].image);
            glyphs[i].image = ImageFromImage(atlas, recs[i]);
        }
        UnloadImage(atlas);
        UnloadFontData(glyphs, glyph_count);
        MemFree(recs);
    }
    FreeSanitizedFont(&font);
    return 0;
}
