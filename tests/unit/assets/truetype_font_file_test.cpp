// TrueType/OpenType fonts loaded from their sanitized bytes against raylib's own LoadFont: every
// .ttf/.otf that fontconfig lists gives the same glyphs, metrics, rectangles and atlas pixels.
// The one kind that may differ is a font raylib's own load reads past its atlas on (see
// font_atlas_check.h): it must load as a missing font instead.
#include <gtest/gtest.h>

#include <cstdio>   // popen for fc-list
#include <cstring>  // memcmp of pixel rows
#include <string>
#include <vector>

#include "private_display.h"          // OpenTestWindow, CloseTestWindow
#include "raylib.h"                   // LoadFont, LoadImageFromTexture, LoadFileData
#include "assets/font_atlas_check.h"  // TrueTypeAtlasHoldsGlyphs on the unsanitized bytes
#include "assets/font_sanitizer.h"    // SanitizeFontData, for OTS's verdict on a refused font
#include "assets/truetype_font_file.h"  // LoadSanitizedTrueTypeFont

namespace {

// The fonts are split into shards of their own test each, so that no one test runs long on a
// busy machine under the sanitizers; font i goes to shard i % FONT_SHARDS
constexpr int FONT_SHARDS = 8;

// Every .ttf/.otf file fontconfig lists, once each
std::vector<std::string> SystemFonts()
{
    std::vector<std::string> fonts;
    FILE *list = popen("fc-list --format '%{file}\\n' | sort -u", "r");
    if (list == nullptr) return fonts;
    char line[4096];
    while (std::fgets(line, sizeof line, list) != nullptr) {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        if (IsFileExtension(path.c_str(), ".ttf") || IsFileExtension(path.c_str(), ".otf")) fonts.push_back(path);
    }
    pclose(list);
    return fonts;
}

// Bytes of an image, row after row
std::vector<unsigned char> Pixels(const Image &image)
{
    int size = GetPixelDataSize(image.width, image.height, image.format);
    const unsigned char *data = static_cast<const unsigned char *>(image.data);
    return (data == nullptr)? std::vector<unsigned char>{} : std::vector<unsigned char>(data, data + size);
}

// Expects two fonts to hold the same glyphs, metrics, rectangles and atlas pixels
void ExpectSameFont(const Font &expected, const Font &actual)
{
    ASSERT_NE(expected.texture.id, 0u);
    ASSERT_NE(actual.texture.id, 0u);
    EXPECT_EQ(actual.baseSize, expected.baseSize);
    EXPECT_EQ(actual.glyphPadding, expected.glyphPadding);
    ASSERT_EQ(actual.glyphCount, expected.glyphCount);
    for (int i = 0; i < expected.glyphCount; i++) {
        const GlyphInfo &e = expected.glyphs[i], &a = actual.glyphs[i];
        SCOPED_TRACE("glyph " + std::to_string(e.value));
        EXPECT_EQ(a.value, e.value);
        EXPECT_EQ(a.offsetX, e.offsetX);
        EXPECT_EQ(a.offsetY, e.offsetY);
        EXPECT_EQ(a.advanceX, e.advanceX);
        EXPECT_EQ(a.image.width, e.image.width);
        EXPECT_EQ(a.image.height, e.image.height);
        EXPECT_EQ(a.image.format, e.image.format);
        EXPECT_TRUE(Pixels(a.image) == Pixels(e.image));
        const Rectangle &er = expected.recs[i], &ar = actual.recs[i];
        EXPECT_EQ(ar.x, er.x);
        EXPECT_EQ(ar.y, er.y);
        EXPECT_EQ(ar.width, er.width);
        EXPECT_EQ(ar.height, er.height);
    }
    EXPECT_EQ(actual.texture.width, expected.texture.width);
    EXPECT_EQ(actual.texture.height, expected.texture.height);
    EXPECT_EQ(actual.texture.format, expected.texture.format);
    EXPECT_EQ(actual.texture.mipmaps, expected.texture.mipmaps);
    Image expected_atlas = LoadImageFromTexture(expected.texture);
    Image actual_atlas = LoadImageFromTexture(actual.texture);
    EXPECT_TRUE(Pixels(actual_atlas) == Pixels(expected_atlas)) << "atlas pixels differ";
    UnloadImage(expected_atlas);
    UnloadImage(actual_atlas);
}

// Expects a font to be the zero-filled font of a missing file
void ExpectMissingFont(const Font &font)
{
    EXPECT_EQ(font.texture.id, 0u);
    EXPECT_EQ(font.glyphCount, 0);
    EXPECT_EQ(font.glyphs, nullptr);
    EXPECT_EQ(font.recs, nullptr);
    EXPECT_EQ(font.baseSize, 0);
}

class TrueTypeFontFileTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenTestWindow("truetype font file test")); }
    static void TearDownTestSuite() { CloseTestWindow(); }
};

TEST_P(TrueTypeFontFileTest, EverySystemFontLoadsAsThroughLoadFont)
{
    std::vector<std::string> fonts = SystemFonts();
    ASSERT_FALSE(fonts.empty()) << "fontconfig lists no .ttf/.otf font (fonts-dejavu-core is a bootstrap package)";
    for (size_t i = static_cast<size_t>(GetParam()); i < fonts.size(); i += FONT_SHARDS) {
        const std::string &path = fonts[i];
        SCOPED_TRACE(path);
        Font actual = LoadSanitizedTrueTypeFont(path.c_str());
        if (actual.texture.id != 0) {
            Font expected = LoadFont(path.c_str());
            ExpectSameFont(expected, actual);
            UnloadFont(expected);
        } else {
            // Refused: OTS must have taken the font, and raylib's own load must be one that
            // reads past its atlas. NOTE: LoadFont itself is not called on such a font
            int size = 0;
            unsigned char *bytes = LoadFileData(path.c_str(), &size);
            ASSERT_NE(bytes, nullptr);
            SanitizedFont sanitized = SanitizeFontData(bytes, size);
            EXPECT_NE(sanitized.data, nullptr) << "OTS refuses an installed font";
            FreeSanitizedFont(&sanitized);
            EXPECT_FALSE(TrueTypeAtlasHoldsGlyphs(bytes, size, 32, 95)) << "refused, yet raylib packs it";
            UnloadFileData(bytes);
            ExpectMissingFont(actual);
        }
        UnloadFont(actual);
    }
}

INSTANTIATE_TEST_SUITE_P(FontShards, TrueTypeFontFileTest, ::testing::Range(0, FONT_SHARDS));

}  // namespace
