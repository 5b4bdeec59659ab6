"""Collision and pointer queries in a real run(): circles and boxes, class groups, the mouse."""
import unittest

from scenario import run_scenario

# Every node is placed absolutely; the root fills the 800 x 600 window.
LAYOUT = """<div id="root">
  <div id="target"></div>
  <div id="touch"></div>
  <div id="far"></div>
  <circle id="cc" radius="10"></circle>
  <div id="corner"></div>
  <div id="middle"></div>
  <circle id="c0" radius="0"></circle>
  <div id="below"></div>
  <circle id="c1" radius="10"></circle>
  <circle id="c2" radius="10"></circle>
  <circle id="c3" radius="10"></circle>
  <line id="ln" x2="100" y2="0"></line>
  <div id="onln"></div>
  <div id="shelf"><div id="book"></div></div>
  <div id="reader"></div>

  <div id="n_tab" class="red\twall"></div>
  <div id="n_walls" class="big walls"></div>
  <div id="n_hidden" class="wall"></div>
  <div id="hbox"><div id="n_inside" class="wall"></div></div>
  <div id="n_wall" class="wall big"></div>
  <div id="player" class="hero wall"><div id="minion" class="pawn"></div></div>
  <div class="ghost"></div>
  <div id="n_s" class="s"></div>
  <div id="n_Wall" class="Wall"></div>
  <div id="n_far" class="wall"></div>

  <div id="hv"></div>
  <circle id="round" radius="20"></circle>
  <div id="cam" camera="true"><div id="cam_kid"></div></div>
</div>
"""

STYLES = """
div { position: absolute; }
circle { position: absolute; }
line { position: absolute; }
#target { left: 100; top: 100; width: 50px; height: 50px; }
#touch { left: 140; top: 140; width: 50px; height: 50px; }
#far { left: 300; top: 100; width: 20px; height: 20px; }
#cc { left: 400; top: 20; width: 100px; height: 100px; }
#corner { left: 415; top: 35; width: 5px; height: 5px; }
#middle { left: 445; top: 65; width: 10px; height: 10px; }
#c0 { left: 400; top: 200; width: 100px; height: 60px; }
#below { left: 445; top: 295; width: 10px; height: 10px; }
#c1 { left: 600; top: 20; }
#c2 { left: 625; top: 20; }
#c3 { left: 615; top: 20; }
#ln { left: 0; top: 400; width: 100px; height: 10px; }
#onln { left: 50; top: 405; width: 5px; height: 5px; }
#shelf { left: 200; top: 400; width: 50px; height: 50px; }
#book { left: 0; top: 0; width: 10px; height: 10px; }
#reader { left: 205; top: 405; width: 10px; height: 10px; }

#n_tab { left: 610; top: 310; width: 10px; height: 10px; }
#n_walls { left: 620; top: 310; width: 10px; height: 10px; }
#n_hidden { left: 610; top: 330; width: 10px; height: 10px; display: none; }
#hbox { left: 600; top: 300; width: 50px; height: 50px; display: none; }
#n_inside { left: 0; top: 0; width: 10px; height: 10px; }
#n_wall { left: 630; top: 320; width: 10px; height: 10px; }
#player { left: 600; top: 300; width: 50px; height: 50px; }
#minion { left: 10; top: 40; width: 5px; height: 5px; }
.ghost { left: 640; top: 340; width: 5px; height: 5px; }
#n_s { left: 605; top: 305; width: 5px; height: 5px; }
#n_Wall { left: 605; top: 345; width: 5px; height: 5px; }
#n_far { left: 750; top: 550; width: 10px; height: 10px; }

#hv { left: 300; top: 300; width: 50px; height: 50px; }
#round { left: 100; top: 300; }
#cam { left: 500; top: 450; width: 100px; height: 100px; }
#cam_kid { left: 10; top: 10; width: 20px; height: 20px; }
"""

GROUP_QUERIES = ["wall", "walls", "Walls", "big", "red\twall", "pawn", "hero", "s", "", "nothing"]

