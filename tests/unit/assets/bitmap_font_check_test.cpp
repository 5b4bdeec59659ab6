// Which bitmap fonts (.fnt) raylib's reader is let to load: every line and field it reads, the
// page it opens (found relative to the .fnt's folder, never a FIFO), and the glyph rectangles
// against the pages' real sizes. The check needs no window: pages load as images on the CPU.
// The fonts it lets through are then loaded by raylib's reader, in a window, and a refused one
// through the font cache, which writes its warning.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // getpid: ctest runs test processes side by side

#include <cstdio>      // snprintf for the glyph columns
#include <filesystem>  // a fixture folder of its own
#include <fstream>     // the fixture files
#include <string>
#include <vector>

#include "assets/asset_cache.h"        // FontCacheGet, FontCacheRelease for the refusal warnings
#include "assets/bitmap_font_check.h"  // BitmapFontFileCheck
#include "bmp_file.h"                  // Bmp24Header for the page images
#include "log_capture.h"               // WarningsOf
#include "private_display.h"           // OpenTestWindow, CloseTestWindow

namespace {

namespace fs = std::filesystem;

// A white 24-bit BMP of width x height
std::string Bmp(int width, int height)
{
    return Bmp24Header(width, height) + std::string(static_cast<size_t>(Bmp24RowBytes(width)*height), '\xff');
}

// A glyph line of raylib's format
std::string Glyph(int id, int x, int y, int width, int height, int page = 0)
{
    return "char id=" + std::to_string(id) + " x=" + std::to_string(x) + " y=" + std::to_string(y) +
           " width=" + std::to_string(width) + " height=" + std::to_string(height) +
           " xoffset=0 yoffset=0 xadvance=" + std::to_string(width) + " page=" + std::to_string(page) + "\n";
}

// The parts of a .fnt, each whole lines; Text() joins them
struct Fnt {
    std::string info = "info face=\"Block\" size=8\n";
    std::string common = "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1 packed=0\n";
    std::string pages = "page id=0 file=\"page.bmp\"\n";
    std::string count = "chars count=2\n";
    std::string glyphs = Glyph(65, 0, 0, 8, 8) + Glyph(32, 0, 0, 0, 0);
    std::string tail = "kernings count=0\n";

