"""Scenario tests: a real engine window under Xvfb, driven from its own tick callback.

A scenario is a small Python script that runs the engine in its own process, under its own
`xvfb-run -a`, with the audio device's output captured into a WAV file. The test (a unittest
case) starts it with `run_scenario`; the script drives the engine frame by frame with `play`.

The test side::

    from scenario import run_scenario

    result = run_scenario('''
        import _tavlin, scenario as sc

        def steps():
            yield 2                                  # let two frames pass
            shot = sc.screenshot()                   # the window's pixels, as presented
            sc.report("corner", shot.pixel(5, 5))    # (r, g, b), saved for the test
            sc.mouse_move(100, 40)                   # window coordinates
            yield 2
            yield from sc.hold_key("F3")             # key down for two frames, then up
            sc.check(_tavlin.get_mouse_x() == 100, "mouse x")

        sc.play(steps(), layout="layout.html", style="styles.css")
        ''', files={"layout.html": "<div id='a'></div>", "styles.css": ""})
    result.check()                 # fails the test with the script's output when it failed
    self.assertEqual(result.data["corner"], [0, 0, 0])
    capture = result.audio()       # what the audio device played (Capture), or None

The script side: `play(generator, **run_arguments)` registers a tick callback that resumes the
generator once per frame: `yield` waits one frame, `yield n` waits n frames, `yield from
wait(seconds)` lets frames pass for that much wall time (sound plays in real time), and `yield
from wait_until(condition)` lets frames pass until the condition holds. When the generator
ends, Escape closes the window; an exception inside it (a failed `check` too) is recorded and
makes the script exit with status 1 after `run()` returns. `report(key, value)` stores a JSON
value for the test. The script's working directory holds the files given to `run_scenario`.
A script that calls `_tavlin.run()` itself registers `tick` and calls `prepare_run(generator)`
before each run (`play` does both), and `finish()` at the end.

The machine may be busy: a frame, a screenshot or the start of run() can take a second.
Scripts therefore wait for what they need to see (`wait_until`, `wait`) wherever wall time
matters, and count frames only where frames are what matters. With audio captured, the
generator starts once the capture is under way, so that a sound played from the first step
lands where it was played; on a machine whose ALSA library does not load, such a scenario fails
at once, naming the library, and one whose capture never starts fails saying so.

Input goes through xdotool (real X events); screenshots through xwd (the window's own pixels).
A key pressed and released inside one frame is missed by raylib's IsKeyPressed: use
`hold_key`, which keeps the key down for whole frames.
"""
import ctypes
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import textwrap
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
RESULT_FILE = "scenario_result.json"
CAPTURE_FILE = "capture.wav"
SCREEN = "1280x1024x24"
CAPTURE_ENVIRONMENT = "TAVLIN_SCENARIO_CAPTURE"  # tells the script where the capture goes
# Generous deadlines in seconds for what a busy machine makes slow
WINDOW_SEARCH_SECONDS = 30
CAPTURE_START_SECONDS = 60
CAPTURE_END_SECONDS = 60
WAIT_UNTIL_SECONDS = 60
# The library miniaudio opens for ALSA; without it the device plays into its null backend
ALSA_LIBRARY = "libasound.so.2"


class ScenarioFailure(AssertionError):
    pass


# ------------------------------------------------------------------------------------------
# Test side
# ------------------------------------------------------------------------------------------

def build_dir():
    """Folder holding the built _tavlin module."""
    return os.environ.get("TAVLIN_BUILD_DIR") or os.path.join(os.path.dirname(os.path.dirname(HERE)), "build")


