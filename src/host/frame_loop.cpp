/**********************************************************************************************
*
*   frame_loop - run(): start-up, the frame loop and shutdown
*
*   NOTES:
*     The Python thread that calls run() keeps the interpreter lock for the whole call, so
*     Python code runs only inside the callbacks this loop makes. Nothing inside the loop
*     stops it: an exception of the tick callback is printed and the frame goes on.
*     NOTE: run() called from a callback while the loop runs raises RuntimeError; a second
*     loop on the same window would tear the first one's state down under it.
*
**********************************************************************************************/
#include "host/frame_loop.h"

#include <cstring>  // strcmp for the argv search

#include "raylib.h"  // window, audio device, frame timing and drawing
#include "host/callbacks.h"    // tick_callback
#include "host/console.h"      // overlay keys, console input and panel
#include "host/document_lifecycle.h"  // load, hot reload, hover, relayout and teardown
#include "host/frame_state.h"  // frame-loop globals
#include "host/input_methods.h"  // ResetMouseCursorShape for a new window
#include "host/profiler.h"     // profiler panel
#include "assets/asset_cache.h"  // UpdateMusicStreams, ReloadChangedShaders
#include "render/draw_pass.h"  // DrawNode, ReleaseDrawResources
#include "render/frame_counters.h"  // draw_call_count, particles_updated, reset each frame
#include "render/particles.h"  // UpdateAndDrawParticles
#include "synth/synth.h"       // SynthStartup, SynthShutdown, synth_ready

//----------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------
static constexpr const char *WINDOW_FAILED_MESSAGE =
    "Failed to initialize Raylib window context (IsWindowReady() returned false).\n"
    "If running on headless Linux / GitHub Codespaces / SSH server without a physical display:\n"
    "  1. Install virtual display framebuffer: sudo apt-get install -y xvfb\n"
    "  2. Run script with xvfb-run: xvfb-run python <your_script.py>";
static constexpr const char *NESTED_RUN_MESSAGE =
    "run() cannot be called while the engine loop is already running";
static constexpr const char *EMPTY_TITLE = " ";  // what raylib itself shows for no title
static constexpr int DEFAULT_TARGET_FPS = 60;
static constexpr int BENCHMARK_TARGET_FPS = 0;  // no frame cap

//----------------------------------------------------------------------------------
// Globals
//----------------------------------------------------------------------------------
static bool loop_running = false;  // inside run(), between start-up and shutdown

//----------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------
// True when an item of sys.argv is exactly "--benchmark"; lookup errors are cleared
static bool BenchmarkFlagGiven()
{
    bool found = false;
    PyObject *sys = PyImport_ImportModule("sys");
    PyObject *argv = (sys != nullptr)? PyObject_GetAttrString(sys, "argv") : nullptr;
    if (argv != nullptr && PyList_Check(argv)) {
        Py_ssize_t count = PyList_Size(argv);
        for (Py_ssize_t i = 0; i < count && !found; i++) {
            PyObject *item = PyList_GetItem(argv, i);  // borrowed
            if (item == nullptr || !PyUnicode_Check(item)) continue;
            const char *text = PyUnicode_AsUTF8(item);
            if (text == nullptr) { PyErr_Clear(); continue; }
            found = (std::strcmp(text, "--benchmark") == 0);
        }
    }
    if (PyErr_Occurred()) PyErr_Clear();
    Py_XDECREF(argv);
    Py_XDECREF(sys);
    return found;
}

// Calls the tick callback once and measures the time it took
static void RunTickStep()
{
    double t0 = GetTime();
    if (tick_callback != nullptr) {
        // NOTE: the callback may register another one and drop the last reference to itself
        PyObject *callback = tick_callback;
        Py_INCREF(callback);
        PyObject *result = PyObject_CallObject(callback, nullptr);
        Py_DECREF(callback);
        if (result == nullptr) PyErr_Print();
        else Py_DECREF(result);
    }
    tick_seconds = GetTime() - t0;
}

// run(layout, style, width, height, title): opens the window and runs frames until it closes
PyObject *run(PyObject *, PyObject *args, PyObject *kwargs)
{
    static const char *keywords[] = { "layout", "style", "width", "height", "title", nullptr };
    const char *layout_path = "layout.html";
    const char *style_path = "styles.css";
    int width = 800;
    int height = 600;
    const char *title = "Tavlin Engine";
    // 1. Arguments; a run() from inside a callback of the running loop is refused
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|ssiis", const_cast<char **>(keywords),
                                     &layout_path, &style_path, &width, &height, &title)) return nullptr;
    if (loop_running) {
        PyErr_SetString(PyExc_RuntimeError, NESTED_RUN_MESSAGE);
        return nullptr;
    }

    // Start-up
    // 2. Window. NOTE: raylib keeps the last title pointer it was given (here or by
    // set_window_title) and opens a window with it when a later title is empty; that text
    // is gone by then, so an empty title goes in as the " " raylib would show for it
    InitWindow(width, height, (title[0] != '\0')? title : EMPTY_TITLE);
    // 3. No window: nothing else is opened and nothing is closed
    if (!IsWindowReady()) {
        PyErr_SetString(PyExc_RuntimeError, WINDOW_FAILED_MESSAGE);
        return nullptr;
    }
    loop_running = true;
    ResetMouseCursorShape();  // the new window shows raylib's default cursor
    // 4. Audio device (raylib goes on silently without one)
    InitAudioDevice();
    // 5. Synthesizer (its stream stays empty without an audio device)
    if (synth_ready == 0) SynthStartup();
    // 6. Frame-rate target
    SetTargetFPS(BenchmarkFlagGiven()? BENCHMARK_TARGET_FPS : DEFAULT_TARGET_FPS);
    // 7. Document: load, style, preload audio and lay out at run()'s size
    LoadDocument(layout_path, style_path, width, height);

    // Frames
    while (!WindowShouldClose()) {
        // 1. Particles not yet drawn this frame
        particles_updated = 0;
        // 2. Hot reload
        ReloadDocumentIfChanged();
        // 3. Hover
        if (document_root != nullptr && UpdateHover(document_root) != 0) layout_dirty = 1;
        // 4. Tick
        RunTickStep();
        // 5. Relayout
        if (layout_dirty != 0 && document_root != nullptr) {
            LayoutDocument();
            layout_dirty = 0;
        }
        // 6-7. Media: music streams and shader hot reload
        UpdateMusicStreams();
        ReloadChangedShaders();
        // 8. Clear
        BeginDrawing();
        ClearBackground(Color{ 0, 0, 0, 255 });
        // 9. Draw the tree
        draw_call_count = 0;
        if (document_root != nullptr) DrawNode(document_root);
        // 10. Particles
        UpdateAndDrawParticles();
        // 11-14. Overlays
        HandleOverlayKeys();
        if (console_open) HandleConsoleInput();
        if (profiler_visible) DrawProfilerOverlay(width);
        if (console_open) DrawConsoleOverlay(width, height);
        // 15. Present, pace and poll input
        EndDrawing();
    }

    // Shutdown
    // 1. Asset caches
    ReleaseAssetCaches();
    // 2. Synthesizer, before the audio device closes
    if (synth_ready != 0) SynthShutdown();
    // 3. Audio device
    CloseAudioDevice();
    // 4. Window
    ReleaseDrawResources();  // white_texture and camera render targets die with the context
    CloseWindow();
    // 5. Document
    TeardownDocument();
    loop_running = false;
    Py_RETURN_NONE;
}
