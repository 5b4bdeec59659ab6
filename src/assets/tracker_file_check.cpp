/**********************************************************************************************
*
*   tracker_file_check - the check a tracker song (.mod, .xm) passes before raylib loads it
*
*   NOTES:
*     MOD (jar_mod): the header is copied whole (1084 bytes) whatever the file's size; the
*     song length indexes a 128-entry order table; every one of the 128 order entries loads
*     patterns up to its number into a 128-pointer array; a pattern break (Dxx) sets the row
*     with no bound, and past row 64 the row never meets the pattern's end: the player reads
*     on past the pattern; a loop start past the sample's end underflows the loop length.
*     XM (jar_xm): its reads of the file are bounded, but the counts it reads are not: packed
*     pattern data is unpacked into rows x channels slots with no bound, the channel loops
*     and the order-table check count with 8-bit counters, sample lengths size one allocation
*     and one loop each, and envelope points fill a 12-entry array. Loop points past a
*     sample's end make the mixer read past its data, a restart position past the song's end
*     indexes past its tables, and a zero BPM divides by zero. A break (Dxx) to a row that the
*     pattern it lands in does not have is refused as a damaged song.
*     NOTE: raylib's jar_xm is patched (scripts/patches) to size its allocation with room for
*     the paddings it lays in, so that the row visit counts of a last position of 256 rows
*     fit, and to start a pattern at its first row when a loop start (E60) carried into it,
*     or returned to, lies past its end; neither needs a rule here.
*     Every limit below is the file format's own unless it says it is the player's.
*     Each refusal notes its fault for the loader's one warning line.
*     NOTE: the fields are read the way each player reads them, truncations and all (jar_mod
*     keeps sample lengths in 16 bits; jar_xm halves 16-bit and stereo lengths), so that the
*     check sees the numbers the player will use.
*     The file is read once, whole, as raylib reads it; the cost is linear in its size.
*
**********************************************************************************************/
#include "assets/tracker_file_check.h"

#include <array>    // std::array for the per-pattern summaries
#include <cstddef>  // size_t
#include <cstdint>  // INT32_MAX, uint32_t
#include <vector>   // std::vector for the pattern summaries of an XM

#include "assets/asset_fault.h"    // RefuseAsset, NoteAssetFault: why a song is refused
#include "document/file_buffer.h"  // ReadFileBuffer: reads without waiting on a FIFO
#include "platform/platform.h"     // PlatformGetFileStamp for the file's size
#include "raylib.h"                // IsFileExtension, as raylib's music loader picks a player

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// MOD layout: 31 sample headers of 30 bytes after a 20-byte title, then the song length, a
// byte, the 128-entry order table and the 4-byte signature; an old 15-sample song has no
// signature and its order table ends at byte 600
static constexpr size_t MOD_HEADER_SIZE = 1084;  // what jar_mod copies, whatever the kind
static constexpr size_t MOD_SIGNATURE_OFFSET = 1080;
static constexpr size_t MOD_TITLE_SIZE = 20;
static constexpr size_t MOD_SAMPLE_HEADER_SIZE = 30;
static constexpr int MOD_SAMPLES = 31;
static constexpr int MOD_OLD_SAMPLES = 15;
static constexpr size_t MOD_OLD_HEADER_SIZE = 600;
static constexpr int MOD_ORDER_ENTRIES = 128;
static constexpr int MOD_PATTERNS = 128;  // jar_mod's pattern pointer array
static constexpr int MOD_ROWS = 64;
static constexpr size_t MOD_NOTE_SIZE = 4;
static constexpr uint64_t MOD_FILE_LIMIT = 32*1024*1024;  // jar_mod loads only smaller files
static constexpr int MOD_EFFECT_PATTERN_BREAK = 0xD;

// XM layout: a 60-byte leading header, then the song header whose size it gives
static constexpr size_t XM_SONG_HEADER_OFFSET = 60;
static constexpr size_t XM_PATTERN_HEADER_FIELDS = 9;  // header size, packing, rows, data size
static constexpr int XM_MAX_LENGTH = 255;       // the player checks the order table with an 8-bit counter
static constexpr int XM_MAX_CHANNELS = 32;
static constexpr int XM_MAX_PATTERNS = 256;
static constexpr int XM_MAX_ROWS = 256;
static constexpr int XM_MAX_INSTRUMENTS = 128;
static constexpr int XM_MAX_SAMPLES = 16;        // per instrument
static constexpr int XM_MAX_TEMPO = 31;          // ticks per row
static constexpr int XM_ENVELOPE_POINTS = 12;
static constexpr size_t XM_SLOT_FIELDS = 5;      // note, instrument, volume, effect, parameter
static constexpr int XM_EFFECT_POSITION_JUMP = 0xB;
static constexpr int XM_EFFECT_PATTERN_BREAK = 0xD;
static constexpr int XM_EFFECT_EXTENDED = 0xE;

