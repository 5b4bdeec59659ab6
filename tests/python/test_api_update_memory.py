"""Repeated text and style updates in a real run(): resident memory stays flat, answers stay right.

A score or a timer shown every frame stores a new text on every tick; a game may also set the
same style value again and again. Each case below makes 200,000 calls from the tick callback
and measures the process's resident size around them.
"""
import unittest

from scenario import run_scenario

CALLS = 200000
LIMIT = 1024 * 1024  # bytes of resident growth allowed for one case

LAYOUT = """<div id="root">
  <text id="score">score 0</text>
  <div id="box"><div id="a"></div><div id="b"></div></div>
  <div id="fx"></div>
</div>
"""

# The hover rules give both blocks of #box and #fx copies of their own; #fx stays hidden, so
# that no shader or font load prints the paths set below
STYLES = """
#box { width: 200px; height: 40px; flex-direction: row; justify-content: flex-start; }
#box:hover { justify-content: flex-end; }
#a { width: 10px; height: 10px; }
#b { width: 10px; height: 10px; }
#fx { display: none; shader: "start.fs"; }
#fx:hover { shader: "hover.fs"; }
"""

LONG = "d" * 100

# (label, method, id, key, values): call i stores values[i % len(values)], "%d" filled with i
CASES = [
    ("update_text score", "update_text", "score", None, ["score %d"]),
    ("update_text two 100-byte texts", "update_text", "score", None, ["a" * 100, "b" * 100]),
    ("update_text long and short", "update_text", "score", None, [LONG, "s"]),
    ("batch_process text updates", "batch_process", "score", None, ["batch %d"]),
    ("batch_process long and short", "batch_process", "score", None, [LONG, "t"]),
    ("justify-content same value", "set_style", "box", "justify-content", ["space-between"]),
    ("justify-content long and short", "set_style", "box", "justify-content", ["center" + LONG, "end"]),
    ("align-items same value", "set_style", "box", "align-items", ["center"]),
    ("text-align long and short", "set_style", "box", "text-align", ["center" + LONG, "left"]),
    ("shader same value", "set_style", "fx", "shader", ["'fx/glow.fs'"]),
    ("shader long and short", "set_style", "fx", "shader", ["fx/" + LONG + ".fs", "b.fs"]),
    ("font-family long and short", "set_style", "fx", "font-family", ['"fonts/' + LONG + '.ttf"', "f.ttf"]),
]

SCRIPT = r'''
import os, _tavlin, scenario as sc

CALLS = %d
CASES = %r
PAGE = os.sysconf("SC_PAGE_SIZE")

def resident():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * PAGE

def value_of(values, i):
    value = values[i %% len(values)]
    return value %% i if "%%d" in value else value

def store(method, id, key, value):
    if method == "update_text":
        _tavlin.update_text(id, value)
    elif method == "batch_process":
        _tavlin.batch_process(text_updates={id: value})
    else:
        _tavlin.set_style(id, key, value)

def answer(method, id, key):
    if method == "set_style":
        return _tavlin.get_style(id, "shader") if key == "shader" else None
    return _tavlin.get_text(id)

def expected(method, key, value):
    if method == "set_style":
        return value.strip("'\"") if key == "shader" else None
    return value

def steps():
    yield 2
    results = []
    for label, method, id, key, values in CASES:
        # NOTE: a first round settles the interpreter's own pools before the measurement
        for i in range(1000):
            store(method, id, key, value_of(values, i))
        wrong = []
        before = resident()
        for i in range(CALLS):
            value = value_of(values, i)
            store(method, id, key, value)
            if i %% 997 < 2 and answer(method, id, key) != expected(method, key, value):
                wrong.append([i, answer(method, id, key)])
        after = resident()
        last = value_of(values, CALLS - 1)
        results.append([label, after - before, wrong[:3], answer(method, id, key) == expected(method, key, last)])
        yield 1
    sc.report("results", results)

sc.play(steps(), layout="layout.html", style="styles.css")
''' % (CALLS, CASES)


class UpdateMemoryTest(unittest.TestCase):
    def test_repeated_updates_keep_resident_memory_flat(self):
        data = run_scenario(SCRIPT, files={"layout.html": LAYOUT, "styles.css": STYLES}, audio=False,
                            timeout=300).check().data
        self.assertEqual(len(data["results"]), len(CASES))
        for label, growth, wrong, last_ok in data["results"]:
            with self.subTest(case=label):
                self.assertEqual(wrong, [])
                self.assertTrue(last_ok)
                self.assertLess(growth, LIMIT, "resident memory grew by %.1f MiB" % (growth / 1048576))


if __name__ == "__main__":
    unittest.main()
