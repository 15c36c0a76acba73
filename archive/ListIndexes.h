#pragma once
// The raw table's file-name indexes, which let the list ordered by file name
// start at once. Archives this program creates have them; an archive made
// elsewhere is left as found (its file-name order is sorted by the engine)
// until the user asks for them (korvessa-cli reindex).
#include <QSqlDatabase>
#include <QString>

namespace korvessa {

bool hasFileNameIndexes(const QSqlDatabase& db);
// Creates the missing ones, in a transaction of their own.
bool addFileNameIndexes(const QSqlDatabase& db, QString* error);

}  // namespace korvessa
