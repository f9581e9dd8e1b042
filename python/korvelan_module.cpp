// SPDX-License-Identifier: MIT
// The Python module `korvelan`: worlds, their files and the engine's passes,
// with every world value as numpy.longdouble, copied byte for byte so that no
// value passes through a double and NaN payloads come back as they went in.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "core/number_text.h"
#include "documents/io_error.h"
#include "python/interrupt.h"
#include "python/world_object.h"
#include "view/grid_cells.h"

namespace py = pybind11;

namespace korvelan {
namespace {

// korvelan.ArithmeticFault; lives as long as the process, as the module does.
PyObject* g_faultType = nullptr;
// The identity of Python's main thread, read at import. Run compares its own thread with it,
// because Python runs signal handlers in the main thread only.
unsigned long g_mainThread = 0;

constexpr std::size_t kNumpyLongDoubleBytes = sizeof(long double);

// ---------------------------------------------------------------- failures

// The program's file texts, as strerror, in the OSError subclass a Python user
// expects for the two that have one. Where the failure is a system one (a file
// not found, access denied, too many files, a full disk) errno and filename are
// set as Python's own file functions set them; the program's other codes are no
// errno values, and str() is then the text alone.
[[noreturn]] void RaiseFileError(const IOError& error, const std::string& name) {
    PyObject* type = PyExc_OSError;
    int number = 0;
    // A number that stays 0 means the code has no errno value, and the exception is then built
    // from the text alone.
    switch (error.code()) {
        case kErrFileNotFound:
            type = PyExc_FileNotFoundError;
            number = ENOENT;
            break;
        case kErrAccessDenied:
            type = PyExc_PermissionError;
            number = EACCES;
            break;
        case kErrTooManyOpenFiles:
            number = EMFILE;
            break;
        case kErrDiskFull:
            number = ENOSPC;
            break;
        default:
            break;
    }
    // PyExc_ names are borrowed references, so the wrapper takes a reference of its own, which its
    // destructor gives back.
    const py::object cls = py::reinterpret_borrow<py::object>(type);
    py::object exception;
    if (number != 0) {
        // With three arguments OSError fills errno, strerror and filename itself. The name is
        // decoded with surrogateescape so that bytes which are not valid UTF-8 still give a
        // filename instead of a second error.
        exception =
            cls(number, error.what(), py::bytes(name).attr("decode")("utf-8", "surrogateescape"));
    } else {
        // With a single argument OSError leaves strerror as None, so it is set by hand; errno and
        // filename stay None.
        exception = cls(error.what());
        exception.attr("strerror") = error.what();
    }
    // The finished instance is set, not just its type, so that the attributes reach the script.
    // error_already_set then takes the pending error over and pybind11 hands it back to Python at
    // the call's boundary.
    PyErr_SetObject(type, exception.ptr());
    throw py::error_already_set();
}

// Raises ArithmeticFault with the text as its only argument, so that str() gives just that text;
// the pass number is added to the instance as an attribute. Must be called with the interpreter
// lock held.
[[noreturn]] void RaiseFault(const std::string& text, std::int64_t pass) {
    py::object exception = py::reinterpret_borrow<py::object>(g_faultType)(text);
    exception.attr("pass_number") = pass;
    PyErr_SetObject(g_faultType, exception.ptr());
    throw py::error_already_set();
}

// str, bytes or os.PathLike, as open() takes them.
std::string FileName(const py::object& path) {
    // os.fsencode does the type check: it raises TypeError for anything but str, bytes or a path
    // object, and it turns a str into the bytes of the file system's encoding.
    const py::bytes bytes = py::module_::import("os").attr("fsencode")(path);
    std::string name(bytes);
    // The system would take the name as ending there, and open another file.
    if (name.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    return name;
}

// ---------------------------------------------------------------- values

py::dtype LongDouble() {
    return py::dtype::of<long double>();
}

// Names an object for the error texts: "an array of float64" for an array, where the dtype is what
// matters, or else just the type's name, such as "float".
std::string TypeName(const py::handle& object) {
    if (py::isinstance<py::array>(object)) {
        return "an array of " + std::string(py::str(object.attr("dtype")));
    }
    return std::string(py::str(py::type::handle_of(object).attr("__name__")));
}

// A numpy.longdouble holding exactly the bytes of v.
py::object Scalar(const Extended80& v) {
    py::array_t<long double> one(1);
    // The value fills only kExtended80Bytes of the element. Clearing the whole element first gives
    // the padding fixed bytes instead of whatever the memory held.
    std::memset(one.mutable_data(), 0, kNumpyLongDoubleBytes);
    std::memcpy(one.mutable_data(), &v, kExtended80Bytes);
    // Indexing through Python lets numpy make the scalar from the element's bytes. pybind11's own
    // conversion of a long double would go through a Python float and lose bits.
    return one[py::int_(0)];
}

// A numpy.longdouble (or a 0-d array of them) byte for byte, an int or a
// decimal text ('.' as the separator) rounded once to the nearest value. A
// float is refused: it has only 53 bits, and 0.01 as a float is not 0.01.
Extended80 ValueFrom(const py::handle& object, const char* what) {
    // Tested first because Python's bool is a subclass of int: True would otherwise enter the next
    // branch and be parsed as the text "True".
    if (py::isinstance<py::bool_>(object)) {
        throw py::type_error(std::string(what) + " takes a numpy.longdouble, not bool");
    }
    if (py::isinstance<py::int_>(object) || py::isinstance<py::str>(object)) {
        try {
            // An int goes through its decimal digits, so a large one is rounded once by ParseFloat
            // and not first cut to a C integer or a double.
            return ParseFloat(std::string(py::str(object)));
        } catch (const ConversionError& e) {
            throw py::value_error(e.what());  // not a number, or beyond the largest
        }
    }
    const py::object numpy = py::module_::import("numpy");
    const bool scalar = py::isinstance(object, numpy.attr("longdouble"));
    // Comparing dtypes also compares byte order, so an array in the other byte order is refused
    // here instead of having its bytes copied as they stand.
    const bool zeroDimensional =
        py::isinstance<py::array>(object) &&
        py::reinterpret_borrow<py::array>(object).ndim() == 0 &&
        py::reinterpret_borrow<py::array>(object).dtype().equal(LongDouble());
    if (!scalar && !zeroDimensional) {
        throw py::type_error(std::string(what) +
                             " takes a numpy.longdouble, an int or a decimal string, not " +
                             TypeName(object) + " (a float has only 53 bits)");
    }
    // asarray turns a scalar into a 0-d array and returns an array as it is, so both accepted
    // kinds are read through the same data pointer.
    const py::array array = numpy.attr("asarray")(object);
    Extended80 v = 0;
    std::memcpy(&v, array.data(), kExtended80Bytes);
    return v;
}

// The element addresses of an array checked for its dtype and shape.
class CheckedArray {
public:
    // A wrong type or dtype raises TypeError and a wrong shape ValueError. Nothing is converted or
    // broadcast: float64 values or a (3,) array given for (48, 3) are refused, so the bytes that
    // At points to can be copied directly.
    CheckedArray(const py::handle& object, const char* what, const py::dtype& dtype,
                 const char* dtypeName, std::vector<py::ssize_t> shape) {
        const std::string expected = ShapeText(shape);
        if (!py::isinstance<py::array>(object)) {
            throw py::type_error(std::string(what) + " takes a " + dtypeName + " array of shape " +
                                 expected + ", not " + TypeName(object));
        }
        array_ = py::reinterpret_borrow<py::array>(object);
        if (!array_.dtype().equal(dtype)) {
            throw py::type_error(std::string(what) + " takes a " + dtypeName + " array of shape " +
                                 expected + ", not " + TypeName(object));
        }
        // The shape must match in the number of dimensions too: (48, 1) is refused where (48,) is
        // expected.
        std::vector<py::ssize_t> actual(array_.shape(), array_.shape() + array_.ndim());
        if (actual != shape) {
            throw py::value_error(std::string(what) + " takes an array of shape " + expected +
                                  ", not " + ShapeText(actual));
        }
    }
    // Follows the array's strides, so slices, transposed and reversed views are read correctly.
    // For a packed (48, 3) array of 16-byte elements the strides are 48 and 16, and At(2, 1) lies
    // 2 * 48 + 16 = 112 bytes from the start. The indices are not checked; callers stay within the
    // shape they asked for.
    const std::uint8_t* At(py::ssize_t i, py::ssize_t j = 0) const {
        const auto* base = static_cast<const std::uint8_t*>(array_.data());
        return base + i * array_.strides(0) + (array_.ndim() > 1 ? j * array_.strides(1) : 0);
    }

private:
    static std::string ShapeText(const std::vector<py::ssize_t>& shape) {
        std::string text = "(";
        for (std::size_t i = 0; i < shape.size(); ++i) {
            if (i > 0) text += ", ";
            text += std::to_string(shape[i]);
        }
        // Written as Python writes a tuple: one dimension takes a trailing comma, as in (48,), and
        // two give (48, 3).
        return text + (shape.size() == 1 ? ",)" : ")");
    }

    // This reference keeps the array alive for as long as addresses from At are in use.
    py::array array_;
};

CheckedArray LongDoubleArray(const py::handle& object, const char* what,
                             std::vector<py::ssize_t> shape) {
    return CheckedArray(object, what, LongDouble(), "numpy.longdouble", std::move(shape));
}

// A new array with every byte zero. Put writes only kExtended80Bytes of each element, so the
// padding between values keeps these zeros.
py::array_t<long double> NewArray(std::vector<py::ssize_t> shape) {
    py::array_t<long double> array(shape);
    std::memset(array.mutable_data(), 0, static_cast<std::size_t>(array.nbytes()));
    return array;
}

// The index is flat and counts whole elements, which is right only for a packed array in row order
// such as NewArray makes; the strides are not looked at.
void Put(py::array_t<long double>& array, py::ssize_t index, const Extended80& v) {
    std::memcpy(array.mutable_data() + index, &v, kExtended80Bytes);
}

// The present byte: a file may hold any nonzero value for a gravon, and a
// gravon left present keeps it.
void SetPresent(World& world, GravonIndex k, bool present) {
    if (!present) {
        world.Present[k] = 0;
    } else if (world.Present[k] == 0) {
        world.Present[k] = 1;
    }
}

// Checks the slot while it is still 64 bits wide. Narrowing first could turn a number far out of
// range into a valid slot.
GravonIndex Slot(std::int64_t k) {
    if (k < 1 || k > GravonCount) {
        throw py::index_error("slot " + std::to_string(k) + " is outside 1 to 48");
    }
    return static_cast<GravonIndex>(k);
}

// Accepts Python's bool and numpy's, such as an element of a bool array. Other objects are
// refused, not tested for truth, because a text like "False" would count as true.
bool BoolFrom(const py::handle& object, const char* what) {
    const py::object numpy = py::module_::import("numpy");
    if (!py::isinstance<py::bool_>(object) && !py::isinstance(object, numpy.attr("bool_"))) {
        throw py::type_error(std::string(what) + " takes True or False, not " + TypeName(object));
    }
    return PyObject_IsTrue(object.ptr()) == 1;
}

// ---------------------------------------------------------------- laws

std::string LawName(ForceLaw law) {
    return std::string(ForceLawName(law));
}

ForceLaw LawNamed(const std::string& name) {
    if (const auto law = ParseLaw(name)) return *law;
    std::string known;
    for (const ForceLaw law : kForceLaws) {
        // Each name after the first closes the quote before it: with the names E and PE the text
        // grows from 'E to 'E', 'PE, and the throw below adds the last quote.
        known += (known.empty() ? "'" : "', '") + LawName(law);
    }
    throw py::value_error("unknown force law '" + name + "': one of " + known + "'");
}

// ---------------------------------------------------------------- the world

// A world as Python holds it. A run lets other threads into the interpreter,
// so everything else refuses to touch the world until the run is over.
struct ScriptWorld {
    WorldObject object;
    bool running = false;

    // The gate to the world's data. The flag is read with the interpreter lock held, and Run sets
    // and clears it under the same lock, so a caller that gets the reference starts with no pass
    // under way. Python sees the exception as RuntimeError. Functions that need only the check
    // call this and drop the result.
    World& world() {
        if (running) {
            throw std::runtime_error("the world is running a pass in another thread");
        }
        return object.world();
    }
};

// Builds the positions or velocities as a fresh copy, so changing the array in Python does not
// change the world.
py::array_t<long double> AxisArray(ScriptWorld& self, bool velocities) {
    const World& world = self.world();
    auto array = NewArray({GravonCount, 3});
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            const AxisFields& fields = kAxisFields[axis];
            // Slots count from 1 and rows from 0: axis 2 of slot 2 goes to element (2 - 1) * 3 + 2
            // = 5. The member pointer picks the world's array and [k] the slot.
            Put(array, (k - 1) * 3 + axis,
                (world.*(velocities ? fields.velocity : fields.position))[k]);
        }
    }
    return array;
}

void SetAxisArray(ScriptWorld& self, const py::object& value, bool velocities) {
    World& world = self.world();
    const char* what = velocities ? "velocities" : "positions";
    // The whole array is checked before the first write, so a refused one leaves the world as it
    // was.
    const CheckedArray array = LongDoubleArray(value, what, {GravonCount, 3});
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            const AxisFields& fields = kAxisFields[axis];
            std::memcpy(&(world.*(velocities ? fields.velocity : fields.position))[k],
                        array.At(k - 1, axis), kExtended80Bytes);
        }
    }
    // Called once, after all the slots are written, so that it works from the finished values and
    // not from a half-written world.
    self.object.ValuesChanged();
}

