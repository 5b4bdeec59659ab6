/**********************************************************************************************
*
*   frame_counters - what the drawing of one frame counts, for the frame loop and profiler
*
*   NOTES:
*     Rendering writes them while it draws; the frame loop resets them at the start of each
*     frame and the profiler reads them. Both are process-wide, zero when the module is
*     loaded, and touched only on the thread that runs the frame loop.
*
**********************************************************************************************/
#pragma once

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern int draw_call_count;       // draws issued in this frame, shown by the profiler
extern int particles_updated;     // 1 once the particles were updated and drawn this frame
