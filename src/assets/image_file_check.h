/**********************************************************************************************
*
*   image_file_check - whether raylib can decode an image file without reading past its data
*
*   raylib's LoadImage picks its decoder by the file's extension and trusts the header it
*   finds: a DDS whose header claims more pixel data than the file holds is copied (and then
*   uploaded to the GPU) past the end of the bytes read, and a QOI shorter than its header and
*   end marker is read past its end; a short QOI or BMP whose header claims millions of pixels
*   is decoded pixel by pixel for seconds. The texture loader, and every loader that hands an image
*   file to LoadImage, asks this module first and gives a file that fails what it gives for a
*   missing file.
*
**********************************************************************************************/
#pragma once

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// False when the regular file at `path` is one raylib's image decoder (chosen by its extension,
// as raylib chooses it) would read or upload past the bytes it has: a DDS whose header claims
// more pixel data than the file holds, a QOI without room for its header and end marker, cut
// short before its end marker or with fewer chunk bytes than its pixels need, a BMP without
// every pixel row its header claims. True for every other file, also those raylib refuses
// itself, and for PNG and GIF files, which stb_image checks itself
bool ImageFileIsDecodable(const char *path);