// The pointer to member says which slot array to read, so the properties A and B share this code
// and the setter below.
py::array_t<long double> SlotValues(ScriptWorld& self, SlotArray World::*field) {
    const World& world = self.world();
    auto array = NewArray({GravonCount});
    for (GravonIndex k = 1; k <= GravonCount; ++k) Put(array, k - 1, (world.*field)[k]);
    return array;
}

void SetSlotValues(ScriptWorld& self, const py::object& value, SlotArray World::*field,
                   const char* what) {
    World& world = self.world();
    const CheckedArray array = LongDoubleArray(value, what, {GravonCount});
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        // Bytes are copied, not assigned as numbers, so NaN payloads survive, and memcpy also
        // accepts an address that is not aligned for a long double.
        std::memcpy(&(world.*field)[k], array.At(k - 1), kExtended80Bytes);
    }
    self.object.ValuesChanged();
}

// The diagnostics under the names of their CSV columns; the row's texts give
// every value back exactly, and a column that is empty there is None here.
py::dict Diagnose(ScriptWorld& self) {
    // Called only for its check: it throws while a run is under way, before the diagnostics read
    // the world.
    self.world();
    py::dict result;
    for (const auto& [name, text] : self.object.DiagnosticsFields()) {
        if (text.empty()) {
            result[py::str(name)] = py::none();
            continue;
        }
        Extended80 v = 0;
        // from_chars ignores the locale, so '.' is the separator everywhere. It also stops quietly
        // at the first character it cannot use, which is why the end is compared with the end of
        // the text.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (error != std::errc() || end != text.data() + text.size()) {
            throw std::logic_error("unreadable diagnostics value " + text);
        }
        result[py::str(name)] = Scalar(v);
    }
    return result;
}

