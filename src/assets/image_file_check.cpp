/**********************************************************************************************
*
*   image_file_check - whether raylib can decode an image file without reading past its data
*
*   NOTES:
*     raylib reads the whole file (LoadFileData) and picks the decoder by the extension, spelt
*     all lower or all upper case; the check picks the same way. PNG, BMP and GIF go to
*     stb_image, which picks its decoder by the bytes: PNG and GIF files it checks itself.
*     DDS (raylib's own reader in rltexgpu.h, then rlLoadTexture): rlLoadTexture uploads
*     every level the header claims (a count of 0 reads as 1), each side halved from one level
*     to the next and kept at least 1, past 1x1 too, the DXT levels in whole 4x4 blocks. The
*     reader, patched (scripts/patches/raylib-6.0-dds-levels.patch), copies just those bytes
*     out of the file: they must lie within it. A fourcc raylib has no format for uploads
*     nothing, and the reader copies the header's linear size (a third more with levels).
*     NOTE: the patched reader sizes DXT levels by their sides, so a linear size of 0 or a
*     row pitch in its place (which unpatched raylib read as the whole copy, uploading past
*     it) reads right and loads; a linear size past the end of the file is still refused, as
*     a file cut short.
*     QOI (qoi.h): raylib reads byte 12 (the channel count) before qoi.h looks at the size, and
*     qoi.h needs the 14-byte header and the 8-byte end marker. A file cut short loses its end
*     marker, which qoi.h never looks at (it would fill the lost pixels with the last one):
*     the check asks for the marker, which every QOI file ends with. qoi.h also makes and fills
*     every pixel the header claims whatever the file holds: a few hundred bytes can claim 400
*     million pixels. One chunk byte stands for at most 62 pixels, so a file with fewer chunk
*     bytes than that is refused.
*     BMP (stb_image): stb_image reads the rows past the end of the file as zeros, one pixel at
*     a time, so a short file whose header claims millions of rows keeps the frame loop for
*     seconds. The check asks for every row up to the last one's pixels (its padding may be
*     left off) after the header's pixel data offset. stb_image decodes no compressed BMP.
*     Only what a decision needs is read: a DDS's or BMP's header and the file's size, a QOI
*     whole.
*
**********************************************************************************************/
#include "assets/image_file_check.h"

#include <cstddef>  // size_t
#include <cstdint>  // uint32_t, uint64_t, int32_t, int64_t
#include <cstdlib>  // malloc, free for the QOI bytes
#include <cstring>  // memcpy, memcmp, strcmp, strrchr

#include "assets/asset_fault.h"     // RefuseAsset, NoteAssetFault for the loader's warning
#include "document/file_buffer.h"  // ReadFilePrefix: reads without waiting on a FIFO
#include "platform/platform.h"     // PlatformGetFileStamp for the file's size

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// DDS: the magic "DDS " and the 124-byte header after it, then the pixel data
static constexpr size_t DDS_MAGIC_SIZE = 4;
static constexpr size_t DDS_DATA_OFFSET = 128;
// Offsets in the file of the header fields raylib's reader uses
static constexpr size_t DDS_HEIGHT_AT = 12;
static constexpr size_t DDS_WIDTH_AT = 16;
static constexpr size_t DDS_LINEAR_SIZE_AT = 20;
static constexpr size_t DDS_MIPMAP_COUNT_AT = 28;
static constexpr size_t DDS_PIXEL_FLAGS_AT = 80;
static constexpr size_t DDS_FOURCC_AT = 84;
static constexpr size_t DDS_BIT_COUNT_AT = 88;
static constexpr size_t DDS_ALPHA_MASK_AT = 104;
// The pixel format flags raylib's reader tells apart
static constexpr uint32_t DDS_FLAGS_RGB = 0x40;
static constexpr uint32_t DDS_FLAGS_RGBA = 0x41;
static constexpr uint32_t DDS_FLAGS_FOURCC = 0x04;
static constexpr uint32_t DDS_FLAGS_FOURCC_ALPHA = 0x05;
static constexpr uint32_t DDS_ALPHA_MASK_1BIT = 0x8000;
static constexpr uint32_t DDS_ALPHA_MASK_4BIT = 0xf000;
static constexpr uint32_t DDS_FOURCC_DXT1 = 0x31545844;  // "DXT1"
static constexpr uint32_t DDS_FOURCC_DXT3 = 0x33545844;  // "DXT3"
static constexpr uint32_t DDS_FOURCC_DXT5 = 0x35545844;  // "DXT5"
// DXT stores 4x4 pixel blocks of 8 (DXT1) or 16 bytes (DXT3, DXT5)
static constexpr uint64_t DXT_BLOCK_SIDE = 4;
static constexpr uint64_t DXT1_BLOCK_BYTES = 8;
static constexpr uint64_t DXT35_BLOCK_BYTES = 16;
// No texture whose sides fit an int has more levels; a format raylib cannot upload costs it a
// pass (and a log line) per claimed level all the same, and raylib reads a count past INT32_MAX
// as none at all
static constexpr uint32_t DDS_MAX_MIP_LEVELS = 32;

