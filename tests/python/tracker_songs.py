"""Tiny tracker songs written by hand: a 4-channel MOD ("M.K.") and a 2-channel XM, each with
one pattern (an XM may be given more) and one looped square-wave sample that sounds from the
first row to the song's end.
The keyword arguments put one field or effect where a test wants it; every offset a test
patches is named here."""
import struct

# MOD: where the fields sit
MOD_SAMPLE_1 = 20                    # the first 30-byte sample header
MOD_SONG_LENGTH = 950
MOD_ORDER = 952                      # 128 entries
MOD_PATTERNS = 1084                  # 64 rows x 4 channels x 4 bytes per pattern
MOD_ROW_BYTES = 16
MOD_PERIOD_C3 = 214
MOD_SQUARE = bytes([100] * 16 + [156] * 16)  # 32 signed bytes, one cycle

# XM: where the fields sit
XM_SONG_HEADER = 60
XM_SONG_HEADER_SIZE = 276
XM_PATTERN = XM_SONG_HEADER + XM_SONG_HEADER_SIZE
XM_PATTERN_HEADER_SIZE = 9
XM_INSTRUMENT_HEADER_SIZE = 263
XM_SAMPLE_HEADER_SIZE = 40
XM_NOTE_C4 = 49
XM_SQUARE = [100] * 16 + [-100] * 16


