/**********************************************************************************************
*
*   color_parser - colour text to a raylib Color
*
*   Accepts '#' with 3, 6 or 8 hex digits, "rgb(%d,%d,%d)" and "rgba(%d,%d,%d,%f)"; there
*   are no colour names.
*
*   NOTES:
*     - A malformed '#' form gives opaque black; every other failure transparent black.
*     - The '#' forms print "[C Debug]" lines to standard output, each flushed at once.
*
**********************************************************************************************/
#pragma once

#include "raylib.h"  // Color

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Value of one hexadecimal digit, -1 for any other byte
int HexVal(char c);
// Colour of a text (null allowed)
Color ParseColor(const char *text);
