/**********************************************************************************************
*
*   markup_loader - the layout file to a fresh tree of nodes
*
*   One forward pass over the file's bytes with a stack of open elements: elements with
*   attributes, nesting, text content, comments and inline style declarations. There are
*   no entities and no validation; every malformed construct has a fixed outcome.
*
*   NOTES:
*     - Every load first resets the document arena and clears the id index, whether or not
*       the file can be read.
*     - The root is the last element completed while no element was open.
*     - A start tag met while MAX_OPEN_ELEMENTS elements are open is linked and given its
*       text but not pushed, as if it were self-closing.
*
**********************************************************************************************/
#pragma once

#include <cstdint>  // int32_t

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int MAX_OPEN_ELEMENTS = 256;
constexpr int TAG_NAME_LIMIT = 63;          // bytes kept of each token kind
constexpr int ATTRIBUTE_NAME_LIMIT = 63;
constexpr int ATTRIBUTE_VALUE_LIMIT = 511;
constexpr int CLASS_WORDS_LIMIT = 255;      // bytes of a class value split into hashed words
constexpr int INLINE_PROPERTY_LIMIT = 63;
constexpr int INLINE_VALUE_LIMIT = 127;
constexpr int TEXT_CONTENT_LIMIT = 511;

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern int32_t auto_id_counter;  // numbers the automatic ids "__node_%d"; 0 at every load

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Parses a layout file into a fresh tree; the root, or null when there is no document
Node *LoadLayout(const char *path);