    std::string Text() const { return info + common + pages + count + glyphs + tail; }
};

// A .fnt with one part changed
Fnt With(std::string Fnt::*part, const std::string &text)
{
    Fnt fnt;
    fnt.*part = text;
    return fnt;
}

// Every newline of a text as CR LF
std::string CrLf(const std::string &text)
{
    std::string out;
    for (char c : text) out += (c == '\n')? std::string("\r\n") : std::string(1, c);
    return out;
}

// One glyph's numbers as a .fnt gives them (on page 0)
struct GlyphNumbers {
    int id, x, y, width, height, offset_x, offset_y, advance;
};

// A small font over a 32 x 32 page, whose last glyph has a number of its own in every field
const GlyphNumbers BLOCK_GLYPHS[] = {
    { 32, 0, 0, 0, 0, 0, 0, 5 },
    { 65, 0, 0, 12, 14, 1, 2, 13 },
    { 66, 13, 10, 11, 16, -1, 3, 12 },
};
constexpr int BLOCK_LINE_HEIGHT = 18;

// The block font as a tool writes it: its info and common lines, its page, then a line for each
// glyph, `glyph_format` taking the id, x, y, width, height, x and y offsets and advance
std::string ToolFnt(const char *info_and_common, const char *glyph_format)
{
    std::string text = std::string(info_and_common) + "page id=0 file=\"block.bmp\"\nchars count=3\n";
    for (const GlyphNumbers &g : BLOCK_GLYPHS) {
        char line[160];
        std::snprintf(line, sizeof line, glyph_format, g.id, g.x, g.y, g.width, g.height, g.offset_x, g.offset_y, g.advance);
        text += line;
    }
    return text;
}

// The block font as AngelCode's BMFont writes it: numbers padded to columns, the channel last
std::string AngelCodeFnt()
{
    return ToolFnt("info face=\"Block\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                   "padding=0,0,0,0 spacing=1,1 outline=0\n"
                   "common lineHeight=18 base=14 scaleW=32 scaleH=32 pages=1 packed=0 alphaChnl=1 redChnl=0 "
                   "greenChnl=0 blueChnl=0\n",
                   "char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
                   "xadvance=%-5d page=0  chnl=15\n");
}

// The block font as Hiero writes it: other columns, and a space after the channel
std::string HieroFnt()
{
    return ToolFnt("info face=\"Block\" size=16 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 "
                   "padding=1,1,1,1 spacing=-2,-2\n"
                   "common lineHeight=18 base=14 scaleW=32 scaleH=32 pages=1 packed=0\n",
                   "char id=%-6d x=%-4d y=%-4d width=%-4d height=%-4d xoffset=%-4d yoffset=%-4d "
                   "xadvance=%-4d page=0    chnl=0 \n");
}

// A text without its final newline (LF or CR LF)
std::string WithoutFinalNewline(const std::string &text)
{
    size_t cut = (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)? 2 : 1;
    return text.substr(0, text.size() - cut);
}

// Expects a font loaded by raylib's reader to hold the block font's glyphs, every number as written
void ExpectBlockFont(const Font &font)
{
    EXPECT_NE(font.texture.id, 0u);
    EXPECT_EQ(font.texture.width, 32);
    EXPECT_EQ(font.texture.height, 32);
    EXPECT_EQ(font.baseSize, BLOCK_LINE_HEIGHT);
    ASSERT_EQ(font.glyphCount, 3);
    for (int i = 0; i < 3; i++) {
        const GlyphNumbers &g = BLOCK_GLYPHS[i];
        SCOPED_TRACE("glyph " + std::to_string(g.id));
        EXPECT_EQ(font.glyphs[i].value, g.id);
        EXPECT_EQ(font.glyphs[i].offsetX, g.offset_x);
        EXPECT_EQ(font.glyphs[i].offsetY, g.offset_y);
        EXPECT_EQ(font.glyphs[i].advanceX, g.advance);
        EXPECT_EQ(font.recs[i].x, g.x);
        EXPECT_EQ(font.recs[i].y, g.y);
        EXPECT_EQ(font.recs[i].width, g.width);
        EXPECT_EQ(font.recs[i].height, g.height);
        EXPECT_EQ(font.glyphs[i].image.width, g.width);
        EXPECT_EQ(font.glyphs[i].image.height, g.height);
    }
}

// A folder with an 8 x 8 page, an 8 x 16 one, a 2048 x 2048 one, one that is no image, a FIFO, a directory, and a subfolder with a page
class BitmapFontCheckTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("tavlin_fnt_" + std::to_string(getpid()));

    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "fonts");
        std::ofstream(folder / "page.bmp", std::ios::binary) << Bmp(8, 8);
        std::ofstream(folder / "block.bmp", std::ios::binary) << Bmp(32, 32);
        std::ofstream(folder / "tall.bmp", std::ios::binary) << Bmp(8, 16);
        std::ofstream(folder / "fonts" / "inner.bmp", std::ios::binary) << Bmp(8, 8);
        std::ofstream(folder / "broken.bmp", std::ios::binary) << "BM";
        std::ofstream(folder / "large.bmp", std::ios::binary) << Bmp(2048, 2048);
        ASSERT_EQ(mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
        fs::create_directory(folder / "folder.bmp");
    }
    void TearDown() override { fs::remove_all(folder); }

    // The verdict for a .fnt of `text` written at `name` in the folder
    bool Check(const std::string &name, const std::string &text)
    {
        fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return BitmapFontFileCheck(path.c_str());
    }
};

