#!/usr/bin/python3
"""Measures the game against the floor of a bare freeglut window, in one run.

Usage: floor.py BUILD_FOLDER [ROUNDS [GAME_BINARY]]

Starts the bare window and the game alternately (ROUNDS each, default 7, interleaved) on a
private X server of its own and takes, for each start: exec to the first swapped frame,
resident memory after 2 s, frames per second and CPU share over 2 s of the set-up screen;
for the game also the frames per second of a 15 x 13 board with nothing uncovered, half
uncovered and all uncovered after VALIDER, against the floor's full-window textured quad.
Prints medians, spreads and the ratios. Swaps are counted by a preloaded shim (swapcount.so),
the same way for every program. Nothing here is a pass/fail test.
"""

import ctypes
import os
import signal
import statistics
import subprocess
import tempfile
import sys
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
shim = os.path.join(build, "tools", "libswapcount.so")
bare = os.path.join(build, "tools", "bare_window")
game = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else os.path.join(build, "taupier")
ticks = os.sysconf("SC_CLK_TCK")


def free_display():
    for n in range(150, 250):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    sys.exit("no free X display number between 150 and 249")


class Run:
    """One start of a program under the swap shim."""

    def __init__(self, argv, log):
        self.log = log
        env = dict(os.environ, LD_PRELOAD=shim, TAUPIER_SWAP_LOG=log)
        self.start = time.monotonic_ns()
        self.process = subprocess.Popen(argv, cwd=source, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def swaps(self):
        try:
            with open(self.log) as f:
                first, count = f.read().split()
                return int(first), int(count)
        except (OSError, ValueError):
            return 0, 0

    def first_frame_ms(self, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            first, _ = self.swaps()
            if first:
                return (first - self.start) / 1e6
            time.sleep(0.001)
        raise RuntimeError("no first frame")

    def rss_mb(self):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks

    def rate(self, seconds=2.0):
        """Frames per second and CPU share (100 = one core) over the given time."""
        _, swaps0 = self.swaps()
        cpu0, t0 = self.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        _, swaps1 = self.swaps()
        cpu1, t1 = self.cpu_seconds(), time.monotonic()
        return (swaps1 - swaps0) / (t1 - t0), 100 * (cpu1 - cpu0) / (t1 - t0)

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.unlink(self.log)


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=False, stdout=subprocess.DEVNULL)


def game_window():
    for _ in range(300):
        found = subprocess.run(["xdotool", "search", "--name", "^02-Taupier$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            xdotool("windowmove", "--sync", found[0], 0, 0)
            return found[0]
        time.sleep(0.02)
    raise RuntimeError("no game window")


def hold(window, x, y, seconds):
    """Holds the left button on a point of the logical picture (y upwards)."""
    xdotool("mousemove", "--window", window, x, 768 - y)
    xdotool("mousedown", 1)
    time.sleep(seconds)
    xdotool("mouseup", 1)
    time.sleep(0.1)


def first_board():
    """The mines of the first 15 x 13 board, drawn as the game draws them (unseeded rand)."""
    libc = ctypes.CDLL("libc.so.6")
    return [[libc.rand() % 5 == 0 for j in range(13)] for i in range(15)]


def cell_centre(i, j):
    return int((i - 7.5) * 36 + 293), int(384 + (j - 6.5) * 36 - 50)


def scene(result, name, run):
    """Frames per second, CPU share and CPU milliseconds per frame of what is on screen."""
    fps, cpu = run.rate()
    result[name + " fps"], result[name + " CPU %"] = fps, cpu
    result[name + " CPU ms/frame"] = 10 * cpu / fps if fps else 0


def measure_game(round_log):
    run = Run([game], round_log)
    result = {"first frame ms": run.first_frame_ms()}
    window = game_window()
    time.sleep(max(0, 2 - (time.monotonic_ns() - run.start) / 1e9))
    result["resident MB"] = run.rss_mb()
    xdotool("mousemove", "--window", window, 700, 700)
    scene(result, "setup", run)
    for x, y in ((983, 577), (983, 517), (983, 417), (983, 317)):  # columns, rows, lives, time
        hold(window, x, y, 2.5)
    hold(window, 650, 200, 0.05)  # GO
    xdotool("mousemove", "--window", window, 700, 700)
    scene(result, "covered board", run)
    mines = first_board()
    safe = [(i, j) for i in range(15) for j in range(13) if not mines[i][j]]
    for i, j in safe[: len(safe) // 2]:
        x, y = cell_centre(i, j)
        hold(window, x, y, 0.03)
    xdotool("mousemove", "--window", window, 700, 700)
    scene(result, "half uncovered", run)
    hold(window, 880, 140, 0.05)  # VALIDER
    xdotool("mousemove", "--window", window, 700, 700)
    scene(result, "all uncovered", run)
    run.end()
    return result


def measure_bare(round_log, mode):
    run = Run([bare, mode], round_log)
    result = {"first frame ms": run.first_frame_ms()}
    time.sleep(max(0, 2 - (time.monotonic_ns() - run.start) / 1e9))
    result["resident MB"] = run.rss_mb()
    scene(result, "idle", run)
    run.end()
    return result


def main():
    display = free_display()
    server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = f":{display}"
    log = f"/tmp/taupier-floor-{os.getpid()}"
    # Every start of the game begins from the first set-up, whatever this machine's player
    # kept, and keeps nothing of its own.
    settings = tempfile.TemporaryDirectory(prefix="taupier-floor-settings-")
    os.environ["XDG_CONFIG_HOME"] = settings.name
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        results = {"bare": [], "quad": [], "game": []}
        for r in range(rounds):
            results["bare"].append(measure_bare(log, "clear"))
            results["game"].append(measure_game(log))
            results["quad"].append(measure_bare(log, "quad"))
            print(f"round {r + 1}: game {results['game'][-1]['first frame ms']:.0f} ms, "
                  f"bare {results['bare'][-1]['first frame ms']:.0f} ms", file=sys.stderr)
        report(results)
    finally:
        server.terminate()
        server.wait()
        settings.cleanup()


def med(rows, key):
    values = [row[key] for row in rows]
    return statistics.median(values), min(values), max(values)


def line(name, value, floor=None):
    m, lo, hi = value
    text = f"{name:28} {m:9.1f}   ({lo:.1f} .. {hi:.1f})"
    if floor:
        text += f"   floor {floor[0]:9.1f}   ratio x{m / floor[0]:.2f}"
    print(text)


def report(results):
    game, bare, quad = results["game"], results["bare"], results["quad"]
    print(f"medians over {len(game)} interleaved rounds (min .. max); floor: the bare window")
    line("first frame ms", med(game, "first frame ms"), med(bare, "first frame ms"))
    ratios = [g["first frame ms"] / b["first frame ms"] for g, b in zip(game, bare)]
    print(f"{'first frame ratio':28} {statistics.median(ratios):9.2f}   "
          f"({min(ratios):.2f} .. {max(ratios):.2f})")
    line("resident MB", med(game, "resident MB"), med(bare, "resident MB"))
    line("setup CPU % (idle)", med(game, "setup CPU %"), med(bare, "idle CPU %"))
    print("frames against the floor drawing a full-window textured quad:")
    for name in ("setup", "covered board", "half uncovered", "all uncovered"):
        line(name + " fps", med(game, name + " fps"), med(quad, "idle fps"))
        line(name + " CPU ms/frame", med(game, name + " CPU ms/frame"),
             med(quad, "idle CPU ms/frame"))
    line("bare clear fps", med(bare, "idle fps"))
    line("bare clear CPU ms/frame", med(bare, "idle CPU ms/frame"))


main()
