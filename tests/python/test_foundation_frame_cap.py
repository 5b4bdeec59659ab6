"""run()'s frame-rate target from sys.argv: "--benchmark" as a whole list item lifts the cap;
every other shape of argv keeps it, and reading it never leaves a Python error behind.

Rates are measured on a machine that may be busy (ctest runs scenarios side by side on a
software renderer), so no test asks for a rate the machine must reach: a capped run stays at
most a little above 60 frames per second, and an uncapped run of the same process runs clearly
faster than its capped runs at its best. A busy machine can slow any frame, but it cannot make
frames faster than the cap lets them be: the most ticks within a tenth of a second tell the
cap apart however often the other frames were held up.
"""
import unittest

from scenario import run_scenario

# One run() per (name, argv) of the table below, each measuring its frame rate from the tick
# callback over a second of wall time. An argv of None deletes sys.argv.
FRAME_RATES_SCRIPT = '''
import bisect, sys, time, _tavlin, scenario as sc

SHAPES = %r
WINDOW = %r

def measure(name):
    yield 5
    start, first = time.monotonic(), sc.frame
    ticks = []
    while time.monotonic() - start < 1.0:
        yield
        ticks.append(time.monotonic())
    sc.data.setdefault("rates", {})[name] = (sc.frame - first) / (time.monotonic() - start)
    sc.data.setdefault("best", {})[name] = max(bisect.bisect_left(ticks, tick + WINDOW) - i
                                               for i, tick in enumerate(ticks))

_tavlin.register_tick_callback(sc.tick)
for name, argv in SHAPES:
    if argv is None:
        del sys.argv
    else:
        sys.argv = argv
    sc.prepare_run(measure(name), max_frames=10 ** 6)
    sc.data.setdefault("returned", []).append(repr(_tavlin.run(width=200, height=100)))
sc.finish()
'''

# A 60 fps cap measured over a second counts at most one frame too many; the rest is margin
CAPPED_MOST_FPS = 66
# Window in seconds for the most ticks: a capped frame lasts 1/60 s at least, so at most 7
# ticks fall within it (the first and the last within their frames, six whole frames apart)
WINDOW = 0.1
CAPPED_MOST_TICKS = 7
# An uncapped trivial frame runs many times faster than the cap even on a busy machine
UNCAPPED_FACTOR = 1.5


def measure_frame_rates(shapes):
    result = run_scenario(FRAME_RATES_SCRIPT % (shapes, WINDOW), audio=False)
    result.check()
    return result


class FrameCapTest(unittest.TestCase):
    def assertCapLifted(self, data, uncapped, capped):
        rates, best = data["rates"], data["best"]
        for name in capped:
            self.assertLessEqual(rates[name], CAPPED_MOST_FPS, (name, rates))
            self.assertLessEqual(best[name], CAPPED_MOST_TICKS, (name, best))
            self.assertGreater(best[uncapped], UNCAPPED_FACTOR * best[name], (name, best))

    def test_benchmark_flag_lifts_the_frame_cap_only_as_a_whole_item(self):
        result = measure_frame_rates([("near_misses", ["game.py", "--benchmarks", "--Benchmark"]),
                                      ("whole_item", ["game.py", "x", "--benchmark"])])
        self.assertCapLifted(result.data, "whole_item", capped=["near_misses"])

    def test_unreadable_argv_items_are_skipped_and_leave_no_error(self):
        # text that cannot be read (a lone surrogate) and items of other types are skipped; an
        # argv that is not a list, or no argv at all, keeps the frame cap
        result = measure_frame_rates([("odd_items", ["x", "\udcff", 3, None, "--benchmark"]),
                                      ("tuple", ("--benchmark",)), ("missing", None)])
        self.assertEqual(result.data["returned"], ["None"] * 3)
        self.assertNotIn("Traceback", result.stderr)
        self.assertCapLifted(result.data, "odd_items", capped=["tuple", "missing"])


if __name__ == "__main__":
    unittest.main()