// The same folder, with a window: raylib's reader makes each font's texture
class BitmapFontLoadTest : public BitmapFontCheckTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenTestWindow("bitmap font check test")); }
    static void TearDownTestSuite() { CloseTestWindow(FontCacheRelease); }
};

TEST_F(BitmapFontCheckTest, FilesRaylibsReaderTakesAreLetThrough)
{
    // Exactly 255 bytes before the newline: the reader's buffer is full and the byte it passes
    // over is the newline itself
    std::string full_info = "info face=\"" + std::string(255 - 12, 'x') + "\"\n";
    ASSERT_EQ(full_info.size(), 256u);
    struct Case { const char *name; const char *font; std::string text; };
    const Case cases[] = {
        { "one page", "a.fnt", Fnt().Text() },
        { "lines ending in CR LF", "a.fnt", CrLf(Fnt().Text()) },
        { "no page count: one page", "a.fnt", With(&Fnt::common, "common lineHeight=8 base=8 scaleW=8 scaleH=8\n").Text() },
        { "fields before lineHeight, hexadecimal numbers", "a.fnt",
          With(&Fnt::common, "common packed=0 lineHeight=0x8 base=8 scaleW=8 scaleH=8 pages=1\n").Text() },
        { "file before id on the page line", "a.fnt", With(&Fnt::pages, "page file=\"page.bmp\" id=0\n").Text() },
        { "a count line without the chars word", "a.fnt", With(&Fnt::count, "count=2\n").Text() },
        { "nothing after the glyph lines but their newline", "a.fnt", With(&Fnt::tail, "").Text() },
        // The reader's line ends at the text's terminator too
        { "last glyph line without a newline, nothing after", "a.fnt",
          [] { Fnt f; f.tail = ""; f.glyphs.pop_back(); return f.Text(); }() },
        { "last glyph line without CR LF, nothing after", "a.fnt",
          [] { std::string text = CrLf(With(&Fnt::tail, "").Text()); return text.substr(0, text.size() - 2); }() },
        { "last glyph line ending in CR alone", "a.fnt",
          [] { std::string text = CrLf(With(&Fnt::tail, "").Text()); return text.substr(0, text.size() - 1); }() },
        { "a 255-byte first line", "a.fnt", With(&Fnt::info, full_info).Text() },
        { "a page taller than scaleH", "a.fnt", With(&Fnt::pages, "page id=0 file=\"tall.bmp\"\n").Text() },
        { "glyph at the page's far corner", "a.fnt", With(&Fnt::glyphs, Glyph(65, 4, 4, 4, 4) + Glyph(32, 8, 8, 0, 0)).Text() },
        // Page names are relative to the .fnt's own folder
        { "page beside a .fnt in a subfolder", "fonts/b.fnt", With(&Fnt::pages, "page id=0 file=\"inner.bmp\"\n").Text() },
        { "subfolder in the page name", "a.fnt", With(&Fnt::pages, "page id=0 file=\"fonts/inner.bmp\"\n").Text() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Check(c.font, c.text));
    }
    // raylib cannot open a missing file either, and gives its own result for one
    EXPECT_TRUE(BitmapFontFileCheck((folder / "absent.fnt").c_str()));
}

