/**********************************************************************************************
*
*   music_decode_probe - asks raylib's own stream decoders whether a music file gives any frame
*
*   raylib's UpdateMusicStream fills a buffer from a WAV, Ogg or MP3 decoder in a loop that
*   seeks back to the first frame whenever the decoder falls short, and ends only once the
*   buffer is full: a file that decodes to no frame at all from its start (a WAV whose data
*   is empty or in a codec the decoder cannot read, an Ogg of headers only) keeps it seeking
*   for ever. This module opens the file's bytes with the decoder raylib would use and reads
*   its first frame the way that loop reads it; for a WAV sound, the way LoadSound reads it.
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The stream decoders whose fill loop waits for frames
enum MusicStreamCodec {
    MUSIC_STREAM_WAV,
    MUSIC_STREAM_OGG,
    MUSIC_STREAM_MP3,
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when the decoder opens the bytes and its fill loop would read at least one frame from
// the start, or would not read from the decoder at all; false when it cannot open them, would
// read nothing, or (a WAV) has samples wider than raylib's stream buffer holds
bool MusicDecoderGivesFirstFrame(MusicStreamCodec codec, const unsigned char *bytes, size_t size);
// True when dr_wav opens the WAV and gives a first frame as 16-bit samples, the read LoadSound
// makes; LoadSound keeps the frames the header promises, read or not, so a WAV that gives none
// would play whatever its buffer held
bool WavSoundGivesFirstFrame(const unsigned char *bytes, size_t size);
