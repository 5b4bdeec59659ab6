// Asset caches without a window: keys, table growth, releases and the arena's lifetime, and
// the audio preload. Files are missing on purpose: a failed load is cached like a good one,
// which is what lets the tables be exercised without a graphics context or a sound card.
#include <gtest/gtest.h>

#include <filesystem>  // a directory named like an asset file
#include <string>      // generated paths
#include <vector>      // nodes of a hand-built tree

#include "document/arena.h"      // Arena fields, to see whether the asset arena holds memory
#include "document/node.h"       // Node, DefaultStyle for the audio preload
#include "assets/asset_cache.h"  // the caches under test
#include "bmp_file.h"            // Bmp24Header for a refused image
#include "log_capture.h"         // WarningsOf
#include "temp_file.h"           // TempFile for the refused files

namespace {

// Every test starts from empty caches and a freed arena
class AssetCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetTraceLogLevel(LOG_NONE); }
    void SetUp() override { ReleaseAll(); }
    void TearDown() override { ReleaseAll(); }
    static void ReleaseAll()
    {
        MusicCacheRelease();
        SoundCacheRelease();
        TextureCacheRelease();
        ShaderCacheRelease();
        FontCacheRelease();
    }
};

// A node as the markup loader leaves it, before attributes
Node MakeNode(NodeKind kind, const char *src)
{
    Node node = {};
    node.id = EMPTY_TEXT;
    node.class_name = EMPTY_TEXT;
    node.text = EMPTY_TEXT;
    node.kind = kind;
    node.src = src;
    node.visible = 1;
    node.style = DefaultStyle();
    node.hover_style = node.style;
    return node;
}

// The music entry stored under a path, or null
MusicCacheEntry *FindMusic(const char *path)
{
    for (uint64_t i = 0; i < music_cache.capacity; i++) {
        auto *entry = static_cast<MusicCacheEntry *>(music_cache.entries[i]);
        if (entry != nullptr && std::string(entry->path) == path) return entry;
    }
    return nullptr;
}

TEST_F(AssetCacheTest, NullPathGivesEmptyRecordsAndNoArena)
{
    EXPECT_EQ(TextureCacheGet(nullptr).id, 0u);
    EXPECT_EQ(FontCacheGet(nullptr).texture.id, 0u);
    EXPECT_EQ(SoundCacheGet(nullptr).frameCount, 0u);
    EXPECT_EQ(ShaderCacheGet(nullptr).id, 0u);
    EXPECT_EQ(asset_arena.first, nullptr);
    EXPECT_EQ(texture_cache.capacity, 0u);
}

TEST_F(AssetCacheTest, PathsAreKeysByteForByte)
{
    TextureCacheGet("missing.png");
    TextureCacheGet("missing.png");
    EXPECT_EQ(texture_cache.count, 1u);  // the failed load is cached, not retried
    TextureCacheGet("./missing.png");
    TextureCacheGet("Missing.png");
    EXPECT_EQ(texture_cache.count, 3u);
    EXPECT_EQ(texture_cache.capacity, TEXTURE_CACHE_INITIAL_CAPACITY);
    ASSERT_NE(asset_arena.first, nullptr);
    EXPECT_EQ(asset_arena.block_size, 1024u*1024u);
    EXPECT_EQ(asset_arena.first->capacity, 1024u*1024u);
}