// QOI: the 14-byte header (magic, width, height, channels, colour space) and the end marker
static constexpr size_t QOI_HEADER_BYTES = 14;
static constexpr unsigned char QOI_END_MARKER[8] = { 0, 0, 0, 0, 0, 0, 0, 1 };
static constexpr size_t QOI_WIDTH_AT = 4;
static constexpr size_t QOI_HEIGHT_AT = 8;
// The most pixels one chunk byte can stand for: a run of 62 in one byte
static constexpr uint64_t QOI_PIXELS_PER_BYTE = 62;

// BMP: the file header (magic, size, reserved, pixel data offset) and the info header after it
static constexpr size_t BMP_OFFSET_AT = 10;
static constexpr size_t BMP_INFO_SIZE_AT = 14;
static constexpr size_t BMP_SIDES_AT = 18;             // width then height
static constexpr size_t BMP_CORE_BIT_COUNT_AT = 24;    // in the 12-byte OS/2 info header
static constexpr size_t BMP_BIT_COUNT_AT = 28;         // in the longer info headers
static constexpr size_t BMP_COMPRESSION_AT = 30;
static constexpr size_t BMP_PREFIX_BYTES = 34;
static constexpr uint32_t BMP_CORE_INFO_SIZE = 12;
// The info header sizes stb_image takes a BMP by; any other sends the file to its next format
static constexpr uint32_t BMP_INFO_SIZES[] = { 12, 40, 56, 108, 124 };
static constexpr uint32_t BMP_RGB = 0;                  // the two layouts stb_image decodes
static constexpr uint32_t BMP_BITFIELDS = 3;
// stb_image refuses a side past this before it reads any pixel
static constexpr int64_t BMP_MAX_SIDE = int64_t{1} << 24;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// What raylib's DDS reader makes of a header's pixel format
struct DdsLayout {
    bool has_data;          // false when the reader gives no image for this pixel format
    uint64_t pixel_bytes;   // bytes per pixel of an uncompressed format, else 0
    uint64_t block_bytes;   // bytes per 4x4 block of a DXT format, else 0 (0 too for another fourcc)
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Little-endian 32-bit field at `at`, as raylib's reader takes it on this machine
static uint32_t ReadLittle32(const unsigned char *bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Little-endian 16-bit field at `at`
static uint32_t ReadLittle16(const unsigned char *bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8);
}

// Big-endian 32-bit field at `at`, as QOI stores its sides
static uint32_t ReadBig32(const unsigned char *bytes, size_t at)
{
    return (static_cast<uint32_t>(bytes[at]) << 24) | (static_cast<uint32_t>(bytes[at + 1]) << 16) |
           (static_cast<uint32_t>(bytes[at + 2]) << 8) | static_cast<uint32_t>(bytes[at + 3]);
}

// True when the path's extension is `lower` spelt all lower or all upper case, as raylib's
// LoadImageFromMemory compares it (after the last dot)
static bool HasImageExtension(const char *path, const char *lower, const char *upper)
{
    const char *dot = std::strrchr(path, '.');
    return dot != nullptr && (std::strcmp(dot, lower) == 0 || std::strcmp(dot, upper) == 0);
}

// Bytes raylib's LoadFileData loads of the file: its size as an int, as ftell's answer is kept
// there (0 when that is not positive: raylib then loads nothing), or -1 when it has no size
static int64_t RaylibLoadedSize(const char *path)
{
    PlatformFileStamp stamp = {};
    if (!PlatformGetFileStamp(path, &stamp)) return -1;
    // NOTE: a file of 4 GiB and more wraps: raylib reads only the low 32 bits' worth of it
    int32_t size = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(stamp.size)));
    return (size > 0)? size : 0;
}

