// Measure pass with content that needs a graphics context: text in the default font and in
// a font file, buttons, and images. Without a display each test runs itself again in a copy
// of this program under `xvfb-run -a`.
#include <gtest/gtest.h>

#include <unistd.h>  // readlink for the path of this program

#include <cstdlib>     // getenv, system
#include <filesystem>  // temp_directory_path for the image fixture
#include <string>

#include "layout_fixtures.h"     // LoadLayoutFixture, NodeById
#include "assets/asset_cache.h"  // the caches the measure pass fills

namespace {

constexpr const char *FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char *SAMPLE_TEXT = "Hello layout";

// True when an X display is named in the environment
bool HaveDisplay()
{
    const char *display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

// Runs the current test again in a copy of this program under its own virtual display
void RerunUnderXvfb()
{
    char self[4096] = {};
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // NOTE: a first display number of its own keeps parallel xvfb-run -a calls from racing
    std::string command = "xvfb-run -a -n " + std::to_string(100 + getpid() % 29900) + " '" + self +
                          "' --gtest_filter=" + test->test_suite_name() + "." + test->name();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// One hidden window for the suite, left open until the process ends
// NOTE: closing it unloads Mesa's driver, whose leftover strings LeakSanitizer then reports
class LayoutContent : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!HaveDisplay()) return;
        SetTraceLogLevel(LOG_WARNING);
        SetConfigFlags(FLAG_WINDOW_HIDDEN);
        InitWindow(64, 64, "layout content");
    }
    static void TearDownTestSuite()
    {
        if (!HaveDisplay()) return;
        TextureCacheRelease();
        FontCacheRelease();
    }
    // True when the test body should run here; false after running it under xvfb-run
    static bool RunsHere()
    {
        if (HaveDisplay()) {
            EXPECT_TRUE(IsWindowReady());
            return IsWindowReady();
        }
        RerunUnderXvfb();
        return false;
    }
};

TEST_F(LayoutContent, DefaultFontMeasuresAtTheTruncatedSizeButKeepsTheFractionAsHeight)
{
    if (!RunsHere()) return;
    ASSERT_NE(MeasureText(SAMPLE_TEXT, 12), MeasureText(SAMPLE_TEXT, 13));
    MeasureNode(LoadLayoutFixture(
        std::string("<div><text id='t' style='font-size:12.9'>") + SAMPLE_TEXT + "</text>"
        "<button id='b' style='font-size:12.9'>" + SAMPLE_TEXT + "</button></div>"));
    ExpectBox("t", 0.0f, 0.0f, static_cast<float>(MeasureText(SAMPLE_TEXT, 12)), 12.9f);
    ExpectBox("b", 0.0f, 0.0f, static_cast<float>(MeasureText(SAMPLE_TEXT, 12)) + 10.0f, 12.9f);
}

TEST_F(LayoutContent, EmptyTextAndButtonMeasureZero)
{
    if (!RunsHere()) return;
    MeasureNode(LoadLayoutFixture("<div><text id='t'></text><button id='b'/></div>"));
    ExpectBox("t", 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectBox("b", 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(LayoutContent, FontFileIsMeasuredWithLetterSpacingOneAndMissingFileFallsBack)
{
    if (!RunsHere()) return;
    Font reference = LoadFont(FONT_FILE);
    ASSERT_NE(reference.texture.id, 0u);
    Vector2 expected = MeasureTextEx(reference, SAMPLE_TEXT, 20.0f, 1.0f);
    UnloadFont(reference);
    MeasureNode(LoadLayoutFixture(
        std::string("<div>") +
        "<text id='font' style='font-size:20; font-family:" + FONT_FILE + "; padding:3'>" + SAMPLE_TEXT + "</text>"
        "<text id='missing' style='font-size:20; font-family:no-such-font.ttf'>" + SAMPLE_TEXT + "</text>"
        "</div>"));
    ExpectBox("font", 0.0f, 0.0f, expected.x + 6.0f, expected.y + 6.0f);
    ExpectBox("missing", 0.0f, 0.0f, static_cast<float>(MeasureText(SAMPLE_TEXT, 20)), 20.0f);
}

TEST_F(LayoutContent, ImageTakesItsTextureSizeAndAMissingImageMeasuresZero)
{
    if (!RunsHere()) return;
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tavlin_layout_image_" + std::to_string(getpid()) + ".png")).string();
    Image image = GenImageColor(7, 5, RED);
    ASSERT_TRUE(ExportImage(image, path.c_str()));
    UnloadImage(image);
    MeasureNode(LoadLayoutFixture(
        "<div><image id='img' src='" + path + "' style='padding-left:4'/>"
        "<image id='missing' src='no-such-image.png'/><image id='none'/></div>"));
    std::remove(path.c_str());
    ExpectBox("img", 0.0f, 0.0f, 11.0f, 5.0f);
    ExpectBox("missing", 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectBox("none", 0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace
