#!/usr/bin/env python3
"""Makes the game's nine sounds and writes them to assets/Sounds/ as mono Ogg Vorbis files.

    python3 tools/make_sounds.py [OUTPUT_DIR] [--keep-wav DIR]

Everything is synthesised here from sine waves and seeded noise (Python's standard library
only), so the same script always gives the same sounds. Short effects are 44.1 kHz; the two
music loops are 22.05 kHz to keep them small, and wrap around: a note's tail that runs past
the end of the loop is mixed into its start, so the loop repeats without a seam.

Each sound is made as a 16-bit WAV, encoded with oggenc (Debian's vorbis-tools, which
scripts/setup --content installs) with a fixed stream serial, decoded back with oggdec and
compared with the WAV: length, RMS, peak and the difference's level are printed, and a sound
whose decoded length differs or whose level moved by more than the limits below stops the
script. libvorbis gives the same bytes for the same input and version; another version of it
may round a little differently (the comparison still holds). --keep-wav keeps the WAVs in DIR.
"""

import argparse
import array
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

EFFECT_RATE = 44100  # Hz
MUSIC_RATE = 22050  # Hz
TWO_PI = 2 * math.pi
SEED = 1234


# --- output ------------------------------------------------------------------------------------


# Vorbis quality (oggenc -q, -1 to 10): the short effects are a few kilobytes at any setting, so
# they get a good one; the two music loops, most of the bytes, a middle one.
EFFECT_QUALITY = 4
MUSIC_QUALITY = 1.5
STREAM_SERIAL = 1  # oggenc picks a random one otherwise, and the bytes change every run
# What an encoded sound may differ from its WAV by: its RMS and its peak, in dB (Vorbis shifts the
# phases, so a drum's attack may peak a little higher or lower, never at full scale), and the level
# of the difference under the sound's RMS (a signal-to-noise ratio, dB).
MAX_RMS_CHANGE_DB = 0.5
MAX_PEAK_CHANGE_DB = 2.5
MIN_SNR_DB = 15.0


def write_wav(path, samples, rate, peak):
    """Scales `samples` so the loudest is `peak` (0..1 of full scale) and writes a 16-bit WAV."""
    loudest = max(abs(s) for s in samples) or 1.0
    gain = peak / loudest
    frames = struct.pack(
        "<%dh" % len(samples),
        *(max(-32767, min(32767, int(round(s * gain * 32767)))) for s in samples),
    )
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


def read_wav(path):
    """(samples as floats of full scale, rate) of a 16-bit mono WAV."""
    with wave.open(path, "rb") as wav_in:
        if wav_in.getsampwidth() != 2 or wav_in.getnchannels() != 1:
            raise SystemExit("%s: expected 16-bit mono" % path)
        data = array.array("h", wav_in.readframes(wav_in.getnframes()))
        if sys.byteorder != "little":
            data.byteswap()
        return [v / 32768 for v in data], wav_in.getframerate()


def level_db(value):
    return 20 * math.log10(max(value, 1e-9))


def encode(wav_path, ogg_path, quality):
    subprocess.run(["oggenc", "--quiet", "-q", str(quality), "--serial", str(STREAM_SERIAL),
                    "-o", ogg_path, wav_path], check=True)


