"""Tracker songs (.mod, .xm) as audio nodes: valid songs play as written, a MOD that jumps back
to an earlier position plays and loops, XM songs that raylib's own player once misread (a last
position of 256 rows, a loop start past a later, shorter pattern's end) play through their
loops, and damaged songs (made here from the valid ones) load as a missing music file does: the
process survives, the frames go on, nothing plays and each writes one warning."""
import math
import textwrap
import unittest
import wave
import io
import re

from scenario import run_scenario
from tracker_songs import (MOD_ORDER, MOD_PATTERNS, MOD_SAMPLE_1, MOD_SONG_LENGTH, mod_song, patch,
                           xm_offsets, xm_song)

# The tone each valid song plays: jar_mod steps a 32-byte cycle at 3546894 / 48000 / 214 (in
# its 10-bit fixed point) bytes per output frame; jar_xm plays C-4 at 8363 Hz
MOD_TONE = 48000 * ((3546894 // 48000 << 10) // 214) / 1024 / 32
XM_TONE = 8363 / 32
# One pass: 64 rows of 960 frames (125 BPM, one tick a row)
SONG_SECONDS = 64 * 960 / 48000
E60, E61 = 0x60, 0x61  # loop start, loop end (once) of the extended effect E


def misread_xm_songs():
    """Valid XM songs that raylib's jar_xm read or wrote past its allocation before it was
    patched: the row visit counts of a last position of 256 rows ran past it, and so did the
    row of a loop start (E60 on row 200) looked up in a later 16-row pattern. The note of row 0
    sounds through every pattern; each song (about 2.4 s at 255 BPM) plays its loops and starts
    again."""
    loop_start = (200, 1, 0xE, E60)
    return {
        "256 rows at the last position": xm_song(rows=256, bpm=255),
        "loop start carried into a shorter pattern":
            xm_song(rows=208, bpm=255, effects=[loop_start, (203, 1, 0xE, E61)], more_patterns=[(16, ())],
                    order=(0, 1)),
        "loop start carried by a position jump":
            xm_song(rows=208, bpm=255, effects=[loop_start, (202, 0, 0xB, 1)], more_patterns=[(16, ())],
                    order=(0, 1)),
        "loop start returned to from a shorter pattern":
            xm_song(rows=208, bpm=255, effects=[loop_start, (204, 0, 0xD, 0)],
                    more_patterns=[(16, [(8, 1, 0xE, E61)])], order=(0, 1)),
    }


SCRIPT = """
import _tavlin, scenario as sc

def steps():
    start = sc.frame
    yield from sc.wait(%(seconds)r)
    sc.report("frames", sc.frame - start)
    if %(control)r:
        _tavlin.play_sound("control.wav")
        yield from sc.wait(1.0)

sc.play(steps(), layout="layout.html", style="styles.css", width=100, height=100)
"""


def control_wav():
    """A 0.3 s tone at 880 Hz: sound that shows the capture works after a silent stretch."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"".join(int(16000 * math.sin(2 * math.pi * 880 * i / 44100)).to_bytes(2, "little", signed=True)
                               for i in range(int(0.3 * 44100))))
    return out.getvalue()


def play_songs(songs, attributes, seconds, control=False):
    """Runs one scenario with an audio node per song; returns (scenario result, capture)."""
    layout = "<div>" + "".join('<audio src="%s" %s/>' % (name, attributes) for name in songs) + "</div>"
    files = dict(songs, **{"layout.html": layout, "styles.css": "", "control.wav": control_wav()})
    result = run_scenario(textwrap.dedent(SCRIPT % {"seconds": seconds, "control": control}), files=files)
    result.check()
    capture = result.audio()
    if capture is None:
        raise AssertionError("no audio was captured")
    return result, capture


def truncations(data, cuts):
    """The named prefixes of data, one per cut (a negative cut counts from the end)."""
    return {"cut to %d bytes" % (cut % len(data)): data[:cut] for cut in cuts}


def mod_variants():
    song = mod_song()
    cases = {
        "song length 129": patch(song, MOD_SONG_LENGTH, "B", 129),
        "song length 255": patch(song, MOD_SONG_LENGTH, "B", 255),
        "order entry past the pattern array": patch(song, MOD_ORDER + 5, "B", 200),
        "order entry past the file's patterns": patch(song, MOD_ORDER + 1, "B", 40),
        "break to row 65": mod_song(effects=[(0, 1, 0xD, 0x65)]),
        "break to row 99": mod_song(effects=[(5, 2, 0xD, 0x99)]),
        "break to row 165": mod_song(effects=[(63, 3, 0xD, 0xFF)]),
        "sample longer than the file": patch(song, MOD_SAMPLE_1 + 22, ">H", 0xFFFF),
        "loop start past the sample": patch(song, MOD_SAMPLE_1 + 26, ">H", 0x7FF0),
    }
    cases.update(truncations(song, [0, 20, 600, 1083, 1084, MOD_PATTERNS + 500, MOD_PATTERNS + 1024, -1]))
    return cases


def xm_variants():
    song = xm_song()
    at = xm_offsets()
    envelope = patch(patch(song, at["volume_points"], "B", 2), at["envelope_flags"], "B", 1)
    cases = {
        "packed data of 128 slots in 4 rows": xm_song(rows_field=4),
        "packed data longer than its pattern": xm_song(packed_extra=b"\x80" * 300),
        "256 channels": patch(song, at["channels"], "H", 256),
        "33 channels": patch(song, at["channels"], "H", 33),
        "no channels": patch(song, at["channels"], "H", 0),
        "sample of 2*10^9 bytes": patch(song, at["sample"], "I", 2_000_000_000),
        "sample longer than the file": patch(song, at["sample"], "I", 33),
        "loop past the sample": xm_song(loop_length=1000),
        "loop start past the sample": xm_song(loop_start=40, loop_length=8),
        "header past the file": patch(song, at["header_size"], "I", 0xFFFFFFF0),
        "song length 0": patch(song, at["length"], "H", 0),
        "song length 256": patch(song, at["length"], "H", 256),
        "restart past the song": patch(song, at["restart"], "H", 1),
        "order entry past the patterns": patch(song, at["order"], "B", 5),
        "300 patterns": patch(song, at["patterns"], "H", 300),
        "200 instruments": patch(song, at["instruments"], "H", 200),
        "0 rows": xm_song(rows_field=0),
        "300 rows": xm_song(rows_field=300),
        "17 samples": patch(song, at["samples"], "H", 17),
        "13 envelope points": patch(song, at["volume_points"], "B", 13),
        "sustain point past the envelope": patch(envelope, at["volume_sustain"], "B", 200),
        "tempo 255": patch(song, at["tempo"], "H", 255),
        "BPM 0": patch(song, at["bpm"], "H", 0),
        "break to row 70 of 64": xm_song(effects=[(0, 1, 0xD, 0x70)]),
    }
    cases.update(truncations(song, [0, 59, 60, 200, at["pattern_rows"], at["instrument"] - 10,
                                    at["instrument"] + 100, at["sample"] + 20, -1]))
    return cases


class TrackerSongTest(unittest.TestCase):
    def assert_tone(self, capture, tone, seconds, message):
        runs = capture.sound_runs(threshold=0.02, gap=0.01)
        self.assertTrue(runs, message)
        heard = sum(end - start for start, end in runs)
        self.assertGreater(heard, seconds * 0.8, (message, runs))
        self.assertLess(heard, seconds * 1.2, (message, runs))  # once: a second pass doubles it
        start, end = max(runs, key=lambda run: run[1] - run[0])
        self.assertAlmostEqual(capture.frequency(start + 0.05, end - 0.05), tone, delta=tone * 0.03, msg=message)

    def test_valid_songs_play_once_as_written(self):
        for kind, song, tone in (("mod", mod_song(), MOD_TONE), ("xm", xm_song(), XM_TONE)):
            with self.subTest(kind=kind):
                result, capture = play_songs({"song." + kind: song}, "autoplay", SONG_SECONDS + 1.5)
                self.assert_tone(capture, tone, SONG_SECONDS, kind)

    def test_mod_that_jumps_back_plays_and_loops(self):
        # Half the pattern, then back to the first position: B00 on row 31, or a break (D00)
        # on the only position, as many songs end
        songs = {"jump.mod": mod_song(effects=[(31, 1, 0xB, 0)]), "break.mod": mod_song(rows=32)}
        for name, song in songs.items():
            with self.subTest(song=name):
                result, capture = play_songs({name: song}, "autoplay loop", 3.0)
                self.assertGreater(result.data["frames"], 2)
                span = capture.active_span(threshold=0.02)
                self.assertIsNotNone(span, name)
                self.assertGreater(span[1] - span[0], 2.0, name)
                start, end = max(capture.sound_runs(threshold=0.02, gap=0.01), key=lambda run: run[1] - run[0])
                self.assertAlmostEqual(capture.frequency(start + 0.05, end - 0.05), MOD_TONE, delta=MOD_TONE * 0.03)

    def test_xm_songs_raylib_once_misread_play_through_their_loops(self):
        for name, song in misread_xm_songs().items():
            with self.subTest(song=name):
                result, capture = play_songs({"song.xm": song}, "autoplay loop", 3.0)
                self.assertGreater(result.data["frames"], 2)
                self.assertNotIn("[song.xm]", "\n".join(line for line in result.stdout.splitlines() if "WARNING" in line))
                # The tone sounds from the start to the end of the wait, over the song's restart
                runs = capture.sound_runs(threshold=0.02, gap=0.01)
                self.assertTrue(runs, name)
                self.assertGreater(sum(end - start for start, end in runs), 2.4, (name, runs))
                start, end = max(runs, key=lambda run: run[1] - run[0])
                self.assertAlmostEqual(capture.frequency(start + 0.05, end - 0.05), XM_TONE, delta=XM_TONE * 0.03, msg=name)

    def test_damaged_songs_load_as_missing_music(self):
        for kind, variants in (("mod", mod_variants()), ("xm", xm_variants())):
            with self.subTest(kind=kind):
                songs = {"bad_%02d.%s" % (i, kind): data for i, data in enumerate(variants.values())}
                result, capture = play_songs(songs, "autoplay loop", 1.5, control=True)
                self.assertGreater(result.data["frames"], 2)
                # One warning line names each song, whoever refused it
                warnings = [line for line in result.stdout.splitlines() if "WARNING" in line]
                for name, variant in zip(songs, variants):
                    naming = [line for line in warnings if re.search(r"\[%s\]" % re.escape(name), line)]
                    self.assertEqual(len(naming), 1, (variant, naming))
                # Nothing sounds until the control tone played after the wait
                span = capture.active_span(threshold=0.01)
                self.assertIsNotNone(span, "the control tone was not captured")
                self.assertGreater(span[0], 1.2, dict(enumerate(variants)))
                self.assertAlmostEqual(capture.frequency(span[0] + 0.05, span[0] + 0.25), 880, delta=20)


if __name__ == "__main__":
    unittest.main()
