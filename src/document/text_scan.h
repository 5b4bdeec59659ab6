/**********************************************************************************************
*
*   text_scan - byte helpers shared by the markup loader, the style sheet and the setters
*
*   NOTES:
*     - Whitespace is exactly space, tab, CR and LF; vertical tab, form feed and bytes of
*       128 and above are ordinary bytes.
*     - Tokens are cut to their limits while the scan still passes over the whole token.
*     - A text that can come back to Python is cut at a whole character: a well-formed UTF-8
*       character that the limit splits is dropped when the bytes kept before it are valid
*       UTF-8. Bytes that are not UTF-8 are cut exactly at the limit, as names are.
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t
#include <cstring>  // memcpy, strlen

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr size_t UTF8_SEQUENCE_MAX = 4;  // bytes of the longest UTF-8 character

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True for space, tab, CR and LF
inline bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Moves a cursor past whitespace
inline const char *SkipWhitespace(const char *cursor)
{
    while (IsWhitespace(*cursor)) cursor++;
    return cursor;
}

// Copies at most `limit` bytes of [start, end) into `out` (limit + 1 bytes) and terminates it
inline void KeepToken(const char *start, const char *end, char *out, size_t limit)
{
    size_t length = static_cast<size_t>(end - start);
    if (length > limit) length = limit;
    std::memcpy(out, start, length);
    out[length] = '\0';
}

// True for a UTF-8 continuation byte (10xxxxxx)
inline bool IsUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes of the well-formed UTF-8 character at the start of [start, end), or 0 when the bytes
// there are not one (no overlong forms, no surrogates, nothing above U+10FFFF)
inline size_t Utf8CharacterLength(const char *start, const char *end)
{
    if (start >= end) return 0;
    const unsigned char *c = reinterpret_cast<const unsigned char *>(start);
    size_t available = static_cast<size_t>(end - start);
    unsigned char lead = c[0];
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char second_low = 0x80;   // range of the second byte, which the lead narrows
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
    if (available < length || c[1] < second_low || c[1] > second_high) return 0;
    for (size_t i = 2; i < length; i++) {
        if (!IsUtf8Continuation(c[i])) return 0;
    }
    return length;
}

// True when [start, end) is well-formed UTF-8
inline bool IsValidUtf8(const char *start, const char *end)
{
    while (start < end) {
        size_t length = Utf8CharacterLength(start, end);
        if (length == 0) return false;
        start += length;
    }
    return true;
}

// Bytes kept of the token [start, end) under a byte limit: at most `limit`, less the bytes of a
// well-formed character that the limit splits when the bytes before that character are valid UTF-8
inline size_t WholeCharacterCut(const char *start, const char *end, size_t limit)
{
    size_t length = static_cast<size_t>(end - start);
    if (length <= limit) return length;

    // NOTE: the split character's lead byte is one of the last UTF8_SEQUENCE_MAX - 1 bytes kept,
    // and only continuation bytes stand between it and the limit
    size_t lead = limit;
    for (size_t back = 1; back < UTF8_SEQUENCE_MAX && back <= limit; back++) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(start[limit - back]))) {
            lead = limit - back;
            break;
        }
    }
    if (lead == limit) return limit;
    size_t character = Utf8CharacterLength(start + lead, end);
    if (character == 0 || lead + character <= limit) return limit;
    if (!IsValidUtf8(start, start + lead)) return limit;
    return lead;
}

// Copies the whole characters of at most `limit` bytes of [start, end) into `out` (limit + 1
// bytes) and terminates it
inline void KeepText(const char *start, const char *end, char *out, size_t limit)
{
    size_t length = WholeCharacterCut(start, end, limit);
    std::memcpy(out, start, length);
    out[length] = '\0';
}

// Trims whitespace from both ends of a terminated text in place; returns its new start
inline char *TrimInPlace(char *text)
{
    while (IsWhitespace(*text)) text++;
    size_t length = std::strlen(text);
    while (length > 0 && IsWhitespace(text[length - 1])) length--;
    text[length] = '\0';
    return text;
}
