/**********************************************************************************************
*
*   style_methods - Python methods that set and read one style property of a node
*
*   NOTES:
*     set_style runs the property's setter on the base block and, through the hover-block
*     exchange, on the hover block, so the value shows hovered or not. Keys are exact and
*     case-sensitive; an unknown key is not an error, the method answers False.
*     get_style reads the active block (the hover block while the node is hovered and has
*     one) and answers "" for every name it does not know. A text value answers its whole
*     characters: one split by a byte limit is left out; bytes that are not UTF-8 before that
*     raise UnicodeDecodeError, as get_text does.
*
**********************************************************************************************/
#include "host/style_methods.h"

#include <array>    // the get_style name table
#include <cstdio>   // snprintf
#include <cstring>  // strcmp, strlen

#include "document/node.h"             // Node, Style, SizeUnit, ActiveStyle
#include "document/style_properties.h" // FindStyleProperty, RunSetterOnBothStyles
#include "host/frame_state.h"          // layout_dirty
#include "host/node_lookup.h"          // FindNode, raising KeyError

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr int STYLE_VALUE_BUFFER_SIZE = 128;  // get_style answers at most 127 bytes

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// The values get_style can format
enum StyleValue {
    VALUE_ROTATION,
    VALUE_Z_INDEX,
    VALUE_BACKGROUND_COLOR,
    VALUE_BORDER_COLOR,
    VALUE_TEXT_COLOR,
    VALUE_TINT,
    VALUE_BORDER_WIDTH,
    VALUE_BORDER_RADIUS,
    VALUE_FONT_SIZE,
    VALUE_LEFT,
    VALUE_TOP,
    VALUE_WIDTH,
    VALUE_HEIGHT,
    VALUE_SHADER,
};

// One entry of the get_style name table: up to three accepted names and the value they read
struct StyleValueName {
    std::array<const char *, 3> names;  // unused names are null
    StyleValue value;
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
// Searched in order; the first entry holding the name wins
static constexpr std::array<StyleValueName, 14> style_value_names = {{
    { { "rotation", nullptr, nullptr }, VALUE_ROTATION },
    { { "z-index", "z_index", nullptr }, VALUE_Z_INDEX },
    { { "background-color", "background_color", nullptr }, VALUE_BACKGROUND_COLOR },
    { { "border-color", "border_color", nullptr }, VALUE_BORDER_COLOR },
    { { "color", "text-color", "text_color" }, VALUE_TEXT_COLOR },
    { { "tint", "tint-color", "tint_color" }, VALUE_TINT },
    { { "border-width", "border_width", nullptr }, VALUE_BORDER_WIDTH },
    { { "border-radius", "border_radius", nullptr }, VALUE_BORDER_RADIUS },
    { { "font-size", "font_size", nullptr }, VALUE_FONT_SIZE },
    { { "left", nullptr, nullptr }, VALUE_LEFT },
    { { "top", nullptr, nullptr }, VALUE_TOP },
    { { "width", nullptr, nullptr }, VALUE_WIDTH },
    { { "height", nullptr, nullptr }, VALUE_HEIGHT },
    { { "shader", "shader-path", "shader_path" }, VALUE_SHADER },
}};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// set_style(id, key, value): runs the property's setter on both style blocks
PyObject *set_style(PyObject *, PyObject *args)
{
    const char *id = nullptr;
    const char *key = nullptr;
    const char *value = nullptr;
    if (!PyArg_ParseTuple(args, "sss", &id, &key, &value)) return nullptr;
    Node *node = FindNode(id);
    if (node == nullptr) return nullptr;
    const StyleProperty *row = FindStyleProperty(key);
    if (row == nullptr) Py_RETURN_FALSE;
    RunSetterOnBothStyles(node, row->setter, value);
    if (row->needs_relayout) layout_dirty = 1;
    Py_RETURN_TRUE;
}

// Writes a colour as eight lower-case hex digits, alpha last
static void FormatColor(char *buffer, Color color)
{
    std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "#%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
}

// Writes a width or height by its unit; an unknown unit writes nothing
static void FormatSize(char *buffer, int unit, float number)
{
    switch (unit) {
        case SIZE_PX: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f", number); break;
        case SIZE_PERCENT: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f%%", number); break;
        case SIZE_GROW: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "grow"); break;
        case SIZE_FIT_CONTENT: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "fit"); break;
        default: break;
    }
}

// Writes one value of a style block into the buffer
static void FormatStyleValue(char *buffer, const Style &style, StyleValue value)
{
    switch (value) {
        case VALUE_ROTATION: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f", style.rotation); break;
        case VALUE_Z_INDEX: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%d", style.z_index); break;
        case VALUE_BACKGROUND_COLOR: FormatColor(buffer, style.background_color); break;
        case VALUE_BORDER_COLOR: FormatColor(buffer, style.border_color); break;
        case VALUE_TEXT_COLOR: FormatColor(buffer, style.text_color); break;
        case VALUE_TINT: FormatColor(buffer, style.tint); break;
        case VALUE_BORDER_WIDTH: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f", style.border_width); break;
        case VALUE_BORDER_RADIUS: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f", style.border_radius); break;
        case VALUE_FONT_SIZE: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f", style.font_size); break;
        case VALUE_LEFT: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f", style.left); break;
        case VALUE_TOP: std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%f", style.top); break;
        case VALUE_WIDTH: FormatSize(buffer, style.width_unit, style.width); break;
        case VALUE_HEIGHT: FormatSize(buffer, style.height_unit, style.height); break;
        case VALUE_SHADER:
            if (style.shader_path != nullptr) std::snprintf(buffer, STYLE_VALUE_BUFFER_SIZE, "%s", style.shader_path);
            break;
    }
}

// get_style(id, name): one value of the node's active style block as text, or ""
PyObject *get_style(PyObject *, PyObject *args)
{
    const char *id = nullptr;
    const char *name = nullptr;
    if (!PyArg_ParseTuple(args, "ss", &id, &name)) return nullptr;
    Node *node = FindNode(id);
    if (node == nullptr) return nullptr;
    char buffer[STYLE_VALUE_BUFFER_SIZE] = {};
    const Style &active = *ActiveStyle(node);
    for (const StyleValueName &entry : style_value_names) {
        bool match = false;
        for (const char *accepted : entry.names) match = match || (accepted != nullptr && std::strcmp(accepted, name) == 0);
        if (!match) continue;
        FormatStyleValue(buffer, active, entry.value);
        break;
    }
    // NOTE: where a text value is kept (a path to 255 bytes, a sheet value to 127) its cut keeps
    // whole characters, but the cut here to 127 bytes can fall inside one. A strict stateful
    // decode leaves out a character that is incomplete at the very end (one that a file ended
    // with looks the same) and raises UnicodeDecodeError for other bytes that are not UTF-8,
    // which only a style sheet or layout file can hold
    Py_ssize_t consumed = 0;
    return PyUnicode_DecodeUTF8Stateful(buffer, static_cast<Py_ssize_t>(std::strlen(buffer)), "strict", &consumed);
}
