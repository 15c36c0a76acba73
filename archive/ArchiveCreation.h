#pragma once
// Making a new, empty archive file with the program's data definition.
#include "app/AppFolders.h"
#include "archive/ConnectionTarget.h"

#include <QString>
#include <QSqlDatabase>
#include <QStringList>

namespace korvessa {
struct Settings;

// The texts of schema/archive.sql, schema/signature-slices.sql and
// schema/missing-raw-rows.sql, compiled in.
const char* archiveSchemaText();
const char* signatureSliceSchemaText();
const char* missingRawRowSchemaText();
// The statements of a new archive in order, comments removed: all three.
QStringList archiveSchemaStatements();
// Those of the signature slices alone, which an older archive is given
// (see archive/slices/SliceStore.h).
QStringList signatureSliceStatements();
// Those of the table of index rows without a raw row (see
// archive/ListIndexes.h), likewise.
QStringList missingRawRowStatements();
// Runs a statement in a transaction of its own, as data definition wants.
bool runInOwnTransaction(const QSqlDatabase& db, const QString& statement, QString* error);

// Creates the database file (UTF8, 8192-byte pages) and runs the data
// definition in it. On failure the half-made file is dropped again and
// `error` holds the engine's text. Fails when the file already exists.
bool createArchive(const ConnectionTarget& target, QString* error);

// A machine whose settings name no archive uses the embedded default in the
// data folder. Settings that name an archive, or a server without a path, are
// left as they are.
//
// Fills in `Ldb_Path1` with the default; true when it did.
bool fillInDefaultArchive(Settings& settings, const AppFolders& folders);
// Creates the default file when it is missing. False (with `error`) only
// when it was missing and could not be created.
bool createMissingDefaultArchive(const Settings& settings, QString* error);
// Both at once.
bool useDefaultArchiveWhenUnset(Settings& settings, const AppFolders& folders, QString* error);

}  // namespace korvessa
