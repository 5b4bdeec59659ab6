"""Damaged image files load as missing ones: one engine run shows one small valid file of
each format raylib decodes (BMP, PNG, GIF, QOI, an uncompressed and a DXT1 DDS) beside the
damaged variants made from it (cut headers, headers that claim more than the file holds,
truncations, DDS mipmap chains cut short). The frames go on, each damaged image measures 0x0 and draws nothing, and every
valid one measures its own size and shows its own colour. stb_image, which decodes PNG and
GIF, checks those files itself: a PNG without its last CRC and a GIF cut inside its pixel data
still load with the pixels they hold, as they did before."""
import struct
import unittest
import zlib

from draw_helpers import bmp, run_with_shots

SIDE = 16  # every valid image is SIDE x SIDE pixels of one colour
RED, GREEN, BLUE, YELLOW, CYAN, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 255, 255)
BLACK = (0, 0, 0)
BROKEN_TOP = 80   # damaged images are placed from here down, each in a cell of its own
CELL = 24
COLUMNS = 30


def png(colour):
    rows = b"".join(b"\0" + bytes(colour) * SIDE for _ in range(SIDE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def gif(colour):
    """A GIF with a two-colour table whose LZW stream restarts every two codes, so that every
    code stays 3 bits wide."""
    codes = []
    for start in range(0, SIDE * SIDE, 2):
        codes += [4, 0, 0] if SIDE * SIDE - start >= 2 else [4, 0]
    codes.append(5)
    bits = value = 0
    packed = bytearray()
    for code in codes:
        value |= code << bits
        bits += 3
        while bits >= 8:
            packed.append(value & 0xff)
            value >>= 8
            bits -= 8
    if bits:
        packed.append(value)
    blocks = b"".join(bytes([len(packed[i:i + 255])]) + packed[i:i + 255] for i in range(0, len(packed), 255))
    screen = struct.pack("<6sHHBBB", b"GIF89a", SIDE, SIDE, 0x80, 0, 0) + bytes(colour) + bytes(3)
    image = struct.pack("<BHHHHB", 0x2c, 0, 0, SIDE, SIDE, 0) + b"\x02" + blocks + b"\0"
    return screen + image + b";"


def qoi(colour, width=SIDE, height=SIDE):
    """One RGBA pixel, then runs of at most 62 for the rest."""
    chunks = bytearray(b"\xfe" + bytes(colour))
    left = width * height - 1
    while left > 0:
        run = min(left, 62)
        chunks.append(0xc0 | (run - 1))
        left -= run
    return b"qoif" + struct.pack(">IIBB", width, height, 4, 0) + bytes(chunks) + bytes(7) + b"\1"


def dds_header(width, height, flags, fourcc, bits, alpha_mask, linear_size=0, mipmaps=0, rgb_masks=(0xff0000, 0xff00, 0xff)):
    header = struct.pack("<7I", 124, 0x1007, height, width, linear_size, 0, mipmaps) + bytes(44)
    header += struct.pack("<8I", 32, flags, fourcc, bits, *rgb_masks, alpha_mask)
    return b"DDS " + header + struct.pack("<5I", 0x1000, 0, 0, 0, 0)


def dds_rgba(colour, width=SIDE, height=SIDE, mipmaps=0):
    r, g, b = colour
    return dds_header(width, height, 0x41, 0, 32, 0xff000000, mipmaps=mipmaps) + bytes((b, g, r, 255)) * (SIDE * SIDE)


DXT1 = 0x31545844


def dds_dxt1(width=SIDE, height=SIDE, linear_size=None, mipmaps=0, fourcc=DXT1):
    """White DXT1: both end colours 0xffff, every index 0."""
    blocks = (SIDE // 4) * (SIDE // 4)
    data = struct.pack("<HHI", 0xffff, 0xffff, 0) * blocks
    size = len(data) if linear_size is None else linear_size
    return dds_header(width, height, 0x04, fourcc, 0, 0, size, mipmaps) + data


def _rgb565(colour):
    r, g, b = colour
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3


def _dxt(alpha_block):
    """A DXT level of one colour: both end colours the same, every index 0, in whole 4x4 blocks."""
    return lambda c, w, h: (alpha_block + struct.pack("<HHI", _rgb565(c), _rgb565(c), 0)) * (((w + 3) // 4) * ((h + 3) // 4))


# Pixel formats of mipmapped DDS files: (flags, fourcc, bit count, alpha mask, red, green and blue
# masks, bytes of a level of one colour at (width, height))
BGR = (0xff0000, 0xff00, 0xff)
DDS_CHAIN_FORMATS = {
    "dxt1": (0x04, DXT1, 0, 0, BGR, _dxt(b"")),
    "dxt3": (0x04, 0x33545844, 0, 0, BGR, _dxt(b"\xff" * 8)),          # every alpha nibble 15
    "dxt5": (0x04, 0x35545844, 0, 0, BGR, _dxt(b"\xff\xff" + bytes(6))),  # both end alphas 255
    "rgba": (0x41, 0, 32, 0xff000000, BGR, lambda c, w, h: bytes((c[2], c[1], c[0], 255)) * (w * h)),
    # NOTE: raylib takes 24-bit pixels in their byte order as red, green, blue (it swaps only the
    # 32-bit ones), and so do these masks
    "rgb": (0x40, 0, 24, 0, (0xff, 0xff00, 0xff0000), lambda c, w, h: bytes(c) * (w * h)),
    "r5g6b5": (0x40, 0, 16, 0, (0xf800, 0x7e0, 0x1f), lambda c, w, h: struct.pack("<H", _rgb565(c)) * (w * h)),
}


def dds_chain(kind, width, height, colours):
    """A DDS of `kind` with one mipmap level per colour, from width x height down (each side
    halved, kept at least 1), each level all of its colour. Colours whose channels are 0 or 255
    stay exact in every format."""
    flags, fourcc, bits, alpha_mask, rgb_masks, level = DDS_CHAIN_FORMATS[kind]
    data, w, h = b"", width, height
    for colour in colours:
        data += level(colour, w, h)
        w, h = max(1, w // 2), max(1, h // 2)
    linear_size = len(level(colours[0], width, height)) if fourcc else 0
    return dds_header(width, height, flags, fourcc, bits, alpha_mask, linear_size, len(colours), rgb_masks) + data


def truncations(data):
    """The file cut inside its first bytes, at a quarter, at a half and one byte short."""
    return {"cut_%d" % n: data[:n] for n in (3, 12, len(data) // 4, len(data) // 2, len(data) - 1)}


VALID = {
    "valid.bmp": (bmp(SIDE, SIDE, lambda x, y: RED), RED),
    "valid.png": (png(GREEN), GREEN),
    "valid.gif": (gif(BLUE), BLUE),
    "valid.qoi": (qoi(YELLOW), YELLOW),
    "valid.dds": (dds_rgba(CYAN), CYAN),
    "valid_dxt1.dds": (dds_dxt1(), WHITE),
}


def damaged():
    """{file name: bytes} of every damaged variant."""
    files = {}
    rgba = dds_rgba(CYAN)
    dds = {
        "header_cut": rgba[:100],
        "one_byte_short": rgba[:-1],
        "wider_than_data": dds_rgba(CYAN, width=4096),
        "sides_wrap": dds_rgba(CYAN, width=0x10000, height=0x10000),
        "levels_without_data": dds_rgba(CYAN, mipmaps=5),
        # Full chains without their last byte (the 1x1 level)
        "rgba_chain_cut_short": dds_chain("rgba", SIDE, SIDE, [CYAN] * 5)[:-1],
        "dxt5_strip_chain_cut_short": dds_chain("dxt5", 64, 4, [WHITE] * 7)[:-1],
        **truncations(rgba),
    }
    dxt1 = dds_dxt1()
    dds.update({
        "dxt1_linear_size_past_data": dds_dxt1(linear_size=4096),
        "dxt1_sides_past_linear_size": dds_dxt1(width=1024, height=1024),
        "dxt1_huge_level_count": dds_dxt1(mipmaps=0x7fffffff),
        "unknown_fourcc_huge_level_count": dds_dxt1(linear_size=64, mipmaps=0x7fffffff, fourcc=0x30315844),
        **{"dxt1_" + name: data for name, data in truncations(dxt1).items()},
    })
    valid_qoi = qoi(YELLOW)
    qois = {
        "under_channel_byte": valid_qoi[:12],
        "header_and_marker_short": valid_qoi[:13] + bytes(7) + b"\1",
        "cut_before_marker": valid_qoi[:-4],
        "damaged_marker": valid_qoi[:-1] + b"\2",
        "claims_millions": valid_qoi[:4] + struct.pack(">II", 10000, 10000) + valid_qoi[12:],
        **truncations(valid_qoi),
    }
    valid_bmp = VALID["valid.bmp"][0]
    bmps = {
        "one_byte_short": valid_bmp[:-1],
        "claims_millions_of_rows": valid_bmp[:22] + struct.pack("<i", 10000000) + valid_bmp[26:],
        **truncations(valid_bmp),
    }
    for name, data in dds.items():
        files["dds_%s.dds" % name] = data
    for name, data in qois.items():
        files["qoi_%s.qoi" % name] = data
    for name, data in bmps.items():
        files["bmp_%s.bmp" % name] = data
    # stb_image takes a BMP by its bytes, whatever the name
    files["bmp_named_png.png"] = bmps["claims_millions_of_rows"]
    for name, data in truncations(VALID["valid.png"][0]).items():
        files["png_%s.png" % name] = data
    for name, data in truncations(VALID["valid.gif"][0]).items():
        files["gif_%s.gif" % name] = data
    return files


def partly_decoded(files):
    """Takes out of `files` the cuts that stb_image decodes as far as they go: a PNG one byte
    short (stb_image reads no CRC of the end chunk) and a GIF cut past its colour table."""
    png_cut, gif_cuts = len(VALID["valid.png"][0]) - 1, [n for n in truncations(VALID["valid.gif"][0]).values() if len(n) > 32]
    partial = {"png_cut_%d.png" % png_cut: files.pop("png_cut_%d.png" % png_cut)}
    for data in gif_cuts:
        name = "gif_cut_%d.gif" % len(data)
        partial[name] = files.pop(name)
    return partial


DAMAGED = damaged()
PARTIAL = partly_decoded(DAMAGED)
PARTIAL_TOP = 40


def image_node(name, left, top, node_id=None, size=None):
    """An image of the file `name` placed at (left, top), its id the name with "_" for "." unless
    given, drawn at `size` (width, height) if given."""
    style = "position: absolute; left: %d; top: %d" % (left, top)
    if size is not None:
        style += "; width: %d; height: %d" % size
    return '<image id="%s" src="%s" style="%s"/>' % (node_id or name.replace(".", "_"), name, style)


def layout():
    nodes = [image_node(name, 10 + i * 40, 10) for i, name in enumerate(VALID)]
    nodes += [image_node(name, 10 + i * 40, PARTIAL_TOP) for i, name in enumerate(PARTIAL)]
    nodes += [image_node(name, 10 + (i % COLUMNS) * CELL, BROKEN_TOP + (i // COLUMNS) * CELL)
              for i, name in enumerate(DAMAGED)]
    return "<div>" + "\n".join(nodes) + "</div>"


SCRIPT = """
import _tavlin
NAMES = %r

def steps():
    yield 3
    sc.report("sizes", {name: list(_tavlin.get_layout_size(name.replace(".", "_"))) for name in NAMES})
    shot("page")
    start = sc.frame
    yield 5
    sc.report("frames_after", sc.frame - start)

sc.play(steps(), layout="layout.html", style="styles.css")
"""


class DamagedImagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        files = {name: data for name, (data, _) in VALID.items()}
        files.update(DAMAGED)
        files.update(PARTIAL)
        files["layout.html"] = layout()
        files["styles.css"] = ""
        cls.result = run_with_shots(SCRIPT % (list(VALID) + list(PARTIAL) + list(DAMAGED),), files=files, timeout=300)
        cls.result.check()

    def test_frames_go_on_after_the_damaged_files_are_loaded(self):
        self.assertEqual(self.result.data["run_result"], "None")
        self.assertGreaterEqual(self.result.data["frames_after"], 5)

    def test_every_damaged_image_measures_zero(self):
        sizes = self.result.data["sizes"]
        for name in DAMAGED:
            with self.subTest(file=name):
                self.assertEqual(sizes[name], [0, 0])

    def test_png_and_gif_cuts_that_stb_image_decodes_keep_their_size(self):
        sizes = self.result.data["sizes"]
        for name in PARTIAL:
            with self.subTest(file=name):
                self.assertEqual(sizes[name], [SIDE, SIDE])

    def test_damaged_images_draw_nothing(self):
        shot = self.result.shots["page"]
        rows = (len(DAMAGED) + COLUMNS - 1) // COLUMNS
        region = (0, BROKEN_TOP - 4, min(shot.width, 10 + COLUMNS * CELL), min(shot.height, BROKEN_TOP + rows * CELL))
        self.assertEqual(shot.count(BLACK, tolerance=0, region=region),
                         (region[2] - region[0]) * (region[3] - region[1]))

    def test_every_valid_image_measures_and_shows_its_colour(self):
        sizes, shot = self.result.data["sizes"], self.result.shots["page"]
        for i, (name, (_, colour)) in enumerate(VALID.items()):
            with self.subTest(file=name):
                self.assertEqual(sizes[name], [SIDE, SIDE])
                left = 10 + i * 40
                for x, y in ((left + 1, 11), (left + SIDE // 2, 10 + SIDE // 2), (left + SIDE - 2, 10 + SIDE - 2)):
                    self.assertTrue(shot.matches(x, y, colour), "%s at (%d, %d): %s" % (name, x, y, shot.pixel(x, y)))
                self.assertTrue(shot.matches(left + SIDE + 2, 10 + SIDE // 2, BLACK))


if __name__ == "__main__":
    unittest.main()
