"""Keyboard, mouse and window methods with real input: pressed in one frame per press, down
while held, the keyboard silent while the console is open and the mouse not, button codes
outside raylib's tables, the window title seen by the X server, the screen size, and the
method table's names, aliases and argument errors."""
import unittest

from scenario import SCREEN, run_scenario

import _tavlin

METHODS = [
    ("is_key_down", "isKeyDown", "Check if key is down"),
    ("is_key_pressed", "isKeyPressed", "Check if key is pressed"),
    ("get_mouse_x", "getMouseX", "Get mouse X coordinate"),
    ("get_mouse_y", "getMouseY", "Get mouse Y coordinate"),
    ("get_mouse_position", "getMousePosition", "Get mouse position"),
    ("is_mouse_button_down", "isMouseButtonDown", "Check if mouse button is down"),
    ("is_mouse_button_pressed", "isMouseButtonPressed", "Check if mouse button is pressed"),
    ("get_mouse_wheel_move", "getMouseWheelMove", "Get mouse wheel movement"),
    ("set_mouse_cursor", "setMouseCursor", "Set mouse cursor type"),
    ("set_window_title", "setWindowTitle", "Set window title"),
    ("toggle_fullscreen", "toggleFullscreen", "Toggle fullscreen mode"),
    ("get_screen_size", "getScreenSize", "Get current screen size"),
]

SCRIPT = r'''
import _tavlin, scenario as sc

KEY_A = 65

def keyboard_frames(count):
    frames = []
    for _ in range(count):
        yield 1
        frames.append([_tavlin.is_key_pressed(KEY_A), _tavlin.is_key_down(KEY_A)])
    return frames

def mouse_frames(count):
    frames = []
    for _ in range(count):
        yield 1
        frames.append([_tavlin.is_mouse_button_pressed(0), _tavlin.is_mouse_button_down(0),
                       _tavlin.get_mouse_wheel_move()])
    return frames

def press_a():
    sc.key_down("a")
    frames = yield from keyboard_frames(5)
    sc.key_up("a")
    yield 2
    return frames

def click_and_scroll(wheel_button):
    sc.mouse_down(1)
    frames = yield from mouse_frames(4)
    sc.mouse_up(1)
    yield 2
    sc.xdotool("click", wheel_button)
    frames += yield from mouse_frames(4)
    return frames

def errors():
    found = []
    for call in (lambda: _tavlin.is_key_down("a"), lambda: _tavlin.is_key_pressed(),
                 lambda: _tavlin.get_mouse_x(1), lambda: _tavlin.get_screen_size(0),
                 lambda: _tavlin.set_window_title("a\0b"), lambda: _tavlin.set_mouse_cursor(1.5)):
        try:
            call()
            found.append(None)
        except Exception as error:
            found.append(type(error).__name__)
    return found

def screen_size_changed_from(size):
    """Generator: frames until the X server's answer to a mode change reached raylib, and two more."""
    yield from sc.wait_until(lambda: list(_tavlin.get_screen_size()) != size, "the screen size stayed %r" % size)
    yield 2

def steps():
    yield 3
    size = _tavlin.get_screen_size()
    sc.report("screen_size", [size, type(size[0]).__name__])
    sc.report("title_at_start", sc.xdotool("getwindowname", sc.window_id()).strip())
    sc.report("set_title", repr(_tavlin.set_window_title("Renamed \u2713")))
    yield 3
    sc.report("title_renamed", sc.xdotool("getwindowname", sc.window_id()).strip())
    sc.report("set_cursor", repr(_tavlin.set_mouse_cursor(2)))
    sc.report("errors", errors())

    sc.mouse_move(100, 50)
    yield 3
    sc.report("mouse", [_tavlin.get_mouse_x(), _tavlin.get_mouse_y(), list(_tavlin.get_mouse_position()),
                        type(_tavlin.get_mouse_x()).__name__, type(_tavlin.get_mouse_position()[0]).__name__])
    sc.report("keys_closed", (yield from press_a()))
    sc.report("mouse_closed", (yield from click_and_scroll(4)))
    sc.report("odd_buttons", [f(b) for b in (7, 8, -1, 2**31 - 1, -2**31)
                              for f in (_tavlin.is_mouse_button_down, _tavlin.is_mouse_button_pressed)])
    sc.report("odd_keys", [f(k) for k in (0, -1, 512, 2**31 - 1, -2**31)
                           for f in (_tavlin.is_key_down, _tavlin.is_key_pressed)])

    # the console takes the keyboard, not the mouse
    yield from sc.hold_key("F1")
    yield 2
    sc.report("keys_open", (yield from press_a()))
    sc.mouse_move(200, 80)
    yield 3
    sc.report("mouse_open", [_tavlin.get_mouse_x(), _tavlin.get_mouse_y()])
    sc.report("buttons_open", (yield from click_and_scroll(5)))
    # the closing frame's tick still runs with the console open
    sc.key_down("F1")
    frames = []
    for _ in range(5):
        yield 1
        frames.append(_tavlin.is_key_pressed(290))
    sc.key_up("F1")
    yield 2
    sc.report("f1_while_closing", frames)
    sc.report("keys_reopened", (yield from press_a()))

    # full screen: raylib's screen size follows the screen, the overlays stay at run()'s size
    sc.report("fullscreen", repr(_tavlin.toggle_fullscreen()))
    yield from screen_size_changed_from([640, 480])
    sc.report("fullscreen_size", list(_tavlin.get_screen_size()))
    yield from sc.hold_key("F1")
    yield 2
    shot = sc.screenshot()
    panel = (13, 20, 36)
    console = (9, 14, 26)
    sc.report("fullscreen_overlays", [shot.width, shot.height,
                                      shot.matches(615, 120, panel, 3), shot.matches(1255, 120, panel, 3),
                                      shot.matches(5, 400, console, 3), shot.matches(5, 1000, console, 3)])
    yield from sc.hold_key("F1")
    full = list(_tavlin.get_screen_size())
    _tavlin.toggle_fullscreen()
    yield from screen_size_changed_from(full)
    sc.report("windowed_size", list(_tavlin.get_screen_size()))

sc.play(steps(), width=640, height=480, title="Input Test")
'''


