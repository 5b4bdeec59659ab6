"""Fixtures for the drawing and camera scenarios: hand-written images, GLSL shaders, and
screenshots taken inside the engine and read back on the test side.

A scenario calls `shot(name)` (defined in SHOT_PRELUDE) to save the window's pixels under a
name; `run_with_shots` runs it and returns the ScenarioResult with `shots[name]`, each a
scenario.Screenshot, so that every test method can check its own pixels of one run; a test
class that mixes in `PixelAssertions` checks tables of them with `assertPixels(name, table)`.
"""
import glob
import os
import shutil
import struct
import subprocess
import textwrap

from scenario import Screenshot, run_scenario

# Script-side helper, put in front of every scenario script
SHOT_PRELUDE = """
import subprocess as _subprocess
import scenario as sc

def shot(name):
    raw = _subprocess.run(["xwd", "-id", sc.window_id(), "-silent"], check=True,
                          capture_output=True).stdout
    with open("shot_%s.xwd" % name, "wb") as out:
        out.write(raw)
"""

# A fragment shader in raylib's GLSL 330 form; `body` computes finalColor
SHADER_TEMPLATE = """#version 330
in vec2 fragTexCoord;
in vec4 fragColor;
uniform sampler2D texture0;
uniform vec4 colDiffuse;
uniform float time;
uniform float rotation;
out vec4 finalColor;
void main()
{
%s
}
"""


def shader(body):
    """Text of a GLSL 330 fragment shader whose main() is `body`."""
    return SHADER_TEMPLATE % textwrap.indent(textwrap.dedent(body).strip(), "    ")


def bmp(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b) with y = 0 at the top."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):  # BMP rows run bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def dejavu_font():
    """Path of a DejaVu TrueType font of this machine, or None."""
    try:
        out = subprocess.run(["fc-list", ":family=DejaVu Sans:style=Book", "file"],
                             capture_output=True, text=True).stdout
    except OSError:
        out = ""
    paths = [line.split(":")[0].strip() for line in out.splitlines() if line.strip()]
    paths += glob.glob("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    return next((p for p in paths if p.endswith(".ttf") and os.path.exists(p)), None)


def run_with_shots(script, files=None, **kwargs):
    """Runs a scenario whose script may call shot(name); returns the result with `shots`."""
    result = run_scenario(SHOT_PRELUDE + textwrap.dedent(script), files=files, keep=True,
                          audio=False, **kwargs)
    try:
        result.shots = {}
        for path in glob.glob(os.path.join(result.workdir, "shot_*.xwd")):
            name = os.path.basename(path)[len("shot_"):-len(".xwd")]
            with open(path, "rb") as f:
                result.shots[name] = Screenshot(f.read())
    finally:
        shutil.rmtree(result.workdir, ignore_errors=True)
    return result


def colour_near(actual, expected, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(actual, expected))


class PixelAssertions:
    """Mixin for a unittest.TestCase whose `result` came from run_with_shots."""

    def assertPixels(self, shot, table, tolerance=8):
        """Every (x, y, colour) of table is near that colour in the screenshot named shot."""
        for x, y, colour in table:
            with self.subTest(shot=shot, x=x, y=y):
                actual = self.result.shots[shot].pixel(x, y)
                self.assertTrue(colour_near(actual, colour, tolerance),
                                "pixel (%d, %d) is %s, not %s" % (x, y, actual, colour))
