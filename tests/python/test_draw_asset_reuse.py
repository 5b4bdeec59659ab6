"""The texture cache seen from outside: a path is read once however many nodes draw it,
paths are keys byte for byte, a failed load is not retried until a hot reload empties
the caches, and run() can be called again after the window closed."""
import os
import unittest

from draw_helpers import bmp, colour_near, run_with_shots

RED = (255, 0, 0)
BLACK = (0, 0, 0)

IMAGE = "position: absolute; top: 0; width: 20; height: 20"
LAYOUT = """
<div id="root">
  <image src="red.bmp" style="%(s)s; left: 0"/>
  <image src="red.bmp" style="%(s)s; left: 30"/>
  <image src="./red.bmp" style="%(s)s; left: 60"/>
  <image src="late.bmp" style="%(s)s; left: 90"/>
</div>
""" % {"s": IMAGE}

SCRIPT = """
import os, _tavlin
from draw_helpers import bmp

def steps():
    yield 5
    shot("first")
    with open("late.bmp", "wb") as out:
        out.write(bmp(2, 2, lambda x, y: (255, 0, 0)))
    yield 5
    shot("created")
    later = os.stat("layout.html").st_mtime + 10
    os.utime("layout.html", (later, later))
    yield 5
    shot("reloaded")

sc.play(steps(), layout="layout.html", style="styles.css", width=200, height=40)
print("SECOND RUN")

def second():
    yield 3
    shot("second_run")

sc.play(second(), layout="layout.html", style="styles.css", width=200, height=40)
"""


class AssetReuseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_with_shots(SCRIPT, files={
            "layout.html": LAYOUT, "styles.css": "",
            "red.bmp": bmp(2, 2, lambda x, y: (255, 0, 0)),
        })
        cls.result.check()
        cls.first_run_output = cls.result.stdout.split("SECOND RUN")[0]

    def loads(self, path):
        """How often raylib read the file during the first run."""
        return self.first_run_output.count("FILEIO: [%s] File loaded successfully" % path)

    def pixel(self, shot, x):
        return self.result.shots[shot].pixel(x, 10)

    def test_a_path_is_read_once_until_the_caches_are_released(self):
        # once at the start, once more after the hot reload emptied the caches
        self.assertEqual(self.loads("red.bmp"), 2)

    def test_a_leading_dot_and_slash_is_another_key(self):
        self.assertEqual(self.loads("./red.bmp"), 2)
        self.assertTrue(colour_near(self.pixel("first", 70), RED))

    def test_a_failed_load_is_not_retried_until_a_hot_reload(self):
        self.assertEqual(self.pixel("first", 100), BLACK)
        self.assertEqual(self.pixel("created", 100), BLACK)
        self.assertTrue(colour_near(self.pixel("reloaded", 100), RED), self.pixel("reloaded", 100))

    def test_a_second_run_draws_with_fresh_resources(self):
        for x in (10, 40, 70, 100):
            with self.subTest(x=x):
                self.assertTrue(colour_near(self.pixel("second_run", x), RED), self.pixel("second_run", x))


if __name__ == "__main__":
    unittest.main()
