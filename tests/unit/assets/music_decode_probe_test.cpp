// The first-frame probe of WAV music and sounds, over files built here: every sample size
// passes with its data (as music, sizes the stream never reads pass too); a WAV whose data is
// empty, cut before its first frame, or in a codec dr_wav cannot decode fails (raylib's fill
// loop would seek back to the start for ever on it, and LoadSound would play its unread buffer),
// and so does music whose samples are wider than raylib's stream buffer keeps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/music_decode_probe.h"  // MusicDecoderGivesFirstFrame

namespace {

using Bytes = std::vector<unsigned char>;

// Appends a little-endian number of `size` bytes
void PutLittle(Bytes &bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; i++) bytes.push_back(static_cast<unsigned char>(value >> (8*i)));
}

// A RIFF WAV: its fmt chunk (tag, channels, bits) and `data_bytes` bytes of data
Bytes WavFile(uint16_t tag, uint16_t channels, uint16_t bits, uint32_t data_bytes)
{
    uint32_t rate = 22050, align = channels*((bits + 7)/8);
    Bytes bytes = { 'R', 'I', 'F', 'F' };
    PutLittle(bytes, 36 + data_bytes, 4);
    for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<unsigned char>(c));
    PutLittle(bytes, 16, 4);
    PutLittle(bytes, tag, 2);
    PutLittle(bytes, channels, 2);
    PutLittle(bytes, rate, 4);
    PutLittle(bytes, rate*align, 4);
    PutLittle(bytes, align, 2);
    PutLittle(bytes, bits, 2);
    for (char c : std::string("data")) bytes.push_back(static_cast<unsigned char>(c));
    PutLittle(bytes, data_bytes, 4);
    for (uint32_t i = 0; i < data_bytes; i++) bytes.push_back(static_cast<unsigned char>(i*37));
    return bytes;
}

struct WavCase {
    const char *name;
    Bytes bytes;
    bool music_gives;  // the stream's read
    bool sound_gives;  // LoadSound's 16-bit read
};

TEST(MusicDecodeProbeTest, WavMustGiveAFirstFrame)
{
    constexpr uint16_t PCM = 1, FLOAT = 3, MPEG = 0x55;
    Bytes cut = WavFile(PCM, 1, 16, 400);
    cut.resize(44);  // the header declares 400 bytes of data; none is there
    const std::vector<WavCase> cases = {
        { "16-bit mono", WavFile(PCM, 1, 16, 400), true, true },
        { "16-bit stereo", WavFile(PCM, 2, 16, 400), true, true },
        { "24-bit, read as 16-bit", WavFile(PCM, 1, 24, 300), true, true },
        { "32-bit float", WavFile(FLOAT, 2, 32, 400), true, true },
        { "8-bit, never read by the stream", WavFile(PCM, 1, 8, 400), true, true },
        // The stream's buffer keeps 4 bytes a sample; raylib fills it with bits/8 a sample
        { "39-bit, the widest the stream buffer holds", WavFile(PCM, 1, 39, 500), true, true },
        { "40-bit, wider than the stream buffer", WavFile(PCM, 1, 40, 500), false, true },
        { "64-bit float, wider than the stream buffer", WavFile(FLOAT, 2, 64, 800), false, true },
        // The stream never reads it (and its frame count of 0 keeps it from playing); LoadSound does
        { "8-bit without data", WavFile(PCM, 1, 8, 0), true, false },
        { "one frame of data", WavFile(PCM, 1, 16, 2), true, true },
        { "data size 0 (44 bytes)", WavFile(PCM, 1, 16, 0), false, false },
        { "data cut before its first frame", cut, false, false },
        { "MPEG codec tag", WavFile(MPEG, 1, 16, 400), false, false },
        { "not a WAV", Bytes(64, 'x'), false, false },
    };
    for (const WavCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MusicDecoderGivesFirstFrame(MUSIC_STREAM_WAV, c.bytes.data(), c.bytes.size()), c.music_gives);
        EXPECT_EQ(WavSoundGivesFirstFrame(c.bytes.data(), c.bytes.size()), c.sound_gives);
    }
}

}  // namespace
