"""Hover tracking in a real window: a ":hover" rule that changes a size relays the tree out
in the frame the pointer enters or leaves the node, as the screenshots show."""
import unittest

from scenario import run_scenario

RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)

# A row from x 100: the box (50 wide, 120 when hovered) and a blue box after it.
LAYOUT = """<div style='flex-direction:row; padding:100'>
  <div id='box' class='box'></div>
  <div id='after'></div>
</div>"""
STYLES = """.box { width: 50; height: 50; background-color: #ff0000 }
.box:hover { width: 120; background-color: #00ff00 }
#after { width: 30; height: 50; background-color: #0000ff }"""


class DocumentHoverTest(unittest.TestCase):
    def test_hover_style_resizes_the_node_and_moves_its_sibling(self):
        result = run_scenario('''
            import scenario as sc

            def row():
                """(colour at 125, 125 and the x span of the blue box on row 125)."""
                shot = sc.screenshot()
                blue = shot.bbox((0, 0, 255), region=(0, 125, 400, 126))
                return [list(shot.pixel(125, 125)), [blue[0], blue[2]] if blue else None]

            def steps():
                sc.mouse_move(400, 400)
                yield 3
                sc.report("before", row())
                sc.mouse_move(120, 120)
                yield 3
                sc.report("hovered", row())
                sc.mouse_move(400, 400)
                yield 3
                sc.report("left", row())

            sc.play(steps(), layout="layout.html", style="styles.css")
            ''', files={"layout.html": LAYOUT, "styles.css": STYLES}, audio=False)
        result.check()
        self.assertEqual(result.data["before"], [list(RED), [150, 179]])
        self.assertEqual(result.data["hovered"], [list(GREEN), [220, 249]])
        self.assertEqual(result.data["left"], [list(RED), [150, 179]])

    def test_hidden_node_keeps_its_hover_state_and_is_not_redrawn(self):
        # The pointer rests on the box, the box is hidden and the pointer moves off: shown
        # again, the box is drawn from its hover style until the next hover step.
        result = run_scenario('''
            import _tavlin, scenario as sc

            def steps():
                sc.mouse_move(120, 120)
                yield 3
                _tavlin.hide_node("box")
                yield 2
                sc.mouse_move(400, 400)
                yield 3
                shot = sc.screenshot()
                sc.report("hidden", list(shot.pixel(125, 125)))
                _tavlin.show_node("box")
                yield 1
                shot = sc.screenshot()
                sc.report("first_frame_shown", [list(shot.pixel(125, 125)), list(shot.pixel(160, 125))])
                yield 3
                shot = sc.screenshot()
                sc.report("shown", [list(shot.pixel(125, 125)), list(shot.pixel(160, 125))])

            sc.play(steps(), layout="layout.html", style="styles.css")
            ''', files={"layout.html": LAYOUT, "styles.css": STYLES}, audio=False)
        result.check()
        # Hidden: the blue box moves up to x 100
        self.assertEqual(result.data["hidden"], list(BLUE))
        # The frame of show_node still has the hovered flag from before the hiding: 120 wide
        self.assertEqual(result.data["first_frame_shown"], [list(GREEN), list(GREEN)])
        # From the next hover step on: red, 50 wide, the blue box after it again
        self.assertEqual(result.data["shown"], [list(RED), list(BLUE)])


if __name__ == "__main__":
    unittest.main()
