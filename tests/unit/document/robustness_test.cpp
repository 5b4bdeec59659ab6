// Robustness: random and mutated byte strings fed to the loaders, the colour parser and the
// setters must never crash or read outside their buffers (run it in the sanitizer build),
// and a document arena that refuses every block leaves out only what it could not provide.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document_fixtures.h"
#include "document/arena.h"
#include "document/color_parser.h"
#include "document/id_index.h"
#include "document/style_properties.h"

namespace {

constexpr int DOCUMENT_ITERATIONS = 3000;  // a layout and a sheet each
constexpr int TEXT_ITERATIONS = 20000;

const char *LAYOUT_SEEDS[] = {
    "<div id='a' class='x y'><text style='width: 50%; color: #fff'>Hi</text><image src=a.png/></div>",
    "<!-- c --><circle radius=5 color=#ff0000/><line x2=1 y2=2 thickness=3/>",
    "<!DOCTYPE x><audio src=\"m.ogg\" autoplay loop><button camera=true>b</button>",
    "<div style=\"padding: 1 2 3 4; margin: 5; shader: 'a.fs'; font-family: \"f.ttf\"\">",
};
const char *SHEET_SEEDS[] = {
    "div { width: 10px; color: rgb(1,2,3) } .a:hover { display: none } #b { padding: 1 2 }",
    "/* c */ text { font-size: 1e2; } .x { shader: 'p.fs'; z-index: 3 } button:hover { tint: #abcdef80 }",
};
const char SPECIAL_BYTES[] = "<>/='\" \t\r\n!-:;{}*#%.()\0";

// A copy of `bytes` in a heap block of exactly its size plus the terminator
std::unique_ptr<char[]> ExactCopy(const std::string &bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    return copy;
}

// A random mutation of a seed: byte flips, special bytes, cuts, inserts and duplications
std::string Mutate(std::mt19937 &random, const std::string &seed)
{
    std::string bytes = seed;
    int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits; i++) {
        size_t at = bytes.empty()? 0 : random() % bytes.size();
        switch (random() % 5) {
            case 0: if (!bytes.empty()) bytes[at] = static_cast<char>(random()); break;
            case 1: bytes.insert(at, 1, SPECIAL_BYTES[random() % (sizeof(SPECIAL_BYTES) - 1)]); break;
            case 2: bytes.resize(at); break;
            case 3: bytes.insert(at, bytes.substr(at, random() % 64)); break;
            default: bytes.insert(at, std::string(random() % 700, static_cast<char>('a' + random() % 26))); break;
        }
    }
    return bytes;
}

// Random bytes weighted towards the syntax's own characters
std::string RandomBytes(std::mt19937 &random)
{
    std::string bytes(random() % 300, '\0');
    for (char &c : bytes) {
        c = (random() % 2 == 0)? SPECIAL_BYTES[random() % (sizeof(SPECIAL_BYTES) - 1)] : static_cast<char>(random());
    }
    return bytes;
}

TEST(Robustness, MutatedLayoutsAndSheetsLoadAndApply)
{
    std::mt19937 random(12345);
    testing::internal::CaptureStdout();
    for (int i = 0; i < DOCUMENT_ITERATIONS; i++) {
        std::string layout = (i % 4 == 3)? RandomBytes(random) : Mutate(random, LAYOUT_SEEDS[i % 4]);
        std::string sheet = (i % 5 == 4)? RandomBytes(random) : Mutate(random, SHEET_SEEDS[i % 2]);
        Node *root = LoadDocumentText(layout, sheet);
        if (root != nullptr) {
            ASSERT_LE(root->child_count, root->child_capacity);
            ASSERT_NE(root->text, nullptr);
            ASSERT_NE(root->id, nullptr);
        }
        ASSERT_LE(style_rule_count, MAX_STYLE_RULES);
    }
    testing::internal::GetCapturedStdout();
}

TEST(Robustness, ColourParserAndSettersTakeAnyText)
{
    std::mt19937 random(777);
    const char *seeds[] = { "#fff", "#ff8000", "#ff800080", "rgb(1,2,3)", "rgba(1,2,3,0.5)", "50%", "1 2 3 4",
                            "'path.fs'", "row", "none", "grow" };
    Node *node = FreshNode();
    ASSERT_NE(node, nullptr);
    testing::internal::CaptureStdout();
    for (int i = 0; i < TEXT_ITERATIONS; i++) {
        std::string text = (i % 3 == 2)? RandomBytes(random) : Mutate(random, seeds[i % 11]);
        text = text.substr(0, std::strlen(text.c_str()));  // texts end at their first zero byte
        std::unique_ptr<char[]> value = ExactCopy(text);
        ParseColor(value.get());
        const StyleProperty &row = style_properties[i % STYLE_PROPERTY_COUNT];
        RunSetterOnBothStyles(node, row.setter, value.get());
        SizeUnit unit;
        float number;
        ParseSize(value.get(), unit, number);
        ASSERT_GE(static_cast<int>(unit), SIZE_PX);
        ASSERT_LE(static_cast<int>(unit), SIZE_FIT_CONTENT);
    }
    testing::internal::GetCapturedStdout();
}

TEST(Robustness, ExhaustedArenaSkipsWhatItCannotAllocate)
{
    // One block with room for exactly one node; the block size is one that no block can have,
    // so every further placement is refused as when the heap has no more memory
    DocumentArenaFree();
    ArenaInit(&document_arena, sizeof(Node));
    ASSERT_NE(document_arena.first, nullptr);
    document_arena.block_size = UINT64_MAX;

    Node *root = LoadDocumentText("<div id='main' class='panel' src='a.png' style='width: 50; justify-content: center'>"
                                  "Hello<text id='t'>x</text><image/></div>",
                                  "div { height: 20; text-align: right } .panel { top: 3 }");
    ASSERT_NE(root, nullptr);
    // The node itself came from the arena; none of its texts could
    EXPECT_EQ(root->id, EMPTY_TEXT);
    EXPECT_EQ(root->class_name, EMPTY_TEXT);
    EXPECT_EQ(root->src, EMPTY_TEXT);
    EXPECT_EQ(root->text, EMPTY_TEXT);
    EXPECT_EQ(root->style.justify_content, EMPTY_TEXT);
    EXPECT_EQ(root->hover_style.text_align, EMPTY_TEXT);
    EXPECT_EQ(IdIndexLookup("main"), nullptr);
    // Values that need no memory are still set
    EXPECT_FLOAT_EQ(root->style.width, 50.0f);
    EXPECT_FLOAT_EQ(root->hover_style.height, 20.0f);
    EXPECT_FLOAT_EQ(root->style.top, 0.0f);  // no class text, so no class words either
    // Start tags without a node are neither linked nor pushed: "</text>" closes the div, and
    // the top-level image that could not be made does not replace the root
    EXPECT_EQ(root->child_count, 0);
    EXPECT_EQ(IdIndexLookup("t"), nullptr);
    EXPECT_EQ(auto_id_counter, 3);
    DocumentArenaFree();
}

}  // namespace
