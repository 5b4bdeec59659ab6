"""Audio nodes as heard on the captured audio output: autoplay music plays once without
`loop` and repeats with it, hidden audio nodes play too, and nodes without autoplay stay
silent."""
import io
import math
import textwrap
import unittest
import wave

from scenario import run_scenario

RATE = 44100


def tone_wav(frequency, seconds, amplitude=0.5):
    """A mono 16-bit WAV of a sine tone."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for i in range(int(seconds * RATE)):
            value = int(amplitude * 32767 * math.sin(2 * math.pi * frequency * i / RATE))
            frames += value.to_bytes(2, "little", signed=True)
        w.writeframes(bytes(frames))
    return out.getvalue()


SCRIPT = """
import scenario as sc

def steps():
    yield from sc.wait(2.5)

sc.play(steps(), layout="layout.html", style="styles.css", width=100, height=100)
"""


def play_layout(layout):
    result = run_scenario(textwrap.dedent(SCRIPT), files={
        "layout.html": layout, "styles.css": "",
        "low.wav": tone_wav(440, 0.4), "high.wav": tone_wav(1320, 0.4),
    })
    result.check()
    capture = result.audio()
    if capture is None:
        raise AssertionError("no audio was captured")
    return capture


# NOTE: a frame slower than the music's buffers last leaves a gap of silence in it, so the
# tone is measured within runs of sound and its length is the sum of theirs
def tone_runs(capture):
    return capture.sound_runs(threshold=0.02, gap=0.01)


def heard_seconds(runs):
    return sum(end - start for start, end in runs)


class AudioNodeMusicTest(unittest.TestCase):
    def test_autoplay_without_loop_plays_once(self):
        capture = play_layout('<div><audio src="low.wav" autoplay/></div>')
        runs = tone_runs(capture)
        self.assertTrue(runs)
        self.assertLess(heard_seconds(runs), 0.6, runs)  # 0.4 s of tone; a second play makes 0.8
        start, end = max(runs, key=lambda run: run[1] - run[0])
        self.assertAlmostEqual(capture.frequency(start + 0.02, end - 0.02), 440, delta=15)

    def test_looping_music_repeats_even_in_a_hidden_node(self):
        capture = play_layout("""
            <div>
              <audio src="low.wav" autoplay loop style="display: none"/>
              <audio src="high.wav" loop/>
            </div>""")
        span = capture.active_span(threshold=0.02)
        self.assertIsNotNone(span)
        self.assertGreater(span[1] - span[0], 1.5)
        # only the autoplay node sounds: 440 Hz throughout
        runs = [run for run in tone_runs(capture) if run[1] - run[0] >= 0.25]
        self.assertGreater(heard_seconds(runs), 1.0, runs)
        for start, end in runs:
            with self.subTest(start=start):
                self.assertAlmostEqual(capture.frequency(start + 0.02, end - 0.02), 440, delta=15)


if __name__ == "__main__":
    unittest.main()
