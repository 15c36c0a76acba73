#include "archive/ArchiveListModel.h"

#include "mailread/RecordReader.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <deque>
#include <limits>
#include <optional>

namespace korvessa {
namespace {

constexpr int kDateColumn = 1;
constexpr int kBodyColumn = 9;
constexpr int kRowColumns = 12;
// Reading from the last row back holds a group of equal keys whole; a
// longer group is read from the first row instead.
constexpr qint64 kLongestGroup = 1024;
constexpr qint64 kEngineSkipsFaster = 8;
// Rows a read may cut a body from (the engine holds about half a kilobyte
// each until the read ends) before it is started anew.
constexpr qint64 kLongestRead = 16384;

// The engine compares text without trailing blanks, and tells NULL from
// the empty text.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString) {
        QString x = a.toString(), y = b.toString();
        while (x.endsWith(u' ')) x.chop(1);
        while (y.endsWith(u' ')) y.chop(1);
        return x == y;
    }
    return a == b;
}

}  // namespace

// One forward-only read of a statement. Read from the last row back, rows
// with the same key come as the index holds them, which is their order in
// the list too: each such group is handed out reversed.
class ArchiveListModel::Cursor {
public:
    Cursor(const QSqlDatabase& db, bool backwards, qint64 position)
        : query_(db), backwards_(backwards), start_(position), position_(position) {
        query_.setForwardOnly(true);
    }

    bool start(const ListStatement& statement, QString* error) {
        query_.prepare(statement.text);
        for (const QVariant& value : statement.values) query_.addBindValue(value);
        if (query_.exec()) return true;
        *error = query_.lastError().text();
        return false;
    }

    // Rows handed out so far, counted from the end the read started at.
    qint64 position() const { return position_; }
    qint64 rowsRead() const { return position_ - start_; }

    // The read from the last row back met a group longer than it holds.
    bool overflowed() const { return overflowed_; }

    // The next row, or nothing at the end or after an error (then `error`).
    std::optional<Row> next(QString* error) {
        if (!backwards_) {
            std::optional<Row> row = fetch(error);
            if (row) ++position_;
            return row;
        }
        if (group_.empty()) fillGroup(error);
        if (group_.empty()) return std::nullopt;
        Row row = std::move(group_.back());
        group_.pop_back();
        ++position_;
        return row;
    }

private:
    std::optional<Row> fetch(QString* error) {
        if (done_) return std::nullopt;
        if (!query_.next()) {
            done_ = true;
            if (query_.lastError().isValid()) *error = query_.lastError().text();
            return std::nullopt;
        }
        Row row(kRowColumns);
        for (int c = 0; c < kRowColumns; ++c) row[c] = query_.value(c);
        return row;
    }

    void fillGroup(QString* error) {
        std::optional<Row> first = carry_ ? std::move(carry_) : fetch(error);
        carry_.reset();
        if (!first) return;
        group_.push_back(std::move(*first));
        while (std::optional<Row> row = fetch(error)) {
            const Row& head = group_.front();
            if (!sameKey((*row)[kListKeyColumn], head[kListKeyColumn]) ||
                (*row)[kListPartColumn] != head[kListPartColumn]) {
                carry_ = std::move(row);
                return;
            }
            if (qint64(group_.size()) == kLongestGroup) {
                overflowed_ = true;
                group_.clear();
                return;
            }
            group_.push_back(std::move(*row));
        }
    }

    QSqlQuery query_;
    bool backwards_;
    qint64 start_;
    qint64 position_;
    bool done_ = false;
    bool overflowed_ = false;
    std::deque<Row> group_;
    std::optional<Row> carry_;
};

ArchiveListModel::ArchiveListModel(QObject* parent) : QAbstractTableModel(parent) {}

ArchiveListModel::~ArchiveListModel() = default;

int ArchiveListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ArchiveListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !isOpen() ? 0 : static_cast<int>(mailViewFields().size());
}

QVariant ArchiveListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const QVariant v = value(index.row(), index.column());
    if (role != Qt::DisplayRole || v.isNull()) return v;
    if (index.column() == kDateColumn) return formatMessageDate(v.toDateTime());
    if (index.column() == kBodyColumn) return v.toString().simplified();
    return v;
}