def mod_song(rows=64, effects=(), length=1, order=(0,), sample_words=16, loop_start_words=0,
             loop_words=16):
    """A MOD whose row 0 plays C-3 on channel 0 with sample 1 (looped) at speed 1.

    effects: (row, channel, effect, parameter) put into the pattern after that note.
    rows: the rows that sound before a break to the next position (D00 on the last of them)
    when fewer than 64.
    """
    header = bytearray(1084)
    header[0:20] = b"tiny".ljust(20, b"\0")
    sample = bytearray(30)
    sample[0:22] = b"square".ljust(22, b"\0")
    struct.pack_into(">HBBHH", sample, 22, sample_words, 0, 64, loop_start_words, loop_words)
    header[MOD_SAMPLE_1:MOD_SAMPLE_1 + 30] = sample
    header[MOD_SONG_LENGTH] = length
    header[MOD_SONG_LENGTH + 1] = 127
    for i, pattern in enumerate(order):
        header[MOD_ORDER + i] = pattern
    header[1080:1084] = b"M.K."

    patterns = bytearray(1024 * (max(order) + 1))

    def put(row, channel, sample_number, period, effect, parameter):
        at = row * MOD_ROW_BYTES + channel * 4
        patterns[at:at + 4] = bytes([(sample_number & 0xF0) | (period >> 8), period & 0xFF,
                                     ((sample_number & 0xF) << 4) | effect, parameter])

    put(0, 0, 1, MOD_PERIOD_C3, 0xF, 1)   # the note, and speed 1
    if rows < 64:
        put(rows - 1, 1, 0, 0, 0xD, 0)
    for row, channel, effect, parameter in effects:
        put(row, channel, 0, 0, effect, parameter)
    data = (MOD_SQUARE * (sample_words * 2 // len(MOD_SQUARE) + 1))[:sample_words * 2]
    return bytes(header + patterns + data)


def xm_pattern(rows, effects, channels, first_note=False):
    """The packed data of an XM pattern: empty slots (0x80) but for `effects`, and C-4 with
    instrument 1 on row 0 of channel 0 when first_note."""
    slots = {(0, 0): (XM_NOTE_C4, 1, 0, 0)} if first_note else {}
    for row, channel, effect, parameter in effects:
        note, instrument = slots.get((row, channel), (0, 0, 0, 0))[:2]
        slots[(row, channel)] = (note, instrument, effect, parameter)
    packed = bytearray()
    for row in range(rows):
        for channel in range(channels):
            if (row, channel) not in slots:
                packed.append(0x80)
                continue
            note, instrument, effect, parameter = slots[(row, channel)]
            packed += bytes([0x80 | 0x1 | 0x2 | 0x8 | 0x10, note, instrument, effect, parameter])
    return bytes(packed)


def xm_song(rows=64, effects=(), channels=2, sample_bytes=32, loop_start=0, loop_length=32,
            rows_field=None, packed_extra=b"", tempo=1, bpm=125, more_patterns=(), order=(0,)):
    """An XM whose row 0 plays C-4 on channel 0 with instrument 1 (one looped 8-bit sample).

    effects: (row, channel, effect, parameter). rows_field: the row count written in the pattern
    header when it is to differ from the rows packed. packed_extra: bytes added to the packed data.
    more_patterns: (rows, effects) of patterns 1, 2, ... after the first, whose notes go on
    sounding into them; order: the pattern at each position of the song.
    """
    packed = xm_pattern(rows, effects, channels, first_note=True) + packed_extra

    song = bytearray(b"Extended Module: " + b"tiny".ljust(20, b"\0") + b"\x1a" +
                     b"hand".ljust(20, b"\0") + b"\x04\x01")
    song += struct.pack("<IHHHHHHHH", XM_SONG_HEADER_SIZE, len(order), 0, channels, 1 + len(more_patterns), 1,
                        1, tempo, bpm) + bytes(order).ljust(256, b"\0")
    song += struct.pack("<IBHH", XM_PATTERN_HEADER_SIZE, 0, rows if rows_field is None else rows_field,
                        len(packed)) + packed
    for more_rows, more_effects in more_patterns:
        more = xm_pattern(more_rows, more_effects, channels)
        song += struct.pack("<IBHH", XM_PATTERN_HEADER_SIZE, 0, more_rows, len(more)) + more

    instrument = bytearray(XM_INSTRUMENT_HEADER_SIZE)
    struct.pack_into("<I22sBHI", instrument, 0, XM_INSTRUMENT_HEADER_SIZE, b"square", 0, 1,
                     XM_SAMPLE_HEADER_SIZE)
    sample = struct.pack("<IIIBbBBbB22s", sample_bytes, loop_start, loop_length, 64, 0, 1, 128, 0, 0,
                         b"square")
    previous, deltas = 0, bytearray()
    for i in range(sample_bytes):
        value = XM_SQUARE[i % len(XM_SQUARE)]
        deltas.append((value - previous) & 0xFF)
        previous = value
    return bytes(song + instrument + sample + deltas)


def xm_offsets(rows=64, channels=2):
    """Offsets of the fields a test patches in xm_song(rows, channels=channels)."""
    pattern = XM_PATTERN
    instrument = len(xm_song(rows=rows, channels=channels)) - XM_INSTRUMENT_HEADER_SIZE \
        - XM_SAMPLE_HEADER_SIZE - 32
    return {
        "header_size": XM_SONG_HEADER, "length": XM_SONG_HEADER + 4, "restart": XM_SONG_HEADER + 6,
        "channels": XM_SONG_HEADER + 8, "patterns": XM_SONG_HEADER + 10,
        "instruments": XM_SONG_HEADER + 12, "tempo": XM_SONG_HEADER + 16, "bpm": XM_SONG_HEADER + 18,
        "order": XM_SONG_HEADER + 20, "pattern_rows": pattern + 5, "pattern_packed": pattern + 7,
        "instrument": instrument, "samples": instrument + 27, "volume_points": instrument + 225,
        "volume_sustain": instrument + 227, "envelope_flags": instrument + 233,
        "sample": instrument + XM_INSTRUMENT_HEADER_SIZE,
    }


def patch(data, offset, fmt, *values):
    """data with struct fields `fmt` (little-endian unless fmt says otherwise) put at offset."""
    out = bytearray(data)
    fmt = fmt if fmt[0] in "<>" else "<" + fmt
    struct.pack_into(fmt, out, offset, *values)
    return bytes(out)
