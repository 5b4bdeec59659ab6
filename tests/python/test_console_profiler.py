"""The profiler overlay from screenshots: F3 shows and hides it, opening the console shows it
and closing the console leaves it, its panel and lines sit at the top right of run()'s size,
and the frame-time graph turns red for slow frames, records only while it is drawn and
forgets a sample after 60 recorded frames."""
import unittest

from scenario import run_scenario

# 640 x 480: the panel is (405, 15, 220, 135), the text column x 417, the graph (417, 128, 196, 12)
SCRIPT = r'''
import time
import _tavlin, scenario as sc

PANEL = (13, 20, 36)          # (15, 23, 42) at alpha 220 over black
ACCENT = (56, 189, 248)
WHITE = (255, 255, 255)
CPU_GREEN = (0, 255, 204)
GRAPH = (417, 124, 614, 142)

def panel_drawn(shot):
    return shot.matches(615, 120, PANEL, tolerance=3)

def band(shot, colour, top, height=12):
    return shot.count(colour, tolerance=4, region=(417, top, 620, top + height))

def graph_pixels(shot):
    """(red, green, red at the top): red segments start at samples above 18 ms, and those
    of 33.3 ms or more start at y 128."""
    red = green = top = 0
    x0, y0, x1, y1 = GRAPH
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = shot.pixel(x, y)
            if r > 150 and g < 90:
                red += 1
                top += y <= 128
            elif g > 120 and r < 60:
                green += 1
    return red, green, top

def slow_frames(count):
    for _ in range(count):
        time.sleep(0.1)
        yield 1

def steps():
    yield 3
    sc.report("before_f3", panel_drawn(sc.screenshot()))

    yield from sc.hold_key("F3")
    yield 3
    shot = sc.screenshot()
    sc.report("after_f3", panel_drawn(shot))
    sc.report("outside_panel", shot.pixel(400, 100))
    sc.report("lines", {
        "title": band(shot, ACCENT, 25),
        "fps": band(shot, WHITE, 47, 11),
        "cpu": band(shot, CPU_GREEN, 63, 11),
        "draw_calls": band(shot, WHITE, 79, 11),
        "ram": band(shot, WHITE, 95, 11),
        "nodes": band(shot, WHITE, 111, 11),
    })
    sc.report("graph_fast", graph_pixels(shot))

    # slow frames make red segments at the top of the graph
    yield from slow_frames(12)
    yield 2
    shot = sc.screenshot()
    sc.report("graph_slow", graph_pixels(shot))
    # 60 recorded fast frames later the slow samples are gone
    yield 65
    sc.report("graph_recovered", graph_pixels(sc.screenshot()))

    # hidden: slow frames are not recorded
    yield from sc.hold_key("F3")
    yield 2
    sc.report("hidden_again", not panel_drawn(sc.screenshot()))
    yield from slow_frames(12)
    yield 5
    yield from sc.hold_key("F3")
    yield 2
    sc.report("graph_after_hidden_slow", graph_pixels(sc.screenshot()))
    yield from sc.hold_key("F3")
    yield 2

    # opening the console shows the profiler; closing the console leaves it shown
    yield from sc.hold_key("F1")
    yield 2
    sc.report("shown_by_console", panel_drawn(sc.screenshot()))
    yield from sc.hold_key("F1")
    yield 2
    sc.report("kept_after_console", panel_drawn(sc.screenshot()))
    yield from sc.hold_key("F3")
    yield 2
    sc.report("hidden_by_f3", not panel_drawn(sc.screenshot()))

sc.play(steps(), width=640, height=480, title="Profiler")
'''


class ProfilerOverlayTest(unittest.TestCase):
    def test_profiler_panel_and_graph(self):
        data = run_scenario(SCRIPT, audio=False).check().data
        self.assertFalse(data["before_f3"])
        self.assertTrue(data["after_f3"])
        self.assertEqual(data["outside_panel"], [0, 0, 0])
        for name, pixels in data["lines"].items():
            self.assertGreater(pixels, 10, name)

        # NOTE: frames that run xdotool or xwd may pass 18 ms, and a loaded machine may make
        # a few frames pass 33.3 ms; the slow frames here take 100 ms each, so their marks are
        # compared with those of twelve recorded slow frames rather than with zero
        self.assertGreater(data["graph_fast"][1], 50)
        self.assertGreater(data["graph_slow"][2], 10, "samples above 33.3 ms sit at y 128")
        slow_marks = data["graph_slow"][2]
        self.assertLess(data["graph_recovered"][2], slow_marks / 2, "slow samples kept beyond 60 frames")

        self.assertTrue(data["hidden_again"])
        self.assertLess(data["graph_after_hidden_slow"][2], slow_marks / 2, "frames recorded while hidden")
        self.assertTrue(data["shown_by_console"])
        self.assertTrue(data["kept_after_console"])
        self.assertTrue(data["hidden_by_f3"])


if __name__ == "__main__":
    unittest.main()
