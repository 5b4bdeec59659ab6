/**********************************************************************************************
*
*   module - the _tavlin extension module: its definition and method table
*
*   NOTES:
*     Every method but run() is listed twice, snake_case first and its camelCase alias in
*     the next row, both with one function, one calling convention and one docstring.
*     The module has no per-module state: one engine per process.
*
**********************************************************************************************/
#include <Python.h>  // module definition and creation

#include "host/callbacks.h"   // register_tick_callback, register_console_callback
#include "host/frame_loop.h"  // run
#include "host/batch_process.h"  // batch_process
#include "host/collision.h"      // check_collision, get_first_collision, is_node_hovered, is_node_clicked
#include "host/effect_methods.h"  // play_sound, spawn_particles, play_synth, set_camera, shake_camera
#include "host/node_methods.h"   // node queries and changes by id
#include "host/style_methods.h"  // set_style, get_style
#include "host/input_methods.h"  // keyboard, mouse and window methods

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
// A method row; the cast is the interpreter's own convention for every calling style
#define METHOD_ROW(name, function, flags, doc) { name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function)), flags, doc }
// A method's snake_case row followed by its camelCase alias
#define METHOD_PAIR(name, alias, function, flags, doc) METHOD_ROW(name, function, flags, doc), METHOD_ROW(alias, function, flags, doc)

