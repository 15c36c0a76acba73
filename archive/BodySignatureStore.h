#pragma once
// Where body signatures live: a column of the index table, shown through
// MAIL_VIEW so that the list's search can use it. Archives made before it
// existed get the column when they are opened; their rows have none until
// `fillMissingBodySignatures` runs, and a row without one is simply read.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace korvessa {

bool hasBodySignatures(const QSqlDatabase& db);
// Adds the column and shows it in MAIL_VIEW, in a transaction of its own.
bool addBodySignatureColumn(const QSqlDatabase& db, QString* error);
// Stores the signature of `body` on the index row of the key, inside the
// caller's transaction.
bool storeBodySignature(const QSqlDatabase& db, const QString& messageId, const QDateTime& date, const QString& body,
                        QString* error);
// Gives every row that has none its signature. Returns how many were filled,
// or -1 after an error.
int fillMissingBodySignatures(const QSqlDatabase& db, QString* error);

}  // namespace korvessa
