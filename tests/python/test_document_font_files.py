"""Damaged bitmap fonts (.fnt) and image fonts named by font-family: the process survives, the
frames go on, and each measures and draws exactly as a font whose page image is missing (for a
.fnt) or whose image is missing (for an image font): raylib's default font, and writes one
warning that names it. Valid files of the layouts raylib's reader takes, with or without a
newline after their last line, still load and draw their own glyphs."""
import os
import shutil
import tempfile
import textwrap
import unittest

from draw_helpers import bmp
from scenario import run_scenario
from test_draw_damaged_images import dds_rgba

GREEN, BLACK = [0, 255, 0], [0, 0, 0]
WHITE_PIXEL, MAGENTA_PIXEL = (255, 255, 255), (255, 0, 255)

# Each font draws "AB" in its own cell of a grid
CELL_WIDTH, CELL_HEIGHT, COLUMNS = 40, 20, 10


def glyph(char_id, x, y, width, height, page=0):
    return ("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=%d\n"
            % (char_id, x, y, width, height, width, page))


def fnt(info="info face=\"Block\" size=8\n",
        common="common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1 packed=0\n",
        pages="page id=0 file=\"block.bmp\"\n", count="chars count=3\n", glyphs=None,
        tail="kernings count=0\n"):
    """A .fnt over 8 x 8 white pages: "A" is a whole page, "B" its left half, " " empty."""
    if glyphs is None:
        glyphs = glyph(65, 0, 0, 8, 8) + glyph(66, 0, 0, 4, 8) + glyph(32, 0, 0, 0, 0)
    return info + common + pages + count + glyphs + tail


def angelcode_glyph(char_id, x, y, width, height):
    """A glyph line as AngelCode's BMFont writes it: numbers padded to columns, the channel last."""
    return ("char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=0     yoffset=0     xadvance=%-5d page=0  chnl=15\n"
            % (char_id, x, y, width, height, width))


def hiero_glyph(char_id, x, y, width, height):
    """A glyph line as Hiero writes it: other columns, and a space after the channel."""
    return ("char id=%-6d x=%-4d y=%-4d width=%-4d height=%-4d xoffset=0    yoffset=0    xadvance=%-4d page=0    chnl=0 \n"
            % (char_id, x, y, width, height, width))


def layout_fnt(glyph_line, info, common):
    """VALID's glyphs in another tool's layout, "B" last, with no kerning lines after them."""
    return fnt(info=info, common=common, tail="",
               glyphs=glyph_line(32, 0, 0, 0, 0) + glyph_line(65, 0, 0, 8, 8) + glyph_line(66, 0, 0, 4, 8))


VALID = fnt()
SHORTEST = fnt(tail="")  # ends with the last glyph line the reader takes
ANGELCODE = layout_fnt(angelcode_glyph,
                       "info face=\"Block\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                       "padding=0,0,0,0 spacing=1,1 outline=0\n",
                       "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1 packed=0 alphaChnl=1 redChnl=0 "
                       "greenChnl=0 blueChnl=0\n")
HIERO = layout_fnt(hiero_glyph,
                   "info face=\"Block\" size=8 bold=0 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 "
                   "padding=1,1,1,1 spacing=-2,-2\n",
                   "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1 packed=0\n")


def crlf(text):
    return text.replace("\n", "\r\n")


# Valid layouts raylib's reader takes: each draws as VALID does
VALID_FONTS = {
    "good": VALID,
    "crlf": VALID.replace("\n", "\r\n"),
    "reordered": fnt(common="common packed=0 lineHeight=8 base=8 scaleW=8 scaleH=8\n",
                     pages="page file=\"block.bmp\" id=0\n", count="count=3\n"),
    "shortest": SHORTEST,
    # The reader's line ends at the end of the text too
    "no_final_newline": SHORTEST[:-1],
    "no_final_newline_crlf": crlf(SHORTEST)[:-2],
    "angelcode": ANGELCODE,
    "angelcode_no_final_newline": ANGELCODE[:-1],
    "angelcode_no_final_newline_crlf": crlf(ANGELCODE)[:-2],
    "hiero": HIERO,
    "hiero_no_final_newline": HIERO[:-1],
    "hiero_no_final_newline_crlf": crlf(HIERO)[:-2],
}


XML = textwrap.dedent("""\
    <?xml version="1.0"?>
    <font>
      <info face="Block" size="8"/>
      <common lineHeight="8" base="8" scaleW="8" scaleH="8" pages="1"/>
      <pages><page id="0" file="block.bmp"/></pages>
      <chars count="1">
        <char id="65" x="0" y="0" width="8" height="8" xoffset="0" yoffset="0" xadvance="8" page="0"/>
      </chars>
    </font>
    """)
BINARY = b"BMF\x03\x01\x10\x00\x00\x08\x00" + bytes(range(256))