// How long a run goes before it watches for Ctrl+C: watching costs system
// calls, which would weigh on a loop of short runs, and a run that short ends
// soon enough by itself.
constexpr auto kWatchAfter = std::chrono::milliseconds(1);

// Runs the passes with the interpreter lock released. The engine calls keepGoing, whose false ends
// the run. Only the main thread watches for signals, and only once the run has lasted kWatchAfter.
// An exception from a signal handler is carried out in the three pointers and raised after the
// lock is back; an arithmetic fault comes back in the outcome.
void Run(ScriptWorld& self, std::int64_t n) {
    // Refuses a second run on the same world. The lock is held from this check until the flag is
    // set below, so two threads cannot both get past it.
    self.world();
    if (n < 0) throw py::value_error("run takes a count of passes of at least 0");
    const bool mainThread = PyThread_get_thread_ident() == g_mainThread;
    const auto start = std::chrono::steady_clock::now();
    bool watching = false;
    // Empty until the run has gone on long enough, so short runs leave the SIGINT handler alone.
    // Leaving Run, by return or by exception, destroys the watch, which puts the previous handler
    // back.
    std::optional<InterruptWatch> watch;
    // Whatever the script's SIGINT handler raised, kept while the lock is let go.
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    const auto checkSignals = [&] {
        py::gil_scoped_acquire lock;
        // This is where the script's own handler runs. If it returns without raising, the result
        // is 0 and the run goes on; the lock is let go again on return.
        if (PyErr_CheckSignals() == 0) return true;
        PyErr_Fetch(&type, &value, &traceback);
        return false;
    };
    const auto keepGoing = [&] {
        // In another thread PyErr_CheckSignals would do nothing, so the run goes on without
        // looking at the clock or the flag.
        if (!mainThread) return true;
        if (!watching) {
            if (std::chrono::steady_clock::now() - start < kWatchAfter) return true;
            watching = true;
            watch.emplace();
            // A Ctrl+C from before the watch began is Python's alone to see.
            return checkSignals();
        }
        if (!watch->Interrupted()) return true;
        // Cleared before the check, not after it: a signal that arrives during the check raises
        // the flag again and is seen at the next call, where clearing afterwards would lose it.
        watch->Reset();
        return checkSignals();
    };
    WorldObject::RunOutcome outcome;
    {
        // Clears the flag even if the run throws. It is declared before the release object and so
        // destroyed after it: the lock is taken back first, and the flag changes only while the
        // lock is held.
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(self.running);
        py::gil_scoped_release release;
        outcome = self.object.Run(n, keepGoing);
    }
    // What the signal handler raised goes first; a fault in the same outcome is then not reported.
    // PyErr_Restore takes over the three references that PyErr_Fetch gave out.
    if (type != nullptr) {
        PyErr_Restore(type, value, traceback);
        throw py::error_already_set();
    }
    // The faulting pass is not among the completed ones, hence the 1: after 4 completed passes, a
    // fault in the next one reports pass 5.
    if (outcome.fault) RaiseFault(*outcome.fault, self.object.Passes() + 1);
}

