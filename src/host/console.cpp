/**********************************************************************************************
*
*   console - the developer console: toggle keys, the input line, submission and history
*
*   NOTES:
*     Only printable ASCII from the space to '}' can be typed, so the input line is always
*     valid UTF-8. The history holds raw bytes; answers of the callback keep their UTF-8.
*     NOTE: errors raised while an answer or an exception is turned into text are cleared:
*     nothing of the console leaves an exception pending in the frame loop.
*     A long text is split into history lines by the line writer below, so no message is
*     formatted into a buffer it could overrun and none is allocated.
*
**********************************************************************************************/
#include <Python.h>  // console callback call, str() of answers and exceptions; first, as CPython asks

#include <algorithm>  // std::max, std::copy, std::copy_n
#include <cstring>    // std::strncmp for the line colours

#include "raylib.h"            // keys, typed characters, drawing, time
#include "host/callbacks.h"    // console_callback
#include "host/console.h"      // the console's own globals and functions
#include "host/profiler.h"     // profiler_visible, shown when the console opens

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr int CONSOLE_LINE_MAX = CONSOLE_LINE_LENGTH - 1;  // characters of one line
static constexpr int CONSOLE_FIRST_TYPABLE = 32;                  // the space
static constexpr int CONSOLE_LAST_TYPABLE = 125;                  // '}'; the tilde is not typable

static constexpr const char *CONSOLE_TITLE = "TAVLIN PYTHON CONSOLE (Press F1 or ` to close)";
static constexpr const char *NO_CALLBACK_MESSAGE = "Error: Console callback not registered.";
static constexpr const char *ECHO_PREFIX = ">>> ";
static constexpr const char *ERROR_PREFIX = "Error: ";

static constexpr int PANEL_HEIGHT = 180;
static constexpr int HISTORY_LINE_SPACING = 18;

static constexpr Color PANEL_COLOR = { 10, 15, 28, 240 };
static constexpr Color PANEL_EDGE_COLOR = { 0, 255, 204, 255 };
static constexpr Color TITLE_COLOR = { 56, 189, 248, 150 };
static constexpr Color INPUT_BOX_COLOR = { 15, 23, 42, 255 };
static constexpr Color INPUT_EDGE_COLOR = { 56, 189, 248, 100 };
static constexpr Color PROMPT_COLOR = { 0, 255, 204, 255 };
static constexpr Color INPUT_TEXT_COLOR = { 255, 255, 255, 255 };
static constexpr Color ECHO_LINE_COLOR = { 0, 255, 204, 255 };
static constexpr Color ERROR_LINE_COLOR = { 230, 41, 55, 255 };
static constexpr Color OUTPUT_LINE_COLOR = { 200, 200, 200, 255 };

//----------------------------------------------------------------------------------
// Types
//----------------------------------------------------------------------------------
// A history line being collected from one or more pieces of text
struct ConsoleLineWriter {
    ConsoleLine line;  // bytes collected so far (not zero-terminated while collecting)
    int length;        // bytes in line, 0 to CONSOLE_LINE_MAX
};

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
int console_open = 0;
ConsoleLine console_input = {};
int console_input_length = 0;
std::array<ConsoleLine, CONSOLE_HISTORY_LINES> console_history = {};
int console_line_count = 0;

//----------------------------------------------------------------------------------
// Functions: history
//----------------------------------------------------------------------------------
// Appends one line of length bytes to the history, dropping the oldest line when it is full
static void ConsoleAddLine(const char *bytes, int length)
{
    if (console_line_count == CONSOLE_HISTORY_LINES) {
        std::copy(console_history.begin() + 1, console_history.end(), console_history.begin());
        console_line_count--;
    }
    ConsoleLine &slot = console_history[console_line_count++];
    std::copy_n(bytes, length, slot.begin());
    slot[length] = '\0';
}

// Feeds text into the writer, adding every line that it completes
static void ConsoleWrite(ConsoleLineWriter *writer, const char *text)
{
    for (const char *c = text; *c != '\0'; c++) {
        // NOTE: a full line ends at the next byte, so that a newline right after it is
        // consumed with it instead of adding an empty line
        if (writer->length == CONSOLE_LINE_MAX) {
            ConsoleAddLine(writer->line.data(), writer->length);
            writer->length = 0;
            if (*c == '\n') continue;
        }
        if (*c == '\n') {
            ConsoleAddLine(writer->line.data(), writer->length);
            writer->length = 0;
        } else {
            writer->line[writer->length++] = *c;
        }
    }
}

// Adds the line still being collected, unless it is empty
static void ConsoleFinish(ConsoleLineWriter *writer)
{
    if (writer->length > 0) ConsoleAddLine(writer->line.data(), writer->length);
    writer->length = 0;
}

// Appends text to the history, one history line per text line, long lines split at 127 bytes
void ConsolePrint(const char *text)
{
    ConsoleLineWriter writer;
    writer.length = 0;
    ConsoleWrite(&writer, text);
    ConsoleFinish(&writer);
}

// Appends prefix and text as one text to the history
static void ConsolePrintJoined(const char *prefix, const char *text)
{
    ConsoleLineWriter writer;
    writer.length = 0;
    ConsoleWrite(&writer, prefix);
    ConsoleWrite(&writer, text);
    ConsoleFinish(&writer);
}

//----------------------------------------------------------------------------------
// Functions: submission
//----------------------------------------------------------------------------------
// UTF-8 text of a str object, or null with any conversion error cleared
static const char *TextOf(PyObject *str)
{
    const char *text = PyUnicode_AsUTF8(str);
    if (text == nullptr) PyErr_Clear();
    return text;
}