def compare(name, wav_path, ogg_path, scratch):
    """Decodes `ogg_path` back and measures it against the WAV it was made from; prints one line
    and returns a fault, or None."""
    decoded = os.path.join(scratch, name + ".decoded.wav")
    subprocess.run(["oggdec", "--quiet", "-o", decoded, ogg_path], check=True)
    a, rate = read_wav(wav_path)
    b, decoded_rate = read_wav(decoded)
    rms_a = math.sqrt(sum(x * x for x in a) / len(a))
    rms_b = math.sqrt(sum(x * x for x in b) / max(1, len(b)))
    peak_a = max(abs(x) for x in a)
    peak_b = max((abs(x) for x in b), default=0.0)
    n = min(len(a), len(b))
    error = math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(n)) / max(1, n))
    snr = level_db(rms_a) - level_db(error)
    print("%-16s %6.3f s -> %6.3f s  RMS %6.1f -> %6.1f dBFS  peak %6.1f -> %6.1f dBFS  SNR %5.1f dB"
          "  %7d -> %6d bytes" % (name, len(a) / rate, len(b) / decoded_rate, level_db(rms_a),
                                  level_db(rms_b), level_db(peak_a), level_db(peak_b), snr,
                                  os.path.getsize(wav_path), os.path.getsize(ogg_path)))
    if decoded_rate != rate or len(b) != len(a):
        return "%s: decoded %d frames at %d Hz, made %d at %d Hz" % (name, len(b), decoded_rate, len(a), rate)
    if abs(level_db(rms_b) - level_db(rms_a)) > MAX_RMS_CHANGE_DB:
        return "%s: RMS moved by more than %.1f dB" % (name, MAX_RMS_CHANGE_DB)
    if abs(level_db(peak_b) - level_db(peak_a)) > MAX_PEAK_CHANGE_DB or peak_b >= 1:
        return "%s: peak moved by more than %.1f dB or reached full scale" % (name, MAX_PEAK_CHANGE_DB)
    if snr < MIN_SNR_DB:
        return "%s: the difference is only %.1f dB under the sound" % (name, snr)
    return None


def fade_edges(samples, rate, fade_in=0.001, fade_out=0.01):
    """Raised-cosine ramps at both ends, so a clip starts and stops without a click."""
    n_in = max(1, int(fade_in * rate))
    n_out = max(1, int(fade_out * rate))
    for i in range(min(n_in, len(samples))):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, len(samples))):
        samples[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    return samples


def soft_limit(samples, drive=1.6):
    """Gentle saturation that rounds off the loudest peaks (drum hits) of a mix."""
    loudest = max(abs(s) for s in samples) or 1.0
    norm = math.tanh(drive)
    return [math.tanh(drive * s / loudest) / norm for s in samples]


def remove_dc(samples):
    mean = sum(samples) / len(samples)
    return [s - mean for s in samples]


# --- filters -----------------------------------------------------------------------------------


def lowpass(samples, cutoff, rate):
    """One-pole low-pass at `cutoff` Hz."""
    a = 1 - math.exp(-TWO_PI * cutoff / rate)
    y = 0.0
    out = []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff, rate):
    low = lowpass(samples, cutoff, rate)
    return [x - l for x, l in zip(samples, low)]


def bandpass(samples, centre, q, rate):
    """RBJ band-pass biquad (0 dB peak) around `centre` Hz."""
    w = TWO_PI * centre / rate
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def noise(rng, n):
    return [rng.random() * 2 - 1 for _ in range(n)]


# --- short effects (44.1 kHz) -----------------------------------------------------------------


def partials(n, rate, modes, start=0):
    """Decaying sine partials: each mode is (frequency Hz, amplitude, decay time constant s)."""
    out = [0.0] * n
    for freq, amp, tau in modes:
        if freq >= rate / 2:
            continue
        w = TWO_PI * freq / rate
        k = math.exp(-1 / (tau * rate))
        e = amp
        for i in range(start, n):
            out[i] += e * math.sin(w * (i - start))
            e *= k
    return out


def click(rng):
    """A short UI tick: a high, very fast-decaying blip with a touch of noise."""
    rate = EFFECT_RATE
    n = int(0.045 * rate)
    tone = partials(n, rate, [(2400, 1.0, 0.004), (1200, 0.5, 0.007), (4800, 0.25, 0.002)])
    hiss = highpass(noise(rng, n), 3000, rate)
    out = [t + 0.35 * h * math.exp(-i / (0.0015 * rate)) for i, (t, h) in enumerate(zip(tone, hiss))]
    return fade_edges(out, rate, 0.0003, 0.005)


def chime(n, rate, freq, start, decay, gate=None):
    """A bright bell note: a few partials, the upper ones fading faster; cut at `gate` s."""
    modes = [(freq, 1.0, decay), (freq * 2, 0.45, decay * 0.6), (freq * 3, 0.2, decay * 0.35),
             (freq * 4.17, 0.12, decay * 0.2)]
    note = partials(n, rate, modes, start)
    attack = int(0.002 * rate)
    for i in range(start, min(n, start + attack)):
        note[i] *= (i - start) / attack
    if gate is not None:
        release = int(0.012 * rate)
        end = start + int(gate * rate)
        for i in range(end, n):
            note[i] *= max(0.0, 1 - (i - end) / release)
    return note


