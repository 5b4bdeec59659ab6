"""set_style and get_style on nodes of a real run(): names, formats, both blocks, the hover block."""
import unittest

from scenario import run_scenario

LAYOUT = """<div id="root">
  <div id="plain"></div>
  <div id="sized"></div>
  <div id="target"></div>
  <div id="hot"></div>
</div>
"""

STYLES = """
#sized { width: 40px; height: 10px; }
#hot { position: absolute; left: 400; top: 300; width: 100px; height: 100px; background-color: #101010; }
#hot:hover { background-color: #00ff00; z-index: 4; }
"""

# (key, value, name read back, expected text)
SET_CASES = [
    ("width", "50%", "width", "50.000000%"),
    ("width", "50 %", "width", "50.000000%"),
    ("width", "grow", "width", "grow"),
    ("width", "fit-content", "width", "fit"),
    ("width", "120px", "width", "120.000000"),
    ("height", "auto", "height", "0.000000"),
    ("background-color", "#f00", "background_color", "#ff0000ff"),
    ("background-color", "red", "background-color", "#00000000"),
    ("color", "rgb(1, 2, 3)", "text_color", "#010203ff"),
    ("text-color", "#ff800080", "color", "#ff800080"),
    ("border-color", "rgba(10,20,30,0.5)", "border_color", "#0a141e7f"),
    ("tint", "#abc", "tint-color", "#aabbccff"),
    ("z-index", "3.9", "z_index", "3"),
    ("z-index", "-2", "z-index", "-2"),
    ("rotation", "45.5", "rotation", "45.500000"),
    ("border-width", "2", "border_width", "2.000000"),
    ("border-radius", "7px", "border-radius", "7.000000"),
    ("font-size", "1e2", "font_size", "100.000000"),
    ("font-size", "abc", "font-size", "0.000000"),
    ("left", "12.5", "left", "12.500000"),
    ("top", "-3", "top", "-3.000000"),
    ("shader", "'fx.fs'", "shader_path", "fx.fs"),
    ("shader", '""', "shader-path", ""),
]

SCRIPT = r'''
import _tavlin, scenario as sc

SET_CASES = %r
DEFAULT_NAMES = ["width", "height", "font-size", "color", "background-color", "tint", "z-index",
                 "rotation", "shader", "left", "top", "border-width", "border-radius", "border-color"]
EMPTY_NAMES = ["display", "Width", "flex-direction", "position", "padding", "margin-left",
               "justify-content", "align-items", "text-align", "font-family", "nonsense", ""]

def key_error(call, *args):
    try:
        call(*args)
    except KeyError as error:
        return error.args[0]
    raise sc.ScenarioFailure("no KeyError from %%r" %% (args,))

def steps():
    yield 2
    sc.check(_tavlin.set_style.__doc__ == _tavlin.setStyle.__doc__, "set_style doc")
    sc.check(_tavlin.get_style.__doc__ == _tavlin.getStyle.__doc__, "get_style doc")
    sc.report("defaults", [_tavlin.get_style("plain", name) for name in DEFAULT_NAMES])
    sc.report("empty_names", [_tavlin.getStyle("plain", name) for name in EMPTY_NAMES])

    answers = []
    for key, value, name, expected in SET_CASES:
        ok = _tavlin.set_style("target", key, value)
        answers.append([key, value, ok, _tavlin.get_style("target", name)])
    sc.report("set_cases", answers)

    long_path = "p" * 200
    _tavlin.setStyle("target", "shader", long_path)
    sc.report("long_shader", _tavlin.getStyle("target", "shader"))
    # the 127-byte cut may fall inside a multi-byte character
    _tavlin.set_style("target", "shader", "p" * 126 + "\u00e9")
    try:
        sc.report("cut_shader", _tavlin.get_style("target", "shader"))
    except UnicodeDecodeError:
        sc.report("cut_shader", "UnicodeDecodeError")
    _tavlin.set_style("target", "shader", "p" * 125 + "\u00e9")
    sc.report("whole_shader", _tavlin.get_style("target", "shader"))
    _tavlin.set_style("target", "shader", "")

    # Unknown keys: False, nothing changed; the id is looked up first
    sc.report("unknown_keys", [_tavlin.set_style("target", key, "#ffffff")
                               for key in ["background_color", "Background-Color", "tint-color", "", "colour"]])
    sc.report("unchanged_after_unknown", _tavlin.get_style("target", "background-color"))
    sc.report("missing", [key_error(_tavlin.set_style, "nope", "no-such-key", "1"),
                          key_error(_tavlin.get_style, "nope", "Width")])

    # display goes through the style table: hides the node, get_style has no answer for it
    sc.report("display", [_tavlin.set_style("plain", "display", "none"), _tavlin.is_visible("plain"),
                          _tavlin.get_style("plain", "display")])

    # A relayout property shows at the frame's relayout, not inside the tick
    before = _tavlin.get_layout_size("sized")
    _tavlin.set_style("sized", "width", "77px")
    same_tick = _tavlin.get_layout_size("sized")
    yield 2
    sc.report("sized", [before, same_tick, _tavlin.get_layout_size("sized")])

    # The hover block: get_style reads the active block; set_style writes both
    sc.mouse_move(450, 350)
    yield 3
    shot = sc.screenshot()
    sc.report("hovered", [_tavlin.get_style("hot", "background-color"), _tavlin.get_style("hot", "z-index"),
                          list(shot.pixel(420, 320))])
    _tavlin.set_style("hot", "background-color", "#0000ff")
    sc.report("hovered_after_set", _tavlin.get_style("hot", "background-color"))
    yield 2
    sc.report("hovered_pixel_after_set", list(sc.screenshot().pixel(420, 320)))
    # set_position writes the base block only: while hovered, layout keeps the hover block's place
    _tavlin.set_position("hot", 10, 10)
    moved = [_tavlin.get_position("hot"), _tavlin.get_style("hot", "left")]
    yield 2
    sc.report("hovered_set_position", moved + [list(sc.screenshot().pixel(420, 320))])
    _tavlin.set_position("hot", 400, 300)
    sc.mouse_move(10, 10)
    yield 3
    sc.report("unhovered", [_tavlin.get_style("hot", "background-color"), _tavlin.get_style("hot", "z-index"),
                            list(sc.screenshot().pixel(420, 320))])

sc.play(steps(), layout="layout.html", style="styles.css")
''' % (SET_CASES,)


class StyleMethodsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = run_scenario(SCRIPT, files={"layout.html": LAYOUT, "styles.css": STYLES}, audio=False).check().data

    def test_fresh_node_answers_the_defaults(self):
        self.assertEqual(self.data["defaults"], [
            "fit", "fit", "16.000000", "#000000ff", "#00000000", "#00000000", "0", "0.000000", "",
            "0.000000", "0.000000", "0.000000", "0.000000", "#00000000"])
        self.assertEqual(self.data["empty_names"], [""] * 12)

    def test_set_then_get(self):
        for (key, value, name, expected), (_, _, ok, answer) in zip(SET_CASES, self.data["set_cases"]):
            with self.subTest(key=key, value=value):
                self.assertIs(ok, True)
                self.assertEqual(answer, expected)
        self.assertEqual(self.data["long_shader"], "p" * 127)
        self.assertEqual(self.data["cut_shader"], "p" * 126)  # the split character is left out
        self.assertEqual(self.data["whole_shader"], "p" * 125 + "\u00e9")

    def test_text_cut_inside_a_character_answers_the_whole_characters(self):
        # The shader path is kept to 255 bytes and answered to 127: each character width, with
        # 0 to 3 ASCII bytes before it, lands the cut on every byte of a character
        cases = [("p" * lead, char) for char in ("\u00e9", "\u20ac", "\U0001F600") for lead in range(4)]
        script = r'''
import _tavlin, scenario as sc

CASES = %s
NAMES = ["shader", "shader-path", "shader_path"]

def answer(id, name):
    try:
        return _tavlin.get_style(id, name)
    except Exception as error:
        return type(error).__name__

def steps():
    yield 2
    answers = []
    for i, (lead, char) in enumerate(CASES):
        _tavlin.set_style("target", "shader", lead + char * 100)
        answers.append(answer("target", NAMES[i %% 3]))
    sc.report("cut", answers)
    sc.report("sheet", [answer(id, "shader") for id in ("sheet_cut", "invalid", "invalid_end")])

sc.play(steps(), layout="layout.html", style="styles.css")
''' % (ascii(cases),)
        layout = ('<div id="root"><div id="target"></div><div id="sheet_cut"></div><div id="invalid"></div>'
                  '<div id="invalid_end"></div></div>')
        # A sheet value is kept to 127 bytes: here that cut splits an e-acute, and only a character
        # left incomplete at the end is left out; bytes that were never UTF-8 raise, as in get_text.
        # The nodes stay hidden, so that no shader load prints these paths to the captured output
        styles = (b'#sheet_cut { shader: "p' + "\u00e9".encode() * 80 + b'"; }\n'
                  b'#invalid { shader: "a\xffb\xc3c"; }\n'
                  b'#invalid_end { shader: "a\xffb\xe2\x82"; }\n' +
                  b''.join(b'#%s { display: none; }\n' % id
                           for id in (b"target", b"sheet_cut", b"invalid", b"invalid_end")))
        data = run_scenario(script, files={"layout.html": layout, "styles.css": styles}, audio=False).check().data
        for (lead, char), answer in zip(cases, data["cut"]):
            with self.subTest(lead=len(lead), char=char):
                width = len(char.encode())
                self.assertEqual(answer, lead + char * ((127 - len(lead)) // width))
        self.assertEqual(data["sheet"], ["p" + "\u00e9" * 62, "UnicodeDecodeError", "UnicodeDecodeError"])

    def test_unknown_key_is_false_and_changes_nothing(self):
        self.assertEqual(self.data["unknown_keys"], [False] * 5)
        self.assertEqual(self.data["unchanged_after_unknown"], "#00000000")
        self.assertEqual(self.data["missing"], ["Node with ID 'nope' not found in the DOM tree."] * 2)

    def test_display_hides_the_node(self):
        self.assertEqual(self.data["display"], [True, False, ""])

    def test_relayout_property_shows_after_the_tick(self):
        before, same_tick, after = self.data["sized"]
        self.assertEqual(before, [40.0, 10.0])
        self.assertEqual(same_tick, [40.0, 10.0])
        self.assertEqual(after, [77.0, 10.0])

    def test_hover_block(self):
        self.assertEqual(self.data["hovered"], ["#00ff00ff", "4", [0, 255, 0]])
        self.assertEqual(self.data["hovered_after_set"], "#0000ffff")
        self.assertEqual(self.data["hovered_pixel_after_set"], [0, 0, 255])
        self.assertEqual(self.data["hovered_set_position"], [[10.0, 10.0], "400.000000", [0, 0, 255]])
        # both blocks carry the new value; the z-index keeps its per-block difference
        self.assertEqual(self.data["unhovered"], ["#0000ffff", "0", [0, 0, 255]])


if __name__ == "__main__":
    unittest.main()