// Returns copies, so changing the dict or its arrays leaves the world alone. An empty slot is no
// error: present is False and the other entries show the values it still holds.
py::dict Gravon(ScriptWorld& self, std::int64_t slot) {
    const GravonIndex k = Slot(slot);
    const World& world = self.world();
    py::dict d;
    d["present"] = world.Present[k] != 0;
    d["A"] = Scalar(world.A[k]);
    d["B"] = Scalar(world.B[k]);
    for (const bool velocity : {false, true}) {
        auto array = NewArray({3});
        for (int axis = 0; axis < 3; ++axis) {
            const AxisFields& fields = kAxisFields[axis];
            Put(array, axis, (world.*(velocity ? fields.velocity : fields.position))[k]);
        }
        d[velocity ? "velocity" : "position"] = array;
    }
    return d;
}

void SetGravon(ScriptWorld& self, std::int64_t slot, const py::object& a, const py::object& b,
               const py::object& position, const py::object& velocity) {
    const GravonIndex k = Slot(slot);
    World& world = self.world();
    // Everything is checked before anything is written.
    std::optional<Extended80> newA, newB;
    // None means that the argument was left out and the slot keeps its value. Each conversion may
    // throw, so the results wait in optionals until all of them have succeeded.
    if (!a.is_none()) newA = ValueFrom(a, "A");
    if (!b.is_none()) newB = ValueFrom(b, "B");
    std::optional<CheckedArray> newPosition, newVelocity;
    if (!position.is_none()) newPosition.emplace(LongDoubleArray(position, "position", {3}));
    if (!velocity.is_none()) newVelocity.emplace(LongDoubleArray(velocity, "velocity", {3}));
    if (newA) world.A[k] = *newA;
    if (newB) world.B[k] = *newB;
    for (int axis = 0; axis < 3; ++axis) {
        const AxisFields& fields = kAxisFields[axis];
        if (newPosition) {
            std::memcpy(&(world.*fields.position)[k], newPosition->At(axis), kExtended80Bytes);
        }
        if (newVelocity) {
            std::memcpy(&(world.*fields.velocity)[k], newVelocity->At(axis), kExtended80Bytes);
        }
    }
    // Done even when no value was given: set_gravon(5) alone turns slot 5 into a gravon with the
    // values already stored there.
    SetPresent(world, k, true);
    self.object.ValuesChanged();
}

