# SPDX-License-Identifier: GPL-3.0-or-later
"""Listening to the null sink: a recording of its monitor, with each chunk's
arrival time noted so that sample positions map onto the driver's clock, and
the onsets of the tones found in it."""

import array
import signal
import subprocess
import threading
import time

from realparts import SINK

RATE = 16000
FRAME = 80  # 5 ms
THRESHOLD = 1500  # peak level that counts as sound (full scale 32767)
GAP = 0.05  # s of the driver's clock with no samples that count as a stretch lost


class Recorder:
    def __init__(self, procs, env):
        self.procs = procs
        self.data = bytearray()
        self.origin = None  # driver time of sample 0
        self.chunks = []  # (samples so far, the origin that chunk's arrival gives)
        self.proc = procs.start(
            "recorder",
            ["parec", "--device=%s.monitor" % SINK, "--raw", "--format=s16le",
             "--rate=%d" % RATE, "--channels=1", "--latency-msec=10"],
            env, stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            chunk = self.proc.stdout.read1(4096)
            now = time.monotonic()
            if not chunk:
                return
            self.data += chunk
            # A chunk arrives at the earliest when its last sample was taken;
            # the smallest lag over the run is the best estimate of the origin.
            origin = now - (len(self.data) // 2) / RATE
            self.chunks.append((len(self.data) // 2, origin))
            if self.origin is None or origin < self.origin:
                self.origin = origin

    def now_seconds(self):
        return len(self.data) / 2 / RATE

    def stop(self):
        """Ends the recording with SIGINT so the recorder hands over its buffer."""
        self.proc.send_signal(signal.SIGINT)
        try:
            self.proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            pass
        self.thread.join(timeout=3)
        self.procs.stop(self.proc)

    def _origins(self):
        """Each chunk's end and the origin of the samples up to it. Samples
        the sound server or the recorder dropped (on a machine that held them
        up) move every later chunk's earliest origin on by what was lost: the
        smallest origin from each chunk on is the one its samples keep."""
        origins, least = [], None
        for end, origin in reversed(self.chunks):
            least = origin if least is None else min(least, origin)
            origins.append((end, least))
        return origins[::-1]

    def tones(self):
        """The tones, each on the driver's clock even after a stretch lost."""
        origins = self._origins()
        tones = find_tones(self.data, 0.0)
        for tone in tones:
            sample = int(tone.start * RATE)
            tone.start += next((o for end, o in origins if end > sample), origins[-1][1] if origins else 0.0)
        return tones

    def gaps(self):
        """The stretches the recording lost, as (driver time, seconds lost)."""
        found, previous, before = [], None, 0
        for end, origin in self._origins():
            if previous is not None and origin - previous > GAP:
                found.append((previous + before / RATE, origin - previous))
            previous, before = origin, end
        return found


class Tone:
    def __init__(self, start, length, frequency):
        self.start, self.length, self.frequency = start, length, frequency

    @property
    def kind(self):
        if 800 <= self.frequency <= 1200:
            return "beep"
        if 400 <= self.frequency <= 600:
            return "pause"
        return "other"

    def __repr__(self):
        return "%s@%.3f(%dms,%dHz)" % (self.kind, self.start, self.length * 1000, self.frequency)


def find_tones(data, origin):
    """Bursts of sound separated by at least 30 ms of silence; each burst's
    start on the driver's clock and its pitch from zero crossings."""
    samples = array.array("h")
    samples.frombytes(bytes(data[:len(data) // 2 * 2]))
    loud = [max(samples[i:i + FRAME], default=0) >= THRESHOLD
            for i in range(0, len(samples), FRAME)]
    tones, start, quiet = [], None, 0
    for index, on in enumerate(loud + [False] * 7):
        if on:
            if start is None:
                start = index
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet >= 6:
                end = index - quiet + 1
                tones.append(_tone(samples, start, end, origin))
                start, quiet = None, 0
    return tones


def _tone(samples, first, end, origin):
    a, b = first * FRAME, end * FRAME
    piece = samples[a:b]
    crossings = sum(1 for x, y in zip(piece, piece[1:]) if (x < 0) != (y < 0))
    length = (b - a) / RATE
    # Sharpen the onset to the first loud sample of the first loud frame.
    onset = next((i for i in range(a, b) if abs(samples[i]) >= THRESHOLD), a)
    return Tone(origin + onset / RATE, length, crossings / 2 / length if length else 0)
