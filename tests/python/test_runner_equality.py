# SPDX-License-Identifier: MIT
"""A world run from Python gives the bytes korvelan-run gives."""
import itertools

import numpy as np
import pytest

import korvelan
from conftest import run_runner

LAWS = ["E", "PE", "PES"]
SWITCHES = list(itertools.product([False, True], [True, False]))  # cool, blockade


@pytest.mark.parametrize("law", LAWS)
@pytest.mark.parametrize("cool,blockade", SWITCHES)
@pytest.mark.parametrize("name,passes", [("ring", 60), ("easy-square", 40),
                                         ("annihilating-pair", 200), ("full", 12)])
def test_run_gives_the_runners_bytes(worlds, tmp_path, law, cool, blockade, name, passes):
    source = worlds[name]
    expected = tmp_path / "runner.gwo"
    args = ["--steps", passes, "--law", law, "--threads", 1]
    if cool:
        args.append("--cool")
    if not blockade:
        args.append("--no-blockade")
    result = run_runner(*args, source, expected)
    assert result.returncode == 0, result.stderr

    world = korvelan.World.open(source)
    world.law, world.cool, world.blockade = law, cool, blockade
    world.run(passes)
    assert world.passes == passes
    out = tmp_path / "module.gwo"
    world.save(out)
    assert out.read_bytes() == expected.read_bytes()


@pytest.mark.parametrize("threads", [1, 2])
def test_runs_in_parts_and_on_threads_give_the_same_bytes(worlds, tmp_path, threads):
    expected = tmp_path / "runner.gwo"
    assert run_runner("--steps", 30, "--law", "PES", worlds["full"], expected).returncode == 0
    world = korvelan.World.open(worlds["full"])
    world.law, world.threads = "PES", threads
    for n in (0, 1, 9, 20):
        world.run(n)
    out = tmp_path / "module.gwo"
    world.save(out)
    assert world.passes == 30
    assert out.read_bytes() == expected.read_bytes()


def test_a_fault_raises_and_leaves_the_world_as_the_runner_does(tmp_path):
    # Two gravons on one spot: E's exp(-B / r) divides by zero at once.
    world = korvelan.World()
    world.dt = "0.01"
    zero = np.zeros(3, dtype=np.longdouble)
    world.set_gravon(1, A=1, B="1.5", position=zero, velocity=zero)
    world.set_gravon(2, A=1, B="1.5", position=zero, velocity=zero)
    world.set_gravon(3, A=2, B="1.5", position=np.array([3, 0, 0], dtype=np.longdouble))
    source = tmp_path / "clash.gwo"
    world.save(source)
    expected = tmp_path / "runner.gwo"
    result = run_runner("--steps", 5, "--law", "E", source, expected)
    assert result.returncode == 3
    assert "pass 1: Floating point division by zero" in result.stderr

    world = korvelan.World.open(source)
    world.law = "E"
    with pytest.raises(korvelan.ArithmeticFault) as caught:
        world.run(5)
    assert isinstance(caught.value, FloatingPointError)
    assert str(caught.value) == "Floating point division by zero"
    assert caught.value.pass_number == 1
    assert world.passes == 0
    out = tmp_path / "module.gwo"
    world.save(out)
    assert out.read_bytes() == expected.read_bytes()


def test_a_fault_after_some_passes_names_that_pass(worlds, tmp_path):
    # Far enough apart to run a while; then a huge dt flings them to overflow.
    world = korvelan.World.open(worlds["easy-square"])
    world.run(3)
    world.dt = "1e4000"
    with pytest.raises(korvelan.ArithmeticFault) as caught:
        world.run(10)
    assert str(caught.value) in ("Floating point overflow", "Invalid floating point operation")
    assert caught.value.pass_number == world.passes + 1 == 4


def test_the_files_spare_bytes_go_back_out(worlds, tmp_path):
    data = bytearray(worlds["ring"].read_bytes())
    data[21:24] = b"\x5a\xa5\x7f"
    data += b"trailing bytes beyond the record are not the world's"
    source = tmp_path / "gap.gwo"
    source.write_bytes(bytes(data))
    out = tmp_path / "out.gwo"
    korvelan.World.open(source).save(out)
    assert out.read_bytes() == bytes(data[:3912])
    # and through a copy, after a run, as the runner keeps them
    expected = tmp_path / "runner.gwo"
    assert run_runner("--steps", 7, source, expected).returncode == 0
    world = korvelan.World.open(source).copy()
    world.run(7)
    world.save(out)
    assert out.read_bytes() == expected.read_bytes()


def test_diagnostics_and_listing_match_the_runner(worlds, tmp_path):
    csv = tmp_path / "d.csv"
    result = run_runner("--steps", 25, "--every", 25, "--diagnostics", csv, "--listing",
                        worlds["ring"])
    assert result.returncode == 0, result.stderr
    header, _, last = csv.read_text().splitlines()
    world = korvelan.World.open(worlds["ring"])
    world.run(25)
    diagnostics = world.diagnostics()
    assert list(diagnostics) == header.split(",")
    for name, text in zip(header.split(","), last.split(",")):
        value = diagnostics[name]
        assert isinstance(value, np.longdouble)
        assert value == np.longdouble(text), name
    listing = ["\t".join(row) for row in world.listing()]
    assert listing == result.stdout.splitlines()


def test_diagnostics_of_an_empty_world_leave_the_undefined_columns_empty():
    diagnostics = korvelan.World().diagnostics()
    assert diagnostics["present"] == 0
    assert diagnostics["centre_x"] is None
    assert diagnostics["min_distance"] is None
    assert diagnostics["kinetic_energy"] == 0
