"""The profiler overlay from screenshots: F3 shows and hides it, opening the console shows it
and closing the console leaves it, its panel and lines sit at the top right of run()'s size,
and the frame-time graph turns red for slow frames, records only while it is drawn and
forgets a sample after 60 recorded frames; both overlays' rectangles, lines, texts and caret at
reference pixels.

A busy machine can make any frame slow, but none faster than the 60 fps cap: every recorded
sample sits at 16.7 ms or above, and only the samples never written sit at 0 ms. The ring is
therefore followed through those: their number falls by one per recorded frame, stays while
the profiler is hidden, and reaches none 60 recorded frames after the first."""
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
GRAPH_LEFT, GRAPH_WIDTH, SEGMENTS = 417, 196, 59

def segments_at(shot, rows, red):
    """For each of the 59 graph segments, whether its middle is drawn in the given rows, red
    or green: along the top (y 128) both of its samples took 33.3 ms or more; along the
    bottom (y 140) both are samples never written."""
    flags = []
    for i in range(SEGMENTS):
        x = int(GRAPH_LEFT + (i + 0.5) * GRAPH_WIDTH / SEGMENTS)
        pixels = [shot.pixel(x, y) for y in rows]
        if red:
            flags.append(any(r > 150 and g < 90 for r, g, _ in pixels))
        else:
            flags.append(any(g > 120 and r < 60 for r, g, _ in pixels))
    return flags

def top_segments(shot):
    return segments_at(shot, range(126, 129), red=True)

def unwritten_segments(shot):
    return sum(segments_at(shot, range(139, 142), red=False))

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
    unwritten = [unwritten_segments(shot)]
    frames = [sc.frame]

    # slow frames make red segments at the top of the graph
    yield from slow_frames(12)
    yield 2
    shot = sc.screenshot()
    sc.report("graph_slow", graph_pixels(shot))
    sc.report("top_slow", top_segments(shot))
    unwritten.append(unwritten_segments(shot))
    frames.append(sc.frame)

    # hidden: 70 frames, slow ones among them, are not recorded
    yield from sc.hold_key("F3")
    yield 2
    sc.report("hidden_again", not panel_drawn(sc.screenshot()))
    yield from slow_frames(12)
    yield 58
    yield from sc.hold_key("F3")
    yield 2
    shot = sc.screenshot()
    sc.report("top_after_hidden", top_segments(shot))
    unwritten.append(unwritten_segments(shot))

    # 60 recorded frames after the first, no sample is left unwritten
    yield 65
    unwritten.append(unwritten_segments(sc.screenshot()))
    sc.report("unwritten", unwritten)
    sc.report("recorded_frames", frames[1] - frames[0])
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

# Both overlays open in a 640 x 480 window, checked at reference pixels worked out from their
# rectangles and colours blended over black: the profiler panel (405, 15, 220, 135) in
# (15, 23, 42, 220) = (13, 20, 36), its rule from (417, 40) to (613, 40) in accent at alpha 50
# = (21, 53, 78), the graph back (417, 128, 196, 12) in (10, 15, 28, 100) = (12, 18, 33); the
# console panel (0, 300, 640, 180) in (10, 15, 28, 240) = (9, 14, 26) under a 2 px edge at
# y 300, the input box (10, 453, 620, 20) in (15, 23, 42) with its accent outline at alpha
# 100 = (31, 88, 123), the title in accent at alpha 150 = (37, 117, 157).
GEOMETRY_SCRIPT = r'''
import time
import _tavlin, scenario as sc

BLACK, PANEL, RULE, GRAPH_BACK = (0, 0, 0), (13, 20, 36), (21, 53, 78), (12, 18, 33)
CONSOLE, EDGE, BOX, OUTLINE = (9, 14, 26), (0, 255, 204), (15, 23, 42), (31, 88, 123)
POINTS = {
    "left of the profiler": ((403, 80), BLACK), "profiler left": ((406, 80), PANEL),
    "profiler right": ((623, 80), PANEL), "right of the profiler": ((626, 80), BLACK),
    "above the profiler": ((500, 13), BLACK), "profiler top": ((500, 17), PANEL),
    "profiler bottom": ((500, 148), PANEL), "below the profiler": ((500, 151), BLACK),
    "rule start": ((418, 40), RULE), "rule end": ((611, 40), RULE),
    "before the rule": ((414, 40), PANEL), "after the rule": ((616, 40), PANEL),
    "above the rule": ((500, 38), PANEL), "below the rule": ((500, 42), PANEL),
    "left of the graph": ((415, 133), PANEL), "right of the graph": ((614, 133), PANEL),
    "above the console": ((320, 297), BLACK), "console edge": ((320, 299), EDGE),
    "console edge, second row": ((320, 300), EDGE), "console panel": ((320, 302), CONSOLE),
    "left of the input box": ((8, 463), CONSOLE), "input box left": ((10, 463), OUTLINE),
    "input box": ((600, 463), BOX), "input box right": ((629, 463), OUTLINE),
    "right of the input box": ((631, 463), CONSOLE), "input box top": ((300, 453), OUTLINE),
    "above the input box": ((300, 451), CONSOLE), "input box bottom": ((300, 472), OUTLINE),
    "below the input box": ((300, 474), CONSOLE),
}

def steps():
    yield 3
    yield from sc.hold_key("F1")
    sc.type_text("ab")
    yield 3
    shot = sc.screenshot()
    sc.report("points", {name: shot.matches(x, y, colour, tolerance=3)
                         for name, ((x, y), colour) in POINTS.items()})
    sc.report("graph_panel_pixels", shot.count(PANEL, tolerance=2, region=(417, 128, 613, 140)))
    sc.report("graph_back_pixels", shot.count(GRAPH_BACK, tolerance=1, region=(417, 128, 613, 140)))
    sc.report("title_pixels", shot.count((37, 117, 157), tolerance=4, region=(15, 306, 400, 320)))
    sc.report("prompt_pixels", shot.count(EDGE, tolerance=4, region=(18, 456, 46, 472)))
    sc.report("input_pixels", shot.count((255, 255, 255), tolerance=4, region=(48, 456, 80, 472)))
    # the caret after "ab" blinks: seen in some screenshots, not in others
    # NOTE: the pauses between shots vary, so that slow shots cannot keep step with the blink
    caret = []
    def both_seen():
        time.sleep(0.1 + 0.1 * (len(caret) % 3))
        caret.append(sc.screenshot().count(EDGE, tolerance=4, region=(56, 455, 80, 472)) > 0)
        return len(caret) >= 8 and len(set(caret)) == 2
    yield from sc.wait_until(both_seen, "the caret never blinked", seconds=30)
    sc.report("caret", caret)

sc.play(steps(), width=640, height=480, title="Overlay Geometry")
'''


