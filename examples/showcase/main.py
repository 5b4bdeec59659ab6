"""Showcase of the _tavlin engine: a styled layout, driven from a Python tick callback.

Run it with scripts/showcase.sh from the repository root (it builds the module first), or
with the build folder on PYTHONPATH: `python3.13 main.py` from this folder. Escape quits.
"""
import os
import sys

import _tavlin

HERE = os.path.dirname(os.path.abspath(__file__))
frame = 0


def tick():
    global frame
    frame += 1


def main():
    _tavlin.register_tick_callback(tick)
    try:
        _tavlin.run(layout=os.path.join(HERE, "layout.html"), style=os.path.join(HERE, "styles.css"),
                    width=960, height=640, title="Tavlin Showcase")
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 1
    print("showcase ran %d frames" % frame)
    return 0


if __name__ == "__main__":
    sys.exit(main())
