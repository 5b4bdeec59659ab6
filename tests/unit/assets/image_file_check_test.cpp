// Which image files reach raylib's decoders: DDS and QOI files whose headers agree with their
// sizes, and every file of the formats raylib checks itself; every refusal notes its fault. No
// window is needed: the check only reads the files.
#include <gtest/gtest.h>

#include <unistd.h>  // truncate: a sparse file past 4 GiB

#include <cstdint>
#include <string>
#include <vector>

#include "assets/asset_fault.h"       // ClearAssetFault, AssetFaultNoted
#include "assets/image_file_check.h"  // ImageFileIsDecodable
#include "temp_file.h"                // TempFile

namespace {

// Little-endian 32-bit value, as DDS stores its fields
std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; i++) bytes[i] = static_cast<char>((value >> (8*i)) & 0xff);
    return bytes;
}

// A DDS pixel format: its flags, fourcc, bit count and alpha mask
struct PixelFormat {
    uint32_t flags, fourcc, bit_count, alpha_mask;
};
constexpr PixelFormat RGBA = { 0x41, 0, 32, 0xff000000 };
constexpr PixelFormat RGB = { 0x40, 0, 24, 0 };
constexpr PixelFormat R5G6B5 = { 0x40, 0, 16, 0 };
constexpr PixelFormat A1R5G5B5 = { 0x41, 0, 16, 0x8000 };
constexpr PixelFormat A2R4G4B4 = { 0x41, 0, 16, 0x3000 };  // a 16-bit alpha raylib does not read
constexpr PixelFormat DXT1 = { 0x04, 0x31545844, 0, 0 };
constexpr PixelFormat DXT3 = { 0x04, 0x33545844, 0, 0 };
constexpr PixelFormat DXT5 = { 0x04, 0x35545844, 0, 0 };
constexpr PixelFormat DX10 = { 0x04, 0x30315844, 0, 0 };   // a fourcc raylib has no format for

// A DDS file: magic, 124-byte header, then `data_bytes` bytes of pixel data
std::string Dds(uint32_t width, uint32_t height, PixelFormat format, size_t data_bytes,
                uint32_t mipmap_count = 0, uint32_t linear_size = 0)
{
    std::string header = Le32(124) + Le32(0x1007) + Le32(height) + Le32(width) + Le32(linear_size) +
                         Le32(0) + Le32(mipmap_count) + std::string(44, '\0');
    header += Le32(32) + Le32(format.flags) + Le32(format.fourcc) + Le32(format.bit_count) +
              Le32(0xff0000) + Le32(0xff00) + Le32(0xff) + Le32(format.alpha_mask);
    header += Le32(0x1000) + std::string(16, '\0');
    return "DDS " + header + std::string(data_bytes, '\x5a');
}

// Big-endian 32-bit value, as QOI stores its sizes
std::string Be32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; i++) bytes[3 - i] = static_cast<char>((value >> (8*i)) & 0xff);
    return bytes;
}

// Little-endian 16-bit value
std::string Le16(uint32_t value)
{
    return std::string(1, static_cast<char>(value & 0xff)) + static_cast<char>((value >> 8) & 0xff);
}

// An uncompressed BMP with a 40-byte info header (a 12-byte one when `core`), rows of `bits`
// bits per pixel and `data_bytes` bytes after the 54-byte (26-byte) headers
std::string Bmp(int32_t width, int32_t height, uint32_t bits, size_t data_bytes, bool core = false,
                uint32_t compression = 0)
{
    uint32_t offset = core? 26 : 54;
    std::string info = core? Le32(12) + Le16(width) + Le16(height) + Le16(1) + Le16(bits)
                           : Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(bits) + Le32(compression) +
                             std::string(20, '\0');
    return "BM" + Le32(offset + data_bytes) + Le32(0) + Le32(offset) + info + std::string(data_bytes, '\x33');
}

const std::string QOI_END = std::string(7, '\0') + '\1';

// A 2x2 QOI file: one RGBA pixel, a run of three, the end marker
std::string Qoi()
{
    return "qoif" + Be32(2) + Be32(2) + "\4\0" + std::string("\xff\x10\x20\x30\xff", 5) + "\xc2" + QOI_END;
}

struct Case {
    const char *name;
    std::string bytes;
    const char *suffix;
    bool decodable;
};

