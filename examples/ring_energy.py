#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The ring at three time steps: how far its energy drifts, drawn into a PNG.

    ring_energy.py [--world RING.gwo] [--time T] [--out ring_energy.png]

Runs the ring (six light gravons around a heavy one; the sample ring.gwo, or
the same ring built here) under PE-Gravons for the same span of time at
dt = 0.01, 0.005 and 0.0025, samples the diagnostics 200 times, and plots the
relative drift of the energy, |H - H0| / |H0|, against time. A good dt is one
whose drift stays small and bounded; halving dt should shrink it.
"""
import argparse

import matplotlib

matplotlib.use("Agg")  # draws into files; no display needed
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import korvelan  # noqa: E402

TIME_STEPS = ["0.01", "0.005", "0.0025"]  # as texts: every digit reaches the world
SAMPLES = 200


def build_ring():
    """Six gravons (A 1, B 1.5) on a circle of radius 2.8 in the x-z plane,
    turning at speed 0.3, around one of A 20 at the centre."""
    world = korvelan.World()
    angles = 2 * np.pi * np.arange(6, dtype=np.longdouble) / 6
    positions, velocities = world.positions, world.velocities
    positions[:6, 0] = np.longdouble("2.8") * np.cos(angles)
    positions[:6, 2] = np.longdouble("2.8") * np.sin(angles)
    velocities[:6, 0] = -np.longdouble("0.3") * np.sin(angles)
    velocities[:6, 2] = np.longdouble("0.3") * np.cos(angles)
    world.positions, world.velocities = positions, velocities
    a = world.A
    a[:6], a[6] = 1, 20
    world.A = a
    world.B = np.full(48, np.longdouble("1.5"))
    present = np.zeros(48, dtype=bool)
    present[:7] = True
    world.present = present
    return world


def pe_energy(world):
    """H = sum of A v^2 / 2 + sum over pairs of A_i A_j psi(r), psi(r) = -r^(B / r):
    the energy PE-Gravons keep when every B is the same, as in the ring."""
    present = world.present
    a, b = world.A[present], world.B[present]
    x, v = world.positions[present], world.velocities[present]
    kinetic = np.sum(a * np.sum(v * v, axis=1)) / 2
    i, j = np.triu_indices(len(a), 1)
    r = np.sqrt(np.sum((x[i] - x[j]) ** 2, axis=1))
    return kinetic + np.sum(a[i] * a[j] * -(r ** (b[j] / r)))


def energy_of(world):
    """The diagnostics' total energy where they have it, else the one above."""
    diagnostics = world.diagnostics()
    if "energy" in diagnostics:
        return diagnostics["energy"]
    return pe_energy(world)


def drift_curve(start, dt, span):
    """Times and |H - H0| / |H0| of the world run for `span` at time step dt."""
    world = start.copy()
    world.dt = dt
    world.law = "PE"
    passes = int(round(span / float(dt)))
    every = max(1, passes // SAMPLES)
    h0 = energy_of(world)
    times, drifts = [], []
    done = 0
    while done < passes:
        step = min(every, passes - done)
        world.run(step)
        done += step
        h = energy_of(world)
        times.append(done * float(dt))
        drifts.append(float(abs(h - h0) / abs(h0)) if h0 != 0 else float(abs(h - h0)))
    return np.array(times), np.array(drifts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--world", help="the ring's world file (default: built here)")
    parser.add_argument("--time", type=float, default=20.0, help="span of time to run")
    parser.add_argument("--out", default="ring_energy.png", help="the PNG to write")
    args = parser.parse_args()

    start = korvelan.World.open(args.world) if args.world else build_ring()
    figure, axes = plt.subplots(figsize=(8, 5), dpi=100)
    for dt in TIME_STEPS:
        times, drifts = drift_curve(start, dt, args.time)
        # A drift of exactly 0 has no place on a log axis.
        axes.plot(times, np.maximum(drifts, 1e-22), label=f"dt = {dt}")
        print(f"dt = {dt}: largest relative drift of the energy {drifts.max():.3g}")
    axes.set_yscale("log")
    axes.set_xlabel("time")
    axes.set_ylabel("|H - H0| / |H0|")
    axes.set_title("The ring under PE-Gravons: relative drift of the energy H")
    axes.legend()
    axes.grid(True, which="both", alpha=0.3)
    figure.tight_layout()
    figure.savefig(args.out)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
