/**********************************************************************************************
*
*   asset_cache - the asset arena and the five path-keyed caches of raylib resources
*
*   NOTES:
*     The five caches share one probe, growth and insert routine (templates over the entry
*     record); they differ in their loader, unloader and initial capacity.
*     A table doubles before an insert when count * 10 >= capacity * 7, so one slot is always
*     empty and every probe ends. A replaced bucket array stays behind in the arena.
*     NOTE: when the heap refuses an entry or a first table, the freshly loaded resource is
*     unloaded again and the zero-filled record returned: the cache never hands out a
*     resource that nobody owns.
*
**********************************************************************************************/
#include "assets/asset_cache.h"

#include <cstring>  // strcmp, memcpy, strlen

#include "document/arena.h"  // Arena, ArenaAlloc, ArenaInit, ArenaFree
#include "document/hash.h"   // Fnv1a64 for the path keys
#include "document/node.h"   // Node, NODE_AUDIO for the audio preload
#include "platform/platform.h"  // PlatformIsNonRegularFile, PlatformGetFileStamp
#include "assets/bitmap_font_check.h"  // BitmapFontFileCheck before a .fnt is loaded
#include "assets/image_font_check.h"   // LoadImageFontFile for fonts read as images
#include "assets/truetype_font_file.h"  // LoadSanitizedTrueTypeFont for .ttf/.otf files
#include "assets/tracker_file_check.h"  // TrackerFileFailsCheck before a .mod or .xm is loaded
#include "assets/image_file_check.h"   // ImageFileIsDecodable before an image is decoded
#include "assets/audio_file_check.h"   // SoundFilePassesCheck, MusicFilePassesCheck, MusicStreamIsPlayable
#include "assets/asset_fault.h"        // the one warning line of a refused file

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr uint64_t POINTER_ALIGNMENT = 8;  // entries and bucket arrays
static constexpr uint64_t TEXT_ALIGNMENT = 1;     // key copies

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
Arena asset_arena = {};
AssetCache texture_cache = {};
AssetCache font_cache = {};
AssetCache sound_cache = {};
AssetCache shader_cache = {};
AssetCache music_cache = {};

//----------------------------------------------------------------------------------
// Functions: the arena
//----------------------------------------------------------------------------------
// Allocates from the asset arena
void *AssetArenaAlloc(uint64_t size, uint64_t alignment)
{
    return ArenaAlloc(&asset_arena, size, alignment);
}

// Gives the asset arena its block size and first block when it has none
void AssetArenaInit()
{
    ArenaInit(&asset_arena, ASSET_ARENA_BLOCK_SIZE);
}

// Frees the asset arena once all five caches are empty
static void FreeArenaWhenCachesEmpty()
{
    if (texture_cache.count == 0 && font_cache.count == 0 && sound_cache.count == 0 &&
        shader_cache.count == 0 && music_cache.count == 0) ArenaFree(&asset_arena);
}

//----------------------------------------------------------------------------------
// Functions: the shared table routines
//----------------------------------------------------------------------------------
// Entry stored under (hash, path), or null on a miss
template <typename Entry>
static Entry *CacheFind(const AssetCache &cache, uint64_t hash, const char *path)
{
    if (cache.capacity == 0) return nullptr;
    uint64_t mask = cache.capacity - 1;
    for (uint64_t slot = hash & mask; cache.entries[slot] != nullptr; slot = (slot + 1) & mask) {
        Entry *entry = static_cast<Entry *>(cache.entries[slot]);
        // NOTE: the stored hash is compared first, so a hit costs one text comparison
        if (entry->hash == hash && std::strcmp(entry->path, path) == 0) return entry;
    }
    return nullptr;
}

// Stores an entry at the first empty slot of its probe sequence
static void CachePlace(void **entries, uint64_t capacity, void *entry, uint64_t hash)
{
    uint64_t mask = capacity - 1;
    uint64_t slot = hash & mask;
    while (entries[slot] != nullptr) slot = (slot + 1) & mask;
    entries[slot] = entry;
}

