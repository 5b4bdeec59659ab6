/**********************************************************************************************
*
*   text_scan - byte helpers shared by the markup loader, the style sheet and the setters
*
*   NOTES:
*     - Whitespace is exactly space, tab, CR and LF; vertical tab, form feed and bytes of
*       128 and above are ordinary bytes.
*     - Tokens are cut to their limits while the scan still passes over the whole token.
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t
#include <cstring>  // memcpy, strlen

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

// Trims whitespace from both ends of a terminated text in place; returns its new start
inline char *TrimInPlace(char *text)
{
    while (IsWhitespace(*text)) text++;
    size_t length = std::strlen(text);
    while (length > 0 && IsWhitespace(text[length - 1])) length--;
    text[length] = '\0';
    return text;
}
