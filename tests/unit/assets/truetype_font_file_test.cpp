// TrueType/OpenType fonts loaded from their sanitized bytes against raylib's own LoadFont: every
// .ttf/.otf that fontconfig lists and the engine loads gives the same glyphs, metrics, rectangles
// and atlas pixels (raylib's default font where raylib's parse fails by itself, as LoadFont
// gives). A font the engine refuses loads as a missing font, for a reason shown where it can be:
// one OTS takes is one raylib's own load would read or write past a buffer on (see
// font_atlas_check.h). Which fonts are installed, and which of them OTS takes, is the machine's.
// A colour bitmap font, with no outlines stb_truetype reads, loads as raylib's default font; a font
// with a Microsoft Symbol cmap beside its Unicode one draws its own glyphs, as through LoadFont.
#include <gtest/gtest.h>

#include <algorithm>  // sort of the cmap records
#include <cstdint>   // uint32_t for the sfnt fields
#include <cstdio>    // popen for fc-list
#include <cstring>   // memcmp of pixel rows
#include <fstream>   // the DejaVu font the bitmap fixture is made from
#include <iterator>  // istreambuf_iterator
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "log_capture.h"              // WarningsOf, for the noted fault's warning line
#include "private_display.h"          // OpenTestWindow, CloseTestWindow
#include "temp_file.h"                // TempFile for the bitmap font fixture
#include "raylib.h"                   // LoadFont, LoadImageFromTexture, LoadFileData
#include "assets/asset_fault.h"       // ClearAssetFault, WarnAssetRefused for the noted fault
#include "assets/font_atlas_check.h"  // TrueTypeFontParses, TrueTypeAtlasHoldsGlyphs on a refused font
#include "assets/font_sanitizer.h"    // SanitizeFontData, for OTS's verdict on a refused font
#include "assets/truetype_font_file.h"  // LoadSanitizedTrueTypeFont

namespace {

// The fonts are split into shards of their own test each, so that no one test runs long on a
// busy machine under the sanitizers; font i goes to shard i % FONT_SHARDS
constexpr int FONT_SHARDS = 8;
// The font the bitmap font fixture is made from (fonts-dejavu-core, a bootstrap package)
constexpr const char *DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// sfnt table directory: a 12-byte header, then 16-byte records (tag, checksum, offset, length)
constexpr size_t SFNT_HEADER_SIZE = 12;
constexpr size_t SFNT_RECORD_SIZE = 16;
// The fault LoadSanitizedTrueTypeFont notes for a font OTS refuses
constexpr const char *SANITIZER_FAULT = "Refused by the font sanitizer";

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

// The fault a load noted, in the loader's warning line ("" when none was noted); the note is taken
std::string TakeNotedFault()
{
    if (!AssetFaultNoted()) return "";
    std::vector<std::string> lines = WarningsOf([] { WarnAssetRefused("FONT", "", ""); }, LOG_WARNING);
    return lines.empty()? "" : lines.back();
}

// Bytes of a whole file; empty when it cannot be read
std::string FileBytes(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Big-endian field of an sfnt
uint32_t ReadU32(const std::string &font, size_t at)
{
    return (uint32_t(uint8_t(font[at])) << 24) | (uint32_t(uint8_t(font[at + 1])) << 16) |
           (uint32_t(uint8_t(font[at + 2])) << 8) | uint8_t(font[at + 3]);
}

// Big-endian 16-bit field of an sfnt
uint16_t ReadU16(const std::string &font, size_t at)
{
    return static_cast<uint16_t>((uint8_t(font[at]) << 8) | uint8_t(font[at + 1]));
}

// `value` as `bytes` big-endian bytes
std::string BigEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; i--) out += static_cast<char>((value >> (8*i)) & 0xff);
    return out;
}

// An sfnt's tables by tag
std::map<std::string, std::string> SfntTables(const std::string &font)
{
    std::map<std::string, std::string> tables;
    size_t count = (uint32_t(uint8_t(font[4])) << 8) | uint8_t(font[5]);
    for (size_t i = 0; i < count; i++) {
        size_t record = SFNT_HEADER_SIZE + SFNT_RECORD_SIZE*i;
        tables[font.substr(record, 4)] = font.substr(ReadU32(font, record + 8), ReadU32(font, record + 12));
    }
    return tables;
}

