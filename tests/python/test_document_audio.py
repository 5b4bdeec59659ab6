"""Audio nodes in a real window: music marked autoplay starts with the document and is fed
every frame, so it reaches the captured audio output for as long as it lasts; without
autoplay it stays silent."""
import io
import math
import struct
import unittest
import wave

from scenario import run_scenario

TONE_HZ = 440.0
TONE_SECONDS = 3.0
PLAY_SECONDS = 2.0


def tone_wav(frequency=TONE_HZ, seconds=TONE_SECONDS, rate=44100, level=0.5, then=None):
    """A mono 16-bit WAV file of a sine tone, as bytes; `then` = (frequency, seconds) follows."""
    parts = [(frequency, seconds)] + ([then] if then else [])
    samples, phase = [], 0.0
    for hz, length in parts:
        for _ in range(int(length * rate)):
            samples.append(struct.pack("<h", int(level * 32767 * math.sin(phase))))
            phase += 2 * math.pi * hz / rate
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(samples))
    return out.getvalue()


SCRIPT = '''
import scenario as sc

def steps():
    yield from sc.wait(%r)

sc.play(steps(), layout="layout.html", style="styles.css")
''' % PLAY_SECONDS


class DocumentAudioTest(unittest.TestCase):
    def play(self, attributes):
        layout = "<div><audio id='music' src='tone.wav' %s></audio></div>" % attributes
        result = run_scenario(SCRIPT, files={"layout.html": layout, "styles.css": "", "tone.wav": tone_wav()})
        result.check()
        capture = result.audio()
        self.assertIsNotNone(capture, "no audio was captured")
        return capture

    def test_autoplay_music_is_fed_every_frame(self):
        capture = self.play("autoplay")
        span = capture.active_span()
        self.assertIsNotNone(span, "the music never reached the output")
        start, end = span
        # Longer than the stream's first buffers: the frame loop kept feeding it
        self.assertGreater(end - start, 1.2)
        # NOTE: a frame slower than the stream's buffers last leaves a gap of silence in the
        # music, so the tone is measured in the middle of the longest run of sound
        start, end = max(capture.sound_runs(threshold=0.01, gap=0.01), key=lambda run: run[1] - run[0])
        self.assertGreater(end - start, 0.3)
        middle, half = (start + end) / 2, min(0.25, (end - start) / 2 - 0.02)
        self.assertAlmostEqual(capture.frequency(middle - half, middle + half), TONE_HZ, delta=5.0)
        self.assertGreater(capture.rms(middle - half, middle + half), 0.1)

    def test_music_without_autoplay_stays_silent(self):
        capture = self.play("")
        self.assertIsNone(capture.active_span())

    def test_hot_reload_stops_the_music_and_autoplay_starts_it_from_the_beginning(self):
        # One second at 440 Hz, then 880 Hz: after the reload the 440 Hz opening is heard again
        script = '''
import os, scenario as sc

def steps():
    yield from sc.wait(3.0)  # the 880 Hz part is well under way, even with slow frames
    t = int(os.stat("layout.html").st_mtime) + 10
    os.utime("layout.html", (t, t))
    yield from sc.wait(0.8)

sc.play(steps(), layout="layout.html", style="styles.css")
'''
        layout = "<div><audio id='music' src='tone.wav' autoplay></audio></div>"
        result = run_scenario(script, files={"layout.html": layout, "styles.css": "",
                                             "tone.wav": tone_wav(seconds=1.0, then=(880.0, 5.0))})
        result.check()
        capture = result.audio()
        self.assertIsNotNone(capture, "no audio was captured")
        span = capture.active_span()
        self.assertIsNotNone(span, "the music never reached the output")
        heard = []
        t = span[0]
        while t + 0.1 <= span[1]:
            hz = capture.frequency(t, t + 0.1)
            heard.append(440 if abs(hz - 440.0) < 20 else 880 if abs(hz - 880.0) < 20 else 0)
            t += 0.1
        self.assertIn(880, heard, heard)
        first_high = heard.index(880)
        self.assertIn(440, heard[first_high:], heard)


if __name__ == "__main__":
    unittest.main()
