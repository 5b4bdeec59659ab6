"""play_sound through the real audio path: a WAV file made here is played twice from the tick
callback and captured from the audio device; a missing file plays nothing. raylib's own log
lines on standard output show how often each file was read.
"""
import io
import math
import struct
import unittest
import wave

from scenario import run_scenario

TONE_SECONDS = 0.3
TONE_HZ = 1000


def tone_wav():
    """A 0.3 s, 1000 Hz sine at half scale: 44100 Hz, mono, 16-bit."""
    rate = 44100
    frames = b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * TONE_HZ * i / rate)))
                      for i in range(int(TONE_SECONDS * rate)))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
    return out.getvalue()


# NOTE: a sound reaches the capture after the audio buffers ahead of it, which hold more on a
# busy machine than on an idle one; the second start comes long enough after the first that
# the first has ended however full the buffers were at each start (a sound played again
# while it plays starts over, and the two would run together)
SOUND_SCRIPT = '''
import _tavlin, scenario as sc

def steps():
    yield from sc.wait(0.3)
    sc.report("first", repr(_tavlin.play_sound("tone.wav")))
    yield from sc.wait(1.0)
    sc.report("second", repr(_tavlin.playSound("tone.wav")))  # cached: not read again
    yield from sc.wait(1.0)
    sc.report("missing", [repr(_tavlin.play_sound("missing.wav")) for _ in range(2)])
    yield from sc.wait(0.4)

# Before run() there is no audio device: the call plays nothing and must not keep the path
# silent for the run
sc.report("before", repr(_tavlin.play_sound("tone.wav")))
sc.play(steps())
'''


class PlaySoundTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_scenario(SOUND_SCRIPT, files={"tone.wav": tone_wav()})
        cls.result.check()
        cls.capture = cls.result.audio()

    def test_methods_return_none(self):
        self.assertEqual(self.result.data["before"], "None")
        self.assertEqual(self.result.data["first"], "None")
        self.assertEqual(self.result.data["second"], "None")
        self.assertEqual(self.result.data["missing"], ["None", "None"])

    def test_sound_plays_each_time_and_missing_file_plays_nothing(self):
        self.assertIsNotNone(self.capture)
        runs = self.capture.sound_runs()
        self.assertEqual(len(runs), 2, runs)
        for start, end in runs:
            self.assertAlmostEqual(end - start, TONE_SECONDS, delta=0.01)
            self.assertAlmostEqual(self.capture.frequency(start + 0.05, end - 0.05), TONE_HZ, delta=5)
        # Both channels carry the mono file
        start, end = runs[0]
        self.assertAlmostEqual(self.capture.rms(start + 0.05, end - 0.05, 0),
                               self.capture.rms(start + 0.05, end - 0.05, 1), delta=1e-4)

    def test_each_path_is_read_once(self):
        out = self.result.stdout
        self.assertEqual(out.count("[tone.wav] File loaded successfully"), 1, out[-3000:])
        self.assertEqual(out.count("[missing.wav] Failed to open file"), 1, out[-3000:])


if __name__ == "__main__":
    unittest.main()
