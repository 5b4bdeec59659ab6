/**********************************************************************************************
*
*   ogg_comment_check - the comment header of an Ogg Vorbis file, read before raylib opens it
*
*   NOTES:
*     An Ogg page is a 27-byte header ("OggS", version, flags, granule position, serial,
*     sequence, CRC, segment count), the segment table (one lacing byte per segment) and the
*     segments; a packet runs over segments of 255 bytes and ends with a shorter one, and goes
*     on in the next page when that page says it continues a packet.
*     stb_vorbis takes the first page to hold exactly the 30-byte identification header, so
*     the comment packet starts with the page right after it. Past the end of the file's bytes
*     stb_vorbis reads zeros; past the end of the packet it reads its end-of-packet mark, and a
*     length made of those is what makes it allocate billions of bytes.
*     The packet is gathered once into a buffer no larger than the file (plus the zeros its last
*     page may promise), and read once. A refusal notes its fault for the loader's warning line.
*
**********************************************************************************************/
#include "assets/ogg_comment_check.h"

#include <cstdint>  // uint32_t, uint64_t for the lengths
#include <cstdlib>  // malloc, free for the gathered packet
#include <cstring>  // memcmp, memcpy, memset for the page patterns and the gathered packet

#include "assets/asset_fault.h"  // RefuseAsset, NoteAssetFault: why a file is refused

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr size_t OGG_PAGE_HEADER_SIZE = 27;
static constexpr size_t OGG_SEGMENT_COUNT_AT = 26;
static constexpr size_t OGG_VERSION_AT = 4;
static constexpr size_t OGG_FLAGS_AT = 5;
static constexpr unsigned OGG_FLAG_CONTINUED = 1;
static constexpr unsigned OGG_FLAG_FIRST = 2;
static constexpr unsigned OGG_FLAG_LAST = 4;
static constexpr unsigned OGG_SEGMENT_FULL = 255;  // a lacing value that does not end the packet
static constexpr unsigned OGG_MAX_SEGMENTS = 255;
static constexpr size_t VORBIS_ID_HEADER_SIZE = 30;
static constexpr unsigned char VORBIS_COMMENT_TYPE = 3;
static constexpr size_t VORBIS_PACKET_MAGIC_SIZE = 7;  // the type and "vorbis"
static constexpr size_t VORBIS_LENGTH_SIZE = 4;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The comment packet as stb_vorbis reads it, and where the next length is read
struct CommentPacket {
    const unsigned char *bytes;
    size_t size;
    size_t at;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when `at` holds a page header with its segment table inside the file, as stb_vorbis
// accepts one (its capture pattern and version 0)
static bool OggPageAt(const unsigned char *bytes, size_t size, size_t at)
{
    if (at > size || size - at < OGG_PAGE_HEADER_SIZE) return false;
    if (std::memcmp(bytes + at, "OggS", 4) != 0 || bytes[at + OGG_VERSION_AT] != 0) return false;
    return size - at - OGG_PAGE_HEADER_SIZE >= bytes[at + OGG_SEGMENT_COUNT_AT];
}

// Next 32-bit little-endian length of the packet into *value; false when it runs past the packet
static bool ReadCommentLength(CommentPacket *packet, uint64_t *value)
{
    if (packet->size - packet->at < VORBIS_LENGTH_SIZE) return false;
    const unsigned char *p = packet->bytes + packet->at;
    *value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
             static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    packet->at += VORBIS_LENGTH_SIZE;
    return true;
}

// True when the vendor string, the comment count and every comment fit in the packet
static bool CommentLengthsFit(CommentPacket packet)
{
    if (packet.size < VORBIS_PACKET_MAGIC_SIZE) return true;  // stb_vorbis refuses the packet
    if (packet.bytes[0] != VORBIS_COMMENT_TYPE || std::memcmp(packet.bytes + 1, "vorbis", 6) != 0) return true;
    packet.at = VORBIS_PACKET_MAGIC_SIZE;
    uint64_t length = 0, count = 0;
    if (!ReadCommentLength(&packet, &length) || length > packet.size - packet.at) return false;
    packet.at += length;
    // NOTE: each comment takes at least its own length field
    if (!ReadCommentLength(&packet, &count) || count > (packet.size - packet.at)/VORBIS_LENGTH_SIZE) return false;
    for (uint64_t i = 0; i < count; i++) {
        if (!ReadCommentLength(&packet, &length) || length > packet.size - packet.at) return false;
        packet.at += length;
    }
    return true;
}

// True unless the comment header stb_vorbis would read has a length past its packet
bool OggCommentHeaderFits(const unsigned char *bytes, size_t size)
{
    // The first page as stb_vorbis accepts it: a first page of one 30-byte segment
    if (!OggPageAt(bytes, size, 0)) return true;
    unsigned flags = bytes[OGG_FLAGS_AT];
    if ((flags & OGG_FLAG_FIRST) == 0 || (flags & (OGG_FLAG_LAST | OGG_FLAG_CONTINUED)) != 0) return true;
    if (bytes[OGG_SEGMENT_COUNT_AT] != 1 || bytes[OGG_PAGE_HEADER_SIZE] != VORBIS_ID_HEADER_SIZE) return true;
    size_t page = OGG_PAGE_HEADER_SIZE + 1 + VORBIS_ID_HEADER_SIZE;
    if (!OggPageAt(bytes, size, page)) return true;  // stb_vorbis finds no comment page

    // NOTE: segments cut off by the end of the file read as zeros, so the last page may add
    // up to a full page of them
    size_t capacity = size + static_cast<size_t>(OGG_MAX_SEGMENTS)*OGG_SEGMENT_FULL;
    unsigned char *gathered = static_cast<unsigned char *>(std::malloc(capacity));
    if (gathered == nullptr) return RefuseAsset("No memory to check the Ogg comment header");
    size_t gathered_size = 0;
    bool ended = false, fits = true;
    for (bool first = true; !ended; first = false) {
        if (!OggPageAt(bytes, size, page)) break;  // stb_vorbis ends the packet here
        if (!first && (bytes[page + OGG_FLAGS_AT] & OGG_FLAG_CONTINUED) == 0) break;
        unsigned segments = bytes[page + OGG_SEGMENT_COUNT_AT];
        // A page without segments makes stb_vorbis read a stale lacing value
        if (segments == 0) {
            NoteAssetFault("Ogg comment page has no segments");
            fits = false;
            break;
        }
        if (gathered_size + static_cast<size_t>(segments)*OGG_SEGMENT_FULL > capacity) break;
        const unsigned char *lacing = bytes + page + OGG_PAGE_HEADER_SIZE;
        size_t data = page + OGG_PAGE_HEADER_SIZE + segments;
        for (unsigned s = 0; s < segments && !ended; s++) {
            size_t length = lacing[s];
            size_t present = (data < size)? size - data : 0;
            size_t copied = (length < present)? length : present;
            if (copied > 0) std::memcpy(gathered + gathered_size, bytes + data, copied);
            std::memset(gathered + gathered_size + copied, 0, length - copied);
            gathered_size += length;
            data += length;
            ended = length < OGG_SEGMENT_FULL;
        }
        page = data;
    }
    if (fits) {
        fits = CommentLengthsFit(CommentPacket{ gathered, gathered_size, 0 });
        if (!fits) NoteAssetFault("Ogg comment header runs past its packet");
    }
    std::free(gathered);
    return fits;
}