// Files the check reads no further than: raylib's XM loader keeps a file's size in an int
static constexpr uint64_t TRACKER_FILE_LIMIT = INT32_MAX;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The bytes of a song with reads that give zero past the end, as jar_xm's reads do
struct SongBytes {
    const uint8_t *bytes;
    size_t size;
};

// What an XM pattern holds that decides where the player's breaks land
struct XmPatternJumps {
    int rows;
    int highest_break_row;       // highest row a break (Dxx) sends the player to; -1 for none
    std::array<bool, XM_MAX_PATTERNS> jumps_to;  // order positions of its position jumps (Bxx)
};

//----------------------------------------------------------------------------------
// Functions: reading
//----------------------------------------------------------------------------------
// Byte at `offset`; zero past the end
static uint32_t ReadU8(const SongBytes &song, uint64_t offset)
{
    return (offset < song.size)? song.bytes[offset] : 0u;
}

// Little-endian 16-bit number at `offset`
static uint32_t ReadU16(const SongBytes &song, uint64_t offset)
{
    return ReadU8(song, offset) | (ReadU8(song, offset + 1) << 8);
}

// Little-endian 32-bit number at `offset`
static uint32_t ReadU32(const SongBytes &song, uint64_t offset)
{
    return ReadU16(song, offset) | (ReadU16(song, offset + 2) << 16);
}

// Big-endian 16-bit number at `offset` (MOD sample fields)
static uint32_t ReadBigU16(const SongBytes &song, uint64_t offset)
{
    return (ReadU8(song, offset) << 8) | ReadU8(song, offset + 1);
}

//----------------------------------------------------------------------------------
// Functions: MOD
//----------------------------------------------------------------------------------
// Channels a MOD signature names, as jar_mod's table gives them; 0 for an old 15-sample song
static int ModChannels(const uint8_t *signature)
{
    static constexpr struct { char name[5]; int channels; } kinds[] = {
        {"M!K!", 4}, {"M.K.", 4}, {"FLT4", 4}, {"FLT8", 8}, {"4CHN", 4}, {"6CHN", 6}, {"8CHN", 8},
        {"10CH", 10}, {"12CH", 12}, {"14CH", 14}, {"16CH", 16}, {"18CH", 18}, {"20CH", 20},
        {"22CH", 22}, {"24CH", 24}, {"26CH", 26}, {"28CH", 28}, {"30CH", 30}, {"32CH", 32},
    };
    for (const auto &kind : kinds) {
        bool same = true;
        for (int i = 0; i < 4; i++) same = same && signature[i] == static_cast<uint8_t>(kind.name[i]);
        if (same) return kind.channels;
    }
    return 0;
}

