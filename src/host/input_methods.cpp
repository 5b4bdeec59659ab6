/**********************************************************************************************
*
*   input_methods - Python methods for the keyboard, the mouse and the window
*
*   NOTES:
*     The answers describe the input that raylib polled at the end of the previous frame,
*     so all calls made within one tick callback agree with each other.
*     None of the methods tests whether the window is open.
*     NOTE: raylib keeps state for 8 mouse buttons; other button codes answer False here
*     and never reach its tables.
*     NOTE: raylib's SetMouseCursor makes a new system cursor at every call and frees none
*     until the window closes, so set_mouse_cursor passes on only a change of shape.
*
**********************************************************************************************/
#include "host/input_methods.h"

#include "raylib.h"           // input queries and window controls
#include "host/console.h"     // console_open gates the keyboard queries

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr int MOUSE_BUTTON_SLOTS = 8;  // buttons raylib keeps state for: codes 0 to 7

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
static int mouse_cursor_shape = MOUSE_CURSOR_DEFAULT;  // the shape the window shows, last passed on

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Marks the cursor as raylib's default, the one a newly opened window shows
void ResetMouseCursorShape()
{
    mouse_cursor_shape = MOUSE_CURSOR_DEFAULT;
}

// True when the button code has a slot in raylib's mouse state
static bool IsMouseButtonCode(int button)
{
    return button >= 0 && button < MOUSE_BUTTON_SLOTS;
}

// is_key_down(key): the key is held in this frame; False while the console is open
PyObject *is_key_down(PyObject *, PyObject *args)
{
    int key = 0;
    if (!PyArg_ParseTuple(args, "i", &key)) return nullptr;
    return PyBool_FromLong(!console_open && IsKeyDown(key));
}

// is_key_pressed(key): the key went down in this frame; False while the console is open
PyObject *is_key_pressed(PyObject *, PyObject *args)
{
    int key = 0;
    if (!PyArg_ParseTuple(args, "i", &key)) return nullptr;
    return PyBool_FromLong(!console_open && IsKeyPressed(key));
}

// get_mouse_x(): the mouse x in window pixels
PyObject *get_mouse_x(PyObject *, PyObject *)
{
    return Py_BuildValue("i", GetMouseX());
}

// get_mouse_y(): the mouse y in window pixels
PyObject *get_mouse_y(PyObject *, PyObject *)
{
    return Py_BuildValue("i", GetMouseY());
}

// get_mouse_position(): (x, y) as floats
PyObject *get_mouse_position(PyObject *, PyObject *)
{
    Vector2 position = GetMousePosition();
    return Py_BuildValue("ff", position.x, position.y);
}

// is_mouse_button_down(button): the button is held in this frame
PyObject *is_mouse_button_down(PyObject *, PyObject *args)
{
    int button = 0;
    if (!PyArg_ParseTuple(args, "i", &button)) return nullptr;
    return PyBool_FromLong(IsMouseButtonCode(button) && IsMouseButtonDown(button));
}

// is_mouse_button_pressed(button): the button went down in this frame
PyObject *is_mouse_button_pressed(PyObject *, PyObject *args)
{
    int button = 0;
    if (!PyArg_ParseTuple(args, "i", &button)) return nullptr;
    return PyBool_FromLong(IsMouseButtonCode(button) && IsMouseButtonPressed(button));
}

// get_mouse_wheel_move(): the wheel movement of this frame
PyObject *get_mouse_wheel_move(PyObject *, PyObject *)
{
    return Py_BuildValue("f", GetMouseWheelMove());
}

// set_mouse_cursor(cursor): one of raylib's cursor shapes
PyObject *set_mouse_cursor(PyObject *, PyObject *args)
{
    int cursor = 0;
    if (!PyArg_ParseTuple(args, "i", &cursor)) return nullptr;
    if (cursor == mouse_cursor_shape) Py_RETURN_NONE;  // the same shape again: nothing to make
    SetMouseCursor(cursor);
    mouse_cursor_shape = cursor;
    Py_RETURN_NONE;
}

// set_window_title(title): NOTE: raylib keeps the pointer, which dies with the str; run()
// never lets raylib read it again (see its empty-title note)
PyObject *set_window_title(PyObject *, PyObject *args)
{
    const char *title = nullptr;
    if (!PyArg_ParseTuple(args, "s", &title)) return nullptr;
    SetWindowTitle(title);
    Py_RETURN_NONE;
}

// toggle_fullscreen(): into or out of full-screen mode
PyObject *toggle_fullscreen(PyObject *, PyObject *)
{
    ToggleFullscreen();
    Py_RETURN_NONE;
}

// get_screen_size(): raylib's (width, height) of the screen
PyObject *get_screen_size(PyObject *, PyObject *)
{
    return Py_BuildValue("ii", GetScreenWidth(), GetScreenHeight());
}