def single_true(flags):
    return sum(1 for f in flags if f) == 1


class InputMethodTableTest(unittest.TestCase):
    def test_names_aliases_and_docs(self):
        for name, alias, doc in METHODS:
            with self.subTest(name=name):
                self.assertEqual(getattr(_tavlin, name).__doc__, doc)
                self.assertEqual(getattr(_tavlin, alias).__doc__, doc)


class InputScenarioTest(unittest.TestCase):
    def test_real_input(self):
        data = run_scenario(SCRIPT, audio=False).check().data
        self.assertEqual(data["screen_size"], [[640, 480], "int"])
        self.assertEqual(data["title_at_start"], "Input Test")
        self.assertEqual(data["set_title"], "None")
        self.assertEqual(data["title_renamed"], "Renamed \u2713")
        self.assertEqual(data["set_cursor"], "None")
        self.assertEqual(data["errors"], ["TypeError", "TypeError", "TypeError", "TypeError",
                                          "ValueError", "TypeError"])
        self.assertEqual(data["mouse"], [100, 50, [100.0, 50.0], "int", "float"])

        keys = data["keys_closed"]
        self.assertTrue(single_true(p for p, _ in keys), keys)
        self.assertGreaterEqual(sum(1 for _, d in keys if d), 2, keys)

        mouse = data["mouse_closed"]
        self.assertTrue(single_true(p for p, _, _ in mouse[:4]), mouse)
        self.assertGreaterEqual(sum(1 for _, d, _ in mouse[:4] if d), 2, mouse)
        wheel = [w for _, _, w in mouse[4:] if w != 0]
        self.assertEqual(len(wheel), 1, mouse)
        self.assertGreater(wheel[0], 0)
        self.assertEqual(data["odd_buttons"], [False] * 10)
        self.assertEqual(data["odd_keys"], [False] * 10)

        self.assertEqual(data["keys_open"], [[False, False]] * 5)
        self.assertEqual(data["mouse_open"], [200, 80])
        buttons = data["buttons_open"]
        self.assertTrue(single_true(p for p, _, _ in buttons[:4]), buttons)
        wheel = [w for _, _, w in buttons[4:] if w != 0]
        self.assertEqual(len(wheel), 1, buttons)
        self.assertLess(wheel[0], 0)
        self.assertEqual(data["f1_while_closing"], [False] * 5)
        keys = data["keys_reopened"]
        self.assertTrue(single_true(p for p, _ in keys), keys)

        self.assertEqual(data["fullscreen"], "None")
        screen = [int(n) for n in SCREEN.split("x")[:2]]  # the Xvfb screen
        self.assertEqual(data["fullscreen_size"], screen)
        self.assertEqual(data["fullscreen_overlays"], screen + [True, False, True, False])
        self.assertEqual(data["windowed_size"], [640, 480])


