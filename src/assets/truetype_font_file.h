/**********************************************************************************************
*
*   truetype_font_file - a .ttf/.otf font loaded as raylib's LoadFont loads it, from the
*   sanitized bytes of the file
*
**********************************************************************************************/
#pragma once

#include "raylib.h"  // Font

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Font of the regular .ttf/.otf file at `path`, as raylib's LoadFont gives it, but parsed from
// the sanitized bytes; the zero-filled font of a missing file when the file is refused
Font LoadSanitizedTrueTypeFont(const char *path);
