#!/usr/bin/env python3
"""Saving recordings, measured against a baseline in the same run:

  save_100mb        zintra --save of a 100 MB recording from the tests' own server on loopback,
                    against curl fetching the same recording into the same folder followed by
                    sync of the file and the folder: zintra's save is durable (flushed before
                    the rename, the folder after it), curl's file is not until it is flushed.
                    The two take turns, best of each. Aim: within 1.1 times that.
  print_stdin_10000 zintra --print - of 10,000 addresses, against one --print of one address (the
                    cost of starting the program). Aim: under 20 us per address, that is a ratio
                    under 1 + 10,000 x 20 us / floor.
  print_stdin_1000000
                    the same with 1,000,000 addresses, into a pipe that is read as it is written.
                    Aim: under 10 us per address; and the peak resident memory (VmHWM) no more
                    than 2 MB above that of the 10,000: it reads and answers one line at a time.
  save_40000_one_name
                    zintra --save of 40,000 lines of one address, so one file name: the first is
                    saved and every other one waits for it and then finds it saved; the time per
                    line against that of 4,000 such lines. Aim: 1.2 at most: a transfer's end
                    costs the same however long the list waiting behind its name.

Each prints one line: NAME: measure X, floor Y, ratio R (aim A).

    bench_save.py ZINTRA SERVER PORT [--quick] [--windows [--windows-floor FLOOR]]

With --windows, ZINTRA is a command that starts the Windows build under Wine, and only the save is
measured (save_100mb_windows): the same curl on Linux is its floor, so the ratio is what the
Windows transfer path (WinHTTP, the part file, Wine's own layers) costs. Aim: 1.5 at most. With
--windows-floor FLOOR too, FLOOR is a command that starts the least WinHTTP program that saves a
recording (bench/windows/winhttp_floor.cpp: FLOOR PORT PATH FILE) under the same Wine, and
save_100mb_windows_vs_winhttp holds the save against it: what zintra's own path costs over
WinHTTP's. Aim: 1.3 at most.

ZINTRA is the program built with the media host 127.0.0.1:PORT (the loopback build); SERVER the
tests' recording_server.py. --quick runs small sizes once, only to show that the benchmark works.
"""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

PREFIX = "http://voice.example.com/voicereple/voice_linktag?vr=vr"


PROXIES = ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY")


def timed(command, **kwargs):
    start = time.perf_counter()
    subprocess.run(command, check=True, **kwargs)
    return time.perf_counter() - start