// The pixel format raylib's DDS reader takes from a header, branch for branch
static DdsLayout DdsReaderLayout(const unsigned char *header)
{
    uint32_t flags = ReadLittle32(header, DDS_PIXEL_FLAGS_AT);
    uint32_t fourcc = ReadLittle32(header, DDS_FOURCC_AT);
    uint32_t bit_count = ReadLittle32(header, DDS_BIT_COUNT_AT);
    uint32_t alpha_mask = ReadLittle32(header, DDS_ALPHA_MASK_AT);

    DdsLayout layout = {};
    if (bit_count == 16) {
        // NOTE: every 16-bit header ends in this branch, a compressed one too
        bool alpha = (flags == DDS_FLAGS_RGBA) &&
                     (alpha_mask == DDS_ALPHA_MASK_1BIT || alpha_mask == DDS_ALPHA_MASK_4BIT);
        if (flags == DDS_FLAGS_RGB || alpha) layout.pixel_bytes = 2;
    }
    else if (flags == DDS_FLAGS_RGB && bit_count == 24) layout.pixel_bytes = 3;
    else if (flags == DDS_FLAGS_RGBA && bit_count == 32) layout.pixel_bytes = 4;
    else if ((flags == DDS_FLAGS_FOURCC || flags == DDS_FLAGS_FOURCC_ALPHA) && fourcc > 0) {
        layout.has_data = true;
        if (fourcc == DDS_FOURCC_DXT1) layout.block_bytes = DXT1_BLOCK_BYTES;
        else if (fourcc == DDS_FOURCC_DXT3 || fourcc == DDS_FOURCC_DXT5) layout.block_bytes = DXT35_BLOCK_BYTES;
    }
    if (layout.pixel_bytes != 0) layout.has_data = true;
    return layout;
}

// Bytes of the header's levels as rlLoadTexture uploads them and the patched reader copies them,
// each side halved (and kept at least 1) from one level to the next; stops counting once past
// `limit`, which is then returned plus one
static uint64_t DdsLevelBytes(const unsigned char *header, const DdsLayout &layout, uint32_t levels, uint64_t limit)
{
    uint64_t width = ReadLittle32(header, DDS_WIDTH_AT);
    uint64_t height = ReadLittle32(header, DDS_HEIGHT_AT);
    uint64_t total = 0;
    for (uint32_t level = 0; level < levels && total <= limit; level++) {
        // NOTE: a level's pixel or block count fits 64 bits; one past the limit needs more bytes than that
        uint64_t units = (layout.pixel_bytes != 0)? width*height :
                         ((width + DXT_BLOCK_SIDE - 1)/DXT_BLOCK_SIDE)*((height + DXT_BLOCK_SIDE - 1)/DXT_BLOCK_SIDE);
        if (units > limit) return limit + 1;
        total += units*((layout.pixel_bytes != 0)? layout.pixel_bytes : layout.block_bytes);
        width = (width/2 < 1)? 1 : width/2;
        height = (height/2 < 1)? 1 : height/2;
    }
    return (total > limit)? limit + 1 : total;
}

