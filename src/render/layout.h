/**********************************************************************************************
*
*   layout - the two layout passes that give every visible node its layout box
*
*   MeasureNode works bottom-up and fixes the sizes that follow from content: pixel sizes,
*   text, image and circle content, and fit-content sizes from the children. The caller then
*   sets the root's box, and ArrangeNode works top-down: it resolves percent and grow sizes
*   and places the children of each node one after another along a single main axis.
*
*   NOTES:
*     A single-line flex box: no wrapping, no shrinking, no stretching; children may
*     overflow their parent. Both passes read each node's active style and write nothing
*     but layout boxes. Invisible nodes and their subtrees keep the boxes they had.
*     MeasureNode loads fonts and textures through the asset caches on first use, so the
*     window and its graphics context must exist.
*
**********************************************************************************************/
#pragma once

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Sets the width and height of the boxes of a node and its visible descendants (null allowed)
void MeasureNode(Node *node);

// Resolves a node's percent sizes against (available_width, available_height), then sizes,
// places and arranges its children; the node's box must hold its position (null allowed)
void ArrangeNode(Node *node, float available_width, float available_height);
