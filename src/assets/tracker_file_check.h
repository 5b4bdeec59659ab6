/**********************************************************************************************
*
*   tracker_file_check - the check a tracker song (.mod, .xm) passes before raylib loads it
*
*   raylib's tracker players (jar_mod, jar_xm) trust the counts, lengths and jump targets
*   written in the file: a damaged song makes them write past their buffers, read past the
*   file or loop for ever. A song that fails this check loads as a missing music file does.
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // uint8_t

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when `path` names a .mod or .xm file that raylib's player would not survive; false for a
// song that passes, for every other kind of file, and for a file that cannot be read (raylib's
// loader then fails on it as on a missing file)
bool TrackerFileFailsCheck(const char *path);

// True when the bytes of a MOD song are safe for raylib's MOD player
bool ModBytesPassCheck(const uint8_t *bytes, size_t size);

// True when the bytes of an XM song are safe for raylib's XM player
bool XmBytesPassCheck(const uint8_t *bytes, size_t size);