// True when the bytes of a MOD song are safe for raylib's MOD player
bool ModBytesPassCheck(const uint8_t *bytes, size_t size)
{
    // NOTE: jar_mod copies the full header even from a shorter file; such a file never
    // loads, as its patterns cannot fit
    if (bytes == nullptr || size < MOD_HEADER_SIZE) return RefuseAsset("MOD header runs past the end of the file");
    SongBytes song = { bytes, size };

    int channels = ModChannels(bytes + MOD_SIGNATURE_OFFSET);
    int samples = MOD_SAMPLES;
    size_t order_offset = MOD_TITLE_SIZE + MOD_SAMPLES*MOD_SAMPLE_HEADER_SIZE;  // the song length
    size_t data_offset = MOD_HEADER_SIZE;
    if (channels == 0) {
        channels = 4;
        samples = MOD_OLD_SAMPLES;
        order_offset = MOD_TITLE_SIZE + MOD_OLD_SAMPLES*MOD_SAMPLE_HEADER_SIZE;
        data_offset = MOD_OLD_HEADER_SIZE;
    }

    // The song length indexes the order table; every entry of the table loads patterns
    if (ReadU8(song, order_offset) > MOD_ORDER_ENTRIES) return RefuseAsset("MOD song length past its order table");
    uint32_t highest_pattern = 0;
    for (int i = 0; i < MOD_ORDER_ENTRIES; i++) {
        uint32_t pattern = ReadU8(song, order_offset + 2 + i);
        if (pattern >= MOD_PATTERNS) return RefuseAsset("MOD order names a pattern past 127");
        if (pattern > highest_pattern) highest_pattern = pattern;
    }
    const uint64_t pattern_size = static_cast<uint64_t>(MOD_ROWS)*channels*MOD_NOTE_SIZE;
    uint64_t offset = data_offset + (highest_pattern + 1)*pattern_size;
    // jar_mod gives up on a file that ends with or within its patterns
    if (offset >= size) return RefuseAsset("MOD file ends within its patterns");

    // A pattern break past row 64 is never ended by the pattern's end. NOTE: one to row 64 (just
    // past the last) is harmless: jar_mod meets the pattern's end at once and reads no row there
    for (uint64_t note = data_offset; note < offset; note += MOD_NOTE_SIZE) {
        uint32_t effect = ReadU8(song, note + 2) & 0xF, parameter = ReadU8(song, note + 3);
        if (effect == MOD_EFFECT_PATTERN_BREAK && (parameter >> 4)*10 + (parameter & 0xF) > MOD_ROWS) {
            return RefuseAsset("MOD break past the pattern's rows");
        }
    }

    for (int i = 0; i < samples; i++) {
        size_t header = MOD_TITLE_SIZE + i*MOD_SAMPLE_HEADER_SIZE;
        // NOTE: jar_mod doubles the word counts into 16-bit fields
        uint32_t length = (ReadBigU16(song, header + 22)*2) & 0xFFFF;
        uint32_t loop_start = (ReadBigU16(song, header + 26)*2) & 0xFFFF;
        if (length == 0) continue;
        offset += length;
        if (offset > size) return RefuseAsset("MOD sample runs past the end of the file");
        // A loop start past the end gives the loop a length of nearly 64 KiB
        if (loop_start > length) return RefuseAsset("MOD loop start past the sample's end");
    }
    return true;
}

//----------------------------------------------------------------------------------
// Functions: XM
//----------------------------------------------------------------------------------
// Unpacks an XM pattern's data as jar_xm does and sums up its breaks and jumps; false when the
// data holds more slots than rows x channels
static bool ReadXmPatternJumps(const SongBytes &song, uint64_t offset, uint32_t packed_size,
                               int rows, int channels, int length, XmPatternJumps *jumps)
{
    *jumps = {};
    jumps->rows = rows;
    jumps->highest_break_row = -1;
    const uint64_t slots = static_cast<uint64_t>(rows)*channels;
    uint64_t slot = 0;
    for (uint64_t j = 0; j < packed_size; slot++) {
        if (slot >= slots) return false;
        uint32_t fields[XM_SLOT_FIELDS] = {};
        uint32_t head = ReadU8(song, offset + j);
        if (head & 0x80) {
            j++;
            for (size_t f = 0; f < XM_SLOT_FIELDS; f++) {
                if (head & (1u << f)) fields[f] = ReadU8(song, offset + j++);
            }
        } else {
            fields[0] = head;
            for (size_t f = 1; f < XM_SLOT_FIELDS; f++) fields[f] = ReadU8(song, offset + j + f);
            j += XM_SLOT_FIELDS;
        }
        uint32_t effect = fields[3], parameter = fields[4];
        if (effect == XM_EFFECT_PATTERN_BREAK) {
            int target = static_cast<int>((parameter >> 4)*10 + (parameter & 0xF));
            if (target > jumps->highest_break_row) jumps->highest_break_row = target;
        } else if (effect == XM_EFFECT_POSITION_JUMP && parameter < static_cast<uint32_t>(length)) {
            jumps->jumps_to[parameter] = true;
        }
    }
    return true;
}