def coin_collect(rng):
    """Two-note bright chime, a fourth up: B5, then E6 ringing out."""
    del rng
    rate = EFFECT_RATE
    n = int(0.55 * rate)
    first = chime(n, rate, 987.77, 0, 0.25, gate=0.085)
    second = chime(n, rate, 1318.51, int(0.08 * rate), 0.22)
    out = [a * 0.85 + b for a, b in zip(first, second)]
    return fade_edges(out, rate, 0.0005, 0.04)


def swept_sine(n, rate, low, high, sweep_tau, amp_tau, attack=0.002):
    """A sine whose pitch falls from `high` to `low` Hz, under an exponential decay."""
    out = []
    phase = 0.0
    attack_n = max(1, int(attack * rate))
    for i in range(n):
        t = i / rate
        freq = low + (high - low) * math.exp(-t / sweep_tau)
        phase += TWO_PI * freq / rate
        env = math.exp(-t / amp_tau) * min(1.0, i / attack_n)
        out.append(math.sin(phase) * env)
    return out


def body(rng):
    """A soft thump of a body hit: low falling tone and muffled noise, no sharp edge."""
    rate = EFFECT_RATE
    n = int(0.28 * rate)
    # Gently driven so its overtones (200-600 Hz) carry on a phone's small speaker.
    thump = [math.tanh(1.8 * s) for s in swept_sine(n, rate, 70, 170, 0.03, 0.07, attack=0.004)]
    muffle = lowpass(lowpass(noise(rng, n), 900, rate), 900, rate)
    out = [t + 1.4 * m * math.exp(-i / (0.035 * rate)) for i, (t, m) in enumerate(zip(thump, muffle))]
    return fade_edges(out, rate, 0.002, 0.03)


def body_attack(rng):
    """A punchy hit: a driven, fast-falling low tone, a smack of mid noise and a crack on top."""
    rate = EFFECT_RATE
    n = int(0.32 * rate)
    punch = [math.tanh(2.2 * s) for s in swept_sine(n, rate, 60, 220, 0.018, 0.075, attack=0.001)]
    smack = bandpass(noise(rng, n), 1800, 0.9, rate)
    crack = highpass(noise(rng, n), 4000, rate)
    out = []
    for i in range(n):
        t = i / rate
        out.append(punch[i] + 1.3 * smack[i] * math.exp(-t / 0.025) + 0.5 * crack[i] * math.exp(-t / 0.004))
    return fade_edges(out, rate, 0.0003, 0.03)


def metal_modes(rng, base, ratios, amp_tilt, decay, decay_tilt):
    """Inharmonic partials of a struck bar or blade, slightly detuned at random."""
    modes = []
    for k, ratio in enumerate(ratios):
        freq = base * ratio * (1 + (rng.random() - 0.5) * 0.01)
        modes.append((freq, amp_tilt ** k, decay * decay_tilt ** k))
    return modes


def weapon_attack(rng):
    """A blade hitting a body: a sharp metallic strike of inharmonic partials, gone quickly."""
    rate = EFFECT_RATE
    n = int(0.45 * rate)
    # Free-bar mode ratios give the "blade" colour; short decays keep it a hit, not a bell.
    ring = partials(n, rate, metal_modes(rng, 760, [1, 2.756, 5.404, 8.933, 13.34], 0.7, 0.07, 0.7))
    slice_ = bandpass(noise(rng, n), 5200, 1.2, rate)
    strike = highpass(noise(rng, n), 2500, rate)
    body_ = swept_sine(n, rate, 90, 200, 0.02, 0.05)
    out = []
    for i in range(n):
        t = i / rate
        out.append(ring[i] + 0.9 * slice_[i] * math.exp(-t / 0.045) + 0.8 * strike[i] * math.exp(-t / 0.005)
                   + 0.35 * body_[i])
    return fade_edges(out, rate, 0.0003, 0.05)


