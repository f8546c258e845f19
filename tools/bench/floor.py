#!/usr/bin/python3
"""Measures the game against the floor of a window that draws, in one run.

Usage: floor.py BUILD_FOLDER [ROUNDS [GAME_BINARY...]]

Starts the floors and the game alternately (ROUNDS each, default 7, interleaved) on a private X
server of its own; with several game binaries (builds before and after a change, say) each
round starts each of them in turn. The game binaries run in the source folder. The floor is a paced freeglut window that draws one full-window textured
quad a frame, the least a frame of the game must do; a window that only clears and swaps
compiles no shader and is shown as a second row. For each start: exec to the first swapped
frame, resident memory after 2 s split by mapping (heap, LLVM code, the GL driver, other
libraries, large anonymous mappings, the rest), frames per second, CPU share, heap blocks and
page faults per frame over 2 s of the still set-up screen (of the still window for the floors);
for the game also a 15 x 13 board with nothing uncovered, half uncovered and all uncovered
after VALIDER. Prints medians over the rounds and the medians of the rounds' ratios against
the floor.

Then, from the same rounds, the game's whole-process CPU (all threads, 100 = one core) and the
pictures it shows per second, each over 20 s, skipping unchanged frames and drawing every frame
(TAUPIER_DRAW_EVERY_FRAME): the still set-up screen at 1024 x 768, at 1400 x 1000 and at
2560 x 1600 (the screen's size: full screen without a window manager), both shown as one picture
scaled whole; a running game in which only the countdown moves; the pointer moving over the board
of a running game without pressing. The Debian mine games' still windows are measured beside
them where they are installed. Swaps and heap blocks are counted by preloaded shims (swapcount.so,
malloccount.so), the same way for every program. Nothing here is a pass/fail test.
"""

import ctypes
import os
import signal
import statistics
import subprocess
import shutil
import tempfile
import sys
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
source = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
shims = " ".join(os.path.join(build, "tools", name)
                 for name in ("libswapcount.so", "libmalloccount.so"))
bare = os.path.join(build, "tools", "bare_window")
games = [os.path.abspath(a) for a in sys.argv[3:]] or [os.path.join(build, "taupier")]
ticks = os.sysconf("SC_CLK_TCK")


def free_display():
    for n in range(150, 250):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    sys.exit("no free X display number between 150 and 249")


class Run:
    """One start of a program under the swap shim."""

    def __init__(self, argv, log, extra_env=None):
        self.log = log
        self.heap_log = log + "-heap"
        env = dict(os.environ, LD_PRELOAD=shims, TAUPIER_SWAP_LOG=log,
                   TAUPIER_MALLOC_LOG=self.heap_log, **(extra_env or {}))
        self.start = time.monotonic_ns()
        self.process = subprocess.Popen(argv, cwd=source, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def swaps(self):
        try:
            with open(self.log) as f:
                first, count, _ = f.read().split()
                return int(first), int(count)
        except (OSError, ValueError):
            return 0, 0

    def heap_blocks(self):
        """Swaps, heap blocks and blocks through operator new so far."""
        try:
            with open(self.heap_log) as f:
                swaps, blocks, new = f.read().split()
                return int(swaps), int(blocks), int(new)
        except (OSError, ValueError):
            return 0, 0, 0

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

    def rss_by_mapping(self):
        """Resident MB of each kind of mapping."""
        kinds = dict.fromkeys(MAPPINGS, 0.0)
        kind = "other"
        with open(f"/proc/{self.process.pid}/smaps") as f:
            for line in f:
                fields = line.split()
                if "-" in fields[0] and not fields[0].endswith(":"):
                    low, high = (int(a, 16) for a in fields[0].split("-"))
                    name = fields[5] if len(fields) > 5 else ""
                    kind = mapping_kind(name, high - low)
                elif fields[0] == "Rss:":
                    kinds[kind] += int(fields[1]) / 1024
        return kinds

    def faults(self):
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[7]) + int(fields[9])

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks

    def rate(self, seconds=2.0):
        """Frames per second and CPU share (100 = one core) over the given time, with the heap
        blocks (all, and through operator new) and page faults per frame."""
        _, swaps0 = self.swaps()
        heap0, faults0 = self.heap_blocks(), self.faults()
        cpu0, t0 = self.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        _, swaps1 = self.swaps()
        heap1, faults1 = self.heap_blocks(), self.faults()
        cpu1, t1 = self.cpu_seconds(), time.monotonic()
        frames = max(1, heap1[0] - heap0[0])
        return ((swaps1 - swaps0) / (t1 - t0), 100 * (cpu1 - cpu0) / (t1 - t0),
                (heap1[1] - heap0[1]) / frames, (heap1[2] - heap0[2]) / frames,
                (faults1 - faults0) / max(1, swaps1 - swaps0))

    def cpu_and_pictures(self, seconds=20.0, during=None):
        """CPU share of the whole process and pictures shown per second over the given time;
        `during`, given the end time, acts meanwhile (moves the pointer)."""
        _, swaps0 = self.swaps()
        cpu0, t0 = self.cpu_seconds(), time.monotonic()
        if during:
            during(t0 + seconds)
        else:
            time.sleep(seconds)
        _, swaps1 = self.swaps()
        cpu1, t1 = self.cpu_seconds(), time.monotonic()
        return 100 * (cpu1 - cpu0) / (t1 - t0), (swaps1 - swaps0) / (t1 - t0)

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.unlink(self.log)
        if os.path.exists(self.heap_log):
            os.unlink(self.heap_log)