class ScenarioResult:
    def __init__(self, returncode, stdout, stderr, data, capture_bytes, workdir):
        self.returncode = returncode
        self.stdout = stdout
        self.stderr = stderr
        self.data = data
        self.capture_bytes = capture_bytes
        self.workdir = workdir

    def check(self):
        """Raises with the script's output unless it ran to its end without a failure."""
        if self.returncode != 0 or "error" in self.data:
            raise ScenarioFailure(
                "scenario failed (exit status %s)\n--- error ---\n%s\n--- stdout ---\n%s\n--- stderr ---\n%s"
                % (self.returncode, self.data.get("error", ""), self.stdout[-4000:], self.stderr[-6000:]))
        return self

    def audio(self):
        """The captured audio output as a Capture, or None when nothing was captured."""
        return Capture.from_bytes(self.capture_bytes) if self.capture_bytes else None


# NOTE: the sink is a plain interpreter: a sanitizer runtime preloaded for the engine would
# only slow its start, and the audio device waits for it
ALSA_TEMPLATE = """</usr/share/alsa/alsa.conf>
pcm.!default {
    type file
    slave.pcm "null"
    file "|exec env -u LD_PRELOAD -u ASAN_OPTIONS %(python)s %(sink)s %(output)s"
    format "wav"
}
"""


def missing_audio_library():
    """Why the audio output cannot be captured on this machine, or None when it can."""
    try:
        ctypes.CDLL(ALSA_LIBRARY)
    except OSError as error:
        return ("no audio can be captured: ALSA's library %s (Debian's libasound2) does not load (%s), "
                "so the audio device plays into miniaudio's null backend" % (ALSA_LIBRARY, error))
    return None


