/**********************************************************************************************
*
*   audio_file_check - the checks a sound or music file passes before raylib loads it
*
*   NOTES:
*     A sound is decoded whole by LoadWaveFromMemory, chosen by the exact extension (".wav"
*     or ".WAV", and so on); music is streamed by LoadMusicStream, chosen by the extension in
*     any case. Each check keys on the extension the way its loader does.
*     A QOA file is walked frame header by frame header (qoa_frame_check). An Ogg file's
*     comment header must fit its packet (ogg_comment_check). A WAV sound must give a first
*     frame: LoadSound would otherwise play the unread buffer it allocated for the frames the
*     header promises. WAV, Ogg and MP3 music must give a first frame (music_decode_probe),
*     asked of an Ogg only once its comment header is known to fit.
*     A file that needs its bytes examined is read once, whole, without waiting on a FIFO
*     swapped in for it. Each refusal notes its fault for the loader's one warning line.
*     NOTE: LoadWave compares the extension without checking it exists, so a sound file
*     whose name has no extension never reaches raylib.
*
**********************************************************************************************/
#include "assets/audio_file_check.h"

#include <cstddef>  // size_t
#include <cstring>  // strcmp for LoadWave's extension test

#include "assets/asset_fault.h"       // RefuseAsset, NoteAssetFault: why a file is refused
#include "document/file_buffer.h"     // ReadFileBuffer: reads without waiting on a FIFO
#include "platform/platform.h"        // PlatformGetFileStamp: a missing file goes to raylib
#include "assets/music_decode_probe.h"  // MusicDecoderGivesFirstFrame for WAV, Ogg and MP3 music
#include "assets/ogg_comment_check.h"   // OggCommentHeaderFits before stb_vorbis opens an Ogg
#include "assets/qoa_frame_check.h"     // QoaFileDecodesWhole, QoaFileStreams

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// A file's bytes as read once for a check
struct AudioFileBytes {
    bool missing;          // the path names no file: raylib's loader reports it
    unsigned char *bytes;  // null when the file could not be read, or is 2 GiB or more
    size_t size;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// The whole file at `path`, read once; release it with FreeAudioFileBytes
static AudioFileBytes ReadAudioFileBytes(const char *path)
{
    AudioFileBytes file = { false, nullptr, 0 };
    PlatformFileStamp stamp = {};
    if (!PlatformGetFileStamp(path, &stamp)) { file.missing = true; return file; }
    file.bytes = reinterpret_cast<unsigned char *>(ReadFileBuffer(path, &file.size));
    return file;
}

// Releases the bytes of ReadAudioFileBytes
static void FreeAudioFileBytes(AudioFileBytes *file)
{
    FreeFileBuffer(reinterpret_cast<char *>(file->bytes));
    file->bytes = nullptr;
}

// True when `extension` is one of LoadWaveFromMemory's two spellings of `lower`
static bool SoundExtensionIs(const char *extension, const char *lower, const char *upper)
{
    return std::strcmp(extension, lower) == 0 || std::strcmp(extension, upper) == 0;
}

// True when the file may be loaded as a sound
bool SoundFilePassesCheck(const char *path)
{
    const char *extension = GetFileExtension(path);
    if (extension == nullptr) return RefuseAsset("Sound file name has no extension");
    bool qoa = SoundExtensionIs(extension, ".qoa", ".QOA");
    bool ogg = SoundExtensionIs(extension, ".ogg", ".OGG");
    bool wav = SoundExtensionIs(extension, ".wav", ".WAV");
    if (!qoa && !ogg && !wav) return true;
    AudioFileBytes file = ReadAudioFileBytes(path);
    if (file.missing) return true;
    bool passes = false;
    if (file.bytes != nullptr) {
        if (qoa) passes = QoaFileDecodesWhole(file.bytes, file.size);
        else if (ogg) passes = OggCommentHeaderFits(file.bytes, file.size);
        else passes = WavSoundGivesFirstFrame(file.bytes, file.size);
    } else {
        NoteAssetFault("Could not be read for its check");
    }
    FreeAudioFileBytes(&file);
    return passes;
}

// True when the file may be loaded as music
bool MusicFilePassesCheck(const char *path)
{
    bool qoa = IsFileExtension(path, ".qoa");
    MusicStreamCodec codec = MUSIC_STREAM_WAV;
    if (IsFileExtension(path, ".wav")) codec = MUSIC_STREAM_WAV;
    else if (IsFileExtension(path, ".ogg")) codec = MUSIC_STREAM_OGG;
    else if (IsFileExtension(path, ".mp3")) codec = MUSIC_STREAM_MP3;
    else if (!qoa) return true;

    AudioFileBytes file = ReadAudioFileBytes(path);
    if (file.missing) return true;
    bool passes = false;
    if (file.bytes != nullptr) {
        if (qoa) passes = QoaFileStreams(file.bytes, file.size);
        else if (codec == MUSIC_STREAM_OGG && !OggCommentHeaderFits(file.bytes, file.size)) passes = false;
        else passes = MusicDecoderGivesFirstFrame(codec, file.bytes, file.size);
    } else {
        NoteAssetFault("Could not be read for its check");
    }
    FreeAudioFileBytes(&file);
    return passes;
}

// True when the music can be played and fed
bool MusicStreamIsPlayable(Music music)
{
    return music.frameCount > 0 && music.ctxData != nullptr && music.stream.buffer != nullptr;
}
