/**********************************************************************************************
*
*   font_atlas_check - whether raylib's glyph atlas of a TrueType font holds its glyphs
*
*   NOTES:
*     The parse and the packing are LoadFontFromMemory's own calls with its own arguments
*     (FONT_DEFAULT glyphs, a padding of 4, the default packing), so the rectangles checked
*     are exactly the ones it goes on to cut.
*     NOTE: a parse that finds no glyph still hands back an allocation of none, which
*     LoadFontFromMemory packs as if it held 95: a count of 0 is refused. A parse that fails
*     (stb_truetype finds no outlines it reads, as in a colour bitmap font) hands back none,
*     and LoadFontFromMemory gives raylib's default font: that path is clean, and the caller
*     lets raylib take it (TrueTypeFontParses).
*     NOTE: stb_truetype sizes a glyph's bitmap as the int product of its box's sides, so a
*     box scaled past any real size (a tiny line height, a huge outline) wraps that product
*     and the rasterizer writes past the allocation. The boxes are measured first, with a
*     private copy of raylib's stb_truetype, exactly as raylib's parse will measure them.
*
**********************************************************************************************/
#include "assets/font_atlas_check.h"

#include <climits>  // INT_MAX, the largest bitmap stb_truetype can allocate

#include "raylib.h"  // LoadFontData, GenImageFontAtlas, UnloadFontData, UnloadImage, MemFree
#include "assets/asset_fault.h"  // RefuseAsset, NoteAssetFault for the loader's warning

// stb_truetype as raylib builds it (its header is installed beside raylib's by the bootstrap),
// private to this file
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "stb_truetype.h"  // stbtt_InitFont, stbtt_FindGlyphIndex, stbtt_GetCodepointBitmapBox
#pragma GCC diagnostic pop

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// LoadFontFromMemory's atlas arguments (FONT_TTF_DEFAULT_CHARS_PADDING, default packing)
static constexpr int ATLAS_GLYPH_PADDING = 4;
static constexpr int ATLAS_PACK_METHOD = 0;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when a rectangle lies wholly inside an atlas image
static bool AtlasHoldsRectangle(const Image &atlas, Rectangle rec)
{
    return rec.x >= 0 && rec.y >= 0 && rec.width >= 0 && rec.height >= 0 &&
           rec.x + rec.width <= static_cast<float>(atlas.width) &&
           rec.y + rec.height <= static_cast<float>(atlas.height);
}

// True when every glyph bitmap raylib's parse asks stb_truetype for has a size it can allocate:
// codepoints 32 on, at the scale raylib takes for the font size
static bool GlyphBitmapsFit(const stbtt_fontinfo &info, int font_size, int glyph_count)
{
    float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(font_size));
    for (int codepoint = 32; codepoint < 32 + glyph_count; codepoint++) {
        if (stbtt_FindGlyphIndex(&info, codepoint) <= 0) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
        long long width = static_cast<long long>(x1) - x0, height = static_cast<long long>(y1) - y0;
        if (width < 0 || height < 0 || width*height > INT_MAX) return false;
    }
    return true;
}

// True when stb_truetype can read the font at all, as raylib's parse first asks it
bool TrueTypeFontParses(const uint8_t *data)
{
    stbtt_fontinfo info = {};
    return stbtt_InitFont(&info, data, 0) != 0;
}

// True when raylib finds glyphs in the font and packs an atlas holding every glyph's rectangle;
// false with the fault noted otherwise
bool TrueTypeAtlasHoldsGlyphs(const uint8_t *data, int size, int font_size, int glyph_count)
{
    stbtt_fontinfo info = {};
    if (!stbtt_InitFont(&info, data, 0)) return RefuseAsset("No glyph outlines raylib can read");
    if (!GlyphBitmapsFit(info, font_size, glyph_count)) return RefuseAsset("Glyph bitmap too large to allocate");
    int found = 0;
    GlyphInfo *glyphs = LoadFontData(data, size, font_size, nullptr, glyph_count, FONT_DEFAULT, &found);
    if (glyphs == nullptr || found <= 0) {
        UnloadFontData(glyphs, found);
        return RefuseAsset("No glyphs for the codepoints raylib loads");
    }
    Rectangle *recs = nullptr;
    Image atlas = GenImageFontAtlas(glyphs, &recs, found, font_size, ATLAS_GLYPH_PADDING, ATLAS_PACK_METHOD);
    bool holds = (atlas.data != nullptr && recs != nullptr);
    for (int i = 0; holds && i < found; i++) holds = AtlasHoldsRectangle(atlas, recs[i]);
    UnloadImage(atlas);
    MemFree(recs);
    UnloadFontData(glyphs, found);
    if (!holds) NoteAssetFault("Glyph rectangle outside raylib's font atlas");
    return holds;
}