def run_scenario(script, files=None, argv=(), timeout=300, audio=True, keep=False):
    """Runs a scenario script in its own process under xvfb-run; returns a ScenarioResult.

    files: {relative path: str or bytes} written into the script's working directory.
    argv: extra items for the script's sys.argv. audio: capture the audio output; without it,
    the engine runs with no audio device.
    keep: leave the working directory in place (its path is result.workdir).
    """
    workdir = tempfile.mkdtemp(prefix="tavlin-scenario-")
    # NOTE: without ALSA the scenario would only wait out its deadlines; it fails at once instead
    cause = missing_audio_library() if audio else None
    if cause:
        shutil.rmtree(workdir, ignore_errors=True)
        return ScenarioResult("not started", "", "", {"error": cause}, None, workdir)
    try:
        for name, content in (files or {}).items():
            path = os.path.join(workdir, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(content.encode() if isinstance(content, str) else content)
        script_path = os.path.join(workdir, "scenario_main.py")
        with open(script_path, "w") as out:
            out.write(textwrap.dedent(script))

        env = dict(os.environ)
        env["PYTHONPATH"] = os.pathsep.join([build_dir(), HERE])
        env["PYTHONUNBUFFERED"] = "1"
        capture = os.path.join(workdir, CAPTURE_FILE)
        if audio:
            conf = os.path.join(workdir, "asound.conf")
            with open(conf, "w") as out:
                out.write(ALSA_TEMPLATE % {"python": sys.executable,
                                           "sink": os.path.join(HERE, "audio_sink.py"),
                                           "output": capture})
            env["ALSA_CONFIG_PATH"] = conf
            env[CAPTURE_ENVIRONMENT] = capture
        else:
            # NOTE: an ALSA configuration naming no device: the engine runs without an audio
            # device on every machine, as on one without a sound card, and stays silent
            env["ALSA_CONFIG_PATH"] = os.devnull
            env.pop(CAPTURE_ENVIRONMENT, None)
        # NOTE: miniaudio tries PulseAudio before ALSA: a sound server of the desktop would take
        # the output, so the device is pointed at one that is not there
        env["PULSE_SERVER"] = "unix:" + os.path.join(workdir, "no-sound-server")

        # NOTE: a random first display number keeps parallel xvfb-run -a calls from racing;
        # -noreset keeps the server up between two run() calls of one script; -r turns the
        # server's key repeat off, which would type a held key again once a slow frame outlasts
        # the repeat delay
        command = ["xvfb-run", "-a", "-n", str(random.randint(100, 30000)), "-s", "-screen 0 " + SCREEN + " -noreset -r",
                   sys.executable, script_path, *argv]
        try:
            proc = subprocess.run(command, cwd=workdir, env=env, capture_output=True, text=True,
                                  timeout=timeout)
            returncode, stdout, stderr = proc.returncode, proc.stdout, proc.stderr
        except subprocess.TimeoutExpired as expired:
            returncode = "timeout after %ss" % timeout
            stdout = expired.stdout.decode(errors="replace") if isinstance(expired.stdout, bytes) else (expired.stdout or "")
            stderr = expired.stderr.decode(errors="replace") if isinstance(expired.stderr, bytes) else (expired.stderr or "")

        data = {}
        result_path = os.path.join(workdir, RESULT_FILE)
        if os.path.exists(result_path):
            with open(result_path) as f:
                data = json.load(f)
        capture_bytes = None
        # NOTE: a sink that never started never ends
        if audio and os.path.exists(capture + ".started"):
            deadline = time.monotonic() + CAPTURE_END_SECONDS
            while not os.path.exists(capture + ".done") and time.monotonic() < deadline:
                time.sleep(0.05)
            if os.path.exists(capture + ".done"):
                with open(capture, "rb") as f:
                    capture_bytes = f.read()
        return ScenarioResult(returncode, stdout, stderr, data, capture_bytes, workdir)
    finally:
        if not keep:
            shutil.rmtree(workdir, ignore_errors=True)


class Capture:
    """Captured audio: float samples per channel at `rate` frames per second."""

    def __init__(self, rate, channels):
        self.rate = rate
        self.channels = channels

    @classmethod
    def from_bytes(cls, data):
        if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
            return None
        pos, fmt, body = 12, None, b""
        while pos + 8 <= len(data):
            name, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
            chunk = data[pos + 8:pos + 8 + size]
            if name == b"fmt ":
                fmt = chunk
            elif name == b"data":
                body = chunk
            pos += 8 + size + (size & 1)
        tag, channels, rate = struct.unpack("<HHI", fmt[:8])
        bits = struct.unpack("<H", fmt[14:16])[0]
        if tag == 0xFFFE and len(fmt) >= 26:  # extensible: the sub-format holds the real tag
            tag = struct.unpack("<H", fmt[24:26])[0]
        capture = cls(rate, channels)
        width = bits // 8
        count = len(body) // (width * channels) * channels
        if bits == 32 and tag in (1, 3):
            # NOTE: ALSA's file plugin labels float samples as integer PCM; the device plays
            # floats here, so 32-bit data is read as float unless it cannot be float
            values = struct.unpack("<%df" % count, body[:count * 4])
            if tag == 1 and any(not -4.0 <= v <= 4.0 for v in values):
                values = [v / 2147483648.0 for v in struct.unpack("<%di" % count, body[:count * 4])]
        elif tag == 1 and bits == 16:
            values = [v / 32768.0 for v in struct.unpack("<%dh" % count, body[:count * 2])]
        else:
            raise ValueError("unsupported capture format tag %d, %d bits" % (tag, bits))
        capture.samples = [list(values[c::channels]) for c in range(channels)]
        return capture

    def channel(self, index):
        return self.samples[index]

    def seconds(self):
        return len(self.samples[0]) / self.rate if self.samples else 0.0

    def active_span(self, channel=0, threshold=0.01):
        """(first, last) time in seconds where |sample| exceeds threshold, or None."""
        s = self.samples[channel]
        first = next((i for i, v in enumerate(s) if abs(v) > threshold), None)
        if first is None:
            return None
        last = len(s) - 1 - next(i for i, v in enumerate(reversed(s)) if abs(v) > threshold)
        return first / self.rate, last / self.rate

    def sound_runs(self, channel=0, threshold=0.005, gap=0.05):
        """(start, end) seconds of the runs where |sample| exceeds threshold, split at quiet
        stretches longer than gap seconds."""
        runs, start, last = [], None, None
        for i, v in enumerate(self.samples[channel]):
            if abs(v) > threshold:
                if start is None:
                    start = i
                elif i - last > gap * self.rate:
                    runs.append((start / self.rate, last / self.rate))
                    start = i
                last = i
        if start is not None:
            runs.append((start / self.rate, last / self.rate))
        return runs

    def rms(self, start, end, channel=0):
        s = self.samples[channel][int(start * self.rate):int(end * self.rate)]
        return (sum(v * v for v in s) / len(s)) ** 0.5 if s else 0.0

    def frequency(self, start, end, channel=0):
        """Estimated frequency in Hz from the rising zero crossings between two times."""
        s = self.samples[channel][int(start * self.rate):int(end * self.rate)]
        rising = [i for i in range(1, len(s)) if s[i - 1] < 0 <= s[i]]
        if len(rising) < 2:
            return 0.0
        return (len(rising) - 1) * self.rate / (rising[-1] - rising[0])


# ------------------------------------------------------------------------------------------
# Script side (runs inside the engine's process)
# ------------------------------------------------------------------------------------------

DEFAULT_MAX_FRAMES = 1800  # a scenario still running after this many frames has lost its way

data = {}
frame = 0          # frames seen by the tick callback in this run so far (read only)
_result_path = os.path.abspath(RESULT_FILE)  # the script's first directory, even after a chdir
_capture_path = os.environ.get(CAPTURE_ENVIRONMENT)
_window = None
_state = {"wait": 0, "done": False, "generator": None, "max_frames": 0, "capture_waited": False}


def report(key, value):
    """Stores a JSON-serialisable value for the test side (result.data[key])."""
    data[key] = value


def check(condition, message="check failed"):
    """Fails the scenario with message unless condition holds."""
    if not condition:
        raise ScenarioFailure(message)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def window_id():
    """X id of the engine's window (found by process id)."""
    global _window
    if _window is None:
        found = ""
        deadline = time.monotonic() + WINDOW_SEARCH_SECONDS
        while True:
            found = subprocess.run(["xdotool", "search", "--pid", str(os.getpid())],
                                   capture_output=True, text=True).stdout.split()
            if found or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        check(found, "engine window not found")
        _window = found[-1]
    return _window


def mouse_move(x, y):
    """Moves the pointer to window coordinates (x, y). NOTE: (0, 0) is not reported; use (1, 2)."""
    xdotool("mousemove", "--window", window_id(), int(x), int(y))


def mouse_down(button=1):
    xdotool("mousedown", button)


def mouse_up(button=1):
    xdotool("mouseup", button)


def type_text(text):
    """Types text as real key presses (characters reach raylib's character queue)."""
    xdotool("type", "--delay", 20, text)


def key_down(key):
    xdotool("keydown", key)


def key_up(key):
    xdotool("keyup", key)


def hold_key(key, frames=2):
    """Generator: keeps an X key (xdotool name: F3, grave, Return, BackSpace...) down for frames."""
    key_down(key)
    yield frames
    key_up(key)
    yield 1


def wait(seconds):
    """Generator: lets frames pass until `seconds` of wall time have gone by."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        yield 1


def wait_until(condition, message="condition never held", seconds=WAIT_UNTIL_SECONDS):
    """Generator: lets frames pass until condition() is true; fails after `seconds` of wall time."""
    deadline = time.monotonic() + seconds
    while not condition():
        check(time.monotonic() < deadline, "%s within %s s" % (message, seconds))
        yield 1


def _capture_started():
    return _capture_path is None or os.path.exists(_capture_path + ".started")


def press_escape():
    subprocess.run(["xdotool", "key", "Escape"], capture_output=True)


class Screenshot:
    """The window's pixels from xwd: pixel(x, y) -> (r, g, b)."""

    def __init__(self, raw):
        header = struct.unpack(">25I", raw[:100])
        header_size, self.width, self.height = header[0], header[4], header[5]
        byte_order, bits_per_pixel, self.stride = header[7], header[11], header[12]
        masks, ncolors = header[14:17], header[19]
        check(bits_per_pixel in (24, 32), "unsupported xwd depth %d" % bits_per_pixel)
        self._bpp = bits_per_pixel // 8
        self._little = byte_order == 0
        self._shifts = [(m, (m & -m).bit_length() - 1) for m in masks]
        self._pixels = raw[header_size + ncolors * 12:]

    def pixel(self, x, y):
        check(0 <= x < self.width and 0 <= y < self.height, "pixel (%d, %d) outside the window" % (x, y))
        at = y * self.stride + x * self._bpp
        value = int.from_bytes(self._pixels[at:at + self._bpp], "little" if self._little else "big")
        return tuple((value & mask) >> shift for mask, shift in self._shifts)

    def matches(self, x, y, color, tolerance=8):
        return all(abs(a - b) <= tolerance for a, b in zip(self.pixel(x, y), color))

    def bbox(self, color, tolerance=8, region=None):
        """(left, top, right, bottom) inclusive of the pixels near color, or None."""
        x0, y0, x1, y1 = region or (0, 0, self.width, self.height)
        left = top = right = bottom = None
        for y in range(y0, y1):
            for x in range(x0, x1):
                if self.matches(x, y, color, tolerance):
                    if left is None or x < left: left = x
                    if right is None or x > right: right = x
                    if top is None: top = y
                    bottom = y
        return None if left is None else (left, top, right, bottom)

    def count(self, color, tolerance=8, region=None):
        x0, y0, x1, y1 = region or (0, 0, self.width, self.height)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if self.matches(x, y, color, tolerance))

    def save_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (self.width, self.height))
            for y in range(self.height):
                out.write(bytes(c for x in range(self.width) for c in self.pixel(x, y)))