QVariant ArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_[section].isEmpty() ? mailViewFields()[section] : titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ArchiveListModel::setColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= titles_.size()) return;
    titles_[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

bool ArchiveListModel::open(const QSqlDatabase& db, const ListStatements& statements, QString* error,
                            std::optional<int> knownRows) {
    return start(db, statements, error, knownRows, nullptr);
}

bool ArchiveListModel::reorder(const ListStatements& statements, QString* error) {
    const QSqlDatabase db = db_;
    if (!openEnded_) return start(db, statements, error, rows_, nullptr);
    return start(db, statements, error, std::nullopt, std::move(counter_));
}

bool ArchiveListModel::start(const QSqlDatabase& db, const ListStatements& statements, QString* error,
                             std::optional<int> knownRows, std::unique_ptr<RowCounter> runningCount) {
    clear();
    beginResetModel();
    db_ = db;
    statements_ = std::make_unique<ListStatements>(statements);
    lastError_.clear();
    // The first rows are read now: a condition that fails only while rows
    // are read fails here, instead of showing as an empty list.
    if (knownRows) {
        rows_ = *knownRows;
        if (rows_ > 0) readPage(0);
    } else {
        openEnded_ = true;
        rows_ = readPage(0);
        openEnded_ = rows_ == kPageRows;
    }
    endResetModel();
    if (!lastError_.isEmpty()) {
        *error = lastError_;
        clear();
        return false;
    }
    if (!openEnded_) return true;
    counter_ = runningCount ? std::move(runningCount)
                            : std::make_unique<RowCounter>(db.connectionName(), statements.count());
    connect(counter_.get(), &RowCounter::counted, this, &ArchiveListModel::countArrived, Qt::UniqueConnection);
    connect(counter_.get(), &RowCounter::failed, this, &ArchiveListModel::countFailed, Qt::UniqueConnection);
    return true;
}

void ArchiveListModel::clear() {
    beginResetModel();
    // A count of rows no longer shown is stopped; its result never arrives.
    counter_.reset();
    openEnded_ = false;
    fromFirst_.reset();
    fromLast_.reset();
    groupsTooLong_ = false;
    pages_.clear();
    statements_.reset();
    rows_ = 0;
    endResetModel();
}

bool ArchiveListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && openEnded_;
}

void ArchiveListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    lastError_.clear();
    const int read = readPage(rows_ / kPageRows);
    if (!lastError_.isEmpty()) return;
    if (read < kPageRows) {
        counter_.reset();
        settle(qint64(rows_) + read);
        return;
    }
    beginInsertRows(QModelIndex(), rows_, rows_ + read - 1);
    rows_ += read;
    endInsertRows();
}

void ArchiveListModel::countArrived(qint64 rows) {
    // The counter is done; it goes once its signal has returned.
    counter_.release()->deleteLater();
    settle(rows);
}

void ArchiveListModel::countFailed(const QString& error) {
    // The list keeps growing as it is scrolled, to where the rows end.
    counter_.release()->deleteLater();
    lastError_ = error;
}

void ArchiveListModel::settle(qint64 rows) {
    openEnded_ = false;
    const int total = static_cast<int>(std::min<qint64>(rows, std::numeric_limits<int>::max()));
    if (total > rows_) {
        beginInsertRows(QModelIndex(), rows_, total - 1);
        rows_ = total;
        endInsertRows();
    } else if (total < rows_) {
        // Rows were deleted since the first ones were read.
        beginRemoveRows(QModelIndex(), total, rows_ - 1);
        rows_ = total;
        pages_.clear();
        fromFirst_.reset();
        endRemoveRows();
    }
    Q_EMIT rowsCounted();
}

QVariant ArchiveListModel::value(int row, int column) const {
    if (column < 0 || column >= mailViewFields().size()) return {};
    const Row* r = this->row(row);
    return r ? r->value(column) : QVariant();
}

int ArchiveListModel::heldRows() const {
    int held = 0;
    for (const auto& [number, page] : pages_) held += static_cast<int>(page.rows.size());
    return held;
}

const ArchiveListModel::Row* ArchiveListModel::row(int row) const {
    if (!isOpen() || row < 0 || row >= rows_) return nullptr;
    const int page = row / kPageRows;
    auto found = pages_.find(page);
    if (found == pages_.end()) {
        readPage(page);
        found = pages_.find(page);
    }
    found->second.lastUse = ++uses_;
    const Row& r = found->second.rows[row % kPageRows];
    return r.isEmpty() ? nullptr : &r;
}