TEST_F(AssetCacheTest, TablesDoubleBeforeTheInsertThatWouldPassSeventyPercent)
{
    struct Case { const char *name; AssetCache *cache; uint64_t initial; int fits; };
    // Textures, sounds and fonts share the rule; 90 of 128 fit, the 91st doubles the table
    const Case cases[] = {
        { "texture", &texture_cache, 128, 90 },
        { "sound", &sound_cache, 128, 90 },
        { "font", &font_cache, 128, 90 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto fetch = [&](int i) {
            std::string path = std::string(c.name) + "_" + std::to_string(i) + ".missing";
            if (c.cache == &texture_cache) TextureCacheGet(path.c_str());
            else if (c.cache == &sound_cache) SoundCacheGet(path.c_str());
            else FontCacheGet(path.c_str());
        };
        for (int i = 0; i < c.fits; i++) fetch(i);
        EXPECT_EQ(c.cache->capacity, c.initial);
        fetch(c.fits);
        EXPECT_EQ(c.cache->capacity, c.initial*2);
        EXPECT_EQ(c.cache->count, static_cast<uint64_t>(c.fits + 1));
        for (int i = 0; i <= c.fits; i++) fetch(i);  // every earlier path is still found
        EXPECT_EQ(c.cache->count, static_cast<uint64_t>(c.fits + 1));
    }
}

TEST_F(AssetCacheTest, ArenaIsFreedByTheReleaseThatLeavesAllFiveEmpty)
{
    TextureCacheGet("a.png");
    FontCacheGet("b.ttf");
    TextureCacheRelease();
    EXPECT_EQ(texture_cache.count, 0u);
    EXPECT_EQ(texture_cache.entries, nullptr);
    EXPECT_NE(asset_arena.first, nullptr);  // the font cache still holds an entry
    FontCacheRelease();
    EXPECT_EQ(asset_arena.first, nullptr);
    EXPECT_EQ(asset_arena.block_size, 0u);

    // Releasing an already empty cache frees an arena that holds nothing else
    AssetArenaInit();
    ASSERT_NE(asset_arena.first, nullptr);
    SoundCacheRelease();
    EXPECT_EQ(asset_arena.first, nullptr);

    // The next fetch starts a new arena and the path loads again
    TextureCacheGet("a.png");
    EXPECT_EQ(texture_cache.count, 1u);
    EXPECT_NE(asset_arena.first, nullptr);
}

TEST_F(AssetCacheTest, AudioPreloadSharesStreamsAndVisitsHiddenNodes)
{
    Node root = MakeNode(NODE_CONTAINER, "ignored.ogg");        // not audio: skipped
    Node first = MakeNode(NODE_AUDIO, "theme.ogg");
    first.loop = 1;
    Node second = MakeNode(NODE_AUDIO, "theme.ogg");            // same path: shares the entry
    Node hidden = MakeNode(NODE_AUDIO, "hidden.ogg");
    hidden.visible = 0;
    Node silent = MakeNode(NODE_AUDIO, EMPTY_TEXT);             // no source: skipped
    Node nested = MakeNode(NODE_AUDIO, "nested.ogg");           // child of a skipped node
    Node *silent_children[] = { &nested };
    silent.children = silent_children;
    silent.child_count = silent.child_capacity = 1;
    Node *root_children[] = { &first, &second, &hidden, &silent };
    root.children = root_children;
    root.child_count = root.child_capacity = 4;

    PreloadAudioNodes(nullptr);
    EXPECT_EQ(music_cache.count, 0u);
    PreloadAudioNodes(&root);
    EXPECT_EQ(music_cache.count, 3u);
    EXPECT_EQ(music_cache.capacity, MUSIC_CACHE_INITIAL_CAPACITY);
    ASSERT_NE(FindMusic("theme.ogg"), nullptr);
    EXPECT_TRUE(FindMusic("theme.ogg")->music.looping);   // the first node decides
    ASSERT_NE(FindMusic("hidden.ogg"), nullptr);
    EXPECT_FALSE(FindMusic("hidden.ogg")->music.looping);
    EXPECT_NE(FindMusic("nested.ogg"), nullptr);
    EXPECT_EQ(FindMusic("ignored.ogg"), nullptr);
    EXPECT_EQ(FindMusic("theme.ogg")->playing, 0);        // nothing was marked autoplay

    // Autoplay marks the shared entry once; a later preload does not start it again
    second.autoplay = 1;
    PreloadAudioNodes(&root);
    EXPECT_EQ(music_cache.count, 3u);
    EXPECT_EQ(FindMusic("theme.ogg")->playing, 1);
    EXPECT_TRUE(FindMusic("theme.ogg")->music.looping);
}

TEST_F(AssetCacheTest, MusicTableDoublesAtTheThirteenthPath)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 13; i++) paths.push_back("song_" + std::to_string(i) + ".ogg");
    std::vector<Node> nodes;
    for (const std::string &path : paths) nodes.push_back(MakeNode(NODE_AUDIO, path.c_str()));
    for (int i = 0; i < 12; i++) PreloadAudioNodes(&nodes[i]);
    EXPECT_EQ(music_cache.capacity, 16u);
    PreloadAudioNodes(&nodes[12]);
    EXPECT_EQ(music_cache.capacity, 32u);
    for (const std::string &path : paths) EXPECT_NE(FindMusic(path.c_str()), nullptr) << path;
}

