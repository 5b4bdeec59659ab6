/**********************************************************************************************
*
*   asset_cache - the asset arena and the five path-keyed caches of raylib resources
*
*   NOTES:
*     Textures, fonts, sounds, fragment shaders and music are loaded once per path and then
*     served from memory. Each cache is an open-addressing table with linear probing, keyed
*     by the 64-bit FNV-1a hash of the path and compared byte for byte.
*     The tables, entries and key copies live in the asset arena (1 MiB blocks); nothing in it
*     is freed one by one. The arena is freed by the release that leaves all five caches empty.
*     A load that fails is cached like a good one and not retried until the cache is released.
*     A path that names anything but a regular file (a FIFO, a directory, a device) is never
*     handed to raylib, whose loaders would open it and could wait for ever on a FIFO: it
*     gets what raylib gives for a missing file. So does a bitmap font (.fnt) that names a
*     page image of that kind, which raylib would open by the name written in the font.
*     So, too, does a file that fails the check of its kind, run before raylib reads it:
*     TrueType/OpenType fonts go through the font sanitizer and raylib parses only its output;
*     bitmap fonts, image fonts, images, sounds, music and tracker songs are checked against
*     what raylib's readers survive. Music that decodes no frames is never played or fed.
*     Shaders are watched by their file stamps (time to the nanosecond and size), each taken
*     before the file is read.
*     Every fetch returns a copy of the resource record: the cache owns the resource.
*     Used only on the thread that runs run() and the Python callbacks.
*
**********************************************************************************************/
#pragma once

#include <cstdint>  // uint64_t

#include "platform/platform.h"  // PlatformFileStamp of a watched shader file
#include "raylib.h"              // Texture2D, Font, Sound, Shader, Music

struct Node;   // document/node.h
struct Arena;  // document/arena.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr uint64_t ASSET_ARENA_BLOCK_SIZE = 1024 * 1024;  // data bytes of a regular block
constexpr uint64_t TEXTURE_CACHE_INITIAL_CAPACITY = 128;
constexpr uint64_t FONT_CACHE_INITIAL_CAPACITY = 128;
constexpr uint64_t SOUND_CACHE_INITIAL_CAPACITY = 128;
constexpr uint64_t SHADER_CACHE_INITIAL_CAPACITY = 32;
constexpr uint64_t MUSIC_CACHE_INITIAL_CAPACITY = 16;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// Header of one cache: a table of entry pointers, null marks an empty slot
struct AssetCache {
    void **entries;     // `capacity` slots in the asset arena; null until the first insert
    uint64_t capacity;  // 0 until the first insert, then a power of two
    uint64_t count;     // number of entries
};

// Every entry begins with its key: the path copy and its hash
struct TextureCacheEntry {
    const char *path;
    uint64_t hash;
    Texture2D texture;
};

struct FontCacheEntry {
    const char *path;
    uint64_t hash;
    Font font;
};

struct SoundCacheEntry {
    const char *path;
    uint64_t hash;
    Sound sound;
};

struct ShaderCacheEntry {
    const char *path;
    uint64_t hash;
    Shader shader;
    PlatformFileStamp stamp;  // the file's stamp when the shader was last loaded; all zero
                              // when the file could not be examined then
};

struct MusicCacheEntry {
    const char *path;
    uint64_t hash;
    Music music;   // `looping` set from the first audio node that named the path
    int playing;   // 1 once PlayMusicStream was called for it
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern Arena asset_arena;
extern AssetCache texture_cache;
extern AssetCache font_cache;
extern AssetCache sound_cache;
extern AssetCache shader_cache;
extern AssetCache music_cache;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Allocates from the asset arena; alignment is a power of two; null when the heap refuses
void *AssetArenaAlloc(uint64_t size, uint64_t alignment);
// Gives the asset arena its 1 MiB block size and first block when it has none
void AssetArenaInit();

// Cached fetches: load on the first request for a path; a null path gives a zero-filled record
Texture2D TextureCacheGet(const char *path);
Font FontCacheGet(const char *path);
Sound SoundCacheGet(const char *path);
Shader ShaderCacheGet(const char *path);

// Gives every audio node of the subtree with a source a music entry and starts autoplay music
void PreloadAudioNodes(Node *node);
// Feeds every playing music stream; once per frame
void UpdateMusicStreams();
// Reloads every cached shader whose file stamp changed since it was loaded; once per frame
void ReloadChangedShaders();

// Unload everything in one cache and forget its table; the last to leave all five empty
// frees the asset arena
void TextureCacheRelease();
void FontCacheRelease();
void SoundCacheRelease();
void ShaderCacheRelease();
void MusicCacheRelease();
