/**********************************************************************************************
*
*   platform - file times, resident memory and the lock, for Linux
*
**********************************************************************************************/
#include "platform/platform.h"

#include <cstdio>      // sscanf for /proc/self/statm
#include <fcntl.h>     // open
#include <new>         // std::nothrow
#include <sys/stat.h>  // stat for modification times
#include <unistd.h>    // read, close, sysconf(_SC_PAGESIZE)

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr size_t STATM_TEXT_SIZE = 128;  // room for /proc/self/statm's one line

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Modification time of a file in whole seconds into *mod_time; false (and *mod_time
// unchanged) when the file cannot be examined, so a missing file is told from any time
bool PlatformFileModTime(const char *path, int64_t *mod_time)
{
    struct stat status;
    if (path == nullptr || stat(path, &status) != 0) return false;
    *mod_time = static_cast<int64_t>(status.st_mtime);
    return true;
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