def weapon_collision(rng):
    """Two weapons clashing: two ringing metal bodies, beating against each other."""
    rate = EFFECT_RATE
    n = int(1.2 * rate)
    ratios_a = [1, 2.32, 3.87, 5.21, 6.69, 8.1, 10.6, 13.2]
    ratios_b = [1, 2.41, 3.95, 5.5, 7.03, 9.4, 12.1]
    modes = metal_modes(rng, 523, ratios_a, 0.72, 0.42, 0.72)
    modes += metal_modes(rng, 547, ratios_b, 0.68, 0.36, 0.7)
    # Each low mode doubled a few hertz apart, so it shimmers as real metal does.
    modes += [(f * 1.0035, a * 0.6, tau * 0.9) for f, a, tau in modes[:3]]
    ring = partials(n, rate, modes)
    strike = highpass(noise(rng, n), 3000, rate)
    out = [r + 1.2 * s * math.exp(-i / (0.007 * rate)) for i, (r, s) in enumerate(zip(ring, strike))]
    return fade_edges(out, rate, 0.0003, 0.08)


def finish_blow(rng):
    """The blow that decides a battle: a deep driven boom, a hard crack and a long low tail."""
    rate = EFFECT_RATE
    n = int(1.1 * rate)
    boom = [math.tanh(2.6 * s) for s in swept_sine(n, rate, 42, 260, 0.03, 0.32, attack=0.001)]
    crack = highpass(noise(rng, n), 3000, rate)
    smack = bandpass(noise(rng, n), 1400, 0.8, rate)
    rumble = lowpass(lowpass(noise(rng, n), 180, rate), 180, rate)
    out = []
    for i in range(n):
        t = i / rate
        out.append(boom[i] + 0.9 * crack[i] * math.exp(-t / 0.006) + 1.2 * smack[i] * math.exp(-t / 0.04)
                   + 3.0 * rumble[i] * math.exp(-t / 0.35))
    return fade_edges(soft_limit(out, 1.4), rate, 0.0003, 0.12)


# --- music (22.05 kHz, looping) --------------------------------------------------------------

NOTE_NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(note):
    """'A4' -> 440.0; accepts '#' and 'b': 'G#3', 'Bb2'."""
    name, rest = note[0], note[1:]
    shift = 0
    if rest and rest[0] in "#b":
        shift = 1 if rest[0] == "#" else -1
        rest = rest[1:]
    semitones = NOTE_NAMES[name] + shift + (int(rest) - 4) * 12
    return 440.0 * 2 ** (semitones / 12)


class Loop:
    """A mix buffer that wraps: whatever is added past the end continues at the start."""

    def __init__(self, seconds, rate):
        self.rate = rate
        self.buf = [0.0] * int(round(seconds * rate))

    def add(self, at_seconds, samples, gain=1.0):
        n = len(self.buf)
        start = int(round(at_seconds * self.rate))
        for i, s in enumerate(samples):
            self.buf[(start + i) % n] += s * gain


def adsr(n, rate, attack, decay, sustain, release, gate):
    """Envelope of `n` samples: up in `attack`, down to `sustain` in `decay`, held until
    `gate` seconds, then down to 0 in `release`."""
    out = []
    gate_n = int(gate * rate)
    level = 0.0
    for i in range(n):
        t = i / rate
        if i < gate_n:
            if t < attack:
                level = t / attack
            elif t < attack + decay:
                level = 1 - (1 - sustain) * (t - attack) / decay
            else:
                level = sustain
            held = level
        else:
            level = held * max(0.0, 1 - (t - gate) / release)
        out.append(level)
    return out


def tone(freq, seconds, rate, harmonics, detune=0.0):
    """Additive tone: harmonics are (multiple, amplitude); those above Nyquist are left out."""
    n = int(seconds * rate)
    out = [0.0] * n
    for mult, amp in harmonics:
        f = freq * mult * (1 + detune)
        if f >= rate / 2:
            continue
        w = TWO_PI * f / rate
        for i in range(n):
            out[i] += amp * math.sin(w * i)
    return out


def saw_harmonics(count, rolloff=1.0):
    return [(k, (1.0 / k) ** rolloff) for k in range(1, count + 1)]