// A TrueType sfnt of the tables, in tag order, each at a four-byte boundary (checksums and
// search fields left 0: OTS fills them in)
std::string Sfnt(const std::map<std::string, std::string> &tables)
{
    std::string directory = BigEndian(0x00010000u, 4) + BigEndian(static_cast<uint32_t>(tables.size()), 2) +
                            std::string(6, '\0');
    std::string body;
    size_t offset = SFNT_HEADER_SIZE + SFNT_RECORD_SIZE*tables.size();
    for (const auto &[tag, data] : tables) {
        directory += tag + BigEndian(0, 4) + BigEndian(static_cast<uint32_t>(offset + body.size()), 4) +
                     BigEndian(static_cast<uint32_t>(data.size()), 4);
        body += data + std::string((4 - data.size() % 4) % 4, '\0');
    }
    return directory + body;
}

// DejaVu Sans with its outlines (glyf, loca) taken out and, with `bitmaps`, small colour bitmap
// tables put in: the shape of a colour emoji font, whose glyphs are only CBDT/CBLC bitmaps
std::string BitmapOnlyFont(const std::string &dejavu, bool bitmaps)
{
    std::map<std::string, std::string> tables = SfntTables(dejavu);
    tables.erase("glyf");
    tables.erase("loca");
    if (bitmaps) {
        tables["CBDT"] = std::string("\0\3\0\0", 4);          // version 3.0, no bitmap data
        tables["CBLC"] = std::string("\0\3\0\0\0\0\0\0", 8);  // version 3.0, no strikes
    }
    return Sfnt(tables);
}

// DejaVu Sans with a cmap of two format 4 subtables: a Microsoft Symbol one (3,0) that maps no
// character, and DejaVu's own Unicode BMP subtable under the record (platform, encoding)
std::string SymbolBesideUnicodeCmapFont(const std::string &dejavu, uint16_t platform, uint16_t encoding)
{
    std::map<std::string, std::string> tables = SfntTables(dejavu);
    const std::string &cmap = tables["cmap"];
    std::string unicode;
    for (size_t i = 0, records = ReadU16(cmap, 2); i < records; i++) {
        size_t record = 4 + 8*i;
        if (ReadU16(cmap, record) != 3 || ReadU16(cmap, record + 2) != 1) continue;
        size_t subtable = ReadU32(cmap, record + 4);
        unicode = cmap.substr(subtable, ReadU16(cmap, subtable + 2));
    }
    // Format 4 with the one closing segment 0xFFFF, mapped to glyph 0: no character
    std::string symbol = BigEndian(4, 2) + BigEndian(24, 2) + BigEndian(0, 2) + BigEndian(2, 2) + BigEndian(2, 2) +
                         BigEndian(0, 2) + BigEndian(0, 2) + BigEndian(0xFFFF, 2) + BigEndian(0, 2) +
                         BigEndian(0xFFFF, 2) + BigEndian(1, 2) + BigEndian(0, 2);
    // The records in (platform, encoding) order, their subtables after them in the same order
    std::vector<std::tuple<uint16_t, uint16_t, std::string>> records = { {3, 0, symbol}, {platform, encoding, unicode} };
    std::sort(records.begin(), records.end());
    std::string directory = BigEndian(0, 2) + BigEndian(static_cast<uint32_t>(records.size()), 2), subtables;
    uint32_t start = static_cast<uint32_t>(4 + 8*records.size());
    for (const auto &[record_platform, record_encoding, subtable] : records) {
        directory += BigEndian(record_platform, 2) + BigEndian(record_encoding, 2) +
                     BigEndian(start + static_cast<uint32_t>(subtables.size()), 4);
        subtables += subtable;
    }
    tables["cmap"] = directory + subtables;
    return Sfnt(tables);
}

// Expects the font file of `font` bytes to load with no fault noted and as LoadFont loads it,
// which is raylib's default font when `default_font` says so and its own glyphs otherwise
void ExpectLoadsAsThroughLoadFont(const std::string &font, bool default_font)
{
    TempFile file(font, ".ttf");
    ClearAssetFault();
    Font actual = LoadSanitizedTrueTypeFont(file.path.c_str());
    EXPECT_EQ(TakeNotedFault(), "");
    Font expected = LoadFont(file.path.c_str());
    EXPECT_EQ(expected.texture.id == GetFontDefault().texture.id, default_font);
    EXPECT_EQ(actual.texture.id == GetFontDefault().texture.id, default_font);
    ExpectSameFont(expected, actual);
    UnloadFont(expected);
    UnloadFont(actual);
}

// A window for the suites that load fonts (their atlases are textures)
class TrueTypeFontWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenTestWindow("truetype font file test")); }
    static void TearDownTestSuite() { CloseTestWindow(); }
};

