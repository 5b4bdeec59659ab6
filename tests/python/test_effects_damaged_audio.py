"""Damaged sound and music files, each made here from one small valid file of its format: every
one is named by a looping autoplay <audio> node and by one without loop, and played
through play_sound, all in one run. The frames go on (a music stream that decodes nothing would
freeze the first frame, and a crash ends the run), and files raylib cannot decode stay silent
like missing files. Truncations raylib still decodes up to the cut only have to keep the
frames going. The valid files of every format still play, as sounds and as music; a valid WAV
of 64-bit samples, which raylib's music stream would write past its buffer, stays silent as music."""
import concurrent.futures
import struct
import textwrap
import unittest

import audio_fixtures as af
from scenario import run_scenario

TONE_HZ = 660
TONE_SECONDS = 0.4
SILENCE = 0.01     # a capture level no damaged file may reach
RUN_SECONDS = 1.5  # how long the damaged files are given to sound
MIN_FRAMES = 10    # frames that must pass in that time, even on a busy machine


def tone():
    return af.tone_samples(TONE_HZ, TONE_SECONDS)


def with_u16le(data, at, value):
    return data[:at] + struct.pack("<H", value) + data[at + 2:]


def with_u32le(data, at, value):
    return data[:at] + struct.pack("<I", value) + data[at + 4:]


def with_u64be(data, at, value):
    return data[:at] + struct.pack(">Q", value) + data[at + 8:]


def qoa_frame_header(data, at, channels=None, samples=None, size=None):
    """The QOA file with fields of the frame header at `at` replaced."""
    header = struct.unpack(">Q", data[at:at + 8])[0]
    old = (header >> 56, (header >> 32) & 0xFFFFFF, (header >> 16) & 0xFFFF, header & 0xFFFF)
    new_channels = old[0] if channels is None else channels
    new_samples = old[2] if samples is None else samples
    new_size = old[3] if size is None else size
    return with_u64be(data, at, new_channels << 56 | old[1] << 32 | new_samples << 16 | new_size)


def ogg_vendor_length(data, value):
    """The Ogg file with the comment header's vendor length replaced: the comment packet opens
    the second page, after the 58-byte identification page."""
    page = af.ogg_pages(data)[1][0]
    segments = data[page + 26]
    return with_u32le(data, page + 27 + segments + 7, value)


def refused_files():
    """{name: bytes} of damaged files raylib cannot decode: each must stay silent."""
    wav, ogg, qoa = af.wav_bytes(tone()), af.ogg_bytes(tone()), af.qoa_bytes(tone())
    mp3 = af.mp3_bytes(tone())
    first_frame = 8
    full_frame = 8 + 16 + 8 * 256
    second_frame, last_frame = first_frame + full_frame, first_frame + 3 * full_frame
    files = {
        "empty_data.wav": wav[:40] + struct.pack("<I", 0),
        "mpeg_codec.wav": with_u16le(wav, 20, 0x55),
        "data_cut_off.wav": wav[:44],
        "headers_only.ogg": af.ogg_headers_only(ogg),
        "huge_vendor.ogg": ogg_vendor_length(ogg, 0xFFFFFFFF),
        "qoa_255_channels.qoa": qoa_frame_header(qoa, first_frame, channels=255),
        "qoa_all_samples.qoa": with_u64be(qoa, 0, 0x716F6166 << 32 | 0xFFFFFFFF),
        "qoa_frame_past_file.qoa": qoa_frame_header(qoa, second_frame, size=0xFFFF),
        "qoa_frame_below_header.qoa": qoa_frame_header(qoa, first_frame, size=8),
        "qoa_frame_past_total.qoa": qoa_frame_header(qoa, last_frame, samples=5120),
        "mp3_no_frame.mp3": mp3[:4],
        "wav_without_extension": wav,  # raylib's sound loader needs an extension to pick a decoder
    }
    for cut in (3, 12, 36):
        files["wav_cut_%d.wav" % cut] = wav[:cut]
    for cut in (20, 58, 58 + 20):
        files["ogg_cut_%d.ogg" % cut] = ogg[:cut]
    for cut in (7, 15, 16, 60, second_frame + 100, len(qoa) - 1):
        files["qoa_cut_%d.qoa" % cut] = qoa[:cut]
    return files


