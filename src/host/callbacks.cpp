/**********************************************************************************************
*
*   callbacks - registration of the tick and console callables
*
*   NOTES:
*     Each slot holds exactly one strong reference. The new reference is taken before the
*     old one is released, so registering the callable already held keeps it alive.
*
**********************************************************************************************/
#include "host/callbacks.h"

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
PyObject *tick_callback = nullptr;
PyObject *console_callback = nullptr;

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Stores a callable in a slot, releasing what the slot held before
static PyObject *StoreCallback(PyObject **slot, PyObject *callable, const char *not_callable_message)
{
    if (!PyCallable_Check(callable)) {
        PyErr_SetString(PyExc_TypeError, not_callable_message);
        return nullptr;
    }
    Py_INCREF(callable);
    PyObject *previous = *slot;
    *slot = callable;
    // NOTE: the old callable may be destroyed here and run arbitrary code; the slot is already valid
    Py_XDECREF(previous);
    Py_RETURN_NONE;
}

// register_tick_callback(callable): the frame loop calls it once per frame
PyObject *register_tick_callback(PyObject *, PyObject *args)
{
    PyObject *callable = nullptr;
    if (!PyArg_ParseTuple(args, "O:register_tick_callback", &callable)) return nullptr;
    return StoreCallback(&tick_callback, callable, "parameter must be callable");
}

// register_console_callback(callable): the console calls it with each submitted line
PyObject *register_console_callback(PyObject *, PyObject *args)
{
    PyObject *callable = nullptr;
    if (!PyArg_ParseTuple(args, "O", &callable)) return nullptr;
    return StoreCallback(&console_callback, callable, "Parameter must be callable");
}
