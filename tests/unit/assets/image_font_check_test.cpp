// Which images raylib's image font scan is let to read: glyphs between magenta runs, at most
// the 256 it keeps, never a read outside the pixels. Pure pixel arrays, no window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/image_font_check.h"  // ImageFontPixelsFit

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

}  // namespace
