/**********************************************************************************************
*
*   profiler - the profiler overlay: frame rate and times, draw calls, memory, counts, graph
*
*   NOTES:
*     The panel sits at the top right of the run() size, never of the current window size.
*     Every frame it is drawn it counts the whole tree and asks the system for the resident
*     memory; nothing is cached between frames. Its texts go into fixed buffers.
*
**********************************************************************************************/
#include "host/profiler.h"

#include <algorithm>  // std::min
#include <cstddef>    // size_t
#include <cstdio>     // std::snprintf into the line buffers

#include "raylib.h"                // drawing, frame rate and frame time
#include "document/node.h"         // Node children for the node count
#include "host/frame_state.h"      // document_root, tick_seconds
#include "platform/platform.h"     // PlatformResidentBytes
#include "render/frame_counters.h" // draw_call_count
#include "render/particles.h"      // particle_count

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr int TEXT_BUFFER_SIZE = 64;            // one formatted line of the panel
static constexpr double BYTES_PER_MIB = 1048576.0;
static constexpr float GRAPH_WIDTH = 196.0f;
static constexpr float GRAPH_HEIGHT = 12.0f;
static constexpr float GRAPH_BOTTOM = 140.0f;          // y of a 0 ms sample
static constexpr float GRAPH_CEILING_MS = 33.3f;       // samples at or above it sit at the top
static constexpr float GRAPH_SLOW_MS = 18.0f;          // a segment starting above it is red
static constexpr float GRAPH_STEPS = static_cast<float>(FRAME_TIME_SAMPLES - 1);  // segments across the graph

static constexpr Color PANEL_COLOR = { 15, 23, 42, 220 };
static constexpr Color PANEL_EDGE_COLOR = { 56, 189, 248, 100 };
static constexpr Color TITLE_COLOR = { 56, 189, 248, 255 };
static constexpr Color RULE_COLOR = { 56, 189, 248, 50 };
static constexpr Color TEXT_COLOR = { 255, 255, 255, 255 };
static constexpr Color CPU_TEXT_COLOR = { 0, 255, 204, 255 };
static constexpr Color GRAPH_BACK_COLOR = { 10, 15, 28, 100 };
static constexpr Color GRAPH_FAST_COLOR = { 0, 255, 204, 180 };
static constexpr Color GRAPH_SLOW_COLOR = { 230, 41, 55, 255 };

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
int profiler_visible = 0;
std::array<float, FRAME_TIME_SAMPLES> frame_time_ring = {};
int frame_time_index = 0;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Number of nodes in the subtree of node, hidden ones included; 0 for null
int CountNodes(const Node *node)
{
    if (node == nullptr) return 0;
    int count = 1;
    for (int i = 0; i < node->child_count; i++) count += CountNodes(node->children[i]);
    return count;
}

// Formats the memory line: the resident size in MiB, or "RAM: N/A" without a figure
static void FormatMemoryLine(char *text, size_t size)
{
    size_t bytes = 0;
    double mib = PlatformResidentBytes(&bytes)? static_cast<double>(bytes)/BYTES_PER_MIB : 0.0;
    if (mib > 0.0) std::snprintf(text, size, "RAM: %.1f MB", mib);
    else std::snprintf(text, size, "RAM: N/A");
}

// Draws the frame-time graph, oldest sample at the left
static void DrawFrameTimeGraph(int left)
{
    const float x0 = static_cast<float>(left);
    const int k = frame_time_index;
    for (int i = 0; i < FRAME_TIME_SAMPLES - 1; i++) {
        float a = std::min(frame_time_ring[(k + i) % FRAME_TIME_SAMPLES], GRAPH_CEILING_MS);
        float b = std::min(frame_time_ring[(k + i + 1) % FRAME_TIME_SAMPLES], GRAPH_CEILING_MS);
        Vector2 start = { x0 + static_cast<float>(i)/GRAPH_STEPS*GRAPH_WIDTH, GRAPH_BOTTOM - a/GRAPH_CEILING_MS*GRAPH_HEIGHT };
        Vector2 end = { x0 + static_cast<float>(i + 1)/GRAPH_STEPS*GRAPH_WIDTH, GRAPH_BOTTOM - b/GRAPH_CEILING_MS*GRAPH_HEIGHT };
        DrawLineEx(start, end, 1.0f, (a > GRAPH_SLOW_MS)? GRAPH_SLOW_COLOR : GRAPH_FAST_COLOR);
    }
}

// Draws the profiler panel at the top right of a window of the given width; records the frame time
void DrawProfilerOverlay(int width)
{
    const int left = width - 223;  // the text column
    char text[TEXT_BUFFER_SIZE];

    const Rectangle panel = { static_cast<float>(width - 235), 15.0f, 220.0f, 135.0f };
    DrawRectangleRounded(panel, 0.08f, 8, PANEL_COLOR);
    DrawRectangleRoundedLinesEx(panel, 0.08f, 8, 1.5f, PANEL_EDGE_COLOR);
    DrawText("TAVLIN PROFILER", left, 25, 12, TITLE_COLOR);
    DrawLine(left, 40, width - 27, 40, RULE_COLOR);

    const float frame_ms = GetFrameTime()*1000.0f;
    std::snprintf(text, sizeof(text), "FPS: %d (%.1f ms)", GetFPS(), frame_ms);
    DrawText(text, left, 47, 11, TEXT_COLOR);
    std::snprintf(text, sizeof(text), "CPU: %.2f ms", tick_seconds*1000.0);
    DrawText(text, left, 63, 11, CPU_TEXT_COLOR);
    std::snprintf(text, sizeof(text), "Draw Calls: %d", draw_call_count);
    DrawText(text, left, 79, 11, TEXT_COLOR);
    FormatMemoryLine(text, sizeof(text));
    DrawText(text, left, 95, 11, TEXT_COLOR);
    std::snprintf(text, sizeof(text), "Nodes: %d | Part: %d", CountNodes(document_root), static_cast<int>(particle_count));
    DrawText(text, left, 111, 11, TEXT_COLOR);

    // NOTE: recorded before the graph is drawn, so the graph ends with this frame
    frame_time_ring[frame_time_index] = frame_ms;
    frame_time_index = (frame_time_index + 1) % FRAME_TIME_SAMPLES;

    DrawRectangle(left, static_cast<int>(GRAPH_BOTTOM - GRAPH_HEIGHT), static_cast<int>(GRAPH_WIDTH),
                  static_cast<int>(GRAPH_HEIGHT), GRAPH_BACK_COLOR);
    DrawFrameTimeGraph(left);
}
