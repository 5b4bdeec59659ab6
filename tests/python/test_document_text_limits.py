"""Texts and ids cut at the layout file's 511-byte limit answer whole characters in a real run()."""
import unittest

from scenario import run_scenario

LIMIT = 511
CHARACTERS = ["\u00e9", "\u20ac", "\U0001f600"]  # two, three and four bytes in UTF-8

# (name, character, bytes of the character that lie within the limit): every position of the cut
CASES = [("c%d_%d" % (len(ch.encode()), kept), ch, kept)
         for ch in CHARACTERS for kept in range(len(ch.encode()) + 1)]


def cut_text(filler, ch, kept):
    """The filler bytes before the character, so that `kept` of its bytes fall within the limit."""
    return filler * (LIMIT - kept) + ch + "tail"


def whole_prefix(filler, ch, kept):
    """What a cut at the last whole character keeps of cut_text."""
    return filler * (LIMIT - kept) + (ch if kept == len(ch.encode()) else "")


def layout():
    parts = ['<div id="root">', '<div id="player" class="hit"></div>']
    for name, ch, kept in CASES:
        parts.append('<text id="t_%s">%s</text>' % (name, cut_text("a", ch, kept)))
        parts.append('<div id="%s" class="hit g_%s"></div>' % (cut_text("b", ch, kept), name))
    parts.append('<text id="raw">')
    raw = "\n".join(parts).encode() + b"a" * (LIMIT - 1) + b"\xc3a</text>\n</div>\n"
    return raw


STYLES = ".hit { position: absolute; left: 10; top: 10; width: 20px; height: 20px; }\n"

SCRIPT = r'''
import _tavlin, scenario as sc

NAMES = %r

def answer(call, *args, **kwargs):
    """The call's answer, or the name of the exception it raised."""
    try:
        return call(*args, **kwargs)
    except Exception as error:
        return type(error).__name__

def steps():
    yield 2
    sc.report("texts", [answer(_tavlin.get_text, "t_" + name) for name in NAMES])
    hits = [answer(_tavlin.get_first_collision, id="player", group="g_" + name) for name in NAMES]
    sc.report("first_collision", hits)
    batch = answer(_tavlin.batch_process, collisions=[("player", "g_" + name) for name in NAMES])
    sc.report("batch", batch if isinstance(batch, str) else [batch[("player", "g_" + name)] for name in NAMES])
    # The cut id is the node's id: every method that takes an id finds the node by it
    sc.report("by_prefix", [[answer(_tavlin.get_text, hit), answer(_tavlin.check_collision, "player", hit)]
                            if isinstance(hit, str) and hit.startswith("b") else hit for hit in hits])
    sc.report("raw", answer(_tavlin.get_text, "raw"))

sc.play(steps(), layout="layout.html", style="styles.css")
'''


class TextLimitsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        names = [name for name, _, _ in CASES]
        result = run_scenario(SCRIPT % (names,), files={"layout.html": layout(), "styles.css": STYLES},
                              audio=False)
        result.check()
        cls.data = result.data

    def test_get_text_answers_the_whole_character_prefix(self):
        self.assertEqual(self.data["texts"], [whole_prefix("a", ch, kept) for _, ch, kept in CASES])

    def test_group_queries_answer_the_whole_character_prefix_of_the_id(self):
        expected = [whole_prefix("b", ch, kept) for _, ch, kept in CASES]
        self.assertEqual(self.data["first_collision"], expected)
        self.assertEqual(self.data["batch"], expected)
        self.assertEqual(self.data["by_prefix"], [["", True]] * len(CASES))

    def test_bytes_that_never_were_utf8_still_raise(self):
        self.assertEqual(self.data["raw"], "UnicodeDecodeError")


if __name__ == "__main__":
    unittest.main()
