// A save that lands right after the engine has read a file and before it can take the file's
// stamp: the test program defines the libc call that a reader ends its read with (close for
// the engine's own reader, fclose for raylib's) and calls SaveIfArmedFor from it, so the save
// falls exactly into that gap, without sleeps or threads.
#pragma once

#include <dlfcn.h>     // dlsym(RTLD_NEXT) to reach libc's own definition
#include <fcntl.h>     // open, utimensat's AT_FDCWD
#include <sys/stat.h>  // fstat, utimensat
#include <unistd.h>    // write, close

#include <ctime>   // time_t
#include <string>

// The one save waiting for its file to be read
struct ArmedSave {
    bool armed;
    bool landed;        // the save was written with its time
    dev_t device;       // the file being read, told by its identity, not by its descriptor
    ino_t inode;
    std::string path;
    std::string bytes;  // the new content
    time_t mod_time;    // and its new modification time, whole seconds
};

inline ArmedSave armed_save = {};

// libc's definition of `name`, past the test program's own
template <typename Function>
Function NextDefinition(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Writes `bytes` to the file at `path` (made when missing) and gives it the modification time
// `mod_time`; false when either fails
inline bool WriteFileAt(const std::string &path, const std::string &bytes, time_t mod_time)
{
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return false;
    ssize_t written = write(out, bytes.data(), bytes.size());
    close(out);
    const timespec times[2] = { { mod_time, 0 }, { mod_time, 0 } };
    return written == static_cast<ssize_t>(bytes.size()) && utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Arms a save of `bytes` with modification time `mod_time` to the file at `path`, to land when
// that file's read ends; false when the file cannot be examined
inline bool ArmSaveAfterRead(const std::string &path, const std::string &bytes, time_t mod_time)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    armed_save = ArmedSave{ true, false, status.st_dev, status.st_ino, path, bytes, mod_time };
    return true;
}

// True once the armed save has been written
inline bool SaveAfterReadLanded()
{
    return armed_save.landed;
}

// Writes the armed save when `fd` is the armed file; called by the interposed libc call
inline void SaveIfArmedFor(int fd)
{
    struct stat status;
    if (!armed_save.armed || fstat(fd, &status) != 0 || status.st_dev != armed_save.device ||
        status.st_ino != armed_save.inode) return;
    // NOTE: disarmed first: the save's own close comes back through the interposed call
    armed_save.armed = false;
    armed_save.landed = WriteFileAt(armed_save.path, armed_save.bytes, armed_save.mod_time);
}
