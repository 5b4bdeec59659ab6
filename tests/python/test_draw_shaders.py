"""Per-node fragment shaders: the textured background, the uniforms, the subtree in force,
a shader file that is missing, and the shader hot reload."""
import os
import unittest

from draw_helpers import colour_near, run_with_shots, shader

RED = (255, 0, 0)
ORANGE = (255, 128, 0)
BLACK = (0, 0, 0)

FILES = {
    # red runs from 0 at the box's left edge to 1 at its right edge
    "gradient.glsl": shader("finalColor = vec4(fragTexCoord.x, 0.0, 0.0, 1.0);"),
    # red from the style's rotation (degrees), green once time has started
    "uniforms.glsl": shader("finalColor = vec4(rotation / 180.0, time > 0.0 ? 1.0 : 0.0, 0.0, 1.0);"),
    # declares neither uniform
    "paint.glsl": shader("finalColor = vec4(1.0, 0.5, 0.0, 1.0);"),
    "styles.css": "",
    "layout.html": """
<div id="root">
  <div id="gradient" style="position: absolute; left: 0; top: 0; width: 100; height: 20; background-color: #ffffff; shader: gradient.glsl"></div>
  <div id="uniforms" style="position: absolute; left: 120; top: 0; width: 20; height: 20; background-color: #ffffff; rotation: 90; shader: 'uniforms.glsl'"></div>
  <div id="painted" style="position: absolute; left: 0; top: 40; width: 60; height: 60; background-color: #ffffff; shader: paint.glsl">
    <div style="width: 20; height: 20; background-color: #ff0000"></div>
  </div>
  <div id="after" style="position: absolute; left: 80; top: 40; width: 20; height: 20; background-color: #ff0000"></div>
  <div id="square" style="position: absolute; left: 120; top: 40; width: 40; height: 40; background-color: #ffffff; border-radius: 20; shader: paint.glsl"></div>
  <div id="missing" style="position: absolute; left: 180; top: 40; width: 20; height: 20; background-color: #ff0000; shader: nowhere.glsl"></div>
  <div id="reloaded" style="position: absolute; left: 220; top: 40; width: 20; height: 20; background-color: #ffffff; shader: live.glsl"></div>
</div>
""",
    "live.glsl": shader("finalColor = vec4(0.0, 0.0, 1.0, 1.0);"),
}

SCRIPT = """
import os

def steps():
    yield 3
    shot("first")
    text = open("live.glsl").read().replace("vec4(0.0, 0.0, 1.0, 1.0)", "vec4(0.0, 1.0, 0.0, 1.0)")
    with open("live.glsl", "w") as out:
        out.write(text)
    later = os.stat("live.glsl").st_mtime + 10
    os.utime("live.glsl", (later, later))
    yield 3
    shot("reloaded")

sc.play(steps(), layout="layout.html", style="styles.css", width=300, height=120)
"""


class ShaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_with_shots(SCRIPT, files=FILES)
        cls.result.check()
        cls.shot = cls.result.shots["first"]

    def assertPixel(self, x, y, colour, tolerance=8):
        actual = self.shot.pixel(x, y)
        self.assertTrue(colour_near(actual, colour, tolerance), "pixel (%d, %d) is %s, not %s" % (x, y, actual, colour))

    def test_shaded_background_gets_coordinates_across_the_box(self):
        left, middle, right = (self.shot.pixel(x, 10) for x in (1, 50, 98))
        self.assertLess(left[0], 12)
        self.assertTrue(abs(middle[0] - 128) <= 10, middle)
        self.assertGreater(right[0], 240)
        self.assertEqual((left[1], left[2]), (0, 0))

    def test_time_and_rotation_uniforms_reach_the_shader(self):
        self.assertPixel(130, 10, (128, 255, 0))

    def test_shader_stays_in_force_for_the_subtree_and_ends_after_it(self):
        self.assertPixel(50, 90, ORANGE)   # the node's own background
        self.assertPixel(10, 50, ORANGE)   # its child, drawn plainly, still goes through it
        self.assertPixel(90, 50, RED)      # the next sibling draws without it

    def test_shaded_background_ignores_the_border_radius(self):
        self.assertPixel(120, 40, ORANGE)  # a rounded fill would leave this corner black

    def test_missing_shader_file_draws_the_background_plainly(self):
        self.assertPixel(190, 50, RED)

    def test_changed_shader_file_is_reloaded(self):
        self.assertPixel(230, 50, (0, 0, 255))
        actual = self.result.shots["reloaded"].pixel(230, 50)
        self.assertTrue(colour_near(actual, (0, 255, 0)), actual)

    def test_saves_within_one_second_each_reach_the_screen(self):
        result = run_with_shots("""
            import os
            from draw_helpers import shader

            SECOND = 1000000000 * 10**9  # one whole second, in nanoseconds

            def save(colour, ns, extra=""):
                with open("live.glsl", "w") as out:
                    out.write(shader("finalColor = vec4(%s);%s" % (colour, extra)))
                os.utime("live.glsl", ns=(ns, ns))

            def steps():
                yield 3
                save("0.0, 1.0, 0.0, 1.0", SECOND + 100000000)
                yield 3
                shot("first")
                save("1.0, 0.0, 0.0, 1.0", SECOND + 100000001)   # the same second
                yield 3
                shot("nanosecond")
                save("1.0, 1.0, 0.0, 1.0", SECOND + 100000001, " // longer")  # the same time, a new size
                yield 3
                shot("size")

            sc.play(steps(), layout="layout.html", style="styles.css", width=100, height=100)
            """, files={"styles.css": "", "live.glsl": shader("finalColor = vec4(0.0, 0.0, 1.0, 1.0);"),
                        "layout.html": "<div><div style='width: 20; height: 20; background-color: #ffffff; "
                                       "shader: live.glsl'></div></div>"})
        result.check()
        for name, colour in (("first", (0, 255, 0)), ("nanosecond", RED), ("size", (255, 255, 0))):
            actual = result.shots[name].pixel(10, 10)
            self.assertTrue(colour_near(actual, colour), "%s: %s" % (name, actual))


if __name__ == "__main__":
    unittest.main()