// Doubles the table (or makes the first one) when the next insert needs it; false when no
// table with room for one more entry can be had
template <typename Entry>
static bool CacheGrow(AssetCache &cache, uint64_t initial_capacity)
{
    uint64_t new_capacity;
    if (cache.capacity == 0) new_capacity = initial_capacity;
    else if (cache.count*10 >= cache.capacity*7) new_capacity = cache.capacity*2;
    else return true;

    void **entries = static_cast<void **>(AssetArenaAlloc(new_capacity*sizeof(void *), POINTER_ALIGNMENT));
    if (entries == nullptr) {
        // The old table may still take this entry without losing its last empty slot
        return cache.capacity != 0 && cache.count + 2 <= cache.capacity;
    }
    for (uint64_t i = 0; i < new_capacity; i++) entries[i] = nullptr;
    for (uint64_t i = 0; i < cache.capacity; i++) {
        if (cache.entries[i] == nullptr) continue;
        CachePlace(entries, new_capacity, cache.entries[i], static_cast<Entry *>(cache.entries[i])->hash);
    }
    cache.entries = entries;
    cache.capacity = new_capacity;
    return true;
}

// Makes an entry with a copy of its key and inserts it; null when the heap refuses
template <typename Entry>
static Entry *CacheInsert(AssetCache &cache, uint64_t initial_capacity, uint64_t hash, const char *path)
{
    Entry *entry = static_cast<Entry *>(AssetArenaAlloc(sizeof(Entry), POINTER_ALIGNMENT));
    if (entry == nullptr) return nullptr;
    size_t length = std::strlen(path);
    char *key = static_cast<char *>(AssetArenaAlloc(length + 1, TEXT_ALIGNMENT));
    if (key == nullptr) return nullptr;
    std::memcpy(key, path, length + 1);
    *entry = Entry{};
    entry->path = key;
    entry->hash = hash;
    if (!CacheGrow<Entry>(cache, initial_capacity)) return nullptr;
    CachePlace(cache.entries, cache.capacity, entry, hash);
    cache.count += 1;
    return entry;
}

// Calls `visit` on every entry in slot order
template <typename Entry, typename Visit>
static void CacheForEach(const AssetCache &cache, Visit visit)
{
    for (uint64_t i = 0; i < cache.capacity; i++) {
        if (cache.entries[i] != nullptr) visit(static_cast<Entry *>(cache.entries[i]));
    }
}

// Unloads every resource of a cache, forgets its table and frees the arena when all are empty
template <typename Entry, typename Unload>
static void CacheRelease(AssetCache &cache, Unload unload)
{
    CacheForEach<Entry>(cache, unload);
    cache.entries = nullptr;
    cache.capacity = 0;
    cache.count = 0;
    FreeArenaWhenCachesEmpty();
}

//----------------------------------------------------------------------------------
// Functions: the loaders
//----------------------------------------------------------------------------------
// NOTE: raylib's loaders open whatever a path names, and a FIFO without a writer blocks them
// for ever; each loader below keeps from raylib a path that names anything but a regular
// file and gives it the result raylib gives for a missing file. A missing file itself still
// goes to raylib, which says so in its log; every refusal writes one warning of its own

// True, with the refusal's one warning written, when a path names something that exists but is
// no regular file, or a file that fails `passes` (nullptr: no check of its own), which notes its
// fault for the warning. A missing file passes on to raylib
static bool RefusedFile(const char *path, bool (*passes)(const char *), const char *module, const char *outcome)
{
    ClearAssetFault();
    if (PlatformIsNonRegularFile(path)) NoteAssetFault("Not a regular file");
    else if (passes == nullptr || passes(path)) return false;
    WarnAssetRefused(module, path, outcome);
    return true;
}

// Texture of an image file; a zero-filled texture as for a missing file, also for a file whose
// header raylib's decoder would trust past the end of its data
static Texture2D LoadTextureFile(const char *path)
{
    if (RefusedFile(path, ImageFileIsDecodable, "IMAGE", "Loaded as a missing image")) return Texture2D{};
    return LoadTexture(path);
}

// Font of a font file; for a missing file raylib's LoadFont gives a zero-filled font when the
// extension names a font format, and its default font when the file would be read as an image.
// A TrueType/OpenType file is parsed from its sanitized bytes, and one the sanitizer refuses
// loads as a missing one. A bitmap font raylib's reader cannot take (a page that is not a regular
// file among them) reads as one whose page is missing, for which raylib gives its default font;
// so does an image font whose glyph scan does not fit. A font loaded without glyphs gives what a
// missing file of its kind gives
static Font LoadFontFile(const char *path)
{
    bool font_format = IsFileExtension(path, ".ttf") || IsFileExtension(path, ".otf") ||
                       IsFileExtension(path, ".fnt");
    Font missing = font_format? Font{} : GetFontDefault();
    const char *outcome = font_format? "Loaded as a missing font" : "Loaded as raylib's default font";
    if (RefusedFile(path, nullptr, "FONT", outcome)) return missing;
    Font font = {};
    if (IsFileExtension(path, ".fnt")) {
        if (BitmapFontFileCheck(path)) font = LoadFont(path);
        else {
            WarnAssetRefused("FONT", path, "Loaded as raylib's default font");
            return GetFontDefault();
        }
    }
    else if (!font_format) font = LoadImageFontFile(path);
    else font = LoadSanitizedTrueTypeFont(path);
    if (font.glyphCount <= 0 || font.glyphs == nullptr || font.recs == nullptr) {
        // A missing file is raylib's to report; a font that loaded without glyphs is refused
        bool loaded = font.texture.id != 0 || font.glyphCount != 0 || font.glyphs != nullptr || font.recs != nullptr;
        if (loaded) NoteAssetFault("Loaded without glyphs");
        // NOTE: UnloadFont leaves raylib's default font alone
        UnloadFont(font);
        font = missing;
    }
    if (AssetFaultNoted()) WarnAssetRefused("FONT", path, outcome);
    return font;
}