MAPPINGS = ("heap", "LLVM code", "GL driver", "other libraries", "large anonymous", "other")


def mapping_kind(name, size):
    if name == "[heap]":
        return "heap"
    if "libLLVM" in name:
        return "LLVM code"
    if "/dri/" in name or "libgallium" in name:
        return "GL driver"
    if ".so" in name:
        return "other libraries"
    if not name and size >= 1 << 20:
        return "large anonymous"
    return "other"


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
    """Frames per second, CPU share, CPU milliseconds, heap blocks and page faults per frame of
    what is on screen."""
    fps, cpu, blocks, new, faults = run.rate()
    result[name + " fps"], result[name + " CPU %"] = fps, cpu
    result[name + " CPU ms/frame"] = 10 * cpu / fps if fps else 0
    result[name + " heap blocks/frame"] = blocks
    result[name + " new blocks/frame"] = new
    result[name + " page faults/frame"] = faults


def resident(result, run):
    result["resident MB"] = run.rss_mb()
    for kind, mb in run.rss_by_mapping().items():
        result[kind + " MB"] = mb


def measure_game(round_log, game):
    run = Run([game], round_log)
    result = {"first frame ms": run.first_frame_ms()}
    window = game_window()
    time.sleep(max(0, 2 - (time.monotonic_ns() - run.start) / 1e9))
    resident(result, run)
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


IDLE_SCENES = ("still set-up", "still set-up 1400 x 1000", "still set-up 2560 x 1600",
               "countdown only", "pointer over the board")
PEERS = (("GNOME Mines", ["gnome-mines"]), ("sgt-puzzles Mines", ["/usr/games/sgt-mines"]),
         ("xdemineur", ["/usr/games/xdemineur"]))


def idle(result, name, run, during=None):
    result[name + " CPU %"], result[name + " pictures/s"] = run.cpu_and_pictures(during=during)


