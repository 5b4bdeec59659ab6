// Which page images of a bitmap font (.fnt) are examined before raylib opens them: every page
// raylib's reader would open, found relative to the .fnt's folder. No window is needed: only
// the header is read and the pages are examined, never opened.
#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // getpid: ctest runs test processes side by side

#include <filesystem>  // a fixture folder of its own
#include <fstream>     // the fixture files
#include <string>
#include <vector>

#include "render/bitmap_font_pages.h"  // BitmapFontNamesNonRegularPage

namespace {

namespace fs = std::filesystem;

// A .fnt header whose "common" line is `common` and whose page lines name `pages`
std::string FontText(const std::vector<std::string> &pages, const std::string &common,
                     const char *newline = "\n")
{
    std::string text = std::string("info face=\"Block\" size=8") + newline + common + newline;
    for (size_t i = 0; i < pages.size(); i++) {
        text += "page id=" + std::to_string(i) + " file=\"" + pages[i] + "\"" + newline;
    }
    return text + "chars count=1" + newline + "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0" + newline;
}

// "common" line with a page count
std::string Common(size_t pages)
{
    return "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=" + std::to_string(pages) + " packed=0";
}

// A folder with a regular page, a FIFO, a directory, and a subfolder with a FIFO of its own
class BitmapFontPagesTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("tavlin_fnt_" + std::to_string(getpid()));

    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "fonts");
        std::ofstream(folder / "page.bmp") << "BM";
        ASSERT_EQ(mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
        fs::create_directory(folder / "folder.bmp");
        ASSERT_EQ(mkfifo((folder / "fonts" / "fonts_pipe.bmp").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The answer for a .fnt of `text` written at `name` in the folder
    bool NamesNonRegularPage(const std::string &name, const std::string &text)
    {
        fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return BitmapFontNamesNonRegularPage(path.c_str());
    }
};

TEST_F(BitmapFontPagesTest, EveryPageRaylibWouldOpenIsExamined)
{
    struct Case { const char *name; const char *font; std::string text; bool non_regular; };
    const Case cases[] = {
        { "regular page", "a.fnt", FontText({ "page.bmp" }, Common(1)), false },
        { "missing page", "a.fnt", FontText({ "absent.bmp" }, Common(1)), false },
        { "FIFO page", "a.fnt", FontText({ "pipe.bmp" }, Common(1)), true },
        { "directory page", "a.fnt", FontText({ "folder.bmp" }, Common(1)), true },
        { "FIFO as the second of two pages", "a.fnt", FontText({ "page.bmp", "pipe.bmp" }, Common(2)), true },
        { "FIFO page, no page count (one page)", "a.fnt",
          FontText({ "pipe.bmp" }, "common lineHeight=8 base=8 scaleW=8 scaleH=8"), true },
        { "FIFO page, lines ending in CR LF", "a.fnt", FontText({ "pipe.bmp" }, Common(1), "\r\n"), true },
        // Page names are relative to the .fnt's own folder
        { "FIFO page beside a .fnt in a subfolder", "fonts/b.fnt", FontText({ "fonts_pipe.bmp" }, Common(1)), true },
        { "that name beside a .fnt in the parent", "a.fnt", FontText({ "fonts_pipe.bmp" }, Common(1)), false },
        { "subfolder in the name", "a.fnt", FontText({ "fonts/fonts_pipe.bmp" }, Common(1)), true },
        // raylib stops reading these before it opens any page
        { "no glyph count line", "a.fnt", "info face=\"Block\"\n" + Common(1) + "\npage id=0 file=\"pipe.bmp\"\n", false },
        { "empty file", "a.fnt", "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NamesNonRegularPage(c.font, c.text), c.non_regular);
    }
}

}  // namespace