def start_server(server, port, root):
    process = subprocess.Popen([sys.executable, server, "--port", str(port), "--root", root],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    if not line.startswith("ready "):
        process.kill()
        sys.exit("the recording server did not start on port %d" % port)
    return process


def timed_save(zintra, folder, address, env, target, size):
    """One zintra --save of the address into the folder, timed; the file checked and removed."""
    elapsed = timed([zintra, "--save", "--quiet", "--output", folder, address], env=env,
                    stderr=subprocess.DEVNULL)
    if os.path.getsize(target) != size:
        sys.exit("zintra saved %d bytes of %d" % (os.path.getsize(target), size))
    os.remove(target)
    return elapsed


def bench_save(zintra, port, work, size, rounds, label="", aim=1.10):
    folder = os.path.join(work, "out" + label)
    os.makedirs(folder)
    target = os.path.join(folder, "voice.mp3")
    url = "http://127.0.0.1:%d/vr/bench/voice.mp3" % port
    address = PREFIX + "%2Fbench%2Fvoice.mp3"
    env = dict(os.environ)
    for name in PROXIES:
        env.pop(name, None)

    if shutil.which("curl") is None:
        sys.exit("curl is needed for the baseline (scripts/deps.sh test installs it)")
    best_curl = best_zintra = best_fetch = float("inf")
    for _ in range(rounds):
        # The floor is as durable as the save: curl's file, and the folder's entry, flushed to
        # the disk once curl is done (curl itself flushes nothing).
        fetched = timed(["curl", "-sS", "--fail", "-o", target, url], env=env)
        best_fetch = min(best_fetch, fetched)
        best_curl = min(best_curl, fetched + timed(["sync", target, folder]))
        os.remove(target)
        best_zintra = min(best_zintra, timed_save(zintra, folder, address, env, target, size))
    name = "save_%dmb%s" % (size // 1000000, label)
    print("%s: measure %.3f s, floor %.3f s, ratio %.2f (aim %.2f); curl without the flush "
          "%.3f s, ratio %.2f" % (name, best_zintra, best_curl, best_zintra / best_curl, aim,
                                  best_fetch, best_zintra / best_fetch), flush=True)


def bench_save_windows_floor(zintra, floor, port, work, size, rounds, aim=1.30):
    folder = os.path.join(work, "out_windows_floor")
    os.makedirs(folder)
    target = os.path.join(folder, "voice.mp3")
    address = PREFIX + "%2Fbench%2Fvoice.mp3"
    env = {k: v for k, v in os.environ.items() if k not in PROXIES}
    best_floor = best_zintra = float("inf")
    for _ in range(rounds):
        best_floor = min(best_floor, timed([floor, str(port), "/vr/bench/voice.mp3", target],
                                           env=env, cwd=folder))
        if os.path.getsize(target) != size:
            sys.exit("the WinHTTP floor saved %d bytes of %d" % (os.path.getsize(target), size))
        os.remove(target)
        best_zintra = min(best_zintra, timed_save(zintra, folder, address, env, target, size))
    print("save_%dmb_windows_vs_winhttp: measure %.3f s, floor %.3f s, ratio %.2f (aim %.2f)"
          % (size // 1000000, best_zintra, best_floor, best_zintra / best_floor, aim), flush=True)


def timed_peak(command, stdin, expect_lines):
    """Runs command with its output into a pipe read here; gives the time and the peak resident
    memory in KB (the child's own, from wait4)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE)
    lines = 0
    while True:
        block = process.stdout.read(1 << 16)
        if not block:
            break
        lines += block.count(b"\n")
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0 or lines != expect_lines:
        sys.exit("%s: status %d, %d lines of %d" % (command, process.returncode, lines,
                                                  expect_lines))
    return elapsed, usage.ru_maxrss


def bench_print(zintra, work, count, rounds, per_line_aim, baseline_peak=None):
    listing = os.path.join(work, "addresses-%d.txt" % count)
    with open(listing, "w", encoding="utf-8") as f:
        for i in range(count):
            f.write(PREFIX + "%%2Fdir%d%%2Fvoice%d.mp3\n" % (i % 97, i))
    one = PREFIX + "%2Fdir1%2Fvoice7.mp3"
    best_many = best_one = float("inf")
    peak = 0
    for _ in range(rounds):
        with open(listing, "rb") as source:
            elapsed, rss = timed_peak([zintra, "--print", "-"], source, count)
        best_many = min(best_many, elapsed)
        peak = max(peak, rss)
        best_one = min(best_one, timed([zintra, "--print", one], stdout=subprocess.DEVNULL))
    os.remove(listing)
    aim = 1 + count * per_line_aim / best_one
    memory = ", peak memory %.1f MB" % (peak / 1024)
    if baseline_peak is not None:
        memory += " (%+.1f MB against %d lines)" % ((peak - baseline_peak[0]) / 1024,
                                                  baseline_peak[1])
    print("print_stdin_%d: measure %.1f ms (%.2f us a line), floor %.1f ms, ratio %.2f (aim %.2f)%s"
          % (count, best_many * 1000, (best_many - best_one) / count * 1e6, best_one * 1000,
             best_many / best_one, aim, memory), flush=True)
    return peak, count


def bench_one_name(zintra, work, count, env):
    """count lines of one address against a tenth as many: the time per line must not grow."""
    folder = os.path.join(work, "names")
    per_line = []
    for lines in (count, count // 10):
        listing = os.path.join(work, "one-name.txt")
        with open(listing, "w", encoding="utf-8") as f:
            f.write((PREFIX + "%2Fnames%2Fsame%2Fvoice.mp3\n") * lines)
        os.makedirs(folder)
        with open(listing, "rb") as source:
            elapsed = timed([zintra, "--save", "--quiet", "--output", folder, "-"], stdin=source,
                            stderr=subprocess.DEVNULL, env=env)
        if os.listdir(folder) != ["voice.mp3"]:
            sys.exit("zintra saved %s" % os.listdir(folder))
        shutil.rmtree(folder)
        os.remove(listing)
        per_line.append(elapsed / lines)
    print("save_%d_one_name: measure %.1f us a line, floor %.1f us a line (%d lines), "
          "ratio %.2f (aim 1.20)" % (count, per_line[0] * 1e6, per_line[1] * 1e6, count // 10,
                                     per_line[0] / per_line[1]), flush=True)


def main():
    argv = sys.argv[1:]
    floor = None
    if "--windows-floor" in argv:
        at = argv.index("--windows-floor")
        if at + 1 >= len(argv):
            sys.exit(__doc__)
        floor = argv[at + 1]
        del argv[at:at + 2]
    args = [a for a in argv if a not in ("--quick", "--windows")]
    quick = "--quick" in argv
    windows = "--windows" in argv
    if len(args) != 3:
        sys.exit(__doc__)
    zintra, server, port = args[0], args[1], int(args[2])
    size, rounds, count = (5000000, 1, 1000) if quick else (100000000, 5, 10000)
    big_count, name_count = (20000, 500) if quick else (1000000, 40000)

    work = tempfile.mkdtemp(prefix="bench_save-")
    root = os.path.join(work, "server")
    os.makedirs(root)
    with open(os.path.join(root, "rules.json"), "w", encoding="utf-8") as f:
        f.write('{"/vr/bench/voice.mp3": {"size": %d}, "/vr/names/": {"size": 100}}' % size)
    process = start_server(server, port, root)
    try:
        if windows:
            bench_save(zintra, port, work, size, rounds, "_windows", 1.5)
            if floor is not None:
                bench_save_windows_floor(zintra, floor, port, work, size, rounds)
            return
        bench_save(zintra, port, work, size, rounds)
        peak = bench_print(zintra, work, count, rounds, 20e-6)
        bench_print(zintra, work, big_count, min(rounds, 3), 10e-6, peak)
        env = {k: v for k, v in os.environ.items() if k not in PROXIES}
        bench_one_name(zintra, work, name_count, env)
    finally:
        process.stdin.close()
        process.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
