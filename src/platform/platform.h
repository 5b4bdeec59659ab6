/**********************************************************************************************
*
*   platform - the few operating-system services the engine needs beyond raylib
*
*   NOTES:
*     Written for Linux/POSIX. Everything else reaches the system through raylib or Python.
*     - file stamps (modification time to the nanosecond and size), for hot reload of the
*       layout file, the style sheet and shaders
*     - whether a path names something other than a regular file, before anything opens it
*     - the process's resident memory, for the profiler
*     - one mutual-exclusion lock type, shared by the Python thread and raylib's audio thread
*
**********************************************************************************************/
#pragma once

#include <cstddef>   // size_t
#include <cstdint>   // int64_t
#include <mutex>     // std::mutex behind PlatformLock

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
struct PlatformLock {
    std::mutex mutex;
};

// What hot reload compares of a file: a save within the same second still changes the
// nanoseconds or the size
struct PlatformFileStamp {
    int64_t mod_seconds;      // modification time, whole seconds
    int64_t mod_nanoseconds;  // and the nanoseconds within that second
    int64_t size;             // bytes

    bool operator==(const PlatformFileStamp &) const = default;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Stamp of a file into *stamp; false (and *stamp unchanged) when the file cannot be
// examined, so a missing file is told from any stamp
bool PlatformGetFileStamp(const char *path, PlatformFileStamp *stamp);

// True when the path names something that is not a regular file (after symbolic links): a
// FIFO, a directory, a device, a socket; false for a regular file and for a path that cannot
// be examined, which its reader then fails to open as before
bool PlatformIsNonRegularFile(const char *path);

// Resident memory of this process in bytes; false when it cannot be had
bool PlatformResidentBytes(size_t *bytes);

// Creates a lock; null when no memory is left
PlatformLock *PlatformLockCreate();
// Destroys a lock made by PlatformLockCreate (null is ignored)
void PlatformLockDestroy(PlatformLock *lock);
// Takes the lock, waiting while another thread holds it
void PlatformLockEnter(PlatformLock *lock);
// Gives the lock back
void PlatformLockLeave(PlatformLock *lock);
