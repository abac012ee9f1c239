#!/usr/bin/python3
"""Regenerates every file of data/Audio/ and data/Config/SoundManager.json.

    tools/audio/make_audio.sh            (or: /usr/bin/python3 tools/audio/build_audio.py)

Music: compose.py writes MIDI, FluidSynth renders it with the FluidR3 General MIDI
font, the release tail past the loop point is folded back onto the start (so the
loop is seamless), the track is brought to -16 LUFS (ffmpeg's ebur128 meter) and
encoded with oggenc at a fixed serial number. Effects and ambiances are
synthesised here with numpy, seeded, peak-normalised below -1 dBFS.
Needs: fluidsynth fluid-soundfont-gm vorbis-tools ffmpeg python3-numpy (see README).
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compose  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "data", "Audio")
CONFIG = os.path.join(ROOT, "data", "Config", "SoundManager.json")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
MUSIC_LUFS = -16.0
SFX_PEAK = 10 ** (-3.0 / 20)  # -3 dBFS before encoding; Vorbis overshoot stays under -1 dBFS

LABELS = {
    "MUSIC_DREAMING_AFRICA": "Dreaming Africa",
    "MUSIC_ATMOSPHERIC_MBIRA_AND_PAD": "Atmospheric Mbira and Pad",
    "MUSIC_MAMA_AFRICA": "Mama Africa",
    "MUSIC_AFRICA": "Africa",
    "MUSIC_TO_AFRICA": "To Africa",
    "MUSIC_INSPIRING_AFRICAN": "Inspiring African",
    "MUSIC_ETHNIC_DREAM": "Ethnic Dream",
    "MUSIC_AFRICAN_AMBIENT": "African Ambient",
    "MUSIC_AFRICA_TRAVEL": "Africa Travel",
}


def seed_of(name):
    return zlib.crc32(name.encode())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, n = w.getnchannels(), w.getnframes()
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(np.float64) / 32768.0
    return data.reshape(-1, ch)


def write_wav(path, x):
    x = np.atleast_2d(x.T).T if x.ndim == 1 else x
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(pcm.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav_path, name, quality):
    out = os.path.join(OUT, name + ".ogg")
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(seed_of(name) & 0x7FFFFFFF),
                    "--discard-comments", "-o", out, wav_path], check=True)
    return out


def loudness(wav_path):
    r = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", wav_path, "-af", "ebur128", "-f", "null", "-"],
                       capture_output=True, text=True, check=True)
    m = re.findall(r"I:\s+(-?[\d.]+) LUFS", r.stderr)
    return float(m[-1])


def soft_limit(x, knee=0.75, ceiling=0.88):
    a = np.abs(x)
    over = a > knee
    y = x.copy()
    y[over] = np.sign(x[over]) * (knee + (ceiling - knee) * np.tanh((a[over] - knee) / (ceiling - knee)))
    return y


# ---------------------------------------------------------------- music

def highpass_loop(x, cutoff):
    """Removes DC and rumble (some GM samples sit off centre). Circular, like the loop itself."""
    spec = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    gain = np.clip((f - cutoff * 0.5) / (cutoff * 0.5), 0.0, 1.0)
    return np.fft.irfft(spec * gain[:, None], n=len(x), axis=0)


def render_music(tmp, name):
    mid = os.path.join(tmp, name + ".mid")
    wav = os.path.join(tmp, name + ".raw.wav")
    loop_seconds = compose.compose(name, mid)
    subprocess.run(["fluidsynth", "-ni", "-q", "-F", wav, "-r", str(RATE), "-g", "0.6", "-T", "wav", "-O", "s16",
                    SOUNDFONT, mid], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    x = read_wav(wav)
    n = int(round(loop_seconds * RATE))
    tail = x[n:]
    y = x[:n].copy()
    y[: len(tail)] += tail[: n]  # the ring-out of the last bar sounds over the first one
    y = highpass_loop(y, 25.0)
    flat = os.path.join(tmp, name + ".flat.wav")
    write_wav(flat, y * 0.5)
    gain = 10 ** ((MUSIC_LUFS - loudness(flat)) / 20) * 0.5
    y = soft_limit(y * gain)
    final = os.path.join(tmp, name + ".wav")
    write_wav(final, y)
    encode(final, name, 0)
    return loop_seconds


# ---------------------------------------------------------------- effects

def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(t, attack, decay):
    return np.minimum(1.0, t / max(attack, 1e-4)) * np.exp(-np.maximum(0, t - attack) / decay)


def tone(freqs, t, phase=0.0):
    """Sine following an instantaneous frequency curve."""
    freqs = np.broadcast_to(freqs, t.shape)
    return np.sin(2 * np.pi * np.cumsum(freqs) / RATE + phase)


def bell(f, t, decay, partials=((1, 1.0), (2.76, 0.35), (5.4, 0.12))):
    return sum(a * np.sin(2 * np.pi * f * k * t) * np.exp(-t * k / decay) for k, a in partials)


def bandpass_noise(rng, t, lo, hi):
    """White noise shaped in the frequency domain by second-order slopes below lo and above hi."""
    n = rng.standard_normal(len(t))
    f = np.fft.rfftfreq(len(t), 1.0 / RATE)
    f[0] = 1e-3
    mask = 1 / np.sqrt(1 + (f / hi) ** 4) / np.sqrt(1 + (lo / f) ** 4)
    y = np.fft.irfft(np.fft.rfft(n) * mask, n=len(t))
    return y / (np.std(y) + 1e-12) * 0.3


def sfx_hop(rng, pitch):
    t = t_axis(0.16)
    sweep = pitch * (1 + 1.8 * t / t[-1])
    body = tone(sweep, t) * env(t, 0.005, 0.05)
    air = bandpass_noise(rng, t, 1500, 5000) * env(t, 0.01, 0.03) * 0.5
    return body + air


def sfx_landing(rng):
    t = t_axis(0.18)
    thump = tone(140 * np.exp(-t * 8), t) * env(t, 0.002, 0.05)
    wood = bell(520, t, 0.05, ((1, 1.0), (2.3, 0.4))) * 0.4
    return thump + wood + bandpass_noise(rng, t, 300, 2000) * env(t, 0.001, 0.015) * 0.6


def sfx_eat(rng, pitch):
    t = t_axis(0.24)
    out = np.zeros_like(t)
    for start in (0.0, 0.09):
        s = t - start
        m = s >= 0
        crunch = bandpass_noise(rng, t, 800, 4000 * pitch) * np.where(m, env(np.maximum(s, 0), 0.002, 0.03), 0)
        out += crunch
    gulp = tone(300 * pitch * (1 - 0.5 * t / t[-1]), t) * env(t, 0.02, 0.08) * 0.5
    return out + gulp


def sfx_coins(rng, notes, gap=0.07, length=0.5):
    t = t_axis(length)
    out = np.zeros_like(t)
    for i, f in enumerate(notes):
        s = np.maximum(t - i * gap, 0)
        out += np.where(t >= i * gap, bell(f, s, 0.25, ((1, 1.0), (3.0, 0.2), (4.2, 0.1))), 0)
    return out


def sfx_shield_hit(rng):
    t = t_axis(0.55)
    thud = tone(110 * np.exp(-t * 5), t) * env(t, 0.002, 0.08)
    ring = bell(880, t, 0.35, ((1, 0.5), (1.51, 0.35), (2.37, 0.25), (3.9, 0.1)))
    return thud * 1.2 + ring * 0.6 + bandpass_noise(rng, t, 500, 3000) * env(t, 0.001, 0.02)


def sfx_fatal(rng):
    t = t_axis(1.1)
    f = 700 * np.exp(-t * 2.2) * (1 + 0.06 * np.sin(2 * np.pi * 9 * t))
    fall = tone(f, t) * np.exp(-t * 1.5) * 0.7
    fall += 0.3 * tone(f * 1.5, t) * np.exp(-t * 2.5)
    hit = tone(90 * np.exp(-t * 4), t) * env(t, 0.002, 0.12)
    return fall + hit + bandpass_noise(rng, t, 200, 2500) * env(t, 0.001, 0.04) * 0.8


def sfx_power(rng):
    t = t_axis(0.7)
    f = 200 * 2 ** (3 * t / t[-1])
    saw = sum(np.sin(2 * np.pi * np.cumsum(f * k) / RATE) / k for k in range(1, 6))
    shape = np.minimum(1, t / 0.5) * np.exp(-np.maximum(0, t - 0.55) / 0.05)
    whoosh = bandpass_noise(rng, t, 600, 6000) * shape
    return saw * shape * 0.4 + whoosh * 0.6


def sfx_click(rng):
    t = t_axis(0.05)
    return tone(1800, t) * env(t, 0.0005, 0.008) + bandpass_noise(rng, t, 2000, 8000) * env(t, 0.0002, 0.003) * 0.5


def sfx_fanfare(notes, step, hold, length):
    t = t_axis(length)
    out = np.zeros_like(t)
    for i, f in enumerate(notes):
        s = np.maximum(t - i * step, 0)
        v = bell(f, s, hold, ((1, 1.0), (2.0, 0.3), (3.0, 0.15), (4.0, 0.06)))
        out += np.where(t >= i * step, v, 0)
    last = len(notes) * step
    s = np.maximum(t - last, 0)
    for f in (notes[0], notes[-2] if len(notes) > 2 else notes[0], notes[-1]):
        out += np.where(t >= last, 0.6 * bell(f, s, hold * 2.5), 0)
    return out


def sfx_popup(rng):
    t = t_axis(0.22)
    return tone(500 * (1 + 0.8 * np.minimum(1, t / 0.08)), t) * env(t, 0.005, 0.07)


def normalise_peak(x, peak=SFX_PEAK):
    fade = min(len(x), int(0.004 * RATE))
    x = x.copy()
    x[-fade:] *= np.linspace(1, 0, fade)
    return x * (peak / max(1e-9, np.max(np.abs(x))))


def note(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def make_effects(tmp):
    """Group id -> list of clip names."""
    groups = {}
    builds = {
        "SFX_PLAYER_MOVES": [("sfx_hop_1", lambda r: sfx_hop(r, 320)), ("sfx_hop_2", lambda r: sfx_hop(r, 360)),
                             ("sfx_hop_3", lambda r: sfx_hop(r, 290))],
        "SFX_PLAYER_EATS_BUG": [("sfx_eat_bug_1", lambda r: sfx_eat(r, 1.0)), ("sfx_eat_bug_2", lambda r: sfx_eat(r, 1.2))],
        "SFX_PLAYER_ENERGY_INCREASES": [("sfx_energy", lambda r: sfx_coins(r, [note(83), note(88), note(95)], 0.06, 0.6))],
        "SFX_PLAYER_HITS_ENEMY_BUT_HAS_A_LIFE": [("sfx_shield_hit", sfx_shield_hit)],
        "SFX_PLAYER_HITS_ENEMY_AND_DIES": [("sfx_fatal_fall", sfx_fatal)],
        "SFX_PLAYER_MAKES_IT_TO_THE_NEXT_NODE": [("sfx_landing", sfx_landing)],
        "SFX_PLAYER_MAKES_IT_TO_THE_NEXT_LEVEL": [
            ("sfx_level_up", lambda r: sfx_fanfare([note(72), note(76), note(79)], 0.09, 0.2, 0.9))],
        "SFX_PLAYER_USES_POWER_CHARGE": [("sfx_power_charge", sfx_power)],
        "SFX_GENERIC_CLICK": [("sfx_click", sfx_click)],
        "SFX_STAGE_COMPLETE": [
            ("sfx_stage_complete", lambda r: sfx_fanfare([note(67), note(72), note(76), note(79), note(84)], 0.12, 0.35, 2.0))],
        "SFX_COLLECT_COLLECTIBLE": [("sfx_collect", lambda r: sfx_coins(r, [note(88), note(93)], 0.08, 0.45))],
        "SFX_POPUP_OPEN": [("sfx_popup", sfx_popup)],
    }
    for group, clips in builds.items():
        groups[group] = []
        for clip, fn in clips:
            rng = np.random.default_rng(seed_of(clip))
            x = normalise_peak(fn(rng))
            wav = os.path.join(tmp, clip + ".wav")
            write_wav(wav, x)
            encode(wav, clip, 4)
            groups[group].append(clip)
    return groups


# ---------------------------------------------------------------- ambiances

def seamless(x, overlap):
    """Crossfades the end into the start so the clip loops without a seam."""
    n = len(x) - overlap
    y = x[:n].copy()
    ramp = np.linspace(0, 1, overlap)[:, None] if x.ndim == 2 else np.linspace(0, 1, overlap)
    y[:overlap] = x[:overlap] * ramp + x[n:] * (1 - ramp)
    return y


def wind(rng, seconds, lo, hi, rate_hz):
    t = t_axis(seconds)
    noise = bandpass_noise(rng, t, lo, hi)
    gust = 0.6 + 0.4 * np.sin(2 * np.pi * rate_hz * t + rng.uniform(0, 6.28)) * np.sin(2 * np.pi * rate_hz * 0.37 * t)
    return noise * gust


def ambiance_forest(rng, seconds=24.0):
    t = t_axis(seconds + 2)
    left = wind(rng, seconds + 2, 150, 1200, 0.11)
    right = wind(rng, seconds + 2, 150, 1200, 0.13)
    birds = np.zeros((len(t), 2))
    for _ in range(int(seconds * 0.9)):
        start = rng.uniform(0, seconds)
        f0 = rng.uniform(2400, 4200)
        chirps = rng.integers(2, 6)
        pan = rng.uniform(0.2, 0.8)
        for c in range(chirps):
            s0 = start + c * rng.uniform(0.09, 0.16)
            i0 = int(s0 * RATE)
            tt = t_axis(0.07)
            f = f0 * (1 + 0.25 * np.sin(np.pi * tt / tt[-1])) * rng.uniform(0.95, 1.05)
            v = tone(f, tt) * np.sin(np.pi * tt / tt[-1]) ** 2 * rng.uniform(0.25, 0.5)
            i1 = min(len(t), i0 + len(v))
            birds[i0:i1, 0] += v[: i1 - i0] * (1 - pan)
            birds[i0:i1, 1] += v[: i1 - i0] * pan
    x = np.stack([left, right], axis=1) * 0.45 + birds
    return seamless(x, 2 * RATE)


def ambiance_creaky(rng, seconds=24.0):
    t = t_axis(seconds + 2)
    base = np.stack([wind(rng, seconds + 2, 80, 600, 0.07), wind(rng, seconds + 2, 80, 600, 0.09)], axis=1) * 0.5
    for _ in range(int(seconds / 2.2)):
        start = rng.uniform(0, seconds)
        length = rng.uniform(0.4, 1.1)
        tt = t_axis(length)
        # a creak: a slow train of friction pulses through a wooden resonance
        rate = rng.uniform(25, 60) * (1 + 0.4 * np.sin(np.pi * tt / length))
        pulses = (np.sin(2 * np.pi * np.cumsum(rate) / RATE) > 0.97).astype(float)
        f = rng.uniform(300, 700)
        res = np.convolve(pulses, bell(f, t_axis(0.03), 0.01, ((1, 1.0), (2.1, 0.5), (3.3, 0.2))), mode="same")
        res *= np.sin(np.pi * tt / length) * rng.uniform(0.25, 0.5)
        i0 = int(start * RATE)
        i1 = min(len(t), i0 + len(res))
        pan = rng.uniform(0.2, 0.8)
        base[i0:i1, 0] += res[: i1 - i0] * (1 - pan)
        base[i0:i1, 1] += res[: i1 - i0] * pan
    return seamless(base, 2 * RATE)


def make_ambiances(tmp):
    groups = {}
    for group, clip, fn in (("AMBIENT_SOUND_FOREST", "ambiance_forest", ambiance_forest),
                            ("AMBIENT_CREAKY_WOODEN", "ambiance_creaky_wood", ambiance_creaky)):
        rng = np.random.default_rng(seed_of(clip))
        x = fn(rng)
        x = x * (10 ** (-12 / 20) / np.max(np.abs(x)))  # a background bed, well under the music
        wav = os.path.join(tmp, clip + ".wav")
        write_wav(wav, x)
        encode(wav, clip, 0)
        groups[group] = [clip]
    return groups


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.endswith(".ogg"):
            os.remove(os.path.join(OUT, f))
    with tempfile.TemporaryDirectory() as tmp:
        effects = make_effects(tmp)
        ambiances = make_ambiances(tmp)
        lengths = {}
        for name in compose.TRACKS:
            lengths[name] = render_music(tmp, name)
            print(f"{name}: {lengths[name]:.1f} s")
    clip_groups = []
    for gid, clips in ambiances.items():
        clip_groups.append({"id": gid, "label": gid, "soundType": 0, "mixer": "Ambiance",
                            "clips": [f"Audio/{c}.ogg" for c in clips]})
    for gid, clips in effects.items():
        clip_groups.append({"id": gid, "label": gid, "soundType": 1, "mixer": "SFX",
                            "clips": [f"Audio/{c}.ogg" for c in clips]})
    for gid in compose.TRACKS:
        clip_groups.append({"id": gid, "label": LABELS[gid], "soundType": 2, "mixer": "Music",
                            "clips": [f"Audio/{gid}.ogg"]})
    config = {
        "_comment": "Written by tools/audio/build_audio.py; edit the script, not this file.",
        "m_isAmbianceEnabled": True,
        "m_isSFXEnabled": True,
        "m_isMusicEnabled": True,
        "m_clipGroups": clip_groups,
        "m_volumeGroups": [
            {"id": "ambiance", "mixerParams": ["MusicVolume", "AmbianceVolume"], "volume": 1.0},
            {"id": "vo", "mixerParams": ["VoVolume"], "volume": 1.0},
            {"id": "sfx", "mixerParams": ["SFXVolume"], "volume": 1.0},
        ],
    }
    with open(CONFIG, "w") as f:
        json.dump(config, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
