"""Node queries and changes by id, called from the tick callback of a real run()."""
import unittest

from scenario import run_scenario

LAYOUT = """<div id="root">
  <text id="label">Hello</text>
  <div id="row">
    <div id="red"></div>
    <div id="green"><div id="deep"></div></div>
    <div id="blue"></div>
  </div>
  <div id="box"></div>
  <div id="probe"></div>
  <text id="empty"></text>
  <div id="shell"><div id="kid"></div></div>
  <text id="raw">\xff\xfe</text>
  <div id="never"><div id="under"></div></div>
</div>
"""

STYLES = """
#root { background-color: #0000ff; }
#row { position: absolute; left: 300; top: 300; flex-direction: row; }
#red { width: 20px; height: 20px; background-color: #ff0000; }
#green { width: 20px; height: 20px; background-color: #00ff00; }
#blue { width: 20px; height: 20px; background-color: #ffff00; }
#box { position: absolute; left: 10; top: 20; width: 30px; height: 40px; background-color: #ff00ff; }
#probe { position: absolute; left: 205; top: 155; width: 10px; height: 10px; }
#shell { position: absolute; left: 500; top: 10; width: 50px; height: 50px; }
#kid { width: 10px; height: 10px; }
#never { display: none; width: 30px; height: 30px; }
#under { width: 5px; height: 5px; }
"""

SCRIPT = r'''
import _tavlin, scenario as sc

MISSING = "Node with ID '%s' not found in the DOM tree."
PAIRS = [("get_line_number", "getLineNumber"), ("get_layout_size", "getLayoutSize"),
         ("is_visible", "isVisible"), ("get_text", "getText"), ("get_position", "getPosition"),
         ("set_position", "setPosition"), ("remove_node", "removeNode"),
         ("update_text", "updateText"), ("show_node", "showNode"), ("hide_node", "hideNode")]

def both(name, *args):
    """Calls a method under both names; they must answer alike."""
    camel = dict(PAIRS)[name]
    first = getattr(_tavlin, name)(*args)
    second = getattr(_tavlin, camel)(*args)
    sc.check(first == second, "%s and %s differ: %r %r" % (name, camel, first, second))
    return first

def key_error(call, *args):
    try:
        call(*args)
    except KeyError as error:
        return error.args[0]
    raise sc.ScenarioFailure("no KeyError from %s%r" % (call.__name__, args))

def color_at(shot, x, y):
    return list(shot.pixel(x, y))

def steps():
    yield 2
    for snake, camel in PAIRS:
        sc.check(getattr(_tavlin, snake).__doc__ == getattr(_tavlin, camel).__doc__, snake)

    # Queries
    sc.report("line", both("get_line_number", "label"))
    sc.report("box_size", both("get_layout_size", "box"))
    sc.report("box_position", both("get_position", "box"))
    sc.report("texts", [both("get_text", "label"), both("get_text", "empty")])
    sc.report("visible", both("is_visible", "label"))
    sc.report("never_laid_out", [_tavlin.get_layout_size("never"), _tavlin.get_layout_size("under"),
                                 _tavlin.is_visible("under")])
    try:
        _tavlin.get_text("raw")
        sc.report("raw", "no error")
    except UnicodeDecodeError:
        sc.report("raw", "UnicodeDecodeError")

    # A missing id raises KeyError with its text, for every method, before other arguments
    sc.report("missing", [
        key_error(_tavlin.get_line_number, "nope"), key_error(_tavlin.get_layout_size, "nope"),
        key_error(_tavlin.is_visible, "nope"), key_error(_tavlin.get_text, "nope"),
        key_error(_tavlin.get_position, "nope"), key_error(_tavlin.set_position, "nope", 1, 2),
        key_error(_tavlin.remove_node, "nope"), key_error(_tavlin.update_text, "nope", "Hello"),
        key_error(_tavlin.show_node, "nope"), key_error(_tavlin.hide_node, "nope"),
        key_error(_tavlin.getText, ""), key_error(_tavlin.updateText, "x" * 64, "")])
    try:
        _tavlin.set_position("nope", "not a number", 1)
        sc.report("parse_first", "no error")
    except TypeError:
        sc.report("parse_first", "TypeError")

    # Changes reach the boxes only after the frame's relayout
    before = _tavlin.get_layout_size("label")
    sc.check(both("update_text", "label", "Hello, wider world") is True, "update_text")
    same_tick = _tavlin.get_layout_size("label")
    sc.check(both("set_position", "box", 200, 150) is True, "set_position")
    sc.report("moved_same_tick", [_tavlin.check_collision("box", "probe"), both("get_position", "box")])
    yield 2
    after = _tavlin.get_layout_size("label")
    sc.report("label_sizes", [before, same_tick, after])
    sc.report("text_after", _tavlin.get_text("label"))
    shot = sc.screenshot()
    sc.report("box_pixels", [color_at(shot, 20, 30), color_at(shot, 215, 175)])
    sc.report("moved_next_frame", _tavlin.check_collision("box", "probe"))

    # Visibility: own flag only; a hidden node keeps its last box
    both("hide_node", "shell")
    sc.report("hidden_flags", [_tavlin.is_visible("shell"), _tavlin.is_visible("kid")])
    yield 2
    sc.report("hidden_size", _tavlin.get_layout_size("shell"))
    both("show_node", "shell")
    sc.report("shown", _tavlin.is_visible("shell"))

    # remove_node: a subtree in the middle, then a leaf; the siblings keep their order
    sc.report("row_before", [_tavlin.get_layout_size("row"), color_at(sc.screenshot(), 325, 310)])
    sc.check(_tavlin.remove_node("green") is True, "remove subtree")
    sc.report("subtree_gone", [key_error(_tavlin.get_text, "green"), key_error(_tavlin.get_text, "deep"),
                               key_error(_tavlin.remove_node, "green")])
    yield 2
    shot = sc.screenshot()
    sc.report("row_after_subtree", [_tavlin.get_layout_size("row"), color_at(shot, 305, 310), color_at(shot, 325, 310)])
    sc.check(_tavlin.removeNode("red") is True, "remove leaf")
    yield 2
    shot = sc.screenshot()
    sc.report("row_after_leaf", [_tavlin.get_layout_size("row"), color_at(shot, 305, 310), color_at(shot, 325, 310)])

    # remove_node on the root: an empty root stays and is drawn; every id is gone
    sc.check(_tavlin.remove_node("root") is True, "remove root")
    sc.report("root_gone", [key_error(_tavlin.get_text, "root"), key_error(_tavlin.get_text, "label")])
    yield 2
    shot = sc.screenshot()
    sc.report("root_pixels", [color_at(shot, 215, 175), color_at(shot, 305, 310)])

sc.play(steps(), layout="layout.html", style="styles.css")

# After run() has returned no id is found
try:
    _tavlin.get_text("label")
    sc.report("after_run", "no error")
except KeyError as error:
    sc.report("after_run", error.args[0])
sc.finish()
'''


class NodeMethodsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_scenario(SCRIPT, files={"layout.html": LAYOUT.encode("latin-1"), "styles.css": STYLES},
                                  audio=False).check()
        cls.data = cls.result.data

    def test_queries(self):
        self.assertEqual(self.data["line"], 2)
        self.assertEqual(self.data["box_size"], [30.0, 40.0])
        self.assertEqual(self.data["box_position"], [10.0, 20.0])
        self.assertEqual(self.data["texts"], ["Hello", ""])
        self.assertIs(self.data["visible"], True)
        self.assertEqual(self.data["raw"], "UnicodeDecodeError")
        # hidden since the load, or under a hidden node: never laid out
        self.assertEqual(self.data["never_laid_out"], [[0.0, 0.0], [0.0, 0.0], True])

    def test_missing_id_raises_key_error_with_its_text(self):
        expected = ["Node with ID 'nope' not found in the DOM tree."] * 10
        expected += ["Node with ID '' not found in the DOM tree.",
                     "Node with ID '%s' not found in the DOM tree." % ("x" * 64)]
        self.assertEqual(self.data["missing"], expected)
        self.assertEqual(self.data["parse_first"], "TypeError")
        self.assertEqual(self.data["after_run"], "Node with ID 'label' not found in the DOM tree.")

    def test_changes_show_after_the_frames_relayout(self):
        before, same_tick, after = self.data["label_sizes"]
        self.assertEqual(same_tick, before)
        self.assertGreater(after[0], before[0])
        self.assertEqual(self.data["text_after"], "Hello, wider world")
        # the base block changes at once, the box only at the relayout
        self.assertEqual(self.data["moved_same_tick"], [False, [200.0, 150.0]])
        self.assertIs(self.data["moved_next_frame"], True)
        old_place, new_place = self.data["box_pixels"]
        self.assertEqual(old_place, [0, 0, 255])
        self.assertEqual(new_place, [255, 0, 255])

    def test_hide_and_show(self):
        self.assertEqual(self.data["hidden_flags"], [False, True])
        self.assertEqual(self.data["hidden_size"], [50.0, 50.0])
        self.assertIs(self.data["shown"], True)

    def test_remove_node_keeps_sibling_order(self):
        size, middle = self.data["row_before"]
        self.assertEqual(size, [60.0, 20.0])
        self.assertEqual(middle, [0, 255, 0])
        gone = "Node with ID '%s' not found in the DOM tree."
        self.assertEqual(self.data["subtree_gone"], [gone % "green", gone % "deep", gone % "green"])
        self.assertEqual(self.data["row_after_subtree"], [[40.0, 20.0], [255, 0, 0], [255, 255, 0]])
        self.assertEqual(self.data["row_after_leaf"], [[20.0, 20.0], [255, 255, 0], [0, 0, 255]])

    def test_remove_root_leaves_an_empty_root(self):
        gone = "Node with ID '%s' not found in the DOM tree."
        self.assertEqual(self.data["root_gone"], [gone % "root", gone % "label"])
        self.assertEqual(self.data["root_pixels"], [[0, 0, 255], [0, 0, 255]])


if __name__ == "__main__":
    unittest.main()
