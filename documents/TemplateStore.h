#pragma once

// The template store: the four protocol templates carried inside the program,
// and their extraction into work files.

#include "documents/DocumentError.h"
#include "engine/Interfaces.h"

#include <QString>

#include <optional>

namespace armscore {

// The resource type all templates are stored under.
inline const QString RcData = QStringLiteral("RCDATA");

// The program's own work folder, made once per run inside the system's
// temporary folder (readable by this user only, kept after exit), ending with
// "/". Empty when it cannot be made; the next call tries again.
QString TempFolderPath();

// The resource path of a template, found by name without regard to case;
// empty when there is none of that type and name.
QString templateResource(const QString &type, const QString &name);

// Writes the named template to `target`. A file left there is deleted first;
// when it cannot be deleted the result is false and nothing is shown. A
// missing resource shows the "ExtractRes" error in the language given and
// gives false. The new file is written atomically and never through a link
// left in its place. True means the target exists now. `why`, when given, receives the
// reason of a false result, for the caller to word.
bool ExtractRes(Prompter &prompter, bool english, const QString &type, const QString &name, const QString &target,
                std::optional<DocumentError> *why = nullptr);
// What ExtractRes does before it writes: the template's resource path, the
// file left at `target` deleted. Empty, with ExtractRes's message and `why`,
// when either fails. A document filled straight from the resource is
// written once, not first as the template and then again filled.
QString templateFor(Prompter &prompter, bool english, const QString &type, const QString &name, const QString &target,
                    std::optional<DocumentError> *why = nullptr);

} // namespace armscore
