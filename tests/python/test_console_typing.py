"""The developer console with real key presses: opening and closing keys, typing, Backspace,
Enter and keypad Enter, the lines the console callback receives, and the colours of the
history lines as they appear on screen."""
import unittest

from scenario import run_scenario

# The history band of the console in a 640 x 480 window: line j starts at y = 324 + 18 j
SCRIPT = r'''
import _tavlin, scenario as sc

KEY_F1 = 290
received = []

def on_line(line):
    received.append(line)
    if line.startswith("s"):
        return "answer"
    if line == "i":
        return 42
    if line == "r":
        raise ValueError("boom")
    return None

_tavlin.register_console_callback(on_line)

GREEN, RED, GREY = (0, 255, 204), (230, 41, 55), (200, 200, 200)

def history_colours(shot):
    """Colour name of each of the 7 drawn history lines ('' for an empty band)."""
    names = []
    for j in range(7):
        region = (15, 324 + 18 * j, 400, 324 + 18 * j + 12)
        counts = {name: shot.count(colour, tolerance=4, region=region)
                  for name, colour in (("green", GREEN), ("red", RED), ("grey", GREY))}
        best = max(counts, key=counts.get)
        names.append(best if counts[best] > 0 else "")
    return names

def console_drawn(shot):
    return shot.matches(5, 400, (9, 14, 26), tolerance=4)

def enter_line(text, key="Return"):
    sc.type_text(text)
    yield 2
    yield from sc.hold_key(key)

def steps():
    yield 3
    sc.check(not console_drawn(sc.screenshot()), "console drawn before F1")

    # F1 opens the console: the tick of the opening frame still sees F1 pressed, later
    # ticks see it neither pressed nor down although it is held
    sc.key_down("F1")
    frames = []
    for _ in range(5):
        yield 1
        frames.append((_tavlin.is_key_pressed(KEY_F1), _tavlin.is_key_down(KEY_F1)))
    sc.key_up("F1")
    yield 2
    sc.report("f1_frames", frames)

    yield from enter_line("s hi")
    yield from enter_line("n")
    yield from enter_line("i", key="KP_Enter")
    yield from enter_line("r")
    yield 2
    shot = sc.screenshot()
    sc.check(console_drawn(shot), "console not drawn after F1")
    sc.report("colours_seven", history_colours(shot))

    # Enter on an empty line does nothing
    yield from sc.hold_key("Return")
    sc.report("after_empty_enter", list(received))

    # Backspace removes one character per press; the eighth line pushes the first out of view
    sc.type_text("xabc")
    yield 2
    yield from sc.hold_key("BackSpace", frames=3)
    yield from sc.hold_key("Return")
    yield 2
    sc.report("colours_eight", history_colours(sc.screenshot()))

    # Only the space to the closing brace can be typed
    yield from enter_line("a{|}\u00e9 b")

    # F1 closes; the backquote key opens and types a backquote
    yield from sc.hold_key("F1")
    yield 2
    sc.check(not console_drawn(sc.screenshot()), "console drawn after closing F1")
    yield from sc.hold_key("grave")
    yield from enter_line("q")

    # F1 and the backquote key in the same frame toggle once: the console closes
    sc.key_down("F1")
    sc.key_down("grave")
    yield 3
    sc.key_up("grave")
    sc.key_up("F1")
    yield 3
    sc.report("closed_after_both", not console_drawn(sc.screenshot()))
    sc.report("received", received)

sc.play(steps(), width=640, height=480, title="Console Typing")
'''


class ConsoleTypingTest(unittest.TestCase):
    def test_typing_submission_and_history(self):
        result = run_scenario(SCRIPT, audio=False).check()
        data = result.data

        frames = data["f1_frames"]
        pressed = [i for i, (p, _) in enumerate(frames) if p]
        self.assertEqual(len(pressed), 1, frames)
        self.assertTrue(frames[pressed[0]][1], "F1 down in the opening frame")
        self.assertTrue(all(f == [False, False] for f in frames[pressed[0] + 1:]), frames)

        # echo green, answers grey, errors red; None prints only the echo
        self.assertEqual(data["colours_seven"],
                         ["green", "grey", "green", "green", "grey", "green", "red"])
        self.assertEqual(data["after_empty_enter"], ["s hi", "n", "i", "r"])
        self.assertEqual(data["colours_eight"],
                         ["grey", "green", "green", "grey", "green", "red", "green"])

        self.assertEqual(data["received"], ["s hi", "n", "i", "r", "xab", "a{|} b", "`q"])
        self.assertTrue(data["closed_after_both"])


if __name__ == "__main__":
    unittest.main()
