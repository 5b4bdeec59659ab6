// A file of given bytes in the temporary folder, for tests of code that reads files by path.
#pragma once

#include <unistd.h>  // getpid: ctest runs test processes side by side

#include <cstdio>      // fopen, fwrite, remove
#include <filesystem>  // temp_directory_path
#include <string>

// A temporary file holding `bytes`, removed when the fixture goes out of scope
struct TempFile {
    std::string path;

    explicit TempFile(const std::string &bytes, const char *suffix = ".txt")
    {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("tavlin_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + suffix)).string();
        FILE *file = std::fopen(path.c_str(), "wb");
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
};
