/**********************************************************************************************
*
*   file_buffer - a whole file read into one zero-terminated heap buffer
*
*   Shared by the markup loader and the style-sheet loader, which both scan a file's bytes
*   in one forward pass and stop at the first zero byte.
*
*   NOTES:
*     Files whose size cannot be taken, and files of 2 GiB or more (whose size plus one
*     does not fit a 32-bit signed number), are refused like files that cannot be opened.
*     So is anything but a regular file (a FIFO, a directory, a device, a socket): it is
*     refused before it is opened, and the open itself never waits, so a FIFO swapped in
*     between the check and the open cannot block the frame loop either.
*
**********************************************************************************************/
#pragma once

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The file's bytes followed by a zero byte, or null; release it with FreeFileBuffer
char *ReadFileBuffer(const char *path);
// Releases a buffer of ReadFileBuffer (null is ignored)
void FreeFileBuffer(char *buffer);
