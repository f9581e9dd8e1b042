# SPDX-License-Identifier: MIT
"""Arrays and values: exact bytes in and out, the copies the step relies on,
and clear errors for what does not fit."""
import copy

import numpy as np
import pytest

import korvelan

# 10 bytes of an x87 value: significand (with its integer bit) then sign and exponent.
SPECIAL_BYTES = [
    (0xC000_0000_0000_1234, 0x7FFF),  # quiet NaN with a payload
    (0x8000_0000_0000_0001, 0xFFFF),  # signalling NaN, negative, payload 1
    (0x0000_0000_0000_0001, 0x0000),  # smallest denormal
    (0x7FFF_FFFF_FFFF_FFFF, 0x8000),  # largest negative denormal
    (0x8000_0000_0000_0000, 0x0000),  # pseudo-denormal
    (0x0000_0000_0000_0000, 0x8000),  # -0
    (0x8000_0000_0000_0000, 0x7FFF),  # infinity
    (0x4000_0000_0000_0000, 0x3FFF),  # unnormal: no integer bit
]


def longdoubles(count, seed):
    """count values from the table above and from random bits, as numpy.longdouble."""
    rng = np.random.default_rng(seed)
    raw = np.zeros((count, 16), dtype=np.uint8)
    for i in range(count):
        if i < len(SPECIAL_BYTES):
            significand, top = SPECIAL_BYTES[i]
        else:
            significand = int(rng.integers(0, 2**63)) | (1 << 63)
            top = int(rng.integers(0, 2**16))
        raw[i, :8] = np.frombuffer(significand.to_bytes(8, "little"), dtype=np.uint8)
        raw[i, 8:10] = np.frombuffer(top.to_bytes(2, "little"), dtype=np.uint8)
    return raw.view(np.longdouble).reshape(count)


def value_bytes(array):
    """The 10 value bytes of every element, padding left out."""
    return np.ascontiguousarray(array).view(np.uint8).reshape(-1, 16)[:, :10].tobytes()


@pytest.mark.parametrize("name,shape", [("positions", (48, 3)), ("velocities", (48, 3)),
                                        ("A", (48,)), ("B", (48,))])
def test_arrays_round_trip_bit_for_bit(tmp_path, name, shape):
    values = longdoubles(int(np.prod(shape)), seed=len(name)).reshape(shape)
    world = korvelan.World()
    setattr(world, name, values)
    assert value_bytes(getattr(world, name)) == value_bytes(values)
    path = tmp_path / "w.gwo"
    world.save(path)
    again = korvelan.World.open(path)
    assert value_bytes(getattr(again, name)) == value_bytes(values)
    assert value_bytes(getattr(again.copy(), name)) == value_bytes(values)


def test_strided_arrays_are_read_element_by_element():
    values = longdoubles(48 * 6, seed=7).reshape(48, 6)
    world = korvelan.World()
    world.positions = values[:, ::2]
    assert value_bytes(world.positions) == value_bytes(values[:, ::2])
    world.A = values[::-1, 1]
    assert value_bytes(world.A) == value_bytes(values[::-1, 1])


@pytest.mark.parametrize("name", ["dt", "annihilation_distance"])
def test_scalars_round_trip_bit_for_bit(tmp_path, name):
    world = korvelan.World()
    for value in longdoubles(len(SPECIAL_BYTES) + 4, seed=3):
        setattr(world, name, value)
        world.save(tmp_path / "w.gwo")
        got = getattr(korvelan.World.open(tmp_path / "w.gwo"), name)
        assert isinstance(got, np.longdouble)
        assert value_bytes(np.array([got])) == value_bytes(np.array([value]))


def test_scalars_from_ints_and_texts_are_rounded_once():
    world = korvelan.World()
    world.dt = "0.001"
    assert world.dt == np.longdouble(1) / np.longdouble(1000)
    world.dt = 3
    assert world.dt == 3
    world.annihilation_distance = "-2.5E-3"
    assert world.annihilation_distance == np.longdouble("-0.0025")


def test_reading_gives_copies():
    world = korvelan.World()
    positions = world.positions
    positions[0, 0] = 5
    assert world.positions[0, 0] == 0


