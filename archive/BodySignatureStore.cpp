/*
 * Keeps the per-body search signature column of Message_IdxTbl. One function checks the engine's
 * catalogue for the column, one adds the column under its own transaction, and one writes a single
 * row's signature. fillMissingBodySignatures walks every row whose signature is null and writes
 * each one through storeBodySignature. It does all of this in one transaction that is committed
 * only when every row succeeded.
 */
#include "archive/BodySignatureStore.h"

#include "archive/BodySignature.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvessa {
namespace {

// Runs a prepared query. On failure it copies the driver's text into error when one is given, so
// callers may pass null.
bool run(QSqlQuery& query, QString* error) {
    if (query.exec()) return true;
    if (error) *error = query.lastError().text();
    return false;
}

}  // namespace

bool hasBodySignatures(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'MESSAGE_IDXTBL' and "
        "RDB$FIELD_NAME = 'BODY_SIG'"));
    // Exactly one catalogue row means the column exists. A failed query or a missing row reads as
    // no column.
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

bool addBodySignatureColumn(const QSqlDatabase& db, QString* error) {
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        if (error) *error = connection.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("ALTER TABLE Message_IdxTbl ADD Body_Sig VARCHAR(%1) CHARACTER SET OCTETS")
                      .arg(kBodySignatureBytes));
    const bool ok = run(query, error);
    // A failed ALTER already has its error set by run, so only a failed commit needs the
    // connection's text.
    if (ok && connection.commit()) return true;
    if (ok && error) *error = connection.lastError().text();
    connection.rollback();
    return false;
}

bool storeBodySignature(const QSqlDatabase& db, const QString& messageId, const QDateTime& date, const QString& body,
                        QString* error) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("update Message_IdxTbl set Body_Sig = ? where Message_ID = ? and Message_Date = ?"));
    query.addBindValue(bodySignature(body));
    query.addBindValue(messageId);
    query.addBindValue(date);
    return run(query, error);
}

int fillMissingBodySignatures(const QSqlDatabase& db, QString* error) {
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        if (error) *error = connection.lastError().text();
        return -1;
    }
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral("select Message_ID, Message_Date, MailBody from Message_IdxTbl where Body_Sig is null"));
    int filled = 0;
    bool ok = run(rows, error);
    // Each row's result gates the loop. The first failed update stops the walk and the whole
    // transaction is rolled back, so -1 means no row kept a new signature.
    while (ok && rows.next()) {
        ok = storeBodySignature(db, rows.value(0).toString(), rows.value(1).toDateTime(),
                                QString::fromUtf8(rows.value(2).toByteArray()), error);
        ++filled;
    }
    if (ok && connection.commit()) return filled;
    if (ok && error) *error = connection.lastError().text();
    connection.rollback();
    return -1;
}

}  // namespace korvessa
