"""Paced audio sink: the far end of ALSA's file plugin in scenario tests.

ALSA's `file` plugin over the `null` slave is not paced: the device would write as fast as the
disk takes it. This reader consumes the stream no faster than the byte rate of its WAV header,
so the audio device runs in real time, and stores what it read as a WAV file. It writes
OUTPUT.started once it reads the stream (until then the device waits), and OUTPUT.done when
the stream has ended and the file is complete.

Usage: audio_sink.py OUTPUT
"""
import struct
import sys
import time

CHUNK = 4096


def read_exact(stream, count):
    data = b""
    while len(data) < count:
        part = stream.read(count - len(data))
        if not part:
            break
        data += part
    return data


def read_header(stream):
    """Reads RIFF/WAVE chunks up to the data chunk; returns (fmt chunk bytes, byte rate)."""
    riff = read_exact(stream, 12)
    if len(riff) < 12 or riff[:4] != b"RIFF" or riff[8:12] != b"WAVE":
        return None, 0
    fmt = b""
    while True:
        head = read_exact(stream, 8)
        if len(head) < 8:
            return None, 0
        name, size = head[:4], struct.unpack("<I", head[4:])[0]
        if name == b"data":
            break
        body = read_exact(stream, size + (size & 1))
        if name == b"fmt ":
            fmt = body[:size]
    byte_rate = struct.unpack("<I", fmt[8:12])[0] if len(fmt) >= 12 else 0
    return fmt, byte_rate


def main():
    output = sys.argv[1]
    stream = sys.stdin.buffer
    fmt, byte_rate = read_header(stream)
    data = bytearray()
    open(output + ".started", "w").close()
    if fmt:
        start = time.monotonic()
        while True:
            part = stream.read1(CHUNK) if hasattr(stream, "read1") else stream.read(CHUNK)
            if not part:
                break
            data += part
            ahead = len(data) / byte_rate - (time.monotonic() - start) if byte_rate else 0
            if ahead > 0:
                time.sleep(ahead)
    with open(output, "wb") as out:
        fmt = fmt or struct.pack("<HHIIHH", 3, 2, 48000, 48000 * 8, 8, 32)
        out.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        out.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        out.write(b"data" + struct.pack("<I", len(data)) + bytes(data))
    open(output + ".done", "w").close()


if __name__ == "__main__":
    main()
