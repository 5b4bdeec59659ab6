/**********************************************************************************************
*
*   audio_file_check - the checks a sound or music file passes before raylib loads it
*
*   A file that fails its check is loaded as a missing file of its kind: a silent sound
*   (frameCount 0) or music that never plays. Valid files pass and load as before.
*
**********************************************************************************************/
#pragma once

#include "raylib.h"  // Music

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when LoadSound may be given the file: a missing file passes (raylib reports it and
// gives an empty sound)
bool SoundFilePassesCheck(const char *path);
// True when LoadMusicStream may be given the file's WAV, Ogg, MP3 or QOA stream (files of
// other formats pass); a missing file passes
bool MusicFilePassesCheck(const char *path);
// True when the music has frames and raylib set up its decoder and stream, so that playing
// and feeding it can work; false for the zero-filled music of a missing or refused file
bool MusicStreamIsPlayable(Music music);
