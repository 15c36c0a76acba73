#pragma once
// The list's indexes beyond the tables' keys. Archives this program creates
// have the order indexes: for each text column its upper-cased value and
// then the date, in both directions, so that every order starts at once and
// its last rows are read from the end even where a value repeats a million
// times. An archive made elsewhere is left as found (the list then orders
// by the value alone, and by file name through the raw table's file-name
// indexes when they are there, else sorted by the engine) until the user
// asks for them (korvessa-cli reindex).
#include "archive/ListStatements.h"

#include <QSqlDatabase>
#include <QString>

namespace korvessa {

ListIndexKinds listIndexKinds(const QSqlDatabase& db);
// Creates the missing order indexes, in a transaction of their own.
bool addOrderIndexes(const QSqlDatabase& db, QString* error);
// How many there are in all.
int orderIndexCount();
// Gives an archive without it the table of index rows without a raw row
// (see schema/missing-raw-rows.sql) and fills it.
bool addMissingRawRowTable(const QSqlDatabase& db, QString* error);

}  // namespace korvessa
