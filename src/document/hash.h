/**********************************************************************************************
*
*   hash - FNV-1a hashes: 32-bit for ids, class words and selectors, 64-bit for asset paths
*
*   NOTES:
*     Bytes are taken as unsigned; the published offset bases and primes are used.
*
**********************************************************************************************/
#pragma once

#include <cstddef>  // size_t
#include <cstdint>  // uint32_t, uint64_t

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr uint32_t FNV1A32_OFFSET_BASIS = 2166136261u;
constexpr uint32_t FNV1A32_PRIME = 16777619u;
constexpr uint64_t FNV1A64_OFFSET_BASIS = 14695981039346656037ull;
constexpr uint64_t FNV1A64_PRIME = 1099511628211ull;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// 32-bit FNV-1a of `length` bytes
constexpr uint32_t Fnv1a32Bytes(const char *data, size_t length)
{
    uint32_t hash = FNV1A32_OFFSET_BASIS;
    for (size_t i = 0; i < length; i++) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= FNV1A32_PRIME;
    }
    return hash;
}

// 32-bit FNV-1a of a zero-terminated text, without the terminator
constexpr uint32_t Fnv1a32(const char *text)
{
    uint32_t hash = FNV1A32_OFFSET_BASIS;
    for (; *text != '\0'; text++) {
        hash ^= static_cast<unsigned char>(*text);
        hash *= FNV1A32_PRIME;
    }
    return hash;
}

// 64-bit FNV-1a of a zero-terminated text, without the terminator
constexpr uint64_t Fnv1a64(const char *text)
{
    uint64_t hash = FNV1A64_OFFSET_BASIS;
    for (; *text != '\0'; text++) {
        hash ^= static_cast<unsigned char>(*text);
        hash *= FNV1A64_PRIME;
    }
    return hash;
}
