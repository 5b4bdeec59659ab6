"""Ids of a large document and long ids, looked up by the methods of a real run()."""
import unittest

from scenario import run_scenario

ANONYMOUS_ELEMENTS = 5000
SHORT_ID = "A" * 63
LONG_ID = "L" * 199 + "x"

LAYOUT = ("<div id='root'>" + "<div></div>" * ANONYMOUS_ELEMENTS
          + "<text id='score'>42</text>"
          + "<text id='%s'>long</text>" % LONG_ID
          + "<text id='%s'>prefix and B</text>" % (SHORT_ID + "B")
          + "<text id='%s'>prefix only</text>" % SHORT_ID
          + "</div>")

SCRIPT = r'''
import _tavlin, scenario as sc

SHORT_ID = "A" * 63
LONG_ID = "L" * 199 + "x"

def key_error(id):
    try:
        _tavlin.get_text(id)
    except KeyError as error:
        return error.args[0]
    return None

def steps():
    yield 2
    sc.report("score", _tavlin.get_text("score"))
    _tavlin.update_text("score", "43")
    sc.report("score_updated", _tavlin.get_text("score"))
    sc.report("long", _tavlin.get_text(LONG_ID))
    sc.report("long_prefix", key_error(LONG_ID[:63]))
    sc.report("prefixed", [_tavlin.get_text(SHORT_ID + "B"), _tavlin.get_text(SHORT_ID)])

sc.play(steps(), layout="layout.html", style="styles.css")
'''


class LargeDocumentIdsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = run_scenario(SCRIPT, files={"layout.html": LAYOUT, "styles.css": ""}, audio=False).check().data

    def test_id_after_five_thousand_elements_is_found(self):
        self.assertEqual(self.data["score"], "42")
        self.assertEqual(self.data["score_updated"], "43")

    def test_long_id_is_found_by_its_full_text_only(self):
        self.assertEqual(self.data["long"], "long")
        self.assertEqual(self.data["long_prefix"], "Node with ID '%s' not found in the DOM tree." % LONG_ID[:63])

    def test_ids_sharing_63_bytes_answer_their_own_nodes(self):
        self.assertEqual(self.data["prefixed"], ["prefix and B", "prefix only"])


if __name__ == "__main__":
    unittest.main()
