/**********************************************************************************************
*
*   frame_state - the globals the frame loop shares with the API methods
*
*   NOTES:
*     All are process-wide and zero when the module is loaded. They are touched only on the
*     Python thread that runs the frame loop. The drawing counters are render's own
*     (render/frame_counters.h).
*
**********************************************************************************************/
#pragma once

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern Node *document_root;       // root of the current document, null when there is none
extern int layout_dirty;          // 1 when the boxes must be laid out again before drawing
extern double tick_seconds;       // time the last tick callback took
