/**********************************************************************************************
*
*   color_parser - colour text to a raylib Color
*
*   NOTES:
*     - Hex forms are chosen by the text's length counted up to 10 ('#' included).
*     - The functional forms follow the standard formatted-input rules of their patterns:
*       only the count of items read decides, whatever follows the last one is ignored,
*       and components wrap modulo 256 instead of being clamped.
*
**********************************************************************************************/
#include "document/color_parser.h"

#include <cmath>    // isnan for the alpha product
#include <cstdint>  // int32_t
#include <cstdio>   // printf, fflush, sscanf
#include <cstring>  // strncmp

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr int HEX_LENGTH_LIMIT = 10;  // longer '#' texts count as this long
static constexpr int HEX_DIGITS_MAX = 8;     // digits of the longest form, #rrggbbaa
static constexpr Color MALFORMED_HEX_COLOR = { 0, 0, 0, 255 };
static constexpr Color NO_COLOR = { 0, 0, 0, 0 };

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Value of one hexadecimal digit, -1 for any other byte
int HexVal(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Low 8 bits of an integer, as a colour component
static unsigned char LowByte(long long value)
{
    return static_cast<unsigned char>(static_cast<unsigned long long>(value) & 0xFFu);
}

// Reads `count` digits from text + 1 into `digits`; false when any is not a hex digit
static bool ReadHexDigits(const char *text, int count, int *digits)
{
    bool valid = true;
    for (int i = 0; i < count; i++) {
        digits[i] = HexVal(text[1 + i]);
        if (digits[i] < 0) valid = false;
    }
    return valid;
}

// One colour component from two hex digits, the first one high
static unsigned char HexPair(const int *digits, int first)
{
    return static_cast<unsigned char>(16*digits[first] + digits[first + 1]);
}

// The '#' forms: #rgb, #rrggbb and #rrggbbaa, with their debug lines
static Color ParseHexColor(const char *text)
{
    int length = 0;
    while (length < HEX_LENGTH_LIMIT && text[length] != '\0') length++;
    std::printf("[C Debug] ParseColor: '%s', len=%d\n", text, length);
    std::fflush(stdout);

    int d[HEX_DIGITS_MAX];
    switch (length) {
        case 7:
            if (ReadHexDigits(text, 6, d)) {
                return Color{ HexPair(d, 0), HexPair(d, 2), HexPair(d, 4), 255 };
            }
            std::printf("[C Debug] HexVal 7-char failed: %d %d %d %d %d %d\n", d[0], d[1], d[2], d[3], d[4], d[5]);
            std::fflush(stdout);
            return MALFORMED_HEX_COLOR;
        case 9:
            if (!ReadHexDigits(text, 8, d)) return MALFORMED_HEX_COLOR;
            return Color{ HexPair(d, 0), HexPair(d, 2), HexPair(d, 4), HexPair(d, 6) };
        case 4:
            if (!ReadHexDigits(text, 3, d)) return MALFORMED_HEX_COLOR;
            return Color{ static_cast<unsigned char>(17*d[0]), static_cast<unsigned char>(17*d[1]),
                          static_cast<unsigned char>(17*d[2]), 255 };
        default:
            std::printf("[C Debug] ParseColor unexpected len=%d\n", length);
            std::fflush(stdout);
            return MALFORMED_HEX_COLOR;
    }
}

// Alpha byte of an rgba() alpha number: the product with 255 truncated to 32 bits, low byte
static unsigned char AlphaByte(float alpha)
{
    float product = alpha*255.0f;
    // NOTE: a product that is not a number or outside the 32-bit range gives 0
    if (std::isnan(product) || product >= 2147483648.0f || product < -2147483648.0f) return 0;
    return LowByte(static_cast<int32_t>(product));
}

// Colour of a text (null allowed)
Color ParseColor(const char *text)
{
    if (text == nullptr) return NO_COLOR;
    if (text[0] == '#') return ParseHexColor(text);

    if (std::strncmp(text, "rgba(", 5) == 0) {
        int r = 0, g = 0, b = 0;
        float a = 0.0f;
        if (std::sscanf(text, "rgba(%d,%d,%d,%f)", &r, &g, &b, &a) == 4) {
            return Color{ LowByte(r), LowByte(g), LowByte(b), AlphaByte(a) };
        }
        return NO_COLOR;
    }
    if (std::strncmp(text, "rgb(", 4) == 0) {
        int r = 0, g = 0, b = 0;
        if (std::sscanf(text, "rgb(%d,%d,%d)", &r, &g, &b) == 3) {
            return Color{ LowByte(r), LowByte(g), LowByte(b), 255 };
        }
        return NO_COLOR;
    }
    return NO_COLOR;
}