def surviving_files():
    """{name: bytes} of truncations raylib still decodes up to the cut: the frames must go on."""
    wav, ogg, mp3 = af.wav_bytes(tone()), af.ogg_bytes(tone()), af.mp3_bytes(tone())
    files = {}
    for name, data in (("wav", wav), ("ogg", ogg), ("mp3", mp3)):
        for quarters in (2, 3):
            files["%s_%d_quarters.%s" % (name, quarters, name)] = data[:len(data) * quarters // 4]
    return files


# NOTE: the looping nodes load while the document does, before the first frame; a freeze in
# raylib's music fill loop would hang that frame, and the run's timeout fails the test
DAMAGED_SCRIPT = """
import json, time, _tavlin, scenario as sc

NAMES = json.load(open("names.json"))

def steps():
    yield 1
    sc.report("play_sound", [repr(_tavlin.play_sound(name)) for name in NAMES])
    start, first = time.monotonic(), sc.frame
    while time.monotonic() - start < %(seconds)s:
        yield 1
    sc.report("frames", sc.frame - first)

sc.play(steps(), layout="layout.html", style="styles.css", width=100, height=100)
"""


def damaged_run(files):
    """Runs the damaged files as audio nodes and sounds; returns the checked result."""
    nodes = []
    for name in files:
        nodes.append('<audio src="%s" autoplay loop/>' % name)
        nodes.append('<audio src="once/../%s" autoplay/>' % name)  # another path: its own stream
    layout = "<div>%s</div>" % "".join(nodes)
    names = '["%s"]' % '", "'.join(files)
    script = textwrap.dedent(DAMAGED_SCRIPT % {"seconds": RUN_SECONDS})
    all_files = dict(files, **{"layout.html": layout, "styles.css": "", "names.json": names, "once/.keep": ""})
    return run_scenario(script, files=all_files, timeout=240).check()


class DamagedAudioTest(unittest.TestCase):
    def check_frames_go_on(self, result, count):
        self.assertEqual(result.data["play_sound"], ["None"] * count)
        self.assertGreaterEqual(result.data["frames"], MIN_FRAMES)

    def test_undecodable_files_stay_silent_and_frames_go_on(self):
        files = refused_files()
        result = damaged_run(files)
        self.check_frames_go_on(result, len(files))
        capture = result.audio()
        self.assertIsNotNone(capture, "no audio was captured")
        self.assertGreater(capture.seconds(), RUN_SECONDS / 2)
        self.assertIsNone(capture.active_span(threshold=SILENCE), "a damaged file sounded")

    def test_truncations_decoded_up_to_the_cut_keep_frames_going(self):
        files = surviving_files()
        result = damaged_run(files)
        self.check_frames_go_on(result, len(files))


VALID_SOUND_SCRIPT = """
import _tavlin, scenario as sc

def steps():
    for name in ("tone.wav", "tone.ogg", "tone.mp3", "tone.qoa"):
        yield from sc.wait(0.3)
        _tavlin.play_sound(name)
        yield from sc.wait(1.0)

sc.play(steps())
"""

MUSIC_SCRIPT = """
import scenario as sc

def steps():
    yield from sc.wait(2.0)

sc.play(steps(), layout="layout.html", style="styles.css", width=100, height=100)
"""


def valid_files():
    samples = tone()
    return {"tone.wav": af.wav_bytes(samples), "tone.ogg": af.ogg_bytes(samples),
            "tone.mp3": af.mp3_bytes(samples), "tone.qoa": af.qoa_bytes(samples)}


def float64_wav(samples):
    """A mono WAV of 64-bit float samples (format tag 3): a valid file whose samples are wider
    than the 4 bytes raylib's stream buffer keeps for one."""
    data = b"".join(struct.pack("<d", v / 32768) for v in samples)
    fmt = struct.pack("<HHIIHH", 3, 1, af.RATE, af.RATE * 8, 8, 64)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def tone_runs(capture):
    # NOTE: a frame slower than the music's buffers leaves a gap in it: runs are joined over short gaps
    return [run for run in capture.sound_runs(threshold=0.02, gap=0.05) if run[1] - run[0] >= 0.2]


class ValidAudioTest(unittest.TestCase):
    def check_tone(self, capture, start, end):
        self.assertAlmostEqual(end - start, TONE_SECONDS, delta=0.1)
        self.assertAlmostEqual(capture.frequency(start + 0.05, end - 0.05), TONE_HZ, delta=15)

    def test_valid_sounds_of_every_format_play(self):
        result = run_scenario(VALID_SOUND_SCRIPT, files=valid_files(), timeout=240).check()
        capture = result.audio()
        self.assertIsNotNone(capture, "no audio was captured")
        runs = tone_runs(capture)
        self.assertEqual(len(runs), 4, runs)  # WAV, Ogg, MP3, QOA in turn
        for start, end in runs:
            with self.subTest(start=start):
                self.check_tone(capture, start, end)

    def test_valid_music_of_every_format_plays(self):
        files = valid_files()

        def play(name):
            layout = '<div><audio src="%s" autoplay/></div>' % name
            return run_scenario(MUSIC_SCRIPT, files=dict(files, **{"layout.html": layout, "styles.css": ""}),
                                timeout=240)

        with concurrent.futures.ThreadPoolExecutor(max_workers=len(files)) as pool:
            results = dict(zip(files, pool.map(play, files)))
        for name, result in results.items():
            with self.subTest(name=name):
                result.check()
                capture = result.audio()
                self.assertIsNotNone(capture, "no audio was captured")
                runs = tone_runs(capture)
                self.assertTrue(runs, "the music did not play")
                start, end = max(runs, key=lambda run: run[1] - run[0])
                self.check_tone(capture, start, end)

    def test_music_wider_than_the_stream_buffer_stays_silent(self):
        # raylib would copy 8 bytes a sample into a buffer of 4 bytes a sample
        layout = '<div><audio src="wide.wav" autoplay loop/></div>'
        files = {"wide.wav": float64_wav(tone()), "layout.html": layout, "styles.css": ""}
        result = run_scenario(MUSIC_SCRIPT, files=files, timeout=240).check()
        capture = result.audio()
        self.assertIsNotNone(capture, "no audio was captured")
        self.assertGreater(capture.seconds(), 1.0)
        self.assertIsNone(capture.active_span(threshold=SILENCE), "the music sounded")


if __name__ == "__main__":
    unittest.main()
