// Asset caches without a window: keys, table growth, releases and the arena's lifetime, and
// the audio preload. Files are missing on purpose: a failed load is cached like a good one,
// which is what lets the tables be exercised without a graphics context or a sound card.
#include <gtest/gtest.h>

#include <string>  // generated paths
#include <vector>  // nodes of a hand-built tree

#include "document/arena.h"      // Arena fields, to see whether the asset arena holds memory
#include "document/node.h"       // Node, DefaultStyle for the audio preload
#include "assets/asset_cache.h"  // the caches under test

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

}  // namespace
