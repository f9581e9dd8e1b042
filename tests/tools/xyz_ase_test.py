#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The --xyz trajectory read back by ASE, checked against the --csv one.

Usage: xyz_ase_test.py KORVELAN_RUN SAMPLES_FOLDER. Exits 77 (skipped) where
ASE is not installed (Debian: python3-ase).
"""
import csv
import os
import subprocess
import sys
import tempfile

try:
    import ase.io
except ImportError:
    print("python3-ase is not installed", file=sys.stderr)
    sys.exit(77)

RUNNER, SAMPLES = sys.argv[1], sys.argv[2]
STEPS, EVERY = 300, 7


def check(world, law, folder):
    xyz = os.path.join(folder, world + ".xyz")
    table = os.path.join(folder, world + ".csv")
    subprocess.run([RUNNER, "--steps", str(STEPS), "--every", str(EVERY), "--law", law,
                    "--xyz", xyz, "--csv", table, os.path.join(SAMPLES, world + ".gwo")],
                   check=True)
    rows = {}
    with open(table, newline="") as f:
        for row in csv.DictReader(f):
            rows.setdefault(int(row["step"]), {})[int(row["slot"])] = row
    frames = ase.io.read(xyz, index=":")
    assert len(frames) == STEPS // EVERY + 1, len(frames)
    first_slots = sorted(rows[0])
    last = {}
    alive_seen, dead_seen = False, False
    for i, atoms in enumerate(frames):
        step = i * EVERY
        assert atoms.info["Step"] == step, atoms.info
        assert atoms.info["law"] == law, atoms.info
        assert atoms.info["cool"] is False and atoms.info["blockade"] is True, atoms.info
        assert list(atoms.arrays["slot"]) == first_slots, atoms.arrays["slot"]
        assert set(atoms.get_chemical_symbols()) == {"X"}
        present = rows.get(step, {})
        for line, slot in enumerate(first_slots):
            alive = bool(atoms.arrays["alive"][line])
            assert alive == (slot in present), (step, slot, alive)
            got = list(atoms.positions[line]) + list(atoms.arrays["velo"][line]) + [
                atoms.arrays["A"][line], atoms.arrays["B"][line]]
            if alive:
                row = present[slot]
                expected = [float(row[c]) for c in ("X", "Y", "Z", "V", "U", "W", "A", "B")]
                alive_seen = True
            else:
                # Annihilated in a pass after its last row: the values of that
                # pass stay on its line from then on.
                expected = last.setdefault(slot, got)
                dead_seen = True
            assert got == expected, (step, slot, got, expected)
    return alive_seen, dead_seen


with tempfile.TemporaryDirectory() as folder:
    assert check("annihilating-pair", "PE", folder) == (True, True)
    assert check("ring", "PES", folder)[0]
    # '-' writes the same frames to standard output.
    stdout = subprocess.run([RUNNER, "--steps", str(STEPS), "--every", str(EVERY), "--law", "PES",
                             "--xyz", "-", os.path.join(SAMPLES, "ring.gwo")],
                            check=True, capture_output=True).stdout
    with open(os.path.join(folder, "ring.xyz"), "rb") as f:
        assert stdout == f.read()
print("ok")