def pluck(freq, seconds, rate, rng, brightness=0.5):
    """Karplus-Strong plucked string; `brightness` 0..1 sets how fast the highs die."""
    period = max(2, int(round(rate / freq)))
    line = [rng.random() * 2 - 1 for _ in range(period)]
    line = lowpass(line, 1000 + 5000 * brightness, rate)
    out = []
    n = int(seconds * rate)
    keep = 0.5 * (0.996 + 0.0035 * brightness)
    for i in range(n):
        j = i % period
        s = line[j]
        out.append(s)
        line[j] = keep * (s + line[(j + 1) % period])
    return out


def kick(rate, level=1.0, decay=0.22):
    n = int(0.35 * rate)
    return [s * level for s in swept_sine(n, rate, 45, 140, 0.03, decay, attack=0.001)]


def snare(rate, rng, level=1.0):
    n = int(0.25 * rate)
    rattle = highpass(noise(rng, n), 1500, rate)
    body_ = partials(n, rate, [(190, 0.8, 0.06), (330, 0.4, 0.04)])
    return [level * (0.9 * r * math.exp(-i / (0.07 * rate)) + b) for i, (r, b) in enumerate(zip(rattle, body_))]


def hat(rate, rng, level=1.0, decay=0.03):
    n = int((decay * 6) * rate)
    hiss = highpass(highpass(noise(rng, n), 6000, rate), 6000, rate)
    return [level * h * math.exp(-i / (decay * rate)) for i, h in enumerate(hiss)]


def shaker(rate, rng, level=1.0):
    n = int(0.09 * rate)
    grains = bandpass(noise(rng, n), 5000, 1.5, rate)
    return [level * g * math.sin(math.pi * i / n) ** 2 for i, g in enumerate(grains)]


def crash(rate, rng, level=1.0):
    n = int(1.6 * rate)
    hiss = highpass(noise(rng, n), 4000, rate)
    return [level * h * math.exp(-i / (0.45 * rate)) for i, h in enumerate(hiss)]


def bg_normal(rng):
    """The menu loop: 90 bpm, eight bars of Am - F - C - G, warm pads, a slow bell melody over
    soft plucked arpeggios, a round bass, a soft kick and shaker."""
    rate = MUSIC_RATE
    beat = 60 / 90
    bars = 8
    mix = Loop(bars * 4 * beat, rate)

    chords = [  # (bass, pad and arpeggio notes), two bars each
        ("A2", ["A3", "C4", "E4", "A4"]),
        ("F2", ["F3", "A3", "C4", "F4"]),
        ("C3", ["G3", "C4", "E4", "G4"]),
        ("G2", ["G3", "B3", "D4", "G4"]),
    ]
    pad_harmonics = [(1, 1.0), (2, 0.25), (3, 0.08)]
    for c, (bass, notes) in enumerate(chords):
        start = c * 8 * beat
        length = 8 * beat
        # Pads: slow swell; the release runs into the next chord (and, at the end, the start).
        for note in notes[:3]:
            for detune in (-0.0015, 0.0015):
                sound = tone(hz(note), length + 1.2, rate, pad_harmonics, detune)
                env = adsr(len(sound), rate, 0.8, 1.0, 0.7, 1.2, length)
                mix.add(start, [s * e for s, e in zip(sound, env)], 0.05)
        # Bass: root on beats 1 and 3, the fifth leading on beat 4 of the second bar.
        for b in range(8):
            if b in (0, 2, 4, 6):
                f = hz(bass)
            elif b == 7:
                f = hz(bass) * 1.5
            else:
                continue
            sound = tone(f, beat * 1.8, rate, [(1, 1.0), (2, 0.35), (3, 0.1)])
            env = adsr(len(sound), rate, 0.01, 0.4, 0.6, 0.3, beat * 1.5)
            mix.add(start + b * beat, [s * e for s, e in zip(sound, env)], 0.22)
        # Arpeggio: plucked chord tones in eighths.
        pattern = [0, 1, 2, 3, 2, 1, 2, 1]
        for e in range(16):
            note = notes[pattern[e % 8]]
            sound = pluck(hz(note) * 2, beat * 1.5, rate, rng, brightness=0.35)
            accent = 1.0 if e % 2 == 0 else 0.7
            mix.add(start + e * beat / 2, sound, 0.07 * accent)

    melody = [  # (note or None, beats), eight bars
        ("E5", 2), ("D5", 1), ("C5", 1), ("A4", 3), (None, 1),
        ("A4", 1), ("C5", 1), ("F5", 2), ("E5", 3), (None, 1),
        ("G5", 2), ("E5", 1), ("D5", 1), ("C5", 3), (None, 1),
        ("D5", 2), ("B4", 1), ("G4", 1), ("B4", 2), ("D5", 2),
    ]
    at = 0.0
    for note, beats in melody:
        if note:
            f = hz(note)
            sound = tone(f, beats * beat + 1.0, rate, [(1, 1.0), (2, 0.3), (3.01, 0.12), (4.2, 0.04)])
            env = [math.exp(-i / (0.9 * rate)) * min(1.0, i / (0.012 * rate)) for i in range(len(sound))]
            mix.add(at, [s * e for s, e in zip(sound, env)], 0.12)
        at += beats * beat

    for b in range(bars * 4):
        t = b * beat
        if b % 2 == 0:
            mix.add(t, kick(rate, decay=0.16), 0.22)
        mix.add(t + beat / 2, shaker(rate, rng), 0.09)
        mix.add(t, shaker(rate, rng), 0.04)
        if b % 4 == 3:
            mix.add(t + beat * 0.75, shaker(rate, rng), 0.05)

    return soft_limit(remove_dc(mix.buf), 1.2)


