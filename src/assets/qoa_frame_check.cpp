/**********************************************************************************************
*
*   qoa_frame_check - the frame headers of a QOA file, walked before raylib decodes it
*
*   NOTES:
*     A QOA file is an 8-byte header ("qoaf" and the total samples per channel, big-endian)
*     and frames of an 8-byte frame header (channels, samplerate, samples per channel, frame
*     size), 16 bytes of LMS state per channel and 8-byte slices of 20 samples per channel.
*     Each frame is judged as raylib's qoa_decode_frame judges it: a frame it refuses ends the
*     decode (safely); a frame it accepts must then be decoded within the bytes and the
*     samples it was given, which the decoder itself does not make sure of.
*     The whole-file decode of a sound takes each next frame where the last one's slices end,
*     into one buffer sized by the header's total. The streaming decode of music reads the file
*     in steps of the largest frame size (every frame but the last of a QOA file is full),
*     loops back to the first frame once a step gives no samples, and reads the first frame's
*     samples even when it has none.
*     NOTE: a frame size below the frame's own header and LMS state wraps the decoder's count
*     of slices around, so it accepts slices far past the frame: such a frame is unsafe.
*     Reading a frame header costs a few shifts and every frame header is read once, so the
*     walk is linear in the file. Each refusal notes its fault for the loader's one warning line.
*
**********************************************************************************************/
#include "assets/qoa_frame_check.h"

#include <cstdint>  // uint32_t, uint64_t for the header fields and the decoder's arithmetic

#include "assets/asset_fault.h"  // RefuseAsset: why a file is refused

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// The QOA format as raylib's decoder defines it (qoa.h)
static constexpr uint32_t QOA_MAGIC_TAG = 0x716f6166;     // "qoaf"
static constexpr size_t QOA_FILE_HEADER_SIZE = 8;         // the magic and the total samples
static constexpr size_t QOA_MIN_FILE_SIZE = 16;           // a file header and a frame header
static constexpr uint32_t QOA_CHANNEL_LIMIT = 8;          // the decoder's table of LMS states
static constexpr uint32_t QOA_FRAME_HEADER_SIZE = 8;
static constexpr uint32_t QOA_LMS_STATE_SIZE = 16;        // per channel: 4 histories, 4 weights
static constexpr uint32_t QOA_SLICE_SIZE = 8;
static constexpr uint32_t QOA_SAMPLES_PER_SLICE = 20;
static constexpr uint32_t QOA_SLICES_PER_FULL_FRAME = 256;
static constexpr uint32_t QOA_SAMPLES_PER_FULL_FRAME = QOA_SLICES_PER_FULL_FRAME*QOA_SAMPLES_PER_SLICE;
// The decoder sizes its buffer of samples as an int of samples times channels
static constexpr uint64_t QOA_SAMPLE_BUFFER_LIMIT = INT32_MAX;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// What raylib's frame decoder does with the bytes at one frame position
enum QoaFrameOutcome {
    QOA_FRAME_REFUSED,  // it gives no samples and reads nothing past the frame header
    QOA_FRAME_DECODED,  // it decodes `samples` samples per channel from `bytes_read` bytes
    QOA_FRAME_UNSAFE,   // it reads slices past the frame or past the bytes it was given
};

// One frame as the decoder takes it
struct QoaFrame {
    QoaFrameOutcome outcome;
    uint32_t samples;     // samples per channel it writes
    uint32_t bytes_read;  // header, LMS states and the slices it reads
};

// The fields of a file header with its first frame header, as the decoder reads them
struct QoaFileHeader {
    bool accepted;        // the decoder's header check passes
    uint32_t samples;     // declared samples per channel
    uint32_t channels;
    uint32_t samplerate;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Big-endian 64-bit number at `bytes`, as qoa_read_u64 reads it
static uint64_t ReadBigEndian64(const unsigned char *bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; i++) value = (value << 8) | bytes[i];
    return value;
}

// The file header and the first frame's channels and samplerate, as qoa_decode_header takes them
static QoaFileHeader ReadQoaFileHeader(const unsigned char *bytes, size_t size)
{
    QoaFileHeader header = {};
    if (size < QOA_MIN_FILE_SIZE) return header;
    uint64_t file_header = ReadBigEndian64(bytes);
    uint64_t frame_header = ReadBigEndian64(bytes + QOA_FILE_HEADER_SIZE);
    header.samples = static_cast<uint32_t>(file_header & 0xffffffff);
    header.channels = static_cast<uint32_t>((frame_header >> 56) & 0xff);
    header.samplerate = static_cast<uint32_t>((frame_header >> 32) & 0xffffff);
    header.accepted = (file_header >> 32) == QOA_MAGIC_TAG && header.samples != 0 &&
                      header.channels != 0 && header.samplerate != 0;
    return header;
}

