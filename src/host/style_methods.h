/**********************************************************************************************
*
*   style_methods - Python methods that set and read one style property of a node
*
*   NOTES:
*     set_style knows exactly the keys of the style-property table and writes both style
*     blocks; get_style formats a value of the active block and accepts a few snake_case names.
*
**********************************************************************************************/
#pragma once

#include <Python.h>  // PyObject

//----------------------------------------------------------------------------------
// Python methods
//----------------------------------------------------------------------------------
PyObject *set_style(PyObject *self, PyObject *args);
PyObject *get_style(PyObject *self, PyObject *args);
