# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs every benchmark program of bench/ and prints the table of figures beside their targets.
Usage: measure.py <folder of the benchmark programs and picture files> <seconds per measured span>"""

import os
import re
import statistics
import subprocess
import sys
import time

folder = os.path.abspath(sys.argv[1])
seconds = float(sys.argv[2])
env = dict(os.environ)
env.pop("QT_QPA_PLATFORM", None)
env.pop("WAYLAND_DISPLAY", None)


def run_together(*commands, timeout=120):
    """Starts the programs at once, each in the folder of the picture files; returns their key=value lines, a dict
    for each."""
    procs = [subprocess.Popen([os.path.join(folder, c[0]), *map(str, c[1:])], cwd=folder, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) for c in commands]
    results = []
    for command, proc in zip(commands, procs):
        out, err = proc.communicate(timeout=timeout)
        if proc.returncode != 0:
            raise SystemExit(f"{' '.join(map(str, command))} failed ({proc.returncode}):\n{err}")
        values = {}
        for line in out.splitlines():
            key, sep, value = line.partition("=")
            if sep:
                values[key.strip()] = value.strip()
        results.append(values)
    return results


def run(*args, timeout=120):
    """Runs one program on its own."""
    return run_together(args, timeout=timeout)[0]


def callgrind(*args, options=()):
    """Runs a program under callgrind; returns the event totals and the output file's text."""
    out = os.path.join(folder, "callgrind.bench.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *options,
                    os.path.join(folder, args[0]), *map(str, args[1:])],
                   cwd=folder, env=dict(env, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True,
                   check=True)
    with open(out) as f:
        text = f.read()
    os.remove(out)
    totals = re.search(r"^totals:\s+(\d+)", text, re.M) or re.search(r"^summary:\s+(\d+)", text, re.M)
    return int(totals.group(1)), text


rows = []


def row(figure, measured, target, met):
    rows.append((figure, measured, target, "yes" if met else "NO"))
    print(f"  {figure}: {measured}", file=sys.stderr, flush=True)


print(f"Measuring ({seconds:g} s spans) ...", file=sys.stderr, flush=True)

# The keycodes of A, Z and Return in the X server's US keymap (the evdev code plus 8).
KEYCODE_A, KEYCODE_Z, KEYCODE_RETURN = 38, 52, 36


