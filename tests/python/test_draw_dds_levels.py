"""DDS files with mipmaps load whole: one engine run shows a small file of each kind of chain,
each level of its own colour (a full DXT chain, a thin DXT strip down to 1x1, square and wide
uncompressed full chains, a chain shorter than a full one). raylib uploads each level at its
own size, the DXT ones in whole 4x4 blocks, and the file holds exactly those bytes. Each image
measures its own size and shows its first level's colour; drawn at half its size it shows its
second level's."""
import unittest

from draw_helpers import run_with_shots
from test_draw_damaged_images import BLACK, BLUE, CYAN, GREEN, RED, SCRIPT, WHITE, YELLOW, dds_chain, image_node

MAGENTA = (255, 0, 255)
COLOURS = [RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA, WHITE]
FULL_TOP, HALF_TOP = 10, 60

# name: (kind, width, height, levels in the file and its header)
CHAINS = {
    "dxt1_full.dds": ("dxt1", 16, 16, 5),
    "dxt5_strip_full.dds": ("dxt5", 64, 4, 7),
    "dxt3_upright_strip_full.dds": ("dxt3", 4, 32, 6),
    "rgba_full.dds": ("rgba", 16, 16, 5),
    "rgb_wide_full.dds": ("rgb", 32, 8, 6),
    "r5g6b5_short.dds": ("r5g6b5", 16, 16, 3),
}


def left(i):
    return 10 + i * 80


def layout():
    nodes = []
    for i, (name, (_, width, height, _)) in enumerate(CHAINS.items()):
        nodes.append(image_node(name, left(i), FULL_TOP))
        nodes.append(image_node(name, left(i), HALF_TOP, name.replace(".", "_") + "_half", (width // 2, height // 2)))
    return "<div>" + "\n".join(nodes) + "</div>"


class DdsLevelsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        files = {name: dds_chain(kind, width, height, COLOURS[:levels])
                 for name, (kind, width, height, levels) in CHAINS.items()}
        files["layout.html"] = layout()
        files["styles.css"] = ""
        cls.result = run_with_shots(SCRIPT % (list(CHAINS),), files=files, timeout=300)
        cls.result.check()

    def test_every_chain_measures_its_first_level(self):
        sizes = self.result.data["sizes"]
        for name, (_, width, height, _) in CHAINS.items():
            with self.subTest(file=name):
                self.assertEqual(sizes[name], [width, height])

    def test_every_chain_shows_its_first_level_at_its_size(self):
        shot = self.result.shots["page"]
        for i, (name, (_, width, height, _)) in enumerate(CHAINS.items()):
            with self.subTest(file=name):
                x, y = left(i), FULL_TOP
                for px, py in ((x, y), (x + width // 2, y + height // 2), (x + width - 1, y + height - 1)):
                    self.assertTrue(shot.matches(px, py, RED), "%s at (%d, %d): %s" % (name, px, py, shot.pixel(px, py)))
                self.assertTrue(shot.matches(x + width + 1, y + height // 2, BLACK))

    def test_every_chain_shows_its_second_level_at_half_its_size(self):
        shot = self.result.shots["page"]
        for i, (name, (_, width, height, _)) in enumerate(CHAINS.items()):
            with self.subTest(file=name):
                x, y = left(i), HALF_TOP
                for px, py in ((x, y), (x + width // 4, y + height // 4), (x + width // 2 - 1, y + height // 2 - 1)):
                    self.assertTrue(shot.matches(px, py, GREEN), "%s at (%d, %d): %s" % (name, px, py, shot.pixel(px, py)))


if __name__ == "__main__":
    unittest.main()
