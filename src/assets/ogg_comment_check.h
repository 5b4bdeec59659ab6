/**********************************************************************************************
*
*   ogg_comment_check - the comment header of an Ogg Vorbis file, read before raylib opens it
*
*   stb_vorbis, which raylib opens every Ogg sound and music file with, allocates the vendor
*   string and each comment by the lengths the comment header gives, and the table of comments
*   by their count, before it reads them: a length of a few billion makes it ask for memory it
*   cannot get (which aborts a sanitized build) or fill gigabytes byte by byte. This module
*   reads the comment packet as stb_vorbis takes it and checks that every length fits in it.
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// False when stb_vorbis would reach a comment header whose vendor length, comment count or a
// comment length runs past the end of its packet; true otherwise (stb_vorbis refuses on its
// own, safely, a file whose first page or comment packet it does not recognise)
bool OggCommentHeaderFits(const unsigned char *bytes, size_t size);