# Damaged variants of VALID, each drawn as a font whose page is missing
DAMAGED_FONTS = {
    "no_line_height": fnt(common="common base=8 scaleW=8 scaleH=8 pages=1\n"),
    "page_without_file": fnt(pages="page id=0\n"),
    "no_count_line": fnt(count=""),
    "xml": XML,
    "binary": BINARY,
    "count_minus_one": fnt(count="chars count=-1\n"),
    "count_zero": fnt(count="chars count=0\n"),
    "count_int_max": fnt(count="chars count=2147483647\n"),
    "count_beyond_lines": fnt(count="chars count=9\n"),
    "count_beyond_lines_no_final_newline": fnt(count="chars count=4\n", tail="")[:-1],
    "pages_minus_one": fnt(common="common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=-1\n"),
    "long_first_line": fnt(info="info face=\"%s\"\n" % ("x" * 300)),
    "long_glyph_line": fnt(glyphs=glyph(65, 0, 0, 8, 8)[:-1] + " " * 300 + "\n" + glyph(66, 0, 0, 4, 8) + glyph(32, 0, 0, 0, 0)),
    "glyph_outside_page": fnt(glyphs=glyph(65, 4, 0, 8, 8) + glyph(66, 0, 0, 4, 8) + glyph(32, 0, 0, 0, 0)),
    "page_id_outside": fnt(glyphs=glyph(65, 0, 0, 8, 8, 1) + glyph(66, 0, 0, 4, 8) + glyph(32, 0, 0, 0, 0)),
    "glyph_missing_a_field": fnt(glyphs=glyph(65, 0, 0, 8, 8).replace(" page=0", "") + glyph(66, 0, 0, 4, 8) + glyph(32, 0, 0, 0, 0)),
    # raylib frees the pages after the first before it stacks them: it survives no font of several
    "two_pages": fnt(common="common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=2\n",
                     pages="page id=0 file=\"block.bmp\"\npage id=1 file=\"block.bmp\"\n",
                     glyphs=glyph(65, 0, 0, 8, 8, 0) + glyph(66, 0, 1, 4, 7, 1) + glyph(32, 0, 0, 0, 0, 1)),
    "empty": "",
    # A page whose header claims more pixels than the file holds: the image decoder would read past it
    "page_claims_more_than_it_holds": fnt(pages="page id=0 file=\"claims_more.dds\"\n"),
}
# Truncations of the shortest valid file: at every line end, just before it, and every few bytes;
# only the cut of its final newline alone leaves the reader every line and number it needs
_cuts = sorted({i for i, c in enumerate(SHORTEST) if c == "\n"} | {i + 1 for i, c in enumerate(SHORTEST) if c == "\n"} |
               set(range(0, len(SHORTEST), 9)))
for _cut in _cuts:
    if _cut < len(SHORTEST) - 1:
        DAMAGED_FONTS["cut_%d" % _cut] = SHORTEST[:_cut]


def image_font(glyph_count, per_line=None, cut_rows=0):
    """An image font: magenta key colour around glyph_count white 2 x 5 glyphs, one pixel apart."""
    per_line = per_line or glyph_count
    lines = (glyph_count + per_line - 1) // per_line
    width, height = 1 + per_line * 3, 1 + lines * 6 - cut_rows

    def pixel(x, y):
        line, column = (y - 1) // 6, (x - 1) // 3
        inside = x >= 1 and y >= 1 and (x - 1) % 3 < 2 and (y - 1) % 6 < 5
        return WHITE_PIXEL if inside and line * per_line + column < glyph_count else MAGENTA_PIXEL
    return bmp(width, height, pixel)


# Image fonts: " " and "!" from the first glyphs (raylib numbers them from 32)
VALID_IMAGE_FONTS = {"glyphs.bmp": image_font(3)}
DAMAGED_IMAGE_FONTS = {
    "many_glyphs.bmp": image_font(300, per_line=30),
    "all_key.bmp": bmp(6, 6, lambda x, y: MAGENTA_PIXEL),
    "cut_off_line.bmp": image_font(6, per_line=3, cut_rows=3),
    "claims_more.dds": dds_rgba((255, 255, 255), 4096, 4096),
}


class FontFilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tavlin-fonts-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def write(self, name, content):
        with open(os.path.join(self.folder, name), "wb") as out:
            out.write(content.encode() if isinstance(content, str) else content)

    def test_damaged_font_files_load_as_missing_ones(self):
        with open(os.path.join(self.folder, "block.bmp"), "wb") as out:
            out.write(bmp(8, 8, lambda x, y: WHITE_PIXEL))
        cells = []  # (font-family, text, font-size)
        fonts = dict(VALID_FONTS, **DAMAGED_FONTS)
        for name, text in fonts.items():
            self.write(name + ".fnt", text)
            cells.append((name + ".fnt", "AB", 16))
        cells.append(("missing_page.fnt", "AB", 16))
        self.write("missing_page.fnt", fnt(pages="page id=0 file=\"absent.bmp\"\n"))
        for name, content in list(VALID_IMAGE_FONTS.items()) + list(DAMAGED_IMAGE_FONTS.items()):
            self.write(name, content)
            cells.append((name, "!!", 10))
        cells.append(("absent.bmp", "!!", 10))

        rows = [cells[i:i + COLUMNS] for i in range(0, len(cells), COLUMNS)]
        self.write("layout.html", "<div>" + "".join(
            "<div style='flex-direction: row; height: %d'>" % CELL_HEIGHT + "".join(
                "<div style='width: %d; height: %d'><text id='t%d' style='font-size: %d; color: #00ff00; "
                "font-family: %s'>%s</text></div>" % (CELL_WIDTH, CELL_HEIGHT, r * COLUMNS + c, size, family, text)
                for c, (family, text, size) in enumerate(row)) + "</div>" for r, row in enumerate(rows)) + "</div>")
        self.write("styles.css", "")
        script = '''
            import os, sys, _tavlin, scenario as sc
            os.chdir(sys.argv[1])
            CELLS, COLUMNS, W, H = %r, %d, %d, %d

            def steps():
                yield 3
                frame = sc.frame
                sc.report("sizes", [list(_tavlin.get_layout_size("t%%d" %% i)) for i in range(len(CELLS))])
                shot = sc.screenshot()
                sc.report("cells", [[[list(shot.pixel((i %% COLUMNS) * W + x, (i // COLUMNS) * H + y))
                                      for x in range(W)] for y in range(H)] for i in range(len(CELLS))])
                # The frames go on after every font has been loaded and drawn
                yield from sc.wait_until(lambda: sc.frame >= frame + 10, "the frames stopped")
                sc.report("frames_after", sc.frame - frame)

            sc.play(steps(), layout="layout.html", style="styles.css", width=%d, height=%d)
            ''' % ([c[0] for c in cells], COLUMNS, CELL_WIDTH, CELL_HEIGHT, CELL_WIDTH * COLUMNS, CELL_HEIGHT * len(rows))
        result = run_scenario(textwrap.dedent(script), argv=[self.folder], audio=False, timeout=300)
        result.check()
        self.assertEqual(result.data["run_result"], "None")
        self.assertGreaterEqual(result.data["frames_after"], 10)
        index = {family: i for i, (family, _, _) in enumerate(cells)}

        def seen(family):
            i = index[family]
            return result.data["sizes"][i], result.data["cells"][i]

        # The valid .fnt layouts draw "A" as a 16 x 16 block and, a pixel on, "B" as an 8 x 16 one
        good_size, good_pixels = seen("good.fnt")
        self.assertEqual(good_size, [25.0, 16.0])
        self.assertEqual(good_pixels, [[GREEN if (x < 16 or 17 <= x < 25) and y < 16 else BLACK
                                        for x in range(CELL_WIDTH)] for y in range(CELL_HEIGHT)])
        for name in VALID_FONTS:
            self.assertEqual(seen(name + ".fnt"), (good_size, good_pixels), name)
        # A font whose page is missing gives way to the default font, whose "A" is no block
        missing = seen("missing_page.fnt")
        self.assertNotEqual(missing, (good_size, good_pixels))
        self.assertIn(GREEN, sum(missing[1], []))
        for name in DAMAGED_FONTS:
            self.assertEqual(seen(name + ".fnt"), missing, name)

        # The valid image font draws "!" as a 4 x 10 block (its 2 x 5 glyph at twice its size)
        image_size, image_pixels = seen("glyphs.bmp")
        self.assertEqual(image_pixels[2][:5], [GREEN] * 4 + [BLACK])
        self.assertEqual(image_pixels[12], [BLACK] * CELL_WIDTH)
        missing_image = seen("absent.bmp")
        self.assertNotEqual(missing_image, (image_size, image_pixels))
        for name in DAMAGED_IMAGE_FONTS:
            self.assertEqual(seen(name), missing_image, name)

        # Each refused font writes one warning naming it, a valid one none. NOTE: an image the
        # image check refuses is that check's to name
        def warnings(family):
            return [line for line in result.stdout.splitlines()
                    if line.startswith("WARNING: FONT: [%s] " % family)]
        refused = ([name + ".fnt" for name in DAMAGED_FONTS] + ["missing_page.fnt"] +
                   [name for name in DAMAGED_IMAGE_FONTS if name != "claims_more.dds"])
        for family in refused:
            self.assertEqual(len(warnings(family)), 1, (family, warnings(family)))
            self.assertTrue(warnings(family)[0].endswith(" -> Loaded as raylib's default font"), warnings(family))
        for family in [name + ".fnt" for name in VALID_FONTS] + list(VALID_IMAGE_FONTS):
            self.assertEqual(warnings(family), [], family)


if __name__ == "__main__":
    unittest.main()
