#include "archive/slices/SliceStore.h"

#include "archive/ArchiveCreation.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvessa {

bool hasSignatureSlices(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    return query.exec(QStringLiteral(
               "select count(*) from RDB$RELATION_FIELDS where (RDB$RELATION_NAME = 'MESSAGE_IDXTBL' and "
               "RDB$FIELD_NAME in ('MSG_NO', 'BODY_SIG')) or (RDB$RELATION_NAME = 'SIG_SLICE' and RDB$FIELD_NAME = "
               "'MEMBERS')"))
           && query.next() && query.value(0).toInt() == 3;
}

bool addSignatureSlices(const QSqlDatabase& db, QString* error) {
    for (const QString& statement : signatureSliceStatements())
        if (!runInOwnTransaction(db, statement, error)) return false;
    // Setting the number to what it is (none) makes the numbering trigger
    // give the next one, row by row in this order.
    return runInOwnTransaction(
        db,
        QStringLiteral("update Message_IdxTbl set Msg_No = null where Msg_No is null order by Message_Date, Message_ID"),
        error);
}

}  // namespace korvessa
