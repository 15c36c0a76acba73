#include "archive/ListStatements.h"

namespace korvessa {
namespace {

constexpr int kIdColumn = 0;
constexpr int kDateColumn = 1;
constexpr int kFileNameColumn = 8;
constexpr int kBodyColumn = 9;

QString bodyHead(const QString& qualifier = QString()) {
    return QStringLiteral("cast(substring(%1MAILBODY from 1 for %2) as varchar(%2))").arg(qualifier).arg(kBodyHeadLength);
}

// The select list: the view's columns, the body cut to its start or left
// out.
QString selectList(bool withBody, const QString& qualifier = QString()) {
    QStringList columns;
    for (const QString& field : mailViewFields()) columns << qualifier + field;
    columns[kBodyColumn] = (withBody ? bodyHead(qualifier) : QStringLiteral("cast(null as varchar(%1))").arg(kBodyHeadLength))
                           + QStringLiteral(" as MAILBODY");
    return columns.join(u',');
}


QString direction(bool descending) {
    return descending ? QStringLiteral(" desc") : QString();
}

// The view's rows with a raw row, driven by the raw table so that its
// file-name index serves the order (the date, equal in both tables, is the
// raw table's for the same reason). Named like the view, so that a search
// condition reads the same on it.
const QString kRawDrivenView = QStringLiteral(
    "(select i.Message_ID as MESSAGE_ID, d.Message_Date as MESSAGE_DATE, i.Account_Key as ACCOUNT_KEY, "
    "i.Sender_Name as SENDER_NAME, i.Sender_Address as SENDER_ADDRESS, i.Recieve_Name as RECIEVE_NAME, "
    "i.Recieve_Address as RECIEVE_ADDRESS, i.Message_Subject as MESSAGE_SUBJECT, "
    "d.Message_FileName as MESSAGE_FILENAME, i.MailBody as MAILBODY from Message_DatTBL d join Message_IdxTbl i "
    "on i.Message_ID = d.Message_ID and i.Message_Date = d.Message_Date) MAIL_VIEW");

// The view's rows whose keys `keys` holds, named like the view. The keys
// drive the read: a left join keeps the engine from walking an order index
// of the whole view and looking each row up in the few keys.
QString keyDrivenView(const QString& keys) {
    return QStringLiteral("(select v.* from %1 k left join MAIL_VIEW v on v.MESSAGE_ID = k.Message_ID and "
                          "v.MESSAGE_DATE = k.Message_Date where v.MESSAGE_ID is not null) MAIL_VIEW")
        .arg(keys);
}

}  // namespace

QString dateTieBrokenKey(const QString& field, const QString& dateField) {
    // The separator sorts before every printable character, so that a value
    // comes before the longer values it begins.
    return QStringLiteral("IIF(%1 IS NULL, '0', '1' || UPPER(%1)) || ASCII_CHAR(1) || CAST(%2 AS VARCHAR(24))")
        .arg(field, dateField);
}

const QStringList& mailViewFields() {
    static const QStringList fields{
        QStringLiteral("MESSAGE_ID"),      QStringLiteral("MESSAGE_DATE"),    QStringLiteral("ACCOUNT_KEY"),
        QStringLiteral("SENDER_NAME"),     QStringLiteral("SENDER_ADDRESS"),  QStringLiteral("RECIEVE_NAME"),
        QStringLiteral("RECIEVE_ADDRESS"), QStringLiteral("MESSAGE_SUBJECT"), QStringLiteral("MESSAGE_FILENAME"),
        QStringLiteral("MAILBODY")};
    return fields;
}

ListStatements::ListStatements(ListOrder order, const QString& condition, const QVariantList& values,
                               ListIndexKinds indexes)
    : order_(order), condition_(condition), values_(values), indexes_(indexes) {}

ListStatements ListStatements::overSearchHits(ListOrder order, ListIndexKinds indexes) {
    ListStatements statements(order, QString(), {}, indexes);
    // The engine sorts the rows found, the file name's order included.
    statements.overSearchHits_ = true;
    return statements;
}

QString ListStatements::source() const {
    return overSearchHits_ ? keyDrivenView(QStringLiteral("Search_Hit")) : QStringLiteral("MAIL_VIEW");
}

// Text is ordered without regard to letter case, the body by its start.
// The message's own key columns (date, id) repeat too rarely to need a tie
// break.
QString ListStatements::orderKey(int column, const QString& qualifier) const {
    if (column == kDateColumn) return qualifier + mailViewFields()[column];
    const QString field = column == kBodyColumn ? bodyHead(qualifier) : qualifier + mailViewFields()[column];
    if (indexes_.dateTieBreaks && column != kIdColumn)
        return dateTieBrokenKey(field, qualifier + mailViewFields()[kDateColumn]);
    return QStringLiteral("upper(%1)").arg(field);
}

ListStatement ListStatements::count() const {
    // Every index row is one row of the view, which joins at most one raw row.
    if (condition_.isEmpty() && !overSearchHits_) return {QStringLiteral("select count(*) from Message_IdxTbl"), {}};
    const QString where = condition_.isEmpty() ? QString() : QStringLiteral(" where ") + condition_;
    return {QStringLiteral("select count(*) from ") + source() + where, values_};
}

QString ListStatements::bodies(int count) {
    QStringList marks(count, QStringLiteral("?"));
    return QStringLiteral("select Message_ID, Message_Date, %1 from Message_IdxTbl where Message_ID in (%2)")
        .arg(bodyHead(), marks.join(u','));
}

bool ListStatements::keyCutsBodies() const {
    return order_.column == kBodyColumn;
}

ListStatement ListStatements::rows(bool descending, qint64 skip, Read read) const {
    ListStatement statement;
    if (order_.column == kFileNameColumn && !overSearchHits_ && (indexes_.fileName || indexes_.dateTieBreaks)) {
        statement.text = fileNameOrdered(descending, read);
        // The condition stands in both parts of the union.
        statement.values = values_ + values_;
    } else {
        statement.text = ordered(descending, read);
        statement.values = values_;
    }
    if (skip > 0) statement.text += QStringLiteral(" offset %1 rows").arg(skip);
    return statement;
}

QString ListStatements::ordered(bool descending, Read read) const {
    const bool withBody = read != Read::FromLast;
    // Only a read from the last row back needs the key.
    const QString listKey = read == Read::FromFirst ? QStringLiteral("null") : orderKey(order_.column);
    const QString where = condition_.isEmpty() ? QString() : QStringLiteral(" where ") + condition_;
    // The index table's columns (the body's start among them) have an index
    // per order, so the first rows come at once.
    if (order_.column != kFileNameColumn)
        return QStringLiteral("select %1, %2 as LIST_KEY, 0 as LIST_PART from %3%4 order by %5%6")
            .arg(selectList(withBody), listKey, source(), where, orderKey(order_.column), direction(descending));
    // Without the file-name index the engine sorts: it sorts only the keys,
    // and each row's columns are read as the rows are fetched.
    return QStringLiteral("select %1, %2 as LIST_KEY, 0 as LIST_PART from (select MESSAGE_ID as K1, MESSAGE_DATE as K2 "
                          "from %3%4 order by %5%6) s left join MAIL_VIEW v on v.MESSAGE_ID = s.K1 and "
                          "v.MESSAGE_DATE = s.K2")
        .arg(selectList(withBody, QStringLiteral("v.")),
             read == Read::FromFirst ? QStringLiteral("null") : orderKey(kFileNameColumn, QStringLiteral("v.")), source(),
             where, orderKey(kFileNameColumn), direction(descending));
}

QString ListStatements::fileNameOrdered(bool descending, Read read) const {
    const bool withBody = read != Read::FromLast;
    const QString condition = condition_.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(condition_);
    const QString key = orderKey(kFileNameColumn);
    const QString withRaw =
        QStringLiteral("select * from (select %1, %2 as LIST_KEY, 0 as LIST_PART from %3%4 order by %2%5)")
            .arg(selectList(withBody), key, kRawDrivenView,
                 condition_.isEmpty() ? QString() : QStringLiteral(" where ") + condition_, direction(descending));
    // A message whose raw row is missing has no file name; such rows come
    // after all others. Without the table that names them they are found by
    // reading every index row.
    const QString rawMissing =
        indexes_.missingRawRows ? keyDrivenView(QStringLiteral("Raw_Missing")) : QStringLiteral("MAIL_VIEW");
    const QString withoutRaw =
        QStringLiteral("select %1, cast(null as varchar(256)) as LIST_KEY, 1 as LIST_PART from %2 where "
                       "not exists (select 1 from Message_DatTBL r where r.Message_ID = MAIL_VIEW.MESSAGE_ID and "
                       "r.Message_Date = MAIL_VIEW.MESSAGE_DATE)%3")
            .arg(selectList(withBody), rawMissing, condition);
    // From the last row back, the rows without a raw row come first.
    return descending == order_.descending ? withRaw + QStringLiteral(" union all ") + withoutRaw
                                           : withoutRaw + QStringLiteral(" union all ") + withRaw;
}

}  // namespace korvessa
