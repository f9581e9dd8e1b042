# SPDX-License-Identifier: MIT
"""Shared fixtures: the runner, the sample worlds and small worlds made here."""
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import korvelan

RUNNER = os.environ.get("KORVELAN_RUN", "korvelan-run")
SAMPLES = Path(os.environ.get("KORVELAN_SAMPLES", "."))


def run_runner(*args):
    """korvelan-run with the given arguments; the completed process."""
    return subprocess.run([RUNNER, *map(str, args)], capture_output=True, text=True)


def full_world():
    """48 gravons on a 4 x 4 x 3 lattice with mixed A and B, slots 41 to 48
    included, so that Blockade holds some of them."""
    world = korvelan.World()
    grid = np.array([(x, y, z) for z in range(3) for y in range(4) for x in range(4)],
                    dtype=np.longdouble)
    world.positions = grid * np.longdouble("1.7")
    velocities = np.zeros((48, 3), dtype=np.longdouble)
    velocities[:, 0] = np.linspace(-0.2, 0.2, 48).astype(np.longdouble)
    world.velocities = velocities
    world.A = np.array([1 + k % 3 for k in range(48)], dtype=np.longdouble)
    world.B = np.array([np.longdouble("1.5") + np.longdouble(k % 2) / 4 for k in range(48)],
                       dtype=np.longdouble)
    world.present = np.ones(48, dtype=bool)
    world.dt = "0.01"
    return world


@pytest.fixture(scope="session")
def worlds(tmp_path_factory):
    """The sample worlds and the full lattice, as files."""
    folder = tmp_path_factory.mktemp("worlds")
    full = folder / "full.gwo"
    full_world().save(full)
    return {
        "ring": SAMPLES / "ring.gwo",
        "easy-square": SAMPLES / "easy-square.gwo",
        "annihilating-pair": SAMPLES / "annihilating-pair.gwo",
        "full": full,
    }