def bg_fight(rng):
    """The fight loop: 150 bpm, twelve bars (Am Am F G | Dm Dm F E | Am Am F G with a drum
    fill), driving eighth-note bass, power-chord stabs, a lead riff in the middle section,
    kick and snare on the beat, busy hats."""
    rate = MUSIC_RATE
    beat = 60 / 150
    bars = 12
    mix = Loop(bars * 4 * beat, rate)
    progression = ["A", "A", "F", "G", "D", "D", "F", "E", "A", "A", "F", "G"]
    minor = {"A": True, "D": True, "F": False, "G": False, "E": False}

    saw = saw_harmonics(14, 1.1)
    for bar, root in enumerate(progression):
        start = bar * 4 * beat
        bass_root = hz(root + "2")
        # Bass: eighths, root with octave and fifth jumps, each note a filtered pluck.
        steps = [1, 1, 2, 1, 1, 1.5, 2, 1]
        for e, mult in enumerate(steps):
            sound = tone(bass_root * mult, beat * 0.55, rate, saw)
            sound = lowpass(sound, 900, rate)
            env = adsr(len(sound), rate, 0.004, 0.12, 0.5, 0.04, beat * 0.45)
            mix.add(start + e * beat / 2, [s * v for s, v in zip(sound, env)], 0.16)
        # Stabs: root, fifth and octave, on the one and the off-beats of two and four.
        chord_root = hz(root + "3")
        for at_beat, length in ((0, 0.9), (1.5, 0.4), (3.5, 0.4)):
            voiced = [0.0] * int(beat * (length + 0.3) * rate)
            for mult in (1, 1.5, 2):
                part = tone(chord_root * mult, beat * (length + 0.3), rate, saw_harmonics(8, 1.3))
                voiced = [v + p for v, p in zip(voiced, part)]
            voiced = lowpass(voiced, 2200, rate)
            env = adsr(len(voiced), rate, 0.005, 0.15, 0.45, 0.08, beat * length)
            mix.add(start + at_beat * beat, [s * v for s, v in zip(voiced, env)], 0.05)
        # Lead riff in the middle section, over Dm Dm F E.
        if 4 <= bar <= 7:
            third = "F5" if minor[root] else ("G#5" if root == "E" else "A5")
            riffs = {
                "D": [("D5", 0.5), ("F5", 0.5), ("A5", 1), ("G5", 0.5), ("F5", 0.5), ("E5", 0.5), ("D5", 0.5)],
                "F": [("C5", 0.5), ("F5", 0.5), (third, 1), ("G5", 0.5), ("F5", 0.5), ("C5", 1)],
                "E": [("B4", 0.5), ("E5", 0.5), (third, 1), ("B5", 1), ("G#5", 0.5), ("E5", 0.5)],
            }
            riff = riffs[root] if bar != 5 else [("A5", 1.5), ("G5", 0.5), ("F5", 1), ("E5", 1)]
            at = start
            for note, beats in riff:
                sound = tone(hz(note), beats * beat + 0.1, rate, [(1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05)])
                env = adsr(len(sound), rate, 0.01, 0.1, 0.7, 0.08, beats * beat * 0.9)
                vibrato = [1 + 0.15 * math.sin(TWO_PI * 5.5 * i / rate) * min(1.0, i / (0.15 * rate))
                           for i in range(len(sound))]
                mix.add(at, [s * v * w for s, v, w in zip(sound, env, vibrato)], 0.07)
                at += beats * beat

        # Drums.
        for b in range(4):
            t = start + b * beat
            if b in (0, 2):
                mix.add(t, kick(rate), 0.5)
            if b == 1:
                mix.add(t + beat / 2, kick(rate), 0.38)
            if b in (1, 3):
                mix.add(t, snare(rate, rng), 0.32)
            sixteenths = 4 if 4 <= bar <= 7 else 2
            for h in range(sixteenths):
                level = 0.11 if h == 0 else 0.07
                mix.add(t + h * beat / sixteenths, hat(rate, rng), level)
            if b == 3 and bar % 2 == 1:
                mix.add(t + beat / 2, hat(rate, rng, decay=0.12), 0.08)
        if bar == bars - 1:
            # Fill: snare sixteenths rising through the last two beats, into the crash at the top.
            for s in range(8):
                mix.add(start + 2 * beat + s * beat / 4, snare(rate, rng), 0.12 + 0.03 * s)
        if bar % 4 == 0:
            mix.add(start, crash(rate, rng), 0.12)

    return soft_limit(remove_dc(mix.buf), 1.6)


