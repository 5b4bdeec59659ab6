"""batch_process in a real run(): order of work, skipping, errors, the relayout and the result dict."""
import unittest

from scenario import run_scenario

LAYOUT = """<div id="root">
  <div id="a"></div>
  <div id="b"></div>
  <div id="c"></div>
  <div id="d"></div>
  <text id="label">Hi</text>
  <div id="crate" class="crates"></div>
  <div id="v1"></div>
  <div id="vflag"></div>
  <div id="bad\xff" class="odd"></div>
</div>
"""

STYLES = """
div { position: absolute; width: 10px; height: 10px; }
#root { width: 800px; height: 600px; }
#crate { left: 500; top: 500; }
#bad\xff { left: 700; top: 500; }
"""

SCRIPT = r'''
import collections, sys, _tavlin, scenario as sc

Query = collections.namedtuple("Query", "first second")
MISSING = "Node with ID '%s' not found in the DOM tree."

class BadBool:
    def __bool__(self):
        raise ZeroDivisionError("no truth here")

def error_of(call, *args, **kwargs):
    try:
        call(*args, **kwargs)
    except Exception as error:
        return [type(error).__name__, str(error.args[0]) if error.args else ""]
    return None

def steps():
    yield 2
    sc.check(_tavlin.batch_process.__doc__ == _tavlin.batchProcess.__doc__, "doc")
    sc.report("empty", [_tavlin.batch_process(), _tavlin.batchProcess(None, None, None, None),
                        _tavlin.batch_process(collisions=(("a", "b"),)),
                        _tavlin.batch_process(positions=[("a", (1, 2))], collisions={"a": "b"})])
    sc.report("parse", [error_of(_tavlin.batch_process, 1, 2, 3, 4, 5)[0],
                        error_of(_tavlin.batch_process, colisions=[])[0]])

    # Updates and queries in one call: the queries see the relayout of the same call
    q_pair, q_far = ("a", "b"), ("a", "c")
    result = _tavlin.batch_process(
        positions={"a": [100, 100], "b": (105.5, 104, "ignored"), "c": [400, 400]},
        text_updates={"label": "A much longer text"},
        visibility_updates={"d": 0},
        collisions=[q_pair, q_far, ["a", "b"], ("a",), (1, "b"), ("a", 2), q_pair, ("a", "b"),
                    Query("b", "a"), ("b", "crates"), ("crate", "crates"), ("a", "nothing"), ("d", "a"),
                    ("d", "crates"), ("a", "d"), ("a", "a")])
    sc.report("first_result", sorted([list(k), v] for k, v in result.items()))
    sc.report("first_result_len", len(result))
    sc.report("same_tick", [_tavlin.get_position("b"), _tavlin.get_layout_size("label"),
                            _tavlin.is_visible("d"), _tavlin.get_layout_size("root")])
    # the result owns its keys: each query tuple is held once by the dict
    probe = tuple(["a", "b", "third item"])
    before = sys.getrefcount(probe)
    held = _tavlin.batch_process(collisions=[probe])
    sc.report("refcounts", [sys.getrefcount(probe) - before, held[probe]])
    del held
    sc.report("refcount_released", sys.getrefcount(probe) - before)
    # nothing of the arguments is kept; a group answer is held by the dict alone
    value, text, flag = [1.0, 2.0], "kept text " * 3, object()
    updates = [{"crate": value}, {"crate": text}, {"crate": flag}]
    counts = [sys.getrefcount(o) for o in [value, text, flag] + updates]
    _tavlin.batch_process(*updates)
    sc.report("arguments_released", [sys.getrefcount(o) for o in [value, text, flag] + updates] == counts)

    # Group answer is a new str: the crate moved next to a
    moved = _tavlin.batch_process(positions={"crate": (102, 102)}, collisions=[("a", "crates")])
    control = {0: "".join(["cr", "ate"])}  # a str that only its dict holds
    extra_references = sys.getrefcount(moved[("a", "crates")]) - sys.getrefcount(control[0])
    sc.report("group_hit", [moved[("a", "crates")], extra_references])
    # a pair query on a removed id turns into a group query
    _tavlin.remove_node("c")
    sc.report("removed_pair", [[list(k), v] for k, v in _tavlin.batch_process(collisions=[("a", "c")]).items()])

    # Malformed entries are skipped; the others applied
    _tavlin.batch_process(positions={"a": [1], "b": "xy", 5: [1, 2], "c": 7, "d": (7, 8, 9), "v1": None})
    sc.report("skipped", [_tavlin.get_position("a"), _tavlin.get_position("b"), _tavlin.get_position("d")])
    _tavlin.batch_process(text_updates={"label": 5, 3: "x", "b": "new b"})
    sc.report("texts", [_tavlin.get_text("label"), _tavlin.get_text("b")])
    # a str with an embedded zero has no whole C text: skipped, never cut to another id or text
    zero = _tavlin.batch_process(positions={"a\0junk": [9, 9]}, text_updates={"label": "cut\0off", "b\0": "x"},
                                 visibility_updates={"a\0": 0}, collisions=[("a\0", "b"), ("a", "b\0")])
    sc.report("embedded_zero", [zero, _tavlin.get_position("a"), _tavlin.get_text("label"), _tavlin.get_text("b"),
                                _tavlin.is_visible("a")])

    # Truth values
    truths = []
    for value in [1, True, [0], "x", 0, False, None, "", []]:
        _tavlin.batch_process(visibility_updates={"vflag": value})
        truths.append(_tavlin.is_visible("vflag"))
    sc.report("truths", truths)

    # A missing id stops the call: earlier updates (insertion order) stay, later ones do not
    error = error_of(_tavlin.batch_process,
                     positions={"b": [11, 12], "ghost": [1, 1], "d": [13, 14]}, text_updates={"label": "never"})
    sc.report("missing_update", [error, _tavlin.get_position("b"), _tavlin.get_position("d"),
                                 _tavlin.get_text("label")])
    error = error_of(_tavlin.batch_process, text_updates={"label": "kept"}, visibility_updates={"nobody": 1},
                     collisions=[("a", "b")])
    sc.report("missing_visibility", [error, _tavlin.get_text("label")])
    error = error_of(_tavlin.batch_process, positions={"a": (20, 20)}, collisions=[("a", "b"), ("who", "b")])
    sc.report("missing_query", [error, _tavlin.get_position("a")])
    yield 2
    # the frame loop's relayout picked up what the failed calls left dirty
    sc.report("after_failed", _tavlin.get_layout_size("label"))

    # Conversions that raise fail the call with their exception; earlier updates stay
    sc.report("raising", [
        error_of(_tavlin.batch_process, positions={"a": (30, 30), "b": ("x", 1)}),
        _tavlin.get_position("a"),
        error_of(_tavlin.batch_process, visibility_updates={"v1": BadBool()}),
        error_of(_tavlin.batch_process, collisions=[("a", "b", [1])])[0]])

    # A group hit whose id is not UTF-8
    _tavlin.batch_process(positions={"a": (700, 500)})
    sc.report("bad_id", [error_of(_tavlin.batch_process, collisions=[("a", "odd")])[0],
                         error_of(_tavlin.get_first_collision, "a", "odd")[0]])

    # With nothing to update it still lays out what an earlier call left dirty
    before = _tavlin.get_layout_size("label")
    _tavlin.update_text("label", "x")
    unchanged = _tavlin.get_layout_size("label")
    _tavlin.batch_process()
    sc.report("earlier_dirty", [before, unchanged, _tavlin.get_layout_size("label")])

sc.play(steps(), layout="layout.html", style="styles.css")
'''


class BatchProcessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        files = {"layout.html": LAYOUT.encode("latin-1"), "styles.css": STYLES.encode("latin-1")}
        cls.data = run_scenario(SCRIPT, files=files, audio=False).check().data

    def test_nothing_to_do_gives_an_empty_dict(self):
        self.assertEqual(self.data["empty"], [{}, {}, {}, {}])
        self.assertEqual(self.data["parse"], ["TypeError", "TypeError"])

    def test_updates_then_one_relayout_then_queries(self):
        self.assertEqual(self.data["first_result"], sorted([
            [["a", "b"], True],
            [["a", "c"], False],
            [["b", "a"], True],           # a named tuple is a query too
            [["b", "crates"], None],      # a group that nothing of collides with
            [["crate", "crates"], None],  # the node itself is never its hit
            [["a", "nothing"], None],
            [["d", "a"], False],          # hidden first node
            [["d", "crates"], False],     # hidden first node, group query
            [["a", "d"], False],          # hidden second node
            [["a", "a"], True],           # a node against itself
        ]))
        self.assertEqual(self.data["first_result_len"], 10)  # equal tuples share one entry
        position, label_size, d_visible, root_size = self.data["same_tick"]
        self.assertEqual(position, [105.5, 104.0])
        self.assertGreater(label_size[0], 60)  # laid out at once, inside the tick
        self.assertIs(d_visible, False)
        self.assertEqual(root_size, [800.0, 600.0])

    def test_result_owns_its_keys(self):
        self.assertEqual(self.data["refcounts"], [1, True])
        self.assertEqual(self.data["refcount_released"], 0)
        self.assertIs(self.data["arguments_released"], True)

    def test_group_and_removed_ids(self):
        self.assertEqual(self.data["group_hit"], ["crate", 0])  # held by the result dict alone
        self.assertEqual(self.data["removed_pair"], [[["a", "c"], None]])

    def test_malformed_entries_are_skipped(self):
        self.assertEqual(self.data["skipped"], [[100.0, 100.0], [105.5, 104.0], [7.0, 8.0]])
        self.assertEqual(self.data["texts"], ["A much longer text", "new b"])
        self.assertEqual(self.data["embedded_zero"], [{}, [100.0, 100.0], "A much longer text", "new b", True])
        self.assertEqual(self.data["truths"], [True, True, True, True, False, False, False, False, False])

    def test_missing_id_stops_with_earlier_updates_applied(self):
        msg = "Node with ID '%s' not found in the DOM tree."
        error, b, d, label = self.data["missing_update"]
        self.assertEqual(error, ["KeyError", msg % "ghost"])
        self.assertEqual([b, d, label], [[11.0, 12.0], [7.0, 8.0], "A much longer text"])
        self.assertEqual(self.data["missing_visibility"], [["KeyError", msg % "nobody"], "kept"])
        self.assertEqual(self.data["missing_query"], [["KeyError", msg % "who"], [20.0, 20.0]])
        self.assertLess(self.data["after_failed"][0], 60)  # "kept" is shorter than the long text

    def test_raising_conversions_fail_the_call(self):
        positions_error, a, truth_error, unhashable = self.data["raising"]
        self.assertEqual(positions_error[0], "TypeError")
        self.assertEqual(a, [30.0, 30.0])
        self.assertEqual(truth_error, ["ZeroDivisionError", "no truth here"])
        self.assertEqual(unhashable, "TypeError")

    def test_relayout_of_an_earlier_change(self):
        before, unchanged, after = self.data["earlier_dirty"]
        self.assertEqual(unchanged, before)
        self.assertLess(after[0], before[0])

    def test_group_hit_with_an_id_that_is_not_utf8(self):
        self.assertEqual(self.data["bad_id"], ["UnicodeDecodeError", "UnicodeDecodeError"])


if __name__ == "__main__":
    unittest.main()