def screenshot():
    """The window's pixels as last presented (the previous frame's drawing)."""
    raw = subprocess.run(["xwd", "-id", window_id(), "-silent"], check=True, capture_output=True).stdout
    return Screenshot(raw)


def tick():
    """The tick callback that steps the generator given to prepare_run, one step per frame."""
    global frame
    frame += 1
    if _state["done"]:
        press_escape()
        return
    if _state["wait"] > 1:
        _state["wait"] -= 1
        return
    try:
        if not _state["capture_waited"]:
            # NOTE: the audio device plays nothing until the sink reads, and sounds started
            # before then would pile up at its first period
            if not _capture_started():
                check(time.monotonic() < _state["capture_deadline"] and frame <= _state["max_frames"],
                      "no audio was captured: the audio device never started ALSA's file sink "
                      "(waited %d frames, at most %d frames or %d s)"
                      % (frame, _state["max_frames"], CAPTURE_START_SECONDS))
                return
            _state["capture_waited"] = True
        if frame > _state["max_frames"]:
            raise ScenarioFailure("scenario still running after %d frames" % _state["max_frames"])
        step = next(_state["generator"])
        _state["wait"] = 1 if step is None else int(step)
    except StopIteration:
        _state["done"] = True
        press_escape()
    except BaseException:
        data["error"] = traceback.format_exc()
        _state["done"] = True
        press_escape()


def prepare_run(generator, max_frames=DEFAULT_MAX_FRAMES):
    """Readies tick for one more run() that steps generator: frame count, window and state anew."""
    global frame, _window
    frame = 0
    _window = None  # a new run() opens a new window
    _state.update(wait=0, done=False, generator=generator, max_frames=max_frames, capture_waited=False,
                  capture_deadline=time.monotonic() + CAPTURE_START_SECONDS)


def play(generator, max_frames=DEFAULT_MAX_FRAMES, **run_arguments):
    """Runs the engine with a tick callback that steps the generator; exits 1 on a failure."""
    import _tavlin
    prepare_run(generator, max_frames)
    _tavlin.register_tick_callback(tick)
    try:
        data["run_result"] = repr(_tavlin.run(**run_arguments))
    except BaseException:
        data.setdefault("error", traceback.format_exc())
    data["frames"] = frame
    finish()


def finish():
    """Writes the reported data; exits with status 1 when the scenario failed."""
    with open(_result_path, "w") as out:
        json.dump(data, out)
    if "error" in data:
        sys.stderr.write(data["error"])
        sys.exit(1)