def release_times(command, releases):
    """Starts a program that shows one window and prints its id, then presses and releases A and Z on it in turn
    through bench_keys; the milliseconds from each release to the window's first new pixels."""
    proc = subprocess.Popen([os.path.join(folder, command[0]), *map(str, command[1:])], cwd=folder, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        line = proc.stdout.readline().strip()
        if not line.startswith("window="):
            raise SystemExit(f"{command[0]} gave no window: {line!r} {proc.stderr.read()}")
        out = subprocess.run([os.path.join(folder, "bench_keys"), line.partition("=")[2], str(releases), str(KEYCODE_A),
                              str(KEYCODE_Z)], env=env, capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            raise SystemExit(f"bench_keys on {command[0]} failed: {out.stderr}")
        return [float(v.partition("=")[2]) for v in out.stdout.split()]
    finally:
        proc.kill()
        proc.wait()


def p95(values):
    return statistics.quantiles(values, n=20)[18]


# Key release to new pixels: the two-player arena at speed 0, so only the keys change its pixels, against a bare Qt
# paddle. Four rounds of 20 releases each, the two programs in turn, so both see the same machine.
game_ms, bare_ms = [], []
for _ in range(4):
    game_ms += release_times(("bench_game", "keys", 60), 20)
    bare_ms += release_times(("bench_bare_keys", 60), 20)
gm, gp, bm, bp = statistics.median(game_ms), p95(game_ms), statistics.median(bare_ms), p95(bare_ms)
row(f"Key release to new pixels (XTEST and DAMAGE; {len(game_ms)} releases each, in turns)",
    f"median {gm:.2f} ms, p95 {gp:.2f} ms; bare median {bm:.2f} ms, p95 {bp:.2f} ms (x{gm / bm:.2f}, x{gp / bp:.2f})",
    "median <= 1.1 x bare, p95 <= 1.2 x bare", gm <= 1.1 * bm and gp <= 1.2 * bp)



def click_time(command):
    """Starts a program that shows a window with a button and prints the window's id and the button's middle, then
    clicks there through bench_keys; the milliseconds from the button's release to the first pixels of the window
    that opens."""
    proc = subprocess.Popen([os.path.join(folder, command[0]), *map(str, command[1:])], cwd=folder, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        values = dict(proc.stdout.readline().strip().partition("=")[::2] for _ in range(3))
        if set(values) != {"window", "x", "y"}:
            raise SystemExit(f"{command[0]} gave no window and button: {values} {proc.stderr.read()}")
        out = subprocess.run([os.path.join(folder, "bench_keys"), "click", values["window"], values["x"],
                              values["y"]], env=env, capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise SystemExit(f"bench_keys click on {command[0]} failed: {out.stderr}")
        return float(out.stdout.strip().partition("=")[2])
    finally:
        proc.kill()
        proc.wait()


# A click on Do Battle to the arena's first pixels, against a bare push button that opens a window: one click a run,
# 15 runs each, in turns.
game_ms, bare_ms = [], []
for _ in range(15):
    game_ms.append(click_time(("bench_game", "click", 30)))
    bare_ms.append(click_time(("bench_bare_click", 30)))
gm, gp, bm, bp = statistics.median(game_ms), p95(game_ms), statistics.median(bare_ms), p95(bare_ms)
row(f"Click on Do Battle to the arena's first pixels (XTEST and DAMAGE; {len(game_ms)} runs each, in turns)",
    f"median {gm:.2f} ms, p95 {gp:.2f} ms; bare median {bm:.2f} ms, p95 {bp:.2f} ms (x{gm / bm:.2f}, x{gp / bp:.2f})",
    "median <= 1.1 x bare", gm <= 1.1 * bm)



def box_close_times(command):
    """Starts a program whose window opens a message box and prints the ids of the window and of the box, then
    presses Return in the box through bench_keys; the milliseconds from the key's press to the window's first new
    pixels, and to its timer's next step on screen."""
    proc = subprocess.Popen([os.path.join(folder, command[0]), *map(str, command[1:])], cwd=folder, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        values = dict(proc.stdout.readline().strip().partition("=")[::2] for _ in range(2))
        if set(values) != {"arena", "box"}:
            raise SystemExit(f"{command[0]} gave no window and box: {values} {proc.stderr.read()}")
        out = subprocess.run([os.path.join(folder, "bench_keys"), "box", values["arena"], values["box"],
                              str(KEYCODE_RETURN)], env=env, capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise SystemExit(f"bench_keys box on {command[0]} failed: {out.stderr}")
        times = dict(line.partition("=")[::2] for line in out.stdout.split())
        return float(times["box_ms"]), float(times["tick_ms"])
    finally:
        proc.kill()
        proc.wait()


# The key that closes a lost-life box, at 20 ms a tick: to the arena's first new pixels (the rest of the tick that
# opened the box puts the ball and the paddles back) and to its next tick on screen (the timer starts afresh, so one
# interval later). The bare program closes a QMessageBox, takes one step at once and restarts a timer of the same
# interval. One box a run, 15 runs each, in turns.
game_ms, bare_ms = [], []
for _ in range(15):
    game_ms.append(box_close_times(("bench_game", "box", 20, 30)))
    bare_ms.append(box_close_times(("bench_bare_box", 20, 30)))
for i, what in enumerate(("first new pixels", "next tick on screen")):
    game, bare = [t[i] for t in game_ms], [t[i] for t in bare_ms]
    gm, gp, bm, bp = statistics.median(game), p95(game), statistics.median(bare), p95(bare)
    row(f"Key closing a lost-life box to the arena's {what} (20 ms a tick; {len(game)} runs each, in turns)",
        f"median {gm:.2f} ms, p95 {gp:.2f} ms; bare median {bm:.2f} ms, p95 {bp:.2f} ms (x{gm / bm:.2f}, "
        f"x{gp / bp:.2f})", "median <= 1.1 x bare", gm <= 1.1 * bm)

# BENCH_ONLY=input stops after the figures of input above.
only_input = os.environ.get("BENCH_ONLY") == "input"

if not only_input:
    # Ticks delivered while a two-player battle plays. A tick is lost when the process waits for a core longer than
    # an interval, which on this shared machine comes and goes, so each figure is the median of three runs.
    def median_run(*args):
        results = [run(*args) for _ in range(3)]
        results.sort(key=lambda r: float(r["share_percent"]))
        return results[1], [float(r["share_percent"]) for r in results]


    for interval in (20, 10, 5, 1):
        b, shares = median_run("bench_game", "battle", interval, seconds)
        target = 99.0 if interval == 1 else 99.5
        share = float(b["share_percent"])
        row(f"Ticks delivered at {interval} ms (of nominal; median of 3)",
            f"{share:.2f} % ({b['ticks']} of {float(b['nominal']):.0f}; {b['messages']} message boxes; runs "
            f"{', '.join(f'{s:.2f}' for s in shares)})", f">= {target} %", share >= target)

    hidden, shares = median_run("bench_game", "battle", 1, seconds, "hidden")
    row("Ticks delivered at 1 ms, arena hidden (no drawing; median of 3)",
        f"{float(hidden['share_percent']):.2f} % ({hidden['ticks']} of {float(hidden['nominal']):.0f}; runs "
        f"{', '.join(f'{s:.2f}' for s in shares)}); CPU {float(hidden['cpu_percent']):.2f} %", "for comparison", True)

    # CPU on this virtual machine moves with the machine: the same fixed work takes from 11 to 20 ms from one second
    # to the next. So the game and the two bare programs run side by side, at the same time, under the same
    # conditions, each on its own; the ratios are taken within each run, and the median of five runs is reported.
    for interval in (20, 5):
        runs = []
        for _ in range(5):
            game, dirty, full = run_together(("bench_game", "battle", interval, seconds),
                                             ("bench_bare", "run", interval, seconds, "dirty"),
                                             ("bench_bare", "run", interval, seconds, "full"))
            runs.append([float(r["cpu_percent"]) for r in (game, dirty, full)])
        game, dirty, full = (statistics.median(r[i] for r in runs) for i in range(3))
        to_dirty = statistics.median(r[0] / r[1] for r in runs)
        to_full = statistics.median(r[0] / r[2] for r in runs)
        spread = ", ".join(f"x{r[0] / r[1]:.2f}" for r in runs)
        row(f"CPU, two-player battle at {interval} ms (5 runs side by side)",
            f"{game:.2f} % of a core; bare dirty {dirty:.2f} % (x{to_dirty:.2f}; runs {spread}), bare full redraw "
            f"{full:.2f} % (x{to_full:.2f})", "<= 1.5 x bare dirty", to_dirty <= 1.5)

    # Instructions per tick, twice to show the count is stable.
    ticks = 20000
    counts = []
    for _ in range(2):
        total, _text = callgrind("bench_count", "ticks", ticks,
                                 options=["--toggle-collect=arena::ArenaForm::ArenaTick()"])
        counts.append(total / ticks)
    row("Instructions per ArenaTick (callgrind, no drawing)",
        f"{counts[0]:.0f} (second run {counts[1]:.0f}; mean of {ticks} rally ticks)", "<= 5000",
        max(counts) <= 5000)

    idle = run("bench_game", "idle", seconds, timeout=120)
    idle_cpu = float(idle["cpu_percent"])
    row("CPU while nothing moves",
        f"{idle_cpu:.3f} % of a core, {idle['wakeups']} wake-ups in {seconds:g} s "
        f"(story on its last page: {idle['story_page3'] == '1'}, options open: {idle['options_shown'] == '1'})",
        "< 0.1 %", idle_cpu < 0.1 and idle["story_page3"] == "1")


    def startup(program):
        start = time.monotonic_ns()
        values = run(program, "startup")
        return (int(values["painted_ns"]) - start) / 1e6


    game_starts, bare_starts = [], []
    for _ in range(7):
        game_starts.append(startup("bench_game"))
        bare_starts.append(startup("bench_bare"))
    gs, bs = statistics.median(game_starts), statistics.median(bare_starts)
    row("Start-up to the story window first painted (median of 7)",
        f"{gs:.1f} ms; bare {bs:.1f} ms (x{gs / bs:.2f})", "<= 1.3 x bare", gs <= 1.3 * bs)

    victories = {name: run("bench_game", "victory", name, timeout=120) for name in ("torvak", "melzin")}
    peak = max(int(v["peak_kib"]) for v in victories.values())
    pictures = int(victories["torvak"]["pictures_kib"])
    # The bare program's peak, measured on its own (not beside the game) at 20 ms: the median of three runs.
    bare_peak = statistics.median(int(run("bench_bare", "run", 20, min(seconds, 5), "dirty")["peak_kib"])
                                  for _ in range(3))
    row("Peak memory (a whole game: story, options, battle, victory)",
        f"{peak / 1024:.1f} MiB; bare {bare_peak / 1024:.1f} MiB, decoded pictures {pictures} KiB "
        f"(x{(peak - pictures) / bare_peak:.2f} without the pictures)",
        "<= 1.3 x bare + pictures", peak <= 1.3 * bare_peak + pictures)

    for name, nominal in (("torvak", 18750), ("melzin", 14290)):
        v = victories[name]
        ms = float(v["victory_ms"])
        error = 100 * (ms - nominal) / nominal
        row(f"{name.capitalize()}-wins sequence, load to closing text",
            f"{ms / 1000:.3f} s ({error:+.2f} %; closing text shown: {v['closing_text_shown'] == '1'})",
            f"{nominal / 1000:.2f} s +- 0.5 %", abs(error) <= 0.5 and v["closing_text_shown"] == "1")

    # The calibration loop. Callgrind writes each conditional jump as jcnd=<taken>/<run> per way into the block; the
    # loop's backward branch runs once per addition.
    total, text = callgrind("bench_count", "calibration",
                            options=["--toggle-collect=screens::runCalibrationLoop()", "--collect-jumps=yes",
                                     "--dump-instr=yes"])
    jumps = [(int(m.group(1)), int(m.group(2))) for m in re.finditer(r"^jcnd=(\d+)/(\d+)", text, re.M)]
    taken = sum(j[0] for j in jumps)
    executed = sum(j[1] for j in jumps)
    row("Calibration loop in the optimised build (callgrind)",
        f"{total:,} instructions; loop branch run {executed:,} times, taken {taken:,}", "1,000,000 steps run",
        executed == 1_000_000 and total >= 3_000_000)

print()
print("| Figure | Measured | Target | Met |")
print("|---|---|---|---|")
for figure, measured, target, met in rows:
    print(f"| {figure} | {measured} | {target} | {met} |")
print()
load = open("/proc/loadavg").read().split()[:3]
print(f"Machine: {os.cpu_count()} cores, shared with other work while measuring (load average at the end "
      f"{' '.join(load)}); Xvfb 1280x1024x24; spans of {seconds:g} s.")