int ArchiveListModel::readPage(int page) const {
    if (pages_.size() >= kHeldPages) {
        auto oldest = pages_.begin();
        for (auto it = pages_.begin(); it != pages_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        pages_.erase(oldest);
    }
    const qint64 first = qint64(page) * kPageRows;
    const int count = openEnded_ ? kPageRows : static_cast<int>(std::min<qint64>(kPageRows, rows_ - first));
    Page& into = pages_[page];
    into.rows = QVector<Row>(count);
    // Without the count, the last row's place is unknown.
    if (!openEnded_ && readFromLast(first, count, into.rows)) {
        readBodies(into.rows);
        return count;
    }
    return readFromFirst(first, count, into.rows);
}

void ArchiveListModel::readBodies(QVector<Row>& rows) const {
    QStringList ids;
    for (const Row& r : rows)
        if (!r.isEmpty() && !ids.contains(r[0].toString())) ids << r[0].toString();
    if (ids.isEmpty()) return;
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    query.prepare(ListStatements::bodies(static_cast<int>(ids.size())));
    for (const QString& id : ids) query.addBindValue(id);
    if (!query.exec()) {
        lastError_ = query.lastError().text();
        return;
    }
    QHash<QString, QVector<std::pair<QDateTime, QVariant>>> heads;
    while (query.next()) heads[query.value(0).toString()].append({query.value(1).toDateTime(), query.value(2)});
    for (Row& r : rows) {
        if (r.isEmpty()) continue;
        for (const auto& [date, head] : heads.value(r[0].toString()))
            if (date == r[1].toDateTime()) r[kBodyColumn] = head;
    }
}

// Rows walked over on the way to a page: an open read walks on, a new read
// from the first row lets the engine skip (several times faster than
// reading the rows here), a new read from the last row back walks from the
// end.
bool ArchiveListModel::readFromLast(qint64 first, int count, QVector<Row>& into) const {
    if (groupsTooLong_) return false;
    const qint64 after = rows_ - first - count;
    const qint64 fromFirstCost = fromFirst_ && first >= fromFirst_->position()
                                     ? std::min(first - fromFirst_->position(), first / kEngineSkipsFaster)
                                     : first / kEngineSkipsFaster;
    const bool walkOn = fromLast_ && after >= fromLast_->position();
    if ((walkOn ? after - fromLast_->position() : after) >= fromFirstCost) return false;
    if (!walkOn) {
        QString error;
        fromLast_ = std::make_unique<Cursor>(db_, true, 0);
        if (!fromLast_->start(statements_->fromLast(), &error)) {
            lastError_ = error;
            return true;
        }
    }
    readRows(*fromLast_, after - fromLast_->position(), count, into, true);
    if (!fromLast_->overflowed()) {
        // The engine keeps each cut body until the read ends.
        if (statements_->keyCutsBodies() && fromLast_->rowsRead() > kLongestRead) fromLast_.reset();
        return true;
    }
    groupsTooLong_ = true;
    fromLast_.reset();
    into = QVector<Row>(count);
    return false;
}

int ArchiveListModel::readFromFirst(qint64 first, int count, QVector<Row>& into) const {
    if (!fromFirst_ || first < fromFirst_->position() || first - fromFirst_->position() > first / kEngineSkipsFaster) {
        QString error;
        fromFirst_ = std::make_unique<Cursor>(db_, false, first);
        if (!fromFirst_->start(statements_->fromFirst(first), &error)) {
            lastError_ = error;
            return 0;
        }
    }
    const int read = readRows(*fromFirst_, first - fromFirst_->position(), count, into, false);
    // The engine keeps each cut body until the read ends.
    if (fromFirst_->rowsRead() > kLongestRead) fromFirst_.reset();
    return read;
}

int ArchiveListModel::readRows(Cursor& cursor, qint64 skip, int count, QVector<Row>& into, bool backwards) const {
    QString error;
    for (qint64 i = 0; i < skip; ++i)
        if (!cursor.next(&error)) break;
    int read = 0;
    for (; error.isEmpty() && read < count; ++read) {
        std::optional<Row> r = cursor.next(&error);
        if (!r) break;
        into[backwards ? count - 1 - read : read] = std::move(*r);
    }
    if (!error.isEmpty()) lastError_ = error;
    return read;
}

}  // namespace korvessa
