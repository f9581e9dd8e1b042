# SPDX-License-Identifier: MIT
"""A long loop of open, run and save keeps the process's memory flat."""
import os
import tempfile
from pathlib import Path

import korvelan


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def test_ten_thousand_open_run_save_keep_rss_flat(worlds):
    # On a memory file system when there is one: a disk's flush per save would
    # make this minutes long.
    folder = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=folder) as tmp:
        out = Path(tmp) / "out.gwo"

        def cycle(count):
            for _ in range(count):
                world = korvelan.World.open(worlds["ring"])
                world.threads = 1
                world.run(1)
                world.diagnostics()
                world.positions = world.positions
                world.save(out)
                world.copy()

        cycle(500)  # warm up: allocator pools, imports
        before = resident_bytes()
        cycle(10_000)
        grown = resident_bytes() - before
    # A world object is about 10 kB: a leak of one per cycle would be 100 MB.
    assert grown < 4 * 1024 * 1024, f"RSS grew by {grown} bytes"
