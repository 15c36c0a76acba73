/*
 * Keeps the archive list's order, filter and search, turns them into list statements and opens the
 * list model over them. A search is run in prepareRows before each open or selectRows. When there
 * are body keywords and the archive has slices, it is tried through the slices, which either leave
 * their hits on the connection with a known count, fail, or prove too broad. Otherwise it becomes
 * a SQL condition over the view. Changing the filter or search only records that the count is
 * stale; the next tryOpen or order change acts on it.
 */
#include "archive/ArchiveTable.h"

#include "archive/BodySignatureStore.h"
#include "archive/ListIndexes.h"
#include "archive/TDm_Ldb.h"
#include "archive/slices/SliceSearch.h"
#include "archive/slices/SliceStore.h"

#include <QSqlError>

namespace korvessa {
namespace {

// Splits at the last colon and trims and upper-cases both sides: "message_date : d" gives the date
// column, descending. No colon, an unknown field or a direction other than D or A gives nothing.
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
    // indexFieldNames_ only ever holds the default or an expression that parseOrder accepted.
    const ListOrder order = *parseOrder(indexFieldNames_);
    const ListIndexKinds indexes = listIndexKinds(dataModule_.FD_Message());
    if (overSearchHits_) return ListStatements::overSearchHits(order, indexes);
    return ListStatements(order, filter_, filterValues_, indexes);
}

bool ArchiveTable::prepareRows(std::optional<int>* knownRows, QString* error) {
    // Cleared first, so a failed or too broad slice search never leaves the previous hits in use.
    overSearchHits_ = false;
    if (!search_) return true;
    const QSqlDatabase db = dataModule_.FD_Message();
    if (search_->hasBodyKeywords() && hasSignatureSlices(db)) {
        const SliceSearchResult found = findBySlices(db, *search_);
        switch (found.outcome) {
        case SliceSearchResult::Outcome::Found:
            overSearchHits_ = true;
            *knownRows = static_cast<int>(found.rows);
            return true;
        case SliceSearchResult::Outcome::Failed:
            *error = found.error;
            return false;
        case SliceSearchResult::Outcome::TooBroad:
            break;
        }
    }
    const SqlCondition condition = sqlCondition(*search_, hasBodySignatures(db));
    filter_ = condition.where;
    filterValues_ = condition.values;
    return true;
}

std::optional<QSqlQuery> ArchiveTable::selectRows(bool forwardOnly, QString* error) {
    std::optional<int> knownRows;
    if (!prepareRows(&knownRows, error)) return std::nullopt;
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
    std::optional<int> knownRows;
    if (!prepareRows(&knownRows, &lastError_)) return false;
    if (!model_.open(dataModule_.FD_Message(), statements(), &lastError_, knownRows)) return false;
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
    // Both tryOpen and reorder put their reason in lastError_; on failure the table counts as
    // closed.
    if (!active_) *error = lastError_;
    return active_;
}

void ArchiveTable::setFilter(const QString& condition, const QVariantList& values) {
    // Once stale, it stays so until tryOpen succeeds; setting the same condition and values again,
    // with no search, keeps the earlier count usable.
    countStale_ = countStale_ || search_ || condition != filter_ || values != filterValues_;
    search_.reset();
    overSearchHits_ = false;
    filter_ = condition;
    filterValues_ = values;
}

void ArchiveTable::setSearch(const SearchConditions& conditions) {
    // The archive may have changed since the last search: it is always run
    // again.
    countStale_ = true;
    search_ = conditions;
    overSearchHits_ = false;
    filter_.clear();
    filterValues_.clear();
}

// Columns 0 and 1 form the key; a null id means the row is outside the list or could not be read.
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
