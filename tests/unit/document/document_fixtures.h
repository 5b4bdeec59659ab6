// Fixtures shared by the document-model tests: layout files and style sheets written to
// temporary files, and loading them into a fresh document.
#pragma once

#include <cstdio>  // snprintf for numbered names
#include <string>

#include "document/markup_loader.h"  // LoadLayout
#include "document/node.h"           // Node
#include "document/style_sheet.h"    // LoadStyleSheet, ApplyStyleRules
#include "temp_file.h"               // TempFile for the fixture files

// prefix followed by a decimal number ("k12")
inline std::string Numbered(const char *prefix, int number)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%s%d", prefix, number);
    return text;
}

// Loads markup text as a layout file; the root or null
inline Node *LoadLayoutText(const std::string &markup)
{
    TempFile file(markup, ".html");
    return LoadLayout(file.path.c_str());
}

// Loads a style sheet text into the rule table
inline void LoadStyleSheetText(const std::string &sheet)
{
    TempFile file(sheet, ".css");
    LoadStyleSheet(file.path.c_str());
}

// Loads a layout and a sheet and applies the sheet, as the host does; the root or null
inline Node *LoadDocumentText(const std::string &markup, const std::string &sheet)
{
    Node *root = LoadLayoutText(markup);
    if (root != nullptr) {
        LoadStyleSheetText(sheet);
        ApplyStyleRules(root);
    }
    return root;
}

// True when two colours have equal components
inline bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// True when two style blocks are equal field by field (texts compared as text)
inline bool StylesEqual(const Style &a, const Style &b)
{
    return SameColor(a.background_color, b.background_color) && SameColor(a.border_color, b.border_color) &&
           a.border_width == b.border_width && a.border_radius == b.border_radius &&
           a.flex_direction == b.flex_direction && std::string(a.font_family) == b.font_family &&
           a.font_size == b.font_size && SameColor(a.text_color, b.text_color) &&
           a.width_unit == b.width_unit && a.width == b.width && a.height_unit == b.height_unit &&
           a.height == b.height && a.padding_left == b.padding_left && a.padding_right == b.padding_right &&
           a.padding_top == b.padding_top && a.padding_bottom == b.padding_bottom &&
           a.margin_left == b.margin_left && a.margin_right == b.margin_right &&
           a.margin_top == b.margin_top && a.margin_bottom == b.margin_bottom &&
           std::string(a.justify_content) == b.justify_content && std::string(a.align_items) == b.align_items &&
           a.position == b.position && a.left == b.left && a.top == b.top &&
           std::string(a.text_align) == b.text_align && std::string(a.shader_path) == b.shader_path &&
           a.rotation == b.rotation && SameColor(a.tint, b.tint) && a.z_index == b.z_index;
}

// A fresh node as the loader creates it from a plain element
inline Node *FreshNode()
{
    return LoadLayoutText("<div></div>");
}
