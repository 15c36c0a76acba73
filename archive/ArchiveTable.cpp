#include "archive/ArchiveTable.h"

#include "archive/TDm_Ldb.h"
#include "mailread/RecordReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvessa {
namespace {

constexpr int kDateColumn = 1;
constexpr int kBodyColumn = 9;

constexpr int kFileNameColumn = 8;

QString bodyHead(const QString& qualifier = QString()) {
    return QStringLiteral("cast(substring(%1MAILBODY from 1 for %2) as varchar(%2))").arg(qualifier).arg(kBodyHeadLength);
}

// The select list: the view's columns, the body cut to its start.
QString selectList(const QString& qualifier) {
    QStringList columns;
    for (const QString& field : mailViewFields()) columns << qualifier + field;
    columns[kBodyColumn] = bodyHead(qualifier) + QStringLiteral(" as MAILBODY");
    return columns.join(u',');
}

struct Order {
    int column;
    bool descending;
};

std::optional<Order> parseOrder(const QString& expression) {
    const qsizetype colon = expression.lastIndexOf(u':');
    const QString field = expression.left(colon).trimmed().toUpper();
    const QString direction = expression.mid(colon + 1).trimmed().toUpper();
    const qsizetype column = mailViewFields().indexOf(field);
    if (colon < 0 || column < 0 || (direction != u"D" && direction != u"A")) return std::nullopt;
    return Order{static_cast<int>(column), direction == u"D"};
}

}  // namespace

const QStringList& mailViewFields() {
    static const QStringList fields{
        QStringLiteral("MESSAGE_ID"),      QStringLiteral("MESSAGE_DATE"),    QStringLiteral("ACCOUNT_KEY"),
        QStringLiteral("SENDER_NAME"),     QStringLiteral("SENDER_ADDRESS"),  QStringLiteral("RECIEVE_NAME"),
        QStringLiteral("RECIEVE_ADDRESS"), QStringLiteral("MESSAGE_SUBJECT"), QStringLiteral("MESSAGE_FILENAME"),
        QStringLiteral("MAILBODY")};
    return fields;
}

QVariant ArchiveListModel::data(const QModelIndex& index, int role) const {
    const QVariant value = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || value.isNull()) return value;
    if (index.column() == kDateColumn) return formatMessageDate(value.toDateTime());
    if (index.column() == kBodyColumn) return value.toString().simplified();
    return value;
}

QVariant ArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size()
        && !titles_[section].isEmpty())
        return titles_[section];
    return QSqlQueryModel::headerData(section, orientation, role);
}

void ArchiveListModel::setColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= titles_.size()) return;
    titles_[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

ArchiveTable::ArchiveTable(TDm_Ldb& dataModule) : dataModule_(dataModule) {}

QString ArchiveTable::selectText() const {
    const Order order = *parseOrder(indexFieldNames_);
    const QString where = filter_.isEmpty() ? QString() : QStringLiteral(" where ") + filter_;
    // Text is ordered without regard to letter case, the body by its start.
    const QString field = order.column == kBodyColumn ? bodyHead() : mailViewFields()[order.column];
    const QString key = order.column == kDateColumn ? field : QStringLiteral("upper(%1)").arg(field);
    const QString orderBy = QStringLiteral(" order by ") + key + (order.descending ? QStringLiteral(" desc") : QString());
    // The index table's columns (the body's start among them) have an index
    // per order, so the first rows come at once.
    if (order.column != kFileNameColumn)
        return QStringLiteral("select ") + selectList({}) + QStringLiteral(" from MAIL_VIEW") + where + orderBy;
    // The file name lives in the raw table and is sorted by the engine: it
    // sorts only the keys, and each row's columns are read as the grid
    // fetches the row.
    return QStringLiteral("select ") + selectList(QStringLiteral("v."))
           + QStringLiteral(" from (select MESSAGE_ID as K1, MESSAGE_DATE as K2 from MAIL_VIEW") + where + orderBy
           + QStringLiteral(") s left join MAIL_VIEW v on v.MESSAGE_ID = s.K1 and v.MESSAGE_DATE = s.K2");
}

std::optional<QSqlQuery> ArchiveTable::selectRows(bool forwardOnly, QString* error) const {
    QSqlQuery query(dataModule_.FD_Message());
    query.setForwardOnly(forwardOnly);
    query.prepare(selectText());
    for (const QVariant& value : filterValues_) query.addBindValue(value);
    if (query.exec()) return query;
    *error = query.lastError().text();
    return std::nullopt;
}

bool ArchiveTable::tryOpen() {
    model_.clear();
    active_ = false;
    if (!dataModule_.connect()) {
        lastError_ = dataModule_.lastError();
        return false;
    }
    // The grid moves back and forth over the rows it has fetched.
    std::optional<QSqlQuery> query = selectRows(false, &lastError_);
    if (!query) return false;
    model_.setQuery(std::move(*query));
    // The first rows are fetched now; a condition the engine cannot evaluate
    // fails here, and an empty list would pass that off as "nothing found".
    // The model keeps no error of its own fetches; its query does.
    if (const QSqlError fetchError = model_.query().lastError(); fetchError.isValid()) {
        lastError_ = fetchError.text();
        model_.clear();
        return false;
    }
    active_ = true;
    return true;
}

void ArchiveTable::close() {
    model_.clear();
    active_ = false;
}

bool ArchiveTable::setIndexFieldNames(const QString& expression, QString* error) {
    if (!parseOrder(expression)) {
        *error = QStringLiteral("Field '%1' not found").arg(expression.left(expression.lastIndexOf(u':')));
        return false;
    }
    indexFieldNames_ = expression;
    if (active_ && !tryOpen()) {
        *error = lastError_;
        return false;
    }
    return true;
}

void ArchiveTable::setFilter(const QString& condition, const QVariantList& values) {
    filter_ = condition;
    filterValues_ = values;
}

std::optional<ArchiveKey> ArchiveTable::keyAt(int row) const {
    if (!active_ || row < 0 || row >= model_.rowCount()) return std::nullopt;
    const QSqlRecord record = model_.record(row);
    return ArchiveKey{record.value(0).toString(), record.value(kDateColumn).toDateTime()};
}

QVariant ArchiveTable::fieldAt(int row, const QString& field) const {
    if (!active_ || row < 0 || row >= model_.rowCount()) return {};
    return model_.record(row).value(field.toUpper());
}

}  // namespace korvessa
