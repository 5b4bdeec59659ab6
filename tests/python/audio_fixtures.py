"""Small audio files for the sound and music tests, made in the test: WAV through `wave`, QOA
through the encoder below, Ogg Vorbis and MP3 through Debian's `oggenc` and `lame` from a WAV.

The QOA encoder follows the format as raylib's decoder reads it: a file header ("qoaf" and the
samples per channel), then frames of up to 5120 samples per channel, each an 8-byte frame
header, the LMS state of every channel and 8-byte slices of 20 samples, channels interleaved
slice by slice. Each slice takes the scale factor with the least squared error, as raylib's own
encoder chooses it, so the decoded tone is close to the one given.
"""
import io
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 44100

QOA_SLICE_LEN = 20
QOA_FRAME_LEN = 256 * QOA_SLICE_LEN
QOA_SCALEFACTORS = [1, 7, 21, 45, 84, 138, 211, 304, 421, 562, 731, 928, 1157, 1419, 1715, 2048]
QOA_RECIPROCALS = [((1 << 16) + s - 1) // s for s in QOA_SCALEFACTORS]
QOA_QUANT = [7, 7, 7, 5, 5, 3, 3, 1, 0, 0, 2, 2, 4, 4, 6, 6, 6]  # index: clamped residual + 8
QOA_DEQUANT_FACTORS = [0.75, -0.75, 2.5, -2.5, 4.5, -4.5, 7, -7]


def _round_away(value):
    return int(math.floor(abs(value) + 0.5)) * (1 if value >= 0 else -1)


QOA_DEQUANT = [[_round_away(s * f) for f in QOA_DEQUANT_FACTORS] for s in QOA_SCALEFACTORS]


def tone_samples(frequency, seconds, amplitude=0.5, rate=RATE):
    """16-bit samples of a sine tone."""
    return [int(amplitude * 32767 * math.sin(2 * math.pi * frequency * i / rate))
            for i in range(int(seconds * rate))]


def wav_bytes(samples, rate=RATE):
    """A mono 16-bit WAV of the samples."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", v) for v in samples))
    return out.getvalue()


def _clamp(value, low, high):
    return low if value < low else high if value > high else value


def _qoa_div(value, scalefactor):
    reciprocal = QOA_RECIPROCALS[scalefactor]
    n = (value * reciprocal + (1 << 15)) >> 16
    return n + ((value > 0) - (value < 0)) - ((n > 0) - (n < 0))


def _qoa_encode_slice(samples, history, weights):
    """(slice word, history, weights) of the best scale factor for up to 20 samples."""
    best = None
    for scalefactor in range(16):
        h, w = list(history), list(weights)
        word, rank = scalefactor, 0
        for sample in samples:
            predicted = sum(w[i] * h[i] for i in range(4)) >> 13
            residual = sample - predicted
            quantized = QOA_QUANT[_clamp(_qoa_div(residual, scalefactor), -8, 8) + 8]
            dequantized = QOA_DEQUANT[scalefactor][quantized]
            reconstructed = _clamp(predicted + dequantized, -32768, 32767)
            penalty = max(0, ((w[0] * w[0] + w[1] * w[1] + w[2] * w[2] + w[3] * w[3]) >> 18) - 0x8FF)
            rank += (sample - reconstructed) ** 2 + penalty * penalty
            if best is not None and rank > best[0]:
                break
            delta = dequantized >> 4
            w = [w[i] + (-delta if h[i] < 0 else delta) for i in range(4)]
            h = h[1:] + [reconstructed]
            word = (word << 3) | quantized
        else:
            if best is None or rank < best[0]:
                best = (rank, word, h, w)
    _, word, history, weights = best
    word <<= (QOA_SLICE_LEN - len(samples)) * 3
    return word, history, weights


def qoa_bytes(samples, rate=RATE):
    """A mono QOA file of the 16-bit samples."""
    out = bytearray(struct.pack(">II", 0x716F6166, len(samples)))
    history, weights = [0, 0, 0, 0], [0, 0, -(1 << 13), 1 << 14]
    for start in range(0, len(samples), QOA_FRAME_LEN):
        frame = samples[start:start + QOA_FRAME_LEN]
        slices = (len(frame) + QOA_SLICE_LEN - 1) // QOA_SLICE_LEN
        size = 8 + 16 + 8 * slices
        out += struct.pack(">Q", (1 << 56) | (rate << 32) | (len(frame) << 16) | size)
        for values in (history, weights):
            word = 0
            for v in values:
                word = (word << 16) | (v & 0xFFFF)
            out += struct.pack(">Q", word)
        for at in range(0, len(frame), QOA_SLICE_LEN):
            word, history, weights = _qoa_encode_slice(frame[at:at + QOA_SLICE_LEN], history, weights)
            out += struct.pack(">Q", word)
    return bytes(out)


def _encode_with(command, samples, suffix):
    """The file a command-line encoder makes from a WAV of the samples: command(wav, output)."""
    folder = tempfile.mkdtemp(prefix="tavlin-audio-")
    source, target = os.path.join(folder, "in.wav"), os.path.join(folder, "out" + suffix)
    try:
        with open(source, "wb") as out:
            out.write(wav_bytes(samples))
        subprocess.run(command(source, target), check=True, capture_output=True, timeout=120)
        with open(target, "rb") as f:
            return f.read()
    finally:
        for path in (source, target):
            if os.path.exists(path):
                os.remove(path)
        os.rmdir(folder)


def ogg_bytes(samples):
    """An Ogg Vorbis file of the samples (oggenc)."""
    return _encode_with(lambda src, dst: ["oggenc", "-Q", "-q", "4", "-o", dst, src], samples, ".ogg")


def mp3_bytes(samples):
    """An MP3 file of the samples (lame)."""
    return _encode_with(lambda src, dst: ["lame", "--quiet", "-b", "128", src, dst], samples, ".mp3")


def ogg_pages(data):
    """(offset, granule position) of each Ogg page, in file order."""
    pages, at = [], 0
    while at + 27 <= len(data) and data[at:at + 4] == b"OggS":
        granule = struct.unpack("<q", data[at + 6:at + 14])[0]
        count = data[at + 26]
        body = sum(data[at + 27:at + 27 + count])
        pages.append((at, granule))
        at += 27 + count + body
    return pages


def ogg_headers_only(data):
    """The Ogg file cut before its first page of audio: its identification, comment and setup
    headers alone (their pages have granule position 0)."""
    for offset, granule in ogg_pages(data):
        if granule != 0:
            return data[:offset]
    raise ValueError("no audio page")
