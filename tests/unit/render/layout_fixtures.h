// Fixtures shared by the layout tests: small layout files loaded into a fresh document, the
// host's layout sequence, and lookups of nodes and boxes by id.
#pragma once

#include <unistd.h>  // getpid: ctest runs test processes side by side

#include <cstdio>      // fopen, fwrite for fixture files
#include <filesystem>  // temp_directory_path
#include <string>

#include <gtest/gtest.h>

#include "document/id_index.h"       // IdIndexLookup
#include "document/markup_loader.h"  // LoadLayout
#include "document/node.h"           // Node, Rectangle
#include "document/style_sheet.h"    // LoadStyleSheet, ApplyStyleRules
#include "render/layout.h"           // MeasureNode, ArrangeNode

// A temporary file holding `bytes`, removed when the fixture goes out of scope
struct LayoutTempFile {
    std::string path;

    explicit LayoutTempFile(const std::string &bytes, const char *suffix)
    {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("tavlin_layout_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + suffix)).string();
        FILE *file = std::fopen(path.c_str(), "wb");
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
    ~LayoutTempFile() { std::remove(path.c_str()); }
    LayoutTempFile(const LayoutTempFile &) = delete;
    LayoutTempFile &operator=(const LayoutTempFile &) = delete;
};

// Loads markup (and an optional style sheet) as the host does; the root or null
inline Node *LoadLayoutFixture(const std::string &markup, const std::string &sheet = "")
{
    LayoutTempFile layout(markup, ".html");
    Node *root = LoadLayout(layout.path.c_str());
    if (root != nullptr) {
        LayoutTempFile style(sheet, ".css");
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