SOUNDS = [  # name, maker, rate, peak (0..1 of full scale)
    ("click", click, EFFECT_RATE, 0.45),
    ("coinCollect", coin_collect, EFFECT_RATE, 0.6),
    ("body", body, EFFECT_RATE, 0.7),
    ("bodyAttack", body_attack, EFFECT_RATE, 0.8),
    ("weaponAttack", weapon_attack, EFFECT_RATE, 0.7),
    ("weaponCollision", weapon_collision, EFFECT_RATE, 0.7),
    ("bg_normal", bg_normal, MUSIC_RATE, 0.5),
    ("bg_fight", bg_fight, MUSIC_RATE, 0.55),
    # Last, so the seeds of the sounds before it stay as they were.
    ("finishBlow", finish_blow, EFFECT_RATE, 0.95),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("folder", nargs="?", default=os.path.join(here, "..", "assets", "Sounds"))
    parser.add_argument("--keep-wav", metavar="DIR", help="also keep the WAVs, in DIR")
    args = parser.parse_args()
    for tool in ("oggenc", "oggdec"):
        if not shutil.which(tool):
            raise SystemExit("make_sounds: needs %s (Debian's vorbis-tools: scripts/setup --content)" % tool)
    os.makedirs(args.folder, exist_ok=True)
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        for index, (name, make, rate, peak) in enumerate(SOUNDS):
            rng = random.Random(SEED + index)
            wav_path = os.path.join(scratch, name + ".wav")
            ogg_path = os.path.join(args.folder, name + ".ogg")
            write_wav(wav_path, make(rng), rate, peak)
            encode(wav_path, ogg_path, MUSIC_QUALITY if rate == MUSIC_RATE else EFFECT_QUALITY)
            fault = compare(name, wav_path, ogg_path, scratch)
            if fault:
                faults.append(fault)
            # The game takes a WAV before an Ogg file of the same name: none may be left behind.
            stale = os.path.join(args.folder, name + ".wav")
            if os.path.exists(stale):
                os.remove(stale)
            if args.keep_wav:
                os.makedirs(args.keep_wav, exist_ok=True)
                shutil.copyfile(wav_path, os.path.join(args.keep_wav, name + ".wav"))
    if faults:
        raise SystemExit("make_sounds: " + "; ".join(faults))


if __name__ == "__main__":
    main()
