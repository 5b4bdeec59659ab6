// The check of tracker songs at the edges of what raylib's players survive: each case is one
// field of a small valid song set just inside or just past a limit. No window or sound card
// is needed: the check reads bytes only.
#include <gtest/gtest.h>

#include <algorithm>   // std::copy of the slots
#include <cstdint>     // uint8_t, uint32_t
#include <filesystem>  // a fixture file for the path-level check
#include <fstream>     // writing it
#include <functional>  // the edits of a case
#include <string>
#include <unistd.h>    // getpid: ctest runs test processes side by side
#include <vector>

#include "assets/tracker_file_check.h"  // the check under test

namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian 16-bit value at `at` (MOD sample fields)
void PutBig16(Bytes &bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

// Little-endian value of `size` bytes at `at` (XM fields)
void PutLittle(Bytes &bytes, size_t at, uint32_t value, size_t size)
{
    for (size_t i = 0; i < size; i++) bytes[at + i] = static_cast<uint8_t>(value >> (8*i));
}

// MOD layout of the song below
constexpr size_t MOD_SAMPLE = 20, MOD_LENGTH = 950, MOD_ORDER = 952, MOD_PATTERN = 1084;
constexpr size_t MOD_SAMPLE_BYTES = 64;

// A 4-channel M.K. song: one pattern playing sample 1 (64 bytes, looped whole) on row 0
Bytes ModSong()
{
    Bytes bytes(MOD_PATTERN + 1024 + MOD_SAMPLE_BYTES, 0);
    PutBig16(bytes, MOD_SAMPLE + 22, MOD_SAMPLE_BYTES/2);
    bytes[MOD_SAMPLE + 25] = 64;
    PutBig16(bytes, MOD_SAMPLE + 28, MOD_SAMPLE_BYTES/2);
    bytes[MOD_LENGTH] = 1;
    bytes[MOD_LENGTH + 1] = 127;
    bytes[1080] = 'M'; bytes[1081] = '.'; bytes[1082] = 'K'; bytes[1083] = '.';
    bytes[MOD_PATTERN] = 0x00; bytes[MOD_PATTERN + 1] = 214; bytes[MOD_PATTERN + 2] = 0x10;
    for (size_t i = 0; i < MOD_SAMPLE_BYTES; i++) bytes[MOD_PATTERN + 1024 + i] = (i < 32)? 100 : 156;
    return bytes;
}

// Puts effect `effect` with `parameter` on channel 1 of `row` of the MOD's first pattern
void ModEffect(Bytes &bytes, int row, uint8_t effect, uint8_t parameter)
{
    size_t at = MOD_PATTERN + static_cast<size_t>(row)*16 + 4;
    bytes[at + 2] = effect;
    bytes[at + 3] = parameter;
}

// XM layout of the song below: song header at 60, one pattern, one instrument of one sample
constexpr size_t XM_HEADER = 60, XM_PATTERN = 60 + 276;
constexpr int XM_ROWS = 16, XM_CHANNELS = 2;
constexpr size_t XM_SAMPLE_BYTES = 32;

// Offsets of the instrument, its sample header and the pattern's packed data in XmSong()
constexpr size_t XM_PACKED = XM_PATTERN + 9;
constexpr size_t XM_INSTRUMENT = XM_PACKED + XM_ROWS*XM_CHANNELS*5;
constexpr size_t XM_SAMPLE = XM_INSTRUMENT + 263;

// A 2-channel song of one 16-row pattern stored unpacked (5 bytes a slot) and one instrument
// with one 8-bit looped sample; `edit` changes the slots before they are written
Bytes XmSong(const std::function<void(Bytes &slots)> &edit = nullptr)
{
    Bytes bytes(XM_SAMPLE + 40 + XM_SAMPLE_BYTES, 0);
    const char *magic = "Extended Module: ";
    for (size_t i = 0; magic[i] != '\0'; i++) bytes[i] = static_cast<uint8_t>(magic[i]);
    bytes[37] = 0x1A; bytes[58] = 0x04; bytes[59] = 0x01;
    PutLittle(bytes, XM_HEADER, 276, 4);
    PutLittle(bytes, XM_HEADER + 4, 1, 2);            // song length
    PutLittle(bytes, XM_HEADER + 8, XM_CHANNELS, 2);
    PutLittle(bytes, XM_HEADER + 10, 1, 2);           // patterns
    PutLittle(bytes, XM_HEADER + 12, 1, 2);           // instruments
    PutLittle(bytes, XM_HEADER + 14, 1, 2);           // linear frequencies
    PutLittle(bytes, XM_HEADER + 16, 6, 2);           // tempo
    PutLittle(bytes, XM_HEADER + 18, 125, 2);         // BPM
    PutLittle(bytes, XM_PATTERN, 9, 4);
    PutLittle(bytes, XM_PATTERN + 5, XM_ROWS, 2);
    PutLittle(bytes, XM_PATTERN + 7, XM_ROWS*XM_CHANNELS*5, 2);
    Bytes slots(XM_ROWS*XM_CHANNELS*5, 0);
    slots[0] = 49; slots[1] = 1;                      // C-4, instrument 1
    if (edit) edit(slots);
    std::copy(slots.begin(), slots.end(), bytes.begin() + XM_PACKED);
    PutLittle(bytes, XM_INSTRUMENT, 263, 4);
    PutLittle(bytes, XM_INSTRUMENT + 27, 1, 2);       // samples
    PutLittle(bytes, XM_INSTRUMENT + 29, 40, 4);      // sample header size
    PutLittle(bytes, XM_SAMPLE, XM_SAMPLE_BYTES, 4);
    PutLittle(bytes, XM_SAMPLE + 8, XM_SAMPLE_BYTES, 4);  // loop length
    bytes[XM_SAMPLE + 12] = 64;
    bytes[XM_SAMPLE + 14] = 1;                        // forward loop
    return bytes;
}

// Puts effect `effect` with `parameter` on channel 1 of `row` of the XM's slots
std::function<void(Bytes &)> XmEffect(int row, uint8_t effect, uint8_t parameter)
{
    return [=](Bytes &slots) {
        size_t at = (static_cast<size_t>(row)*XM_CHANNELS + 1)*5;
        slots[at + 3] = effect;
        slots[at + 4] = parameter;
    };
}

// The XM with a second, shorter pattern of `rows` rows (unpacked, `edit` changes its slots)
// played after the first: song length 2, order 0, 1
Bytes WithSecondPattern(Bytes song, int rows, const std::function<void(Bytes &slots)> &edit = nullptr)
{
    Bytes pattern(9 + static_cast<size_t>(rows)*XM_CHANNELS*5, 0);
    PutLittle(pattern, 0, 9, 4);
    PutLittle(pattern, 5, static_cast<uint32_t>(rows), 2);
    PutLittle(pattern, 7, static_cast<uint32_t>(rows)*XM_CHANNELS*5, 2);
    Bytes slots(pattern.begin() + 9, pattern.end());
    if (edit) edit(slots);
    std::copy(slots.begin(), slots.end(), pattern.begin() + 9);
    song.insert(song.begin() + XM_INSTRUMENT, pattern.begin(), pattern.end());
    PutLittle(song, XM_HEADER + 4, 2, 2);   // song length
    PutLittle(song, XM_HEADER + 10, 2, 2);  // patterns
    song[XM_HEADER + 21] = 1;
    return song;
}

// Both edits, one after the other
std::function<void(Bytes &)> Both(std::function<void(Bytes &)> first, std::function<void(Bytes &)> second)
{
    return [=](Bytes &slots) {
        first(slots);
        second(slots);
    };
}

struct SongCase {
    const char *name;
    Bytes bytes;
    bool passes;
};

// Song bytes with one little-endian field changed
Bytes WithField(Bytes bytes, size_t at, uint32_t value, size_t size)
{
    PutLittle(bytes, at, value, size);
    return bytes;
}

// MOD bytes with one big-endian 16-bit field changed
Bytes WithBig16(Bytes bytes, size_t at, uint32_t value)
{
    PutBig16(bytes, at, value);
    return bytes;
}

// MOD bytes with an effect put on a row
Bytes WithModEffect(int row, uint8_t effect, uint8_t parameter)
{
    Bytes bytes = ModSong();
    ModEffect(bytes, row, effect, parameter);
    return bytes;
}

// The first `size` bytes of a song
Bytes Prefix(const Bytes &bytes, size_t size)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST(TrackerFileCheckTest, ModFieldsAtTheirLimits)
{
    const Bytes song = ModSong();
    Bytes old_song(song.begin(), song.begin() + 470);  // the 15-sample layout, no signature
    old_song.insert(old_song.end(), song.begin() + MOD_LENGTH, song.begin() + MOD_ORDER + 128);
    old_song.insert(old_song.end(), song.begin() + MOD_PATTERN, song.end());
    Bytes two_patterns = WithField(song, MOD_ORDER + 127, 1, 1);
    two_patterns.insert(two_patterns.begin() + MOD_PATTERN + 1024, 1024, 0);
    const SongCase cases[] = {
        {"valid song", song, true},
        {"old 15-sample song", old_song, true},
        {"song length 128", WithField(song, MOD_LENGTH, 128, 1), true},
        {"song length 129", WithField(song, MOD_LENGTH, 129, 1), false},
        {"order entry 127 past the file's patterns", WithField(song, MOD_ORDER + 3, 127, 1), false},
        {"order entry 128", WithField(song, MOD_ORDER + 127, 128, 1), false},
        {"last order entry names a stored pattern", two_patterns, true},
        {"break to row 63", WithModEffect(5, 0xD, 0x63), true},
        {"break to row 64", WithModEffect(5, 0xD, 0x64), true},
        {"break to row 65", WithModEffect(5, 0xD, 0x65), false},
        {"break to row 165 on the last row", WithModEffect(63, 0xD, 0xFF), false},
        {"position jump past the song", WithModEffect(5, 0xB, 0xFF), true},
        {"sample one word longer than the file", WithBig16(song, MOD_SAMPLE + 22, MOD_SAMPLE_BYTES/2 + 1), false},
        {"loop start at the sample's end", WithBig16(song, MOD_SAMPLE + 26, MOD_SAMPLE_BYTES/2), true},
        {"loop start past the sample's end", WithBig16(song, MOD_SAMPLE + 26, MOD_SAMPLE_BYTES/2 + 1), false},
        {"header only", Prefix(song, MOD_PATTERN), false},
        {"one byte short of the header", Prefix(song, MOD_PATTERN - 1), false},
        {"pattern ends the file", Prefix(song, MOD_PATTERN + 1024), false},
        {"one byte of sample missing", Prefix(song, song.size() - 1), false},
    };
    for (const SongCase &c : cases) {
        EXPECT_EQ(ModBytesPassCheck(c.bytes.data(), c.bytes.size()), c.passes) << c.name;
    }
}

TEST(TrackerFileCheckTest, XmFieldsAtTheirLimits)
{
    const Bytes song = XmSong();
    auto pattern_loop = [](Bytes &slots) {
        XmEffect(2, 0xE, 0x60)(slots);
        XmEffect(9, 0xE, 0x62)(slots);
    };
    Bytes packed = song;  // slot 0 packed into 4 bytes and the rest as single 0x80 bytes
    {
        Bytes data = {0x83, 49, 1};
        data.insert(data.end(), XM_ROWS*XM_CHANNELS - 1, 0x80);
        packed.erase(packed.begin() + XM_PACKED, packed.begin() + XM_INSTRUMENT);
        packed.insert(packed.begin() + XM_PACKED, data.begin(), data.end());
        PutLittle(packed, XM_PATTERN + 7, static_cast<uint32_t>(data.size()), 2);
    }
    Bytes packed_over = packed;  // one slot more than 16 rows x 2 channels
    packed_over.insert(packed_over.begin() + XM_PACKED + 3, 0x80);
    PutLittle(packed_over, XM_PATTERN + 7, XM_ROWS*XM_CHANNELS + 3, 2);
    Bytes envelope = WithField(WithField(song, XM_INSTRUMENT + 225, 12, 1), XM_INSTRUMENT + 233, 1, 1);
    const SongCase cases[] = {
        {"valid song", song, true},
        {"packed slots filling the pattern", packed, true},
        {"packed slots one past the pattern", packed_over, false},
        {"32 channels", WithField(song, XM_HEADER + 8, 32, 2), true},
        {"1 channel, 32 rows", WithField(WithField(song, XM_HEADER + 8, 1, 2), XM_PATTERN + 5, 32, 2), true},
        {"33 channels", WithField(song, XM_HEADER + 8, 33, 2), false},
        {"256 channels", WithField(song, XM_HEADER + 8, 256, 2), false},
        {"song length 255", WithField(song, XM_HEADER + 4, 255, 2), true},
        {"song length 256", WithField(song, XM_HEADER + 4, 256, 2), false},
        {"song length 0", WithField(song, XM_HEADER + 4, 0, 2), false},
        {"last order entry past the patterns is dropped", WithField(WithField(song, XM_HEADER + 4, 2, 2), XM_HEADER + 21, 9, 1), true},
        {"first order entry past the patterns", WithField(song, XM_HEADER + 20, 1, 1), false},
        {"restart at the song's end", WithField(song, XM_HEADER + 6, 1, 2), false},
        {"tempo 31", WithField(song, XM_HEADER + 16, 31, 2), true},
        {"tempo 32", WithField(song, XM_HEADER + 16, 32, 2), false},
        {"BPM 0", WithField(song, XM_HEADER + 18, 0, 2), false},
        {"header size past the file", WithField(song, XM_HEADER, 0xFFFFFF00u, 4), false},
        {"rows 257", WithField(song, XM_PATTERN + 5, 257, 2), false},
        // jar_xm (patched) counts the row visits of a whole last position in its allocation
        {"248 rows at the last position", WithField(song, XM_PATTERN + 5, 248, 2), true},
        {"249 rows at the last position", WithField(song, XM_PATTERN + 5, 249, 2), true},
        {"256 rows at the last position", WithField(song, XM_PATTERN + 5, 256, 2), true},
        {"249 rows, a dropped last position's counts to spare",
         WithField(WithField(WithField(song, XM_PATTERN + 5, 249, 2), XM_HEADER + 4, 2, 2), XM_HEADER + 21, 9, 1), true},
        {"rows 0", WithField(song, XM_PATTERN + 5, 0, 2), false},
        {"16 samples past the file", WithField(song, XM_INSTRUMENT + 27, 16, 2), false},
        {"17 samples", WithField(song, XM_INSTRUMENT + 27, 17, 2), false},
        {"12 envelope points", envelope, true},
        {"13 envelope points", WithField(envelope, XM_INSTRUMENT + 225, 13, 1), false},
        {"sustain point 11", WithField(envelope, XM_INSTRUMENT + 227, 11, 1), true},
        {"sustain point 12", WithField(envelope, XM_INSTRUMENT + 227, 12, 1), false},
        {"sustain point 200 of a disabled envelope", WithField(song, XM_INSTRUMENT + 227, 200, 1), true},
        {"sample one byte longer than the file", WithField(song, XM_SAMPLE, XM_SAMPLE_BYTES + 1, 4), false},
        {"sample of 2*10^9 bytes", WithField(song, XM_SAMPLE, 2000000000u, 4), false},
        {"loop ending one past the sample", WithField(song, XM_SAMPLE + 4, 1, 4), false},
        {"loop start past the sample", WithField(WithField(song, XM_SAMPLE + 4, 40, 4), XM_SAMPLE + 8, 0, 4), false},
        {"loop whose end wraps", WithField(WithField(song, XM_SAMPLE + 4, 8, 4), XM_SAMPLE + 8, 0xFFFFFFFCu, 4), false},
        {"loop past the sample, no loop", WithField(WithField(song, XM_SAMPLE + 8, 1000, 4), XM_SAMPLE + 14, 0, 1), true},
        {"16-bit sample of an odd byte count", WithField(WithField(WithField(song, XM_SAMPLE, 31, 4),
                                                  XM_SAMPLE + 8, 30, 4), XM_SAMPLE + 14, 0x11, 1), true},
        {"break to row 15", XmSong(XmEffect(3, 0xD, 0x15)), true},
        {"break to row 16 of 16", XmSong(XmEffect(3, 0xD, 0x16)), false},
        {"loop start on row 2, loop end on row 9", XmSong(pattern_loop), true},
        {"loop start on row 15", XmSong(XmEffect(15, 0xE, 0x60)), true},
        // jar_xm (patched) starts a pattern at its first row when a loop start lies past its end
        {"loop start on row 10 carried into a 4-row pattern", WithSecondPattern(XmSong(XmEffect(10, 0xE, 0x60)), 4), true},
        {"loop start on row 10 carried by a position jump into a 4-row pattern",
         WithSecondPattern(XmSong(Both(XmEffect(10, 0xE, 0x60), XmEffect(12, 0xB, 1))), 4), true},
        {"loop start on row 10 returned to from a 4-row pattern",
         WithSecondPattern(XmSong(Both(XmEffect(10, 0xE, 0x60), XmEffect(12, 0xD, 0))), 4, XmEffect(2, 0xE, 0x61)), true},
        {"break to row 3 of the next 4-row pattern", WithSecondPattern(XmSong(XmEffect(5, 0xD, 0x03)), 4), true},
        {"break to row 4 of the next 4-row pattern", WithSecondPattern(XmSong(XmEffect(5, 0xD, 0x04)), 4), false},
        {"position jump past the song", XmSong(XmEffect(3, 0xB, 0x40)), true},
        {"one byte of sample missing", Prefix(song, song.size() - 1), false},
        {"song header only", Prefix(song, XM_PATTERN), false},
        {"leading header only", Prefix(song, XM_HEADER), false},
    };
    for (const SongCase &c : cases) {
        EXPECT_EQ(XmBytesPassCheck(c.bytes.data(), c.bytes.size()), c.passes) << c.name;
    }
}

// The path-level check picks the player by extension, as raylib's loader does, and leaves
// files it cannot read to raylib
TEST(TrackerFileCheckTest, FilesByExtension)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("tavlin_tracker_" + std::to_string(getpid()));
    fs::create_directories(folder);
    Bytes broken = WithField(XmSong(), XM_HEADER + 8, 256, 2);
    for (const char *name : {"broken.xm", "broken.XM", "broken.mod", "broken.ogg"}) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char *>(broken.data()),
                                                             static_cast<std::streamsize>(broken.size()));
    }
    Bytes song = XmSong();
    std::ofstream(folder / "song.xm", std::ios::binary).write(reinterpret_cast<const char *>(song.data()),
                                                             static_cast<std::streamsize>(song.size()));
    EXPECT_TRUE(TrackerFileFailsCheck((folder / "broken.xm").c_str()));
    EXPECT_TRUE(TrackerFileFailsCheck((folder / "broken.XM").c_str()));
    EXPECT_TRUE(TrackerFileFailsCheck((folder / "broken.mod").c_str()));  // not a MOD at all
    EXPECT_FALSE(TrackerFileFailsCheck((folder / "broken.ogg").c_str()));
    EXPECT_FALSE(TrackerFileFailsCheck((folder / "song.xm").c_str()));
    EXPECT_FALSE(TrackerFileFailsCheck((folder / "missing.xm").c_str()));
    fs::remove_all(folder);
}

}  // namespace