// True when every row a break sends the player to exists in the pattern it lands in (the next
// one, or one its position jumps name)
static bool XmBreaksLandInPatterns(const std::vector<XmPatternJumps> &patterns, const uint8_t *order,
                                   int length, int restart)
{
    for (int p = 0; p < length; p++) {
        const XmPatternJumps &here = patterns[order[p]];
        if (here.highest_break_row < 0) continue;
        int next = (p + 1 < length)? p + 1 : restart;
        if (here.highest_break_row >= patterns[order[next]].rows) return false;
        for (int q = 0; q < length; q++) {
            if (here.jumps_to[q] && here.highest_break_row >= patterns[order[q]].rows) return false;
        }
    }
    return true;
}

// True when an XM sample's loop, in the units the player keeps, lies within its data
static bool XmSampleLoopFits(const SongBytes &song, uint64_t header)
{
    uint32_t flags = ReadU8(song, header + 14);
    bool wide = (flags & 0x10) != 0, stereo = (flags & 0x20) != 0;
    uint32_t length = ReadU32(song, header);
    uint32_t loop_start = ReadU32(song, header + 4), loop_length = ReadU32(song, header + 8);
    uint32_t loop_end = loop_start + loop_length;  // NOTE: wraps as the player's sum does
    if (wide) {
        length >>= 1;
        loop_start >>= 1;
        loop_length >>= 1;
        loop_end >>= 1;
    }
    if ((flags & 3) == 0) return true;
    if (stereo) {
        // NOTE: the player halves the file's own loop numbers as signed ints
        loop_start = static_cast<uint32_t>(static_cast<int32_t>(ReadU32(song, header + 4))/2);
        loop_length = static_cast<uint32_t>(static_cast<int32_t>(ReadU32(song, header + 8))/2);
        loop_end = loop_start + loop_length;
        length = static_cast<uint32_t>(static_cast<int32_t>(length)/2);
    }
    // The mixer plays nothing of an empty sample
    if (length == 0) return true;
    return loop_start < length && loop_end <= length && loop_start <= loop_end;
}

