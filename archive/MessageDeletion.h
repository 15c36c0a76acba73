#pragma once
// Deleting a stored message: its raw-file row and its index row.
#include "archive/ArchiveKey.h"

#include <QSqlDatabase>
#include <QString>

namespace korvessa {

// Deletes both rows of `key` as one unit. False with the engine's text when
// the archive refused; then nothing was deleted. `indexRowsDeleted`, when
// given, receives how many index rows went (0 for a key not stored).
bool DeleteMsgDat(const QSqlDatabase& db, const ArchiveKey& key, QString* error, int* indexRowsDeleted = nullptr);

}  // namespace korvessa