std::string Repr(ScriptWorld& self) {
    // Answers instead of throwing, so printing a world during a run works from another thread. The
    // flag has been tested by then, so the next line goes to the object directly.
    if (self.running) return "<korvelan.World, running>";
    const World& world = self.object.world();
    int present = 0;
    // Adds the result of the comparison, 0 or 1, and not the byte itself, which may be any nonzero
    // value.
    for (GravonIndex k = 1; k <= GravonCount; ++k) present += world.Present[k] != 0;
    return "<korvelan.World: " + std::to_string(present) + " gravons, dt " +
           FormatGeneral(world.Dt) + ", law " + LawName(self.object.Settings().law) + ", " +
           std::to_string(self.object.Passes()) + " passes>";
}

constexpr const char* kModuleDoc = R"(Korvelan's worlds and engine for scripts.

A World holds 48 gravon slots. Methods that take a slot number count from 1 to
48, as the program does; arrays are indexed from 0, so slot k is row k - 1.
Every value is a numpy.longdouble carrying the world's full 80 bits.)";

constexpr const char* kRunDoc = R"(Runs n passes, exactly as `korvelan-run --steps n`:
the step, the live centre of mass and annihilation, with this world's law,
cool, blockade and threads. Other Python threads run meanwhile.

An arithmetic fault raises korvelan.ArithmeticFault, with the program's text
and the faulting pass's number in pass_number; the world keeps what that pass
left, as the runner's OUT.gwo does. Ctrl+C stops the run after the pass in
progress and raises KeyboardInterrupt; the passes done so far stay done.)";

}  // namespace
}  // namespace korvelan