TEST(ImageFileCheckTest, HeadersAgainstFileSizes)
{
    const std::string qoi = Qoi();
    // A DXT5 16x16 file with all five levels: 256+64+16+16+16 bytes, more than raylib's
    // estimate of 256 + 256/3 (the levels under 4x4 take whole blocks)
    const size_t dxt5_chain = 256 + 64 + 16 + 16 + 16;
    const std::vector<Case> cases = {
        { "rgba", Dds(4, 4, RGBA, 64), ".dds", true },
        { "rgb", Dds(4, 4, RGB, 48), ".dds", true },
        { "r5g6b5", Dds(4, 4, R5G6B5, 32), ".dds", true },
        { "a1r5g5b5", Dds(4, 4, A1R5G5B5, 32), ".dds", true },
        { "dxt1", Dds(8, 8, DXT1, 32, 1, 32), ".dds", true },
        { "dxt5 full chain", Dds(16, 16, DXT5, dxt5_chain, 5, 256), ".dds", true },
        { "rgba levels with room", Dds(8, 8, RGBA, 341, 4), ".dds", true },
        { "dxt1 linear size of 0", Dds(8, 8, DXT1, 32, 1, 0), ".dds", true },
        { "32 levels of 1x1", Dds(1, 1, R5G6B5, 64, 32), ".dds", true },
        { "upper-case extension", Dds(4, 4, RGBA, 64), ".DDS", true },
        { "not a DDS", "PNG not really", ".dds", true },
        { "16-bit alpha raylib skips", Dds(64, 64, A2R4G4B4, 0), ".dds", true },
        { "zero width", Dds(0, 4, RGBA, 0), ".dds", true },
        { "unknown fourcc", Dds(8, 8, DX10, 32, 1, 32), ".dds", true },
        { "three bytes", "DDS", ".dds", false },
        { "header cut short", Dds(4, 4, RGBA, 64).substr(0, 100), ".dds", false },
        { "header only", Dds(4, 4, RGBA, 0), ".dds", false },
        { "rgba one byte short", Dds(4, 4, RGBA, 63), ".dds", false },
        { "rgb one byte short", Dds(4, 4, RGB, 47), ".dds", false },
        { "width past the data", Dds(0x10000, 4, RGBA, 64), ".dds", false },
        { "sides that wrap 32 bits", Dds(0x10000, 0x10000, RGBA, 64), ".dds", false },
        { "a level count without the levels", Dds(4, 4, RGBA, 64, 2), ".dds", false },
        { "linear size past the data", Dds(8, 8, DXT1, 32, 1, 4096), ".dds", false },
        { "linear size under the sides", Dds(256, 256, DXT1, 32, 1, 32), ".dds", false },
        { "linear size under the first level", Dds(8, 8, DXT1, 32, 1, 8), ".dds", true },
        { "levels with a linear size under the first", Dds(16, 16, DXT5, dxt5_chain, 5, 200), ".dds", true },
        { "a level count the copy cannot hold", Dds(8, 8, DXT1, 48, 0x7fffffff, 32), ".dds", false },
        { "unknown fourcc with a huge level count", Dds(8, 8, DX10, 48, 0x7fffffff, 32), ".dds", false },
        { "33 levels of 1x1", Dds(1, 1, R5G6B5, 66, 33), ".dds", false },
        { "a level count raylib reads as negative", Dds(4, 4, RGBA, 128, 0x80000000), ".dds", false },
        { "upper-case extension cut short", Dds(4, 4, RGBA, 10), ".DDS", false },
        { "mixed-case extension raylib refuses", Dds(4, 4, RGBA, 10), ".Dds", true },
        { "qoi", qoi, ".qoi", true },
        { "qoi upper-case", qoi, ".QOI", true },
        { "empty qoi", "", ".qoi", true },
        { "qoi of header and end marker only", qoi.substr(0, 14) + QOI_END, ".qoi", false },
        { "qoi run of 62 in one byte", "qoif" + Be32(62) + Be32(1) + std::string("\4\0\xfd", 3) + QOI_END, ".qoi", true },
        { "qoi claiming 63 pixels in one byte", "qoif" + Be32(63) + Be32(1) + std::string("\4\0\xfd", 3) + QOI_END, ".qoi", false },
        { "qoi claiming millions of pixels", "qoif" + Be32(10000) + Be32(1000) + qoi.substr(12), ".qoi", false },
        { "qoi under its channel byte", qoi.substr(0, 12), ".qoi", false },
        { "qoi one byte under header and marker", qoi.substr(0, 13) + QOI_END, ".qoi", false },
        { "qoi cut before its marker", qoi.substr(0, qoi.size() - 1), ".qoi", false },
        { "qoi with a damaged marker", qoi.substr(0, qoi.size() - 1) + "\2", ".qoi", false },
        // 3x2 at 24 bits: rows of 9 bytes padded to 12
        { "bmp", Bmp(3, 2, 24, 24), ".bmp", true },
        { "bmp upper-case", Bmp(3, 2, 24, 24), ".BMP", true },
        { "bmp without the last row's padding", Bmp(3, 2, 24, 21), ".bmp", true },
        { "bmp top down", Bmp(3, -2, 24, 24), ".bmp", true },
        { "bmp 1 bit", Bmp(9, 2, 1, 6), ".bmp", true },
        { "bmp 12-byte info header", Bmp(3, 2, 24, 21, true), ".bmp", true },
        { "bmp run-length coded", Bmp(3, 1000000, 8, 4, false, 1), ".bmp", true },
        { "bmp past stb_image's side limit", Bmp(3, 1 << 25, 24, 4), ".bmp", true },
        { "bmp without its bmp magic", "BX" + Bmp(3, 2, 24, 10).substr(2), ".bmp", true },
        { "bmp one byte short", Bmp(3, 2, 24, 20), ".bmp", false },
        { "bmp top down one byte short", Bmp(3, -2, 24, 20), ".bmp", false },
        { "bmp 12-byte info header one byte short", Bmp(3, 2, 24, 20, true), ".bmp", false },
        { "bmp claiming millions of rows", Bmp(11, 10000000, 24, 24), ".bmp", false },
        { "bmp content as png", Bmp(11, 10000000, 24, 24), ".png", false },
        { "bmp content as gif", Bmp(11, 10000000, 24, 24), ".GIF", false },
        { "bmp of an info size stb_image does not take", Bmp(3, 2, 24, 4).replace(14, 4, Le32(41)), ".bmp", true },
        { "short data as png", Dds(4, 4, RGBA, 0), ".png", true },
        { "short qoi as bmp", qoi.substr(0, 5), ".bmp", true },
    };
    for (const Case &c : cases) {
        TempFile file(c.bytes, c.suffix);
        ClearAssetFault();
        EXPECT_EQ(ImageFileIsDecodable(file.path.c_str()), c.decodable) << c.name;
        EXPECT_EQ(AssetFaultNoted(), !c.decodable) << c.name;
    }
}

