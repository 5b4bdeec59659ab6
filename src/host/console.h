/**********************************************************************************************
*
*   console - the developer console: toggle keys, the input line, submission and history
*
*   NOTES:
*     F1 or the backquote key opens and closes the console; opening it also shows the
*     profiler. Submitted lines go to the console callback; the echo, the callback's answer
*     and its errors land in a fixed history of CONSOLE_HISTORY_LINES lines.
*     The state is process-wide and survives closing the console and the end of run().
*
**********************************************************************************************/
#pragma once

#include <array>  // fixed input line and history

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
constexpr int CONSOLE_LINE_LENGTH = 128;   // bytes of one line, its closing zero included
constexpr int CONSOLE_HISTORY_LINES = 20;  // lines the history keeps
constexpr int CONSOLE_VISIBLE_LINES = 7;   // newest history lines the panel shows

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
using ConsoleLine = std::array<char, CONSOLE_LINE_LENGTH>;

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern int console_open;                 // 1 while the console takes typed characters and is drawn
extern ConsoleLine console_input;        // the line being typed, always zero-terminated
extern int console_input_length;         // characters in console_input, 0 to 127
extern std::array<ConsoleLine, CONSOLE_HISTORY_LINES> console_history;  // oldest first
extern int console_line_count;           // lines in use in console_history, 0 to 20

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// F3 toggles the profiler; F1 or the backquote key toggles the console
void HandleOverlayKeys();
// Typed characters, Backspace and Enter of this frame, while the console is open
void HandleConsoleInput();
// Echoes the input line, hands it to the console callback and prints its answer or error
void SubmitConsoleLine();
// Appends text to the history, one history line per text line, long lines split at 127 bytes
void ConsolePrint(const char *text);
// Draws the console panel along the bottom of a width x height window
void DrawConsoleOverlay(int width, int height);
