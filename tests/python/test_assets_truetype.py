"""Damaged TrueType/OpenType fonts load as a missing .ttf does: each variant below, made here
from one DejaVu font, is named by a text node of one run; every one measures and draws exactly
as a font file that does not exist, the frames go on, and the intact font still draws its own
glyphs. (That every installed font loads as through raylib's own LoadFont is shown by the
render unit test truetype_font_file_test.)"""
import os
import random
import struct
import unittest

from draw_helpers import dejavu_font
from scenario import run_scenario

# Table directory of an sfnt: 12-byte header, then 16-byte records (tag, checksum, offset, length)
HEADER_SIZE = 12
RECORD_SIZE = 16
HHEA_ASCENDER = 4
HHEA_DESCENDER = 6
HHEA_NUMBER_OF_HMETRICS = 34
HEAD_INDEX_TO_LOC_FORMAT = 50
FAR_OFFSET = 0x7FFFFFF0
LINE_HEIGHT = 40
TEXT = "Hamburgefonts"


def tables(font):
    """{tag: (record offset, table offset, table length)} of an sfnt."""
    count = struct.unpack(">H", font[4:6])[0]
    found = {}
    for i in range(count):
        at = HEADER_SIZE + RECORD_SIZE * i
        tag, _, offset, length = struct.unpack(">4sIII", font[at:at + RECORD_SIZE])
        found[tag.decode("latin-1")] = (at, offset, length)
    return found


def with_table_offset(font, tag, offset):
    """The font with one table's directory offset replaced."""
    out = bytearray(font)
    struct.pack_into(">I", out, tables(font)[tag][0] + 8, offset)
    return bytes(out)


def with_field(font, tag, field, fmt, value):
    """The font with one field of a table replaced."""
    out = bytearray(font)
    struct.pack_into(fmt, out, tables(font)[tag][1] + field, value)
    return bytes(out)


