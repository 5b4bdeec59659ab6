/**********************************************************************************************
*
*   style_sheet - style-sheet rules, their specificity and their application to a tree
*
*   NOTES:
*     - Whitespace here is exactly space, tab, CR and LF.
*     - Every declaration becomes a rule of its own with its own copy of the selector.
*     - A selector token longer than the bytes kept matches no node; its declarations still
*       take table places. Values keep whole characters at their limit.
*     - The table is sorted by a stable insertion sort over rule indices: equal specificity
*       keeps file order, and loading needs no memory but the file buffer.
*
**********************************************************************************************/
#include "document/style_sheet.h"

#include <cstring>  // strcmp, strchr, strstr, strlen, memcpy

#include "document/file_buffer.h"       // ReadFileBuffer
#include "document/hash.h"              // Fnv1a32 for selectors
#include "document/node.h"              // Node, NodeKind
#include "document/style_properties.h"  // FindStyleProperty, RunSetterOnHoverStyle
#include "document/text_scan.h"         // IsWhitespace, SkipWhitespace, KeepToken, KeepText, TrimInPlace

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr size_t TOKEN_LIMIT = RULE_SELECTOR_SIZE - 1;  // selector and property bytes kept
static constexpr size_t VALUE_LIMIT = RULE_VALUE_SIZE - 1;
static constexpr const char HOVER_SUFFIX[] = ":hover";

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
std::array<StyleRule, MAX_STYLE_RULES> style_rules = {};
int32_t style_rule_count = 0;

static std::array<StyleRule, MAX_STYLE_RULES> sort_scratch;  // the table while it is permuted
static std::array<int16_t, MAX_STYLE_RULES> sort_order;       // rule indices in sorted order

//----------------------------------------------------------------------------------
// Functions: scanning
//----------------------------------------------------------------------------------
// Past a comment opened at `c` ("/*"): after the closing "*/", or after the opening bytes alone
static const char *SkipComment(const char *c, const char *&no_comment_end)
{
    // NOTE: a failed search holds for every later start too, so it is not repeated
    if (no_comment_end != nullptr && c + 2 >= no_comment_end) return c + 2;
    const char *end = std::strstr(c + 2, "*/");
    if (end == nullptr) {
        no_comment_end = c + 2;
        return c + 2;
    }
    return end + 2;
}

// Fills the next table record from a selector token (and whether it was cut), a property and a
// trimmed value
static void AppendRule(const char *selector_token, bool selector_cut, const char *property, const char *value)
{
    StyleRule &rule = style_rules[style_rule_count++];
    rule.selector_cut = selector_cut? 1 : 0;
    char selector[RULE_SELECTOR_SIZE];
    std::memcpy(selector, selector_token, std::strlen(selector_token) + 1);

    char *colon = std::strchr(selector, ':');
    rule.is_hover = 0;
    if (colon != nullptr && std::strcmp(colon, HOVER_SUFFIX) == 0) {
        *colon = '\0';
        rule.is_hover = 1;
    }

    const char *name = selector;
    rule.is_class = 0;
    rule.is_id = 0;
    rule.specificity = SPECIFICITY_TAG;
    if (selector[0] == '.') {
        rule.is_class = 1;
        rule.specificity = SPECIFICITY_CLASS;
        name++;
    } else if (selector[0] == '#') {
        rule.is_id = 1;
        rule.specificity = SPECIFICITY_ID;
        name++;
    }
    std::memcpy(rule.selector, name, std::strlen(name) + 1);
    rule.selector_hash = Fnv1a32(rule.selector);
    std::memcpy(rule.property, property, std::strlen(property) + 1);
    std::memcpy(rule.value, value, std::strlen(value) + 1);
}

// Reads the declarations of one block (after its '{') up to its '}' or the end of the text
static const char *ReadBlock(const char *c, const char *selector_token, bool selector_cut,
                             const char *&no_comment_end)
{
    for (;;) {
        while (IsWhitespace(*c) || *c == ';') c++;
        if (*c == '\0') return c;
        if (*c == '}') return c + 1;
        if (c[0] == '/' && c[1] == '*') { c = SkipComment(c, no_comment_end); continue; }

        const char *start = c;
        while (*c != '\0' && *c != ':' && !IsWhitespace(*c)) c++;
        char property[TOKEN_LIMIT + 1];
        KeepToken(start, c, property, TOKEN_LIMIT);

        // NOTE: the ':' is searched across ';', '}', line ends and later rules
        while (*c != '\0' && *c != ':') c++;
        if (*c == ':') c++;
        while (*c == ' ' || *c == '\t') c++;

        start = c;
        while (*c != '\0' && *c != ';' && *c != '}') c++;
        char value_text[VALUE_LIMIT + 1];
        KeepText(start, c, value_text, VALUE_LIMIT);
        const char *value = TrimInPlace(value_text);

        if (selector_token[0] == '\0' || property[0] == '\0' || value[0] == '\0') continue;
        if (style_rule_count >= MAX_STYLE_RULES) continue;
        AppendRule(selector_token, selector_cut, property, value);
    }
}

