/**********************************************************************************************
*
*   font_atlas_check - whether raylib's glyph atlas of a TrueType font holds its glyphs
*
*   raylib's LoadFontFromMemory packs the glyphs it parsed into an atlas image it sizes from
*   their widths, then cuts every glyph's image back out of it. For a few sound fonts the
*   atlas comes out smaller than a glyph's rectangle (a font whose only glyph in 32..126 is
*   the space: a 32x32 atlas for a rectangle 32 high at y 4), and the cut reads past the
*   atlas; for a font with none of those glyphs it packs 95 glyphs out of an empty array.
*   This check runs raylib's own parse and packing on the CPU first, so those fonts are
*   refused before LoadFontFromMemory runs. A font stb_truetype cannot read at all is none of
*   those: LoadFontFromMemory gives raylib's default font for it, cleanly.
*
*   NOTES:
*     No window or GPU is needed: the check stops before the atlas becomes a texture.
*
**********************************************************************************************/
#pragma once

#include <cstdint>  // uint8_t

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when stb_truetype can read the font bytes at all; raylib's LoadFontFromMemory gives its
// default font for bytes it cannot
bool TrueTypeFontParses(const uint8_t *data);

// True when raylib, parsing the font bytes at `font_size` for the `glyph_count` codepoints from
// 32, finds at least one glyph and packs an atlas that holds every glyph's rectangle; false,
// with the fault noted (NoteAssetFault), when it does not or cannot parse the font
bool TrueTypeAtlasHoldsGlyphs(const uint8_t *data, int size, int font_size, int glyph_count);
