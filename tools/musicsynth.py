"""A small synthesiser for the game's menu and map music: a lead melody, chords, a bass line and drums
rendered note by note from a chord progression, so that a loop of any number of bars joins cleanly
(every note ends inside the loop). Deterministic: the melody and the noise come from seeded generators."""
import math
import random

SCALE_MAJOR = [0, 2, 4, 5, 7, 9, 11]
SCALE_MINOR = [0, 2, 3, 5, 7, 8, 10]


def midi_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


class Song:
    def __init__(self, rate, bpm, bars, beats_per_bar=4, seed=1):
        self.rate = rate
        self.beat = 60.0 / bpm
        self.bar = self.beat * beats_per_bar
        self.beats_per_bar = beats_per_bar
        self.bars = bars
        self.length = int(round(self.bar * bars * rate))
        self.buf = [0.0] * self.length
        self.rng = random.Random(seed)
        self.noise = [self.rng.uniform(-1.0, 1.0) for _ in range(rate)]

    # -- rendering -------------------------------------------------------------------------------

    def _add(self, start, samples, gain):
        i0 = int(round(start * self.rate))
        buf = self.buf
        n = min(len(samples), self.length - i0)
        for i in range(max(0, n)):
            buf[i0 + i] += samples[i] * gain

    def tone(self, start, seconds, hz, gain, harmonics=(1.0,), attack=0.01, release=0.08, vibrato=0.0):
        """A note of the given harmonic mix with a linear attack and release inside its length."""
        rate = self.rate
        n = int(seconds * rate)
        a, r = max(1, int(attack * rate)), max(1, int(release * rate))
        w = 2 * math.pi * hz / rate
        out = []
        for i in range(n):
            env = min(1.0, i / a, (n - i) / r)
            ph = w * i + (vibrato * math.sin(2 * math.pi * 5.5 * i / rate) if vibrato else 0.0)
            s = 0.0
            for k, h in enumerate(harmonics, start=1):
                if h:
                    s += h * math.sin(k * ph)
            out.append(s * env)
        self._add(start, out, gain)

    def kick(self, start, gain=0.9):
        rate = self.rate
        n = int(0.3 * rate)
        out, ph = [], 0.0
        for i in range(n):
            t = i / rate
            f = 45 + 90 * math.exp(-t * 30)
            ph += 2 * math.pi * f / rate
            out.append(math.sin(ph) * math.exp(-t * 9) * min(1.0, (n - i) / 200))
        self._add(start, out, gain)

    def snare(self, start, gain=0.45):
        rate = self.rate
        n = int(0.2 * rate)
        off = int(start * 997) % (rate - n)
        out = []
        for i in range(n):
            t = i / rate
            out.append((0.7 * self.noise[off + i] + 0.4 * math.sin(2 * math.pi * 190 * t)) * math.exp(-t * 22)
                       * min(1.0, (n - i) / 100))
        self._add(start, out, gain)

    def hat(self, start, gain=0.16, open_=False):
        rate = self.rate
        n = int((0.12 if open_ else 0.05) * rate)
        off = int(start * 7919) % (rate - n - 1)
        out = []
        decay = 25 if open_ else 80
        for i in range(n):
            hp = self.noise[off + i + 1] - self.noise[off + i]
            out.append(hp * math.exp(-i / rate * decay) * min(1.0, (n - i) / 50))
        self._add(start, out, gain)

    # -- parts -----------------------------------------------------------------------------------

    def chords(self, progression, gain=0.09, octave=60):
        """progression: one chord a bar, each a list of semitones from the key's root (octave)."""
        for b in range(self.bars):
            chord = progression[b % len(progression)]
            for beat in (0, 2):  # two strokes a bar, a soft pad
                for note in chord:
                    self.tone(b * self.bar + beat * self.beat, self.beat * 2 - 0.02, midi_hz(octave + note), gain,
                              harmonics=(1.0, 0.45, 0.25, 0.12), attack=0.04, release=0.25)

    def bass(self, progression, gain=0.22, octave=36):
        for b in range(self.bars):
            root = progression[b % len(progression)][0]
            for e in range(self.beats_per_bar * 2):
                note = root + (7 if e % 4 == 3 else 12 if e % 8 == 6 else 0)
                self.tone(b * self.bar + e * self.beat / 2, self.beat / 2 - 0.02, midi_hz(octave + note), gain,
                          harmonics=(1.0, 0.5, 0.2), attack=0.005, release=0.05)

    def drums(self, fill_every=4, from_bar=0):
        for b in range(from_bar, self.bars):
            t0 = b * self.bar
            for beat in range(self.beats_per_bar):
                t = t0 + beat * self.beat
                if beat % 2 == 0:
                    self.kick(t)
                else:
                    self.snare(t)
                self.hat(t)
                self.hat(t + self.beat / 2, open_=(beat == self.beats_per_bar - 1))
            if fill_every and b % fill_every == fill_every - 1:
                for k in range(4):
                    self.snare(t0 + self.bar - self.beat + k * self.beat / 4, 0.3)

    def melody(self, progression, scale, gain=0.13, octave=72, phrase_bars=4):
        """A lead line: phrases of phrase_bars bars, the first phrase heard again with a new ending, on
        chord tones at the strong beats and scale steps between."""
        rng = random.Random(self.rng.random())
        phrases = {}
        for b in range(self.bars):
            p = (b // phrase_bars) % 4
            key = {0: 0, 1: 0, 2: 2, 3: 0}[p]
            bar_in = b % phrase_bars
            seed_bar = (key, bar_in if not (p == 1 and bar_in == phrase_bars - 1) else 99)
            if seed_bar not in phrases:
                phrases[seed_bar] = self._bar_line(rng, progression[b % len(progression)], scale)
            for start, beats, note in phrases[seed_bar]:
                self.tone(b * self.bar + start * self.beat, beats * self.beat - 0.03, midi_hz(octave + note), gain,
                          harmonics=(1.0, 0.0, 0.33, 0.0, 0.2), attack=0.01, release=0.06, vibrato=0.02)

    def _bar_line(self, rng, chord, scale):
        rhythms = [[1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 2], [2, 1, 1], [0.5, 0.5, 0.5, 0.5, 2]]
        rhythm = rng.choice(rhythms)
        notes, t = [], 0.0
        degree = rng.choice(chord)
        for i, d in enumerate(rhythm):
            if t == int(t) and int(t) % 2 == 0:
                degree = rng.choice(chord)  # a chord tone on the strong beats
            else:
                steps = [s for s in scale if abs(s - degree) <= 4 and s != degree] or scale
                degree = rng.choice(steps)
            if rng.random() < 0.12 and i > 0:
                t += d  # a rest
                continue
            notes.append((t, d, degree))
            t += d
        return notes

    def samples(self, level=0.8):
        """The mix, soft-limited to [-1, 1]."""
        peak = max(1e-9, max(abs(x) for x in self.buf))
        k = level / peak
        return [math.tanh(x * k * 1.2) / math.tanh(1.2) for x in self.buf]


def click(rate, pitch=1.0, seed=5):
    """A menu click: a short tick of noise over a fast-falling bright tone and a soft low knock, 50 ms."""
    rng = random.Random(seed)
    out = []
    for i in range(int(0.05 * rate)):
        t = i / rate
        tick = rng.uniform(-1.0, 1.0) * math.exp(-t * 900)
        tone = math.sin(2 * math.pi * 2300 * pitch * t) * math.exp(-t * 120)
        knock = math.sin(2 * math.pi * 520 * pitch * t) * math.exp(-t * 70)
        out.append(0.35 * tick + 0.3 * tone + 0.3 * knock)
    return out
