/**********************************************************************************************
*
*   batch_process - many node updates and collision queries in one Python call
*
*   NOTES:
*     Updates are applied as their entries are visited, the tree is laid out once at
*     raylib's render size when anything needs it, then the queries are answered.
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

//----------------------------------------------------------------------------------
// Python methods
//----------------------------------------------------------------------------------
PyObject *batch_process(PyObject *self, PyObject *args, PyObject *kwargs);
