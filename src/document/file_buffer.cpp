/**********************************************************************************************
*
*   file_buffer - a whole file read into one zero-terminated heap buffer
*
**********************************************************************************************/
#include "document/file_buffer.h"

#include <cerrno>       // errno, EINTR for an interrupted read
#include <cstdint>      // INT32_MAX for the size limit
#include <cstdlib>      // malloc, free
#include <fcntl.h>      // open with O_NONBLOCK
#include <sys/stat.h>   // fstat of the opened descriptor
#include <unistd.h>     // read, close

#include "platform/platform.h"  // PlatformIsNonRegularFile

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The file's bytes followed by a zero byte, or null; release it with FreeFileBuffer
char *ReadFileBuffer(const char *path)
{
    // NOTE: a FIFO is refused before it is opened; should one replace the file after this
    // check, the open does not wait for a writer and the descriptor's check refuses it
    if (path == nullptr || PlatformIsNonRegularFile(path)) return nullptr;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;

    struct stat status;
    // NOTE: the size plus the terminator must fit a 32-bit signed number
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        status.st_size >= INT32_MAX) {
        close(fd);
        return nullptr;
    }
    size_t size = static_cast<size_t>(status.st_size);

    char *buffer = static_cast<char *>(std::malloc(size + 1));
    if (buffer == nullptr) {
        close(fd);
        return nullptr;
    }
    // A file that shrinks while it is read, or a read error, keeps the bytes read so far
    size_t filled = 0;
    while (filled < size) {
        ssize_t count = read(fd, buffer + filled, size - filled);
        if (count > 0) filled += static_cast<size_t>(count);
        else if (count < 0 && errno == EINTR) continue;
        else break;
    }
    buffer[filled] = '\0';
    close(fd);
    return buffer;
}

// Releases a buffer of ReadFileBuffer (null is ignored)
void FreeFileBuffer(char *buffer)
{
    std::free(buffer);
}
