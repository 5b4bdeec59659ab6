/**********************************************************************************************
*
*   qoa_frame_check - the frame headers of a QOA file, walked before raylib decodes it
*
*   raylib's QOA decoder trusts the file header and every frame header: a channel count past
*   its LMS table, a sample count that overflows the sample buffer, or a frame size shorter
*   than the frame's own header make it read and write past its buffers. This module walks
*   the headers the way the two decoders raylib uses take them: the whole-file decode of a
*   sound, and the frame-by-frame streaming of music.
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when raylib can decode the whole QOA file safely and its frames hold exactly the
// samples its header declares (what LoadSound does with a .qoa file)
bool QoaFileDecodesWhole(const unsigned char *bytes, size_t size);
// True when raylib can stream the QOA file safely: every frame the streaming decoder reaches
// is decoded within its buffers, the first frame gives samples, and the frames hold exactly the
// samples the header declares (what LoadMusicStream and UpdateMusicStream do with a .qoa file)
bool QoaFileStreams(const unsigned char *bytes, size_t size);