def glyph_of(font, char):
    """Glyph index of a character, from the font's format 4 Unicode cmap subtable."""
    _, cmap, _ = tables(font)["cmap"]
    count = struct.unpack(">H", font[cmap + 2:cmap + 4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", font[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        sub = cmap + offset
        if (platform, encoding) == (3, 1) and struct.unpack(">H", font[sub:sub + 2])[0] == 4:
            segments = struct.unpack(">H", font[sub + 6:sub + 8])[0] // 2
            ends = sub + 14
            starts = ends + 2 * segments + 2
            deltas = starts + 2 * segments
            ranges = deltas + 2 * segments
            code = ord(char)
            for s in range(segments):
                end, start = (struct.unpack(">H", font[a + 2 * s:a + 2 * s + 2])[0] for a in (ends, starts))
                if start <= code <= end:
                    delta, at = struct.unpack(">h", font[deltas + 2 * s:deltas + 2 * s + 2])[0], ranges + 2 * s
                    range_offset = struct.unpack(">H", font[at:at + 2])[0]
                    if range_offset == 0:
                        return (code + delta) & 0xFFFF
                    at += range_offset + 2 * (code - start)
                    return (struct.unpack(">H", font[at:at + 2])[0] + delta) & 0xFFFF
    raise AssertionError("no format 4 cmap entry for %r" % char)


def with_self_composite(font, char):
    """The font with the glyph of `char` made a composite whose one component is itself."""
    glyph = glyph_of(font, char)
    long_loca = struct.unpack(">h", font[tables(font)["head"][1] + HEAD_INDEX_TO_LOC_FORMAT:][:2])[0] == 1
    _, loca, _ = tables(font)["loca"]
    if long_loca:
        start = struct.unpack(">I", font[loca + 4 * glyph:loca + 4 * glyph + 4])[0]
    else:
        start = 2 * struct.unpack(">H", font[loca + 2 * glyph:loca + 2 * glyph + 2])[0]
    at = tables(font)["glyf"][1] + start
    out = bytearray(font)
    struct.pack_into(">h", out, at, -1)  # numberOfContours: a composite; the box stays
    # ARG_1_AND_2_ARE_WORDS | ARGS_ARE_XY_VALUES, the glyph itself, at (0, 0)
    struct.pack_into(">HHhh", out, at + 10, 0x0003, glyph, 0, 0)
    return bytes(out)


def with_broken_cff(font):
    """A CFF-flavoured font ('OTTO') of the font's tables but glyf and loca, and a 'CFF '
    table whose header claims a header size past its end."""
    keep = {tag: font[offset:offset + length] for tag, (_, offset, length) in tables(font).items()
            if tag in ("OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post")}
    keep["CFF "] = bytes([1, 0, 200, 4]) + bytes(60)
    tags = sorted(keep)
    out = bytearray(b"OTTO" + struct.pack(">HHHH", len(tags), 0, 0, 0))
    offset = HEADER_SIZE + RECORD_SIZE * len(tags)
    body = b""
    for tag in tags:
        data = keep[tag] + bytes(-len(keep[tag]) % 4)
        out += struct.pack(">4sIII", tag.encode("latin-1"), 0, offset + len(body), len(keep[tag]))
        body += data
    return bytes(out + body)


def as_collection(font):
    """The font as the only member of a font collection ('ttcf'), which raylib reads at offset 0
    as if it were a bare font, and fails on."""
    header = b"ttcf" + struct.pack(">III", 0x00010000, 1, 16)
    out = bytearray(font)
    for at, offset, _ in tables(font).values():
        struct.pack_into(">I", out, at + 8, offset + len(header))
    return header + bytes(out)


def as_woff(font):
    """The font in a WOFF container with its tables stored uncompressed: a sound web font, which
    raylib's parser has never read."""
    found = sorted(tables(font).items())
    woff_header_size, woff_record_size = 44, 20
    offset = woff_header_size + woff_record_size * len(found)
    records, body = b"", b""
    sfnt_size = HEADER_SIZE + RECORD_SIZE * len(found)
    for tag, (at, table_offset, length) in found:
        checksum = struct.unpack(">I", font[at + 4:at + 8])[0]
        records += struct.pack(">4sIIII", tag.encode("latin-1"), offset + len(body), length, length, checksum)
        body += font[table_offset:table_offset + length] + bytes(-length % 4)
        sfnt_size += length + (-length % 4)
    total = offset + len(body)
    header = b"wOFF" + font[:4] + struct.pack(">IHHIHHIIIII", total, len(found), 0, sfnt_size, 1, 0, 0, 0, 0, 0, 0)
    return header + records + body


def variants(font):
    """{name: bytes} of the damaged fonts, each from the intact one."""
    rng = random.Random(7)
    cases = {
        "truncated_header": font[:HEADER_SIZE],
        "truncated_directory": font[:HEADER_SIZE + RECORD_SIZE * 3 + 5],
        "truncated_half": font[:len(font) // 2],
        "truncated_last_byte": font[:-1],
        "random_bytes": bytes(rng.randrange(256) for _ in range(4096)),
        "random_after_header": font[:HEADER_SIZE] + bytes(rng.randrange(256) for _ in range(4096)),
        "glyf_just_past_end": with_table_offset(font, "glyf", len(font)),
        "loca_far_past_end": with_table_offset(font, "loca", FAR_OFFSET),
        "cmap_just_past_end": with_table_offset(font, "cmap", len(font) - 2),
        "huge_num_tables": font[:4] + struct.pack(">H", 0xFFFF) + font[6:],
        "far_cmap_subtable": with_field(font, "cmap", 8, ">I", FAR_OFFSET),
        "number_of_hmetrics_zero": with_field(font, "hhea", HHEA_NUMBER_OF_HMETRICS, ">H", 0),
        # A line one unit high scales every glyph box past what a bitmap size can count
        "line_one_unit_high": with_field(with_field(font, "hhea", HHEA_ASCENDER, ">h", 1), "hhea", HHEA_DESCENDER, ">h", 0),
        "self_composite_glyph": with_self_composite(font, "H"),
        "broken_cff_header": with_broken_cff(font),
        "collection_of_the_intact_font": as_collection(font),
        "woff_of_the_intact_font": as_woff(font),
        "html_page": b"<!DOCTYPE html>\n<html><head><title>Not Found</title></head>"
                     b"<body><h1>404 Not Found</h1></body></html>\n",
        "empty": b"",
    }
    return cases


class TrueTypeAssetsTest(unittest.TestCase):
    def test_damaged_fonts_load_as_a_missing_font(self):
        path = dejavu_font()
        self.assertIsNotNone(path, "DejaVu Sans (fonts-dejavu-core) is needed")
        with open(path, "rb") as f:
            font = f.read()
        damaged = variants(font)
        # The OpenType case too: the same variant, named .otf
        files = {name + ".ttf": data for name, data in damaged.items()}
        files["broken_cff_header.otf"] = damaged["broken_cff_header"]
        files["good.ttf"] = font
        names = ["good.ttf", "missing.ttf", "missing.otf"] + sorted(files.keys() - {"good.ttf"})
        layout = "<div>" + "".join(
            "<div style='height: %d; flex-direction: row'><text id='t%d' style='font-size: 24; "
            "color: #ffffff; font-family: %s'>%s</text></div>" % (LINE_HEIGHT, i, name, TEXT)
            for i, name in enumerate(names)) + "</div>"
        files["layout.html"] = layout
        files["styles.css"] = ""
        result = run_scenario('''
            import _tavlin, scenario as sc
            NAMES = %r

            def steps():
                yield 3
                first = sc.frame
                shot = sc.screenshot()
                sc.report("sizes", {name: list(_tavlin.get_layout_size("t%%d" %% i)) for i, name in enumerate(NAMES)})
                sc.report("rows", {name: [[list(shot.pixel(x, %d * i + y)) for x in range(0, 400, 2)]
                                          for y in range(0, %d, 2)] for i, name in enumerate(NAMES)})
                # The frames go on after every font was loaded and drawn
                yield from sc.wait_until(lambda: sc.frame >= first + 5, "the frames stopped")
                sc.report("frames_after", sc.frame - first)

            sc.play(steps(), layout="layout.html", style="styles.css", width=400, height=%d)
            ''' % (names, LINE_HEIGHT, LINE_HEIGHT, LINE_HEIGHT * len(names)), files=files, audio=False, timeout=300)
        result.check()
        self.assertGreaterEqual(result.data["frames_after"], 5)
        sizes, rows = result.data["sizes"], result.data["rows"]
        # The intact font measures and draws otherwise than a missing one, so the rows tell
        self.assertNotEqual(rows["good.ttf"], rows["missing.ttf"])
        self.assertNotEqual(sizes["good.ttf"], sizes["missing.ttf"])
        self.assertIn([255, 255, 255], [p for row in rows["good.ttf"] for p in row])
        self.assertEqual(sizes["missing.otf"], sizes["missing.ttf"])
        self.assertEqual(rows["missing.otf"], rows["missing.ttf"])
        for name in names[3:]:
            with self.subTest(font=name):
                self.assertEqual(sizes[name], sizes["missing.ttf"])
                self.assertEqual(rows[name], rows["missing.ttf"])


if __name__ == "__main__":
    unittest.main()
