# SPDX-License-Identifier: MIT
"""Ctrl+C during a long run stops it after the pass in progress."""
import os
import signal
import subprocess
import sys
import textwrap

import pytest

from conftest import run_runner

SCRIPT = textwrap.dedent("""
    import sys
    import korvelan
    world = korvelan.World.open(sys.argv[1])
    world.law, world.threads = "PES", 1
    print("ready", flush=True)
    try:
        world.run(10**9)
    except KeyboardInterrupt:
        world.save(sys.argv[2])
        print(world.passes, flush=True)
        sys.exit(42)
""")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


@pytest.mark.skipif(not os.path.exists("/proc/self/stat"), reason="needs /proc")
def test_ctrl_c_stops_after_the_pass_in_progress(worlds, tmp_path):
    out = tmp_path / "interrupted.gwo"
    child = subprocess.Popen([sys.executable, "-c", SCRIPT, str(worlds["full"]), str(out)],
                             stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline().strip() == "ready"
        # Once it has spent CPU time past the call, it is inside the run.
        ticks = cpu_ticks(child.pid)
        while cpu_ticks(child.pid) < ticks + 5:
            assert child.poll() is None
        child.send_signal(signal.SIGINT)
        passes = int(child.stdout.readline())
        assert child.wait(timeout=120) == 42
    finally:
        if child.poll() is None:
            child.kill()
    assert passes > 0
    # What it saved is the world after exactly that many whole passes.
    expected = tmp_path / "runner.gwo"
    assert run_runner("--steps", passes, "--law", "PES", "--threads", 1, worlds["full"],
                      expected).returncode == 0
    assert out.read_bytes() == expected.read_bytes()


def test_a_handler_that_does_not_raise_lets_the_run_go_on(worlds):
    # The script's own SIGINT handler is called, and the run completes.
    world = __import__("korvelan").World.open(worlds["ring"])
    calls = []
    previous = signal.signal(signal.SIGINT, lambda *_: calls.append(1))
    try:
        world.threads = 1
        world.run(1)
        os.kill(os.getpid(), signal.SIGINT)
        world.run(50)
    finally:
        signal.signal(signal.SIGINT, previous)
    assert calls == [1]
    assert world.passes == 51
