#include "archive/ListIndexes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvessa {
namespace {

struct FileNameIndex {
    const char* name;
    const char* definition;
};

// The same definitions as in schema/archive.sql.
constexpr FileNameIndex kIndexes[] = {
    {"IX_DAT_FILENAME_A",
     "CREATE ASCENDING INDEX IX_Dat_FileName_A ON Message_DatTBL COMPUTED BY (UPPER(Message_FileName))"},
    {"IX_DAT_FILENAME_D",
     "CREATE DESCENDING INDEX IX_Dat_FileName_D ON Message_DatTBL COMPUTED BY (UPPER(Message_FileName))"},
};

bool exists(const QSqlDatabase& db, const char* name) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = ? and "
                                 "RDB$RELATION_NAME = 'MESSAGE_DATTBL' and coalesce(RDB$INDEX_INACTIVE, 0) = 0"));
    query.addBindValue(QString::fromLatin1(name));
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

}  // namespace

bool hasFileNameIndexes(const QSqlDatabase& db) {
    for (const FileNameIndex& index : kIndexes)
        if (!exists(db, index.name)) return false;
    return true;
}

bool addFileNameIndexes(const QSqlDatabase& db, QString* error) {
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    bool ok = true;
    for (const FileNameIndex& index : kIndexes) {
        if (!ok || exists(db, index.name)) continue;
        QSqlQuery query(db);
        ok = query.exec(QString::fromLatin1(index.definition));
        if (!ok) *error = query.lastError().text();
    }
    if (ok && connection.commit()) return true;
    if (ok) *error = connection.lastError().text();
    connection.rollback();
    return false;
}

}  // namespace korvessa
