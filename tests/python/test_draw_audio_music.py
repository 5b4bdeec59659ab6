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
    yield 150                      # 2.5 seconds of frames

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
        raise unittest.SkipTest("no audio was captured")
    return capture


class AudioNodeMusicTest(unittest.TestCase):
    def test_autoplay_without_loop_plays_once(self):
        capture = play_layout('<div><audio src="low.wav" autoplay/></div>')
        span = capture.active_span(threshold=0.02)
        self.assertIsNotNone(span)
        self.assertLess(span[1] - span[0], 0.8)  # 0.4 s of tone, within the device's periods
        start = span[0] + 0.1
        self.assertAlmostEqual(capture.frequency(start, start + 0.2), 440, delta=15)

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
        for start in (span[0] + 0.2, span[0] + 1.0):
            with self.subTest(start=start):
                self.assertAlmostEqual(capture.frequency(start, start + 0.2), 440, delta=15)


if __name__ == "__main__":
    unittest.main()
