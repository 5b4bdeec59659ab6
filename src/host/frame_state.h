/**********************************************************************************************
*
*   frame_state - the globals the frame loop shares with rendering and the API methods
*
*   NOTES:
*     All are process-wide and zero when the module is loaded. They are touched only on the
*     Python thread that runs the frame loop.
*
**********************************************************************************************/
#pragma once

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern Node *document_root;       // root of the current document, null when there is none
extern int layout_dirty;          // 1 when the boxes must be laid out again before drawing
extern int draw_call_count;       // draws issued in this frame, shown by the profiler
extern int particles_updated;     // 1 once the particles were updated and drawn this frame
extern double tick_seconds;       // time the last tick callback took
