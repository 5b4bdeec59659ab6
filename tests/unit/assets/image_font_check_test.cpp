// Which images raylib's image font scan is let to read: glyphs between magenta runs, at most
// the 256 it keeps, never a read outside the pixels. Pure pixel arrays, no window; then image
// files the scan refuses, through the font cache in a window, for the warning they write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/asset_cache.h"       // FontCacheGet, FontCacheRelease for the refusal warnings
#include "assets/image_font_check.h"  // ImageFontPixelsFit
#include "bmp_file.h"                 // Bmp24Header for the image files
#include "log_capture.h"              // WarningsOf
#include "private_display.h"          // OpenTestWindow, CloseTestWindow
#include "temp_file.h"                // TempFile for the image files

namespace {

const Color KEY = { 255, 0, 255, 255 };
const Color INK = { 255, 255, 255, 255 };

// An image font's pixels: a magenta border of `spacing` pixels, then `rows` lines of `per_row`
// glyphs of glyph_width x glyph_height each, `spacing` apart, under a key line `spacing` high
struct Sheet {
    int width;
    int height;
    std::vector<Color> pixels;
};

Sheet GlyphSheet(int rows, int per_row, int glyph_width = 2, int glyph_height = 3, int spacing = 1)
{
    Sheet sheet;
    sheet.width = spacing + per_row*(glyph_width + spacing);
    sheet.height = spacing + rows*(glyph_height + spacing);
    sheet.pixels.assign(static_cast<size_t>(sheet.width)*sheet.height, KEY);
    for (int r = 0; r < rows; r++) {
        for (int g = 0; g < per_row; g++) {
            for (int y = 0; y < glyph_height; y++) {
                for (int x = 0; x < glyph_width; x++) {
                    int px = spacing + g*(glyph_width + spacing) + x;
                    int py = spacing + r*(glyph_height + spacing) + y;
                    sheet.pixels[static_cast<size_t>(py)*sheet.width + px] = INK;
                }
            }
        }
    }
    return sheet;
}

// A sheet of all key colour
Sheet KeySheet(int width, int height)
{
    return Sheet{ width, height, std::vector<Color>(static_cast<size_t>(width)*height, KEY) };
}

// The sheet with one pixel set
Sheet WithPixel(Sheet sheet, int x, int y, Color c)
{
    sheet.pixels[static_cast<size_t>(y)*sheet.width + x] = c;
    return sheet;
}

// The sheet without its last `rows` rows
Sheet WithoutRows(Sheet sheet, int rows)
{
    sheet.height -= rows;
    sheet.pixels.resize(static_cast<size_t>(sheet.width)*sheet.height);
    return sheet;
}

TEST(ImageFontCheck, ScansInsideThePixelsWithTheGlyphsRaylibKeepsAreLetThrough)
{
    struct Case { const char *name; Sheet sheet; bool fits; };
    const Case cases[] = {
        { "one glyph", GlyphSheet(1, 1), true },
        { "256 glyphs, all raylib keeps", GlyphSheet(16, 16), true },
        { "256 glyphs on one line", GlyphSheet(1, 256), true },
        { "257 glyphs", GlyphSheet(1, 257), false },
        { "300 glyphs over several lines", GlyphSheet(20, 15), false },
        { "wide spacing", GlyphSheet(2, 3, 4, 5, 3), true },
        // raylib gives up at once on a first non-key pixel in the top row or left column:
        // its default font, whatever the rest holds
        { "a picture: no key colour at the top left", Sheet{ 4, 4, std::vector<Color>(16, INK) }, true },
        { "first ink in the top row", WithPixel(KeySheet(4, 4), 2, 0, INK), true },
        // Reads outside the pixels
        { "all key colour", KeySheet(5, 4), false },
        { "one key pixel", KeySheet(1, 1), false },
        { "two key rows, then ink in the left column down to the bottom",
          WithPixel(WithPixel(KeySheet(3, 4), 0, 2, INK), 0, 3, INK), false },
        { "last line of glyphs cut off by the bottom", WithoutRows(GlyphSheet(2, 2), 2), false },
        { "no pixels", Sheet{ 0, 0, {} }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageFontPixelsFit(c.sheet.pixels.data(), c.sheet.width, c.sheet.height, KEY), c.fits);
    }
}

// The sheet as a 24-bit BMP file
std::string Bmp(const Sheet &sheet)
{
    std::string out = Bmp24Header(sheet.width, sheet.height);
    for (int y = sheet.height - 1; y >= 0; y--) {
        for (int x = 0; x < sheet.width; x++) {
            const Color &c = sheet.pixels[static_cast<size_t>(y)*sheet.width + x];
            out += static_cast<char>(c.b); out += static_cast<char>(c.g); out += static_cast<char>(c.r);
        }
        out += std::string(static_cast<size_t>(Bmp24RowBytes(sheet.width) - sheet.width*3), '\0');
    }
    return out;
}

// Image fonts loaded through the font cache, in a window, as the engine loads them
class ImageFontFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenTestWindow("image font check test")); }
    static void TearDownTestSuite() { CloseTestWindow(FontCacheRelease); }
};

// An image the scan refuses gives raylib's default font and one warning naming the file and the
// fault; one it lets through loads its glyphs without a warning
TEST_F(ImageFontFileTest, RefusalWritesOneWarningNamingTheFile)
{
    struct Case { const char *name; Sheet sheet; const char *fault; };
    const Case cases[] = {
        { "all key colour", KeySheet(5, 4), "Image font glyph scan runs outside the image" },
        { "257 glyphs", GlyphSheet(1, 257), "Image font holds more than 256 glyphs" },
        { "last line of glyphs cut off by the bottom", WithoutRows(GlyphSheet(2, 2), 2),
          "Image font glyph row cut off by the image's bottom" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(Bmp(c.sheet), ".bmp");
        Font font = {};
        std::vector<std::string> warnings = WarningsOf([&] { font = FontCacheGet(file.path.c_str()); });
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "FONT: [" + file.path + "] " + c.fault + " -> Loaded as raylib's default font");
        EXPECT_EQ(font.texture.id, GetFontDefault().texture.id);
    }

    TempFile good(Bmp(GlyphSheet(2, 3)), ".bmp");
    Font font = {};
    EXPECT_TRUE(WarningsOf([&] { font = FontCacheGet(good.path.c_str()); }).empty());
    EXPECT_EQ(font.glyphCount, 6);
    EXPECT_NE(font.texture.id, GetFontDefault().texture.id);
}

}  // namespace
