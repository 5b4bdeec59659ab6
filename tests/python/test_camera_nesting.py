"""Camera nodes inside camera nodes: an inner camera turns with the view it is part of, and
when it ends, the outer camera and render target are back in force for the outer node's
remaining children. Textured cameras nested in textured cameras keep their own targets."""
import unittest

from draw_helpers import colour_near, run_with_shots, shader

RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
CYAN = (0, 255, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

LAYOUT = """
<div id="root">
  <div id="outer" camera="true" style="position: absolute; left: 100; top: 100; width: 150; height: 100; background-color: #404040">
    <div id="inner" camera="true" style="position: absolute; left: 10; top: 10; width: 40; height: 40; background-color: #0000ff; border-width: 2; border-color: #ffffff">
      <div style="width: 10; height: 10; background-color: #00ff00"></div>
    </div>
    <div id="after" style="position: absolute; left: 80; top: 20; width: 20; height: 20; background-color: #ff0000"></div>
  </div>
  <div id="post" camera="true" style="position: absolute; left: 300; top: 100; width: 100; height: 100; background-color: #ff0000; shader: invert.glsl">
    <div id="inner_post" camera="true" style="position: absolute; left: 10; top: 10; width: 40; height: 40; background-color: #0000ff; shader: invert.glsl">
      <div style="width: 10; height: 10; background-color: #00ff00"></div>
    </div>
    <div style="position: absolute; left: 60; top: 60; width: 20; height: 20; background-color: #ffffff"></div>
  </div>
</div>
"""

SCRIPT = """
import _tavlin

def steps():
    yield 3
    shot("still")
    _tavlin.set_camera(0, 0, 0, 0, 1, 90)
    yield 3
    shot("turned")

sc.play(steps(), layout="layout.html", style="styles.css", width=450, height=300)
"""

FILES = {
    "layout.html": LAYOUT,
    "styles.css": "",
    "invert.glsl": shader("""
        vec4 c = texture(texture0, fragTexCoord);
        finalColor = vec4(1.0 - c.rgb, 1.0);
    """),
}


class CameraNestingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_with_shots(SCRIPT, files=FILES)
        cls.result.check()

    def assertPixels(self, shot, table):
        for x, y, colour in table:
            with self.subTest(shot=shot, x=x, y=y):
                actual = self.result.shots[shot].pixel(x, y)
                self.assertTrue(colour_near(actual, colour), "pixel (%d, %d) is %s, not %s" % (x, y, actual, colour))

    def test_unturned_nesting_draws_everything_in_place(self):
        self.assertPixels("still", [(115, 115, GREEN), (130, 130, BLUE), (190, 130, RED), (110, 110, WHITE)])

    def test_outer_camera_is_back_in_force_after_the_inner_one(self):
        # the sibling after the inner camera is turned by the outer camera: from (180..200,
        # 120..140) to (60..80, 180..200)
        self.assertPixels("turned", [(70, 190, RED), (190, 130, BLACK)])

    def test_inner_camera_turns_with_the_outer_view(self):
        # the inner view is turned about its own corner, then with the outer view about (100, 100)
        self.assertPixels("turned", [(85, 105, GREEN), (70, 90, BLUE)])
        # the inner border is outside the inner camera but inside the outer one
        self.assertPixels("turned", [(89, 130, WHITE)])

    def test_textured_camera_inside_a_textured_camera_keeps_the_outer_view(self):
        # inverted twice: the inner view shows its own colours, the outer view inverted
        self.assertPixels("still", [(315, 115, GREEN), (335, 135, BLUE), (305, 105, CYAN), (370, 170, BLACK),
                                    (390, 110, CYAN), (305, 190, CYAN)])


if __name__ == "__main__":
    unittest.main()
