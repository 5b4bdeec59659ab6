/**********************************************************************************************
*
*   profiler - the profiler overlay: frame rate and times, draw calls, memory, counts, graph
*
*   NOTES:
*     F3 toggles it (see console.h). Frame times are recorded only in frames in which the
*     panel is drawn; the graph shows the FRAME_TIME_SAMPLES most recent of them.
*
**********************************************************************************************/
#pragma once

#include <array>  // the frame-time ring

struct Node;  // document/node.h

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int FRAME_TIME_SAMPLES = 60;  // samples of the frame-time graph

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern int profiler_visible;                                      // 1 while the panel is drawn
extern std::array<float, FRAME_TIME_SAMPLES> frame_time_ring;     // frame times in ms
extern int frame_time_index;                                      // next slot, i.e. the oldest sample

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Number of nodes in the subtree of node, hidden ones included; 0 for null
int CountNodes(const Node *node);
// Draws the profiler panel at the top right of a window of the given width; records the frame time
void DrawProfilerOverlay(int width);
