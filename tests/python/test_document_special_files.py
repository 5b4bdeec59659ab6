"""Paths that name no regular file (a FIFO, a directory) as the layout, the style sheet or an
asset: nothing opens them for reading, the frames go on, and each reads exactly like a file
that cannot be read (a missing asset, a layout or sheet the engine refuses)."""
import os
import shutil
import stat
import tempfile
import textwrap
import threading
import unittest

from draw_helpers import bmp, shader
from scenario import run_scenario

RED, GREEN, WHITE, BLACK = [255, 0, 0], [0, 255, 0], [255, 255, 255], [0, 0, 0]

BOX_LAYOUT = "<div style='padding:10'><div id='box' class='box'></div></div>"
RED_SHEET = ".box { width: 100; height: 100; background-color: #ff0000 }"

# Put in front of every script: the scenario runs inside the test's folder (sys.argv[1])
PRELUDE = """
import os, sys, _tavlin, scenario as sc
os.chdir(sys.argv[1])

def colour(x=50, y=50):
    return list(sc.screenshot().pixel(x, y))

def box_size():
    try:
        return list(_tavlin.get_layout_size("box"))
    except KeyError:
        return None

def put_fifo(path, seconds):
    \"\"\"Replaces path with a FIFO whose modification time is `seconds`.\"\"\"
    os.mkfifo(path + ".fifo")
    os.utime(path + ".fifo", (seconds, seconds))
    os.replace(path + ".fifo", path)

def put_file(path, text, seconds):
    \"\"\"Replaces path with a regular file holding text, modified at `seconds`.\"\"\"
    with open(path + ".new", "w") as out:
        out.write(text)
    os.utime(path + ".new", (seconds, seconds))
    os.replace(path + ".new", path)
"""


class ReaderWatch:
    """Watches the FIFOs of a folder during a run. Opening a FIFO's writing end without waiting
    succeeds only while somebody holds it open for reading; each such open is recorded. It also
    lets a reader blocked in its open go on (it then reads an empty file), so an engine that
    would hang on a FIFO fails the test instead of hanging it."""

    def __init__(self, folder):
        self.folder = folder
        self.opened = set()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._poll, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()

    def _poll(self):
        while not self._stop.wait(0.02):
            for name in os.listdir(self.folder):
                path = os.path.join(self.folder, name)
                try:
                    if not stat.S_ISFIFO(os.lstat(path).st_mode):
                        continue
                    fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
                except OSError:
                    continue  # no reader, or replaced meanwhile
                try:
                    if stat.S_ISFIFO(os.fstat(fd).st_mode):
                        self.opened.add(name)
                finally:
                    os.close(fd)


class SpecialFilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tavlin-special-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def write(self, name, text):
        with open(os.path.join(self.folder, name), "w") as out:
            out.write(text)

    def run_watched(self, script, audio=False):
        """Runs PRELUDE + script in the folder; the result, after checking that it ran to its end
        and that nothing opened a FIFO for reading."""
        with ReaderWatch(self.folder) as watch:
            result = run_scenario(PRELUDE + textwrap.dedent(script), argv=[self.folder], audio=audio,
                                  timeout=180)
        result.check()
        self.assertEqual(watch.opened, set(), "opened for reading")
        self.assertEqual(result.data["run_result"], "None")
        return result

    def test_fifo_as_layout_at_start_reads_as_no_document(self):
        os.mkfifo(os.path.join(self.folder, "layout.html"))
        self.write("styles.css", RED_SHEET)
        result = self.run_watched('''
            def steps():
                yield 5
                sc.report("fifo", [colour(), box_size()])
                put_file("layout.html", "''' + BOX_LAYOUT + '''", 1000000000)
                yield 3
                sc.report("file", [colour(), box_size()])

            sc.play(steps(), layout="layout.html", style="styles.css")
            ''')
        self.assertGreaterEqual(result.data["frames"], 8)
        self.assertEqual(result.data["fifo"], [BLACK, None])
        self.assertEqual(result.data["file"], [RED, [100, 100]])

    def test_fifo_as_style_sheet_at_start_reads_as_no_rules(self):
        self.write("layout.html", "<div style='padding:10'><div id='box' class='box' "
                                  "style='width:100; height:100; background-color:#ffffff'></div></div>")
        os.mkfifo(os.path.join(self.folder, "styles.css"))
        result = self.run_watched('''
            def steps():
                yield 5
                sc.report("fifo", colour())
                put_file("styles.css", ".box { background-color: #ff0000 }", 1000000000)
                yield 3
                sc.report("file", colour())

            sc.play(steps(), layout="layout.html", style="styles.css")
            ''')
        self.assertEqual(result.data["fifo"], WHITE)
        self.assertEqual(result.data["file"], RED)

    def test_fifo_swapped_in_while_running_reads_like_a_file_that_cannot_be_read(self):
        self.write("layout.html", BOX_LAYOUT)
        self.write("styles.css", RED_SHEET)
        result = self.run_watched('''
            TIME = 1000000000

            def steps():
                global TIME
                yield 3
                sc.report("start", [colour(), box_size()])
                # A layout file the engine refuses (2 GiB, sparse) leaves no document...
                with open("layout.html.new", "wb") as out:
                    out.truncate(2**31)
                os.utime("layout.html.new", (TIME, TIME))
                os.replace("layout.html.new", "layout.html")
                yield 3
                sc.report("refused", [colour(), box_size()])
                put_file("layout.html", "''' + BOX_LAYOUT + '''", TIME + 1)
                yield 3
                sc.report("restored", [colour(), box_size()])
                # ... and so does a FIFO, without stopping the frames
                put_fifo("layout.html", TIME + 2)
                yield 3
                sc.report("layout_fifo", [colour(), box_size()])
                put_file("layout.html", "''' + BOX_LAYOUT + '''", TIME + 3)
                yield 3
                sc.report("layout_back", [colour(), box_size()])
                # A FIFO for the sheet reloads with no rules: the box is there, without a size
                put_fifo("styles.css", TIME + 4)
                yield 3
                sc.report("sheet_fifo", [colour(), box_size()])
                put_file("styles.css", "''' + RED_SHEET + '''", TIME + 5)
                yield 3
                sc.report("sheet_back", [colour(), box_size()])

            sc.play(steps(), layout="layout.html", style="styles.css")
            ''')
        drawn, gone = [RED, [100, 100]], [BLACK, None]
        self.assertEqual(result.data["start"], drawn)
        self.assertEqual(result.data["refused"], gone)
        self.assertEqual(result.data["restored"], drawn)
        self.assertEqual(result.data["layout_fifo"], gone)
        self.assertEqual(result.data["layout_back"], drawn)
        self.assertEqual(result.data["sheet_fifo"], [BLACK, [0, 0]])
        self.assertEqual(result.data["sheet_back"], drawn)

    def test_fifo_or_directory_as_asset_path_loads_as_a_missing_file(self):
        # One row per kind of path, each naming a font in a font format, a font read as an
        # image, an image, a shader and a music file; play_sound gets a sound path too
        row = """
          <div style="flex-direction: row; height: 40">
            <text style="width: 60; font-size: 20; color: #ffffff; font-family: KIND.ttf">Hi</text>
            <text style="width: 60; font-size: 20; color: #ffffff; font-family: KIND.png">Hi</text>
            <image id="KIND_image" src="KIND.bmp"/>
            <div style="width: 30; height: 30; background-color: #ff0000; shader: KIND.glsl"></div>
            <audio src="KIND.wav" autoplay/>
          </div>"""
        kinds = ["missing", "fifo", "folder"]
        live = ("<div style='width: 30; height: 30; background-color: #ff0000; shader: live.glsl'></div>")
        self.write("layout.html", "<div>" + "".join(row.replace("KIND", k) for k in kinds) + live + "</div>")
        self.write("styles.css", "")
        self.write("live.glsl", shader("finalColor = vec4(0.0, 1.0, 0.0, 1.0);"))
        for ext in ("ttf", "png", "bmp", "glsl", "wav", "ogg"):
            os.mkfifo(os.path.join(self.folder, "fifo." + ext))
            os.mkdir(os.path.join(self.folder, "folder." + ext))
        result = self.run_watched('''
            def steps():
                yield 3
                for kind in %r:
                    _tavlin.play_sound(kind + ".ogg")
                    sc.report(kind + "_image", list(_tavlin.get_layout_size(kind + "_image")))
                yield 3
                shot = sc.screenshot()
                sc.report("rows", [[list(shot.pixel(x, 40 * r + y)) for y in range(0, 40, 2) for x in range(0, 160)]
                                   for r in range(3)])
                sc.report("live", list(shot.pixel(10, 130)))
                # A FIFO swapped in for a shader that is drawn: the shader reloads as for a
                # missing file, to raylib's default
                put_fifo("live.glsl", 1000000000)
                yield 3
                sc.report("live_fifo", colour(10, 130))

            sc.play(steps(), layout="layout.html", style="styles.css", width=200, height=160)
            ''' % (kinds,), audio=True)
        missing, fifo, folder = result.data["rows"]
        self.assertIn(WHITE, missing)  # the texts are drawn, so the rows say something
        self.assertIn(RED, missing)    # and so is the shaded box
        self.assertEqual(fifo, missing)
        self.assertEqual(folder, missing)
        for kind in kinds:
            self.assertEqual(result.data[kind + "_image"], [0, 0], kind)
        self.assertEqual(result.data["live"], [0, 255, 0])
        self.assertEqual(result.data["live_fifo"], RED)

    def test_fifo_as_page_of_a_bitmap_font_loads_as_a_missing_page(self):
        # One glyph, "A": the whole of an 8 x 8 white page, so the font draws it as a solid block
        def fnt(*pages):
            return ("info face=\"Block\" size=8\n"
                    "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=%d packed=0\n" % len(pages) +
                    "".join("page id=%d file=\"%s\"\n" % (i, page) for i, page in enumerate(pages)) +
                    "chars count=1\n"
                    "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n")
        fonts = {"good": fnt("block.bmp"), "missing": fnt("absent.bmp"), "fifo": fnt("fifo.bmp"),
                 "fifo_second": fnt("block.bmp", "fifo.bmp")}
        for name, text in fonts.items():
            self.write(name + ".fnt", text)
        with open(os.path.join(self.folder, "block.bmp"), "wb") as out:
            out.write(bmp(8, 8, lambda x, y: (255, 255, 255)))
        os.mkfifo(os.path.join(self.folder, "fifo.bmp"))
        # One row of 20 pixels per font, its "A" drawn green at 16 pixels (twice the page's size)
        self.write("layout.html", "<div>" + "".join(
            "<text style='width: 40; height: 20; font-size: 16; color: #00ff00; font-family: %s.fnt'>A</text>"
            % name for name in fonts) + "</div>")
        self.write("styles.css", "")
        result = self.run_watched('''
            def steps():
                yield 3
                shot = sc.screenshot()
                sc.report("rows", {name: [[list(shot.pixel(x, 20 * r + y)) for x in range(40)] for y in range(20)]
                                   for r, name in enumerate(%r)})

            sc.play(steps(), layout="layout.html", style="styles.css", width=200, height=100)
            ''' % (list(fonts),))
        rows = result.data["rows"]
        block = [[GREEN if x < 16 and y < 16 else BLACK for x in range(40)] for y in range(20)]
        self.assertEqual(rows["good"], block)
        # A font that cannot be loaded gives way to the default font, whose "A" is no block
        self.assertIn(GREEN, rows["missing"][8])
        self.assertNotEqual(rows["missing"], block)
        self.assertEqual(rows["fifo"], rows["missing"])
        self.assertEqual(rows["fifo_second"], rows["missing"])


if __name__ == "__main__":
    unittest.main()