TEST_F(BitmapFontCheckTest, FilesTheReaderCannotSurviveAreRefused)
{
    const std::string valid = Fnt().Text();
    std::string long_info = "info face=\"" + std::string(300, 'x') + "\"\n";
    struct Case { const char *name; const char *font; std::string text; };
    const Case cases[] = {
        // The pages
        { "missing page", "a.fnt", With(&Fnt::pages, "page id=0 file=\"absent.bmp\"\n").Text() },
        { "page that is no image", "a.fnt", With(&Fnt::pages, "page id=0 file=\"broken.bmp\"\n").Text() },
        { "FIFO page", "a.fnt", With(&Fnt::pages, "page id=0 file=\"pipe.bmp\"\n").Text() },
        { "directory page", "a.fnt", With(&Fnt::pages, "page id=0 file=\"folder.bmp\"\n").Text() },
        { "FIFO as the second of two pages", "a.fnt",
          [] { Fnt f; f.common = "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=2\n";
               f.pages = "page id=0 file=\"page.bmp\"\npage id=1 file=\"pipe.bmp\"\n"; return f.Text(); }() },
        { "FIFO page, lines ending in CR LF", "a.fnt", CrLf(With(&Fnt::pages, "page id=0 file=\"pipe.bmp\"\n").Text()) },
        { "page name from the wrong folder", "fonts/b.fnt", valid },
        { "glyph on page 1 of a page taller than scaleH", "a.fnt",
          [] { Fnt f; f.pages = "page id=0 file=\"tall.bmp\"\n"; f.glyphs = Glyph(65, 0, 0, 8, 8, 1) + Glyph(32, 0, 0, 0, 0);
               return f.Text(); }() },
        // The header lines
        { "empty file", "a.fnt", "" },
        { "no lineHeight", "a.fnt", With(&Fnt::common, "common base=8 scaleW=8 scaleH=8 pages=1\n").Text() },
        { "three numbers on the common line", "a.fnt", With(&Fnt::common, "common lineHeight=8 base=8 scaleW=8\n").Text() },
        { "pages=0", "a.fnt", With(&Fnt::common, "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=0\n").Text() },
        { "pages=-1", "a.fnt", With(&Fnt::common, "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=-1\n").Text() },
        { "page line without file", "a.fnt", With(&Fnt::pages, "page id=0\n").Text() },
        { "page name without quotes", "a.fnt", With(&Fnt::pages, "page id=0 file=page.bmp\n").Text() },
        { "fewer page lines than pages", "a.fnt",
          With(&Fnt::common, "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=2\n").Text() },
        { "no count line", "a.fnt", With(&Fnt::count, "").Text() },
        { "count=0", "a.fnt", With(&Fnt::count, "chars count=0\n").Text() },
        { "count=-1", "a.fnt", With(&Fnt::count, "chars count=-1\n").Text() },
        { "count=2147483647", "a.fnt", With(&Fnt::count, "chars count=2147483647\n").Text() },
        { "count beyond the glyph lines", "a.fnt", With(&Fnt::count, "chars count=4\n").Text() },
        { "count beyond the glyph lines, the last without a newline", "a.fnt",
          [] { Fnt f; f.count = "chars count=3\n"; f.tail = ""; f.glyphs.pop_back(); return f.Text(); }() },
        { "count beyond the glyph lines, the last without CR LF", "a.fnt",
          [] { Fnt f; f.count = "chars count=3\n"; f.tail = ""; std::string text = CrLf(f.Text());
               return text.substr(0, text.size() - 2); }() },
        { "a first line longer than the line buffer", "a.fnt", With(&Fnt::info, long_info).Text() },
        { "header only, no newline at its end", "a.fnt", "info\ncommon lineHeight=8 base=8 scaleW=8 scaleH=8" },
        // The glyph lines
        { "last glyph line cut inside its xadvance", "a.fnt",
          [] { Fnt f; f.tail = ""; f.glyphs = Glyph(65, 0, 0, 8, 8) + "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=1";
               return f.Text(); }() },
        { "zero byte inside the last glyph line", "a.fnt",
          [] { std::string text = With(&Fnt::tail, "").Text(); text[text.rfind(" page=0")] = '\0'; return text; }() },
        { "glyph line without page", "a.fnt",
          With(&Fnt::glyphs, Glyph(65, 0, 0, 8, 8) + "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8\n").Text() },
        { "glyph line fields in another order", "a.fnt",
          With(&Fnt::glyphs, Glyph(65, 0, 0, 8, 8) + "char x=0 id=32 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0\n").Text() },
        { "glyph wider than its page", "a.fnt", With(&Fnt::glyphs, Glyph(65, 1, 0, 8, 8) + Glyph(32, 0, 0, 0, 0)).Text() },
        { "glyph below its page", "a.fnt", With(&Fnt::glyphs, Glyph(65, 0, 4, 8, 8) + Glyph(32, 0, 0, 0, 0)).Text() },
        { "glyph at a negative x", "a.fnt", With(&Fnt::glyphs, Glyph(65, -1, 0, 4, 4) + Glyph(32, 0, 0, 0, 0)).Text() },
        { "glyph of negative width", "a.fnt", With(&Fnt::glyphs, Glyph(65, 4, 0, -4, 4) + Glyph(32, 0, 0, 0, 0)).Text() },
        { "glyph on page 1 of one", "a.fnt", With(&Fnt::glyphs, Glyph(65, 0, 0, 8, 8, 1) + Glyph(32, 0, 0, 0, 0)).Text() },
        { "glyph on page -1", "a.fnt", With(&Fnt::glyphs, Glyph(65, 0, 8, 8, 8, -1) + Glyph(32, 0, 0, 0, 0)).Text() },
        // raylib frees the pages after the first before it stacks them
        { "two pages, a glyph on the second", "a.fnt",
          [] { Fnt f; f.common = "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=2\n";
               f.pages = "page id=0 file=\"page.bmp\"\npage id=1 file=\"page.bmp\"\n";
               f.glyphs = Glyph(65, 0, 0, 8, 8, 1) + Glyph(32, 0, 0, 0, 0, 0); return f.Text(); }() },
        { "more pages than the reader loads", "a.fnt",
          [] { Fnt f; f.common = "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=12\n"; f.pages = "";
               for (int i = 0; i < 8; i++) f.pages += "page id=" + std::to_string(i) + " file=\"page.bmp\"\n";
               return f.Text(); }() },
        // Each glyph keeps a copy of its pixels: 90 copies of a whole 2048 x 2048 page
        { "the whole of a large page copied for every glyph", "a.fnt",
          [] { Fnt f; f.pages = "page id=0 file=\"large.bmp\"\n"; f.count = "chars count=90\n"; f.glyphs = "";
               for (int i = 0; i < 90; i++) f.glyphs += Glyph(32 + i, 0, 0, 2048, 2048);
               return f.Text(); }() },
        // Other formats under the .fnt name
        { "XML export", "a.fnt",
          "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Block\" size=\"8\"/>\n"
          "  <common lineHeight=\"8\" base=\"8\" scaleW=\"8\" scaleH=\"8\" pages=\"1\"/>\n"
          "  <pages><page id=\"0\" file=\"page.bmp\"/></pages>\n  <chars count=\"1\">\n"
          "    <char id=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" xoffset=\"0\" yoffset=\"0\" xadvance=\"8\" page=\"0\"/>\n"
          "  </chars>\n</font>\n" },
        { "binary export", "a.fnt", std::string("BMF\x03\x01\x10\x00\x00\x08\x00", 10) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Check(c.font, c.text));
    }
    // Every truncation of a valid file that ends with its last glyph line, short of its final
    // newline alone, cuts a number from a line the reader needs, or leaves it fewer lines than it
    // reads
    const std::string shortest = With(&Fnt::tail, "").Text();
    ASSERT_TRUE(Check("a.fnt", shortest));
    ASSERT_TRUE(Check("a.fnt", shortest.substr(0, shortest.size() - 1)));
    for (size_t size = 0; size < shortest.size() - 1; size++) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        EXPECT_FALSE(Check("a.fnt", shortest.substr(0, size)));
    }
}