// The frame at `bytes` with `available` bytes given to the decoder, judged as qoa_decode_frame
// judges it, for a file of `channels` channels at `samplerate`
static QoaFrame ExamineQoaFrame(const unsigned char *bytes, size_t available, uint32_t channels, uint32_t samplerate)
{
    QoaFrame frame = { QOA_FRAME_REFUSED, 0, 0 };
    uint32_t lms_end = QOA_FRAME_HEADER_SIZE + QOA_LMS_STATE_SIZE*channels;
    if (available < lms_end) return frame;

    uint64_t frame_header = ReadBigEndian64(bytes);
    uint32_t frame_channels = static_cast<uint32_t>((frame_header >> 56) & 0xff);
    uint32_t frame_samplerate = static_cast<uint32_t>((frame_header >> 32) & 0xffffff);
    uint32_t samples = static_cast<uint32_t>((frame_header >> 16) & 0xffff);
    uint32_t frame_size = static_cast<uint32_t>(frame_header & 0xffff);
    // NOTE: the decoder's own arithmetic, in unsigned 32-bit numbers that wrap
    uint32_t data_size = frame_size - QOA_FRAME_HEADER_SIZE - QOA_LMS_STATE_SIZE*frame_channels;
    uint32_t max_total_samples = (data_size/QOA_SLICE_SIZE)*QOA_SAMPLES_PER_SLICE;
    if (frame_channels != channels || frame_samplerate != samplerate || frame_size > available ||
        samples*frame_channels > max_total_samples) return frame;

    uint64_t slices = (static_cast<uint64_t>(samples) + QOA_SAMPLES_PER_SLICE - 1)/QOA_SAMPLES_PER_SLICE;
    uint64_t bytes_read = lms_end + slices*channels*QOA_SLICE_SIZE;
    frame.outcome = (bytes_read <= frame_size)? QOA_FRAME_DECODED : QOA_FRAME_UNSAFE;
    frame.samples = samples;
    frame.bytes_read = static_cast<uint32_t>(bytes_read);
    return frame;
}

// True when the header is one the decoders accept with a channel count their LMS table holds
static bool QoaHeaderUsable(const QoaFileHeader &header)
{
    if (!header.accepted) return RefuseAsset("QOA header is not one the decoder reads");
    if (header.channels > QOA_CHANNEL_LIMIT) return RefuseAsset("QOA file has more than 8 channels");
    if (static_cast<uint64_t>(header.samples)*header.channels > QOA_SAMPLE_BUFFER_LIMIT) {
        return RefuseAsset("QOA sample count too large for the decoder");
    }
    return true;
}

// True when the frames gave the samples the header declares
static bool QoaSamplesAsDeclared(uint64_t decoded, const QoaFileHeader &header)
{
    if (decoded != header.samples) return RefuseAsset("QOA frames end before the declared samples");
    return true;
}

// True when the whole-file decode stays within its buffers and its frames hold the declared samples
bool QoaFileDecodesWhole(const unsigned char *bytes, size_t size)
{
    QoaFileHeader header = ReadQoaFileHeader(bytes, size);
    if (!QoaHeaderUsable(header)) return false;
    size_t at = QOA_FILE_HEADER_SIZE;
    uint64_t decoded = 0;
    while (decoded < header.samples) {
        QoaFrame frame = ExamineQoaFrame(bytes + at, size - at, header.channels, header.samplerate);
        if (frame.outcome == QOA_FRAME_REFUSED) break;
        if (frame.outcome == QOA_FRAME_UNSAFE) return RefuseAsset("QOA frame slices run past the frame");
        // A frame past the declared total writes past the buffer the header sized
        if (decoded + frame.samples > header.samples) return RefuseAsset("QOA frames hold more than the declared samples");
        at += frame.bytes_read;
        decoded += frame.samples;
    }
    return QoaSamplesAsDeclared(decoded, header);
}

// True when the streaming decode stays within its buffers, its first frame gives samples and its
// frames hold the declared samples
bool QoaFileStreams(const unsigned char *bytes, size_t size)
{
    QoaFileHeader header = ReadQoaFileHeader(bytes, size);
    if (!QoaHeaderUsable(header)) return false;
    size_t step = QOA_FRAME_HEADER_SIZE + QOA_LMS_STATE_SIZE*header.channels +
                  QOA_SLICE_SIZE*QOA_SLICES_PER_FULL_FRAME*header.channels;
    size_t at = QOA_FILE_HEADER_SIZE;
    uint64_t decoded = 0;
    for (bool first = true; ; first = false) {
        // NOTE: each step reads up to one largest frame from where the last read ended
        size_t available = (at < size)? size - at : 0;
        if (available > step) available = step;
        QoaFrame frame = ExamineQoaFrame(bytes + at, available, header.channels, header.samplerate);
        if (frame.outcome == QOA_FRAME_UNSAFE) return RefuseAsset("QOA frame slices run past the frame");
        if (frame.samples > QOA_SAMPLES_PER_FULL_FRAME) return RefuseAsset("QOA frame holds more than a full frame");
        // The streaming decoder loops back here; at the first frame it would read samples it never decoded
        if (frame.outcome == QOA_FRAME_REFUSED || frame.samples == 0) {
            if (first) return RefuseAsset("QOA first frame gives no samples");
            break;
        }
        decoded += frame.samples;
        at += available;
    }
    return QoaSamplesAsDeclared(decoded, header);
}