SEGMENTS = 59


def longest_run(flags):
    """(first index, length) of the longest run of true flags."""
    best, start = (0, 0), None
    for i, flag in enumerate(list(flags) + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            best = max(best, (start, i - start), key=lambda run: run[1])
            start = None
    return best


class ProfilerOverlayTest(unittest.TestCase):
    def test_overlay_reference_pixels(self):
        data = run_scenario(GEOMETRY_SCRIPT, audio=False).check().data
        self.assertEqual([name for name, ok in data["points"].items() if not ok], [])
        self.assertEqual(data["graph_panel_pixels"], 0, "the graph back covers (417, 128, 196, 12)")
        self.assertGreater(data["graph_back_pixels"], 500)
        for name in ("title_pixels", "prompt_pixels", "input_pixels"):
            self.assertGreater(data[name], 10, name)
        self.assertIn(True, data["caret"])
        self.assertIn(False, data["caret"])

    def test_profiler_panel_and_graph(self):
        data = run_scenario(SCRIPT, audio=False).check().data
        self.assertFalse(data["before_f3"])
        self.assertTrue(data["after_f3"])
        self.assertEqual(data["outside_panel"], [0, 0, 0])
        for name, pixels in data["lines"].items():
            self.assertGreater(pixels, 10, name)

        # NOTE: frames that run xdotool or xwd may pass 18 ms, and a busy machine may make any
        # frame pass 33.3 ms; the twelve slow frames take 100 ms each and come in a row, the
        # eleven segments between them run along the top, a little left of the newest sample
        self.assertGreater(data["graph_fast"][1], 50, "samples never written sit at 0 ms, in green")
        self.assertGreater(data["graph_slow"][2], 10, "samples above 33.3 ms sit at y 128")
        slow_run = longest_run(data["top_slow"])
        self.assertGreaterEqual(slow_run[1], 11, data["top_slow"])
        self.assertGreaterEqual(slow_run[0] + slow_run[1], SEGMENTS - 6, data["top_slow"])

        # Each recorded frame writes over the oldest sample: the segments between unwritten
        # samples go one by one, for the frames between two shots
        shown, after_slow, after_hidden, recovered = data["unwritten"]
        self.assertGreater(shown, 45, data["unwritten"])
        self.assertEqual(shown - after_slow, data["recorded_frames"], data["unwritten"])
        # Hidden for 70 frames: only the few frames shown around the toggles were recorded,
        # and the slow samples moved left by as many
        self.assertTrue(data["hidden_again"])
        self.assertIn(after_slow - after_hidden, range(1, 10), data["unwritten"])
        hidden_run = longest_run(data["top_after_hidden"])
        self.assertGreaterEqual(hidden_run[1], 11, data["top_after_hidden"])
        self.assertEqual(slow_run[0] - hidden_run[0], after_slow - after_hidden, data["top_after_hidden"])
        # The ring holds 60 samples
        self.assertEqual(recovered, 0, "samples never written kept beyond 60 recorded frames")
        self.assertTrue(data["shown_by_console"])
        self.assertTrue(data["kept_after_console"])
        self.assertTrue(data["hidden_by_f3"])


if __name__ == "__main__":
    unittest.main()
