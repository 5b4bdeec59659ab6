/**********************************************************************************************
*
*   style_sheet - style-sheet rules, their specificity and their application to a tree
*
*   LoadStyleSheet reads a CSS-like file into the rule table, one rule per declaration,
*   sorted by ascending specificity (id 100, class 10, tag 1). ApplyStyleRules runs every
*   matching rule's setter on each node of a subtree in table order, so later rules win.
*
*   NOTES:
*     - Rules of equal specificity keep their file order: the later declaration wins.
*     - A tag selector names a node kind by its first byte alone.
*     - Nothing is reported: what the parser cannot use is dropped or cut.
*
**********************************************************************************************/
#pragma once

#include <array>    // the rule table
#include <cstdint>  // int32_t, uint32_t

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int MAX_STYLE_RULES = 1024;
constexpr int RULE_SELECTOR_SIZE = 64;   // bytes, terminator included
constexpr int RULE_PROPERTY_SIZE = 64;
constexpr int RULE_VALUE_SIZE = 128;
constexpr int32_t SPECIFICITY_ID = 100;
constexpr int32_t SPECIFICITY_CLASS = 10;
constexpr int32_t SPECIFICITY_TAG = 1;

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// One declaration of the sheet with its selector
struct StyleRule {
    char selector[RULE_SELECTOR_SIZE];  // without a leading '.' or '#' and without ":hover"
    uint32_t selector_hash;             // FNV-1a of `selector`; compared for class rules
    int32_t is_class;                   // selector began with '.'
    int32_t is_id;                      // selector began with '#'
    int32_t is_hover;                   // selector ended in ":hover"
    int32_t selector_cut;               // the selector token ran past the bytes kept: matches no node
    int32_t specificity;                // 100 id, 10 class, 1 tag
    char property[RULE_PROPERTY_SIZE];  // property name as written
    char value[RULE_VALUE_SIZE];        // value text, trimmed
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern std::array<StyleRule, MAX_STYLE_RULES> style_rules;
extern int32_t style_rule_count;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Replaces the rule table with the rules of a file (null path or unreadable file: no rules)
void LoadStyleSheet(const char *path);
// a's specificity minus b's: the one ordering of the rule table
int32_t CompareRuleSpecificity(const StyleRule &a, const StyleRule &b);
// Applies the rule table to a node and its whole subtree, hidden nodes included
void ApplyStyleRules(Node *node);
