"""Siblings drawn in stable z-index order, the hover block's z-index, and the 1024-child limit."""
import unittest

from draw_helpers import colour_near, run_with_shots

RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

BOX = "position: absolute; left: 20; top: 20; width: 60; height: 60"
# Three overlapping siblings; the one drawn last shows at (50, 50)
LAYOUT = """
<div id="root">
  <div id="stack" style="position: absolute; left: 0; top: 0; width: 100; height: 100">
    <div id="p" style="%(box)s; background-color: #ff0000"></div>
    <div id="q" style="%(box)s; background-color: #00ff00"></div>
    <div id="r" style="%(box)s; background-color: #0000ff"></div>
  </div>
  <div id="many" style="position: absolute; left: 0; top: 120; flex-direction: row">%(many)s</div>
</div>
""" % {"box": BOX, "many": "".join(
    '<div style="width: 1; height: 10; background-color: #ffffff%s"></div>' % ("; z-index: -1" if i == 1029 else "")
    for i in range(1030))}

STYLES = """
#p { z-index: 2; }
#q { z-index: 1; }
#r { z-index: 1; }
#p:hover { z-index: 0; }
"""

SCRIPT = """
import _tavlin

def steps():
    sc.mouse_move(300, 60)
    yield 3
    shot("start")
    sc.mouse_move(50, 50)          # hovers p: its hover block has z-index 0
    yield 3
    shot("hovered")
    sc.mouse_move(300, 60)
    yield 3
    _tavlin.set_style("q", "z-index", "5")
    yield 3
    shot("raised")

sc.play(steps(), layout="layout.html", style="styles.css", width=1100, height=200)
"""


class ZOrderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_with_shots(SCRIPT, files={"layout.html": LAYOUT, "styles.css": STYLES})
        cls.result.check()

    def top_colour(self, name):
        return self.result.shots[name].pixel(50, 50)

    def test_higher_z_index_draws_on_top_and_ties_keep_document_order(self):
        # p 2, q 1, r 1: drawn q, r, p
        self.assertTrue(colour_near(self.top_colour("start"), RED), self.top_colour("start"))

    def test_a_hovered_node_sorts_by_its_hover_z_index(self):
        # p's hover z-index 0: drawn p, q, r
        self.assertTrue(colour_near(self.top_colour("hovered"), BLUE), self.top_colour("hovered"))

    def test_set_style_z_index_reorders_the_next_frame(self):
        self.assertTrue(colour_near(self.top_colour("raised"), GREEN), self.top_colour("raised"))

    def test_children_past_the_first_1024_are_never_drawn(self):
        shot = self.result.shots["start"]
        self.assertEqual(shot.bbox(WHITE, region=(0, 115, 1100, 135)), (0, 120, 1023, 129))
        self.assertEqual(shot.pixel(1029, 125), BLACK)  # z-index -1 does not bring it back


if __name__ == "__main__":
    unittest.main()
