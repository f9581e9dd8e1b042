# SPDX-License-Identifier: MIT
"""Worlds in threads: the interpreter lock is let go during a run, and each
world steps on its own engine."""
import threading
import time

import korvelan


def run_in_threads(worlds, passes):
    """Runs each world in a thread of its own, all released at once; returns
    each run's (start, end) on the monotonic clock."""
    spans = [None] * len(worlds)
    barrier = threading.Barrier(len(worlds))

    def work(i):
        barrier.wait()
        start = time.perf_counter()
        worlds[i].run(passes)
        spans[i] = (start, time.perf_counter())

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(worlds))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return spans


def test_two_worlds_in_two_threads_give_the_bytes_of_one_after_the_other(worlds, tmp_path):
    def fresh(law):
        world = korvelan.World.open(worlds["full"])
        world.law, world.threads = law, 1
        return world

    sequential = [fresh("PES"), fresh("E")]
    for world in sequential:
        world.run(40)
    parallel = [fresh("PES"), fresh("E")]
    spans = run_in_threads(parallel, 40)
    for i, (one, other) in enumerate(zip(sequential, parallel)):
        one.save(tmp_path / f"s{i}.gwo")
        other.save(tmp_path / f"p{i}.gwo")
        assert (tmp_path / f"s{i}.gwo").read_bytes() == (tmp_path / f"p{i}.gwo").read_bytes()
    # Each run began before the other ended: neither held the lock for its
    # whole run. (How much faster two cores make it is the benchmark's business;
    # a loaded machine cannot promise the second core.)
    (a0, a1), (b0, b1) = spans
    assert a0 < b1 and b0 < a1


def test_a_running_world_refuses_other_threads(worlds):
    world = korvelan.World.open(worlds["full"])
    world.law, world.threads = "PES", 1
    refusals, others = [], []
    started = threading.Event()

    def poke():
        started.wait()
        while not refusals and runner.is_alive():
            try:
                world.positions = world.positions
                world.run(1)
            except RuntimeError as e:
                refusals.append(str(e))
            except BaseException as e:  # anything else fails the test
                others.append(e)
                return

    def run():
        started.set()
        world.run(600)

    runner = threading.Thread(target=run)
    poker = threading.Thread(target=poke)
    poker.start()
    runner.start()
    runner.join()
    poker.join()
    assert others == []
    # The run lets the lock go at once, so the poke meets it running.
    assert refusals and "running" in refusals[0]
    assert world.passes >= 600
