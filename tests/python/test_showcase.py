"""The showcase program as a user meets it: its page draws, the square moves with the arrow
keys, a card click and console commands answer, and nothing raises along the way."""
import os
import unittest

from scenario import run_scenario

SHOWCASE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                        "examples", "showcase")

SCRIPT = r'''
import os, sys
import _tavlin, scenario as sc
sys.path.insert(0, %(showcase)r)
os.chdir(%(showcase)r)  # the showcase's style sheet names its shader by a relative path
import main as showcase

answers = []

def console(line):
    answer = showcase.console(line)
    answers.append(repr(answer))
    return answer

def tick():
    showcase.tick()
    sc.tick()

def steps():
    yield 3
    shot = sc.screenshot()
    sc.report("size", [shot.width, shot.height])
    sc.report("header", shot.pixel(20, 60))          # #181825 header, rounded corner aside
    sc.report("field_border", shot.pixel(289, 300))  # #89b4fa border of the camera node
    sc.report("start", list(_tavlin.get_position("player")))
    sc.key_down("Right")
    yield 20
    sc.key_up("Right")
    yield 2
    sc.report("moved", list(_tavlin.get_position("player")))
    # a click on the first card spawns a burst
    sc.mouse_move(140, 118)
    yield 2
    sc.mouse_down(1)
    yield 2
    sc.mouse_up(1)
    yield 2
    sc.report("card_hovered", _tavlin.is_node_hovered("burst"))
    # the console answers commands, and an unknown one raises
    yield from sc.hold_key("F1")
    for line in ("help", "score", "spawn 5", "nonsense"):
        sc.type_text(line)
        yield 2
        yield from sc.hold_key("Return")
    yield from sc.hold_key("F1")
    yield 2

showcase.state.update(x=40.0, y=220.0)
_tavlin.register_console_callback(console)
sc.prepare_run(steps(), max_frames=1200)
_tavlin.register_tick_callback(tick)
_tavlin.run(layout="layout.html", style="styles.css", width=showcase.WIDTH, height=showcase.HEIGHT,
            title="Tavlin Showcase")
sc.report("answers", answers)
sc.finish()
''' % {"showcase": SHOWCASE}


class ShowcaseTest(unittest.TestCase):
    def test_showcase_runs_and_answers(self):
        result = run_scenario(SCRIPT).check()
        data = result.data
        self.assertNotIn("Traceback", result.stderr)
        self.assertEqual(data["size"], [960, 640])
        self.assertEqual(data["header"], [0x18, 0x18, 0x25])
        self.assertEqual(data["field_border"], [0x89, 0xb4, 0xfa])
        self.assertEqual(data["start"], [40.0, 220.0])
        self.assertGreater(data["moved"][0], 40.0)
        self.assertEqual(data["moved"][1], 220.0)
        self.assertTrue(data["card_hovered"])
        answers = data["answers"]
        self.assertEqual(len(answers), 3)   # the unknown command raised instead of answering
        self.assertTrue(answers[0].startswith("'commands: "))
        self.assertEqual(answers[1], "0")
        self.assertEqual(answers[2], "'spawned 5 particles'")


if __name__ == "__main__":
    unittest.main()
