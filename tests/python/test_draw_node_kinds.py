"""Every node kind drawn into a real window, checked pixel by pixel.

One engine run draws a page of nodes at known absolute positions; each test reads the
pixels of one kind. Reference points follow from the boxes in the layout below.
"""
import unittest

from draw_helpers import PixelAssertions, bmp, dejavu_font, run_with_shots

BLACK = (0, 0, 0)
RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)
MAGENTA = (255, 0, 255)
CYAN = (0, 255, 255)
ORANGE = (255, 128, 0)
GREY = (64, 64, 64)

FONT = dejavu_font()

LAYOUT = """
<div id="root">
  <div id="plain" style="position: absolute; left: 10; top: 10; width: 60; height: 40; background-color: #ff0000"></div>
  <div id="rounded" style="position: absolute; left: 90; top: 10; width: 60; height: 40; background-color: #00ff00; border-radius: 20"></div>
  <div id="boxed" style="position: absolute; left: 170; top: 10; width: 60; height: 40; background-color: #0000ff; border-width: 4; border-color: #ffffff"></div>
  <div id="ring" style="position: absolute; left: 250; top: 10; width: 60; height: 40; border-width: 4; border-color: #ffff00; border-radius: 10"></div>
  <text id="plain_text" style="position: absolute; left: 10; top: 70; font-size: 20; color: #ffffff">HI</text>
  <text id="ttf_text" style="position: absolute; left: 60; top: 70; font-size: 40; color: #ffffff; font-family: FONT">HI</text>
  <button id="button" style="position: absolute; left: 10; top: 120; width: 120; height: 40; background-color: #404040; color: #ffffff; font-size: 20">OK</button>
  <button id="centred" style="position: absolute; left: 150; top: 120; width: 120; height: 40; background-color: #404040; color: #ffffff; font-size: 20; text-align: center">OK</button>
  <image id="picture" src="halves.bmp" style="position: absolute; left: 290; top: 70; width: 40; height: 20"/>
  <image id="turned" src="halves.bmp" style="position: absolute; left: 340; top: 70; width: 40; height: 20; rotation: 90"/>
  <image id="tinted" src="white.bmp" style="position: absolute; left: 290; top: 170; width: 20; height: 20; tint: #00ff00"/>
  <image id="untinted" src="white.bmp" style="position: absolute; left: 320; top: 170; width: 20; height: 20; tint: #00ff0000"/>
  <image id="missing" src="nowhere.bmp" style="position: absolute; left: 350; top: 170; width: 20; height: 20; border-width: 2; border-color: #ff8000"/>
  <circle id="circle" radius="0" color="#ff00ff" style="position: absolute; left: 10; top: 180; width: 50; height: 50"/>
  <circle id="small" radius="10" color="#ff00ff" style="position: absolute; left: 70; top: 240; width: 50; height: 50"/>
  <line id="line" x2="100" y2="0" thickness="4" color="#00ffff" style="position: absolute; left: 80; top: 200"/>
  <audio id="audio" style="position: absolute; left: 200; top: 180; width: 20; height: 20; border-width: 2; border-color: #ff8000"/>
  <div id="group" style="position: absolute; left: 250; top: 220; width: 40; height: 40; background-color: #808080">
    <div style="width: 20; height: 20; background-color: #ff0000"></div>
  </div>
</div>
""".replace("FONT", FONT or "")

SCRIPT = """
import _tavlin

def steps():
    yield 3
    shot("all")
    _tavlin.hide_node("group")
    yield 3
    shot("hidden")

sc.play(steps(), layout="layout.html", style="styles.css", width=400, height=300)
"""


def halves(x, y):
    return (255, 0, 0) if x < 10 else (0, 0, 255)


