/**********************************************************************************************
*
*   file_buffer - a whole file read into one zero-terminated heap buffer, or its first bytes
*
*   Shared by the markup loader and the style-sheet loader, which both scan a file's bytes
*   in one forward pass and stop at the first zero byte, and by the asset checks, which take
*   the count of bytes read with them; the first bytes alone serve readers of a small header.
*
*   NOTES:
*     Files whose size cannot be taken are refused like files that cannot be opened, and so
*     is anything but a regular file (a FIFO, a directory, a device, a socket): it is
*     refused before it is opened, and the open itself never waits, so a FIFO swapped in
*     between the check and the open cannot block the frame loop either. The whole-file
*     read also refuses files of 2 GiB or more (whose size plus one does not fit a 32-bit
*     signed number).
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // int64_t

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The file's bytes followed by a zero byte, or null; their count (the terminator left out) into
// *size unless size is null; release it with FreeFileBuffer
char *ReadFileBuffer(const char *path, size_t *size);
// The first bytes of a file, at most `capacity`, into buffer (not terminated); -1 when the path
// names no regular file or cannot be opened (a file of any size is read)
int64_t ReadFilePrefix(const char *path, char *buffer, size_t capacity);
// Releases a buffer of ReadFileBuffer (null is ignored)
void FreeFileBuffer(char *buffer);
