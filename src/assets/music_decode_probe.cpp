/**********************************************************************************************
*
*   music_decode_probe - asks raylib's own stream decoders whether a music file gives any frame
*
*   NOTES:
*     The decoders are the ones compiled into raylib (dr_wav, stb_vorbis, dr_mp3); only their
*     declarations are included here, from raylib's source tree. Each is opened on the file's
*     bytes in memory, as raylib opens it on the file, and asked for one frame with the read
*     call that UpdateMusicStream makes: a decoder that gives one frame from its start gives it
*     again after each seek back to the start, so the fill loop always moves on.
*     A WAV stream whose sample size is neither 16 (24 is read as 16) nor 32 bits is never read
*     by that loop, which then cannot wait on it.
*     NOTE: raylib's stream buffer holds 1, 2 or 4 bytes a sample (8 bits, 16 bits, float for
*     every other size), but each sub-buffer is filled with sample size / 8 bytes a sample: a
*     WAV of 40 bits a sample or more (64-bit float among them) is written past that buffer,
*     and is refused as music.
*     Only the first frame is decoded: the cost is the decoder's header parse and one frame.
*     A file that fails notes its fault for the loader's one warning line.
*
**********************************************************************************************/
#include "assets/music_decode_probe.h"

#include <cstdlib>  // calloc, free for the decoder records raylib also keeps on the heap

#include "assets/asset_fault.h"  // RefuseAsset, NoteAssetFault: why a file is refused

#include "dr_wav.h"  // drwav_init_memory, drwav_read_pcm_frames_s16/_f32, drwav_uninit
#include "dr_mp3.h"  // drmp3_init_memory, drmp3_read_pcm_frames_f32, drmp3_uninit
#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.c"  // stb_vorbis_open_memory, stb_vorbis_get_samples_short_interleaved

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// Room for one frame of the widest stream a decoder opens: dr_wav's limit of 256 channels
// (stb_vorbis takes 16, dr_mp3 2); a wider stream is refused, which none of them opens
static constexpr unsigned PROBE_FRAME_CAPACITY = 256;
// The sample sizes raylib's WAV stream reads as 16-bit and as float samples
static constexpr unsigned WAV_BITS_READ_AS_S16 = 16;
static constexpr unsigned WAV_BITS_CONVERTED_TO_S16 = 24;
static constexpr unsigned WAV_BITS_READ_AS_F32 = 32;
// Bytes a sample of the stream buffer raylib allocates for every size but 8 and 16 bits
static constexpr unsigned STREAM_BUFFER_FLOAT_BYTES = 4;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Notes `fault` when `gives` is false; gives `gives`
static bool NoteUnlessGives(bool gives, const char *fault)
{
    if (!gives) NoteAssetFault(fault);
    return gives;
}

// True when dr_wav opens the WAV and the stream's read gives a first frame (or is never made)
// and its samples fit raylib's stream buffer; as a sound, every sample size is read as 16-bit
// samples
static bool WavGivesFirstFrame(const unsigned char *bytes, size_t size, bool as_sound)
{
    drwav *wav = static_cast<drwav *>(std::calloc(1, sizeof(drwav)));
    if (wav == nullptr) return RefuseAsset("No memory to open the WAV");
    bool opened = drwav_init_memory(wav, bytes, size, nullptr);
    bool gives = false;
    const char *fault = "WAV header is not one dr_wav opens";
    if (opened) {
        float frame[PROBE_FRAME_CAPACITY];
        unsigned bits = wav->bitsPerSample;
        fault = "WAV gives no first frame";
        if (wav->channels == 0 || wav->channels > PROBE_FRAME_CAPACITY) {
            fault = "WAV channel count out of range";
        } else if (!as_sound && bits/8 > STREAM_BUFFER_FLOAT_BYTES) {
            fault = "WAV samples wider than the music stream buffer";
        } else if (as_sound || bits == WAV_BITS_READ_AS_S16 || bits == WAV_BITS_CONVERTED_TO_S16) {
            gives = drwav_read_pcm_frames_s16(wav, 1, reinterpret_cast<drwav_int16 *>(frame)) == 1;
        } else if (bits == WAV_BITS_READ_AS_F32) {
            gives = drwav_read_pcm_frames_f32(wav, 1, frame) == 1;
        } else {
            gives = true;
        }
        drwav_uninit(wav);
    }
    std::free(wav);
    return NoteUnlessGives(gives, fault);
}

// True when stb_vorbis opens the Ogg and gives a first frame
static bool OggGivesFirstFrame(const unsigned char *bytes, size_t size)
{
    int error = 0;
    stb_vorbis *ogg = stb_vorbis_open_memory(bytes, static_cast<int>(size), &error, nullptr);
    if (ogg == nullptr) return RefuseAsset("Ogg stream is not one stb_vorbis opens");
    stb_vorbis_info info = stb_vorbis_get_info(ogg);
    short frame[PROBE_FRAME_CAPACITY];
    bool gives = info.channels > 0 && static_cast<unsigned>(info.channels) <= PROBE_FRAME_CAPACITY &&
                 stb_vorbis_get_samples_short_interleaved(ogg, info.channels, frame, info.channels) == 1;
    stb_vorbis_close(ogg);
    return NoteUnlessGives(gives, "Ogg gives no first frame");
}

// True when dr_mp3 opens the MP3 and gives a first frame
static bool Mp3GivesFirstFrame(const unsigned char *bytes, size_t size)
{
    drmp3 *mp3 = static_cast<drmp3 *>(std::calloc(1, sizeof(drmp3)));
    if (mp3 == nullptr) return RefuseAsset("No memory to open the MP3");
    bool gives = false;
    const char *fault = "MP3 stream is not one dr_mp3 opens";
    if (drmp3_init_memory(mp3, bytes, size, nullptr)) {
        float frame[PROBE_FRAME_CAPACITY];
        gives = mp3->channels > 0 && mp3->channels <= PROBE_FRAME_CAPACITY &&
                drmp3_read_pcm_frames_f32(mp3, 1, frame) == 1;
        fault = "MP3 gives no first frame";
        drmp3_uninit(mp3);
    }
    std::free(mp3);
    return NoteUnlessGives(gives, fault);
}

// True when the codec's decoder opens the bytes and gives a first frame
bool MusicDecoderGivesFirstFrame(MusicStreamCodec codec, const unsigned char *bytes, size_t size)
{
    switch (codec) {
        case MUSIC_STREAM_WAV: return WavGivesFirstFrame(bytes, size, false);
        case MUSIC_STREAM_OGG: return OggGivesFirstFrame(bytes, size);
        case MUSIC_STREAM_MP3: return Mp3GivesFirstFrame(bytes, size);
    }
    return RefuseAsset("Music of no known codec");
}

// True when dr_wav opens the WAV and gives a first frame as LoadSound reads it
bool WavSoundGivesFirstFrame(const unsigned char *bytes, size_t size)
{
    return WavGivesFirstFrame(bytes, size, true);
}
