// Which bitmap fonts (.fnt) raylib's reader is let to load: every line and field it reads, the
// page it opens (found relative to the .fnt's folder, never a FIFO), and the glyph rectangles
// against the pages' real sizes. No window is needed: pages load as images on the CPU.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // getpid: ctest runs test processes side by side

#include <cstdint>     // uint8_t, uint32_t for the BMP header
#include <filesystem>  // a fixture folder of its own
#include <fstream>     // the fixture files
#include <string>
#include <vector>

#include "assets/bitmap_font_check.h"  // BitmapFontFileCheck

namespace {

namespace fs = std::filesystem;

// A white 24-bit BMP of width x height
std::string Bmp(int width, int height)
{
    int row = (width*3 + 3) & ~3;
    uint32_t data = static_cast<uint32_t>(row*height);
    std::string out = "BM";
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++) out += static_cast<char>((value >> (8*i)) & 0xff);
    };
    put(54 + data, 4); put(0, 4); put(54, 4);
    put(40, 4); put(static_cast<uint32_t>(width), 4); put(static_cast<uint32_t>(height), 4);
    put(1, 2); put(24, 2); put(0, 4); put(data, 4); put(2835, 4); put(2835, 4); put(0, 4); put(0, 4);
    out += std::string(data, '\xff');
    return out;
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

// A folder with an 8 x 8 page, an 8 x 16 one, a 2048 x 2048 one, one that is no image, a FIFO, a directory, and a subfolder with a page
class BitmapFontCheckTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("tavlin_fnt_" + std::to_string(getpid()));

    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "fonts");
        std::ofstream(folder / "page.bmp", std::ios::binary) << Bmp(8, 8);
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
        { "a first line longer than the line buffer", "a.fnt", With(&Fnt::info, long_info).Text() },
        { "header only, no newline at its end", "a.fnt", "info\ncommon lineHeight=8 base=8 scaleW=8 scaleH=8" },
        // The glyph lines
        { "last glyph line without a newline, nothing after", "a.fnt",
          [] { Fnt f; f.tail = ""; f.glyphs.pop_back(); return f.Text(); }() },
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
    // Every truncation of a valid file that ends with its last glyph line ends a line the reader
    // needs without its newline, or leaves it fewer lines than it reads
    const std::string shortest = With(&Fnt::tail, "").Text();
    ASSERT_TRUE(Check("a.fnt", shortest));
    for (size_t size = 0; size < shortest.size(); size++) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        EXPECT_FALSE(Check("a.fnt", shortest.substr(0, size)));
    }
}

}  // namespace
