#!/usr/bin/python3
"""Pitch-accuracy benchmark: how well each pitch shifter moves real speech.

Speech of several voices is synthesised with espeak-ng (men and women,
English and Portuguese, f0 from about 65 to 320 Hz), resampled with sox to
each sample rate the application offers and, as headset and Bluetooth
microphones deliver it, low-passed at 8 and 4 kHz. Every copy goes through
Tonvera's chain (tonvera-render, time and frequency domain) and through
SoundTouch (pitch_yardstick) at each buffer size and pitch, and the shared
reference measurement (pitch-accuracy.py, Praat's f0 tracker) gives the
fraction of frames voiced in both within +-25 cents of the requested factor,
the median error and the level change.

    pitch_accuracy_bench.py run --build BUILD [--set quick|full] [--out FILE.jsonl]
    pitch_accuracy_bench.py report FILE.jsonl [--before BEFORE.jsonl]
    pitch_accuracy_bench.py confirm FILE.jsonl --build BUILD [--out CONFIRM.jsonl]

`run` appends one JSON line per case to --out and prints the report at the
end; an interrupted run goes on where it stopped. `report` prints the tables
again, with a before/after comparison when --before is given. `confirm`
takes the cases of a run where the time domain scores below SoundTouch and
measures both again on the same speech started a few samples later (see
cmd_confirm).

The quick set (the default) takes a few minutes on one core; the full set
(every rate, buffer size, band and pitch) takes about ten minutes for all
three shifters, since renders that come out equal (the same N from several
buffer sizes) are measured once. The between set tries the pitches in
between (a quarter tone to three quarters of an octave either way). The
high, low, women and low-all-rates sets hold the hardest cases only (high
voices raised at low rates; the lowest voice lowered; the women's voices
at every pitch), for quick checks while tuning.
"""

import argparse
import hashlib
import itertools
import json
import math
import os
import subprocess
import sys
import wave
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ACCURACY = "/work/shared/tools/pitch-accuracy.py"

TEXT_EN = ("The north wind and the sun were disputing which was the stronger, "
           "when a traveller came along wrapped in a warm cloak.")
TEXT_PT = ("O vento norte e o sol discutiam qual dos dois era o mais forte, "
           "quando passou um viajante envolto numa capa.")

# name: (espeak-ng voice, pitch parameter, text). Median f0 measured by Praat:
# en_m 79 Hz (65-94), pt_m 104 Hz (90-114), pt_f 212 Hz (174-227),
# en_f about 290 Hz (250-320).
VOICES = {
    "en_m": ("en-us+m3", 20, TEXT_EN),
    "pt_m": ("pt-br", 50, TEXT_PT),
    "pt_f": ("pt+f2", 55, TEXT_PT),
    "en_f": ("en+f4", 95, TEXT_EN),
}

SETS = {
    "quick": dict(voices=["en_m", "pt_m", "pt_f", "en_f"], rates=[22050, 32000, 44100, 48000],
                  buffers=[128, 1024], bands=["full", "lp4k"], pitches=[-100, 100]),
    # The cases the time domain found hardest: high voices with few samples
    # per period, raised; and the lowest voice an octave down at high rates.
    "high": dict(voices=["pt_f", "en_f"], rates=[11025, 22050], buffers=[128, 1024], bands=["full", "lp4k"],
                 pitches=[50, 100]),
    "low": dict(voices=["en_m"], rates=[44100, 48000], buffers=[128, 1024], bands=["full", "lp4k"],
                pitches=[-100, -50]),
    # Women's voices at every pitch, for tuning the time domain where it
    # trails SoundTouch.
    "women": dict(voices=["pt_f", "en_f"], rates=[11025, 22050, 44100], buffers=[128, 1024],
                  bands=["full", "lp4k"], pitches=[-100, -50, 50, 100]),
    # The lowest voice lowered at every rate and band, one buffer size: the
    # phase vocoder's output does not depend on it (its frame comes from the
    # rate alone).
    "low-all-rates": dict(voices=["en_m"], rates=[11025, 22050, 32000, 44100, 48000], buffers=[1024],
                          bands=["full", "lp8k", "lp4k"], pitches=[-100, -50]),
    # Pitches between the full set's, where the control spends most of its
    # time. A quarter tone down, the output's f0 range still holds the
    # spoken pitch, so a voice passed through unshifted counts as wrong here
    # (an octave down the tracker's range leaves it out, as unvoiced).
    "between": dict(voices=["en_m", "pt_m", "pt_f", "en_f"], rates=[11025, 22050, 44100, 48000],
                    buffers=[128, 1024], bands=["full", "lp4k"], pitches=[-75, -25, 25, 75]),
    "full": dict(voices=["en_m", "pt_m", "pt_f", "en_f"], rates=[11025, 22050, 32000, 44100, 48000],
                 buffers=[128, 256, 512, 1024], bands=["full", "lp8k", "lp4k"],
                 pitches=[-100, -50, 50, 100]),
}
SHIFTERS = ["time", "frequency", "soundtouch"]
BAND_HZ = {"lp8k": 8000, "lp4k": 4000}


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def material(work, voice, rate, band):
    """The voice's speech at `rate`, band-limited as asked; made once."""
    folder = os.path.join(work, "material")
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, f"{voice}.wav")
    if not os.path.exists(source):
        name, pitch, text = VOICES[voice]
        run(["espeak-ng", "-v", name, "-p", str(pitch), "-s", "150", "-w", source, text])
    target = os.path.join(folder, f"{voice}_{rate}_{band}.wav")
    if not os.path.exists(target):
        effects = ["rate", "-v", str(rate)]
        if band != "full":
            # A steep low-pass (sox's windowed-sinc), as a band-limited
            # microphone path delivers.
            effects += ["sinc", "-n", "1024", f"-{BAND_HZ[band]}"]
        run(["sox", source, "-b", "16", target] + effects)
    return target


