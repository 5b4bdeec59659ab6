// Fixtures shared by the layout tests: small layout files loaded into a fresh document, the
// host's layout sequence, and lookups of nodes and boxes by id.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "document/id_index.h"       // IdIndexLookup
#include "document/markup_loader.h"  // LoadLayout
#include "document/node.h"           // Node, Rectangle
#include "document/style_sheet.h"    // LoadStyleSheet, ApplyStyleRules
#include "render/layout.h"           // MeasureNode, ArrangeNode
#include "temp_file.h"               // TempFile for the fixture files

// Loads markup (and an optional style sheet) as the host does; the root or null
inline Node *LoadLayoutFixture(const std::string &markup, const std::string &sheet = "")
{
    TempFile layout(markup, ".html");
    Node *root = LoadLayout(layout.path.c_str());
    if (root != nullptr) {
        TempFile style(sheet, ".css");
        LoadStyleSheet(style.path.c_str());
        ApplyStyleRules(root);
    }
    return root;
}

// The host's sequence: measure, the root's box set to the whole size, arrange
inline void LayOut(Node *root, float width, float height)
{
    MeasureNode(root);
    root->layout_box = Rectangle{ 0.0f, 0.0f, width, height };
    ArrangeNode(root, width, height);
}

// The node entered under `id`; fails the test when there is none
inline Node *NodeById(const char *id)
{
    Node *node = IdIndexLookup(id);
    EXPECT_NE(node, nullptr) << "no node with id " << id;
    return node;
}

// Compares a box with expected x, y, width and height (to float rounding)
inline void ExpectBox(const char *id, float x, float y, float width, float height)
{
    Node *node = NodeById(id);
    if (node == nullptr) return;
    const Rectangle &box = node->layout_box;
    EXPECT_FLOAT_EQ(box.x, x) << id << ".x";
    EXPECT_FLOAT_EQ(box.y, y) << id << ".y";
    EXPECT_FLOAT_EQ(box.width, width) << id << ".width";
    EXPECT_FLOAT_EQ(box.height, height) << id << ".height";
}
