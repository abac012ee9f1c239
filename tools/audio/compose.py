"""Composes the nine music loops as MIDI (General MIDI programs, channel 10 drums).

Each track is a chord loop in sections of 8 bars; layers (pad, mbira or marimba
pattern, bass, melody, hand percussion) come and go between sections, and the
last section thins out again so the loop runs back into its opening.
Every random choice comes from a generator seeded by the track's name.
"""

import random

import midi

MODES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}
PENTA = {"major": [0, 1, 2, 4, 5], "minor": [0, 2, 3, 4, 6], "dorian": [0, 2, 3, 4, 6], "mixolydian": [0, 1, 2, 4, 5]}

# General MIDI programs (0-based) and drum keys
KALIMBA, MARIMBA, XYLOPHONE, STEEL_DRUM = 108, 12, 13, 114
NEW_AGE_PAD, WARM_PAD, CHOIR_PAD, BOWED_PAD, HALO_PAD, SWEEP_PAD = 88, 89, 91, 92, 94, 95
STRINGS, CHOIR, PAN_FLUTE, FLUTE, ACOUSTIC_BASS, FRETLESS, NYLON = 48, 52, 75, 73, 32, 35, 24
HI_BONGO, LO_BONGO, MUTE_CONGA, OPEN_CONGA, LOW_CONGA, CABASA, MARACAS, SHAKER_TAMB = 60, 61, 62, 63, 64, 69, 70, 54
HI_WOOD, LO_WOOD, CLAVES = 76, 77, 75

# the nine tracks: tempo, key (MIDI root), mode, progression (scale degrees), bars, layers per section
TRACKS = {
    "MUSIC_DREAMING_AFRICA": dict(bpm=84, root=62, mode="major", prog=[0, 4, 5, 3], bars=24,
                                  pad=WARM_PAD, pattern=KALIMBA, style="mbira", bass=None, lead=FLUTE,
                                  perc="shaker", sections=["pa", "pam", "pamd", "pa"]),
    "MUSIC_ATMOSPHERIC_MBIRA_AND_PAD": dict(bpm=70, root=57, mode="minor", prog=[0, 5, 2, 6], bars=24,
                                            pad=HALO_PAD, pattern=KALIMBA, style="mbira_slow", bass=None,
                                            lead=CHOIR, perc=None, sections=["p", "pa", "pam", "pa"]),
    "MUSIC_MAMA_AFRICA": dict(bpm=104, root=55, mode="major", prog=[0, 3, 4, 3], bars=40,
                              pad=STRINGS, pattern=MARIMBA, style="marimba", bass=ACOUSTIC_BASS, lead=PAN_FLUTE,
                              perc="conga", sections=["ad", "abd", "abdm", "pabdm", "ad"]),
    "MUSIC_AFRICA": dict(bpm=112, root=52, mode="minor", prog=[0, 0, 5, 6], bars=40,
                         pad=NEW_AGE_PAD, pattern=MARIMBA, style="marimba_fast", bass=FRETLESS, lead=KALIMBA,
                         perc="djembe", sections=["d", "ad", "abd", "abdm", "abd"]),
    "MUSIC_TO_AFRICA": dict(bpm=92, root=53, mode="major", prog=[0, 5, 3, 4], bars=32,
                            pad=CHOIR_PAD, pattern=NYLON, style="pluck", bass=ACOUSTIC_BASS, lead=PAN_FLUTE,
                            perc="shaker", sections=["pa", "pabm", "pabmd", "pa"]),
    "MUSIC_INSPIRING_AFRICAN": dict(bpm=96, root=60, mode="major", prog=[0, 4, 5, 3], bars=32,
                                    pad=STRINGS, pattern=MARIMBA, style="marimba", bass=ACOUSTIC_BASS, lead=CHOIR,
                                    perc="conga", sections=["pa", "pabd", "pabdm", "pab"]),
    "MUSIC_ETHNIC_DREAM": dict(bpm=88, root=50, mode="dorian", prog=[0, 3, 0, 6], bars=32,
                               pad=BOWED_PAD, pattern=KALIMBA, style="mbira", bass=FRETLESS, lead=FLUTE,
                               perc="bongo", sections=["pa", "pad", "pabdm", "pa"]),
    "MUSIC_AFRICAN_AMBIENT": dict(bpm=60, root=59, mode="minor", prog=[0, 5, 3, 4], bars=24,
                                  pad=SWEEP_PAD, pattern=KALIMBA, style="sparse", bass=None, lead=None,
                                  perc=None, sections=["p", "pa", "pa"]),
    "MUSIC_AFRICA_TRAVEL": dict(bpm=120, root=57, mode="mixolydian", prog=[0, 6, 3, 0], bars=40,
                                pad=WARM_PAD, pattern=MARIMBA, style="marimba_fast", bass=ACOUSTIC_BASS,
                                lead=STEEL_DRUM, perc="conga", sections=["ad", "abd", "abdm", "pabdm", "abd"]),
}


