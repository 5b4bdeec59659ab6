/**********************************************************************************************
*
*   font_atlas_check - whether raylib's glyph atlas of a TrueType font holds its glyphs
*
*   NOTES:
*     The parse and the packing are LoadFontFromMemory's own calls with its own arguments
*     (FONT_DEFAULT glyphs, a padding of 4, the default packing), so the rectangles checked
*     are exactly the ones it goes on to cut.
*     NOTE: a parse that finds no glyph still hands back an allocation of none, which
*     LoadFontFromMemory packs as if it held 95: a count of 0 is refused like a failed parse.
*
**********************************************************************************************/
#include "render/font_atlas_check.h"

#include "raylib.h"  // LoadFontData, GenImageFontAtlas, UnloadFontData, UnloadImage, MemFree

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

// True when raylib finds glyphs in the font and packs an atlas holding every glyph's rectangle
bool TrueTypeAtlasHoldsGlyphs(const uint8_t *data, int size, int font_size, int glyph_count)
{
    int found = 0;
    GlyphInfo *glyphs = LoadFontData(data, size, font_size, nullptr, glyph_count, FONT_DEFAULT, &found);
    if (glyphs == nullptr) return false;
    bool holds = false;
    if (found > 0) {
        Rectangle *recs = nullptr;
        Image atlas = GenImageFontAtlas(glyphs, &recs, found, font_size, ATLAS_GLYPH_PADDING, ATLAS_PACK_METHOD);
        holds = (atlas.data != nullptr && recs != nullptr);
        for (int i = 0; holds && i < found; i++) holds = AtlasHoldsRectangle(atlas, recs[i]);
        UnloadImage(atlas);
        MemFree(recs);
    }
    UnloadFontData(glyphs, found);
    return holds;
}