// Fetches a path through the cache of its kind: "texture", "font", "sound" or "music"
void FetchAs(const std::string &kind, const char *path)
{
    if (kind == "texture") TextureCacheGet(path);
    else if (kind == "font") FontCacheGet(path);
    else if (kind == "sound") SoundCacheGet(path);
    else {
        Node node = MakeNode(NODE_AUDIO, path);
        PreloadAudioNodes(&node);
    }
}

// A 44-byte WAV whose header declares no data: a sound or music that gives no frame
std::string EmptyWav()
{
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) wav += static_cast<char>((v >> (8*i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { wav += static_cast<char>(v & 0xFF); wav += static_cast<char>(v >> 8); };
    u32(36); wav += "WAVEfmt "; u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
    wav += "data"; u32(0);
    return wav;
}

// A 24-bit BMP header claiming 64 x 64 pixels, with none of its rows in the file
std::string BmpWithoutRows() { return Bmp24Header(64, 64); }

// Every refused file writes one warning that names it and says what it loads as; a missing
// file is raylib's to report and gets no refusal line
TEST_F(AssetCacheTest, EachRefusalWritesOneWarningNamingTheFile)
{
    struct Case { const char *name; std::string kind; std::string bytes; const char *suffix; const char *says; };
    const Case cases[] = {
        { "image without its rows", "texture", BmpWithoutRows(), ".bmp", "-> Loaded as a missing image" },
        { "bitmap font without lines", "font", "info face=\"x\"\n", ".fnt", "-> Loaded as raylib's default font" },
        { "TrueType font of noise", "font", std::string(256, 'x'), ".ttf", "-> Loaded as a missing font" },
        { "WAV sound without data", "sound", EmptyWav(), ".wav", "-> Loaded as a missing sound" },
        { "WAV music without data", "music", EmptyWav(), ".wav", "-> Loaded as missing music" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.bytes, c.suffix);
        std::vector<std::string> warnings = WarningsOf([&] { FetchAs(c.kind, file.path.c_str()); });
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("[" + file.path + "] "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
        // The cached refusal is served without a second line
        EXPECT_TRUE(WarningsOf([&] { FetchAs(c.kind, file.path.c_str()); }).empty());
    }

    // A directory named like an asset file is no regular file, whatever its kind
    for (const char *kind : { "texture", "font", "sound", "music" }) {
        SCOPED_TRACE(kind);
        std::filesystem::path folder = std::filesystem::temp_directory_path() /
            ("tavlin_folder_" + std::to_string(getpid()) + "_" + kind + ".wav");
        std::filesystem::create_directory(folder);
        std::vector<std::string> warnings = WarningsOf([&] { FetchAs(kind, folder.c_str()); });
        std::filesystem::remove(folder);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(folder.string() + "] Not a regular file -> "), std::string::npos) << warnings[0];
    }

    for (const char *kind : { "texture", "font", "sound", "music" }) {
        SCOPED_TRACE(kind);
        for (const std::string &line : WarningsOf([&] { FetchAs(kind, "missing_asset.ttf"); }))
            EXPECT_EQ(line.find(" -> Loaded as"), std::string::npos) << line;
    }
}

}  // namespace