CURSOR_SCRIPT = r'''
import ctypes, os, _tavlin, scenario as sc

IBEAM, POINTING_HAND, DEFAULT = 2, 4, 0  # raylib's MouseCursor codes


class CursorImage(ctypes.Structure):  # XFixesCursorImage
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


x11 = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFree.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
seen = []  # the cursor images met so far, in order

def shown_cursor():
    """Which of the images met so far the X server shows at the pointer (a new one is added)."""
    pointer = xfixes.XFixesGetCursorImage(display)
    image = pointer.contents
    pixels = ctypes.string_at(image.pixels, image.width * image.height * ctypes.sizeof(ctypes.c_ulong))
    key = (image.width, image.height, image.xhot, image.yhot, pixels)
    x11.XFree(pointer)
    if key not in seen:
        seen.append(key)
    return seen.index(key)

def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")

def shown_after(shape):
    _tavlin.set_mouse_cursor(shape)
    yield 3
    return shown_cursor()

def first_run():
    yield 2
    sc.mouse_move(100, 100)
    yield 3
    shown = [shown_cursor(), (yield from shown_after(IBEAM))]
    before = resident_bytes()
    for _ in range(100000):
        _tavlin.set_mouse_cursor(IBEAM)
    sc.report("growth", resident_bytes() - before)
    yield 3
    shown.append(shown_cursor())
    for shape in (POINTING_HAND, DEFAULT, IBEAM):  # the window closes showing the I-beam
        shown.append((yield from shown_after(shape)))
    sc.report("first_run", shown)

def second_run():
    yield 2
    sc.mouse_move(100, 100)
    yield 3
    sc.report("second_run", [shown_cursor(), (yield from shown_after(IBEAM))])

sc.play(first_run(), width=320, height=240, title="Cursor Test")
sc.play(second_run(), width=320, height=240, title="Cursor Test")
'''


class MouseCursorTest(unittest.TestCase):
    """The cursor image that the X server shows over the window, and this process's memory."""

    @classmethod
    def setUpClass(cls):
        cls.data = run_scenario(CURSOR_SCRIPT, files={"layout.html": "<div></div>", "styles.css": ""},
                                audio=False).check().data

    def test_setting_the_same_shape_again_keeps_memory_flat(self):
        self.assertLess(self.data["growth"], 1 << 20)

    def test_each_change_of_shape_reaches_the_window(self):
        # images numbered as met: 0 the default, 1 the I-beam, 2 the pointing hand
        self.assertEqual(self.data["first_run"], [0, 1, 1, 2, 0, 1])

    def test_a_new_window_starts_from_the_default(self):
        # the first run closed on the I-beam; setting it again in the new window shows it
        self.assertEqual(self.data["second_run"], [0, 1])


if __name__ == "__main__":
    unittest.main()
