#pragma once
// The archive list's rows for the grid. The model shows the first page as
// soon as it is read and counts the rows on a connection of its own
// meanwhile: until the count arrives the list holds the rows read so far and
// grows a page at a time as the grid scrolls to its end. Pages are read as
// the grid asks for them: from the first row on, or from the last row back
// when that is nearer. It keeps a bounded number of pages, so memory does
// not grow with the rows scrolled past, and reads a page again when it is
// needed after being dropped.
#include "archive/ListStatements.h"
#include "archive/RowCounter.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <map>
#include <memory>
#include <optional>

namespace korvessa {

class ArchiveListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;
    static constexpr int kHeldPages = 32;

    explicit ArchiveListModel(QObject* parent = nullptr);
    ~ArchiveListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Dates in the record's text form, bodies on one line.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column titles belong to the list, not to one opening of it.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setColumnTitle(int column, const QString& title);

    // Reads the first page of `statements` and, unless the first page holds
    // them all or `knownRows` tells how many there are, starts counting the
    // rows. False, with `error`, when the engine refuses the statements.
    bool open(const QSqlDatabase& db, const ListStatements& statements, QString* error,
              std::optional<int> knownRows = std::nullopt);
    // The same rows in another order: their count, known or still running,
    // carries over.
    bool reorder(const ListStatements& statements, QString* error);
    void clear();
    bool isOpen() const { return statements_ != nullptr; }
    // Whether rowCount() is the number of rows, not only those read so far.
    bool rowsKnown() const { return !openEnded_; }

    // Until the rows are known, the list grows a page at a time.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The value as read from the archive; null outside the rows, and for a
    // row that could not be read (the reason is in lastError()).
    QVariant value(int row, int column) const;
    // How many rows are held in memory now.
    int heldRows() const;
    QString lastError() const { return lastError_; }

Q_SIGNALS:
    // rowCount() has become the number of rows.
    void rowsCounted();

private:
    class Cursor;
    using Row = QVector<QVariant>;
    struct Page {
        QVector<Row> rows;
        quint64 lastUse = 0;
    };

    bool start(const QSqlDatabase& db, const ListStatements& statements, QString* error, std::optional<int> knownRows,
               std::unique_ptr<RowCounter> runningCount);
    void countArrived(qint64 rows);
    void countFailed(const QString& error);
    void settle(qint64 rows);
    const Row* row(int row) const;
    // The rows read; fewer than asked where the list ends.
    int readPage(int page) const;
    // False when the rows are better read from the first row on.
    bool readFromLast(qint64 first, int count, QVector<Row>& into) const;
    int readFromFirst(qint64 first, int count, QVector<Row>& into) const;
    int readRows(Cursor& cursor, qint64 skip, int count, QVector<Row>& into, bool backwards) const;
    void readBodies(QVector<Row>& rows) const;

    QStringList titles_ = QStringList(10, QString());
    QSqlDatabase db_;
    std::unique_ptr<ListStatements> statements_;
    int rows_ = 0;
    // rows_ counts only the rows read so far; the count runs in counter_
    // (or failed, and the list grows until a page comes back short).
    bool openEnded_ = false;
    std::unique_ptr<RowCounter> counter_;
    // Filled as the grid asks; at most kHeldPages, the least recently used
    // dropped first.
    mutable std::map<int, Page> pages_;
    mutable quint64 uses_ = 0;
    // The reads from the first row on and from the last row back, kept open
    // so that scrolling on reads only the next page.
    mutable std::unique_ptr<Cursor> fromFirst_;
    mutable std::unique_ptr<Cursor> fromLast_;
    // This order has a group of equal keys too long to hold: it is read
    // from the first row on only.
    mutable bool groupsTooLong_ = false;
    mutable QString lastError_;
};

}  // namespace korvessa
