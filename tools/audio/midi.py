"""A minimal Standard MIDI File (format 1) writer: enough for the music composer."""

import struct

TICKS = 480  # per quarter note


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, channel=0, program=None, volume=100, pan=64, reverb=40, chorus=0):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        for cc, v in ((7, volume), (10, pan), (91, reverb), (93, chorus)):
            self.events.append((0, 0, bytes([0xB0 | channel, cc, v])))

    def note(self, beat, length_beats, pitch, velocity):
        on = int(round(beat * TICKS))
        off = max(on + 1, int(round((beat + length_beats) * TICKS)))
        pitch = max(0, min(127, int(pitch)))
        velocity = max(1, min(127, int(velocity)))
        # note-offs sort before note-ons at the same tick so repeated notes retrigger
        self.events.append((on, 2, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((off, 1, bytes([0x80 | self.channel, pitch, 0])))

    def cc(self, beat, controller, value):
        self.events.append((int(round(beat * TICKS)), 0, bytes([0xB0 | self.channel, controller, value])))

    def encode(self, end_tick=None):
        data = bytearray()
        last = 0
        evs = sorted(self.events, key=lambda e: (e[0], e[1]))
        for tick, _, msg in evs:
            data += _vlq(tick - last) + msg
            last = tick
        end = max(last, end_tick or 0)
        data += _vlq(end - last) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write(path, tracks, bpm, end_beat):
    tempo = bytearray(b"\x00\xff\x51\x03" + int(60_000_000 / bpm).to_bytes(3, "big"))
    end_tick = int(round(end_beat * TICKS))
    tempo += _vlq(end_tick) + b"\xff\x2f\x00"
    chunks = [b"MTrk" + struct.pack(">I", len(tempo)) + bytes(tempo)]
    chunks += [t.encode(end_tick) for t in tracks]
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS))
        for c in chunks:
            f.write(c)
