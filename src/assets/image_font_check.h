/**********************************************************************************************
*
*   image_font_check - image fonts (glyphs separated by a key colour) that raylib can take
*
*   A font-family whose extension names no font format is read by raylib as an image font:
*   LoadFontFromImage scans the image for glyphs between runs of the key colour (magenta).
*   That scan keeps at most 256 glyphs in arrays on the stack and writes past them when the
*   image holds more (a picture named by mistake does), reads one pixel past the image when
*   it is all key colour, and copies glyph rows below the image when its last row of glyphs
*   is cut off. This module runs the same scan over the pixels without keeping anything, and
*   loads an image font only when the scan fits.
*
**********************************************************************************************/
#pragma once

#include "raylib.h"  // Color, Font

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when raylib's image font scan of width x height `pixels` with key colour `key` stays
// inside the pixels and finds at most the glyphs it keeps, and at least one; true too when the
// scan gives up at once (raylib's default font)
bool ImageFontPixelsFit(const Color *pixels, int width, int height, Color key);

// Font of an image file as raylib's LoadFont makes it for an extension that names no font
// format, except that an image whose scan does not fit gives raylib's default font, as a
// missing image does
Font LoadImageFontFile(const char *path);