class NodeKindsTest(PixelAssertions, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_with_shots(SCRIPT, files={
            "layout.html": LAYOUT,
            "styles.css": "",
            "halves.bmp": bmp(20, 10, halves),
            "white.bmp": bmp(4, 4, lambda x, y: (255, 255, 255)),
        })
        cls.result.check()
        cls.shot = cls.result.shots["all"]

    def test_plain_background_fills_exactly_its_box(self):
        self.assertPixels("all", [(10, 10, RED), (69, 49, RED), (40, 30, RED),
                                  (9, 10, BLACK), (10, 9, BLACK), (70, 30, BLACK), (40, 50, BLACK)])

    def test_rounded_background_cuts_its_corners(self):
        # radius 20 on a 60 x 40 box: roundness 0.5, raylib corner radius 10
        self.assertPixels("all", [(120, 30, GREEN), (120, 10, GREEN), (90, 30, GREEN), (149, 30, GREEN),
                                  (90, 10, BLACK), (92, 12, BLACK), (149, 49, BLACK), (147, 47, BLACK)])

    def test_square_border_lies_inside_the_box(self):
        self.assertPixels("all", [(170, 10, WHITE), (173, 13, WHITE), (229, 49, WHITE), (200, 30, BLUE),
                                  (175, 15, BLUE), (169, 30, BLACK), (200, 9, BLACK)])

    def test_rounded_border_lies_outside_the_box(self):
        self.assertPixels("all", [(280, 8, YELLOW), (247, 30, YELLOW), (312, 30, YELLOW), (280, 52, YELLOW),
                                  (280, 12, BLACK), (252, 30, BLACK), (280, 3, BLACK)])

    def test_default_font_text_starts_at_the_box_corner(self):
        left, top, right, bottom = self.shot.bbox(WHITE, region=(0, 62, 56, 110))
        self.assertLessEqual(abs(left - 10), 1)
        self.assertTrue(70 <= top <= 73, top)
        self.assertLessEqual(bottom - top, 20)
        # raylib's default font scales by whole pixels: no smoothed edge pixels
        grey = self.shot.count((128, 128, 128), tolerance=90, region=(0, 62, 56, 110))
        self.assertEqual(grey, 0)

    def test_ttf_font_text_is_drawn_with_the_font(self):
        self.assertIsNotNone(FONT, "no DejaVu Sans font (fonts-dejavu-core, a bootstrap package)")
        region = (56, 62, 200, 118)
        box = self.shot.bbox(WHITE, tolerance=40, region=region)
        self.assertIsNotNone(box)
        left, top, right, bottom = box
        self.assertTrue(58 <= left <= 66, left)
        self.assertGreater(bottom - top, 20)  # 40 px glyphs, larger than the 20 px default text
        # a TrueType glyph atlas has smoothed edges
        self.assertGreater(self.shot.count((128, 128, 128), tolerance=90, region=region), 5)

    def test_button_text_is_inset_and_centred_vertically(self):
        self.assertPixels("all", [(12, 122, GREY), (128, 158, GREY)])
        left, top, right, bottom = self.shot.bbox(WHITE, region=(10, 120, 130, 160))
        self.assertEqual(left, 15)
        self.assertLessEqual(abs((top + bottom) / 2 - 140), 4)

    def test_centred_button_text_is_centred_both_ways(self):
        left, top, right, bottom = self.shot.bbox(WHITE, region=(150, 120, 270, 160))
        self.assertLessEqual(abs((left + right) / 2 - 210), 3)
        self.assertLessEqual(abs((top + bottom) / 2 - 140), 4)

    def test_image_is_stretched_over_its_box(self):
        self.assertPixels("all", [(291, 71, RED), (309, 89, RED), (311, 71, BLUE), (329, 89, BLUE),
                                  (289, 80, BLACK), (331, 80, BLACK)])

    def test_rotated_image_turns_about_the_box_centre(self):
        # 90 degrees clockwise about (360, 80): the left (red) half goes up, the right down
        self.assertPixels("all", [(360, 63, RED), (360, 97, BLUE), (345, 80, BLACK), (375, 80, BLACK)])

    def test_tint_colours_the_image_and_alpha_zero_leaves_it_white(self):
        self.assertPixels("all", [(300, 180, GREEN), (330, 180, WHITE)])

    def test_missing_image_still_draws_its_border(self):
        self.assertPixels("all", [(350, 180, ORANGE), (360, 180, BLACK)])

    def test_circle_of_radius_zero_takes_half_the_box_width(self):
        # centre (35, 205), radius 25
        self.assertPixels("all", [(35, 205, MAGENTA), (35, 182, MAGENTA), (12, 205, MAGENTA), (58, 205, MAGENTA),
                                  (13, 183, BLACK), (35, 232, BLACK), (61, 205, BLACK)])

    def test_circle_radius_places_the_centre_from_the_corner(self):
        # radius 10 in a 50 x 50 box at (70, 240): centre (80, 250)
        self.assertPixels("all", [(80, 250, MAGENTA), (80, 242, MAGENTA), (95, 250, BLACK), (80, 265, BLACK)])

    def test_line_runs_from_the_box_corner_to_its_end_point(self):
        self.assertPixels("all", [(85, 200, CYAN), (130, 199, CYAN), (175, 200, CYAN),
                                  (130, 195, BLACK), (130, 205, BLACK), (186, 200, BLACK)])

    def test_audio_node_draws_only_its_border(self):
        self.assertPixels("all", [(200, 190, ORANGE), (219, 190, ORANGE), (210, 190, BLACK)])

    def test_hidden_subtree_draws_nothing(self):
        self.assertPixels("all", [(255, 225, RED), (285, 255, (128, 128, 128))])
        hidden = self.result.shots["hidden"]
        for x, y in [(255, 225), (285, 255)]:
            with self.subTest(x=x, y=y):
                self.assertEqual(hidden.pixel(x, y), BLACK)


if __name__ == "__main__":
    unittest.main()
