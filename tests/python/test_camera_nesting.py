"""Camera nodes inside camera nodes: an inner camera turns with the view it is part of, and
when it ends, the outer camera and render target are back in force for the outer node's
remaining children. Textured cameras nested in textured cameras keep their own targets."""
import unittest

from draw_helpers import PixelAssertions, run_with_shots, shader

RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
CYAN = (0, 255, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
YELLOW = (255, 255, 0)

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
  <div id="three" camera="true" style="position: absolute; left: 20; top: 310; width: 120; height: 120; background-color: #ff0000; shader: invert.glsl">
    <div style="position: absolute; left: 95; top: 5; width: 20; height: 20; background-color: #0000ff"></div>
    <div camera="true" style="position: absolute; left: 10; top: 10; width: 80; height: 80; background-color: #00ff00; shader: invert.glsl">
      <div camera="true" style="position: absolute; left: 10; top: 10; width: 40; height: 40; background-color: #0000ff; shader: invert.glsl">
        <div style="width: 10; height: 10; background-color: #ff00ff"></div>
      </div>
      <div style="position: absolute; left: 55; top: 55; width: 20; height: 20; background-color: #ff0000"></div>
    </div>
    <div style="position: absolute; left: 95; top: 95; width: 20; height: 20; background-color: #0000ff"></div>
  </div>
  <div id="four" camera="true" style="position: absolute; left: 200; top: 310; width: 160; height: 160; background-color: #ff0000; shader: invert.glsl">
    <div camera="true" style="position: absolute; left: 10; top: 10; width: 80; height: 80; background-color: #00ff00; shader: invert.glsl">
      <div camera="true" style="position: absolute; left: 20; top: 20; width: 80; height: 80; background-color: #0000ff; shader: invert.glsl">
        <div camera="true" style="position: absolute; left: 10; top: 10; width: 30; height: 30; background-color: #ff0000; shader: invert.glsl">
          <div style="width: 10; height: 10; background-color: #00ff00"></div>
        </div>
        <div style="position: absolute; left: 45; top: 45; width: 10; height: 10; background-color: #00ffff"></div>
      </div>
      <div style="position: absolute; left: 2; top: 62; width: 10; height: 10; background-color: #0000ff"></div>
    </div>
    <div style="position: absolute; left: 120; top: 120; width: 20; height: 20; background-color: #0000ff"></div>
  </div>
</div>
"""

SCRIPT = """
import _tavlin

def steps():
    yield 1
    shot("first")  # the frame that made the render targets
    yield 2
    shot("still")
    _tavlin.set_camera(0, 0, 0, 0, 1, 90)
    yield 3
    shot("turned")

sc.play(steps(), layout="layout.html", style="styles.css", width=450, height=500)
"""

FILES = {
    "layout.html": LAYOUT,
    "styles.css": "",
    "invert.glsl": shader("""
        vec4 c = texture(texture0, fragTexCoord);
        finalColor = vec4(1.0 - c.rgb, 1.0);
    """),
}

# Every textured camera around a pixel inverts it once: an odd count shows the inverse colour.
# "three": red 120 px (1 inversion) > green 80 px (2) > blue 40 px (3) > magenta leaf;
# a blue box before and one after the 80 px camera, a red box after the 40 px one.
THREE_DEEP = [
    (25, 315, CYAN), (125, 325, YELLOW), (125, 415, YELLOW),  # outer background, boxes around the inner
    (35, 325, GREEN), (100, 330, GREEN), (95, 385, RED),      # second level and its box after the third
    (60, 350, YELLOW), (45, 335, GREEN),                      # third level and its leaf
]
# "four": red 160 px (1) > green 80 px (2) > blue 80 px (3) > red 30 px (4) > green leaf; the
# third level is as large as the second and shows only where it overlaps it
FOUR_DEEP = [
    (205, 315, CYAN), (300, 410, CYAN), (330, 440, YELLOW),   # outer background, its box after the inner
    (215, 325, GREEN), (217, 387, BLUE),                      # second level beside the third, its box after
    (240, 395, YELLOW), (280, 390, RED),                      # third level and its box after the fourth
    (260, 370, RED), (245, 355, GREEN),                       # fourth level and its leaf
]


class CameraNestingTest(PixelAssertions, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_with_shots(SCRIPT, files=FILES)
        cls.result.check()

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

    def test_three_textured_cameras_nested_in_one_another_draw_every_level(self):
        self.assertPixels("still", THREE_DEEP)

    def test_four_textured_cameras_nested_in_one_another_draw_every_level(self):
        self.assertPixels("still", FOUR_DEEP)

    def test_deep_textured_nests_are_whole_on_the_frame_that_makes_their_targets(self):
        self.assertPixels("first", THREE_DEEP + FOUR_DEEP)


if __name__ == "__main__":
    unittest.main()
