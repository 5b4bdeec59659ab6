/**********************************************************************************************
*
*   file_buffer - a whole file read into one zero-terminated heap buffer
*
**********************************************************************************************/
#include "document/file_buffer.h"

#include <cstdint>  // INT32_MAX for the size limit
#include <cstdio>   // fopen, fseek, ftell, fread, fclose
#include <cstdlib>  // malloc, free

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The file's bytes followed by a zero byte, or null; release it with FreeFileBuffer
char *ReadFileBuffer(const char *path)
{
    if (path == nullptr) return nullptr;
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;

    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // NOTE: the size plus the terminator must fit a 32-bit signed number
    if (size < 0 || size >= INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }

    char *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(size) + 1));
    if (buffer == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    size_t read = std::fread(buffer, 1, static_cast<size_t>(size), file);
    buffer[read] = '\0';
    std::fclose(file);
    return buffer;
}

// Releases a buffer of ReadFileBuffer (null is ignored)
void FreeFileBuffer(char *buffer)
{
    std::free(buffer);
}