def test_present_and_the_switch_keep_a_files_nonzero_bytes(tmp_path):
    record = bytearray(3912)
    record[20] = 7  # AnnihilationOn as another program may have written it
    record[3864] = 2  # slot 1 present, byte 2
    record[3865] = 1
    source = tmp_path / "bytes.gwo"
    source.write_bytes(bytes(record))
    world = korvelan.World.open(source)
    assert world.annihilation_on is True
    assert list(world.present[:3]) == [True, True, False]
    world.annihilation_on = True
    present = world.present
    present[2] = True
    world.present = present
    world.save(tmp_path / "out.gwo")
    out = (tmp_path / "out.gwo").read_bytes()
    assert out[20] == 7 and out[3864:3867] == b"\x02\x01\x01"
    world.annihilation_on = False
    world.remove_gravon(1)
    world.save(tmp_path / "out.gwo")
    out = (tmp_path / "out.gwo").read_bytes()
    assert out[20] == 0 and out[3864:3867] == b"\x00\x01\x01"


@pytest.mark.parametrize("edit", ["positions", "velocities", "set_gravon", "present"])
def test_written_values_reach_the_steps_copies(worlds, tmp_path, edit):
    # A world changed here runs as the same world saved and opened again, whose
    # copies the file's reading fills. Slot 45 stays and 42 moves along x only
    # under Blockade, so a stale copy of theirs would show.
    world = korvelan.World.open(worlds["full"])
    world.run(3)
    positions, velocities = world.positions, world.velocities
    positions[44] += np.longdouble("0.25")
    positions[41, 1] -= np.longdouble("0.125")
    velocities[41] = np.longdouble("0.5")
    if edit == "positions":
        world.positions = positions
    elif edit == "velocities":
        world.velocities = velocities
    elif edit == "set_gravon":
        world.set_gravon(45, position=positions[44])
        world.set_gravon(42, position=positions[41], velocity=velocities[41])
    else:
        present = world.present
        present[44] = False
        world.present = present
    saved = tmp_path / "saved.gwo"
    world.save(saved)
    reopened = korvelan.World.open(saved)
    for w in (world, reopened):
        w.run(4)
    world.save(tmp_path / "a.gwo")
    reopened.save(tmp_path / "b.gwo")
    assert (tmp_path / "a.gwo").read_bytes() == (tmp_path / "b.gwo").read_bytes()


def test_one_slot_reads_and_writes():
    world = korvelan.World()
    world.set_gravon(48, A="2.5", B=3, position=np.array([1, 2, 3], dtype=np.longdouble))
    gravon = world.gravon(48)
    assert gravon["present"] is True
    assert gravon["A"] == np.longdouble("2.5") and gravon["B"] == 3
    assert list(gravon["position"]) == [1, 2, 3] and list(gravon["velocity"]) == [0, 0, 0]
    assert world.positions[47, 2] == 3
    world.set_gravon(48, velocity=np.array([0, 0, -1], dtype=np.longdouble))
    assert world.gravon(48)["A"] == np.longdouble("2.5")
    assert world.velocities[47, 2] == -1
    world.remove_gravon(48)
    assert world.gravon(48)["present"] is False


def test_copies_are_independent():
    world = korvelan.World()
    world.set_gravon(1, A=1, B=1)
    world.law, world.cool, world.blockade, world.threads = "E", True, False, 1
    world.passes = 12
    for other in (world.copy(), copy.copy(world), copy.deepcopy(world)):
        assert (other.law, other.cool, other.blockade, other.threads, other.passes) == (
            "E", True, False, 1, 12)
        other.set_gravon(1, A=2)
        other.law = "PES"
        assert world.gravon(1)["A"] == 1 and world.law == "E"


def test_settings_start_as_the_runners():
    world = korvelan.World()
    assert (world.law, world.cool, world.blockade, world.passes) == ("PE", False, True, 0)
    assert world.threads >= 1
    world.threads = 10**6
    assert 1 <= world.threads <= 1024


