// SPDX-License-Identifier: MIT
// The document operations.
#include "documents/session.h"

#include "documents/commentary_file.h"
#include "documents/start_file.h"
#include "documents/world_file.h"
#include "figures/figures.h"

namespace korvelan {

namespace {

// Names the world's file as the document and the next start's world.
void TakeName(Session session, const std::string& name) {
    session.names.DocumentName = name;
    session.names.StartName = name;
    session.names.HasDocument = true;
}

// The start file's write is the last step of an operation: its failure is
// reported once the rest is done.
std::optional<IOError> WriteStartFileReported(const std::string& startName) {
    try {
        WriteStartFile(startName);
    } catch (IOError& failure) {
        failure.setSubject(StartFilePath());
        return failure;
    }
    return std::nullopt;
}

// A commentary that cannot be loaded costs the document nothing else: it opens
// as one without a commentary, and the refusal is reported.
void LoadCommentary(const std::string& documentName, std::optional<std::string>& commentary,
                    std::optional<IOError>& refusal) {
    try {
        commentary = ReadCommentary(documentName);
    } catch (IOError& failure) {
        // The text alone would read as if the world itself was refused.
        failure.setSubject(CommentFileName(documentName) +
                           "\nThe world was opened without its commentary.");
        refusal = failure;
    }
}

// The start file's name; none when the file cannot be opened. A start file
// that cannot be read as one (a fifo, a device, a first line longer than a
// path, a failed read) names no world, and `refusal` tells why. It is left as
// it is: only a missing start file is created.
std::optional<std::string> StartFileName(std::optional<IOError>& refusal) {
    std::string name;
    try {
        if (!ReadStartFile(name)) return std::nullopt;
    } catch (IOError& failure) {
        failure.setSubject(StartFilePath());
        refusal = failure;
        return std::string();
    }
    return name;
}

// The record read in full becomes the buffer and the world.
void Load(Session session, const WorldRecord& record) {
    session.record = record;
    UnpackWorld(session.record, session.world);
}

}  // namespace

void ReadWorld(Session session, const std::string& name) {
    WorldRecord record = session.record;
    ReadWorldFile(name, record);
    Load(session, record);
}

void WriteWorld(Session session, const std::string& name) {
    PackWorld(session.world, session.record);
    WriteWorldFile(name, session.record);
}

std::optional<std::string> ReadCommentary(const std::string& documentName) {
    std::string bytes;
    if (!ReadTextFile(CommentFileName(documentName), bytes)) return std::nullopt;
    return bytes;
}

void SaveCommentary(Session session, const std::string& bytes) {
    WriteTextFile(CommentFileName(session.names.DocumentName), bytes);
}

Opened OpenWorld(Session session, const std::string& name) {
    // A failed read leaves the document, the start file and the world as they
    // were. A start file that cannot be written does not keep the world from
    // opening: it only means the next start opens something else.
    WorldRecord record = session.record;
    ReadWorldFile(name, record);
    Opened opened;
    opened.startFileFailure = WriteStartFileReported(name);
    Load(session, record);
    TakeName(session, name);
    session.world.ImageMode = false;
    session.world.StepCount = 0;
    LoadCommentary(name, opened.commentary, opened.refusal);
    return opened;
}

void SaveWorld(Session session) {
    if (session.names.DocumentName.empty()) throw IOError(kErrInvalidFilename);
    WriteWorld(session, session.names.DocumentName);
}

std::optional<IOError> SaveWorldAs(Session session, const std::string& name) {
    WriteWorld(session, name);
    TakeName(session, name);
    return WriteStartFileReported(name);
}

std::optional<IOError> SaveEditedWorld(Session session, const std::string& name, Extended80 dt) {
    session.world.Dt = dt;
    if (std::optional<IOError> failure = SaveWorldAs(session, name)) return failure;
    World& world = session.world;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (world.Present[k] != 0) SyncCopies(world, k);
    }
    return std::nullopt;
}

void SaveWorldCopy(Session session, const std::string& name, Extended80 dt) {
    session.world.Dt = dt;
    WriteWorld(session, name);
}

StartWorld OpenStartWorld(Session session, StartWorldUse use) {
    World& world = session.world;
    DocumentNames& names = session.names;
    const bool startUp = use == StartWorldUse::StartUp;
    if (!startUp) world.ImageMode = false;

    StartWorld result;
    const std::optional<std::string> read = StartFileName(result.refusal);
    if (!read) {
        result.outcome = StartWorld::Outcome::NoStartFile;
        if (startUp) {
            // Start-up goes on without a start file it cannot make; the caller
            // reports it once the window stands.
            try {
                CreateEmptyStartFile();
            } catch (IOError& failure) {
                failure.setSubject(StartFilePath());
                result.startFileFailure = failure;
            }
            BuildFigure(world);
            names.DocumentName = "ThetraSpiral";
            names.HasDocument = false;
        }
        return result;
    }
    const std::string& startName = *read;
    names.StartName = startName;
    if (startName.empty()) {
        result.outcome = StartWorld::Outcome::NoName;
        BuildFigure(world);  // the spiral in image mode, else the easy square
        names.DocumentName = startUp ? "ThetraSpiral" : "This is a stabil structur of taons";
        names.HasDocument = false;
        return result;
    }

    world.ImageMode = false;
    names.DocumentName = startName;
    // Until the world is read, the name is not one Save may write to.
    names.HasDocument = false;
    OpenWorldFile file;
    if (!OpenWorldFileForReading(startName, file)) {
        result.outcome = StartWorld::Outcome::WorldNotOpened;
        BuildFigure(world);
        return result;
    }
    WorldRecord record = session.record;
    try {
        ReadWorldRecord(file, record);
    } catch (const IOError& failure) {
        result.outcome = StartWorld::Outcome::NotRead;
        result.failure = failure;
        return result;
    }
    Load(session, record);
    names.HasDocument = true;
    result.outcome = StartWorld::Outcome::Loaded;
    if (startUp) LoadCommentary(names.DocumentName, result.commentary, result.refusal);
    return result;
}

}  // namespace korvelan