// Prints the callback's answer: a str as it is, None not at all, anything else as its str()
static void PrintAnswer(PyObject *answer)
{
    if (answer == Py_None) return;
    PyObject *str = PyUnicode_Check(answer)? Py_NewRef(answer) : PyObject_Str(answer);
    if (str == nullptr) {
        PyErr_Clear();
        return;
    }
    const char *text = TextOf(str);
    if (text != nullptr && text[0] != '\0') ConsolePrint(text);
    Py_DECREF(str);
}

// Takes the pending exception (clearing it) and prints "Error: " with its str()
static void PrintPendingError()
{
    // NOTE: the raised exception is the normalised instance that the older fetch call
    // would give as its value; an exception with no message prints "Error: " alone
    PyObject *exception = PyErr_GetRaisedException();
    if (exception == nullptr) return;
    PyObject *str = PyObject_Str(exception);
    if (str == nullptr) PyErr_Clear();
    const char *text = (str != nullptr)? TextOf(str) : nullptr;
    if (text != nullptr) ConsolePrintJoined(ERROR_PREFIX, text);
    Py_XDECREF(str);
    Py_DECREF(exception);
}

// Calls the console callback with the input line and prints its answer or its error
static void CallConsoleCallback()
{
    // NOTE: the callback may register another one and drop the last reference to itself
    PyObject *callback = Py_NewRef(console_callback);
    PyObject *args = Py_BuildValue("(s)", console_input.data());
    PyObject *answer = (args != nullptr)? PyObject_CallObject(callback, args) : nullptr;
    Py_XDECREF(args);
    Py_DECREF(callback);
    if (answer != nullptr) {
        PrintAnswer(answer);
        Py_DECREF(answer);
    } else {
        PrintPendingError();
    }
}

// Echoes the input line, hands it to the console callback and prints its answer or error
void SubmitConsoleLine()
{
    ConsolePrintJoined(ECHO_PREFIX, console_input.data());
    if (console_callback != nullptr) CallConsoleCallback();
    else ConsolePrint(NO_CALLBACK_MESSAGE);
    console_input_length = 0;
    console_input.fill('\0');
}

//----------------------------------------------------------------------------------
// Functions: keys and typing
//----------------------------------------------------------------------------------
// F3 toggles the profiler; F1 or the backquote key toggles the console
void HandleOverlayKeys()
{
    if (IsKeyPressed(KEY_F3)) profiler_visible = 1 - profiler_visible;
    // NOTE: F1 and the backquote key in the same frame toggle the console once
    if (IsKeyPressed(KEY_F1) || IsKeyPressed(KEY_GRAVE)) {
        console_open = 1 - console_open;
        if (console_open) profiler_visible = 1;
    }
}

// Typed characters, Backspace and Enter of this frame, while the console is open
void HandleConsoleInput()
{
    // NOTE: runs after the toggle, so the backquote that opens the console is typed too
    for (int c = GetCharPressed(); c > 0; c = GetCharPressed()) {
        if (c < CONSOLE_FIRST_TYPABLE || c > CONSOLE_LAST_TYPABLE) continue;
        if (console_input_length >= CONSOLE_LINE_MAX) continue;
        console_input[console_input_length++] = static_cast<char>(c);
        console_input[console_input_length] = '\0';
    }
    if (IsKeyPressed(KEY_BACKSPACE) && console_input_length > 0) {
        console_input[--console_input_length] = '\0';
    }
    if ((IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_KP_ENTER)) && console_input_length > 0) {
        SubmitConsoleLine();
    }
}

//----------------------------------------------------------------------------------
// Functions: drawing
//----------------------------------------------------------------------------------
// Colour of a history line: echoes green, errors red, everything else grey
static Color HistoryLineColor(const ConsoleLine &line)
{
    if (std::strncmp(line.data(), ">>>", 3) == 0) return ECHO_LINE_COLOR;
    if (std::strncmp(line.data(), "Error", 5) == 0) return ERROR_LINE_COLOR;
    return OUTPUT_LINE_COLOR;
}

// Draws the console panel along the bottom of a width x height window
void DrawConsoleOverlay(int width, int height)
{
    const int top = height - PANEL_HEIGHT;
    DrawRectangle(0, top, width, PANEL_HEIGHT, PANEL_COLOR);
    DrawLineEx(Vector2{ 0.0f, static_cast<float>(top) },
               Vector2{ static_cast<float>(width), static_cast<float>(top) }, 2.0f, PANEL_EDGE_COLOR);
    DrawText(CONSOLE_TITLE, 15, height - 172, 10, TITLE_COLOR);

    const int first = std::max(0, console_line_count - CONSOLE_VISIBLE_LINES);
    for (int i = first; i < console_line_count; i++) {
        const ConsoleLine &line = console_history[i];
        DrawText(line.data(), 15, height - 156 + (i - first)*HISTORY_LINE_SPACING, 12, HistoryLineColor(line));
    }

    DrawRectangle(10, height - 27, width - 20, 20, INPUT_BOX_COLOR);
    DrawRectangleLines(10, height - 27, width - 20, 20, INPUT_EDGE_COLOR);
    DrawText(ECHO_PREFIX, 18, height - 23, 13, PROMPT_COLOR);
    DrawText(console_input.data(), 48, height - 23, 13, INPUT_TEXT_COLOR);
    // The caret blinks: shown for half a second, hidden for the next half
    if (static_cast<long long>(GetTime()*2.0) % 2 == 0) {
        DrawText("|", 48 + MeasureText(console_input.data(), 13), height - 24, 13, PROMPT_COLOR);
    }
}
