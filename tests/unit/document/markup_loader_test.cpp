// Markup loader: the byte scan, its limits, line numbers, automatic ids, attributes and
// inline declarations.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "document_fixtures.h"
#include "document/arena.h"
#include "document/hash.h"
#include "document/id_index.h"
#include "document/markup_loader.h"

namespace {

// Returns null for a null node or for an index at or past child_count, so a missing child never
// reads past the children array; negative indexes are not checked.
Node *Child(Node *node, int index)
{
    return (node != nullptr && index < node->child_count)? node->children[index] : nullptr;
}

// The loader answers null whenever no start tag is reached: no path, a missing file, or text that
// is empty, plain, only commented, only closing tags or only a declaration. The last markup is
// built with an explicit length of 6 because a literal that begins with a zero byte would
// otherwise give an empty string.
TEST(LoadLayout, NoDocumentCases)
{
    EXPECT_EQ(LoadLayout(nullptr), nullptr);
    EXPECT_EQ(LoadLayout("/nonexistent/dir/layout.html"), nullptr);
    std::string directory = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(LoadLayout(directory.c_str()), nullptr);  // a directory reads as no bytes
    for (const std::string &markup : { std::string(""), std::string("just text"), std::string("<!-- <div id='a'></div> -->"),
                                       std::string("</div></text>"), std::string("<!DOCTYPE html>"),
                                       std::string("\0<div>", 6) }) {
        EXPECT_EQ(LoadLayoutText(markup), nullptr) << markup;
    }
}

// resize_file pads the valid markup with zero bytes, so only the size can cause the refusal. For
// 2^31 - 1 bytes, adding the terminator gives 2147483648, one past the largest 32-bit signed
// value. The id lookup shows that nothing from the refused file was indexed.
TEST(LoadLayout, FilesWhoseSizePlusOneExceeds32BitsAreRefused)
{
    // Sparse files of 2 GiB and of 2 GiB - 1 bytes: neither buffer size fits a 32-bit signed number
    for (uintmax_t size : { uintmax_t{ 1 } << 31, (uintmax_t{ 1 } << 31) - 1 }) {
        TempFile file("<div id='big'></div>", ".html");
        std::filesystem::resize_file(file.path, size);
        EXPECT_EQ(LoadLayout(file.path.c_str()), nullptr) << size;
        EXPECT_EQ(IdIndexLookup("big"), nullptr) << size;
    }
}

// Setting the counter to 99 first makes its reset visible. Even a load that fails empties the id
// index, sets auto_id_counter back to 0 and leaves the first arena block unused.
TEST(LoadLayout, EveryLoadDiscardsThePreviousDocument)
{
    ASSERT_NE(LoadLayoutText("<div id='old'><text id='t'/></div>"), nullptr);
    ASSERT_NE(IdIndexLookup("old"), nullptr);
    auto_id_counter = 99;
    EXPECT_EQ(LoadLayout("/nonexistent/layout.html"), nullptr);
    EXPECT_EQ(IdIndexLookup("old"), nullptr);
    EXPECT_EQ(IdIndexLookup("t"), nullptr);
    EXPECT_EQ(auto_id_counter, 0);
    EXPECT_EQ(document_arena.first->used, 0u);
}

// With two top-level elements the later one becomes the root. The earlier one is still found by
// id, but its parent is null: nothing holds it.
TEST(LoadLayout, LastTopLevelElementIsRootAndEarlierOnesStayIndexed)
{
    Node *root = LoadLayoutText("<div id='a'></div><div id='b'></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, "b");
    Node *a = IdIndexLookup("a");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, root);
    EXPECT_EQ(a->parent, nullptr);
}

// The kind comes from an exact, case-sensitive tag name. "Text", the unknown "span" and "< div",
// which has a space after '<', all fall back to NODE_CONTAINER.
TEST(LoadLayout, KindsFromExactTagNames)
{
    Node *root = LoadLayoutText("<div><text/><image/><button/><audio/><circle/><line/><Text/><span/>< div/></div>");
    ASSERT_NE(root, nullptr);
    NodeKind expected[] = { NODE_TEXT, NODE_IMAGE, NODE_BUTTON, NODE_AUDIO, NODE_CIRCLE, NODE_LINE,
                            NODE_CONTAINER, NODE_CONTAINER, NODE_CONTAINER };
    ASSERT_EQ(root->child_count, 9);
    for (int i = 0; i < 9; i++) EXPECT_EQ(root->children[i]->kind, expected[i]) << i;
    EXPECT_EQ(root->kind, NODE_CONTAINER);
}

// Text is kept only when it comes straight after a start tag. " world" after "</text>" is dropped,
// so the div's text stays empty, while "Caption" after the self-closing image becomes the image's
// text. Spaces, CR, LF and tabs are trimmed at both ends, but the double space inside is kept.
TEST(LoadLayout, TextAfterStartTagOnlyIsKept)
{
    Node *root = LoadLayoutText("<div><text>Hello</text> world</div>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->text, "");
    EXPECT_STREQ(Child(root, 0)->text, "Hello");

    root = LoadLayoutText("<image src='a.png'/>Caption");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->text, "Caption");
    EXPECT_STREQ(root->src, "a.png");

    root = LoadLayoutText("<text>  \r\n\t two  words \n </text>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->text, "two  words");
}

// The text is cut to 511 bytes before it is trimmed. In the first case 500 'a', 10 spaces and 90
// 'b' make 600 bytes; the first 511 end with a single 'b', and the trim keeps all of them. In the
// second case 505 'a' plus 6 spaces fill the 511 bytes, so "zzz" is never reached.
TEST(LoadLayout, TextContentKeepsFirst511BytesThenTrims)
{
    std::string body = std::string(500, 'a') + std::string("          ") + std::string(90, 'b');
    Node *root = LoadLayoutText("<text>" + body + "</text>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->text), std::string(500, 'a') + "          " + "b");

    root = LoadLayoutText(std::string("<text>") + std::string(505, 'a') + "       zzz</text>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->text), std::string(505, 'a'));  // the cut falls in the spaces
}

TEST(LoadLayout, LineNumbersCountLineFeedsOnly)
{
    Node *root = LoadLayoutText("<div>\n  <text>Hi</text>\n\n<image/></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->text, "");
    EXPECT_EQ(root->line_number, 1);
    EXPECT_EQ(Child(root, 0)->line_number, 2);
    EXPECT_EQ(Child(root, 1)->line_number, 4);

    root = LoadLayoutText("<div>\r\n  <text>Hi</text>\r\n\r\n<image/></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Child(root, 0)->line_number, 2);
    EXPECT_EQ(Child(root, 1)->line_number, 4);

    root = LoadLayoutText("<!--\n\n-->\n<div\nid='x'>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->line_number, 4);
}

// Every start tag takes the next counter value, even one that then gets its own id. The text is
// the second tag, so "__node_2" is used up and replaced by "t". The image gets "__node_3", and the
// counter ends at 3.
TEST(LoadLayout, AutomaticIdsNumberEveryStartTag)
{
    Node *root = LoadLayoutText("<div><text id='t'/><image/></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, "__node_1");
    EXPECT_STREQ(Child(root, 0)->id, "t");
    EXPECT_STREQ(Child(root, 1)->id, "__node_3");
    EXPECT_EQ(auto_id_counter, 3);
    EXPECT_EQ(IdIndexLookup("__node_2"), nullptr);  // replaced by its id attribute
    EXPECT_EQ(IdIndexLookup("t"), Child(root, 0));
    EXPECT_EQ(IdIndexLookup("__node_3"), Child(root, 1));
}

// A later id attribute replaces an earlier one, and the earlier one is not left in the index.
// id='' keeps the node out of the index under both "" and its automatic id. When two nodes share
// an id, the lookup answers the div, which was entered before its child.
TEST(LoadLayout, IdAttributeVariants)
{
    Node *root = LoadLayoutText("<div id='first' id='second'><text id=''/></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, "second");
    EXPECT_EQ(IdIndexLookup("first"), nullptr);
    EXPECT_EQ(IdIndexLookup("second"), root);
    EXPECT_STREQ(Child(root, 0)->id, "");
    EXPECT_EQ(IdIndexLookup("__node_2"), nullptr);  // an empty id leaves the node out

    root = LoadLayoutText("<div id='d'><text id='d'/></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(IdIndexLookup("d"), root);  // the first entered
}

// An unterminated "<!--" is skipped as its opening bytes only, and the scan goes on, so markup
// after it still loads. In the second case the three openings are skipped and div 'c' gets one
// text child. Declarations and closed comments make no node and use no automatic id, so the
// counter stays at 1.
TEST(LoadLayout, CommentsAndDeclarations)
{
    Node *root = LoadLayoutText("<!-- <div id='a'></div>");
    ASSERT_NE(root, nullptr);  // unterminated: read on after its opening bytes
    EXPECT_STREQ(root->id, "a");

    root = LoadLayoutText("<!--<!--<div id='c'><!--<text/>");  // each unterminated opening is skipped
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, "c");
    EXPECT_EQ(root->child_count, 1);

    root = LoadLayoutText("<!DOCTYPE html>\n<!-- x --><div id='b'><!-- <text/> --></div>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, "b");
    EXPECT_EQ(root->child_count, 0);
    EXPECT_EQ(auto_id_counter, 1);
}

// A closing tag pops the innermost open element whatever its name: "</div>" closes the text and
// "</text>" closes the div, so the image is a new top-level element and becomes the root. Closing
// tags with nothing open are ignored, and elements still open at the end keep their place in the
// tree.
TEST(LoadLayout, ClosingTagsCloseInnermostWhateverTheirName)
{
    Node *root = LoadLayoutText("<div><text>a</div></text><image/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, NODE_IMAGE);  // both closed, the image is top-level
    Node *div = IdIndexLookup("__node_1");
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->child_count, 1);

    root = LoadLayoutText("</x></y><div><text>a");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->child_count, 1);
    EXPECT_STREQ(Child(root, 0)->text, "a");
    EXPECT_EQ(Child(root, 0)->parent, root);
}

// One row of the attribute table: the markup, and the id, class name and source expected on its
// root.
struct AttributeCase {
    const char *markup;
    const char *id;
    const char *class_name;
    const char *src;
};
// Prints a case as its markup, so a failing parameter shows its input.
std::ostream &operator<<(std::ostream &out, const AttributeCase &c) { return out << c.markup; }

class AttributeSyntaxTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeSyntaxTest, ReadsValues)
{
    Node *root = LoadLayoutText(GetParam().markup);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, GetParam().id);
    EXPECT_STREQ(root->class_name, GetParam().class_name);
    EXPECT_STREQ(root->src, GetParam().src);
}

// Unquoted values end at '/' (so "img/a.png" keeps "img") and at whitespace, newline included. A
// stray '/' is skipped, spaces around '=' are allowed, and inside quotes '>', '/', spaces and the
// other kind of quote are kept. An attribute without a value, or a value without a name, is
// skipped. Names are case-sensitive. An unterminated quote runs to the end of the input, and "id="
// at the end or before "/>" gives an empty id.
INSTANTIATE_TEST_SUITE_P(Cases, AttributeSyntaxTest, testing::Values(
    AttributeCase{ "<image src=img/a.png>", "__node_1", "", "img" },
    AttributeCase{ "<div id=main\nclass=x>", "main", "x", "" },
    AttributeCase{ "<div / id='x'>", "x", "", "" },
    AttributeCase{ "<div id = \"q\" class='a\"b'>", "q", "a\"b", "" },
    AttributeCase{ "<div id='a>b/c d'>", "a>b/c d", "", "" },
    AttributeCase{ "<div src id='y'>", "y", "", "" },
    AttributeCase{ "<div ID='y' Class='z'>", "__node_1", "", "" },
    AttributeCase{ "<div =v id='w'>", "w", "", "" },
    AttributeCase{ "<div id='unterminated", "unterminated", "", "" },
    AttributeCase{ "<div id=", "", "", "" },
    AttributeCase{ "<div id=/>", "", "", "" }));

// 600-byte values are kept to their first 511 bytes, and the unknown 70-byte tag name gives a
// container.
TEST(LoadLayout, LongTokensAreCut)
{
    std::string long_name(70, 'n');
    std::string long_value(600, 'v');
    Node *root = LoadLayoutText("<" + long_name + " id='" + long_value + "' src='" + long_value + "'>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, NODE_CONTAINER);
    EXPECT_EQ(std::string(root->src), std::string(511, 'v'));
    EXPECT_EQ(std::string(root->id), std::string(511, 'v'));

    // A 64-byte attribute name is cut to 63 and so is not "id" with a suffix
    root = LoadLayoutText(std::string("<div ") + std::string(63, 'i') + "d='x'>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->id, "__node_1");

    // A tag name cut to 63 bytes still chooses its kind from the kept bytes
    root = LoadLayoutText(std::string("<") + std::string(63, 't') + "ext>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, NODE_CONTAINER);
}

// The class value is split on whitespace into at most eight hashes, in order. Repeated words are
// hashed again, and unused slots stay 0. A second class attribute replaces both class_name and its
// hashes, with tab and newline as separators. With ten words the eighth slot holds "h" and "i" and
// "j" are dropped.
TEST(LoadLayout, ClassWordsAreHashedInOrder)
{
    Node *root = LoadLayoutText("<text class='big  red big'>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->class_name, "big  red big");
    EXPECT_EQ(root->class_hashes[0], Fnv1a32("big"));
    EXPECT_EQ(root->class_hashes[1], Fnv1a32("red"));
    EXPECT_EQ(root->class_hashes[2], Fnv1a32("big"));
    for (int i = 3; i < 8; i++) EXPECT_EQ(root->class_hashes[i], 0u);

    root = LoadLayoutText("<div class='a b c d e f g h i j' class='\tx\ny '>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->class_name, "\tx\ny ");
    EXPECT_EQ(root->class_hashes[0], Fnv1a32("x"));
    EXPECT_EQ(root->class_hashes[1], Fnv1a32("y"));
    EXPECT_EQ(root->class_hashes[2], 0u);

    root = LoadLayoutText("<div class='a b c d e f g h i j'>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->class_hashes[7], Fnv1a32("h"));

    // Only the first 255 bytes are split: a word across the cut is hashed as far as it goes
    std::string value = std::string(250, 'p') + " abcdefgh";
    root = LoadLayoutText("<div class='" + value + "'>");
    ASSERT_NE(root, nullptr);
    // 250 'p' and the space take 251 of the 255 split bytes, which leaves room for "abcd" only;
    // class_name still keeps all 259 bytes.
    EXPECT_EQ(root->class_hashes[1], Fnv1a32("abcd"));
    EXPECT_EQ(std::string(root->class_name), value);
}

// stdout is captured because colour parsing prints a debug line. camera='true' sets the flag but
// 'TRUE' does not, and radius='abc' reads as 0. "3px" reads as 3. autoplay with no value sets 1,
// and loop='no' still sets loop to 1.
TEST(LoadLayout, ShapeAndFlagAttributes)
{
    testing::internal::CaptureStdout();
    Node *root = LoadLayoutText("<div camera='true'><circle radius=5 color=#ff0000/>"
                                "<line x2='30.5' y2=-4 thickness=3px/><audio src='m.ogg' autoplay loop='no'/>"
                                "<div camera='TRUE' radius='abc'/></div>");
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    // Exactly one line, so only the circle's colour went through ParseColor.
    EXPECT_EQ(output, "[C Debug] ParseColor: '#ff0000', len=7\n");
    EXPECT_EQ(root->camera, 1);
    Node *circle = Child(root, 0);
    EXPECT_FLOAT_EQ(circle->radius, 5.0f);
    EXPECT_TRUE(SameColor(circle->color, Color{ 255, 0, 0, 255 }));
    EXPECT_EQ(circle->child_count, 0);  // self-closing
    Node *line = Child(root, 1);
    EXPECT_FLOAT_EQ(line->x2, 30.5f);
    EXPECT_FLOAT_EQ(line->y2, -4.0f);
    EXPECT_FLOAT_EQ(line->thickness, 3.0f);
    Node *audio = Child(root, 2);
    EXPECT_STREQ(audio->src, "m.ogg");
    EXPECT_EQ(audio->autoplay, 1);
    EXPECT_EQ(audio->loop, 1);
    Node *plain = Child(root, 3);
    EXPECT_EQ(plain->camera, 0);
    EXPECT_FLOAT_EQ(plain->radius, 0.0f);
    EXPECT_EQ(plain->autoplay, 0);
}

// Each declaration is applied to both style and hover_style. Empty declarations, the unknown
// "foo", a declaration with no name, the empty "color" and the capitalised "Width" are skipped,
// and the declarations after them still apply. text_color stays opaque black.
TEST(LoadLayout, InlineStyleSetsBothBlocks)
{
    Node *root = LoadLayoutText("<div style='width:50%;;height: 20 ; foo:1; :3; color:; Width:9'>");
    ASSERT_NE(root, nullptr);
    for (const Style *s : { &root->style, &root->hover_style }) {
        EXPECT_EQ(s->width_unit, SIZE_PERCENT);
        EXPECT_FLOAT_EQ(s->width, 50.0f);
        EXPECT_EQ(s->height_unit, SIZE_PX);
        EXPECT_FLOAT_EQ(s->height, 20.0f);
        EXPECT_TRUE(SameColor(s->text_color, Color{ 0, 0, 0, 255 }));
    }
    EXPECT_TRUE(StylesEqual(root->style, root->hover_style));
}

// Names and values are trimmed of spaces, CR and LF. The declarations are parsed once for each
// block, so ParseColor prints twice. display:none clears visible, and "1 2" padding gives a right
// padding of 2.
TEST(LoadLayout, InlineStyleTrimsLineEndsAndPrintsColourTwice)
{
    testing::internal::CaptureStdout();
    Node *root = LoadLayoutText("<div style=\"\n background-color : #abc \r\n; display:none; padding: 1 2\">");
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(output, "[C Debug] ParseColor: '#abc', len=4\n[C Debug] ParseColor: '#abc', len=4\n");
    EXPECT_TRUE(SameColor(root->style.background_color, Color{ 0xAA, 0xBB, 0xCC, 255 }));
    EXPECT_TRUE(SameColor(root->hover_style.background_color, Color{ 0xAA, 0xBB, 0xCC, 255 }));
    EXPECT_EQ(root->visible, 0);
    EXPECT_FLOAT_EQ(root->hover_style.padding_right, 2.0f);
}

TEST(LoadLayout, InlineValueKeepsFirst127Bytes)
{
    std::string path = std::string(200, 's');
    // The space and 200 's' make 201 bytes, and the first 127 of them are the space followed by
    // 126 's'.
    Node *root = LoadLayoutText("<div style='shader: " + path + "'>");
    ASSERT_NE(root, nullptr);
    // The value's 127 bytes begin with the space after ':', which the trim then drops
    EXPECT_EQ(std::string(root->style.shader_path), std::string(126, 's'));
}

TEST(LoadLayout, ZeroByteEndsTheDocument)
{
    // The explicit length keeps the zero byte inside the string. The loader stops there, so the
    // image after it is never entered.
    Node *root = LoadLayoutText(std::string("<div id='a'><text id='t'/>\0<image id='i'/>", 43));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->child_count, 1);
    EXPECT_EQ(IdIndexLookup("i"), nullptr);
}

// A '<' as the very last byte opens a nameless container. As the second start tag it takes
// "__node_2", and because it is never closed it stays a child of the div.
TEST(LoadLayout, LoneAngleBracketAtEndIsAnEmptyContainer)
{
    Node *root = LoadLayoutText("<div><");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->child_count, 1);
    EXPECT_EQ(Child(root, 0)->kind, NODE_CONTAINER);
    EXPECT_STREQ(Child(root, 0)->id, "__node_2");
}

// Only the first 256 divs are pushed. Divs 257 to 300 (44 of them) and the text become children of
// the innermost one: 300 - 256 + 1 = 45. None of these is pushed, so each stays empty, and the
// text's closing tag pops the innermost div; the image then joins its parent.
TEST(LoadLayout, NestingBeyond256OpenElementsIsNotPushed)
{
    std::string markup;
    for (int i = 0; i < 300; i++) markup += "<div>";
    markup += "<text id='deep'>x</text><image id='after'/>";
    Node *root = LoadLayoutText(markup);
    ASSERT_NE(root, nullptr);
    Node *deep = IdIndexLookup("deep");
    ASSERT_NE(deep, nullptr);
    Node *innermost = deep->parent;
    ASSERT_NE(innermost, nullptr);
    int depth = 0;
    for (Node *n = innermost; n != nullptr; n = n->parent) depth++;
    EXPECT_EQ(depth, MAX_OPEN_ELEMENTS);
    // Start tags met while 256 are open become children of the innermost, in order
    EXPECT_EQ(innermost->child_count, 300 - MAX_OPEN_ELEMENTS + 1);
    EXPECT_EQ(innermost->children[innermost->child_count - 1], deep);
    EXPECT_EQ(innermost->children[0]->child_count, 0);
    EXPECT_STREQ(deep->text, "x");
    // The text was not pushed, so its closing tag closes the innermost element
    EXPECT_EQ(IdIndexLookup("after")->parent, innermost->parent);
}

// 3000 classed texts fill at least two arena blocks. Loading the same markup again keeps the same
// first block and the same number of blocks, so the reload reuses them instead of allocating new
// ones.
TEST(LoadLayout, ReloadReusesArenaBlocks)
{
    std::string markup = "<div>";
    for (int i = 0; i < 3000; i++) markup += "<text class='c'>some text</text>";
    markup += "</div>";
    ASSERT_NE(LoadLayoutText(markup), nullptr);
    ArenaBlock *first = document_arena.first;
    int blocks = 0;
    for (ArenaBlock *b = first; b != nullptr; b = b->next) blocks++;
    ASSERT_GE(blocks, 2);
    ASSERT_NE(LoadLayoutText(markup), nullptr);
    int blocks_after = 0;
    for (ArenaBlock *b = document_arena.first; b != nullptr; b = b->next) blocks_after++;
    EXPECT_EQ(document_arena.first, first);
    EXPECT_EQ(blocks_after, blocks);
}

}  // namespace
