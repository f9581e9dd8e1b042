// SPDX-License-Identifier: MIT
#include "ui/world_files.h"

#include "documents/foreign_file.h"
#include "ui/dialogs.h"
#include "ui/file_names.h"

namespace korvelan {

// Decides whether a world may be written under a name: with no size from ForeignFileSize it
// answers true without a dialog, otherwise the user's confirmation decides.
bool MayReplaceWithWorld(QWidget* parent, const QString& name) {
    const std::string bytes = FileNameBytes(name);
    const std::optional<std::uintmax_t> size = ForeignFileSize(bytes);
    if (!size) return true;
    return CurrentDialogs().confirm(parent,
                                    FileNameFromBytes(ReplaceForeignFileQuestion(bytes, *size)));
}

}  // namespace korvelan
