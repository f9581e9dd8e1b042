# SPDX-License-Identifier: MIT
"""The full lattice world, shared by the module's tests and its benchmark."""
import numpy as np

import korvelan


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
