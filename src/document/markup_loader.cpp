/**********************************************************************************************
*
*   markup_loader - the layout file to a fresh tree of nodes
*
*   NOTES:
*     - The file is handled as bytes; a zero byte ends the document.
*     - Names, values and texts beyond their limits are cut; the scan still passes over the
*       whole token. Values and texts, which can come back to Python, keep whole characters.
*     - A closing tag's name is not read: it always closes the innermost open element.
*     - A node, text or child array the arena cannot provide is skipped: a start tag
*       without a node is passed over with its attributes and is neither linked nor pushed.
*
**********************************************************************************************/
#include "document/markup_loader.h"

#include <cstdlib>  // strtof for the numeric attributes
#include <cstring>  // strcmp, strlen, strstr, memset, memcpy

#include "document/arena.h"             // DocumentArenaReset, DocumentArenaAlloc, DocumentArenaCopyText
#include "document/color_parser.h"      // ParseColor for the color attribute
#include "document/file_buffer.h"       // ReadFileBuffer
#include "document/hash.h"              // Fnv1a32Bytes for class words
#include "document/id_index.h"          // IdIndexClear, IdIndexReserve, IdIndexInsert
#include "document/node.h"              // Node, DefaultStyle, NodeAppendChild
#include "document/style_properties.h"  // FindStyleProperty, RunSetterOnBothStyles
#include "document/text_scan.h"         // IsWhitespace, SkipWhitespace, KeepToken, KeepText, TrimInPlace

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr int AUTO_ID_SIZE = 32;  // "__node_" and a 32-bit number

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// State of one scan: the cursor, the open elements and the line count
struct MarkupScan {
    const char *cursor;
    Node *open_elements[MAX_OPEN_ELEMENTS];
    int top;                  // index of the innermost open element, -1 when none
    Node *root;               // last element completed while nothing was open
    const char *line_cursor;  // bytes before this one have been counted for line numbers
    int32_t line;             // 1 + LF bytes before `line_cursor`
    const char *no_comment_end;  // no "-->" starts at or after this byte; null until a search fails
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
int32_t auto_id_counter = 0;

//----------------------------------------------------------------------------------
// Functions: line numbers
//----------------------------------------------------------------------------------
// Line of a byte: 1 + the LF bytes before it (counted incrementally, the scan only advances)
static int32_t LineAt(MarkupScan &scan, const char *position)
{
    for (; scan.line_cursor < position; scan.line_cursor++) {
        if (*scan.line_cursor == '\n') scan.line++;
    }
    return scan.line;
}

//----------------------------------------------------------------------------------
// Functions: nodes and attributes
//----------------------------------------------------------------------------------
// Node kind of a tag name, compared exactly
static NodeKind KindOfTag(const char *name)
{
    if (std::strcmp(name, "text") == 0) return NODE_TEXT;
    if (std::strcmp(name, "image") == 0) return NODE_IMAGE;
    if (std::strcmp(name, "button") == 0) return NODE_BUTTON;
    if (std::strcmp(name, "audio") == 0) return NODE_AUDIO;
    if (std::strcmp(name, "circle") == 0) return NODE_CIRCLE;
    if (std::strcmp(name, "line") == 0) return NODE_LINE;
    return NODE_CONTAINER;
}

// Writes "__node_" and the decimal number into `out` (AUTO_ID_SIZE bytes); the text's length
static int FormatAutoId(char *out, int32_t number)
{
    // NOTE: by hand, since snprintf's format machinery was one of the largest costs of a load
    static constexpr char PREFIX[] = "__node_";
    int length = static_cast<int>(sizeof(PREFIX)) - 1;
    std::memcpy(out, PREFIX, static_cast<size_t>(length));
    uint32_t magnitude = static_cast<uint32_t>(number);
    if (number < 0) {
        out[length++] = '-';
        magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) out[length++] = digits[--count];
    out[length] = '\0';
    return length;
}

// A new node with its creation values and automatic id (not yet in the index); null without memory
static Node *CreateNode(NodeKind kind)
{
    auto_id_counter++;
    Node *node = static_cast<Node *>(DocumentArenaAlloc(sizeof(Node), 8));
    if (node == nullptr) return nullptr;
    std::memset(static_cast<void *>(node), 0, sizeof(Node));
    node->kind = kind;

    char auto_id[AUTO_ID_SIZE];
    int length = FormatAutoId(auto_id, auto_id_counter);
    const char *id = DocumentArenaCopyText(auto_id, static_cast<uint64_t>(length));
    node->id = (id != nullptr)? id : EMPTY_TEXT;
    node->class_name = EMPTY_TEXT;
    node->text = EMPTY_TEXT;
    node->src = EMPTY_TEXT;

    node->style = DefaultStyle();
    node->hover_style = node->style;
    node->camera = 0;
    node->thickness = 1.0f;
    node->color = Color{ 255, 255, 255, 255 };
    node->visible = 1;
    return node;
}

// Replaces a node's class text and the hashes of its first eight class words
static void ApplyClassAttribute(Node *node, const char *value)
{
    const char *copy = DocumentArenaCopyText(value, std::strlen(value));
    if (copy == nullptr) return;
    node->class_name = copy;
    std::memset(node->class_hashes, 0, sizeof(node->class_hashes));

    size_t limit = std::strlen(value);
    if (limit > CLASS_WORDS_LIMIT) limit = CLASS_WORDS_LIMIT;
    const char *end = value + limit;
    const char *cursor = value;
    int words = 0;
    while (cursor < end && words < NODE_CLASS_HASH_COUNT) {
        while (cursor < end && IsWhitespace(*cursor)) cursor++;
        const char *word = cursor;
        while (cursor < end && !IsWhitespace(*cursor)) cursor++;
        if (cursor > word) node->class_hashes[words++] = Fnv1a32Bytes(word, static_cast<size_t>(cursor - word));
    }
}

// Runs the inline declarations of a style attribute on both blocks
static void ApplyInlineStyle(Node *node, const char *value)
{
    const char *cursor = value;
    while (*cursor != '\0') {
        while (*cursor == ' ' || *cursor == '\t' || *cursor == ';') cursor++;
        if (*cursor == '\0') break;

        const char *start = cursor;
        while (*cursor != '\0' && *cursor != ':' && *cursor != ';') cursor++;
        char property[INLINE_PROPERTY_LIMIT + 1];
        KeepToken(start, cursor, property, INLINE_PROPERTY_LIMIT);
        if (*cursor == ':') cursor++;

        // NOTE: a property that ended at ';' or at the end gets an empty value
        start = cursor;
        while (*cursor != '\0' && *cursor != ';') cursor++;
        char value_text[INLINE_VALUE_LIMIT + 1];
        KeepText(start, cursor, value_text, INLINE_VALUE_LIMIT);

        const char *name = TrimInPlace(property);
        const char *trimmed = TrimInPlace(value_text);
        if (name[0] == '\0' || trimmed[0] == '\0') continue;
        const StyleProperty *row = FindStyleProperty(name);
        if (row != nullptr) RunSetterOnBothStyles(node, row->setter, trimmed);
    }
}

// Applies one attribute by its exact name; other names are ignored
static void ApplyAttribute(Node *node, const char *name, const char *value)
{
    if (std::strcmp(name, "id") == 0) {
        const char *copy = DocumentArenaCopyText(value, std::strlen(value));
        if (copy == nullptr) return;
        node->id = copy;  // entered in the index once its start tag has been read
    } else if (std::strcmp(name, "class") == 0) {
        ApplyClassAttribute(node, value);
    } else if (std::strcmp(name, "camera") == 0) {
        if (std::strcmp(value, "true") == 0) node->camera = 1;
    } else if (std::strcmp(name, "color") == 0) {
        node->color = ParseColor(value);
    } else if (std::strcmp(name, "src") == 0) {
        const char *copy = DocumentArenaCopyText(value, std::strlen(value));
        if (copy != nullptr) node->src = copy;
    } else if (std::strcmp(name, "style") == 0) {
        ApplyInlineStyle(node, value);
    } else if (std::strcmp(name, "autoplay") == 0) {
        node->autoplay = 1;
    } else if (std::strcmp(name, "loop") == 0) {
        node->loop = 1;
    } else if (std::strcmp(name, "radius") == 0) {
        node->radius = std::strtof(value, nullptr);
    } else if (std::strcmp(name, "thickness") == 0) {
        node->thickness = std::strtof(value, nullptr);
    } else if (std::strcmp(name, "x2") == 0) {
        node->x2 = std::strtof(value, nullptr);
    } else if (std::strcmp(name, "y2") == 0) {
        node->y2 = std::strtof(value, nullptr);
    }
}

// Reads attributes until the tag ends, applying them to `node` (null: read and dropped);
// true when the tag was self-closing
static bool ReadAttributes(MarkupScan &scan, Node *node)
{
    const char *&c = scan.cursor;
    for (;;) {
        c = SkipWhitespace(c);
        if (*c == '\0') return false;
        if (*c == '>') { c++; return false; }
        if (*c == '/' && c[1] == '>') { c += 2; return true; }
        if (*c == '/') { c++; continue; }

        const char *start = c;
        while (*c != '\0' && *c != '=' && *c != '>' && *c != '/' && !IsWhitespace(*c)) c++;
        char name[ATTRIBUTE_NAME_LIMIT + 1];
        KeepToken(start, c, name, ATTRIBUTE_NAME_LIMIT);

        char value[ATTRIBUTE_VALUE_LIMIT + 1];
        value[0] = '\0';
        c = SkipWhitespace(c);
        if (*c == '=') {
            c = SkipWhitespace(c + 1);
            if (*c == '"' || *c == '\'') {
                char quote = *c++;
                start = c;
                while (*c != '\0' && *c != quote) c++;
                KeepText(start, c, value, ATTRIBUTE_VALUE_LIMIT);
                if (*c == quote) c++;
            } else {
                start = c;
                while (*c != '\0' && *c != '/' && *c != '>' && !IsWhitespace(*c)) c++;
                KeepText(start, c, value, ATTRIBUTE_VALUE_LIMIT);
            }
        }
        if (node != nullptr) ApplyAttribute(node, name, value);
    }
}

// Reads the text after a start tag up to the next '<' into the node, trimmed
static void ReadTextContent(MarkupScan &scan, Node *node)
{
    const char *start = scan.cursor;
    while (*scan.cursor != '\0' && *scan.cursor != '<') scan.cursor++;
    if (node == nullptr) return;
    char text[TEXT_CONTENT_LIMIT + 1];
    KeepText(start, scan.cursor, text, TEXT_CONTENT_LIMIT);
    const char *trimmed = TrimInPlace(text);
    if (trimmed[0] == '\0') return;
    const char *copy = DocumentArenaCopyText(trimmed, std::strlen(trimmed));
    if (copy != nullptr) node->text = copy;
}

// Reads one start tag at the cursor's '<': creates, fills, links and (unless closed) pushes its node
static void ReadStartTag(MarkupScan &scan)
{
    const char *tag_start = scan.cursor;
    const char *&c = scan.cursor;
    c++;
    const char *name_start = c;
    while (*c != '\0' && *c != '/' && *c != '=' && *c != '>' && !IsWhitespace(*c)) c++;
    char name[TAG_NAME_LIMIT + 1];
    KeepToken(name_start, c, name, TAG_NAME_LIMIT);

    Node *node = CreateNode(KindOfTag(name));
    if (node != nullptr) node->line_number = LineAt(scan, tag_start);
    bool self_closing = ReadAttributes(scan, node);
    if (node == nullptr) return;
    // NOTE: entered once, under its final id: the automatic one or its last id attribute's.
    // No other node is entered while a start tag is read, so the order of entries, which
    // decides among equal ids, is the order of the start tags as ever
    IdIndexInsert(node);

    if (scan.top < 0) scan.root = node;
    else NodeAppendChild(scan.open_elements[scan.top], node);

    ReadTextContent(scan, node);

    // NOTE: while the stack is full a start tag is treated as self-closing
    if (!self_closing && scan.top < MAX_OPEN_ELEMENTS - 1) scan.open_elements[++scan.top] = node;
}

// One forward pass over the file's bytes; the root, or null when there is no element
static Node *ScanMarkup(const char *text)
{
    MarkupScan scan;
    scan.cursor = text;
    scan.top = -1;
    scan.root = nullptr;
    scan.line_cursor = text;
    scan.line = 1;
    scan.no_comment_end = nullptr;

    const char *&c = scan.cursor;
    while (*c != '\0') {
        c = SkipWhitespace(c);
        if (*c == '\0') break;
        if (*c != '<') { c++; continue; }

        if (c[1] == '!' && c[2] == '-' && c[3] == '-') {
            // NOTE: an unterminated comment skips only its opening bytes. A failed search
            // holds for every later start too, so it is not repeated (no quadratic scan)
            const char *end = nullptr;
            if (scan.no_comment_end == nullptr || c + 4 < scan.no_comment_end) end = std::strstr(c + 4, "-->");
            if (end == nullptr && scan.no_comment_end == nullptr) scan.no_comment_end = c + 4;
            c = (end != nullptr)? end + 3 : c + 4;
        } else if (c[1] == '!') {
            c += 2;
        } else if (c[1] == '/') {
            while (*c != '\0' && *c != '>') c++;
            if (*c == '>') c++;
            if (scan.top >= 0) scan.top--;
        } else {
            ReadStartTag(scan);
        }
    }
    return scan.root;
}

//----------------------------------------------------------------------------------
// Functions: loading
//----------------------------------------------------------------------------------
// Upper bound of the nodes a scan of `text` creates: its '<' bytes not followed by '/' or '!'
static uint32_t StartTagBound(const char *text)
{
    // NOTE: every start tag the scan reads begins at such a byte; the ones inside comments,
    // attribute values or tag names are counted too, so the bound may exceed the nodes. The
    // loop has no branch, so the compiler turns it into vector compares over the buffer
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    size_t length = std::strlen(text);
    uint32_t bound = 0;
    for (size_t i = 0; i < length; i++) {
        bound += static_cast<uint32_t>((bytes[i] == '<') & (bytes[i + 1] != '/') & (bytes[i + 1] != '!'));
    }
    return bound;
}

// Parses a layout file into a fresh tree; the root, or null when there is no document
Node *LoadLayout(const char *path)
{
    DocumentArenaReset();
    IdIndexClear();
    auto_id_counter = 0;

    char *buffer = ReadFileBuffer(path, nullptr);
    if (buffer == nullptr) return nullptr;
    // A node holds one entry at a time, so with room for the bound the scan never grows the index
    IdIndexReserve(StartTagBound(buffer));
    Node *root = (buffer[0] != '\0')? ScanMarkup(buffer) : nullptr;
    FreeFileBuffer(buffer);
    return root;
}