// One forward pass over the sheet, appending a rule for every usable declaration
static void ScanStyleSheet(const char *c)
{
    const char *no_comment_end = nullptr;  // no "*/" starts at or after this byte, once known
    while (*c != '\0') {
        c = SkipWhitespace(c);
        if (*c == '\0') break;
        if (c[0] == '/' && c[1] == '*') { c = SkipComment(c, no_comment_end); continue; }

        const char *start = c;
        while (*c != '\0' && *c != '{' && !IsWhitespace(*c)) c++;
        char selector_token[TOKEN_LIMIT + 1];
        KeepToken(start, c, selector_token, TOKEN_LIMIT);
        bool selector_cut = static_cast<size_t>(c - start) > TOKEN_LIMIT;

        const char *brace = std::strchr(c, '{');
        if (brace == nullptr) break;
        c = ReadBlock(brace + 1, selector_token, selector_cut, no_comment_end);
    }
}

// Stable sort of the rules in use by ascending specificity
static void SortRules()
{
    int count = style_rule_count;
    for (int i = 0; i < count; i++) {
        int16_t index = static_cast<int16_t>(i);
        int j = i;
        while (j > 0 && CompareRuleSpecificity(style_rules[sort_order[j - 1]], style_rules[index]) > 0) {
            sort_order[j] = sort_order[j - 1];
            j--;
        }
        sort_order[j] = index;
    }
    for (int i = 0; i < count; i++) sort_scratch[i] = style_rules[sort_order[i]];
    for (int i = 0; i < count; i++) style_rules[i] = sort_scratch[i];
}

// Replaces the rule table with the rules of a file (null path or unreadable file: no rules)
void LoadStyleSheet(const char *path)
{
    style_rule_count = 0;
    char *buffer = ReadFileBuffer(path, nullptr);
    if (buffer == nullptr) return;
    ScanStyleSheet(buffer);
    SortRules();
    FreeFileBuffer(buffer);
}

// a's specificity minus b's: the one ordering of the rule table
int32_t CompareRuleSpecificity(const StyleRule &a, const StyleRule &b)
{
    return a.specificity - b.specificity;
}

//----------------------------------------------------------------------------------
// Functions: applying
//----------------------------------------------------------------------------------
// Node kind a tag selector names by its first byte
static NodeKind KindOfSelector(char first)
{
    switch (first) {
        case 'a': return NODE_AUDIO;
        case 'b': return NODE_BUTTON;
        case 'c': return NODE_CIRCLE;
        case 'i': return NODE_IMAGE;
        case 'l': return NODE_LINE;
        case 't': return NODE_TEXT;
        default: return NODE_CONTAINER;
    }
}

// True when a rule selects the node
static bool RuleMatches(const StyleRule &rule, const Node *node)
{
    // NOTE: the kept prefix of a cut selector is not what the sheet named: no node, whatever the kind
    if (rule.selector_cut) return false;
    if (rule.is_class) {
        if (rule.selector_hash == 0) return false;
        for (uint32_t hash : node->class_hashes) {
            if (hash == 0) return false;
            if (hash == rule.selector_hash) return true;
        }
        return false;
    }
    if (rule.is_id) return std::strcmp(node->id, rule.selector) == 0;
    return rule.selector[0] != '\0' && KindOfSelector(rule.selector[0]) == node->kind;
}

// Applies the rule table to a node and its whole subtree, hidden nodes included
void ApplyStyleRules(Node *node)
{
    if (node == nullptr) return;
    for (int32_t i = 0; i < style_rule_count; i++) {
        const StyleRule &rule = style_rules[i];
        if (!RuleMatches(rule, node)) continue;
        const StyleProperty *row = FindStyleProperty(rule.property);
        if (row == nullptr) continue;
        if (rule.is_hover) {
            RunSetterOnHoverStyle(node, row->setter, rule.value);
            node->has_hover_style = 1;
        } else {
            RunSetterOnBothStyles(node, row->setter, rule.value);
        }
    }
    for (int32_t i = 0; i < node->child_count; i++) ApplyStyleRules(node->children[i]);
}
