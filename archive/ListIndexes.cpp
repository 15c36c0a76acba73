#include "archive/ListIndexes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvessa {
namespace {

struct OrderedColumn {
    const char* table;
    const char* indexStem;
    const char* field;
};

// The same definitions as in schema/archive.sql.
constexpr OrderedColumn kOrderedColumns[] = {
    {"MESSAGE_IDXTBL", "IX_IDX_ACCOUNTDATE", "Account_Key"},
    {"MESSAGE_IDXTBL", "IX_IDX_SNAMEDATE", "Sender_Name"},
    {"MESSAGE_IDXTBL", "IX_IDX_SADDRDATE", "Sender_Address"},
    {"MESSAGE_IDXTBL", "IX_IDX_RNAMEDATE", "Recieve_Name"},
    {"MESSAGE_IDXTBL", "IX_IDX_RADDRDATE", "Recieve_Address"},
    {"MESSAGE_IDXTBL", "IX_IDX_SUBJECTDATE", "Message_Subject"},
    {"MESSAGE_IDXTBL", "IX_IDX_BODYDATE", "CAST(SUBSTRING(MailBody FROM 1 FOR 100) AS VARCHAR(100))"},
    {"MESSAGE_DATTBL", "IX_DAT_FILENAMEDATE", "Message_FileName"},
};

bool exists(const QSqlDatabase& db, const QString& table, const QString& name) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = ? and "
                                 "RDB$RELATION_NAME = ? and coalesce(RDB$INDEX_INACTIVE, 0) = 0"));
    query.addBindValue(name);
    query.addBindValue(table);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

template <typename Each>
bool forEachOrderIndex(Each each) {
    for (const OrderedColumn& column : kOrderedColumns)
        for (const bool descending : {false, true}) {
            const QString name = QString::fromLatin1(column.indexStem) + (descending ? QStringLiteral("_D") : QStringLiteral("_A"));
            const QString definition =
                QStringLiteral("CREATE %1 INDEX %2 ON %3 COMPUTED BY (%4)")
                    .arg(descending ? QStringLiteral("DESCENDING") : QStringLiteral("ASCENDING"), name,
                         QString::fromLatin1(column.table),
                         dateTieBrokenKey(QString::fromLatin1(column.field), QStringLiteral("Message_Date")));
            if (!each(QString::fromLatin1(column.table), name, definition)) return false;
        }
    return true;
}

}  // namespace

int orderIndexCount() {
    return 2 * static_cast<int>(std::size(kOrderedColumns));
}

ListIndexKinds listIndexKinds(const QSqlDatabase& db) {
    ListIndexKinds kinds;
    kinds.fileName = exists(db, QStringLiteral("MESSAGE_DATTBL"), QStringLiteral("IX_DAT_FILENAME_A")) &&
                     exists(db, QStringLiteral("MESSAGE_DATTBL"), QStringLiteral("IX_DAT_FILENAME_D"));
    kinds.dateTieBreaks = forEachOrderIndex(
        [&](const QString& table, const QString& name, const QString&) { return exists(db, table, name); });
    return kinds;
}

bool addOrderIndexes(const QSqlDatabase& db, QString* error) {
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    const bool ok = forEachOrderIndex([&](const QString& table, const QString& name, const QString& definition) {
        if (exists(db, table, name)) return true;
        QSqlQuery query(db);
        if (query.exec(definition)) return true;
        *error = query.lastError().text();
        return false;
    });
    if (ok && connection.commit()) return true;
    if (ok) *error = connection.lastError().text();
    connection.rollback();
    return false;
}

}  // namespace korvessa
