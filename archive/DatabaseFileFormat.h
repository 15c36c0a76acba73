#pragma once
// What a database file is, read from the file itself: the on-disk structure
// version in its header page, and whether it opens with this engine.
#include "archive/ConnectionTarget.h"
#include "archive/TDm_Ldb.h"

#include <QString>
#include <optional>

namespace korvessa {

// The newest on-disk structure the engine linked here (Firebird 3) opens.
inline constexpr OdsVersion kEngineOds{12, 0};

// The version in the header page of a Firebird file; nothing when the file
// cannot be read or is not a Firebird database.
std::optional<OdsVersion> readOdsFromHeader(const QString& path);

// When `target` could not be opened because its file is in a newer on-disk
// format than this engine reads, the sentence that says so with the file's
// version; nothing for other failures. The header is read for a local file;
// a server's file is judged by the engine's error text.
std::optional<QString> newerFormatMessage(const ConnectionTarget& target, const QString& driverError);

// Empty when `path` opens with the embedded engine as a database, else why
// not. Nothing is kept open.
QString checkDatabaseFile(const QString& path);

}  // namespace korvessa
