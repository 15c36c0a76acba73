#include "archive/slices/SliceStore.h"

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

}  // namespace korvessa