// True when raylib's DDS reader and its upload stay within the file's bytes
static bool DdsFileIsDecodable(const char *path)
{
    int64_t size = RaylibLoadedSize(path);
    if (size <= 0) return true;  // raylib reports it missing or unreadable itself
    unsigned char header[DDS_DATA_OFFSET];
    int64_t read = ReadFilePrefix(path, reinterpret_cast<char *>(header), sizeof(header));
    if (read < 0) return true;
    // raylib reads the magic and the header wherever the file ends
    bool magic = read >= static_cast<int64_t>(DDS_MAGIC_SIZE) && std::memcmp(header, "DDS ", DDS_MAGIC_SIZE) == 0;
    if (read >= static_cast<int64_t>(DDS_MAGIC_SIZE) && !magic) return true;  // raylib refuses it
    if (!magic || read < static_cast<int64_t>(DDS_DATA_OFFSET) || size < static_cast<int64_t>(DDS_DATA_OFFSET)) {
        return RefuseAsset("DDS header cut short");
    }
    DdsLayout layout = DdsReaderLayout(header);
    if (!layout.has_data) return true;  // raylib gives no image

    uint32_t mipmap_count = ReadLittle32(header, DDS_MIPMAP_COUNT_AT);
    uint32_t levels = (mipmap_count == 0)? 1 : mipmap_count;
    if (levels > DDS_MAX_MIP_LEVELS) return RefuseAsset("DDS claims more mipmap levels than a texture has");
    uint64_t data_bytes = static_cast<uint64_t>(size) - DDS_DATA_OFFSET;
    uint64_t linear_size = ReadLittle32(header, DDS_LINEAR_SIZE_AT);
    if (layout.pixel_bytes == 0 && layout.block_bytes == 0) {
        // A fourcc raylib has no format for: the reader copies the linear size, nothing is uploaded
        uint64_t copy_bytes = (levels > 1)? linear_size + linear_size/3 : linear_size;
        if (copy_bytes <= data_bytes) return true;
        return RefuseAsset("DDS linear size runs past the end of the file");
    }
    if (DdsLevelBytes(header, layout, levels, data_bytes) > data_bytes) {
        return RefuseAsset("DDS levels run past the end of the file");
    }
    // NOTE: the patched reader reads no DXT linear size, but one past the end of the file marks a
    // file cut short
    if (layout.block_bytes != 0 && linear_size > data_bytes) {
        return RefuseAsset("DDS linear size runs past the end of the file");
    }
    return true;
}

// True when the QOI file holds its header and ends with the end marker
static bool QoiFileIsDecodable(const char *path)
{
    int64_t size = RaylibLoadedSize(path);
    if (size <= 0) return true;  // raylib reports it missing or unreadable itself
    if (size < static_cast<int64_t>(QOI_HEADER_BYTES + sizeof(QOI_END_MARKER))) {
        return RefuseAsset("QOI header or end marker missing");
    }
    // NOTE: read as raylib reads it, the bytes it loads; the file can shrink meanwhile
    size_t capacity = static_cast<size_t>(size);
    char *bytes = static_cast<char *>(std::malloc(capacity));
    if (bytes == nullptr) return RefuseAsset("QOI file too large to read");
    int64_t read = ReadFilePrefix(path, bytes, capacity);
    const char *fault = nullptr;
    if (read < static_cast<int64_t>(QOI_HEADER_BYTES + sizeof(QOI_END_MARKER))) fault = "QOI header or end marker missing";
    else if (std::memcmp(bytes + read - sizeof(QOI_END_MARKER), QOI_END_MARKER, sizeof(QOI_END_MARKER)) != 0) {
        fault = "QOI end marker missing";
    }
    else {
        // NOTE: qoi.h decodes every pixel the header claims, chunks or no chunks; no file that
        // encodes them all has fewer chunk bytes than this
        const unsigned char *header = reinterpret_cast<const unsigned char *>(bytes);
        uint64_t pixels = static_cast<uint64_t>(ReadBig32(header, QOI_WIDTH_AT))*ReadBig32(header, QOI_HEIGHT_AT);
        uint64_t chunk_bytes = static_cast<uint64_t>(read) - QOI_HEADER_BYTES - sizeof(QOI_END_MARKER);
        if (pixels > chunk_bytes*QOI_PIXELS_PER_BYTE) fault = "QOI pixels past what its chunks can hold";
    }
    std::free(bytes);
    if (fault != nullptr) NoteAssetFault(fault);
    return fault == nullptr;
}