def band_fits(band, rate):
    return band == "full" or BAND_HZ[band] < rate / 2


def render(args, shifter, source, out, pitch, buffer):
    if shifter in ("time", "frequency"):
        line = run([args.render, "--algorithm", shifter, "--pitch", str(pitch), "--buffer-size", str(buffer),
                    source, out]).stdout
    else:
        line = run([args.yardstick, "render", "--shifter", shifter, "--pitch", str(pitch),
                    "--buffer-size", str(buffer), source, out]).stdout
    fields = dict(kv.split("=", 1) for kv in line.split())
    return int(fields.get("block", 0)), int(fields.get("latency_samples", 0))


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def spoken_fraction(args, source, out, delay_ms, cache):
    """The fraction of frames voiced in both where the output kept the spoken
    pitch (within 60 cents of the input's f0). The accuracy figure cannot
    show these: its tracker's range for the output comes from the output's
    own f0, and an octave down it leaves the spoken pitch out, so a syllable
    passed through unshifted counts as unvoiced there. Here both files are
    tracked over the full range, at the delay already measured."""
    if delay_ms is None:
        return None
    line = run(["/usr/bin/python3", args.accuracy, source, out, "--factor", "1.0", "--range", "fixed",
                "--tol-cents", "60", "--delay-ms", f"{delay_ms:.3f}", "--cache", cache]).stdout
    return json.loads(line.strip().splitlines()[-1]).get("within_tol")


def accuracy(args, source, out, pitch):
    """The reference measurement of `out` against `source` at the pitch's
    factor: pitch-accuracy.py's JSON result."""
    line = run(["/usr/bin/python3", args.accuracy, source, out, "--factor", f"{2.0 ** (pitch / 100.0):.6f}",
                "--cache", os.path.join(args.work, "f0cache")]).stdout.strip().splitlines()[-1]
    return json.loads(line)


def case_key(row):
    """A case: voice, rate, band, buffer and pitch."""
    return (row["voice"], row["rate"], row["band"], row["buffer"], row["pitch"])


def find_programs(args):
    """The renderer and the yardstick, from --build unless given."""
    args.render = args.render or os.path.join(args.build, "bin", "tonvera-render")
    args.yardstick = args.yardstick or os.path.join(args.build, "bin", "bench", "pitch_yardstick")


