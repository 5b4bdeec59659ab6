/**********************************************************************************************
*
*   font_sanitizer - a TrueType/OpenType file's bytes passed through the OpenType Sanitizer
*
*   stb_truetype, raylib's font parser, trusts every offset and count in a font file. The
*   sanitizer (OTS) parses every table it knows, drops the ones it does not, and writes a
*   rebuilt font whose offsets and counts hold; a file it cannot make sound is refused.
*   raylib is then given only the rebuilt bytes.
*
*   NOTES:
*     No raylib here: the font fuzzer links this module beside raylib's font parsing alone.
*
**********************************************************************************************/
#pragma once

#include <cstdint>  // uint8_t, int64_t

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The rebuilt font; data is null when the file was refused
struct SanitizedFont {
    uint8_t *data;  // malloc'd, released by FreeSanitizedFont
    int size;       // bytes at data, as raylib's int sizes take them
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The sanitized copy of a font file's bytes, or a null one when the file is refused
SanitizedFont SanitizeFontData(const uint8_t *bytes, int64_t size);
// Releases the bytes of a sanitized font (a null one is ignored)
void FreeSanitizedFont(SanitizedFont *font);
