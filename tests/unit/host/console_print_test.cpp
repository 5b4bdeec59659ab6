// ConsolePrint: how texts become history lines (splitting at newlines and at 127 bytes) and
// how a full history drops its oldest lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/console.h"

namespace {

// Empties the history before a case
void ClearHistory()
{
    // History() reads each line only up to its first NUL, so a line that ConsolePrint left without
    // a terminator would compare with these 0x7f bytes appended.
    console_line_count = 0;
    for (ConsoleLine &line : console_history) line.fill('\x7f');  // garbage that must not show through
}

// The history lines in use, oldest first
std::vector<std::string> History()
{
    std::vector<std::string> lines;
    // Only the first console_line_count entries are read. The rest may still hold older text or
    // the fill.
    for (int i = 0; i < console_line_count; i++) lines.emplace_back(console_history[i].data());
    return lines;
}

struct PrintCase {
    const char *name;
    std::string text;
    std::vector<std::string> lines;
};

TEST(ConsolePrint, SplitsTextIntoHistoryLines)
{
    // A 127-character text fills one history line exactly, so a127 and b127 mark where the splits
    // fall. In the 300-character case, 300 = 127 + 127 + 46.
    const std::string a127(127, 'a');
    const std::string b127(127, 'b');
    const std::vector<PrintCase> cases = {
        { "empty text adds nothing", "", {} },
        { "one line", "hello", { "hello" } },
        { "two newlines make an empty middle line", "a\n\nb", { "a", "", "b" } },
        { "a lone newline is one empty line", "\n", { "" } },
        { "a final newline adds no empty line", "a\n", { "a" } },
        { "a leading newline is an empty line", "\nx", { "", "x" } },
        { "300 characters split 127, 127, 46", a127 + b127 + std::string(46, 'c'),
          { a127, b127, std::string(46, 'c') } },
        { "a newline right after a full line is consumed with it", a127 + "\nz", { a127, "z" } },
        { "a second newline after a full line is an empty line", a127 + "\n\nz", { a127, "", "z" } },
        { "exactly 127 characters stay one line", a127, { a127 } },
        { "128 characters spill one", a127 + "q", { a127, "q" } },
    };
    for (const PrintCase &c : cases) {
        // Each case starts from an empty history, so its lines are compared alone.
        ClearHistory();
        ConsolePrint(c.text.c_str());
        EXPECT_EQ(History(), c.lines) << c.name;
    }
}

TEST(ConsolePrint, FullHistoryDropsTheOldestLine)
{
    ClearHistory();
    for (int i = 0; i < 25; i++) ConsolePrint(("line " + std::to_string(i)).c_str());
    std::vector<std::string> expected;
    for (int i = 5; i < 25; i++) expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(History(), expected);
}

TEST(ConsolePrint, LongTextIntoFullHistoryKeepsTheNewestTwenty)
{
    ClearHistory();
    std::string text;
    // Thirty lines go in one call, each ending in a newline that adds no empty line. The history
    // keeps 10 through 29.
    for (int i = 0; i < 30; i++) text += std::to_string(i) + "\n";
    ConsolePrint(text.c_str());
    ASSERT_EQ(console_line_count, CONSOLE_HISTORY_LINES);
    EXPECT_EQ(History().front(), "10");
    EXPECT_EQ(History().back(), "29");
}

}  // namespace
