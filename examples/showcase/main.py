"""Showcase of the _tavlin engine.

A styled page (layout.html, styles.css) with cards that react to the mouse, and a small game
field drawn through a camera node: the arrow keys move the green square, coins give points,
particles and synthesized tones, walls shake the view. The cards on the left do the same on a
click. F1 (or the backquote key) opens the console: type "help". F3 shows the profiler.
Both files reload when they are saved while the showcase runs.

Run it with scripts/showcase.sh from the repository root (it builds the module first), or
with the build folder on PYTHONPATH: `python3.13 main.py` from this folder. Escape quits.
"""
import os
import sys

import _tavlin

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 960, 640

# raylib key codes
KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP = 262, 263, 264, 265
MOUSE_LEFT = 0

# Where the game field's box starts in the window, from styles.css: the app's padding (16),
# the header (56) with its margin (12), the sidebar (260) with the field's margin (12)
FIELD_ORIGIN = (16 + 260 + 12, 16 + 56 + 12)
PLAYER_SIZE = 28
SPEED = 4
COINS = ["coin-1", "coin-2", "coin-3", "coin-4"]
NOTES = [523.25, 659.25, 783.99, 1046.5]  # C E G C

state = {"x": 40.0, "y": 220.0, "score": 0, "collected": set(), "angle": 0.0, "frame": 0}


def field_point(left, top):
    """Window coordinates of a point given in the field's own coordinates."""
    return FIELD_ORIGIN[0] + left, FIELD_ORIGIN[1] + top


def burst(x, y, colour="#f9e2af", count=40):
    _tavlin.spawn_particles(x, y, count, colour, 5.0, 0.9)


def collect(coin):
    state["collected"].add(coin)
    state["score"] += 1
    _tavlin.hide_node(coin)
    _tavlin.update_text("score", "Score: %d" % state["score"])
    left, top = _tavlin.get_position(coin)
    burst(*field_point(left + 10, top + 10))
    note = NOTES[(state["score"] - 1) % len(NOTES)]
    _tavlin.play_synth(note, 0.25, wave_type=1, attack=0.005, decay=0.05, sustain=0.4, release=0.1,
                       frequency_slide=200.0, pan=(left / 300.0) - 1.0)
    if len(state["collected"]) == len(COINS):
        # every coin taken: put them back after a fanfare
        for coin_id in COINS:
            _tavlin.show_node(coin_id)
        state["collected"].clear()
        _tavlin.play_synth(NOTES[0] / 2, 0.6, wave_type=2, vibrato_speed=6.0, vibrato_depth=8.0)


def bump():
    _tavlin.shake_camera(6.0, 0.3)
    _tavlin.play_synth(110.0, 0.15, wave_type=4, attack=0.0, decay=0.05, sustain=0.3, release=0.05,
                       filter_cutoff=1200.0)


def move_player():
    dx = (_tavlin.is_key_down(KEY_RIGHT) - _tavlin.is_key_down(KEY_LEFT)) * SPEED
    dy = (_tavlin.is_key_down(KEY_DOWN) - _tavlin.is_key_down(KEY_UP)) * SPEED
    field_w, field_h = _tavlin.get_layout_size("field")
    old = (state["x"], state["y"])
    state["x"] = min(max(state["x"] + dx, 0.0), max(field_w - PLAYER_SIZE, 0.0))
    state["y"] = min(max(state["y"] + dy, 0.0), max(field_h - PLAYER_SIZE, 0.0))

    # one call moves the square, lays the tree out once and answers both questions
    hits = _tavlin.batch_process(positions={"player": (state["x"], state["y"])},
                                 collisions=[("player", "coin"), ("player", "walls")])
    coin = hits[("player", "coin")]
    if coin is not None:
        collect(coin)
    if hits[("player", "walls")] is not None and (dx or dy):
        state["x"], state["y"] = old
        _tavlin.set_position("player", *old)
        bump()


def handle_cards():
    if _tavlin.is_node_clicked("burst"):
        burst(*field_point(340, 250), colour="#89b4fa", count=120)
    if _tavlin.is_node_clicked("tone"):
        _tavlin.play_synth(440.0, 0.5, wave_type=0, tremolo_speed=8.0, tremolo_depth=0.5)
    if _tavlin.is_node_clicked("shake"):
        _tavlin.shake_camera(10.0, 0.5)
    if _tavlin.is_node_clicked("spin"):
        state["angle"] = 0.0 if state["angle"] else 6.0
        _tavlin.set_camera(0.0, 0.0, 0.0, 0.0, 1.0, state["angle"])


def tick():
    state["frame"] += 1
    move_player()
    handle_cards()
    # the player glows while the mouse is over it
    glowing = _tavlin.is_node_hovered("player")
    _tavlin.set_style("player", "border-width", "3" if glowing else "0")
    _tavlin.set_style("player", "border-color", "#ffffff")


COMMANDS = "help, spawn [n], tone [hz], shake, title TEXT, size, score, reset"


def console(line):
    """Answers a console line; the answer is echoed, an exception shows as an error."""
    words = line.split()
    if not words:
        return None
    command, rest = words[0], words[1:]
    if command == "help":
        return "commands: " + COMMANDS
    if command == "spawn":
        count = int(rest[0]) if rest else 60
        burst(*field_point(340, 250), colour="#cba6f7", count=count)
        return "spawned %d particles" % count
    if command == "tone":
        frequency = float(rest[0]) if rest else 440.0
        _tavlin.play_synth(frequency, 0.4)
        return None
    if command == "shake":
        _tavlin.shake_camera(8.0, 0.4)
        return None
    if command == "title":
        _tavlin.set_window_title(" ".join(rest) or "Tavlin Showcase")
        return None
    if command == "size":
        return _tavlin.get_screen_size()
    if command == "score":
        return state["score"]
    if command == "reset":
        state["score"] = 0
        _tavlin.update_text("score", "Score: 0")
        return "score reset"
    raise ValueError("unknown command: %s (try help)" % command)


def main():
    os.chdir(HERE)  # the style sheet names its shader by a relative path
    _tavlin.register_tick_callback(tick)
    _tavlin.register_console_callback(console)
    try:
        _tavlin.run(layout="layout.html", style="styles.css", width=WIDTH, height=HEIGHT,
                    title="Tavlin Showcase")
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 1
    print("showcase ran %d frames, score %d" % (state["frame"], state["score"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
