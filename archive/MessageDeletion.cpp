/*
 * Deletes one stored message's raw-file row and index row inside a single transaction. The message
 * is chosen by its Message_ID and Message_Date pair. If beginning the transaction, either delete
 * or the commit fails, the work is rolled back and the engine's text is returned in `error`.
 */
#include "archive/MessageDeletion.h"

#include "archive/NamedStatement.h"

#include <QSqlError>

namespace korvessa {
namespace {

const QString kDeleteRaw = QStringLiteral(
    "delete from Message_DatTBL where Message_ID = :Message_ID and Message_Date = :Message_Date");
const QString kDeleteIndex = QStringLiteral(
    "delete from Message_IdxTbl where Message_ID = :Message_ID and Message_Date = :Message_Date");

}  // namespace

bool DeleteMsgDat(const QSqlDatabase& db, const ArchiveKey& key, QString* error, int* indexRowsDeleted) {
    // QSqlDatabase copies are handles to one connection, so the transaction begun here also covers
    // the statements that NamedStatement runs on `db`.
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        *error = connection.lastError().databaseText();
        return false;
    }
    const QVariantMap values{{QStringLiteral("Message_ID"), key.Message_ID},
                             {QStringLiteral("Message_Date"), key.Message_Date}};
    // The raw row first: should the unit fail halfway, nothing is lost.
    for (const QString& text : {kDeleteRaw, kDeleteIndex}) {
        NamedStatement FDQryDat(db, text);
        if (!FDQryDat.exec(values)) {
            *error = FDQryDat.engineErrorText();
            connection.rollback();
            return false;
        }
        // Only the index delete's count is reported. A key with no index row gives 0, and the unit
        // still commits.
        if (indexRowsDeleted && text == kDeleteIndex) *indexRowsDeleted = FDQryDat.rowsAffected();
    }
    if (connection.commit()) return true;
    *error = connection.lastError().databaseText();
    // A refused commit is rolled back so that the connection is not left inside an open
    // transaction.
    connection.rollback();
    return false;
}

}  // namespace korvessa