// Sound of a sound file; a zero-filled sound as for a missing file, also for a file that
// fails its check
static Sound LoadSoundFile(const char *path)
{
    if (RefusedFile(path, SoundFilePassesCheck, "WAVE", "Loaded as a missing sound")) return Sound{};
    return LoadSound(path);
}

// Shader with raylib's default vertex stage and the file's fragment stage; for a path that
// names no regular file both stages are raylib's defaults, as for a missing file
static Shader LoadFragmentShaderFile(const char *path)
{
    if (RefusedFile(path, nullptr, "SHADER", "Loaded as a missing shader")) {
        // NOTE: raylib's default shader, without the warning LoadShader adds for a missing file
        return LoadShaderFromMemory(nullptr, nullptr);
    }
    return LoadShader(nullptr, path);
}

// True for a music file raylib can stream: a tracker song its player survives, and music whose
// first frame decodes
static bool MusicFileIsPlayable(const char *path)
{
    return !TrackerFileFailsCheck(path) && MusicFilePassesCheck(path);
}

// Music stream of a music file; a zero-filled stream as for a missing file, also for a file
// that fails its check (a tracker song that raylib's player would not survive among them)
static Music LoadMusicFile(const char *path)
{
    if (RefusedFile(path, MusicFileIsPlayable, "STREAM", "Loaded as missing music")) return Music{};
    return LoadMusicStream(path);
}

// Stamp of a shader file; all zero when it cannot be examined, so a file that disappears
// counts as changed and the shader is loaded again (raylib's default) like a missing file
static PlatformFileStamp ShaderFileStamp(const char *path)
{
    PlatformFileStamp stamp = {};
    PlatformGetFileStamp(path, &stamp);
    return stamp;
}

//----------------------------------------------------------------------------------
// Functions: the fetches
//----------------------------------------------------------------------------------
// Cached resource of a file: found by its path, else loaded once and kept (a failed load too)
template <typename Entry, typename Resource, typename Load, typename Unload>
static Resource CacheFetch(AssetCache &cache, uint64_t initial_capacity, Resource Entry::*field,
                           const char *path, Load load, Unload unload)
{
    if (path == nullptr) return Resource{};
    AssetArenaInit();
    uint64_t hash = Fnv1a64(path);
    if (Entry *hit = CacheFind<Entry>(cache, hash, path)) return hit->*field;
    Resource resource = load(path);
    Entry *entry = CacheInsert<Entry>(cache, initial_capacity, hash, path);
    if (entry == nullptr) { unload(resource); return Resource{}; }
    entry->*field = resource;
    return resource;
}

// Cached texture of an image file
Texture2D TextureCacheGet(const char *path)
{
    return CacheFetch(texture_cache, TEXTURE_CACHE_INITIAL_CAPACITY, &TextureCacheEntry::texture, path,
                      LoadTextureFile, UnloadTexture);
}

// Cached font of a font file
Font FontCacheGet(const char *path)
{
    return CacheFetch(font_cache, FONT_CACHE_INITIAL_CAPACITY, &FontCacheEntry::font, path,
                      LoadFontFile, UnloadFont);
}

// Cached sound of a sound file; frameCount 0 when it could not be loaded
Sound SoundCacheGet(const char *path)
{
    return CacheFetch(sound_cache, SOUND_CACHE_INITIAL_CAPACITY, &SoundCacheEntry::sound, path,
                      LoadSoundFile, UnloadSound);
}