BAD_WRITES = [
    # (attribute, value, exception, words the message must hold)
    ("positions", np.zeros((48, 3)), TypeError, ["numpy.longdouble", "(48, 3)", "float64"]),
    ("positions", [[0, 0, 0]] * 48, TypeError, ["(48, 3)", "list"]),
    ("positions", np.zeros((48,), dtype=np.longdouble), ValueError, ["(48, 3)", "(48,)"]),
    ("velocities", np.zeros((3, 48), dtype=np.longdouble), ValueError, ["(48, 3)", "(3, 48)"]),
    ("A", np.zeros(47, dtype=np.longdouble), ValueError, ["(48,)", "(47,)"]),
    ("B", np.zeros(48, dtype=np.float32), TypeError, ["(48,)", "float32"]),
    ("present", np.ones(48, dtype=np.longdouble), TypeError, ["bool", "(48,)"]),
    ("present", np.ones(49, dtype=bool), ValueError, ["(48,)", "(49,)"]),
    ("dt", 0.01, TypeError, ["numpy.longdouble", "float"]),
    ("dt", "0,01x", ValueError, ["'0,01x' is not a valid floating point value"]),
    ("dt", 10**5000, ValueError, []),  # beyond the largest value
    ("annihilation_distance", None, TypeError, ["numpy.longdouble"]),
    ("annihilation_on", 1, TypeError, ["True or False"]),
    ("cool", "yes", TypeError, ["True or False"]),
    ("law", "PEX", ValueError, ["'E'", "'PE'", "'PES'"]),
    ("threads", 0, ValueError, ["at least 1"]),
    ("passes", -1, ValueError, ["at least 0"]),
]


@pytest.mark.parametrize("name,value,error,words", BAD_WRITES,
                         ids=[f"{w[0]}-{i}" for i, w in enumerate(BAD_WRITES)])
def test_bad_writes_raise_clearly_and_change_nothing(worlds, name, value, error, words):
    world = korvelan.World.open(worlds["ring"])
    before = world.copy()
    with pytest.raises(error) as caught:
        setattr(world, name, value)
    for word in words:
        assert word in str(caught.value)
    for attribute in ("positions", "velocities", "A", "B", "present"):
        assert value_bytes(getattr(world, attribute)) == value_bytes(getattr(before, attribute))
    assert (world.law, world.threads, world.passes) == (before.law, before.threads, before.passes)


@pytest.mark.parametrize("call", [lambda w: w.gravon(0), lambda w: w.gravon(49),
                                  lambda w: w.set_gravon(-1, A=1),
                                  lambda w: w.remove_gravon(100)])
def test_slots_outside_1_to_48_raise_index_error(call):
    with pytest.raises(IndexError, match="outside 1 to 48"):
        call(korvelan.World())


def test_a_bad_value_for_one_slot_writes_nothing_of_it():
    world = korvelan.World()
    with pytest.raises(ValueError, match=r"\(3,\)"):
        world.set_gravon(5, A=7, position=np.zeros(4, dtype=np.longdouble))
    assert world.gravon(5)["present"] is False and world.gravon(5)["A"] == 0


@pytest.mark.parametrize("content,error,text", [
    (None, FileNotFoundError, "File not found"),
    (b"\0" * 3911, OSError, "Read beyond end of file"),
    (b"", OSError, "Read beyond end of file"),
], ids=["missing", "short", "empty"])
def test_files_that_cannot_be_read_raise_os_error_with_the_programs_text(
        tmp_path, content, error, text):
    path = tmp_path / "w.gwo"
    if content is not None:
        path.write_bytes(content)
    with pytest.raises(error) as caught:
        korvelan.World.open(path)
    assert caught.value.strerror == text
    assert text in str(caught.value)
    if error is FileNotFoundError:
        assert caught.value.filename == str(path)


def test_a_save_that_cannot_be_written_raises_os_error(tmp_path):
    with pytest.raises(OSError) as caught:
        korvelan.World().save(tmp_path / "no such folder" / "w.gwo")
    assert caught.value.strerror == "Invalid filename"
    with pytest.raises(PermissionError, match="File access denied"):
        korvelan.World().save(tmp_path)  # a folder


def test_a_name_with_a_null_byte_is_refused_before_any_file_is_touched(tmp_path):
    (tmp_path / "w.gwo").write_bytes(b"\0" * 3912)
    with pytest.raises(ValueError, match="null byte"):
        korvelan.World.open(str(tmp_path / "w.gwo") + "\0.txt")
    with pytest.raises(ValueError, match="null byte"):
        korvelan.World().save(str(tmp_path / "w.gwo") + "\0")
    assert (tmp_path / "w.gwo").read_bytes() == b"\0" * 3912
