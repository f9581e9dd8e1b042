// SPDX-License-Identifier: MIT
// The document operations: opening and saving worlds together with the
// document names, the start file and the record buffer.
//
// An operation that throws has changed nothing (world, names, start file)
// beyond what it says it takes first (the editor's dt); a failed write may
// leave the record buffer holding the world it packed, which the next write
// packs again. One that returns may carry a failure of a step that the work
// the user asked for does not depend on (the start file's write, a commentary
// that is refused): the caller shows the new state and then reports it.
#pragma once

#include <optional>
#include <string>

#include "core/world.h"
#include "documents/document_names.h"
#include "documents/io_error.h"
#include "documents/world_record.h"

namespace korvelan {

// The state the operations work on, passed as a bundle of references; the
// program has one of each.
struct Session {
    World& world;
    DocumentNames& names;
    // Every read fills it and every write sends it, gap bytes included.
    WorldRecord& record;
};

// The world file's first record into the record buffer, unpacked into the
// world. Throws IOError; the buffer changes only when the whole record was read.
void ReadWorld(Session session, const std::string& name);
// The world packed into the record buffer and written as the whole file `name`.
// Throws IOError; the names do not change.
void WriteWorld(Session session, const std::string& name);

// The commentary file's bytes of a document, when it can be read.
std::optional<std::string> ReadCommentary(const std::string& documentName);
// Writes the commentary file of the current document. Throws IOError.
void SaveCommentary(Session session, const std::string& bytes);

struct Opened {
    std::optional<std::string> commentary;  // none when the document has no readable one
    // A commentary that is there but is refused (no file, too large, a failed
    // read): the world is open as one without a commentary, and this is reported.
    std::optional<IOError> refusal;
    // The start file could not be written: the world is open all the same.
    std::optional<IOError> startFileFailure;
};

// File > Open: the world of `name` becomes the document and the start world,
// in world mode with the step count at 0. Throws IOError when the file cannot
// be read, with nothing changed. Failures carry what they are about (the
// start file, the commentary file) as their subject.
Opened OpenWorld(Session session, const std::string& name);

// File > Save: the world written to DocumentName. Only for a session with a
// document (without one, Save asks for a name). Throws IOError; an empty name
// is "Invalid filename".
void SaveWorld(Session session);

// File > Save As and the velocity reset's save: the world written to `name`,
// which becomes the document and the start world. Throws IOError when the world
// file cannot be written, with nothing changed; a start file that cannot be
// written comes back once the world is saved under its new name.
[[nodiscard]] std::optional<IOError> SaveWorldAs(Session session, const std::string& name);

// The editor's OK: Dt := dt, then as SaveWorldAs, and at last the Next and
// Shown copies of every present gravon follow its values. Dt stays taken when
// the write fails; the copies follow only when the start file was written.
[[nodiscard]] std::optional<IOError> SaveEditedWorld(Session session, const std::string& name,
                                                     Extended80 dt);

// The editor's Save As: Dt := dt and the world written to `name`; the names,
// the start file and the copies stay. Throws IOError (Dt stays taken).
void SaveWorldCopy(Session session, const std::string& name, Extended80 dt);

// Who reads the start file: start-up, or the Taons command.
enum class StartWorldUse { StartUp, Taons };

struct StartWorld {
    enum class Outcome {
        NoStartFile,  // start-up: created empty, the spiral built; Taons: nothing done
        // The start file names no world, or cannot be read as a start file (see
        // refusal): the spiral (start-up) or the easy square.
        NoName,
        WorldNotOpened,  // the named world file cannot be opened: the easy square
        NotRead,         // it opened but could not be read to its end: see failure
        Loaded,          // the named world is the document
    };
    Outcome outcome = Outcome::NoStartFile;
    std::optional<std::string> commentary;  // start-up, when loaded and readable
    // NotRead: world mode and the names are taken, the world and the record
    // buffer are as they were, and there is no document. The caller ends there.
    std::optional<IOError> failure;
    // The command completed without the file that was refused: a start file
    // that cannot be read as one (no file, a first line longer than a path, a
    // failed read; left as it is, nothing created in its place), or the start
    // world's commentary (as for a world without one). The caller reports it
    // once it has shown the new state.
    std::optional<IOError> refusal;
    // Start-up could not create the missing start file: it went on as with an
    // empty one.
    std::optional<IOError> startFileFailure;
};

// Start-up (in image mode) and Taons (which enters world mode) open the world
// that the start file names, or fall back to a built figure. A fallback leaves
// the session without a document.
StartWorld OpenStartWorld(Session session, StartWorldUse use);

}  // namespace korvelan
