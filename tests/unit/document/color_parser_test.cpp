// Colour parser: hex and functional forms, failure colours and the debug lines.
#include <gtest/gtest.h>

#include <string>

#include "document/color_parser.h"

namespace {

// One parameter row: the input text, the expected RGBA and the exact text ParseColor prints.
struct ColorCase {
    const char *text;
    Color expected;
    const char *output;  // exact standard output
};

// Gives gtest a readable name for a row in failure messages.
std::ostream &operator<<(std::ostream &out, const ColorCase &c) { return out << '"' << c.text << '"'; }

class ParseColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ParseColorTest, GivesColorAndDebugLines)
{
    const ColorCase &c = GetParam();
    // Capture covers only the ParseColor call, so output holds just its debug lines.
    testing::internal::CaptureStdout();
    Color color = ParseColor(c.text);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(color.r, c.expected.r);
    EXPECT_EQ(color.g, c.expected.g);
    EXPECT_EQ(color.b, c.expected.b);
    EXPECT_EQ(color.a, c.expected.a);
    EXPECT_EQ(output, c.output);
}

// Each hex input prints one line with its text and length. A failed hex parse gives opaque black.
// "#12345g" also prints the digit values, with -1 for 'g'. Lengths that match no form print an
// unexpected-length line.
INSTANTIATE_TEST_SUITE_P(HexForms, ParseColorTest, testing::Values(
    ColorCase{ "#fff", { 255, 255, 255, 255 }, "[C Debug] ParseColor: '#fff', len=4\n" },
    ColorCase{ "#FF8000", { 255, 128, 0, 255 }, "[C Debug] ParseColor: '#FF8000', len=7\n" },
    ColorCase{ "#ff8000", { 255, 128, 0, 255 }, "[C Debug] ParseColor: '#ff8000', len=7\n" },
    ColorCase{ "#ff800080", { 255, 128, 0, 128 }, "[C Debug] ParseColor: '#ff800080', len=9\n" },
    ColorCase{ "#12345g", { 0, 0, 0, 255 },
               "[C Debug] ParseColor: '#12345g', len=7\n[C Debug] HexVal 7-char failed: 1 2 3 4 5 -1\n" },
    ColorCase{ "#ff00", { 0, 0, 0, 255 },
               "[C Debug] ParseColor: '#ff00', len=5\n[C Debug] ParseColor unexpected len=5\n" },
    ColorCase{ "#", { 0, 0, 0, 255 }, "[C Debug] ParseColor: '#', len=1\n[C Debug] ParseColor unexpected len=1\n" },
    ColorCase{ "#123456789abc", { 0, 0, 0, 255 },
               "[C Debug] ParseColor: '#123456789abc', len=10\n[C Debug] ParseColor unexpected len=10\n" },
    ColorCase{ "#ff80008z", { 0, 0, 0, 255 }, "[C Debug] ParseColor: '#ff80008z', len=9\n" },
    ColorCase{ "#fgf", { 0, 0, 0, 255 }, "[C Debug] ParseColor: '#fgf', len=4\n" }));

// Functional forms print nothing. The expected values match a component taken as an integer and
// kept to its low byte: 300 gives 44 and -1 gives 255. Alpha matches the number times 255 cut the
// same way: 0.5 gives 127, 2 gives 510, then 254, and -0.5 gives -127, then 129.
INSTANTIATE_TEST_SUITE_P(FunctionalForms, ParseColorTest, testing::Values(
    ColorCase{ "rgb(255, 0, 0)", { 255, 0, 0, 255 }, "" },
    ColorCase{ "rgb(255 ,0,0)", { 0, 0, 0, 0 }, "" },
    ColorCase{ "rgb(1,2,3", { 1, 2, 3, 255 }, "" },
    ColorCase{ "rgb(300,-1,0)", { 44, 255, 0, 255 }, "" },
    ColorCase{ "rgba(10,20,30,0.5)", { 10, 20, 30, 127 }, "" },
    ColorCase{ "rgba(10,20,30,1)", { 10, 20, 30, 255 }, "" },
    ColorCase{ "rgba(10,20,30,2)", { 10, 20, 30, 254 }, "" },
    ColorCase{ "rgba(10,20,30,-0.5)", { 10, 20, 30, 129 }, "" },
    ColorCase{ "rgba(10,20,30,nan)", { 10, 20, 30, 0 }, "" },
    ColorCase{ "rgba(10,20,30,1e30)", { 10, 20, 30, 0 }, "" },
    ColorCase{ "rgba(10,20,30)", { 0, 0, 0, 0 }, "" },
    ColorCase{ "rgba 1,2,3", { 0, 0, 0, 0 }, "" }));

// Names, uppercase, a space before the bracket and empty text all give transparent black with no
// output.
INSTANTIATE_TEST_SUITE_P(NotColors, ParseColorTest, testing::Values(
    ColorCase{ "red", { 0, 0, 0, 0 }, "" },
    ColorCase{ "RGB(1,2,3)", { 0, 0, 0, 0 }, "" },
    ColorCase{ "rgb (1,2,3)", { 0, 0, 0, 0 }, "" },
    ColorCase{ "", { 0, 0, 0, 0 }, "" }));

// Null text takes the same silent transparent result.
TEST(ParseColor, NullTextIsTransparentAndSilent)
{
    testing::internal::CaptureStdout();
    Color color = ParseColor(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(color.a, 0);
    EXPECT_EQ(color.r, 0);
}

TEST(HexVal, DigitsAndOtherBytes)
{
    EXPECT_EQ(HexVal('0'), 0);
    EXPECT_EQ(HexVal('9'), 9);
    EXPECT_EQ(HexVal('a'), 10);
    EXPECT_EQ(HexVal('F'), 15);
    // Non-digit bytes, including the neighbours of each digit range, NUL and a byte above 0x7F,
    // give -1; int(c) names the failing byte.
    for (char c : { 'g', 'G', '/', ':', '@', '`', ' ', '\0', static_cast<char>(0xC3) }) EXPECT_EQ(HexVal(c), -1) << int(c);
}

}  // namespace
