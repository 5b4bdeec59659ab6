// The whole-file reader of the layout and style-sheet loaders, and the reader of a file's first
// bytes: a regular file comes back whole and zero-terminated, or up to the room given; a FIFO,
// a directory or a device is refused at once, without waiting for a writer that never comes.
#include <gtest/gtest.h>

#include <fcntl.h>     // open the FIFO's writing end to let a blocked reader go
#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // close, getpid

#include <atomic>      // the reader thread's finish flag
#include <chrono>      // the wait for the reader
#include <cstdint>     // int64_t
#include <cstring>     // memcmp, strlen
#include <filesystem>  // temp_directory_path
#include <string>
#include <thread>      // the reader thread

#include "document/file_buffer.h"  // ReadFileBuffer, ReadFilePrefix, FreeFileBuffer
#include "temp_file.h"                // TempFile

namespace {

using namespace std::chrono_literals;

constexpr auto READ_WAIT = 10s;  // far longer than any refusal takes; a blocked open never ends

// read() on a thread of its own; false when it had not come back within READ_WAIT.
// NOTE: a reader blocked in the open of a FIFO is let go by opening the FIFO's writing end, so
// that such a test fails instead of hanging
template <typename Read>
bool ReturnsWithoutBlocking(const std::string &path, Read read)
{
    std::atomic<bool> done{ false };
    std::thread reader([&] {
        read();
        done = true;
    });
    auto deadline = std::chrono::steady_clock::now() + READ_WAIT;
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    bool in_time = done;
    while (!done) {
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
        std::this_thread::sleep_for(10ms);
    }
    reader.join();
    return in_time;
}

// ReadFileBuffer(path) into *buffer, as ReturnsWithoutBlocking
bool ReadsWithoutBlocking(const std::string &path, char **buffer)
{
    return ReturnsWithoutBlocking(path, [&] { *buffer = ReadFileBuffer(path.c_str(), nullptr); });
}

// ReadFilePrefix(path) of at most `capacity` bytes into *bytes, with its result into *count
bool ReadsPrefixWithoutBlocking(const std::string &path, size_t capacity, std::string *bytes, int64_t *count)
{
    return ReturnsWithoutBlocking(path, [&] {
        bytes->assign(capacity, '\0');
        *count = ReadFilePrefix(path.c_str(), bytes->data(), capacity);
        bytes->resize((*count < 0)? 0 : static_cast<size_t>(*count));
    });
}

// A FIFO in the temporary folder, removed at the end of the test
struct TempFifo {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tavlin_fifo_" + std::to_string(getpid()))).string();
    TempFifo() { std::filesystem::remove(path); mkfifo(path.c_str(), 0600); }
    ~TempFifo() { std::filesystem::remove(path); }
};

TEST(FileBuffer, ReadsARegularFileWholeWithATerminator)
{
    std::string bytes = "<div id='a'>\n</div>";
    TempFile file(bytes, ".html");
    char *buffer = nullptr;
    ASSERT_TRUE(ReadsWithoutBlocking(file.path, &buffer));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::memcmp(buffer, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(buffer[bytes.size()], '\0');
    FreeFileBuffer(buffer);

    TempFile empty("", ".css");
    ASSERT_TRUE(ReadsWithoutBlocking(empty.path, &buffer));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
    FreeFileBuffer(buffer);
}

TEST(FileBuffer, CountsTheBytesOfABinaryFileZerosIncluded)
{
    const std::string bytes("RIFF\0\0\0\0WAVE\0", 13);
    TempFile file(bytes, ".wav");
    size_t size = 99;
    char *buffer = ReadFileBuffer(file.path.c_str(), &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(std::string(buffer, size), bytes);
    EXPECT_EQ(buffer[size], '\0');
    FreeFileBuffer(buffer);
}

TEST(FileBuffer, ReadsTheFirstBytesOfARegularFileUpToTheRoomGiven)
{
    TempFile file("common lineHeight=8\npage id=0", ".fnt");
    struct Case { size_t capacity; const char *bytes; };
    const Case cases[] = { { 6, "common" }, { 64, "common lineHeight=8\npage id=0" }, { 0, "" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        std::string bytes;
        int64_t count = -2;
        ASSERT_TRUE(ReadsPrefixWithoutBlocking(file.path, c.capacity, &bytes, &count));
        EXPECT_EQ(count, static_cast<int64_t>(std::strlen(c.bytes)));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(FileBuffer, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    TempFifo fifo;
    struct stat status;
    ASSERT_EQ(stat(fifo.path.c_str(), &status), 0);
    ASSERT_TRUE(S_ISFIFO(status.st_mode));

    const std::string paths[] = {
        fifo.path,                                         // no writer: an open would wait for ever
        std::filesystem::temp_directory_path().string(),   // a directory
        "/dev/zero",                                       // a device without end
        "/dev/null",                                       // a device without bytes
    };
    for (const std::string &path : paths) {
        char *buffer = nullptr;
        EXPECT_TRUE(ReadsWithoutBlocking(path, &buffer)) << path << " blocked the reader";
        EXPECT_EQ(buffer, nullptr) << path;
        FreeFileBuffer(buffer);
        std::string bytes;
        int64_t count = 0;
        EXPECT_TRUE(ReadsPrefixWithoutBlocking(path, 16, &bytes, &count)) << path << " blocked the prefix reader";
        EXPECT_EQ(count, -1) << path;
    }
}

}  // namespace