// The interpreter reads rows until the all-null sentinel, so it must stay last; the 36 pairs plus
// run give 73 named rows. The cast hides each function's real type, so the flags alone tell the
// interpreter how to call it and the compiler cannot catch a mismatch. METH_NOARGS functions get
// null as their second argument. METH_VARARGS functions get the argument tuple. METH_VARARGS |
// METH_KEYWORDS functions, such as play_synth and run, get a third argument that holds the
// keywords dict or null. Changing a function's parameters therefore means changing its flags in
// both of its rows, which the pair macro keeps equal.
static PyMethodDef module_methods[] = {
    METHOD_PAIR("register_tick_callback", "registerTickCallback", register_tick_callback, METH_VARARGS, "Register update callback"),
    METHOD_PAIR("check_collision", "checkCollision", check_collision, METH_VARARGS, "Check collision between two IDs"),
    METHOD_PAIR("get_first_collision", "getFirstCollision", get_first_collision, METH_VARARGS | METH_KEYWORDS, "Get first collision in group"),
    METHOD_PAIR("set_position", "setPosition", set_position, METH_VARARGS, "Set absolute layout pos"),
    METHOD_PAIR("get_position", "getPosition", get_position, METH_VARARGS, "Get layout pos"),
    METHOD_PAIR("remove_node", "removeNode", remove_node, METH_VARARGS, "Remove node from DOM tree"),
    METHOD_PAIR("update_text", "updateText", update_text, METH_VARARGS, "Update text content of node"),
    METHOD_PAIR("show_node", "showNode", show_node, METH_VARARGS, "Show hidden node"),
    METHOD_PAIR("hide_node", "hideNode", hide_node, METH_VARARGS, "Hide node"),
    METHOD_PAIR("play_sound", "playSound", play_sound, METH_VARARGS, "Play sound"),
    METHOD_PAIR("is_key_down", "isKeyDown", is_key_down, METH_VARARGS, "Check if key is down"),
    METHOD_PAIR("is_key_pressed", "isKeyPressed", is_key_pressed, METH_VARARGS, "Check if key is pressed"),
    METHOD_PAIR("get_mouse_x", "getMouseX", get_mouse_x, METH_NOARGS, "Get mouse X coordinate"),
    METHOD_PAIR("get_mouse_y", "getMouseY", get_mouse_y, METH_NOARGS, "Get mouse Y coordinate"),
    METHOD_PAIR("get_mouse_position", "getMousePosition", get_mouse_position, METH_NOARGS, "Get mouse position"),
    METHOD_PAIR("is_mouse_button_down", "isMouseButtonDown", is_mouse_button_down, METH_VARARGS, "Check if mouse button is down"),
    METHOD_PAIR("is_mouse_button_pressed", "isMouseButtonPressed", is_mouse_button_pressed, METH_VARARGS, "Check if mouse button is pressed"),
    METHOD_PAIR("get_mouse_wheel_move", "getMouseWheelMove", get_mouse_wheel_move, METH_NOARGS, "Get mouse wheel movement"),
    METHOD_PAIR("set_mouse_cursor", "setMouseCursor", set_mouse_cursor, METH_VARARGS, "Set mouse cursor type"),
    METHOD_PAIR("set_window_title", "setWindowTitle", set_window_title, METH_VARARGS, "Set window title"),
    METHOD_PAIR("toggle_fullscreen", "toggleFullscreen", toggle_fullscreen, METH_NOARGS, "Toggle fullscreen mode"),
    METHOD_PAIR("get_screen_size", "getScreenSize", get_screen_size, METH_NOARGS, "Get current screen size"),
    METHOD_PAIR("is_node_hovered", "isNodeHovered", is_node_hovered, METH_VARARGS, "Check if node is hovered"),
    METHOD_PAIR("is_node_clicked", "isNodeClicked", is_node_clicked, METH_VARARGS, "Check if node is clicked"),
    METHOD_PAIR("set_style", "setStyle", set_style, METH_VARARGS, "Set a style property dynamically"),
    METHOD_PAIR("get_style", "getStyle", get_style, METH_VARARGS, "Get a style property dynamically"),
    METHOD_PAIR("set_camera", "setCamera", set_camera, METH_VARARGS, "Set 2D camera parameters"),
    METHOD_PAIR("shake_camera", "shakeCamera", shake_camera, METH_VARARGS, "Trigger camera screen shake"),
    METHOD_PAIR("spawn_particles", "spawnParticles", spawn_particles, METH_VARARGS, "Spawn particle explosion burst"),
    METHOD_PAIR("play_synth", "playSynth", play_synth, METH_VARARGS | METH_KEYWORDS, "Play procedurally synthesized tone"),
    METHOD_PAIR("register_console_callback", "registerConsoleCallback", register_console_callback, METH_VARARGS, "Register console command callback"),
    METHOD_PAIR("batch_process", "batchProcess", batch_process, METH_VARARGS | METH_KEYWORDS, "Batch process updates and collisions"),
    METHOD_PAIR("get_line_number", "getLineNumber", get_line_number, METH_VARARGS, "Get HTML line number of node"),
    METHOD_PAIR("get_layout_size", "getLayoutSize", get_layout_size, METH_VARARGS, "Get calculated width and height of node"),
    METHOD_PAIR("is_visible", "isVisible", is_visible, METH_VARARGS, "Check if node is visible"),
    METHOD_PAIR("get_text", "getText", get_text, METH_VARARGS, "Get text content of node"),
    METHOD_ROW("run", run, METH_VARARGS | METH_KEYWORDS, "Start the engine loop"),
    { nullptr, nullptr, 0, nullptr }
};

// The name "_tavlin" must match the suffix of PyInit__tavlin, or the import cannot find the
// initialiser; the second string becomes the module's __doc__. The size -1 declares no per-module
// state: everything the methods touch lives in process-wide globals such as document_root and
// loop_running. The four trailing nulls leave out multi-phase slots and the traverse, clear and
// free hooks. The module therefore holds no Python references that the garbage collector must
// walk, and nothing runs when it is freed. This object needs static storage because the created
// module keeps a pointer to it for its whole life.
static PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_tavlin",
    "Hardware-accelerated DOM-based UI & 2D Game Engine",
    -1,
    module_methods,
    nullptr, nullptr, nullptr, nullptr
};

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// Module initialiser, called by the interpreter on the first import
PyMODINIT_FUNC PyInit__tavlin()
{
    // PyModule_Create2 with PYTHON_API_VERSION is exactly what the PyModule_Create macro expands
    // to. It builds the module object from module_def and adds one builtin function for each named
    // row of the method table. On failure it returns null with an exception set, and the import
    // then raises that exception. No window, audio device or document is opened here: all engine
    // start-up waits for run(). Importing the module therefore has no side effects beyond making
    // the methods available, and the other methods can be called before any window exists.
    return PyModule_Create2(&module_def, PYTHON_API_VERSION);
}
