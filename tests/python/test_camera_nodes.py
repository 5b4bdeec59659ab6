"""Camera nodes in a real window: the direct path turned about the box's corner, the
render-texture path through a shader, particles through the first camera, and shake."""
import unittest

from draw_helpers import PixelAssertions, run_with_shots, shader

RED = (255, 0, 0)
GREEN = (0, 255, 0)
CYAN = (0, 255, 255)
MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

LAYOUT = """
<div id="root">
  <div id="view" camera="true" style="position: absolute; left: 100; top: 100; width: 100; height: 50; background-color: #ff0000; border-width: 2; border-color: #ffffff; border-radius: 10">
    <div id="child" style="position: absolute; left: 10; top: 10; width: 20; height: 20; background-color: #00ff00"></div>
  </div>
  <div id="post" camera="true" style="position: absolute; left: 250; top: 100; width: 100; height: 100; background-color: #ff0000; shader: invert.glsl">
    <div style="position: absolute; left: 40; top: 10; width: 20; height: 20; background-color: #00ff00"></div>
  </div>
  <text id="label" camera="true" style="position: absolute; left: 10; top: 10; width: 60; height: 30; font-size: 20; color: #ffffff">TEXT</text>
</div>
"""

SCRIPT = """
import _tavlin

def green_box(shot):
    return shot.bbox((0, 255, 0), region=(60, 60, 240, 240))

def steps():
    yield 3
    shot("still")
    _tavlin.set_camera(50, 60, 70, 80, 3, 0)      # only the rotation is used
    yield 3
    shot("target_only")
    _tavlin.set_camera(0, 0, 0, 0, 1, 90)
    _tavlin.spawn_particles(150, 110, 1, "#ffff00", 0, 30)
    yield 3
    shot("turned")
    _tavlin.set_camera(0, 0, 0, 0, 1, 45)
    yield 3
    shot("diagonal")
    _tavlin.set_camera(0, 0, 0, 0, 1, 0)
    yield 2
    _tavlin.shake_camera(8, 0.4)
    boxes = []
    for i in range(4):
        yield 1
        boxes.append(green_box(sc.screenshot()))
    sc.report("shaken_boxes", boxes)
    yield from sc.wait(0.5)                        # the shake runs by frame times: 0.4 s at most
    sc.report("settled_boxes", [green_box(sc.screenshot()) for _ in range(1)])
    yield 1
    sc.report("settled_boxes_next", green_box(sc.screenshot()))

sc.play(steps(), layout="layout.html", style="styles.css", width=400, height=300)
"""

FILES = {
    "layout.html": LAYOUT,
    "styles.css": "",
    "invert.glsl": shader("""
        vec4 c = texture(texture0, fragTexCoord);
        finalColor = vec4(1.0 - c.rgb, 1.0);
    """),
}

STILL_CHILD = [110, 110, 129, 129]


class CameraNodeTest(PixelAssertions, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_with_shots(SCRIPT, files=FILES)
        cls.result.check()

    def test_unturned_camera_draws_children_where_they_lie(self):
        self.assertPixels("still", [(150, 125, RED), (120, 120, GREEN), (109, 120, RED), (130, 120, RED)])

    def test_camera_border_is_square_and_outside_the_camera(self):
        # a border radius plays no part: the corner pixel belongs to the border
        self.assertPixels("still", [(100, 100, WHITE), (199, 149, WHITE), (150, 101, WHITE), (150, 103, RED)])
        self.assertPixels("turned", [(100, 100, WHITE), (199, 149, WHITE), (150, 101, WHITE)])

    def test_target_offset_and_zoom_change_nothing(self):
        for x, y in [(150, 125), (120, 120), (75, 150), (300, 120)]:
            with self.subTest(x=x, y=y):
                self.assertEqual(self.result.shots["target_only"].pixel(x, y), self.result.shots["still"].pixel(x, y))

    def test_rotation_turns_the_view_about_the_box_corner(self):
        # 90 degrees about (100, 100): a point (dx, dy) from the corner lands at (100 - dy, 100 + dx)
        self.assertPixels("turned", [(75, 150, RED), (80, 120, GREEN), (150, 125, BLACK), (120, 120, BLACK)])

    def test_particles_go_through_the_first_camera(self):
        # spawned at (150, 110), 50 right of and 10 below the corner: drawn at (90, 150)
        actual = self.result.shots["turned"].pixel(89, 151)
        self.assertTrue(actual[0] > 200 and actual[1] > 200 and actual[2] < 60, actual)
        self.assertEqual(self.result.shots["turned"].pixel(151, 111), BLACK)

    def test_render_texture_path_draws_the_view_through_the_shader_upright(self):
        # red background and green child, inverted; the child stays at the top
        self.assertPixels("still", [(255, 195, CYAN), (345, 105, CYAN), (300, 120, MAGENTA), (300, 185, CYAN)])

    def test_render_texture_path_turns_children_but_not_the_background(self):
        # 45 degrees: the child's centre (50, 20) from the corner lands near (21, 49)
        self.assertPixels("diagonal", [(271, 149, MAGENTA), (300, 120, CYAN), (345, 103, CYAN)])
        # on the direct path the background turns with the view and leaves this corner empty
        self.assertPixels("diagonal", [(195, 104, BLACK)])

    def test_camera_node_draws_no_content_of_its_kind(self):
        self.assertIsNone(self.result.shots["still"].bbox(WHITE, region=(0, 0, 90, 60)))

    def test_shake_moves_the_view_while_its_time_runs(self):
        boxes = self.result.data["shaken_boxes"]
        self.assertTrue(any(box != STILL_CHILD for box in boxes), boxes)
        for box in boxes:
            with self.subTest(box=box):
                self.assertEqual((box[2] - box[0], box[3] - box[1]), (19, 19))
                self.assertLessEqual(max(abs(box[0] - 110), abs(box[1] - 110)), 8)

    def test_shake_ends_when_its_time_has_run_out(self):
        self.assertEqual(self.result.data["settled_boxes"], [STILL_CHILD])
        self.assertEqual(self.result.data["settled_boxes_next"], STILL_CHILD)


if __name__ == "__main__":
    unittest.main()
