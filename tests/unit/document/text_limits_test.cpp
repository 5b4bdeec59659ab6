// Byte limits of texts that can come back to Python: a cut keeps whole UTF-8 characters, while
// bytes that are not UTF-8 are cut exactly at the limit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document_fixtures.h"
#include "document/id_index.h"
#include "document/markup_loader.h"
#include "document/style_properties.h"
#include "document/text_scan.h"

namespace {

// One byte limit: how a text reaches it and where the kept text ends up
struct LimitSite {
    const char *name;
    size_t limit;
    std::function<const char *(const std::string &)> keep;  // the kept text, or null without a node
};
std::ostream &operator<<(std::ostream &out, const LimitSite &site) { return out << site.name; }

// A text field of a loaded node, or null without a node
const char *Kept(const Node *node, const char *Node::*field) { return node ? node->*field : nullptr; }

// The shader path of a loaded node, or null without a node
const char *KeptShader(const Node *node) { return node ? node->style.shader_path : nullptr; }

// A fresh node after the shader setter has run with `value`
const Node *ShaderSetTo(const std::string &value)
{
    Node *node = FreshNode();
    if (node != nullptr) StyleShader(node, value.c_str());
    return node;
}

const LimitSite limit_sites[] = {
    { "text_content", TEXT_CONTENT_LIMIT,
      [](const std::string &v) { return Kept(LoadLayoutText("<text>" + v + "</text>"), &Node::text); } },
    { "quoted_id", ATTRIBUTE_VALUE_LIMIT,
      [](const std::string &v) { return Kept(LoadLayoutText("<div id='" + v + "'></div>"), &Node::id); } },
    { "unquoted_id", ATTRIBUTE_VALUE_LIMIT,
      [](const std::string &v) { return Kept(LoadLayoutText("<div id=" + v + "></div>"), &Node::id); } },
    { "src", ATTRIBUTE_VALUE_LIMIT,
      [](const std::string &v) { return Kept(LoadLayoutText("<image src='" + v + "'/>"), &Node::src); } },
    { "inline_value", INLINE_VALUE_LIMIT,
      [](const std::string &v) { return KeptShader(LoadLayoutText("<div style='shader:" + v + "'></div>")); } },
    { "sheet_value", RULE_VALUE_SIZE - 1,
      [](const std::string &v) { return KeptShader(LoadDocumentText("<div id='x'></div>", "#x { shader: " + v + " }")); } },
    { "path", PATH_VALUE_LIMIT, [](const std::string &v) { return KeptShader(ShaderSetTo(v)); } },
    { "quoted_path", PATH_VALUE_LIMIT, [](const std::string &v) { return KeptShader(ShaderSetTo("'" + v + "'")); } },
};

// Two-, three- and four-byte characters
const char *const characters[] = { "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80" };

class WholeCharacterLimitTest : public testing::TestWithParam<LimitSite> {};

// Every position of the cut inside a character: `shift` ASCII bytes, then the character repeated
// past the limit; the kept text is the longest run of whole characters within the limit
TEST_P(WholeCharacterLimitTest, KeepsWholeCharactersAtEveryCutPosition)
{
    const LimitSite &site = GetParam();
    for (const char *character : characters) {
        size_t width = std::string(character).size();
        for (size_t shift = 0; shift < width; shift++) {
            SCOPED_TRACE(testing::Message() << width << "-byte character after " << shift << " ASCII bytes");
            std::string value(shift, 'a');
            while (value.size() < site.limit + 8) value += character;
            std::string expected = value.substr(0, shift + (site.limit - shift) / width * width);

            const char *kept = site.keep(value);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(std::string(kept), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, WholeCharacterLimitTest, testing::ValuesIn(limit_sites),
                         [](const testing::TestParamInfo<LimitSite> &info) { return std::string(info.param.name); });

// The cut id is the node's id in the index: a lookup by its whole-character prefix finds it
TEST(WholeCharacterLimit, CutIdIsFoundByItsWholeCharacterPrefix)
{
    for (const char *character : characters) {
        size_t width = std::string(character).size();
        for (size_t split = 1; split < width; split++) {
            SCOPED_TRACE(testing::Message() << width << "-byte character split after " << split << " bytes");
            std::string prefix(ATTRIBUTE_VALUE_LIMIT - split, 'i');
            Node *root = LoadLayoutText("<div><text id='" + prefix + character + "tail'/></div>");
            ASSERT_NE(root, nullptr);
            ASSERT_EQ(root->child_count, 1);
            EXPECT_EQ(IdIndexLookup(prefix.c_str()), root->children[0]);
            EXPECT_EQ(std::string(root->children[0]->id), prefix);
        }
    }
}

struct RawCutCase {
    const char *name;
    std::string front;  // the value's first bytes
    std::string bytes;  // what stands around the limit
    size_t before;      // bytes of `bytes` that fall before the limit
};
std::ostream &operator<<(std::ostream &out, const RawCutCase &c) { return out << c.name; }

class RawBytesAtLimitTest : public testing::TestWithParam<RawCutCase> {};

// Bytes that are not well-formed UTF-8 where the limit falls, or before it, are cut exactly at
// the limit, as before
TEST_P(RawBytesAtLimitTest, AreCutAtTheLimit)
{
    const RawCutCase &c = GetParam();
    for (const LimitSite &site : limit_sites) {
        SCOPED_TRACE(site.name);
        std::string value = c.front + std::string(site.limit - c.before - c.front.size(), 'a') + c.bytes + "zz";
        const char *kept = site.keep(value);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(std::string(kept), value.substr(0, site.limit));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RawBytesAtLimitTest, testing::Values(
    RawCutCase{ "lead_without_continuation", "", "\xC3" "a", 1 },
    RawCutCase{ "lead_with_too_few_continuations", "", "\xF0\x9F\x98" "a", 2 },
    RawCutCase{ "overlong_two_bytes", "", "\xC0\x80", 1 },
    RawCutCase{ "overlong_three_bytes", "", "\xE0\x80\x80", 2 },
    RawCutCase{ "surrogate", "", "\xED\xA0\x80", 1 },
    RawCutCase{ "above_last_code_point", "", "\xF4\x90\x80\x80", 3 },
    RawCutCase{ "lead_byte_beyond_f4", "", "\xF5\x80\x80\x80", 1 },
    RawCutCase{ "continuations_only", "", "\x80\x80\x80\x80", 3 },
    RawCutCase{ "invalid_byte_earlier", "\xFF", "\xC3\xA9", 1 },
    RawCutCase{ "split_character_earlier", "\xE2\x82", "\xC3\xA9", 1 }));

}  // namespace
