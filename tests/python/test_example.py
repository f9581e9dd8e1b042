# SPDX-License-Identifier: MIT
"""The example script runs and draws its PNG."""
import os
import re
import subprocess
import sys
from pathlib import Path

EXAMPLES = Path(os.environ.get("KORVELAN_EXAMPLES", Path(__file__).parents[2] / "examples"))


def test_ring_energy_draws_the_drift_at_three_time_steps(tmp_path):
    out = tmp_path / "drift.png"
    result = subprocess.run([sys.executable, str(EXAMPLES / "ring_energy.py"), "--time", "4",
                             "--out", str(out)], capture_output=True, text=True, cwd=tmp_path,
                            env={**os.environ, "MPLCONFIGDIR": str(tmp_path)})
    assert result.returncode == 0, result.stderr
    png = out.read_bytes()
    assert png.startswith(b"\x89PNG\r\n\x1a\n") and len(png) > 10_000
    drifts = [float(d) for d in re.findall(r"drift of the energy (\S+)", result.stdout)]
    assert len(drifts) == 3
    # The step is first order: halving dt halves the drift, near enough.
    for larger, smaller in zip(drifts, drifts[1:]):
        assert 1.6 < larger / smaller < 2.6