// True when the bytes of an XM song are safe for raylib's XM player
bool XmBytesPassCheck(const uint8_t *bytes, size_t size)
{
    static constexpr char MAGIC[] = "Extended Module: ";
    if (bytes == nullptr || size < XM_SONG_HEADER_OFFSET) return RefuseAsset("XM header runs past the end of the file");
    for (size_t i = 0; i + 1 < sizeof(MAGIC); i++) {
        if (bytes[i] != static_cast<uint8_t>(MAGIC[i])) return RefuseAsset("Not an XM song");
    }
    if (bytes[37] != 0x1A || bytes[58] != 0x04 || bytes[59] != 0x01) return RefuseAsset("Not an XM song");
    SongBytes song = { bytes, size };

    const uint64_t at = XM_SONG_HEADER_OFFSET;
    uint32_t header_size = ReadU32(song, at);
    int length = static_cast<int>(ReadU16(song, at + 4));
    int restart = static_cast<int>(ReadU16(song, at + 6));
    int channels = static_cast<int>(ReadU16(song, at + 8));
    int pattern_count = static_cast<int>(ReadU16(song, at + 10));
    int instrument_count = static_cast<int>(ReadU16(song, at + 12));
    uint32_t tempo = ReadU16(song, at + 16), bpm = ReadU16(song, at + 18);
    if (at + header_size > size) return RefuseAsset("XM song header runs past the end of the file");
    if (length < 1 || length > XM_MAX_LENGTH) return RefuseAsset("XM song length out of range");
    if (channels < 1 || channels > XM_MAX_CHANNELS) return RefuseAsset("XM channel count out of range");
    if (pattern_count > XM_MAX_PATTERNS || instrument_count > XM_MAX_INSTRUMENTS) {
        return RefuseAsset("XM pattern or instrument count out of range");
    }
    if (tempo > XM_MAX_TEMPO || bpm == 0) return RefuseAsset("XM tempo or BPM out of range");

    // The player refuses an order entry past the patterns, but for a last one that it drops
    uint8_t order[XM_MAX_PATTERNS] = {};
    for (int i = 0; i < length; i++) order[i] = static_cast<uint8_t>(ReadU8(song, at + 20 + i));
    for (int i = 0; i < length; i++) {
        if (order[i] < pattern_count) continue;
        if (i + 1 == length && length > 1) length--;
        else return RefuseAsset("XM order names a missing pattern");
    }
    if (restart >= length) return RefuseAsset("XM restart position past the song's end");

    uint64_t offset = at + header_size;
    std::vector<XmPatternJumps> patterns(static_cast<size_t>(pattern_count));
    for (int i = 0; i < pattern_count; i++) {
        if (offset + XM_PATTERN_HEADER_FIELDS > size) return RefuseAsset("XM pattern header runs past the end of the file");
        int rows = static_cast<int>(ReadU16(song, offset + 5));
        uint32_t packed_size = ReadU16(song, offset + 7);
        offset += ReadU32(song, offset);
        if (rows < 1 || rows > XM_MAX_ROWS) return RefuseAsset("XM pattern row count out of range");
        if (offset + packed_size > size) return RefuseAsset("XM pattern data runs past the end of the file");
        if (!ReadXmPatternJumps(song, offset, packed_size, rows, channels, length, &patterns[i])) {
            return RefuseAsset("XM pattern packs more data than its rows");
        }
        offset += packed_size;
    }
    if (!XmBreaksLandInPatterns(patterns, order, length, restart)) return RefuseAsset("XM break to a row its pattern lacks");

    for (int i = 0; i < instrument_count; i++) {
        uint64_t instrument = offset;
        uint32_t instrument_size = ReadU32(song, instrument);
        int sample_count = static_cast<int>(ReadU16(song, instrument + 27));
        if (instrument + instrument_size > size) return RefuseAsset("XM instrument runs past the end of the file");
        if (sample_count > XM_MAX_SAMPLES) return RefuseAsset("XM instrument has more than 16 samples");
        uint32_t sample_header_size = 0;
        if (sample_count > 0) {
            sample_header_size = ReadU32(song, instrument + 29);
            // Envelope points fill a fixed array; the enabled envelopes index it
            for (uint64_t envelope = 0; envelope < 2; envelope++) {
                if (ReadU8(song, instrument + 225 + envelope) > XM_ENVELOPE_POINTS) {
                    return RefuseAsset("XM envelope has more than 12 points");
                }
                if ((ReadU8(song, instrument + 233 + envelope) & 1) == 0) continue;
                for (uint64_t point = 0; point < 3; point++) {
                    if (ReadU8(song, instrument + 227 + envelope*3 + point) >= XM_ENVELOPE_POINTS) {
                        return RefuseAsset("XM envelope names a point past its 12");
                    }
                }
            }
        }
        offset += instrument_size;

        uint64_t data = offset + static_cast<uint64_t>(sample_count)*sample_header_size;
        if (data > size) return RefuseAsset("XM sample headers run past the end of the file");
        for (int j = 0; j < sample_count; j++) {
            uint64_t header = offset + static_cast<uint64_t>(j)*sample_header_size;
            uint32_t sample_size = ReadU32(song, header);
            if (ReadU8(song, header + 14) & 0x10) sample_size &= ~1u;  // 16-bit: whole samples only
            data += sample_size;
            if (data > size) return RefuseAsset("XM sample runs past the end of the file");
            if (!XmSampleLoopFits(song, header)) return RefuseAsset("XM sample loop past the sample's end");
        }
        offset = data;
    }
    return true;
}

//----------------------------------------------------------------------------------
// Functions: the file
//----------------------------------------------------------------------------------
// True when `path` names a .mod or .xm file that raylib's player would not survive
bool TrackerFileFailsCheck(const char *path)
{
    bool mod = IsFileExtension(path, ".mod"), xm = IsFileExtension(path, ".xm");
    if (!mod && !xm) return false;
    PlatformFileStamp stamp = {};
    if (!PlatformGetFileStamp(path, &stamp) || stamp.size <= 0) return false;
    uint64_t size = static_cast<uint64_t>(stamp.size);
    // jar_mod refuses a file this large itself, without reading it
    if (mod && size >= MOD_FILE_LIMIT) return false;
    if (size >= TRACKER_FILE_LIMIT) {
        NoteAssetFault("XM song too large for raylib's reader");
        return true;
    }

    // NOTE: a song that cannot be read for the check is not handed to raylib unchecked; one
    // that reads empty now is one raylib refuses itself
    size_t read = 0;
    char *buffer = ReadFileBuffer(path, &read);
    if (buffer == nullptr) {
        NoteAssetFault("Song could not be read for its check");
        return true;
    }
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(buffer);
    bool fails = (read > 0) && (mod? !ModBytesPassCheck(bytes, read) : !XmBytesPassCheck(bytes, read));
    FreeFileBuffer(buffer);
    return fails;
}