// True when the file is no BMP to stb_image, or holds every pixel row its header claims, the last one without its
// padding, from the pixel data offset on (stb_image reads rows past the end as zeros)
static bool BmpFileIsDecodable(const char *path)
{
    int64_t size = RaylibLoadedSize(path);
    if (size <= 0) return true;  // raylib reports it missing or unreadable itself
    unsigned char header[BMP_PREFIX_BYTES] = {};
    int64_t read = ReadFilePrefix(path, reinterpret_cast<char *>(header), sizeof(header));
    // stb_image reads a cut header as zeros and refuses it
    if (read < 2 || header[0] != 'B' || header[1] != 'M') return true;

    uint32_t info_size = ReadLittle32(header, BMP_INFO_SIZE_AT);
    bool known = false;
    for (uint32_t known_size : BMP_INFO_SIZES) known = known || (info_size == known_size);
    if (!known) return true;
    int64_t width, height, bit_count;
    if (info_size == BMP_CORE_INFO_SIZE) {
        width = ReadLittle16(header, BMP_SIDES_AT);
        height = ReadLittle16(header, BMP_SIDES_AT + 2);
        bit_count = ReadLittle16(header, BMP_CORE_BIT_COUNT_AT);
    }
    else {
        uint32_t compression = ReadLittle32(header, BMP_COMPRESSION_AT);
        if (compression != BMP_RGB && compression != BMP_BITFIELDS) return true;  // stb_image refuses it
        width = ReadLittle32(header, BMP_SIDES_AT);
        height = static_cast<int32_t>(ReadLittle32(header, BMP_SIDES_AT + 4));
        bit_count = ReadLittle16(header, BMP_BIT_COUNT_AT);
    }
    if (height < 0) height = -height;  // rows stored top down
    // stb_image refuses these sides itself, before any pixel
    if (width == 0 || height == 0 || width > BMP_MAX_SIDE || height > BMP_MAX_SIDE) return true;
    int64_t row_bytes = (width*bit_count + 31)/32*4;
    int64_t last_row_bytes = (width*bit_count + 7)/8;
    int64_t end = static_cast<int64_t>(ReadLittle32(header, BMP_OFFSET_AT)) + (height - 1)*row_bytes + last_row_bytes;
    if (end <= size) return true;
    return RefuseAsset("BMP rows run past the end of the file");
}

// False when raylib's image decoder for the file's extension would read or upload past its data
bool ImageFileIsDecodable(const char *path)
{
    if (path == nullptr) return true;
    if (HasImageExtension(path, ".dds", ".DDS")) return DdsFileIsDecodable(path);
    if (HasImageExtension(path, ".qoi", ".QOI")) return QoiFileIsDecodable(path);
    // NOTE: stb_image knows a BMP by its bytes, so one named .png or .gif is decoded as a BMP too
    if (HasImageExtension(path, ".bmp", ".BMP") || HasImageExtension(path, ".png", ".PNG") ||
        HasImageExtension(path, ".gif", ".GIF")) return BmpFileIsDecodable(path);
    return true;
}
