#pragma once
// Where body signatures live: a column of the index table that archives this
// program creates have, read by the search straight from the table. An
// archive made elsewhere is left as found and searched by full scan; the
// column is added to it only when the user asks (korvessa-cli reindex). A
// row without a signature is simply read.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace korvessa {

bool hasBodySignatures(const QSqlDatabase& db);
// Adds the column to the index table, in a transaction of its own.
bool addBodySignatureColumn(const QSqlDatabase& db, QString* error);
// Stores the signature of `body` on the index row of the key, inside the
// caller's transaction.
bool storeBodySignature(const QSqlDatabase& db, const QString& messageId, const QDateTime& date, const QString& body,
                        QString* error);
// Gives every row that has none its signature. Returns how many were filled,
// or -1 after an error.
int fillMissingBodySignatures(const QSqlDatabase& db, QString* error);

}  // namespace korvessa
