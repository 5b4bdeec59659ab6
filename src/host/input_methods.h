/**********************************************************************************************
*
*   input_methods - Python methods for the keyboard, the mouse and the window
*
*   NOTES:
*     Each is a pass-through to raylib. The two keyboard queries answer False while the
*     developer console is open, so that keys typed into it do not also steer the program;
*     the mouse queries are never gated. set_mouse_cursor passes on only a shape that differs
*     from the one the window shows; run() marks a new window's cursor as the default.
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Marks the cursor as raylib's default, the one a newly opened window shows
void ResetMouseCursorShape();

//----------------------------------------------------------------------------------
// Python methods
//----------------------------------------------------------------------------------
PyObject *is_key_down(PyObject *self, PyObject *args);
PyObject *is_key_pressed(PyObject *self, PyObject *args);
PyObject *get_mouse_x(PyObject *self, PyObject *unused);
PyObject *get_mouse_y(PyObject *self, PyObject *unused);
PyObject *get_mouse_position(PyObject *self, PyObject *unused);
PyObject *is_mouse_button_down(PyObject *self, PyObject *args);
PyObject *is_mouse_button_pressed(PyObject *self, PyObject *args);
PyObject *get_mouse_wheel_move(PyObject *self, PyObject *unused);
PyObject *set_mouse_cursor(PyObject *self, PyObject *args);
PyObject *set_window_title(PyObject *self, PyObject *args);
PyObject *toggle_fullscreen(PyObject *self, PyObject *unused);
PyObject *get_screen_size(PyObject *self, PyObject *unused);