// Cached shader with raylib's default vertex stage and the fragment stage from the file
Shader ShaderCacheGet(const char *path)
{
    if (path == nullptr) return Shader{};
    AssetArenaInit();
    uint64_t hash = Fnv1a64(path);
    if (ShaderCacheEntry *hit = CacheFind<ShaderCacheEntry>(shader_cache, hash, path)) return hit->shader;
    // NOTE: stamped before it is read, so a save that lands during the read leaves a newer
    // stamp and the shader reloads at the next frame
    PlatformFileStamp stamp = ShaderFileStamp(path);
    Shader shader = LoadFragmentShaderFile(path);
    ShaderCacheEntry *entry = CacheInsert<ShaderCacheEntry>(shader_cache, SHADER_CACHE_INITIAL_CAPACITY, hash, path);
    if (entry == nullptr) { UnloadShader(shader); return Shader{}; }
    entry->shader = shader;
    entry->stamp = stamp;
    return shader;
}

//----------------------------------------------------------------------------------
// Functions: music and the per-frame media steps
//----------------------------------------------------------------------------------
// Gives every audio node with a source a music entry, depth first, and starts autoplay music
void PreloadAudioNodes(Node *node)
{
    if (node == nullptr) return;
    if (node->kind == NODE_AUDIO && node->src[0] != '\0') {
        AssetArenaInit();
        uint64_t hash = Fnv1a64(node->src);
        MusicCacheEntry *entry = CacheFind<MusicCacheEntry>(music_cache, hash, node->src);
        if (entry == nullptr) {
            Music music = LoadMusicFile(node->src);
            // NOTE: the first node that names a path decides whether its music loops
            music.looping = (node->loop != 0);
            entry = CacheInsert<MusicCacheEntry>(music_cache, MUSIC_CACHE_INITIAL_CAPACITY, hash, node->src);
            if (entry == nullptr) UnloadMusicStream(music);
            else { entry->music = music; entry->playing = 0; }
        }
        // NOTE: music without frames or without a stream is marked but never started: raylib
        // would fill its buffer from a decoder that gives nothing, for ever
        if (entry != nullptr && node->autoplay != 0 && entry->playing == 0) {
            if (MusicStreamIsPlayable(entry->music)) PlayMusicStream(entry->music);
            entry->playing = 1;
        }
    }
    // Hidden audio nodes are preloaded too: visibility is not consulted
    for (int32_t i = 0; i < node->child_count; i++) PreloadAudioNodes(node->children[i]);
}

// Feeds every playing music stream that can play, in slot order
void UpdateMusicStreams()
{
    CacheForEach<MusicCacheEntry>(music_cache, [](MusicCacheEntry *entry) {
        if (entry->playing != 0 && MusicStreamIsPlayable(entry->music)) UpdateMusicStream(entry->music);
    });
}

// Replaces in place every cached shader whose file has a new stamp and compiles
void ReloadChangedShaders()
{
    CacheForEach<ShaderCacheEntry>(shader_cache, [](ShaderCacheEntry *entry) {
        // The new stamp is taken before the read, as at the first fetch
        PlatformFileStamp stamp = ShaderFileStamp(entry->path);
        if (stamp == entry->stamp) return;
        Shader shader = LoadFragmentShaderFile(entry->path);
        // NOTE: a failed compile keeps the old shader and its stamp, so it is tried again next frame
        if (shader.id == 0) return;
        UnloadShader(entry->shader);
        entry->shader = shader;
        entry->stamp = stamp;
    });
}

//----------------------------------------------------------------------------------
// Functions: the releases
//----------------------------------------------------------------------------------
// Unloads every cached texture
void TextureCacheRelease()
{
    CacheRelease<TextureCacheEntry>(texture_cache, [](TextureCacheEntry *entry) { UnloadTexture(entry->texture); });
}

// Unloads every cached font
void FontCacheRelease()
{
    CacheRelease<FontCacheEntry>(font_cache, [](FontCacheEntry *entry) { UnloadFont(entry->font); });
}

// Unloads every cached sound
void SoundCacheRelease()
{
    CacheRelease<SoundCacheEntry>(sound_cache, [](SoundCacheEntry *entry) { UnloadSound(entry->sound); });
}

// Unloads every cached shader
void ShaderCacheRelease()
{
    CacheRelease<ShaderCacheEntry>(shader_cache, [](ShaderCacheEntry *entry) { UnloadShader(entry->shader); });
}

// Stops and unloads every cached music stream, playing or not
void MusicCacheRelease()
{
    CacheRelease<MusicCacheEntry>(music_cache, [](MusicCacheEntry *entry) {
        StopMusicStream(entry->music);
        UnloadMusicStream(entry->music);
    });
}
