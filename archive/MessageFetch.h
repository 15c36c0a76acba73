#pragma once
// Fetching a stored message file back into the work folder.
#include "archive/ArchiveKey.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korvessa {
class UserDialogs;

struct FetchedFile {
    QString fileName;   // Message_FileName as stored
    QString fileExt;    // Message_FileExt as stored, ".eml"
    QString path;       // the working copy
};

// Writes the stored file of `key` to `workFolder` under its stored name
// (replacing a file of that name) and returns where. On failure the user has
// been told why and nothing is written.
std::optional<FetchedFile> FetchMsgDat(const QSqlDatabase& db, const ArchiveKey& key, const QString& workFolder,
                                       UserDialogs& dialogs);

// The stored bytes of `key`, or nothing (with `error`) when there is no row
// or it cannot be read. `fileExt`, when given, receives the stored extension.
std::optional<QByteArray> readStoredFile(const QSqlDatabase& db, const ArchiveKey& key, QString* error,
                                         QString* fileExt = nullptr);

}  // namespace korvessa