class TrueTypeFontFileTest : public TrueTypeFontWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(TrueTypeFontFileTest, EverySystemFontLoadsAsThroughLoadFont)
{
    std::vector<std::string> fonts = SystemFonts();
    ASSERT_FALSE(fonts.empty()) << "fontconfig lists no .ttf/.otf font (fonts-dejavu-core is a bootstrap package)";
    for (size_t i = static_cast<size_t>(GetParam()); i < fonts.size(); i += FONT_SHARDS) {
        const std::string &path = fonts[i];
        SCOPED_TRACE(path);
        ClearAssetFault();
        Font actual = LoadSanitizedTrueTypeFont(path.c_str());
        std::string fault = TakeNotedFault();
        if (actual.texture.id != 0) {
            EXPECT_EQ(fault, "") << "loaded, yet a fault was noted";
            Font expected = LoadFont(path.c_str());
            ExpectSameFont(expected, actual);
            UnloadFont(expected);
        } else {
            // Refused. NOTE: LoadFont is never called on such a font: raylib reads past its heap
            // on most of them
            ExpectMissingFont(actual);
            int size = 0;
            unsigned char *bytes = LoadFileData(path.c_str(), &size);
            ASSERT_NE(bytes, nullptr);
            SanitizedFont sanitized = SanitizeFontData(bytes, size);
            UnloadFileData(bytes);
            if (sanitized.data != nullptr) {
                // OTS took it: raylib parses the sanitized bytes, and its atlas of them must be
                // one that does not hold the glyphs
                EXPECT_TRUE(TrueTypeFontParses(sanitized.data)) << "refused, yet raylib gives its default font";
                EXPECT_FALSE(TrueTypeAtlasHoldsGlyphs(sanitized.data, sanitized.size, 32, 95))
                    << "refused, yet raylib packs it";
                EXPECT_NE(fault, "");
                EXPECT_EQ(fault.find(SANITIZER_FAULT), std::string::npos);
            } else {
                EXPECT_NE(fault.find(SANITIZER_FAULT), std::string::npos) << fault;
            }
            FreeSanitizedFont(&sanitized);
        }
        UnloadFont(actual);
    }
}

INSTANTIATE_TEST_SUITE_P(FontShards, TrueTypeFontFileTest, ::testing::Range(0, FONT_SHARDS));

using ColourBitmapFontTest = TrueTypeFontWindowTest;

// A font whose glyphs are only colour bitmaps loads as LoadFont loads it, raylib's default font
// (stb_truetype reads no bitmap table, so raylib's parse fails and gives it), not as a missing font
TEST_F(ColourBitmapFontTest, LoadsAsRaylibsDefaultFontLikeLoadFont)
{
    std::string dejavu = FileBytes(DEJAVU_SANS);
    ASSERT_FALSE(dejavu.empty()) << DEJAVU_SANS << " (fonts-dejavu-core) is needed";
    ExpectLoadsAsThroughLoadFont(BitmapOnlyFont(dejavu, true), true);
}

// The same font without its bitmap tables has no glyph data at all: OTS refuses it
TEST_F(ColourBitmapFontTest, WithoutItsBitmapTablesIsRefused)
{
    std::string dejavu = FileBytes(DEJAVU_SANS);
    ASSERT_FALSE(dejavu.empty()) << DEJAVU_SANS << " (fonts-dejavu-core) is needed";
    TempFile file(BitmapOnlyFont(dejavu, false), ".ttf");
    ClearAssetFault();
    Font actual = LoadSanitizedTrueTypeFont(file.path.c_str());
    EXPECT_NE(TakeNotedFault().find(SANITIZER_FAULT), std::string::npos);
    ExpectMissingFont(actual);
    UnloadFont(actual);
}

using SymbolCmapFontTest = TrueTypeFontWindowTest;

// A Microsoft Symbol cmap beside a Unicode one, which OTS alone would keep in place of a Unicode
// BMP one: the font draws its own glyphs, as LoadFont draws them from the Unicode subtable, not
// the default font. The Unicode subtable under the records OTS reads as Microsoft Unicode BMP,
// and under the Unicode BMP record of the Unicode platform, which OTS keeps beside a Symbol one
TEST_F(SymbolCmapFontTest, BesideAUnicodeSubtableLoadsAsThroughLoadFont)
{
    std::string dejavu = FileBytes(DEJAVU_SANS);
    ASSERT_FALSE(dejavu.empty()) << DEJAVU_SANS << " (fonts-dejavu-core) is needed";
    const struct { uint16_t platform, encoding; } unicode_records[] = { {3, 1}, {0, 0}, {0, 1}, {0, 3} };
    for (const auto &record : unicode_records) {
        SCOPED_TRACE("Unicode record " + std::to_string(record.platform) + "," + std::to_string(record.encoding));
        ExpectLoadsAsThroughLoadFont(SymbolBesideUnicodeCmapFont(dejavu, record.platform, record.encoding), false);
    }
}

}  // namespace