// Files whose last glyph line has no newline load, with that line read whole, as the same file
// with its newline does
TEST_F(BitmapFontLoadTest, LastLineWithoutNewlineLoadsAsWithOne)
{
    struct Case { const char *name; std::string text; };
    const Case cases[] = {
        { "AngelCode layout, LF", AngelCodeFnt() },
        { "AngelCode layout, CR LF", CrLf(AngelCodeFnt()) },
        { "Hiero layout, LF", HieroFnt() },
        { "Hiero layout, CR LF", CrLf(HieroFnt()) },
    };
    for (const Case &c : cases) {
        for (bool newline : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (newline? ", final newline" : ", no final newline"));
            std::string text = newline? c.text : WithoutFinalNewline(c.text);
            ASSERT_TRUE(Check("a.fnt", text));
            Font font = LoadFont((folder / "a.fnt").c_str());
            ExpectBlockFont(font);
            UnloadFont(font);
        }
    }
}

// A last line cut inside a number loads when the cut leaves the reader all nine numbers, as
// the check says, and is refused when it does not
TEST_F(BitmapFontLoadTest, LastLineCutInsideANumberLoadsAsTheCheckSays)
{
    const std::string text = AngelCodeFnt();
    const size_t last = text.rfind("char id=");
    struct Case { const char *name; size_t size; bool loads; };
    const Case cases[] = {
        { "inside xadvance=12", text.find("xadvance=12", last) + 10, false },
        { "right after page=0", text.find("page=0", last) + 6, true },
        { "inside chnl=15", text.find("chnl=15", last) + 6, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool passes = Check("a.fnt", text.substr(0, c.size));
        ASSERT_EQ(passes, c.loads);
        if (!passes) continue;
        Font font = LoadFont((folder / "a.fnt").c_str());
        ExpectBlockFont(font);
        UnloadFont(font);
    }
}

// Each refused font writes one warning, naming the file and its fault, and gives raylib's default font
TEST_F(BitmapFontLoadTest, RefusalWritesOneWarningNamingTheFile)
{
    struct Case { const char *name; std::string text; const char *fault; };
    const Case cases[] = {
        { "count beyond the glyph lines", With(&Fnt::count, "chars count=4\n").Text(), "Glyph count exceeds the char lines" },
        { "count beyond the glyph lines, the last without a newline",
          [] { Fnt f; f.count = "chars count=3\n"; f.tail = ""; f.glyphs.pop_back(); return f.Text(); }(),
          "Glyph count exceeds the char lines" },
        { "last line cut inside a number", AngelCodeFnt().substr(0, AngelCodeFnt().rfind("xadvance=12") + 10),
          "Char line lacks one of its nine numbers" },
        { "two pages",
          [] { Fnt f; f.common = "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=2\n";
               f.pages = "page id=0 file=\"page.bmp\"\npage id=1 file=\"page.bmp\"\n"; return f.Text(); }(),
          "More than one page" },
        { "glyph outside its page", With(&Fnt::glyphs, Glyph(65, 1, 0, 8, 8) + Glyph(32, 0, 0, 0, 0)).Text(),
          "Glyph rectangle outside its page" },
        { "missing page", With(&Fnt::pages, "page id=0 file=\"absent.bmp\"\n").Text(), "Page image does not load" },
        { "FIFO page", With(&Fnt::pages, "page id=0 file=\"pipe.bmp\"\n").Text(), "Page is not a regular file" },
        { "empty file", "", "Bitmap font file is empty" },
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / ("refused" + std::to_string(serial++) + ".fnt")).string();
        std::ofstream(path, std::ios::binary) << c.text;
        Font font = {};
        std::vector<std::string> warnings = WarningsOf([&] { font = FontCacheGet(path.c_str()); });
        // NOTE: a missing page writes raylib's own warning too, which names the page
        std::vector<std::string> naming;
        for (const std::string &line : warnings) {
            if (line.find("[" + path + "]") != std::string::npos) naming.push_back(line);
        }
        ASSERT_EQ(naming.size(), 1u);
        EXPECT_EQ(naming[0], "FONT: [" + path + "] " + c.fault + " -> Loaded as raylib's default font");
        EXPECT_EQ(font.texture.id, GetFontDefault().texture.id);
    }
}

}  // namespace
