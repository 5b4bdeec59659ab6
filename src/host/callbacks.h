/**********************************************************************************************
*
*   callbacks - the two Python callables the engine calls: tick and console
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
extern PyObject *tick_callback;     // owned; called once per frame with no arguments
extern PyObject *console_callback;  // owned; called with each submitted console line

//----------------------------------------------------------------------------------
// Python methods
//----------------------------------------------------------------------------------
PyObject *register_tick_callback(PyObject *self, PyObject *args);
PyObject *register_console_callback(PyObject *self, PyObject *args);