def chord(cfg, degree, octave_shift=0, size=3):
    """MIDI notes of the diatonic chord on a scale degree."""
    scale = MODES[cfg["mode"]]
    notes = []
    for k in range(size):
        d = degree + 2 * k
        notes.append(cfg["root"] + 12 * (d // 7) + scale[d % 7] + 12 * octave_shift)
    return notes


def penta_note(cfg, index):
    scale = MODES[cfg["mode"]]
    pent = PENTA[cfg["mode"]]
    octave, i = divmod(index, len(pent))
    d = pent[i]
    return cfg["root"] + 12 * octave + scale[d]


def section_of(cfg, bar):
    per = cfg["bars"] // len(cfg["sections"])
    return cfg["sections"][min(bar // per, len(cfg["sections"]) - 1)]


def compose(name, path):
    cfg = TRACKS[name]
    rng = random.Random(name)
    bars = cfg["bars"]
    tracks = []
    pad = midi.Track(0, cfg["pad"], volume=78, pan=64, reverb=90, chorus=40)
    pat = midi.Track(1, cfg["pattern"], volume=100, pan=52, reverb=60)
    echo = midi.Track(2, cfg["pattern"], volume=70, pan=80, reverb=70)
    bass = midi.Track(3, cfg["bass"] or 0, volume=92, pan=64, reverb=20)
    lead = midi.Track(4, cfg["lead"] or 0, volume=84, pan=70, reverb=70)
    drums = midi.Track(9, None, volume=88, pan=64, reverb=30)

    # a two-bar melodic motif, varied on each repeat
    motif = []
    pos = 0.0
    idx = rng.randrange(5, 9)
    while pos < 8:
        length = rng.choice([0.5, 1, 1, 1.5, 2])
        if pos + length > 8:
            length = 8 - pos
        if rng.random() < 0.2:
            motif.append((pos, length, None))
        else:
            idx = max(3, min(12, idx + rng.choice([-2, -1, -1, 1, 1, 2, 0])))
            motif.append((pos, length, idx))
        pos += length

    for bar in range(bars):
        sec = section_of(cfg, bar)
        deg = cfg["prog"][bar % len(cfg["prog"])]
        beat0 = bar * 4
        tones = chord(cfg, deg, 0, 4)
        if "p" in sec:
            for n in chord(cfg, deg, -1 if cfg["root"] >= 57 else 0, 3):
                pad.note(beat0, 4, n, 58 + rng.randrange(8))
        if "a" in sec:
            style = cfg["style"]
            if style in ("mbira", "mbira_slow"):
                # two interlocking hands: low hand on the beat, high hand off the beat
                step = 0.5 if style == "mbira" else 1.0
                order = [0, 2, 1, 3, 2, 0, 3, 1]
                for i in range(int(4 / step)):
                    n = tones[order[i % len(order)]] + 12
                    pat.note(beat0 + i * step, step * 1.8, n, 78 + rng.randrange(18))
                    if style == "mbira" and i % 2 == 1:
                        echo.note(beat0 + i * step + 0.25, 0.6, tones[(i + 1) % 3] + 24, 50 + rng.randrange(15))
            elif style in ("marimba", "marimba_fast"):
                step = 0.5 if style == "marimba" else 0.25
                pattern = [0, 2, 1, 2, 3, 2, 1, 2] if style == "marimba" else [0, 1, 2, 1, 3, 1, 2, 1,
                                                                              0, 2, 3, 2, 1, 2, 3, 2]
                for i in range(int(4 / step)):
                    if style == "marimba_fast" and rng.random() < 0.12:
                        continue  # breathing gaps keep the fast pattern from droning
                    n = tones[pattern[i % len(pattern)]] + 12
                    accent = 20 if (i * step) % 1 == 0 else 0
                    pat.note(beat0 + i * step, step, n, 70 + accent + rng.randrange(10))
            elif style == "pluck":
                for i, k in enumerate([0, 1, 2, 3, 2, 1, 2, 1]):
                    pat.note(beat0 + i * 0.5, 0.9, tones[k] + 12, 72 + rng.randrange(14))
            elif style == "sparse":
                for i in range(3):
                    if rng.random() < 0.7:
                        b = rng.choice([0, 1, 1.5, 2, 2.5, 3])
                        pat.note(beat0 + b, 2, tones[rng.randrange(4)] + 24, 55 + rng.randrange(20))
        if "b" in sec and cfg["bass"] is not None:
            root = tones[0] - 24 if tones[0] - 24 >= 28 else tones[0] - 12
            fifth = tones[2] - 24 if tones[2] - 24 >= 28 else tones[2] - 12
            for b, n, l in [(0, root, 1.4), (1.5, root, 0.5), (2, fifth, 1.0), (3, root + 12, 0.5), (3.5, fifth, 0.5)]:
                bass.note(beat0 + b, l, n, 88 + rng.randrange(10))
        if "m" in sec and cfg["lead"] is not None:
            half = bar % 2
            shift = 0 if (bar // 2) % 2 == 0 else rng.choice([0, 1, -1])
            for (p, l, i) in motif:
                if half * 4 <= p < half * 4 + 4 and i is not None:
                    lead.note(beat0 + p - half * 4, l * 0.95, penta_note(cfg, i + shift), 72 + rng.randrange(16))
        if "d" in sec and cfg["perc"]:
            kind = cfg["perc"]
            for s in range(16):
                b = beat0 + s * 0.25
                if kind == "shaker":
                    if s % 2 == 0:
                        drums.note(b, 0.2, SHAKER_TAMB if s % 4 == 2 else MARACAS, 40 + (15 if s % 4 == 2 else 0))
                    if s in (0, 10):
                        drums.note(b, 0.3, LOW_CONGA, 70)
                elif kind == "conga":
                    hits = {0: LOW_CONGA, 3: MUTE_CONGA, 6: OPEN_CONGA, 8: LOW_CONGA, 10: MUTE_CONGA, 11: OPEN_CONGA,
                            14: OPEN_CONGA}
                    if s in hits:
                        drums.note(b, 0.25, hits[s], 75 + rng.randrange(20))
                    if s % 2 == 0:
                        drums.note(b, 0.2, CABASA, 35 + rng.randrange(12))
                elif kind == "djembe":
                    hits = {0: LOW_CONGA, 2: MUTE_CONGA, 3: MUTE_CONGA, 6: OPEN_CONGA, 8: LOW_CONGA, 12: OPEN_CONGA,
                            13: MUTE_CONGA, 15: HI_BONGO}
                    if s in hits:
                        drums.note(b, 0.25, hits[s], 80 + rng.randrange(25))
                    if s % 2 == 1:
                        drums.note(b, 0.2, MARACAS, 35 + rng.randrange(10))
                elif kind == "bongo":
                    hits = {0: LO_BONGO, 3: HI_BONGO, 4: HI_BONGO, 7: LO_BONGO, 10: HI_BONGO, 12: LO_BONGO}
                    if s in hits:
                        drums.note(b, 0.2, hits[s], 60 + rng.randrange(20))
                    if s == 8:
                        drums.note(b, 0.2, LO_WOOD, 50)
    tracks = [pad, pat, echo, drums]
    if cfg["bass"] is not None:
        tracks.append(bass)
    if cfg["lead"] is not None:
        tracks.append(lead)
    loop_beats = bars * 4
    # events past the loop only let the last notes ring out; the renderer folds that tail onto the start
    for t in tracks:
        t.events = [e for e in t.events if e[0] < loop_beats * midi.TICKS or (e[2][0] & 0xF0) == 0x80]
        t.events = [(min(e[0], loop_beats * midi.TICKS), e[1], e[2]) for e in t.events]
    midi.write(path, tracks, cfg["bpm"], loop_beats + 4 * cfg["bpm"] / 60)
    return bars * 4 * 60.0 / cfg["bpm"]
