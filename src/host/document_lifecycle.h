/**********************************************************************************************
*
*   document_lifecycle - the document inside the frame loop: load, hot reload, hover,
*   relayout and teardown
*
*   NOTES:
*     LoadDocument records run()'s two paths and its size for the whole call: every later
*     layout of the root (relayout, hot reload) uses that size, never the window's.
*     All of it runs on the Python thread that runs run().
*
**********************************************************************************************/
#pragma once

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Loads, styles, preloads and lays out the document of run(); remembers both files' stamps
void LoadDocument(const char *layout_path, const char *style_path, int width, int height);

// Hot reload: rebuilds the document when the layout file or the style sheet has a new stamp
// (modification time to the nanosecond, or size)
void ReloadDocumentIfChanged();

// Sets each visible node's hovered flag from the mouse; 1 when a node with a hover style changed
int UpdateHover(Node *node);

// Measures document_root and arranges it at run()'s size; nothing without a document
void LayoutDocument();

// Measures document_root and arranges it at the given size; nothing without a document
void LayoutDocumentAt(float width, float height);

// Releases the five asset caches in the shutdown order
void ReleaseAssetCaches();

// Removes the tree's ids, forgets the root and frees the document arena and the id index
void TeardownDocument();