// Runs when the module is imported. The bindings below follow one pattern: pass through
// ScriptWorld::world() before using the world, convert and check the arguments, and write last.
// C++ exceptions that leave them become Python exceptions.
PYBIND11_MODULE(korvelan, m) {
    using namespace korvelan;
    m.doc() = kModuleDoc;
    // Asks threading for the main thread instead of taking the current one, because the first
    // import may happen in another thread.
    g_mainThread =
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();

    // Returns a new reference, which g_faultType keeps. As a FloatingPointError the fault is also
    // caught by a script's except ArithmeticError.
    g_faultType = PyErr_NewExceptionWithDoc(
        "korvelan.ArithmeticFault",
        "Division by zero, an invalid operation or an overflow in a pass; str() is the "
        "program's text and pass_number the faulting pass (counted as World.passes counts).",
        PyExc_FloatingPointError, nullptr);
    if (g_faultType == nullptr) throw py::error_already_set();
    // The module takes its own reference through the handle, so deleting the attribute in Python
    // does not invalidate g_faultType.
    m.attr("ArithmeticFault") = py::handle(g_faultType);
    m.attr("GRAVON_COUNT") = GravonCount;

    py::class_<ScriptWorld> world(m, "World", R"(A world of 48 gravon slots with its own engine.

World() is an empty world; World.open(path) reads a world file. Arrays read as
copies: change one and assign it back, or use set_gravon for one slot. Writing
keeps the step's working copies in line, as the program's editor does.)");
    world.def(py::init<>(), "An empty world: no gravons, every value 0.")
        .def_static(
            "open",
            [](const py::object& path) {
                // Outside the try block because the handler needs the name as well, for the
                // exception's filename.
                const std::string name = FileName(path);
                try {
                    return ScriptWorld{WorldObject::Open(name)};
                } catch (const IOError& e) {
                    RaiseFileError(e, name);
                }
            },
            py::arg("path"),
            "Reads a world file (its first 3912 bytes). Raises OSError with the program's "
            "text, e.g. 'File not found' or 'Read beyond end of file'.")
        .def(
            "save",
            [](ScriptWorld& self, const py::object& path) {
                self.world();
                const std::string name = FileName(path);
                try {
                    self.object.Save(name);
                } catch (const IOError& e) {
                    RaiseFileError(e, name);
                }
            },
            py::arg("path"),
            "Writes the world file, with the bytes the world was read with where the "
            "world does not set them. Raises OSError with the program's text.")
        .def(
            "copy",
            [](ScriptWorld& self) {
                self.world();
                return ScriptWorld{WorldObject(self.object)};
            },
            "An independent copy: values, settings, passes and the file's spare bytes.")
        .def(
            "__copy__",
            [](ScriptWorld& self) { return ScriptWorld{WorldObject((self.world(), self.object))}; })
        .def("__deepcopy__",
             [](ScriptWorld& self, const py::object&) {
                 // The comma expression calls world() for its check and then yields the object to
                 // copy. The properties below use the same form. The memo argument goes unused,
                 // since the copy holds no other Python objects.
                 return ScriptWorld{WorldObject((self.world(), self.object))};
             })
        .def("__repr__", Repr)
        .def_property(
            "positions", [](ScriptWorld& self) { return AxisArray(self, false); },
            [](ScriptWorld& self, const py::object& v) { SetAxisArray(self, v, false); },
            "X, Y, Z of every slot: a (48, 3) numpy.longdouble array, row k - 1 for slot k.")
        .def_property(
            "velocities", [](ScriptWorld& self) { return AxisArray(self, true); },
            [](ScriptWorld& self, const py::object& v) { SetAxisArray(self, v, true); },
            "V, U, W of every slot: a (48, 3) numpy.longdouble array, row k - 1 for slot k.")
        .def_property(
            "A", [](ScriptWorld& self) { return SlotValues(self, &World::A); },
            [](ScriptWorld& self, const py::object& v) { SetSlotValues(self, v, &World::A, "A"); },
            "A of every slot: a (48,) numpy.longdouble array, entry k - 1 for slot k.")
        .def_property(
            "B", [](ScriptWorld& self) { return SlotValues(self, &World::B); },
            [](ScriptWorld& self, const py::object& v) { SetSlotValues(self, v, &World::B, "B"); },
            "B of every slot: a (48,) numpy.longdouble array, entry k - 1 for slot k.")
        .def_property(
            "present",
            [](ScriptWorld& self) {
                const World& w = self.world();
                // Not cleared first, unlike NewArray's arrays: the loop writes all 48 entries, and
                // a bool has no padding.
                py::array_t<bool> array(GravonCount);
                for (GravonIndex k = 1; k <= GravonCount; ++k) {
                    array.mutable_data()[k - 1] = w.Present[k] != 0;
                }
                return array;
            },
            [](ScriptWorld& self, const py::object& v) {
                World& w = self.world();
                const CheckedArray array(v, "present", py::dtype::of<bool>(), "bool",
                                         {GravonCount});
                for (GravonIndex k = 1; k <= GravonCount; ++k) {
                    // An element of a numpy bool array is one byte, so the byte at this address is
                    // the whole value.
                    SetPresent(w, k, *array.At(k - 1) != 0);
                }
                self.object.ValuesChanged();
            },
            "Which slots hold a gravon: a (48,) bool array, entry k - 1 for slot k.")
        .def_property(
            "dt", [](ScriptWorld& self) { return Scalar(self.world().Dt); },
            [](ScriptWorld& self, const py::object& v) {
                World& w = self.world();
                // ValueFrom throws before the assignment, so a refused value leaves the old time
                // step in place.
                w.Dt = ValueFrom(v, "dt");
            },
            "The time step, a numpy.longdouble; set it from a numpy.longdouble, an int or a "
            "decimal string such as '0.001'.")
        .def_property(
            "annihilation_distance",
            [](ScriptWorld& self) { return Scalar(self.world().AnnihilationDistance); },
            [](ScriptWorld& self, const py::object& v) {
                World& w = self.world();
                w.AnnihilationDistance = ValueFrom(v, "annihilation_distance");
            },
            "How close, on every axis, an annihilating pair must come.")
        .def_property(
            "annihilation_on", [](ScriptWorld& self) { return self.world().AnnihilationOn != 0; },
            [](ScriptWorld& self, const py::object& v) {
                World& w = self.world();
                const bool on = BoolFrom(v, "annihilation_on");
                // A file's nonzero byte stays as it was while the switch stays on.
                if (!on) {
                    w.AnnihilationOn = 0;
                } else if (w.AnnihilationOn == 0) {
                    w.AnnihilationOn = 1;
                }
            },
            "Whether equal odd and even gravons annihilate when they meet.")
        .def_property(
            "law",
            [](ScriptWorld& self) { return LawName((self.world(), self.object.Settings().law)); },
            [](ScriptWorld& self, const std::string& name) {
                self.world();
                // Changes one field of a copy and hands the whole set back, so the other settings
                // stay. An unknown name throws in LawNamed before SetSettings is reached.
                StepSettings s = self.object.Settings();
                s.law = LawNamed(name);
                self.object.SetSettings(s);
            },
            "The force law: 'E', 'PE' (the default) or 'PES'.")
        .def_property(
            "cool", [](ScriptWorld& self) { return (self.world(), self.object.Settings().cool); },
            [](ScriptWorld& self, const py::object& v) {
                self.world();
                StepSettings s = self.object.Settings();
                // As with the law, a value that is not a bool throws here, while only the copy
                // exists.
                s.cool = BoolFrom(v, "cool");
                self.object.SetSettings(s);
            },
            "Damping: velocities times 0.99 at every step (default False).")
        .def_property(
            "blockade",
            [](ScriptWorld& self) { return (self.world(), self.object.Settings().blockade); },
            [](ScriptWorld& self, const py::object& v) {
                self.world();
                StepSettings s = self.object.Settings();
                s.blockade = BoolFrom(v, "blockade");
                self.object.SetSettings(s);
            },
            "Slots 41 to 44 move along x only and 45 to 48 stay (default True).")
        .def_property(
            "threads", [](ScriptWorld& self) { return (self.world(), self.object.Threads()); },
            [](ScriptWorld& self, std::int64_t threads) {
                self.world();
                if (threads < 1) throw py::value_error("threads takes a count of at least 1");
                // Limited while still 64 bits wide, because the cast to int could turn a huge
                // count into a small or negative one: 5000000000 becomes 1048576 here.
                self.object.SetThreads(static_cast<int>(std::min<std::int64_t>(threads, 1 << 20)));
            },
            "Threads for each step (default: one per usable core; more are capped at that). "
            "The results are the same bits for every count; give 1 to each of many worlds "
            "run side by side.")
        .def_property(
            "passes", [](ScriptWorld& self) { return (self.world(), self.object.Passes()); },
            [](ScriptWorld& self, std::int64_t passes) {
                self.world();
                if (passes < 0) throw py::value_error("passes takes a count of at least 0");
                // Sets only the counter and runs nothing. Later faults count from it: after passes
                // = 100 and two good passes, a fault in the third reports pass 103.
                self.object.SetPasses(passes);
            },
            "Passes run since the world was made or opened.")
        .def("run", Run, py::arg("n") = 1, kRunDoc)
        .def("diagnostics", Diagnose,
             "The diagnostics of korvelan-run --diagnostics for the world as it is: a dict "
             "from column name to numpy.longdouble, None where the column is empty (no "
             "centre without a gravon, no closest pair without two).")
        .def(
            "listing",
            [](ScriptWorld& self, bool velocities) {
                // The texts are made in one go from the world as it stands and then copied into
                // new Python lists, which a script may change freely.
                const ListingGrid grid = ListingCells(self.world(), velocities);
                py::list rows;
                for (const auto& row : grid) {
                    py::list cells;
                    for (const std::string& cell : row) cells.append(cell);
                    rows.append(cells);
                }
                return rows;
            },
            py::arg("velocities") = false,
            "The listing grid's texts as the window shows them: 49 rows of 6 cells, the "
            "heading first, then slots 1 to 48.")
        .def("gravon", Gravon, py::arg("slot"),
             "Slot 1 to 48 as a dict: present, A, B, position and velocity.")
        .def("set_gravon", SetGravon, py::arg("slot"), py::kw_only(), py::arg("A") = py::none(),
             py::arg("B") = py::none(), py::arg("position") = py::none(),
             py::arg("velocity") = py::none(),
             "Makes slot 1 to 48 a gravon, with the values given (the others stay): A and "
             "B as for dt, position and velocity as (3,) numpy.longdouble arrays.")
        .def(
            "remove_gravon",
            [](ScriptWorld& self, std::int64_t slot) {
                // The slot number is checked before the world is asked for, so a bad one raises
                // IndexError even during a run. Emptying an empty slot is harmless: it writes the
                // same 0 again.
                const GravonIndex k = Slot(slot);
                SetPresent(self.world(), k, false);
            },
            py::arg("slot"), "Empties slot 1 to 48; its values stay in the file.");
}
