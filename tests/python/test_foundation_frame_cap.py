"""run()'s frame-rate target from sys.argv: "--benchmark" as a whole list item lifts the cap;
every other shape of argv keeps it, and reading it never leaves a Python error behind."""
import unittest

from scenario import run_scenario

# Counts frames over one second of wall time, from the tick callback.
FRAME_RATE_SCRIPT = '''
import time, _tavlin, scenario as sc

def steps():
    yield 5
    start, first = time.monotonic(), sc.frame
    while time.monotonic() - start < 1.0:
        yield
    sc.report("frames_per_second", (sc.frame - first) / (time.monotonic() - start))

sc.play(steps())
'''

# One run() per shape of sys.argv, each measuring its frame rate: text that cannot be read
# (a lone surrogate) and items of other types are skipped without leaving an error behind,
# and an argv that is not a list, or no argv at all, keeps the frame cap.
ARGV_SHAPES_SCRIPT = '''
import sys, time, _tavlin, scenario as sc

def measure(name):
    yield 5
    start, first = time.monotonic(), sc.frame
    while time.monotonic() - start < 0.6:
        yield
    sc.data.setdefault("rates", {})[name] = (sc.frame - first) / (time.monotonic() - start)

sc._state["max_frames"] = 10 ** 6
_tavlin.register_tick_callback(sc._tick)
for name, argv in (("odd_items", ["x", "\\udcff", 3, None, "--benchmark"]),
                   ("tuple", ("--benchmark",)), ("missing", None)):
    if argv is None:
        del sys.argv
    else:
        sys.argv = argv
    sc._state.update(generator=measure(name), done=False, wait=0)
    sc._window = None
    sc.data.setdefault("returned", []).append(repr(_tavlin.run(width=200, height=100)))
sc.finish()
'''


class FrameCapTest(unittest.TestCase):
    def test_benchmark_flag_lifts_the_frame_cap_only_as_a_whole_item(self):
        capped = run_scenario(FRAME_RATE_SCRIPT, argv=["--benchmarks", "--Benchmark"]).check()
        uncapped = run_scenario(FRAME_RATE_SCRIPT, argv=["x", "--benchmark"]).check()
        self.assertLess(capped.data["frames_per_second"], 75)
        self.assertGreater(capped.data["frames_per_second"], 30)
        self.assertGreater(uncapped.data["frames_per_second"], 120)

    def test_unreadable_argv_items_are_skipped_and_leave_no_error(self):
        result = run_scenario(ARGV_SHAPES_SCRIPT, audio=False)
        result.check()
        self.assertEqual(result.data["returned"], ["None"] * 3)
        self.assertNotIn("Traceback", result.stderr)
        rates = result.data["rates"]
        self.assertGreater(rates["odd_items"], 120)
        self.assertLess(rates["tuple"], 75)
        self.assertLess(rates["missing"], 75)


if __name__ == "__main__":
    unittest.main()
