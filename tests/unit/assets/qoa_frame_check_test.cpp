// The QOA frame walk for sounds (whole-file decode) and for music (streaming), over files
// built here from their header fields: valid layouts pass both walks and raylib decodes them
// to the declared samples; each damaged header or truncation fails where raylib's decoder
// would read or write past its buffers, or would decode other samples than the header says.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raylib.h"                  // LoadWaveFromMemory: raylib's own decode of the valid files
#include "assets/qoa_frame_check.h"  // QoaFileDecodesWhole, QoaFileStreams

namespace {

using Bytes = std::vector<unsigned char>;

constexpr uint32_t RATE = 44100;
constexpr uint32_t FULL_FRAME = 5120;
constexpr size_t FIRST_FRAME_AT = 8;

// Appends a big-endian 64-bit number
void PutBig64(Bytes &bytes, uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// Writes a big-endian 64-bit number at `at`
void SetBig64(Bytes &bytes, size_t at, uint64_t value)
{
    for (int i = 0; i < 8; i++) bytes[at + i] = static_cast<unsigned char>(value >> (56 - 8*i));
}

// Bytes of a frame of `samples` samples per channel: its header, LMS states and silent slices
uint64_t FrameSize(uint32_t channels, uint32_t samples)
{
    return 8 + 16*channels + 8*channels*((samples + 19)/20);
}

// A QOA file with frames of the given sample counts; the header declares their sum
Bytes QoaFile(uint32_t channels, const std::vector<uint32_t> &frames)
{
    uint64_t total = 0;
    for (uint32_t samples : frames) total += samples;
    Bytes bytes;
    PutBig64(bytes, (uint64_t{0x716f6166} << 32) | total);
    for (uint32_t samples : frames) {
        uint64_t size = FrameSize(channels, samples);
        PutBig64(bytes, uint64_t{channels} << 56 | uint64_t{RATE} << 32 | uint64_t{samples} << 16 | size);
        // LMS state: history 0, the weights raylib's encoder starts with
        for (uint32_t c = 0; c < channels; c++) { PutBig64(bytes, 0); PutBig64(bytes, 0x0000'0000'e000'4000); }
        bytes.resize(bytes.size() + (size - 8 - 16*channels), 0);
    }
    return bytes;
}

// Replaces the fields of the frame header at `at` that `change` rewrites
void EditFrameHeader(Bytes &bytes, size_t at, const std::function<void(uint64_t &, uint64_t &, uint64_t &, uint64_t &)> &change)
{
    uint64_t header = 0;
    for (int i = 0; i < 8; i++) header = header << 8 | bytes[at + i];
    uint64_t channels = header >> 56, rate = (header >> 32) & 0xffffff, samples = (header >> 16) & 0xffff, size = header & 0xffff;
    change(channels, rate, samples, size);
    SetBig64(bytes, at, channels << 56 | rate << 32 | samples << 16 | size);
}

// The declared total of samples, rewritten
void SetTotal(Bytes &bytes, uint64_t total)
{
    SetBig64(bytes, 0, (uint64_t{0x716f6166} << 32) | total);
}

struct QoaCase {
    std::string name;
    Bytes bytes;
    bool decodes_whole;  // sound
    bool streams;        // music
};

std::vector<QoaCase> Cases()
{
    Bytes stereo = QoaFile(2, { FULL_FRAME, FULL_FRAME, 300 });
    size_t second = FIRST_FRAME_AT + FrameSize(2, FULL_FRAME);
    std::vector<QoaCase> cases = {
        { "one mono frame", QoaFile(1, { 100 }), true, true },
        { "three stereo frames", stereo, true, true },
        { "eight channels", QoaFile(8, { 700 }), true, true },
        { "two full frames", QoaFile(1, { FULL_FRAME, FULL_FRAME }), true, true },
    };
    auto add = [&](std::string name, Bytes bytes, bool whole, bool streams) {
        cases.push_back({ std::move(name), std::move(bytes), whole, streams });
    };

    Bytes trailing = QoaFile(1, { 100 });
    trailing.resize(trailing.size() + 64, 0);
    add("zero bytes after the last frame", trailing, true, true);

    Bytes nine = QoaFile(9, { 100 });
    add("nine channels", nine, false, false);
    Bytes many = QoaFile(1, { 100 });
    EditFrameHeader(many, FIRST_FRAME_AT, [](uint64_t &c, uint64_t &, uint64_t &, uint64_t &) { c = 255; });
    add("255 channels in the first frame", many, false, false);
    Bytes none = QoaFile(1, { 100 });
    EditFrameHeader(none, FIRST_FRAME_AT, [](uint64_t &c, uint64_t &, uint64_t &, uint64_t &) { c = 0; });
    add("no channels", none, false, false);
    Bytes no_rate = QoaFile(1, { 100 });
    EditFrameHeader(no_rate, FIRST_FRAME_AT, [](uint64_t &, uint64_t &r, uint64_t &, uint64_t &) { r = 0; });
    add("samplerate 0", no_rate, false, false);

    Bytes huge_total = QoaFile(1, { 100 });
    SetTotal(huge_total, 0xFFFFFFFF);
    add("0xFFFFFFFF samples declared", huge_total, false, false);
    Bytes zero_total = QoaFile(1, { 100 });
    SetTotal(zero_total, 0);
    add("no samples declared", zero_total, false, false);
    Bytes more_declared = QoaFile(1, { 100 });
    SetTotal(more_declared, 200);
    add("more samples declared than the frames hold", more_declared, false, false);
    Bytes fewer_declared = QoaFile(1, { 100 });
    SetTotal(fewer_declared, 50);
    add("a frame past the declared samples", fewer_declared, false, false);

    Bytes past_file = QoaFile(1, { 100 });
    EditFrameHeader(past_file, FIRST_FRAME_AT, [](uint64_t &, uint64_t &, uint64_t &, uint64_t &s) { s = 0xFFFF; });
    add("frame size past the file", past_file, false, false);
    Bytes below_header = QoaFile(1, { 100 });
    EditFrameHeader(below_header, FIRST_FRAME_AT, [](uint64_t &, uint64_t &, uint64_t &, uint64_t &s) { s = 8; });
    add("frame size below its own header", below_header, false, false);
    // 30 stereo samples fit the decoder's count of 3 slices, but it reads 2 per channel
    Bytes slice_short = QoaFile(2, { 40 });
    EditFrameHeader(slice_short, FIRST_FRAME_AT, [](uint64_t &, uint64_t &, uint64_t &n, uint64_t &s) { n = 30; s = 8 + 32 + 24; });
    SetTotal(slice_short, 30);
    add("samples needing a slice the frame lacks", slice_short, false, false);
    Bytes too_many = QoaFile(2, { 100 });
    EditFrameHeader(too_many, FIRST_FRAME_AT, [](uint64_t &, uint64_t &, uint64_t &n, uint64_t &) { n = 101; });
    SetTotal(too_many, 101);
    add("more samples than the frame's slices hold", too_many, false, false);
    Bytes frame_samples = QoaFile(1, { 100 });
    EditFrameHeader(frame_samples, FIRST_FRAME_AT, [](uint64_t &, uint64_t &, uint64_t &n, uint64_t &) { n = 0; });
    add("a first frame of no samples", frame_samples, false, false);

    Bytes other_channels = stereo;
    EditFrameHeader(other_channels, second, [](uint64_t &c, uint64_t &, uint64_t &, uint64_t &) { c = 1; });
    add("a later frame with other channels", other_channels, false, false);
    Bytes short_middle = QoaFile(1, { 2000, 300 });
    add("a short frame before the last", short_middle, true, false);

    for (size_t cut : { size_t{7}, size_t{15}, size_t{16}, FIRST_FRAME_AT + 30, second, second + 100, stereo.size() - 1 }) {
        add("truncated to " + std::to_string(cut) + " bytes", Bytes(stereo.begin(), stereo.begin() + cut), false, false);
    }
    return cases;
}

TEST(QoaFrameCheckTest, WalksFrameHeadersAsRaylibsDecodersTakeThem)
{
    SetTraceLogLevel(LOG_NONE);
    for (const QoaCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QoaFileDecodesWhole(c.bytes.data(), c.bytes.size()), c.decodes_whole);
        EXPECT_EQ(QoaFileStreams(c.bytes.data(), c.bytes.size()), c.streams);
        if (!c.decodes_whole) continue;
        // NOTE: only files the walk passes reach raylib: it gives exactly the declared samples
        uint64_t declared = 0;
        for (int i = 4; i < 8; i++) declared = declared << 8 | c.bytes[i];
        Wave wave = LoadWaveFromMemory(".qoa", c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(wave.frameCount, declared);
        UnloadWave(wave);
    }
}

}  // namespace
