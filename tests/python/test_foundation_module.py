"""The module's face towards Python: its method table and the callback registrations.

These run in the test process itself: importing the module opens nothing.
"""
import gc
import sys
import unittest
import weakref

import _tavlin

# (name, alias, documentation) in table order; run has no alias
METHODS = [
    ("register_tick_callback", "registerTickCallback", "Register update callback"),
    ("check_collision", "checkCollision", "Check collision between two IDs"),
    ("get_first_collision", "getFirstCollision", "Get first collision in group"),
    ("set_position", "setPosition", "Set absolute layout pos"),
    ("get_position", "getPosition", "Get layout pos"),
    ("remove_node", "removeNode", "Remove node from DOM tree"),
    ("update_text", "updateText", "Update text content of node"),
    ("show_node", "showNode", "Show hidden node"),
    ("hide_node", "hideNode", "Hide node"),
    ("play_sound", "playSound", "Play sound"),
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
    ("is_node_hovered", "isNodeHovered", "Check if node is hovered"),
    ("is_node_clicked", "isNodeClicked", "Check if node is clicked"),
    ("set_style", "setStyle", "Set a style property dynamically"),
    ("get_style", "getStyle", "Get a style property dynamically"),
    ("set_camera", "setCamera", "Set 2D camera parameters"),
    ("shake_camera", "shakeCamera", "Trigger camera screen shake"),
    ("spawn_particles", "spawnParticles", "Spawn particle explosion burst"),
    ("play_synth", "playSynth", "Play procedurally synthesized tone"),
    ("register_console_callback", "registerConsoleCallback", "Register console command callback"),
    ("batch_process", "batchProcess", "Batch process updates and collisions"),
    ("get_line_number", "getLineNumber", "Get HTML line number of node"),
    ("get_layout_size", "getLayoutSize", "Get calculated width and height of node"),
    ("is_visible", "isVisible", "Check if node is visible"),
    ("get_text", "getText", "Get text content of node"),
    ("run", None, "Start the engine loop"),
]
NO_ARGUMENT_METHODS = ["get_mouse_x", "get_mouse_y", "get_mouse_position", "get_mouse_wheel_move",
                       "toggle_fullscreen", "get_screen_size"]


class Callable:
    def __call__(self):
        pass


class MethodTableTest(unittest.TestCase):
    def test_module_identity(self):
        self.assertEqual(_tavlin.__name__, "_tavlin")
        self.assertEqual(_tavlin.__doc__, "Hardware-accelerated DOM-based UI & 2D Game Engine")

    def test_every_method_and_alias_with_its_documentation(self):
        public = sorted(n for n in dir(_tavlin) if not n.startswith("__"))
        expected = sorted([m[0] for m in METHODS] + [m[1] for m in METHODS if m[1]])
        self.assertEqual(public, expected)
        for name, alias, doc in METHODS:
            with self.subTest(name=name):
                self.assertEqual(getattr(_tavlin, name).__doc__, doc)
                if alias:
                    self.assertEqual(getattr(_tavlin, alias).__doc__, doc)
        self.assertFalse(hasattr(_tavlin, "Run"))

    def test_table_order_puts_each_alias_after_its_name(self):
        # the module dict keeps the method table's order
        in_table_order = [n for n in vars(_tavlin) if not n.startswith("__")]
        expected = [n for m in METHODS for n in m[:2] if n]
        self.assertEqual(in_table_order, expected)

    def test_methods_without_arguments_reject_them(self):
        for name in NO_ARGUMENT_METHODS:
            with self.subTest(name=name):
                with self.assertRaises(TypeError):
                    getattr(_tavlin, name)(1)


class RegistrationTest(unittest.TestCase):
    def test_not_callable_is_refused_with_each_message(self):
        cases = [(_tavlin.register_tick_callback, "parameter must be callable"),
                 (_tavlin.registerTickCallback, "parameter must be callable"),
                 (_tavlin.register_console_callback, "Parameter must be callable"),
                 (_tavlin.registerConsoleCallback, "Parameter must be callable")]
        for register, message in cases:
            for value in (None, 3, "text"):
                with self.subTest(register=register.__name__, value=value):
                    with self.assertRaises(TypeError) as caught:
                        register(value)
                    self.assertEqual(str(caught.exception), message)

    def test_argument_count_errors_name_the_tick_method(self):
        with self.assertRaises(TypeError) as caught:
            _tavlin.register_tick_callback()
        self.assertIn("register_tick_callback", str(caught.exception))
        for register in (_tavlin.register_tick_callback, _tavlin.register_console_callback):
            with self.subTest(register=register.__name__):
                with self.assertRaises(TypeError):
                    register(print, print)
                with self.assertRaises(TypeError):
                    register(callback=print)

    def test_any_callable_is_accepted(self):
        class Owner:
            def method(self):
                pass
        for register in (_tavlin.register_tick_callback, _tavlin.register_console_callback):
            for value in (print, Owner().method, Owner, Callable(), lambda: None):
                with self.subTest(register=register.__name__, value=value):
                    self.assertIsNone(register(value))

    def test_replacing_releases_the_previous_callable_at_once(self):
        for register in (_tavlin.register_tick_callback, _tavlin.register_console_callback):
            with self.subTest(register=register.__name__):
                first = Callable()
                gone = weakref.ref(first)
                register(first)
                del first
                gc.collect()
                self.assertIsNotNone(gone())      # the module keeps it alive
                register(Callable())
                self.assertIsNone(gone())         # released when replaced

    def test_registering_the_same_callable_twice_keeps_one_reference(self):
        for register in (_tavlin.register_tick_callback, _tavlin.register_console_callback):
            with self.subTest(register=register.__name__):
                callback = Callable()
                before = sys.getrefcount(callback)
                register(callback)
                self.assertEqual(sys.getrefcount(callback), before + 1)
                register(callback)
                self.assertEqual(sys.getrefcount(callback), before + 1)
                register(print)
                self.assertEqual(sys.getrefcount(callback), before)


if __name__ == "__main__":
    unittest.main()
