/**********************************************************************************************
*
*   frame_state - definitions of the frame-loop globals
*
**********************************************************************************************/
#include "host/frame_state.h"

// Null until a document is loaded; the frame loop skips hover, relayout and drawing of the tree
// while it is null.
Node *document_root = nullptr;
int layout_dirty = 0;
int draw_call_count = 0;
int particles_updated = 0;
double tick_seconds = 0.0;
