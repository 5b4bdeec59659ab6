/**********************************************************************************************
*
*   platform - file stamps, file kinds, resident memory and the lock, for Linux
*
**********************************************************************************************/
#include "platform/platform.h"

#include <cstdio>      // sscanf for /proc/self/statm
#include <fcntl.h>     // open
#include <new>         // std::nothrow
#include <sys/stat.h>  // stat for file stamps and file kinds
#include <unistd.h>    // read, close, sysconf(_SC_PAGESIZE)

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr size_t STATM_TEXT_SIZE = 128;  // room for /proc/self/statm's one line

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Stamp of a file into *stamp; false (and *stamp unchanged) when the file cannot be
// examined, so a missing file is told from any stamp
bool PlatformGetFileStamp(const char *path, PlatformFileStamp *stamp)
{
    struct stat status;
    if (path == nullptr || stat(path, &status) != 0) return false;
    stamp->mod_seconds = static_cast<int64_t>(status.st_mtim.tv_sec);
    stamp->mod_nanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
    stamp->size = static_cast<int64_t>(status.st_size);
    return true;
}

// True when the path names something that is not a regular file (after symbolic links)
bool PlatformIsNonRegularFile(const char *path)
{
    // NOTE: stat never opens the file, so a FIFO without a writer cannot block it
    struct stat status;
    return path != nullptr && stat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

// Resident memory of this process in bytes; false when it cannot be had
bool PlatformResidentBytes(size_t *bytes)
{
    // NOTE: plain open/read into a stack buffer: the profiler asks every frame, and stdio would allocate
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[STATM_TEXT_SIZE];
    ssize_t length = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (length <= 0) return false;
    text[length] = '\0';
    // statm's second field is the resident set in pages
    unsigned long total_pages = 0, resident_pages = 0;
    long page_size = sysconf(_SC_PAGESIZE);
    if (std::sscanf(text, "%lu %lu", &total_pages, &resident_pages) != 2 || page_size <= 0) return false;
    *bytes = static_cast<size_t>(resident_pages) * static_cast<size_t>(page_size);
    return true;
}

// Creates a lock; null when no memory is left
PlatformLock *PlatformLockCreate()
{
    return new (std::nothrow) PlatformLock();
}

// Destroys a lock made by PlatformLockCreate (null is ignored)
void PlatformLockDestroy(PlatformLock *lock)
{
    delete lock;
}

// Takes the lock, waiting while another thread holds it
void PlatformLockEnter(PlatformLock *lock)
{
    lock->mutex.lock();
}

// Gives the lock back
void PlatformLockLeave(PlatformLock *lock)
{
    lock->mutex.unlock();
}
