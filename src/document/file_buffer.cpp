/**********************************************************************************************
*
*   file_buffer - a whole file read into one zero-terminated heap buffer, or its first bytes
*
**********************************************************************************************/
#include "document/file_buffer.h"

#include <cerrno>       // errno, EINTR for an interrupted read
#include <cstdint>      // INT32_MAX for the size limit, int64_t, uint64_t
#include <cstdlib>      // malloc, free
#include <fcntl.h>      // open with O_NONBLOCK
#include <sys/stat.h>   // fstat of the opened descriptor
#include <unistd.h>     // read, close

#include "platform/platform.h"  // PlatformIsNonRegularFile

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Descriptor of a regular file opened for reading, with its size into *size; -1 when the path
// names no regular file or cannot be opened
static int OpenRegularFile(const char *path, int64_t *size)
{
    // NOTE: a FIFO is refused before it is opened; should one replace the file after this
    // check, the open does not wait for a writer and the descriptor's check refuses it
    if (path == nullptr || PlatformIsNonRegularFile(path)) return -1;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;

    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        close(fd);
        return -1;
    }
    *size = static_cast<int64_t>(status.st_size);
    return fd;
}

// Reads up to `size` bytes into buffer; a file that shrinks while it is read, or a read error,
// keeps the bytes read so far. Returns the bytes read
static size_t ReadUpTo(int fd, char *buffer, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        ssize_t count = read(fd, buffer + filled, size - filled);
        if (count > 0) filled += static_cast<size_t>(count);
        else if (count < 0 && errno == EINTR) continue;
        else break;
    }
    return filled;
}

// The file's bytes followed by a zero byte, or null; their count (the terminator left out) into
// *size unless size is null; release it with FreeFileBuffer
char *ReadFileBuffer(const char *path, size_t *size)
{
    int64_t file_size = 0;
    int fd = OpenRegularFile(path, &file_size);
    if (fd < 0) return nullptr;
    // NOTE: the size plus the terminator must fit a 32-bit signed number
    if (file_size >= INT32_MAX) {
        close(fd);
        return nullptr;
    }
    char *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(file_size) + 1));
    if (buffer == nullptr) {
        close(fd);
        return nullptr;
    }
    size_t filled = ReadUpTo(fd, buffer, static_cast<size_t>(file_size));
    buffer[filled] = '\0';
    close(fd);
    if (size != nullptr) *size = filled;
    return buffer;
}

// The first bytes of a file, at most `capacity`, into buffer (not terminated); -1 when the path
// names no regular file or cannot be opened (a file of any size is read)
int64_t ReadFilePrefix(const char *path, char *buffer, size_t capacity)
{
    int64_t size = 0;
    int fd = OpenRegularFile(path, &size);
    if (fd < 0) return -1;
    size_t wanted = (static_cast<uint64_t>(size) < capacity)? static_cast<size_t>(size) : capacity;
    size_t filled = ReadUpTo(fd, buffer, wanted);
    close(fd);
    return static_cast<int64_t>(filled);
}

// Releases a buffer of ReadFileBuffer (null is ignored)
void FreeFileBuffer(char *buffer)
{
    std::free(buffer);
}
