/**********************************************************************************************
*
*   bitmap_font_check - whether raylib's reader can take a bitmap font (.fnt, BMFont text)
*
*   raylib's reader of .fnt files trusts every line it reads: it searches a line for a field
*   and parses whatever the search gave, takes the glyph count as given (a glyph past the last
*   line gets a rectangle it never set), opens the page images by the names written inside the
*   file (a FIFO named as a page would block it for ever) and copies each glyph's rectangle out
*   of the page image without looking at the page's size. This module reads the file and its
*   page images as that reader does and says whether it would come through with a font that
*   has glyphs.
*
**********************************************************************************************/
#pragma once

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when raylib's reader can load the .fnt at `path`, and when it cannot open the file at
// all (it then gives its result for a missing file); false when the file is one the reader
// would crash on, read past, block on, or load into a font without glyphs or without its
// first page: such a file loads as one whose page image is missing
bool BitmapFontFileCheck(const char *path);
