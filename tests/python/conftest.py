# SPDX-License-Identifier: MIT
"""Shared fixtures: the runner, the sample worlds and small worlds made here."""
import os
import subprocess
from pathlib import Path

import pytest

from lattice import full_world

RUNNER = os.environ.get("KORVELAN_RUN", "korvelan-run")
SAMPLES = Path(os.environ.get("KORVELAN_SAMPLES", "."))


def run_runner(*args):
    """korvelan-run with the given arguments; the completed process."""
    return subprocess.run([RUNNER, *map(str, args)], capture_output=True, text=True)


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
