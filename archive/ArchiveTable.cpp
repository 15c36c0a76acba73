#include "archive/ArchiveTable.h"

#include "archive/ListIndexes.h"
#include "archive/TDm_Ldb.h"

#include <QSqlError>

namespace korvessa {
namespace {

std::optional<ListOrder> parseOrder(const QString& expression) {
    const qsizetype colon = expression.lastIndexOf(u':');
    const QString field = expression.left(colon).trimmed().toUpper();
    const QString direction = expression.mid(colon + 1).trimmed().toUpper();
    const qsizetype column = mailViewFields().indexOf(field);
    if (colon < 0 || column < 0 || (direction != u"D" && direction != u"A")) return std::nullopt;
    return ListOrder{static_cast<int>(column), direction == u"D"};
}

}  // namespace

ArchiveTable::ArchiveTable(TDm_Ldb& dataModule) : dataModule_(dataModule) {}

ListStatements ArchiveTable::statements() const {
    return ListStatements(*parseOrder(indexFieldNames_), filter_, filterValues_,
                          listIndexKinds(dataModule_.FD_Message()));
}

std::optional<QSqlQuery> ArchiveTable::selectRows(bool forwardOnly, QString* error) const {
    QSqlQuery query(dataModule_.FD_Message());
    query.setForwardOnly(forwardOnly);
    const ListStatement rows = statements().all();
    query.prepare(rows.text);
    for (const QVariant& value : rows.values) query.addBindValue(value);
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
    if (!model_.open(dataModule_.FD_Message(), statements(), &lastError_)) return false;
    countStale_ = false;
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
    if (!active_) return true;
    // A new order of the same rows: counting them again would cost a read
    // of the whole archive.
    active_ = countStale_ ? tryOpen() : model_.reorder(statements(), &lastError_);
    if (!active_) *error = lastError_;
    return active_;
}

void ArchiveTable::setFilter(const QString& condition, const QVariantList& values) {
    countStale_ = countStale_ || condition != filter_ || values != filterValues_;
    filter_ = condition;
    filterValues_ = values;
}

std::optional<ArchiveKey> ArchiveTable::keyAt(int row) const {
    if (!active_) return std::nullopt;
    const QVariant id = model_.value(row, 0);
    if (id.isNull()) return std::nullopt;
    return ArchiveKey{id.toString(), model_.value(row, 1).toDateTime()};
}

QVariant ArchiveTable::fieldAt(int row, const QString& field) const {
    if (!active_) return {};
    return model_.value(row, static_cast<int>(mailViewFields().indexOf(field.toUpper())));
}

}  // namespace korvessa
