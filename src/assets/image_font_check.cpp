/**********************************************************************************************
*
*   image_font_check - image fonts (glyphs separated by a key colour) that raylib can take
*
*   NOTES:
*     The scan is raylib's LoadFontFromImage step for step: the first pixel that is not key
*     colour, scanning rows from the top, gives the glyph spacing (its x) and the line
*     spacing (its y); the glyph height is the run of non-key pixels below it; then every
*     line of glyphs, lineSpacing + n*(height + lineSpacing) while inside the image, gives a
*     glyph per run of non-key pixels from x = spacing on, each run followed by a gap of the
*     spacing. Where raylib reads a pixel the scan first asks whether it is inside.
*     NOTE: raylib gives up at once (its default font) when that first pixel lies in the top
*     row or the left column: most pictures; those are safe and left to raylib.
*     A compressed image has no pixels raylib can read, so it is refused.
*
**********************************************************************************************/
#include "assets/image_font_check.h"

#include <cstdint>  // int64_t for pixel indices

#include "assets/asset_fault.h"       // RefuseAsset, NoteAssetFault for the loader's warning
#include "assets/image_file_check.h"  // ImageFileIsDecodable before the image is decoded

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// raylib's LoadFontFromImage: the most glyphs it keeps, and LoadFont's first character
static constexpr int IMAGE_FONT_MAX_GLYPHS = 256;
static constexpr int IMAGE_FONT_FIRST_CHAR = 32;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The pixels the scan reads and whether every read so far stayed inside them
struct ImageFontPixels {
    const Color *pixels;
    int64_t width;
    int64_t height;
    bool outside;
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when the pixel at `index` (row-major, as raylib indexes it) is the key colour; an index
// outside the pixels is noted and reads as key colour, which ends every loop of the scan
static bool IsKeyPixel(ImageFontPixels *image, int64_t index, Color key)
{
    if (index < 0 || index >= image->width*image->height) {
        image->outside = true;
        return true;
    }
    Color c = image->pixels[index];
    return c.r == key.r && c.g == key.g && c.b == key.b && c.a == key.a;
}

// True when every read of the scan so far stayed inside the pixels; notes the fault otherwise
static bool ScanStayedInside(const ImageFontPixels &image)
{
    if (image.outside) NoteAssetFault("Image font glyph scan runs outside the image");
    return !image.outside;
}

// True when raylib's scan stays inside the pixels and finds between 1 and 256 glyphs
bool ImageFontPixelsFit(const Color *pixels, int width, int height, Color key)
{
    if (pixels == nullptr || width < 1 || height < 1) return RefuseAsset("Image font has no pixels");
    ImageFontPixels image = { pixels, width, height, false };
    const int64_t w = width, h = height;

    int64_t x = 0, y = 0;
    for (y = 0; y < h; y++) {
        for (x = 0; x < w; x++) {
            if (!IsKeyPixel(&image, y*w + x, key)) break;
        }
        // NOTE: raylib reads this pixel again after a row of key colour: the next row's first
        if (!IsKeyPixel(&image, y*w + x, key)) break;
    }
    if (!ScanStayedInside(image)) return false;
    if (x == 0 || y == 0) return true;
    int64_t spacing = x, line_spacing = y;

    int64_t glyph_height = 0;
    while (line_spacing + glyph_height < h && !IsKeyPixel(&image, (line_spacing + glyph_height)*w + spacing, key)) glyph_height++;
    if (!ScanStayedInside(image)) return false;

    int count = 0;
    for (int64_t line = 0; line_spacing + line*(glyph_height + line_spacing) < h; line++) {
        int64_t row = line_spacing + line*(glyph_height + line_spacing);
        int64_t at = spacing;
        while (at < w && !IsKeyPixel(&image, row*w + at, key)) {
            if (count == IMAGE_FONT_MAX_GLYPHS) return RefuseAsset("Image font holds more than 256 glyphs");
            // Each glyph's pixels are copied out, rows below the image included
            if (row + glyph_height > h) return RefuseAsset("Image font glyph row cut off by the image's bottom");
            count++;
            int64_t glyph_width = 0;
            while (at + glyph_width < w && !IsKeyPixel(&image, row*w + at + glyph_width, key)) glyph_width++;
            at += glyph_width + spacing;
        }
    }
    if (!ScanStayedInside(image)) return false;
    // NOTE: with no glyph raylib reads the size of a first one that does not exist
    if (count == 0) return RefuseAsset("Image font holds no glyphs");
    return true;
}

// True when raylib's LoadFontFromImage can take the image with the magenta key
static bool ImageFontFits(Image image)
{
    if (image.format >= PIXELFORMAT_COMPRESSED_DXT1_RGB) return RefuseAsset("Compressed image as an image font");
    Color *pixels = LoadImageColors(image);
    bool fits = ImageFontPixelsFit(pixels, image.width, image.height, MAGENTA);
    UnloadImageColors(pixels);
    return fits;
}

// Font of an image file as raylib's LoadFont makes it, with the scan checked first
Font LoadImageFontFile(const char *path)
{
    // NOTE: an image its decoder would read past reads as a missing one: raylib's default font
    Image image = ImageFileIsDecodable(path)? LoadImage(path) : Image{};
    Font font = GetFontDefault();
    if (image.data != nullptr && ImageFontFits(image)) font = LoadFontFromImage(image, MAGENTA, IMAGE_FONT_FIRST_CHAR);
    UnloadImage(image);

    // What LoadFont does with every font it loads
    if (font.texture.id == 0) TraceLog(LOG_WARNING, "FONT: [%s] Failed to load font texture -> Using default font", path);
    else {
        SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
        TraceLog(LOG_INFO, "FONT: Data loaded successfully (%i pixel size | %i glyphs)", font.baseSize, font.glyphCount);
    }
    return font;
}
