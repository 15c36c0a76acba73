/*
 * Reads which of the list's extra indexes an archive has and creates the missing ones. One table
 * of eight columns expands into sixteen computed index names and definitions, which the check and
 * the creation walk in the same order. The check reads the active index names once from the
 * engine's catalogue. The order indexes are created in one transaction, while the table of index
 * rows without a raw row is made statement by statement and then filled once.
 */
#include "archive/ListIndexes.h"

#include "archive/ArchiveCreation.h"

#include <QSet>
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

// The names of the active indexes of the two tables.
QSet<QString> activeIndexes(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSet<QString> names;
    // Inactive indexes count as absent. A failed query gives an empty set, so every kind reads as
    // missing.
    if (!query.exec(QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES where RDB$RELATION_NAME in "
                                   "('MESSAGE_IDXTBL', 'MESSAGE_DATTBL', 'RAW_MISSING') and "
                                   "coalesce(RDB$INDEX_INACTIVE, 0) = 0")))
        return names;
    while (query.next()) names.insert(query.value(0).toString());
    return names;
}

template <typename Each>
bool forEachOrderIndex(Each each) {
    // Each column yields "_A" and then "_D", e.g. "CREATE ASCENDING INDEX IX_IDX_ACCOUNTDATE_A ON
    // MESSAGE_IDXTBL COMPUTED BY (...)". The walk stops at the first callback that returns false.
    for (const OrderedColumn& column : kOrderedColumns)
        for (const bool descending : {false, true}) {
            const QString name =
                QString::fromLatin1(column.indexStem) + (descending ? QStringLiteral("_D") : QStringLiteral("_A"));
            const QString definition =
                QStringLiteral("CREATE %1 INDEX %2 ON %3 COMPUTED BY (%4)")
                    .arg(descending ? QStringLiteral("DESCENDING") : QStringLiteral("ASCENDING"), name,
                         QString::fromLatin1(column.table),
                         dateTieBrokenKey(QString::fromLatin1(column.field), QStringLiteral("Message_Date")));
            if (!each(name, definition)) return false;
        }
    return true;
}

}  // namespace

int orderIndexCount() {
    // Eight columns in two directions give 16.
    return 2 * static_cast<int>(std::size(kOrderedColumns));
}

ListIndexKinds listIndexKinds(const QSqlDatabase& db) {
    const QSet<QString> names = activeIndexes(db);
    ListIndexKinds kinds;
    // Both directions are needed before the file-name order counts as indexed.
    kinds.fileName =
        names.contains(QStringLiteral("IX_DAT_FILENAME_A")) && names.contains(QStringLiteral("IX_DAT_FILENAME_D"));
    // True only when all 16 order indexes are active.
    kinds.dateTieBreaks =
        forEachOrderIndex([&](const QString& name, const QString&) { return names.contains(name); });
    kinds.missingRawRows = names.contains(QStringLiteral("PK_RAW_MISSING"));
    return kinds;
}

bool addMissingRawRowTable(const QSqlDatabase& db, QString* error) {
    // Each statement commits on its own, so a failure leaves the earlier ones in place. The merge
    // inserts only keys not yet in Raw_Missing, so a rerun adds no duplicates.
    for (const QString& statement : missingRawRowStatements())
        if (!runInOwnTransaction(db, statement, error)) return false;
    // The triggers keep it from now on; what was there before is read once.
    return runInOwnTransaction(
        db,
        QStringLiteral("merge into Raw_Missing m using (select i.Message_ID, i.Message_Date from Message_IdxTbl i "
                       "where not exists (select 1 from Message_DatTBL d where d.Message_ID = i.Message_ID and "
                       "d.Message_Date = i.Message_Date)) s on m.Message_ID = s.Message_ID and m.Message_Date = "
                       "s.Message_Date when not matched then insert (Message_ID, Message_Date) values "
                       "(s.Message_ID, s.Message_Date)"),
        error);
}

bool addOrderIndexes(const QSqlDatabase& db, QString* error) {
    // QSqlDatabase copies share one connection; the copy gives non-const access for transaction,
    // commit and rollback.
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    const QSet<QString> present = activeIndexes(db);
    const bool ok = forEachOrderIndex([&](const QString& name, const QString& definition) {
        // Present indexes are skipped, so a repeated run creates only what is missing. The first
        // failure stops the walk, and its text becomes the error.
        if (present.contains(name)) return true;
        QSqlQuery query(db);
        if (query.exec(definition)) return true;
        *error = query.lastError().text();
        return false;
    });
    if (ok && connection.commit()) return true;
    // A failed commit takes the engine's error; a failed creation keeps the error already set.
    if (ok) *error = connection.lastError().text();
    connection.rollback();
    return false;
}

}  // namespace korvessa
