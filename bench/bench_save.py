#!/usr/bin/env python3
"""Saving recordings, measured against a baseline in the same run:

  save_100mb        zintra --save of a 100 MB recording from the tests' own server on loopback,
                    against curl fetching the same recording into the same folder; the two take
                    turns, best of each. Aim: within 1.1 times curl.
  print_stdin_10000 zintra --print - of 10,000 addresses, against one --print of one address (the
                    cost of starting the program). Aim: under 20 us per address, that is a ratio
                    under 1 + 10,000 x 20 us / floor.

Each prints one line: NAME: measure X, floor Y, ratio R (aim A).

    bench_save.py ZINTRA SERVER PORT [--quick]

ZINTRA is the program built with the media host 127.0.0.1:PORT (the loopback build); SERVER the
tests' recording_server.py. --quick runs small sizes once, only to show that the benchmark works.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

PREFIX = "http://voice.example.com/voicereple/voice_linktag?vr=vr"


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


def bench_save(zintra, port, work, size, rounds):
    folder = os.path.join(work, "out")
    os.makedirs(folder)
    target = os.path.join(folder, "voice.mp3")
    url = "http://127.0.0.1:%d/vr/bench/voice.mp3" % port
    address = PREFIX + "%2Fbench%2Fvoice.mp3"
    env = dict(os.environ)
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(name, None)

    if shutil.which("curl") is None:
        sys.exit("curl is needed for the baseline (scripts/deps.sh test installs it)")
    best_curl = best_zintra = float("inf")
    for _ in range(rounds):
        best_curl = min(best_curl, timed(["curl", "-sS", "--fail", "-o", target, url], env=env))
        os.remove(target)
        best_zintra = min(best_zintra, timed(
            [zintra, "--save", "--quiet", "--output", folder, address], env=env,
            stderr=subprocess.DEVNULL))
        if os.path.getsize(target) != size:
            sys.exit("zintra saved %d bytes of %d" % (os.path.getsize(target), size))
        os.remove(target)
    name = "save_%dmb" % (size // 1000000)
    print("%s: measure %.3f s, floor %.3f s, ratio %.2f (aim 1.10)"
          % (name, best_zintra, best_curl, best_zintra / best_curl), flush=True)


def bench_print(zintra, work, count, rounds):
    listing = os.path.join(work, "addresses.txt")
    with open(listing, "w", encoding="utf-8") as f:
        for i in range(count):
            f.write(PREFIX + "%%2Fdir%d%%2Fvoice%d.mp3\n" % (i % 97, i))
    one = PREFIX + "%2Fdir1%2Fvoice7.mp3"
    best_many = best_one = float("inf")
    for _ in range(rounds):
        with open(listing, "rb") as source:
            best_many = min(best_many, timed([zintra, "--print", "-"], stdin=source,
                                             stdout=subprocess.DEVNULL))
        best_one = min(best_one, timed([zintra, "--print", one], stdout=subprocess.DEVNULL))
    aim = 1 + count * 20e-6 / best_one
    print("print_stdin_%d: measure %.1f ms, floor %.1f ms, ratio %.2f (aim %.2f)"
          % (count, best_many * 1000, best_one * 1000, best_many / best_one, aim), flush=True)


def main():
    args = [a for a in sys.argv[1:] if a != "--quick"]
    quick = "--quick" in sys.argv[1:]
    if len(args) != 3:
        sys.exit(__doc__)
    zintra, server, port = args[0], args[1], int(args[2])
    size, rounds, count = (5000000, 1, 1000) if quick else (100000000, 5, 10000)

    work = tempfile.mkdtemp(prefix="bench_save-")
    root = os.path.join(work, "server")
    os.makedirs(root)
    with open(os.path.join(root, "rules.json"), "w", encoding="utf-8") as f:
        f.write('{"/vr/bench/voice.mp3": {"size": %d}}' % size)
    process = start_server(server, port, root)
    try:
        bench_save(zintra, port, work, size, rounds)
        bench_print(zintra, work, count, rounds)
    finally:
        process.stdin.close()
        process.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
