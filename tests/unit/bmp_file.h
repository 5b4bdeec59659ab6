// 24-bit BMP files written by hand, for tests of code that loads images by path.
#pragma once

#include <cstdint>  // uint32_t header fields
#include <string>

// Bytes of one row of a 24-bit BMP `width` pixels wide: blue, green, red, padded to 4 bytes
inline int Bmp24RowBytes(int width) { return (width*3 + 3) & ~3; }

// The 54-byte header of a 24-bit BMP of width x height pixels, bottom row first, whose rows
// (Bmp24RowBytes each) the caller appends
inline std::string Bmp24Header(int width, int height)
{
    uint32_t data = static_cast<uint32_t>(Bmp24RowBytes(width)*height);
    std::string out = "BM";
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++) out += static_cast<char>((value >> (8*i)) & 0xff);
    };
    put(54 + data, 4); put(0, 4); put(54, 4);
    put(40, 4); put(static_cast<uint32_t>(width), 4); put(static_cast<uint32_t>(height), 4);
    put(1, 2); put(24, 2); put(0, 4); put(data, 4); put(2835, 4); put(2835, 4); put(0, 4); put(0, 4);
    return out;
}
