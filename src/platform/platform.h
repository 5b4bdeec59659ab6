/**********************************************************************************************
*
*   platform - the few operating-system services the engine needs beyond raylib
*
*   NOTES:
*     Written for Linux/POSIX. Everything else reaches the system through raylib or Python.
*     - file modification times in whole seconds, for hot reload of the layout and style files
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

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Modification time of a file in whole seconds into *mod_time; false (and *mod_time
// unchanged) when the file cannot be examined, so a missing file is told from any time
bool PlatformFileModTime(const char *path, int64_t *mod_time);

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