def sweep_board(window):
    """Moves the pointer over the board's cells without pressing until the end time."""
    def sweep(end):
        k = 0
        while time.monotonic() < end:
            x, y = cell_centre(k % 10 + 2, (k // 10) % 10 + 1)
            xdotool("mousemove", "--window", window, x, 768 - y)
            k += 1
            time.sleep(0.05)
    return sweep


def measure_idle(round_log, game, every_frame):
    """The game's CPU and pictures shown on screens where little or nothing moves."""
    run = Run([game], round_log, {"TAUPIER_DRAW_EVERY_FRAME": "1"} if every_frame else None)
    run.first_frame_ms()
    window = game_window()
    xdotool("mousemove", "--window", window, 700, 700)
    time.sleep(1)
    result = {}
    idle(result, "still set-up", run)
    for width, height in ((1400, 1000), (2560, 1600)):
        xdotool("windowsize", "--sync", window, width, height)
        time.sleep(1)
        idle(result, f"still set-up {width} x {height}", run)
    xdotool("windowsize", "--sync", window, 1024, 768)
    hold(window, 650, 200, 0.05)  # GO
    xdotool("mousemove", "--window", window, 700, 700)
    time.sleep(1)
    idle(result, "countdown only", run)
    idle(result, "pointer over the board", run, sweep_board(window))
    run.end()
    return result


def measure_peer(round_log, argv):
    """A peer's still window: its CPU over 20 s, a second after it started."""
    run = Run(argv, round_log)
    time.sleep(3)
    result = {}
    idle(result, "still", run)
    run.end()
    return result


def installed_peers():
    found = []
    for name, argv in PEERS:
        path = argv[0] if os.path.isabs(argv[0]) else shutil.which(argv[0])
        if path and os.path.exists(path):
            found.append((name, argv))
    return found


def measure_bare(round_log, mode):
    run = Run([bare, mode], round_log)
    result = {"first frame ms": run.first_frame_ms()}
    time.sleep(max(0, 2 - (time.monotonic_ns() - run.start) / 1e9))
    resident(result, run)
    scene(result, "idle", run)
    run.end()
    return result


def main():
    display = free_display()
    server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "2560x1600x24",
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
        results = {"bare": [], "quad": [], "games": [[] for _ in games]}
        peers = installed_peers()
        idle_rows = {"skipping": [[] for _ in games], "every frame": [[] for _ in games],
                     "peers": [[] for _ in peers]}
        for r in range(rounds):
            for game, skipping, every in zip(games, idle_rows["skipping"],
                                             idle_rows["every frame"]):
                skipping.append(measure_idle(log, game, False))
                every.append(measure_idle(log, game, True))
            for (_, argv), rows in zip(peers, idle_rows["peers"]):
                rows.append(measure_peer(log, argv))
            results["bare"].append(measure_bare(log, "clear"))
            for game, rows in zip(games, results["games"]):
                rows.append(measure_game(log, game))
            results["quad"].append(measure_bare(log, "quad"))
            firsts = ", ".join(f"{rows[-1]['first frame ms']:.0f}" for rows in results["games"])
            print(f"round {r + 1}: game {firsts} ms, "
                  f"quad {results['quad'][-1]['first frame ms']:.0f} ms, "
                  f"clear {results['bare'][-1]['first frame ms']:.0f} ms", file=sys.stderr)
        for game, rows, skipping, every in zip(games, results["games"], idle_rows["skipping"],
                                               idle_rows["every frame"]):
            print(game)
            report(rows, results["bare"], results["quad"])
            report_idle(skipping, every)
        for (name, _), rows in zip(peers, idle_rows["peers"]):
            m, lo, hi = med(rows, "still CPU %")
            print(f"{name + ' still CPU %':40} {m:7.2f} ({lo:6.2f} .. {hi:6.2f})")
    finally:
        server.terminate()
        server.wait()
        settings.cleanup()


def report_idle(skipping, every):
    print(f"whole-process CPU % and pictures shown per second over 20 s, medians over "
          f"{len(skipping)} interleaved rounds (min .. max): skipping unchanged frames | "
          "drawing every frame")
    for name in IDLE_SCENES:
        for measure in ("CPU %", "pictures/s"):
            key = f"{name} {measure}"
            m, lo, hi = med(skipping, key)
            em, elo, ehi = med(every, key)
            print(f"{key:40} {m:7.2f} ({lo:6.2f} .. {hi:6.2f}) | {em:7.2f} ({elo:6.2f} .. "
                  f"{ehi:6.2f})")


def med(rows, key):
    values = [row[key] for row in rows]
    return statistics.median(values), min(values), max(values)


def line(name, value, floors=()):
    """A median with its spread, then for each floor its median and the median of the rounds'
    ratios (or, with "+", of the rounds' differences) against it."""
    m, lo, hi = value
    text = f"{name:30} {m:9.1f} ({lo:7.1f} .. {hi:7.1f})"
    for floor, per_round, difference in floors:
        if difference:
            text += f" | {floor:7.1f}  +{per_round:6.1f}"
        else:
            text += f" | {floor:7.1f}  x{per_round:5.2f}"
    print(text)


def against(game, floor, key, floor_key, difference=False):
    pairs = [(g[key], f[floor_key]) for g, f in zip(game, floor)]
    per_round = [g - f if difference else (g / f if f else 0) for g, f in pairs]
    return med(floor, floor_key)[0], statistics.median(per_round), difference


def report(game, bare, quad):
    print(f"medians over {len(game)} interleaved rounds (min .. max) | the textured-quad floor "
          "and the median of the rounds' ratios to it | the same for the clearing window")

    def row(name, key, quad_key, bare_key=None, difference=False):
        floors = [against(game, quad, key, quad_key, difference)]
        if bare_key:
            floors.append(against(game, bare, key, bare_key, difference))
        line(name, med(game, key), floors)

    row("first frame ms", "first frame ms", "first frame ms", "first frame ms")
    row("resident MB", "resident MB", "resident MB", "resident MB", difference=True)
    for kind in MAPPINGS:
        row("  " + kind + " MB", kind + " MB", kind + " MB", kind + " MB", difference=True)
    row("setup CPU % (still window)", "setup CPU %", "idle CPU %", "idle CPU %")
    for name in ("setup", "covered board", "half uncovered", "all uncovered"):
        row(name + " fps", name + " fps", "idle fps", "idle fps")
        row(name + " CPU ms/frame", name + " CPU ms/frame", "idle CPU ms/frame",
            "idle CPU ms/frame")
    for measure in ("heap blocks/frame", "new blocks/frame", "page faults/frame"):
        row("setup " + measure, "setup " + measure, "idle " + measure, "idle " + measure,
            difference=True)


main()