def measure_case(args, case, measured):
    voice, rate, band, buffer, pitch, shifter = case
    source = material(args.work, voice, rate, band)
    renders = os.path.join(args.work, "renders")
    os.makedirs(renders, exist_ok=True)
    out = os.path.join(renders, f"{args.label}_{voice}_{rate}_{band}_{buffer}_{pitch}_{shifter}.wav")
    block, latency = render(args, shifter, source, out, pitch, buffer)
    # Equal outputs (the same N from two buffer sizes, SoundTouch at any
    # buffer) are measured once. The cases run on several threads: a result
    # is shared only once it is whole (shared while its spoken-pitch share
    # was still being worked out, an equal case running alongside recorded
    # none), and two equal cases that start together are both measured.
    key = digest(out)
    m = measured.get(key)
    if m is None:
        m = accuracy(args, source, out, pitch)
        m["spoken_frac"] = spoken_fraction(args, source, out, m.get("delay_ms"), os.path.join(args.work, "f0cache"))
        measured[key] = m
    os.remove(out)
    return dict(label=args.label, voice=voice, rate=rate, band=band, buffer=buffer, pitch=pitch,
                shifter=shifter, block=block, latency_samples=latency,
                within_tol=m.get("within_tol"), median_err_cents=m.get("median_err_cents"),
                octave_err_frac=m.get("octave_err_frac"), level_db=m.get("level_ratio_db"),
                both_voiced=m.get("both_voiced_frames"), in_f0_median=m.get("in_f0_median"),
                spoken_frac=m.get("spoken_frac"))


def cmd_run(args):
    find_programs(args)
    chosen = SETS[args.set]
    shifters = args.shifters.split(",")
    done = set()
    if os.path.exists(args.out):
        for row in load(args.out):
            done.add((row["voice"], row["rate"], row["band"], row["buffer"], row["pitch"], row["shifter"]))
    cases = [c for c in itertools.product(chosen["voices"], chosen["rates"], chosen["bands"], chosen["buffers"],
                                          chosen["pitches"], shifters)
             if band_fits(c[2], c[1]) and c not in done]
    # A fixed shuffle, so a run cut short still covers every voice, rate and
    # shifter evenly (the rows for one file stay together).
    cases.sort(key=lambda c: (hashlib.sha1(repr(c[:5]).encode()).hexdigest(), SHIFTERS.index(c[5])
                              if c[5] in SHIFTERS else 9))
    # Material first, one at a time (espeak-ng and sox write shared files).
    for voice, rate, band in sorted({(c[0], c[1], c[2]) for c in cases}):
        material(args.work, voice, rate, band)
    measured = {}
    print(f"{len(cases)} cases to run ({len(done)} already in {args.out})", file=sys.stderr)
    with open(args.out, "a") as sink, ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for i, row in enumerate(pool.map(lambda c: measure_case(args, c, measured), cases)):
            sink.write(json.dumps(row) + "\n")
            sink.flush()
            if (i + 1) % 25 == 0:
                print(f"  {i + 1}/{len(cases)}", file=sys.stderr)
    report(load(args.out), None)