SCRIPT = r'''
import _tavlin, scenario as sc

GROUP_QUERIES = %r
PAIRS = [("target", "touch"), ("target", "far"), ("target", "target"), ("cc", "corner"), ("corner", "cc"),
         ("cc", "middle"), ("c0", "below"), ("c1", "c3"), ("c1", "c2"), ("ln", "onln"), ("book", "reader")]

def key_error(call, *args, **kwargs):
    try:
        call(*args, **kwargs)
    except KeyError as error:
        return error.args[0]
    raise sc.ScenarioFailure("no KeyError from %%r" %% (args,))

def clicked_over(frames, id):
    seen = []
    for _ in range(frames):
        yield 1
        seen.append(_tavlin.is_node_clicked(id))
    return seen

def steps():
    yield 2
    for snake, camel in [("check_collision", "checkCollision"), ("get_first_collision", "getFirstCollision"),
                         ("is_node_hovered", "isNodeHovered"), ("is_node_clicked", "isNodeClicked")]:
        sc.check(getattr(_tavlin, snake).__doc__ == getattr(_tavlin, camel).__doc__, snake)

    sc.report("pairs", [[_tavlin.check_collision(a, b), _tavlin.checkCollision(a, b)] for a, b in PAIRS])
    sc.report("missing", [key_error(_tavlin.check_collision, "nope", "nope2"),
                          key_error(_tavlin.check_collision, "target", "nope2"),
                          key_error(_tavlin.get_first_collision, id="nope", group="wall"),
                          key_error(_tavlin.is_node_hovered, "nope"), key_error(_tavlin.isNodeClicked, "nope")])

    # Hidden nodes: own flag only, last box kept
    _tavlin.hide_node("touch")
    _tavlin.hide_node("shelf")
    yield 2
    sc.report("hidden", [_tavlin.check_collision("target", "touch"), _tavlin.check_collision("touch", "target"),
                         _tavlin.check_collision("book", "reader")])
    _tavlin.show_node("touch")

    # Groups
    answers = [_tavlin.get_first_collision("player", group) for group in GROUP_QUERIES]
    sc.report("groups", answers)
    sc.report("group_forms", [_tavlin.get_first_collision(id="player", group="wall"),
                              _tavlin.getFirstCollision("player", group="walls"),
                              _tavlin.get_first_collision("n_hidden", "wall"),
                              _tavlin.get_first_collision("n_far", "wall")])
    ghost = _tavlin.get_first_collision("player", "ghost")
    sc.report("ghost", [ghost, _tavlin.get_text(ghost) if ghost else None])

    # Pointer
    sc.mouse_move(310, 310)
    yield 2
    sc.report("hover_box", [_tavlin.is_node_hovered("hv"), _tavlin.isNodeHovered("hv"),
                            _tavlin.is_node_hovered("target")])
    _tavlin.hide_node("hv")
    sc.report("hover_hidden", _tavlin.is_node_hovered("hv"))
    _tavlin.show_node("hv")
    sc.mouse_move(102, 302)          # inside the circle's box, outside the drawn circle
    yield 2
    sc.report("hover_circle_corner", _tavlin.is_node_hovered("round"))
    sc.mouse_move(515, 465)
    yield 2
    sc.report("hover_camera_child", [_tavlin.is_node_hovered("cam_kid"), _tavlin.is_node_hovered("cam")])

    sc.mouse_move(320, 320)
    yield 2
    sc.report("click_before", _tavlin.is_node_clicked("hv"))
    sc.mouse_down(1)
    left = yield from clicked_over(4, "hv")
    sc.mouse_up(1)
    yield 2
    sc.mouse_down(3)
    right = yield from clicked_over(4, "hv")
    sc.mouse_up(3)
    yield 2
    sc.mouse_move(10, 10)
    yield 2
    sc.mouse_down(1)
    outside = yield from clicked_over(4, "hv")
    sc.mouse_up(1)
    sc.report("clicks", [left, right, outside])

sc.play(steps(), layout="layout.html", style="styles.css")
''' % (GROUP_QUERIES,)


class CollisionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = run_scenario(SCRIPT, files={"layout.html": LAYOUT, "styles.css": STYLES}, audio=False).check().data

    def test_shapes(self):
        expected = [
            True,   # overlapping boxes
            False,  # apart
            True,   # a node with itself
            True,   # circle centred at its box corner plus the radius reaches the corner box
            True,   # the same, box first
            False,  # inside the circle's box, outside the circle
            True,   # radius 0: half the box width, below the 60-pixel box
            True,   # circles 15 apart with radii 10
            False,  # circles 25 apart
            True,   # a line collides through its box
            True,   # child and probe
        ]
        self.assertEqual(self.data["pairs"], [[e, e] for e in expected])

    def test_missing_ids(self):
        msg = "Node with ID '%s' not found in the DOM tree."
        self.assertEqual(self.data["missing"], [msg % "nope", msg % "nope2", msg % "nope", msg % "nope", msg % "nope"])

    def test_hidden_nodes(self):
        # a hidden node never collides; a node inside a hidden container answers by its own flag
        self.assertEqual(self.data["hidden"], [False, False, True])

    def test_groups(self):
        self.assertEqual(self.data["groups"], [
            "n_wall",   # tab-separated and longer words do not count; hidden ones are not searched
            "n_walls",  # the plural finds the word itself first
            "n_Wall",   # upper case: its own singular
            "n_walls",
            "n_tab",    # a tab belongs to the word
            "minion",   # the target's own descendants are candidates
            None,       # the target is never its own hit
            "n_s",
            None,       # an empty group has no members
            None])
        self.assertEqual(self.data["group_forms"], ["n_wall", "n_walls", None, None])
        ghost, text = self.data["ghost"]
        self.assertRegex(ghost, r"^__node_\d+$")
        self.assertEqual(text, "")

    def test_pointer(self):
        self.assertEqual(self.data["hover_box"], [True, True, False])
        self.assertIs(self.data["hover_hidden"], False)
        self.assertIs(self.data["hover_circle_corner"], True)
        self.assertEqual(self.data["hover_camera_child"], [True, True])
        self.assertIs(self.data["click_before"], False)
        left, right, outside = self.data["clicks"]
        self.assertEqual(left.count(True), 1, left)   # pressed in exactly one frame
        self.assertEqual(right, [False] * 4)
        self.assertEqual(outside, [False] * 4)


if __name__ == "__main__":
    unittest.main()
