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
PLAY_FRAMES = 120  # two seconds at 60 frames per second


def tone_wav(frequency=TONE_HZ, seconds=TONE_SECONDS, rate=44100, level=0.5):
    """A mono 16-bit WAV file of a sine tone, as bytes."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(level * 32767 * math.sin(2 * math.pi * frequency * i / rate)))
                               for i in range(int(seconds * rate))))
    return out.getvalue()


SCRIPT = '''
import scenario as sc

def steps():
    yield %d

sc.play(steps(), layout="layout.html", style="styles.css")
''' % PLAY_FRAMES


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
        middle = (start + end) / 2
        self.assertAlmostEqual(capture.frequency(middle - 0.25, middle + 0.25), TONE_HZ, delta=5.0)
        self.assertGreater(capture.rms(middle - 0.25, middle + 0.25), 0.1)

    def test_music_without_autoplay_stays_silent(self):
        capture = self.play("")
        self.assertIsNone(capture.active_span())


if __name__ == "__main__":
    unittest.main()