def load(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def fmt(v, nd=2):
    return "–" if v is None or (isinstance(v, float) and math.isnan(v)) else f"{v:.{nd}f}"


def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else None


def table_accuracy(rows, before):
    """Per voice, rate, band and buffer: the mean fraction within +-25 cents
    over the pitches, and the worst pitch, for each shifter."""
    groups = defaultdict(list)
    for r in rows:
        groups[(r["voice"], r["rate"], r["band"], r["buffer"], r["shifter"])].append(r)
    old = defaultdict(list)
    for r in before or []:
        old[(r["voice"], r["rate"], r["band"], r["buffer"], r["shifter"])].append(r)
    keys = sorted({k[:4] for k in groups}, key=lambda k: (k[0], k[1], k[2], k[3]))
    shifters = [s for s in SHIFTERS if any(k[4] == s for k in groups)]
    head = "| voice | rate | band | buffer |"
    for s in shifters:
        head += f" {s} N |" + (f" {s} before (mean/min) |" if before and s != "soundtouch" else "") + f" {s} mean/min |"
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    for k in keys:
        line = f"| {k[0]} | {k[1]} | {k[2]} | {k[3]} |"
        for s in shifters:
            g = groups.get(k + (s,), [])
            blocks = sorted({r["block"] for r in g})
            line += f" {'/'.join(map(str, blocks))} |"
            if before and s != "soundtouch":
                o = old.get(k + (s,), [])
                line += f" {fmt(mean([r['within_tol'] for r in o]))}/{fmt(min([r['within_tol'] for r in o], default=None))} |"
            line += f" {fmt(mean([r['within_tol'] for r in g]))}/{fmt(min([r['within_tol'] for r in g], default=None))} |"
        print(line)


def table_by_pitch(rows, title):
    print(f"\n{title}: mean within ±25 c (level dB) per shifter and pitch over all cases")
    pitches = sorted({r["pitch"] for r in rows})
    shifters = [s for s in SHIFTERS if any(r["shifter"] == s for r in rows)]
    print("| shifter | " + " | ".join(str(p) for p in pitches) + " | cases below 0.90 | worst |")
    print("|---|" + "---|" * (len(pitches) + 2))
    for s in shifters:
        cells = []
        for p in pitches:
            g = [r for r in rows if r["shifter"] == s and r["pitch"] == p]
            cells.append(f"{fmt(mean([r['within_tol'] for r in g]))} ({fmt(mean([r['level_db'] for r in g]), 1)} dB)")
        g = [r for r in rows if r["shifter"] == s and r["within_tol"] is not None]
        low = sum(1 for r in g if r["within_tol"] < 0.90)
        worst = min(g, key=lambda r: r["within_tol"], default=None)
        w = (f"{fmt(worst['within_tol'])} {worst['voice']} {worst['rate']} {worst['band']} b{worst['buffer']} "
             f"p{worst['pitch']}") if worst else "–"
        print(f"| {s} | " + " | ".join(cells) + f" | {low}/{len(g)} | {w} |")


def right_frames(r):
    """Frames of the input's voiced speech that came out within the
    tolerance: the fraction counts only frames voiced in both, so a shifter
    whose output goes unvoiced where the input is hard scores higher on it
    than one that shifts those frames, even if less of the speech came out
    right."""
    return round(r["within_tol"] * r["both_voiced"]) if r.get("both_voiced") else None


def table_below_soundtouch(rows):
    st = {case_key(r): r for r in rows if r["shifter"] == "soundtouch" and r["within_tol"] is not None}
    pairs = [(r, st[case_key(r)]) for r in rows
             if r["shifter"] == "time" and r["within_tol"] is not None and case_key(r) in st]
    below = [(r, s) for r, s in pairs if r["within_tol"] < s["within_tol"]]
    total = sum(1 for r in rows if r["shifter"] == "time")
    print(f"\ntime domain below SoundTouch on the same file: {len(below)}/{total} cases"
          + (f"; largest gap {max(s['within_tol'] - r['within_tol'] for r, s in below):.3f}" if below else ""))
    counted = [(right_frames(r), right_frames(s)) for r, s in pairs]
    fewer = [s - t for t, s in counted if t is not None and s is not None and t < s]
    if counted:
        print(f"counted as frames right out of the same input: fewer than SoundTouch in {len(fewer)} cases"
              + (f" (at most {max(fewer)} frames)" if fewer else ""))
    for (voice, pitch) in sorted({(r["voice"], r["pitch"]) for r, _ in below}):
        n = [(r, s) for r, s in below if r["voice"] == voice and r["pitch"] == pitch]
        print(f"  {voice} {pitch:+d}: {len(n)} cases, time domain "
              f"{min(r['within_tol'] for r, _ in n):.3f}–{max(r['within_tol'] for r, _ in n):.3f}, SoundTouch "
              f"{min(s['within_tol'] for _, s in n):.3f}–{max(s['within_tol'] for _, s in n):.3f}")


def table_spoken_pitch(rows):
    """Per shifter: how many cases kept the spoken pitch anywhere, the share
    of all frames that did, and the worst case."""
    rows = [r for r in rows if r.get("spoken_frac") is not None]
    if not rows:
        return
    print("\nframes left at the spoken pitch (full-range tracker, within 60 cents of the input's f0)")
    print("| shifter | cases with any | mean share | worst |")
    print("|---|---|---|---|")
    for s in [s for s in SHIFTERS if any(r["shifter"] == s for r in rows)]:
        g = [r for r in rows if r["shifter"] == s]
        worst = max(g, key=lambda r: r["spoken_frac"])
        print(f"| {s} | {sum(1 for r in g if r['spoken_frac'] > 0)}/{len(g)} | {fmt(mean([r['spoken_frac'] for r in g]), 4)}"
              f" | {fmt(worst['spoken_frac'], 3)} {worst['voice']} {worst['rate']} {worst['band']} b{worst['buffer']}"
              f" p{worst['pitch']} |")


def report(rows, before):
    print("\nFraction of frames voiced in both within ±25 cents (mean/min over pitches "
          + ", ".join(str(p) for p in sorted({r['pitch'] for r in rows})) + "); N = the shifter's block")
    table_accuracy(rows, before)
    if before:
        table_by_pitch(before, "before")
    table_by_pitch(rows, "now" if before else "all")
    table_below_soundtouch(rows)
    table_spoken_pitch(rows)
    latencies = sorted({(r["shifter"], r["rate"], r["buffer"], r["block"], r["latency_samples"]) for r in rows})
    print("\nlatency per shifter, rate and buffer (samples, ms)")
    print("| shifter | rate | buffer | N | latency |")
    print("|---|---|---|---|---|")
    for s, rate, buf, block, lat in latencies:
        print(f"| {s} | {rate} | {buf} | {block} | {lat} ({1000.0 * lat / rate:.1f} ms) |")


# Silence put before the speech for the alignments `confirm` measures
# besides the original one: samples, or milliseconds with an "ms" suffix.
# A few samples move the speech against the shifters' blocks; Praat's frames
# lie 10 ms apart, so only delays spread over those 10 ms move the frames
# over the whole of each stretch of speech.
CONFIRM_DELAYS = "1,3,7,13,29"


def delays_in_samples(listed, rate):
    """The delays `listed` ("1,3,7,2.5ms") at `rate`, in samples; 0 and
    repeats left out."""
    delays = []
    for item in listed.split(","):
        item = item.strip()
        samples = round(float(item[:-2]) * rate / 1000.0) if item.endswith("ms") else int(item)
        if samples < 0:
            raise SystemExit(f"confirm: a delay cannot be negative: {item}")
        if samples and samples not in delays:
            delays.append(samples)
    return delays


def delayed_material(args, voice, rate, band, delay):
    """The case's speech with `delay` samples of silence before it; made once."""
    source = material(args.work, voice, rate, band)
    target = os.path.join(args.work, "material", f"{voice}_{rate}_{band}_delayed{delay}.wav")
    if not os.path.exists(target):
        with wave.open(source, "rb") as w:
            params, frames = w.getparams(), w.readframes(w.getnframes())
        partial = target + ".part"
        with wave.open(partial, "wb") as w:
            w.setparams(params)
            w.writeframes(b"\0" * (delay * params.sampwidth * params.nchannels) + frames)
        os.replace(partial, target)
    return target


def measure_aligned(args, case, shifter, delay):
    """Frames right and frames voiced in both for one shifter on the case's
    speech delayed by `delay` samples (0: the material itself)."""
    voice, rate, band, buffer, pitch = case
    source = delayed_material(args, voice, rate, band, delay) if delay else material(args.work, voice, rate, band)
    out = os.path.join(args.work, "renders", f"confirm_{voice}_{rate}_{band}_{buffer}_{pitch}_{delay}_{shifter}.wav")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    render(args, shifter, source, out, pitch, buffer)
    m = accuracy(args, source, out, pitch)
    os.remove(out)
    both = m.get("both_voiced_frames") or 0
    return round((m.get("within_tol") or 0.0) * both), both


def cmd_confirm(args):
    """A case's fraction moves by up to 0.015 for the time domain and 0.05 for
    SoundTouch when the speech starts a few samples later: Praat's frames then
    fall elsewhere on it, and a frame near the tolerance or near a voicing
    edge goes either way; and the shifter's blocks fall elsewhere too, so a
    fault may show at one alignment only. Each case where the time domain
    scored below SoundTouch (with --all, every case of the run: one above it
    there can fall below it pooled) is measured again at the alignments
    --delays gives (five by default), for both (or the --shifters asked
    for); the frames right and voiced in both are pooled over all of them,
    and the lowest fraction at any one alignment is kept."""
    find_programs(args)
    shifters = args.shifters.split(",")
    rows = load(args.results)
    st = {case_key(r): r for r in rows if r["shifter"] == "soundtouch" and r["within_tol"] is not None}
    if args.all:
        cases = sorted({case_key(r) for r in rows})
    else:
        cases = sorted({case_key(r) for r in rows if r["shifter"] == "time" and r["within_tol"] is not None
                        and case_key(r) in st and r["within_tol"] < st[case_key(r)]["within_tol"]})
    delays = {case: [0] + delays_in_samples(args.delays, case[1]) for case in cases}
    for case in cases:
        for delay in delays[case][1:]:
            delayed_material(args, *case[:3], delay)
    jobs = [(case, shifter, delay) for case in cases for shifter in shifters for delay in delays[case]]
    print(f"{len(cases)} cases, {len(jobs)} renders", file=sys.stderr)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        counts = list(pool.map(lambda j: measure_aligned(args, *j), jobs))
    pooled = defaultdict(lambda: [0, 0, 1.0])
    for (case, shifter, _), (right, both) in zip(jobs, counts):
        p = pooled[(case, shifter)]
        p[0] += right
        p[1] += both
        p[2] = min(p[2], right / both if both else 0.0)
    results = []
    for case in cases:
        r = dict(zip(("voice", "rate", "band", "buffer", "pitch"), case), alignments=len(delays[case]))
        for shifter in shifters:
            right, voiced, worst = pooled[(case, shifter)]
            r.update({f"{shifter}_right": right, f"{shifter}_voiced": voiced, f"{shifter}_worst": worst})
        results.append(r)
    with open(args.out, "w") as sink:
        for r in results:
            sink.write(json.dumps(r) + "\n")
    report_confirmed(results, shifters)


def report_confirmed(results, shifters):
    alignments = results[0]["alignments"] if results else 0
    pooled = lambda r, s: r[f"{s}_right"] / r[f"{s}_voiced"] if r[f"{s}_voiced"] else 0.0
    print(f"\npooled over {alignments} alignments, {len(results)} cases")
    for s in shifters:
        worst = min(results, key=lambda r: r[f"{s}_worst"], default=None)
        if worst:
            print(f"  {s}: mean {mean([pooled(r, s) for r in results]):.4f}, below 0.90 pooled in "
                  f"{sum(1 for r in results if pooled(r, s) < 0.90)}; lowest at any one alignment "
                  f"{worst[f'{s}_worst']:.3f} ({worst['voice']} {worst['rate']} {worst['band']} b{worst['buffer']} "
                  f"p{worst['pitch']})")
    if "time" not in shifters or "soundtouch" not in shifters:
        return
    still = [r for r in results if pooled(r, "time") < pooled(r, "soundtouch")]
    gap = max((pooled(r, "soundtouch") - pooled(r, "time") for r in still), default=0.0)
    print(f"time domain below SoundTouch pooled in {len(still)} of the {len(results)} cases"
          + (f"; largest gap {gap:.4f}" if still else ""))
    if not still:
        return
    print("| voice | rate | band | buffer | pitch | time domain | SoundTouch | frames right, time / SoundTouch |")
    print("|---|---|---|---|---|---|---|---|")
    for r in still:
        print(f"| {r['voice']} | {r['rate']} | {r['band']} | {r['buffer']} | {r['pitch']:+d} "
              f"| {pooled(r, 'time'):.4f} | {pooled(r, 'soundtouch'):.4f} "
              f"| {r['time_right']} / {r['soundtouch_right']} |")


def cmd_report(args):
    report(load(args.results), load(args.before) if args.before else None)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    def add_rendering(parser):
        parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
        parser.add_argument("--render", help="tonvera-render (default BUILD/bin/tonvera-render)")
        parser.add_argument("--yardstick", help="pitch_yardstick (default BUILD/bin/bench/pitch_yardstick)")
        parser.add_argument("--accuracy", default=DEFAULT_ACCURACY, help="pitch-accuracy.py")
        parser.add_argument("--work", default="/tmp/tv-pitch-bench")
        parser.add_argument("--jobs", type=int, default=1)

    r = sub.add_parser("run")
    add_rendering(r)
    r.add_argument("--set", choices=sorted(SETS), default="quick")
    r.add_argument("--shifters", default=",".join(SHIFTERS))
    r.add_argument("--out", default="pitch-accuracy.jsonl")
    r.add_argument("--label", default="run")
    r.set_defaults(func=cmd_run)
    q = sub.add_parser("report")
    q.add_argument("results")
    q.add_argument("--before")
    q.set_defaults(func=cmd_report)
    c = sub.add_parser("confirm")
    c.add_argument("results", help="a run's results with the time and soundtouch shifters")
    add_rendering(c)
    c.add_argument("--out", default="pitch-accuracy-confirmed.jsonl")
    c.add_argument("--all", action="store_true", help="every case of the run, not only those below SoundTouch")
    c.add_argument("--shifters", default="time,soundtouch")
    c.add_argument("--delays", default=CONFIRM_DELAYS,
                   help="the other alignments: silence before the speech, in samples or with 'ms' (default %(default)s)")
    c.set_defaults(func=cmd_confirm)
    args = p.parse_args()
    args.func(args)


if __name__ == "__main__":
    main()
