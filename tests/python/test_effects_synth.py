"""play_synth through the real audio path: tones started from the tick callback of run(),
captured from the audio device into a WAV file and measured there.

The device plays at its own rate (48000 Hz here) and scales the stream by raylib's mixing
gain, so levels are compared with each other, never with absolute numbers.
"""
import unittest

from scenario import run_scenario

# Three tones, each started once the previous one has ended, plus calls before and after run().
# NOTE: a tone reaches the capture after the audio buffers ahead of it, which hold more on a
# busy machine than on an idle one; the waits leave more than half a second of silence
# between two tones, so that they stay apart however full the buffers were at each start
TONES_SCRIPT = '''
import _tavlin, scenario as sc

def steps():
    yield from sc.wait(0.4)
    _tavlin.play_synth(440, 0.5)                       # square, default envelope, centred
    yield from sc.wait(1.2)
    _tavlin.playSynth(frequency=440, duration=0.3, pan=-1.0)
    yield from sc.wait(1.0)
    _tavlin.play_synth(660, 0.3, 1, pan=0.5)
    yield from sc.wait(1.0)

sc.report("before", repr(_tavlin.play_synth(880, 0.5)))   # no synthesizer yet: dropped
sc.play(steps())
sc.report("after", repr(_tavlin.play_synth(880, 0.5)))    # synthesizer gone again
sc.finish()
'''

# Gap of silence that separates two tones, seconds
GAP = 0.05
THRESHOLD = 0.002


def segments(capture):
    """(start, end) sample indices of the runs of sound, split at gaps of silence."""
    left, right = capture.channel(0), capture.channel(1)
    gap = int(GAP * capture.rate)
    runs, start, last = [], None, None
    for i in range(len(left)):
        if abs(left[i]) > THRESHOLD or abs(right[i]) > THRESHOLD:
            if start is None:
                start = i
            elif i - last > gap:
                runs.append((start, last))
                start = i
            last = i
    if start is not None:
        runs.append((start, last))
    return runs


def rms(values):
    return (sum(v * v for v in values) / len(values)) ** 0.5


def mean_abs(values):
    return sum(abs(v) for v in values) / len(values)


class SynthAudioTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.result = run_scenario(TONES_SCRIPT)
        cls.result.check()
        cls.capture = cls.result.audio()
        cls.runs = segments(cls.capture) if cls.capture else []

    def setUp(self):
        self.assertIsNotNone(self.capture, "no audio was captured")
        self.assertEqual(len(self.runs), 3, "expected three separate tones, got %r" % self.runs)

    def part(self, run, channel, start, end):
        """Samples of one channel between two times (seconds) after a tone's start."""
        first = self.runs[run][0]
        rate = self.capture.rate
        return self.capture.channel(channel)[first + int(start * rate):first + int(end * rate)]

    def test_calls_outside_run_return_none_and_sound_nothing(self):
        self.assertEqual(self.result.data["before"], "None")
        self.assertEqual(self.result.data["after"], "None")
        # The first sound is the 440 Hz tone of the tick callback, not the 880 Hz one before run()
        start = self.runs[0][0] / self.capture.rate
        self.assertGreater(start, 0.2)
        self.assertAlmostEqual(self.capture.frequency(start + 0.1, start + 0.4, 1), 440, delta=3)

    def test_default_tone_is_a_440_hz_square_wave_as_long_as_its_envelope(self):
        start, end = self.runs[0]
        length = (end - start + 1) / self.capture.rate
        self.assertAlmostEqual(length, 0.55, delta=0.01)  # 0.5 s note + 0.05 s release
        t0 = start / self.capture.rate
        self.assertAlmostEqual(self.capture.frequency(t0 + 0.1, t0 + 0.45, 0), 440, delta=3)
        # A square wave sits at one level: nearly every sample of the sustain is near +-rms
        sustain = self.part(0, 0, 0.1, 0.45)
        level = rms(sustain)
        near = sum(1 for v in sustain if abs(abs(v) - level) < 0.1 * level)
        self.assertGreater(near / len(sustain), 0.85)

    def test_default_envelope_peaks_at_twice_the_sustain_level(self):
        peak = mean_abs(self.part(0, 0, 0.0105, 0.0125))  # just after the 10 ms attack
        sustain = mean_abs(self.part(0, 0, 0.1, 0.45))
        self.assertAlmostEqual(peak / sustain, 2.0, delta=0.12)
        release = mean_abs(self.part(0, 0, 0.5225, 0.5275))  # half-way through the release
        self.assertAlmostEqual(release / sustain, 0.5, delta=0.1)

    def test_centred_tone_is_equally_loud_on_both_sides(self):
        left, right = rms(self.part(0, 0, 0.1, 0.45)), rms(self.part(0, 1, 0.1, 0.45))
        self.assertAlmostEqual(left / right, 1.0, delta=0.02)

    def test_hard_left_tone_is_silent_on_the_right(self):
        start, end = self.runs[1]
        self.assertAlmostEqual((end - start + 1) / self.capture.rate, 0.35, delta=0.01)
        left, right = rms(self.part(1, 0, 0.1, 0.25)), rms(self.part(1, 1, 0.1, 0.25))
        self.assertGreater(left, 0.01)
        self.assertLess(right, left * 0.001)

    def test_tone_panned_half_right_is_louder_on_the_right(self):
        left, right = rms(self.part(2, 0, 0.1, 0.25)), rms(self.part(2, 1, 0.1, 0.25))
        self.assertAlmostEqual(right / left, 0.92388 / 0.38268, delta=0.05)
        t0 = self.runs[2][0] / self.capture.rate
        self.assertAlmostEqual(self.capture.frequency(t0 + 0.1, t0 + 0.25, 1), 660, delta=4)


class SynthWithoutAudioDeviceTest(unittest.TestCase):
    def test_run_goes_on_silently_and_tones_are_harmless(self):
        result = run_scenario('''
            import _tavlin, scenario as sc

            def steps():
                yield 2
                for i in range(20):  # more tones than voices
                    _tavlin.play_synth(220 + i, 0.2, i % 5, filter_cutoff=800, vibrato_depth=5, vibrato_speed=4)
                yield 10
                sc.report("tone", repr(_tavlin.play_synth(440, 0.1)))

            sc.play(steps())
            ''', audio=False)
        result.check()
        self.assertEqual(result.data["tone"], "None")
        self.assertEqual(result.data["run_result"], "None")
        self.assertGreater(result.data["frames"], 12)


if __name__ == "__main__":
    unittest.main()