// A DDS with mipmap levels: raylib uploads each level at its own size, sides halved down to 1
// (and on past 1x1 while the header claims more), DXT levels in whole 4x4 blocks; the file
// must hold exactly those bytes, and one byte less is a file cut short
TEST(ImageFileCheckTest, MipmapChainsHoldEveryLevel)
{
    struct Chain {
        const char *name;
        std::string (*make)(size_t data_bytes);
        size_t bytes;
    };
    const Chain chains[] = {
        // 128 + 32 + 8 + 8 + 8: the 2x2 and 1x1 levels take a whole block each
        { "dxt1 full chain", [](size_t n) { return Dds(16, 16, DXT1, n, 5, 128); }, 184 },
        // 1024 + 512 + 256 + 128 + 64 + 32 + 16 + 16 + 16: blocks of 4x4 on a strip 1 or 2 high
        { "dxt5 strip full chain", [](size_t n) { return Dds(256, 4, DXT5, n, 9, 1024); }, 2064 },
        { "dxt3 upright strip full chain", [](size_t n) { return Dds(4, 256, DXT3, n, 9, 1024); }, 2064 },
        // A writer's row pitch where the linear size goes
        { "dxt1 full chain with a pitch", [](size_t n) { return Dds(16, 16, DXT1, n, 5, 32); }, 184 },
        { "dxt5 three levels", [](size_t n) { return Dds(16, 16, DXT5, n, 3, 256); }, 256 + 64 + 16 },
        { "rgba full chain", [](size_t n) { return Dds(8, 8, RGBA, n, 4); }, 256 + 64 + 16 + 4 },
        // 8x2, 4x1, 2x1, 1x1
        { "rgba wide full chain", [](size_t n) { return Dds(8, 2, RGBA, n, 4); }, 64 + 16 + 8 + 4 },
        { "rgb wide full chain", [](size_t n) { return Dds(8, 2, RGB, n, 4); }, 48 + 12 + 6 + 3 },
        { "r5g6b5 three levels", [](size_t n) { return Dds(16, 16, R5G6B5, n, 3); }, 512 + 128 + 32 },
        { "a1r5g5b5 full chain", [](size_t n) { return Dds(4, 4, A1R5G5B5, n, 3); }, 32 + 8 + 2 },
        // 2x2, then 1x1 twice
        { "rgba levels past 1x1", [](size_t n) { return Dds(2, 2, RGBA, n, 3); }, 16 + 4 + 4 },
    };
    for (const Chain &chain : chains) {
        for (size_t bytes : { chain.bytes, chain.bytes - 1 }) {
            TempFile file(chain.make(bytes), ".dds");
            ClearAssetFault();
            EXPECT_EQ(ImageFileIsDecodable(file.path.c_str()), bytes == chain.bytes) << chain.name << ", " << bytes;
            EXPECT_EQ(AssetFaultNoted(), bytes != chain.bytes) << chain.name << ", " << bytes;
        }
    }
}

TEST(ImageFileCheckTest, SizePastFourGibibytesWrapsAsRaylibReadsIt)
{
    // raylib keeps ftell's answer as an int: of a file 4 GiB + 192 bytes long it loads 192
    // bytes, which hold a 4x4 DDS but not a 64x64 one
    const uint64_t wrapped_size = (uint64_t{1} << 32) + 192;
    for (uint32_t side : { 4u, 64u }) {
        TempFile file(Dds(side, side, RGBA, 64), ".dds");
        ASSERT_EQ(truncate(file.path.c_str(), static_cast<off_t>(wrapped_size)), 0);
        EXPECT_EQ(ImageFileIsDecodable(file.path.c_str()), side == 4) << side;
    }
}

TEST(ImageFileCheckTest, MissingFileIsLeftToRaylib)
{
    EXPECT_TRUE(ImageFileIsDecodable("/nonexistent/tavlin/image.dds"));
    EXPECT_TRUE(ImageFileIsDecodable("/nonexistent/tavlin/image.qoi"));
}

}  // namespace
