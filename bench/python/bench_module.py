#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What the Python module costs against the runner.

    PYTHONPATH=build/python bench/python/bench_module.py [--runner build/tools/korvelan-run]
                                                         [--passes N] [--repeats R]

Prints, for a full 48-gravon world under each law:
  - world.run(N) against `korvelan-run --steps N` per pass (the runner's start,
    reading and writing timed with --steps 0 and taken off), one thread each,
    and the module's share of the runner's rate;
  - the overhead of one run(1) call: a Python loop of run(1) against one run(N)
    of the same passes, per call;
  - two worlds in two threads against one world, by the wall clock.
Each figure is the fastest of R alternating repetitions. On a busy machine the
numbers move; compare them within one run only.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import numpy as np

import korvelan

HERE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(HERE / "tests/python"))
from lattice import full_world  # noqa: E402  (found through the line above)


def bench_world():
    """The tests' full lattice, standing still, with the smaller step the
    figures here have always been taken with."""
    world = full_world()
    world.velocities = np.zeros((48, 3), dtype=np.longdouble)
    world.dt = "0.001"
    return world


def runner_seconds(runner, source, passes, law):
    start = time.perf_counter()
    subprocess.run([runner, "--threads", "1", "--law", law, "--steps", str(passes), source,
                    os.devnull], check=True)
    return time.perf_counter() - start


def module_seconds(source, passes, law):
    world = korvelan.World.open(source)
    world.law, world.threads = law, 1
    start = time.perf_counter()
    world.run(passes)
    return time.perf_counter() - start


def loop_overhead(source, passes):
    """Seconds per run(1) call beyond the pass itself, on the ring-sized world."""
    single = korvelan.World.open(source)
    single.threads = 1
    looped = single.copy()
    start = time.perf_counter()
    single.run(passes)
    whole = time.perf_counter() - start
    run = looped.run
    start = time.perf_counter()
    for _ in range(passes):
        run(1)
    calls = time.perf_counter() - start
    return (calls - whole) / passes


def threads_ratio(source, passes, law):
    def fresh():
        world = korvelan.World.open(source)
        world.law, world.threads = law, 1
        return world

    one = fresh()
    start = time.perf_counter()
    one.run(passes)
    alone = time.perf_counter() - start
    worlds = [fresh(), fresh()]
    threads = [threading.Thread(target=w.run, args=(passes,)) for w in worlds]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return (time.perf_counter() - start) / alone


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runner", default=str(HERE / "build/tools/korvelan-run"))
    parser.add_argument("--passes", type=int, default=2000)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--small-world", help="world for the run(1) overhead "
                        "(default: the first two gravons of the full world)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        source = str(Path(tmp) / "full.gwo")
        bench_world().save(source)
        small = args.small_world
        if small is None:
            small = str(Path(tmp) / "small.gwo")
            world = bench_world()
            present = np.zeros(48, dtype=bool)
            present[:2] = True
            world.present = present
            world.save(small)

        print(f"full world, 48 gravons, {args.passes} passes, one thread, "
              f"fastest of {args.repeats}")
        print("law  runner/pass  run(n)/pass  runner time / module time")
        for law in ("E", "PE", "PES"):
            start_up, runner, module = [], [], []
            for _ in range(args.repeats):
                start_up.append(runner_seconds(args.runner, source, 0, law))
                runner.append(runner_seconds(args.runner, source, args.passes, law))
                module.append(module_seconds(source, args.passes, law))
            per_runner = (min(runner) - min(start_up)) / args.passes
            per_module = min(module) / args.passes
            print(f"{law:4} {per_runner * 1e6:9.1f} us {per_module * 1e6:9.1f} us"
                  f"  {per_runner / per_module:8.3f}")

        calls = max(args.passes * 20, 1000)
        overhead = min(loop_overhead(small, calls) for _ in range(args.repeats))
        print(f"run(1) overhead per call (2 gravons, {calls} calls): {overhead * 1e6:.2f} us")

        ratio = min(threads_ratio(source, args.passes // 2, "PE") for _ in range(args.repeats))
        print(f"two worlds in two threads / one world (PE): {ratio:.2f}x")


if __name__ == "__main__":
    main()
