#include "archive/ArchiveListModel.h"

#include "mailread/RecordReader.h"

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
// A gap the open read walks over rather than start a new one.
constexpr qint64 kWalkOn = 16 * ArchiveListModel::kPageRows;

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
        : query_(db), backwards_(backwards), position_(position) {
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
            group_.push_back(std::move(*row));
        }
    }

    QSqlQuery query_;
    bool backwards_;
    qint64 position_;
    bool done_ = false;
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

bool ArchiveListModel::open(const QSqlDatabase& db, const ListStatements& statements, QString* error) {
    clear();
    QSqlQuery count(db);
    count.setForwardOnly(true);
    const ListStatement counting = statements.count();
    count.prepare(counting.text);
    for (const QVariant& value : counting.values) count.addBindValue(value);
    if (!count.exec() || !count.next()) {
        *error = count.lastError().text();
        return false;
    }
    const qint64 total = count.value(0).toLongLong();
    count.finish();
    beginResetModel();
    db_ = db;
    statements_ = std::make_unique<ListStatements>(statements);
    rows_ = static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
    lastError_.clear();
    // The first rows are read now: a condition that fails only while rows
    // are read fails here, instead of showing as an empty list.
    if (rows_ > 0) readPage(0);
    endResetModel();
    if (!lastError_.isEmpty()) {
        *error = lastError_;
        clear();
        return false;
    }
    return true;
}

void ArchiveListModel::clear() {
    beginResetModel();
    fromFirst_.reset();
    fromLast_.reset();
    pages_.clear();
    statements_.reset();
    rows_ = 0;
    endResetModel();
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

void ArchiveListModel::readPage(int page) const {
    if (pages_.size() >= kHeldPages) {
        auto oldest = pages_.begin();
        for (auto it = pages_.begin(); it != pages_.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        pages_.erase(oldest);
    }
    const qint64 first = qint64(page) * kPageRows;
    const int count = static_cast<int>(std::min<qint64>(kPageRows, rows_ - first));
    const qint64 after = rows_ - first - count;  // rows after the page
    Page& into = pages_[page];
    into.rows = QVector<Row>(count);
    QString error;
    // An open read that is short of the page walks on; else the nearer end
    // starts a new one. From the first row the engine skips the rows before;
    // from the last row back the groups of equal keys must be seen whole,
    // so the rows after are walked over here.
    if (fromFirst_ && first >= fromFirst_->position() && first - fromFirst_->position() <= kWalkOn) {
        readRows(*fromFirst_, first - fromFirst_->position(), count, into.rows, false);
    } else if (fromLast_ && after >= fromLast_->position() && (after - fromLast_->position() <= kWalkOn || after < first)) {
        readRows(*fromLast_, after - fromLast_->position(), count, into.rows, true);
    } else if (first <= after) {
        fromFirst_ = std::make_unique<Cursor>(db_, false, first);
        if (fromFirst_->start(statements_->fromFirst(first), &error)) readRows(*fromFirst_, 0, count, into.rows, false);
        else lastError_ = error;
    } else {
        fromLast_ = std::make_unique<Cursor>(db_, true, 0);
        if (fromLast_->start(statements_->fromLast(), &error)) readRows(*fromLast_, after, count, into.rows, true);
        else lastError_ = error;
    }
}

bool ArchiveListModel::readRows(Cursor& cursor, qint64 skip, int count, QVector<Row>& into, bool backwards) const {
    QString error;
    for (qint64 i = 0; i < skip; ++i)
        if (!cursor.next(&error)) break;
    for (int i = 0; error.isEmpty() && i < count; ++i) {
        std::optional<Row> r = cursor.next(&error);
        if (!r) break;
        into[backwards ? count - 1 - i : i] = std::move(*r);
    }
    if (error.isEmpty()) return true;
    lastError_ = error;
    return false;
}

}  // namespace korvessa
